// Display units: the upper and lower display-unit modules and the display gauges.
//
// Owns the DU_* words: the display-unit gauges' element lists and mouse rectangles (the host
// reads them) and DU_PopupToggleRequest (set by this
// module's pop-up click, cleared by the MASTER gauge when it carries the request out); the two
// display-unit images, DU_RedrawMask (set by the displays that draw into the images, cleared
// bit by bit by the display gauges as they copy) and DU_HalfRateToggle (the upper unit's frame
// word). The upper unit's module callback and the primary flight display's words are in
// display/pfd.h; the setters below that other modules call are the PFD's (defined in
// display/pfd.cpp), declared here so that their callers need not reach the PFD's own inputs.
//
// The display font family both displays draw with, PFD_FontFamily, is made here for either of
// them (DU_CreateFontFamily) and deleted by either display's resource deletion. The lower unit's
// module callback and the navigation display's setters, resource routines and TCAS legend are
// the ND's (display/nd.h, defined in display/nd*.cpp), declared here for the same reason as the
// PFD's; the lower unit makes DU_LowerImage at its install.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/gauge_api.h"
#include "platform/gfx/gfx.h"

struct PanelStateFile;

// Module callbacks of the upper and lower display units (last in the MASTER order).
int32_t DU_U_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t DU_L_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Toggles the pop-up display window; the MASTER gauge calls it on the update after a request.
// Window 5028 is closed when it is shown, else window 5025 toggled; the ND's weather picture is
// then drawn again.
void DU_TogglePopupWindow();
// The display-unit gauges' mouse area: a left click asks for the pop-up toggle. Returns 1.
int32_t DU_PopupClick(MousePoint* point, uint32_t mouseFlags);
inline constexpr int32_t kDuPopupWindow = 5025;
inline constexpr int32_t kDuLargePopupWindow = 5028;
// 1 after a click asked for the pop-up display window to be toggled; the MASTER gauge clears it
// and calls DU_TogglePopupWindow on its next update.
extern int32_t DU_PopupToggleRequest;

// Gauge callbacks the host calls directly.
int32_t DU_U_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t DU_L_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t DU_LG_U_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t DU_LG_L_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// The off-screen images of the upper and lower display units (426 x 328 pixels, ARGB): the
// upper one made at the upper unit's install from bitmap resource 25424, the lower one at the
// lower unit's; each freed at its unit's kill.
inline constexpr int kDuImageResource = 25424;
inline constexpr int kDuImageWidthPx = 426;
inline constexpr int kDuImageHeightPx = 328;
extern std::unique_ptr<gfx::Bitmap> DU_UpperImage;
extern std::unique_ptr<gfx::Bitmap> DU_LowerImage;
// Redraw bits of the four display-unit gauges (the bit values of their parameter strings): the
// PFD sets kDuUpperGaugeBits after it drew, the ND kDuLowerGaugeBits, a PFD clear both.
inline constexpr int32_t kDuUpperGaugeBits = 0x3;
inline constexpr int32_t kDuLowerGaugeBits = 0xc;
inline constexpr int32_t kDuAllGaugeBits = 0xf;
extern int32_t DU_RedrawMask;
// Flipped on each draw the MASTER gauge forwards: 0 after the flip the PFD's (and MFDU_L's)
// frame, 1 the ND's (and MFDU_L2's, MFDU_R's).
extern int32_t DU_HalfRateToggle;

// Surface operations of the four display-unit gauges, each on its own gauge's surface: made on
// the first draw, deleted at kill, and the copy of the unit's image by the gauge's redraw bit
// ("DU_U_DISP" and "DU_L_DISP" show black while a pop-up display window is shown).
void GFX_CreateDuUDispSurface(GaugeHeader* gauge);
void GFX_CreateDuLDispSurface(GaugeHeader* gauge);
void GFX_CreateDuLgUDispSurface(GaugeHeader* gauge);
void GFX_CreateDuLgLDispSurface(GaugeHeader* gauge);
void GFX_DeleteDuUDispSurface(GaugeHeader* gauge);
void GFX_DeleteDuLDispSurface(GaugeHeader* gauge);
void GFX_DeleteDuLgUDispSurface(GaugeHeader* gauge);
void GFX_DeleteDuLgLDispSurface(GaugeHeader* gauge);
void GFX_BlitDuUDispSurface(GaugeHeader* gauge);
void GFX_BlitDuLDispSurface(GaugeHeader* gauge);
void GFX_BlitDuLgUDispSurface(GaugeHeader* gauge);
void GFX_BlitDuLgLDispSurface(GaugeHeader* gauge);

// ---------------------------------------------------------------------------------------------
// What both displays draw with
// ---------------------------------------------------------------------------------------------

// The display font family, looked up by this exact name among the fonts of the system; null
// while not made or not installed.
inline constexpr char kDuFontFamilyName[] = "QV GLASS VARKEL";
extern std::unique_ptr<gfx::FontFamily> PFD_FontFamily;
// Makes PFD_FontFamily where it is null; a family that is not installed stays null and is
// logged once.
void DU_CreateFontFamily();
// A bold font of the family, `part` of the size whose ascent is 3 world units; null without the
// family.
std::unique_ptr<gfx::Font> DU_MakeFont(double part);
// Graphics on `image` with the displays' world mapping (x - 4.0, y - 3.2, scaled by 3.38 / 239
// and 3.38 / 205 of the image's size) and high-quality drawing; null without an image.
std::unique_ptr<gfx::Graphics> DU_MakeWorldGraphics(gfx::Bitmap* image);

// Deletes and makes again the ND's brushes, pens and font family (the unit swap).
void ND_DeleteResources();
void ND_CreateResources();
// Draws the traffic-system mode legend at (x, y) world units on `graphics` with the brushes for
// normal, alert and advisory texts; the third line (above or below) only when asked.
void ND_DrawTcasModeLegend(gfx::Graphics& graphics, double x, double y, const gfx::Brush& white,
                           const gfx::Brush& amber, const gfx::Brush& cyan, bool aboveBelowLine,
                           const gfx::Font* font);

// Element lists and mouse rectangles of the display-unit gauges.
// Each display gauge has its own drawing surface element.
extern ElementHeader* DU_U_DISP_Elements;
extern ElementHeader* DU_L_DISP_Elements;
extern ElementHeader* DU_LG_U_DISP_Elements;
extern ElementHeader* DU_LG_L_DISP_Elements;
extern MouseRect DU_U_MouseRects[];
extern MouseRect DU_L_MouseRects[];

// ---------------------------------------------------------------------------------------------
// Setters the panels call
// ---------------------------------------------------------------------------------------------

// A display-brightness byte of the EFIS panel for the PFD: its palette follows it, the picture
// is cleared and redrawn whole on the next frame (before the PFD's set-up only the palette
// changes). The ND's twin does the same for the ND.
void PFD_SetBrightness(uint8_t brightness);
void ND_SetBrightness(uint8_t brightness);
// Exchanges the upper and lower display units; `swap` is the source selection's new transfer
// flag (1 swapped). A unit not set up yet takes its image by the flag when it is set up.
void DU_SwapUpperLower(int32_t swap);
// Sets the displays' powered words from the bus that feeds this side's displays (AC bus 2 on the
// second side, the second avionics supply otherwise); the electrical network calls it after
// every recompute of the buses. A step of the refresh after a saved state is loaded.
void DU_UpdatePowerState();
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
// Redraw requests of the primary flight display, taking effect on its next frame: the
// flight-director bars, the attitude area, the altitude and speed tapes, the minimums box, the
// deviation scales.
void PFD_InvalidateFlightDirector();
void PFD_InvalidateAttitude();
void PFD_InvalidateAltitudeTape();
void PFD_InvalidateSpeedTape();
void PFD_InvalidateMinimums();
void PFD_InvalidateLocalizer();
// Redraw request of the autoflight for the ND's heading bug.
void ND_InvalidateHeadingBug();
