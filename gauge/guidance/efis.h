// EFIS control panel: the settings of the captain's EFIS control panel.
//
// Owns the EFIS_* words, written only by this module's knobs and buttons and its saved block,
// except EFIS_PeerPanelState, which the panel link fills from the linked seat's frames. The
// display units draw from these settings; the autoflight reads the APP/VOR selection and the
// navigation-source flags, the air data the decision height, the source selection the display
// brightness bytes.
//
// Some words and routines also go by a second name; the name used in code is on the left:
//
//   EFIS_MdaValue                EFIS_Mda
//   EFIS_FpaTarget               EFIS_PathAngle
//   EFIS_PublishPanel            EFIS_RefreshPanel
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// ---------------------------------------------------------------------------------------------
// The panel's settings, in the order of the saved record
// ---------------------------------------------------------------------------------------------

// ND mode: 0 plan, 1 map, 2 navigation arc, 3 navigation rose; 1 at start.
inline constexpr int8_t kEfisNdModeLast = 3;
extern int8_t EFIS_NdMode;
// ND range index, 0 to 6; 3 at start.
inline constexpr int8_t kEfisRangeIndexLast = 6;
extern int8_t EFIS_RangeIndex;
// 0 APP (ILS) selected, 1 VOR; 1 at start.
extern int32_t EFIS_AppVorSelect;
// 1 while the momentary traffic button is held.
extern int32_t EFIS_TrafficButtonHeld;
// The minimums selector: which value the minimums knob sets and the window shows; DH at start.
enum EfisMinimums : uint8_t { EFIS_MIN_PATH_ANGLE = 0, EFIS_MIN_MDA = 1, EFIS_MIN_DH = 2 };
extern uint8_t EFIS_MinimumsSelector;
// Decision height, ft: 0 to 600.
inline constexpr int32_t kEfisDecisionHeightMax = 600;
extern int32_t EFIS_DecisionHeight;
// Minimum descent altitude, ft: 0 to 8190 in steps of 10.
inline constexpr int32_t kEfisMdaMax = 8190;
extern int32_t EFIS_MdaValue;
// Flight-path angle target, degrees: -9.9 to 9.9 in tenths; -3.0 at start.
inline constexpr int32_t kEfisFpaTenthsMax = 99;
extern float EFIS_FpaTarget;
// Display brightness of the upper and the lower display unit, 0 to 255; 120 at start.
extern uint8_t EFIS_BrightnessUpper;
extern uint8_t EFIS_BrightnessLower;
// Weather-radar brightness, 0 to 125; 0 at start.
inline constexpr int8_t kEfisWxrBrightnessMax = 125;
extern int8_t EFIS_WxrBrightness;
// The map options, non-zero while shown: constraints, waypoints, stations, airports, traffic.
extern int32_t EFIS_CstrOption;
extern int32_t EFIS_WptOption;
extern int32_t EFIS_StaOption;
extern int32_t EFIS_ArptOption;
extern int32_t EFIS_TrafficOption;
// "%d" of the decision height and of the MDA, zero-terminated, for the PFD's minimums box.
inline constexpr size_t kEfisDhTextChars = 4;
inline constexpr size_t kEfisMdaTextChars = 5;
extern std::array<char16_t, kEfisDhTextChars> EFIS_DhText;
extern std::array<char16_t, kEfisMdaTextChars> EFIS_MdaText;

// Bit 0 set while the panel does not select a raw navigation source (APP selected, or an ND mode
// below the navigation modes): the autoflight then counts the navigation source as invalid.
inline constexpr int32_t kEfisNavSourceFmsBit = 1;
extern int32_t EFIS_NavSourceFlags;

// The linked seat's panel as the panel link carries it; zeros until a frame arrived.
struct EfisPanelState {
  int8_t ndMode;
  int8_t rangeIndex;
  int32_t appVorSelect;
  uint8_t brightnessUpper;
  uint8_t brightnessLower;
  int8_t wxrBrightness;
};
extern EfisPanelState EFIS_PeerPanelState;

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

// Publishes the minimums window for `minimumsSelector` and the option and APP/VOR lights; all
// dark while the panel's bus is unpowered. A step of the refresh after a saved state is loaded.
void EFIS_PublishPanel(int32_t minimumsSelector);

// Fills the DH and MDA texts from their values; the upper display unit calls it at its install.
void EFIS_InitDhStrings();

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t EFIS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block (73 bytes), field by field.
struct PanelStateFile;
void EFIS_SaveState(PanelStateFile& file);
void EFIS_LoadState(PanelStateFile& file);

// ---------------------------------------------------------------------------------------------
// XML command handlers (commands 27 to 47); each returns 1
// ---------------------------------------------------------------------------------------------

int32_t EFIS_WxrBrightnessDown(MousePoint* point, uint32_t mouseFlags);     // 27
int32_t EFIS_WxrBrightnessUp(MousePoint* point, uint32_t mouseFlags);       // 28
int32_t EFIS_RangeDown(MousePoint* point, uint32_t mouseFlags);             // 29
int32_t EFIS_TrafficButton(MousePoint* point, uint32_t mouseFlags);         // 30, press and release
int32_t EFIS_RangeUp(MousePoint* point, uint32_t mouseFlags);               // 31
int32_t EFIS_ModeDown(MousePoint* point, uint32_t mouseFlags);              // 32
int32_t EFIS_ModeUp(MousePoint* point, uint32_t mouseFlags);                // 33
int32_t EFIS_AppVorButton(MousePoint* point, uint32_t mouseFlags);          // 34
int32_t EFIS_CstrButton(MousePoint* point, uint32_t mouseFlags);            // 35
int32_t EFIS_WptButton(MousePoint* point, uint32_t mouseFlags);             // 36
int32_t EFIS_StaButton(MousePoint* point, uint32_t mouseFlags);             // 37
int32_t EFIS_ArptButton(MousePoint* point, uint32_t mouseFlags);            // 38
int32_t EFIS_TfcButton(MousePoint* point, uint32_t mouseFlags);             // 39
int32_t EFIS_MinimumsSelectorDown(MousePoint* point, uint32_t mouseFlags);  // 40
int32_t EFIS_MinimumsDecrease(MousePoint* point, uint32_t mouseFlags);      // 41
int32_t EFIS_MinimumsIncrease(MousePoint* point, uint32_t mouseFlags);      // 42
int32_t EFIS_MinimumsSelectorUp(MousePoint* point, uint32_t mouseFlags);    // 43
int32_t EFIS_LowerBrightnessDown(MousePoint* point, uint32_t mouseFlags);   // 44
int32_t EFIS_UpperBrightnessDown(MousePoint* point, uint32_t mouseFlags);   // 45
int32_t EFIS_UpperBrightnessUp(MousePoint* point, uint32_t mouseFlags);     // 46
int32_t EFIS_LowerBrightnessUp(MousePoint* point, uint32_t mouseFlags);     // 47
