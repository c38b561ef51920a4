// Display units: the upper and lower display-unit modules and the display gauges.
//
// Owns the DU_*, MFDU_* and TRP_* words: the gauges' element lists and mouse rectangles (the
// host reads them), the TRP texts (written by this module and by the saved state's reading of
// their blocks through TRP_TextsBlock and TRP_FlagBlock) and DU_PopupToggleRequest (set by this
// module's pop-up click, cleared by the MASTER gauge when it carries the request out).
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

struct PanelStateFile;

// Module callbacks of the upper and lower display units (last in the MASTER order).
int32_t DU_U_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t DU_L_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Toggles the pop-up display window; the MASTER gauge calls it on the update after a request.
void DU_TogglePopupWindow();
// 1 after a click asked for the pop-up display window to be toggled; the MASTER gauge clears it
// and calls DU_TogglePopupWindow on its next update.
extern int32_t DU_PopupToggleRequest;

// Gauge callbacks the host calls directly.
int32_t MFDU_R_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t MFDU_L_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t MFDU_L2_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t DU_U_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t DU_L_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t DU_LG_U_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t DU_LG_L_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Element lists and mouse rectangles of the display gauges and the TRP gauge.
// Each display gauge has its own drawing surface element.
extern ElementHeader* MFDU_R_Elements;
extern ElementHeader* MFDU_L_Elements;
extern ElementHeader* MFDU_L2_Elements;
extern ElementHeader* DU_U_DISP_Elements;
extern ElementHeader* DU_L_DISP_Elements;
extern ElementHeader* DU_LG_U_DISP_Elements;
extern ElementHeader* DU_LG_L_DISP_Elements;
extern ElementHeader* TRP_Elements;
extern MouseRect MFDU_R_MouseRects[];
extern MouseRect MFDU_L_MouseRects[];
extern MouseRect DU_U_MouseRects[];
extern MouseRect DU_L_MouseRects[];
extern MouseRect TRP_MouseRects[];

// The TRP gauge's texts (eight 4-byte fields) and whether they are shown (0 or 1); two blocks
// of the saved panel state.
inline constexpr int kTrpTextCount = 8;
inline constexpr int kTrpTextBytes = 4;
extern std::array<std::array<char, kTrpTextBytes>, kTrpTextCount> TRP_Texts;
extern int32_t TRP_TextsShown;
// Saved panel state, blocks 20 and 21: each routine is both its block's writer and its reader.
// The texts are raw bytes; a loaded flag other than 0 or 1 is logged and not taken.
void TRP_TextsBlock(PanelStateFile& file);
void TRP_FlagBlock(PanelStateFile& file);

// Sets the display units' powered word from bus power. A step of the refresh after a saved state
// is loaded.
void DU_UpdatePowerState();
// Sets the two MFDU page words from bus power. A step of the refresh after a saved state is loaded.
void MFDU_ApplyBusPower();

// ---------------------------------------------------------------------------------------------
// Setters the panels call (not simulated yet: the displays draw nothing)
// ---------------------------------------------------------------------------------------------

// Exchanges the upper and lower display units; `swap` is the source selection's new transfer
// flag (1 swapped).
void DU_SwapUpperLower(int32_t swap);
// Rebuilds the PFD's or the ND's colours for a display-brightness byte of the EFIS panel.
void PFD_SetBrightness(uint8_t brightness);
void ND_SetBrightness(uint8_t brightness);
// Redraw requests of the navigation display: its weather picture, the whole page, the map's
// bearings and route, the course and glideslope.
void ND_RequestWeatherRedraw();
void ND_RequestFullRedraw();
void ND_InvalidateMap();
void ND_InvalidateCourse();
// Asks the navigation display to rebuild its route from the flight plans on its next draw.
void ND_InvalidateRoute();
// Chooses the ND's navigation receiver from the EFIS APP/VOR selection and the ILS source.
void ND_SelectNavSource();
// Redraw requests of the primary flight display: the deviation scales, the attitude area, the
// minimums box and the altitude tape.
void PFD_InvalidateLocalizer();
void PFD_InvalidateAttitude();
void PFD_InvalidateMinimums();
void PFD_InvalidateAltitudeTape();

// Redraw requests of the autoflight: the PFD's flight director and the ND's heading bug.
void PFD_InvalidateFlightDirector();
void ND_InvalidateHeadingBug();
