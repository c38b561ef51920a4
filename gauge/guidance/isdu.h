// The inertial reference system: the two IRS side records, and the inertial system display unit
// (ISDU) with its data and system selectors, keypad, ENTER and CLEAR.
//
// Owns IRS_SideWords, IRS_HostPosition and the ISDU_* words, each written only by this module's
// routines: the air-data system steps the records every update through IRS_StepSides and hands
// over the host's position (IRS_SetHostPosition); the mode select unit turns its knobs through
// IRS_SetMode, IRS_StartAlignment and IRS_ClearSide; the saved state reads the records inside
// the air-data block (IRS_SideFields) and the ISDU words as the ISDU block.
//
// Some words and routines of other chapters go by a second name; the name used in code is on the
// left:
//
//   ISDU_Publish                     ISDU_RefreshDisplay
//   IRS_SideWords[s][IRS_MODE]       the mode-selector state of IRS s
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

struct PanelStateFile;

// ---------------------------------------------------------------------------------------------
// The IRS side records
// ---------------------------------------------------------------------------------------------

inline constexpr int kIrsSides = 2;
inline constexpr int kIrsWordCount = 24;

// The 24 words of a side record. Angles are tenths of a degree; every output word (track to true
// airspeed, vertical speed and slip) holds kNoValue while the side supplies no value.
enum IrsWord : int {
  IRS_ALIGN_TIMER = 0,      // update ticks of alignment left (18 a second); minutes = / 1080
  IRS_DC_TEST_TIMER = 1,    // ticks of the power-up DC test left (the ON DC light)
  IRS_STATE = 2,            // IrsState
  IRS_MODE = 3,             // IrsMode: the knob of the mode select unit
  IRS_POSITION_ENTERED = 4, // 1 once a position passed its check during this alignment
  IRS_TRACK = 5,            // true track
  IRS_GROUND_SPEED = 6,     // kt
  IRS_LATITUDE = 7,         // micro-degrees
  IRS_LONGITUDE = 8,        // micro-degrees
  IRS_WIND_DIRECTION = 9,   // degrees
  IRS_WIND_SPEED = 10,      // kt
  IRS_HEADING = 11,         // the heading that orients the map and the wind
  IRS_COMPASS_HEADING = 12, // the heading of the compass and the attitude area
  IRS_PITCH = 13,           // positive nose down
  IRS_BANK = 14,            // -1800 to 1799, positive left wing down (the host's sign)
  IRS_TRUE_AIRSPEED = 15,   // tenths of a knot
  IRS_LAT_OFFSET = 16,      // entered position minus the host's, micro-degrees
  IRS_LON_OFFSET = 17,
  IRS_VERTICAL_SPEED = 18,  // ft/min, the air-data vertical speed of the side
  IRS_SLIP = 21,            // the slip ball, -50 to 50
  // Words 19, 20, 22 and 23 are spare: held and saved as they are.
};

enum IrsState : int32_t {
  IRS_STATE_OFF = 0,
  IRS_STATE_ALIGNING = 1,
  IRS_STATE_NAV = 2,
  IRS_STATE_ATT = 3,
  IRS_STATE_MOVED = 4,        // the aircraft moved during alignment: realign
  IRS_STATE_NO_POSITION = 5,  // aligned, waiting for a present position
  IRS_STATE_LAST = IRS_STATE_NO_POSITION,
};

enum IrsMode : int32_t {
  IRS_MODE_OFF = 0,
  IRS_MODE_ALIGN = 1,
  IRS_MODE_NAV = 2,
  IRS_MODE_ATT = 3,
  IRS_MODE_LAST = IRS_MODE_ATT,
};

using IrsRecord = std::array<int32_t, kIrsWordCount>;
extern std::array<IrsRecord, kIrsSides> IRS_SideWords;

// The host's position as the IRS senses it, handed over by the air-data system on every update:
// micro-degrees, and units of eight micro-degrees for the alignment's movement check.
struct IrsHostPosition {
  int32_t lat = 0;
  int32_t lon = 0;
  int32_t lat8 = 0;
  int32_t lon8 = 0;
};
extern IrsHostPosition IRS_HostPosition;
void IRS_SetHostPosition(const IrsHostPosition& position);

// What a side needs from the aircraft for one step, read and checked by the air-data system.
struct IrsInputs {
  bool powered = false;
  int32_t groundSpeedKt = 0;
  double headingDeg = 0.0;
  double pitchDeg = 0.0;
  double bankDeg = 0.0;      // 0 to 360, left wing down below 180
  double trueAirspeedKt = 0.0;
  double slipBall = 0.0;     // -127 to 127
  double trackRad = 0.0;
  double windDirectionDeg = 0.0;
  double windSpeedKt = 0.0;
  std::array<int32_t, kIrsSides> verticalSpeedFpm{};  // of each side's air data
  std::array<int32_t, kIrsSides> alignLat8{};          // where each alignment began
  std::array<int32_t, kIrsSides> alignLon8{};
  int32_t tick = 0;  // the host tick (token 1): the timers run down once per tick
};

// The ground speed below which track, wind and vertical speed have no value.
inline constexpr int32_t kIrsTrackSpeedKt = 81;

// One update of both sides: unpowered sides cleared, alignments counted down (once per host
// tick, however often the host updates within it) and ended, the outputs of navigating sides
// written.
void IRS_StepSides(const IrsInputs& inputs);

// Alignment ticks from the settings: the quick time as set, the "REAL" time from the latitude
// (3240 + 2 x |latitude / 10000|); a realignment takes half of the real time, or the quick
// realignment time.
inline constexpr int32_t kIrsQuickAlignTicks = 180;
inline constexpr int32_t kIrsQuickRealignTicks = 90;
int32_t IRS_AlignmentTicks(bool realign);

// The mode select unit's changes of a side (side 0 or 1; others are ignored).
void IRS_SetMode(int side, int32_t mode);
// Starts an alignment: timer `ticks`, DC test 90 ticks, state aligning, no position entered.
void IRS_StartAlignment(int side, int32_t ticks);
// Clears the side's alignment: timers, state and the position flag 0, outputs and offsets none.
void IRS_ClearSide(int side);
// Sets the third word of both sides (their states) to off, at module start.
void IRS_ResetStates();

// The two side records as fields of the air-data block: 2 x 96 bytes.
void IRS_SideFields(PanelStateFile& file);

// ---------------------------------------------------------------------------------------------
// The display unit
// ---------------------------------------------------------------------------------------------

inline constexpr int kIsduStatusSlots = 10;
inline constexpr int32_t kIsduStatusMax = 9;  // codes a side keeps
inline constexpr size_t kIsduTextChars = 16;
using IsduText = std::array<char, kIsduTextChars>;

// Data selector positions.
enum IsduDisplayMode : int32_t {
  ISDU_MODE_TEST = 0,
  ISDU_MODE_TRACK_GS = 1,
  ISDU_MODE_POSITION = 2,
  ISDU_MODE_WIND = 3,
  ISDU_MODE_HEADING_STATUS = 4,
  ISDU_MODE_LAST = ISDU_MODE_HEADING_STATUS,
};

// Status codes the IRS shows: a position far from the aircraft's (more than 10 degrees), the
// aircraft moved during alignment, the position check failed, no position entered.
inline constexpr int32_t kIsduCodeFarPosition = 2;
inline constexpr int32_t kIsduCodeMoved = 3;
inline constexpr int32_t kIsduCodeCheckFailed = 4;
inline constexpr int32_t kIsduCodeNoPosition = 8;

// The keypad entry state: typed positions, 0 idle, 1 to 6 latitude, 7 latitude complete, 8 to 14
// longitude, 15 complete.
inline constexpr uint8_t kIsduEntryIdle = 0;
inline constexpr uint8_t kIsduEntryLatComplete = 7;
inline constexpr uint8_t kIsduEntryComplete = 15;

// Position check tolerances (micro-degrees): a first alignment, a realignment from NAV.
inline constexpr int32_t kIsduToleranceAlign = 1000000;
inline constexpr int32_t kIsduToleranceRealign = 500000;

extern int32_t ISDU_DisplayMode;
extern int32_t ISDU_SelectedSide;
extern std::array<std::array<int32_t, kIsduStatusSlots>, kIrsSides> ISDU_StatusCodes;
extern std::array<int32_t, kIrsSides> ISDU_StatusShown;
extern std::array<int32_t, 2> ISDU_HeldWords;  // held and restored, not otherwise used
extern int32_t ISDU_EnterLight;
extern int32_t ISDU_ClearLight;
extern int32_t ISDU_LatEntered;
extern uint8_t ISDU_EntryPos;  // the keypad entry state
extern std::array<int32_t, kIrsSides> ISDU_StatusCount;
extern int32_t ISDU_PositionAccepted;
extern int32_t ISDU_Tolerance;
extern int32_t ISDU_AcceptedLat;
extern int32_t ISDU_AcceptedLon;
extern IsduText ISDU_DisplayText;
extern IsduText ISDU_EntryText;

// The module callback: install and the refresh after a state load.
int32_t ISDU_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
void ISDU_SaveState(PanelStateFile& file);
void ISDU_LoadState(PanelStateFile& file);
inline constexpr size_t kIsduBlockBytes = 177;

// Writes the ISDU windows, dots and lights.
// A step of the refresh after a saved state is loaded.
void ISDU_Publish();
// Builds the display line for the data selector and publishes; only while window 5021 is shown.
void ISDU_FormatDisplay();

// Present-position entry (micro-degrees): sets the offsets of every side that is aligning or
// waiting for a position. SetPresentPosition sets both and checks them (1 accepted, 0 not).
void ISDU_SetLatitude(int32_t latMicroDeg);
void ISDU_SetLongitude(int32_t lonMicroDeg);
int32_t ISDU_SetPresentPosition(int32_t latMicroDeg, int32_t lonMicroDeg);
int32_t ISDU_CheckPosition();

// Status codes of a side: a code is listed once, a side keeps at most kIsduStatusMax.
void ISDU_AddStatusCode(int32_t code, int side);
void ISDU_RemoveStatusCode(int32_t code, int side);

// Takes the keypad back to a complete, empty entry with both lights off.
void ISDU_ClearEntry();
// An alignment starts or restarts on the mode select unit: the entry is cleared and the position
// check takes `tolerance`.
void ISDU_BeginAlignment(int32_t tolerance);
// A side's alignment was switched off: the accepted position is forgotten.
void ISDU_ForgetPosition();

// ---------------------------------------------------------------------------------------------
// XML command handlers (commands 266 to 281); each returns 1
// ---------------------------------------------------------------------------------------------

int32_t ISDU_DataSelectorUp(MousePoint* point, uint32_t mouseFlags);    // 266
int32_t ISDU_DataSelectorDown(MousePoint* point, uint32_t mouseFlags);  // 267
int32_t ISDU_SystemSelector(MousePoint* point, uint32_t mouseFlags);    // 268
int32_t ISDU_PressKey(int digit);  // a keypad key 0 to 9
template <int kDigit>
int32_t ISDU_KeyDigit(MousePoint*, uint32_t) {  // 269 to 279 (0 twice)
  return ISDU_PressKey(kDigit);
}
int32_t ISDU_KeyEnter(MousePoint* point, uint32_t mouseFlags);  // 280
int32_t ISDU_KeyClear(MousePoint* point, uint32_t mouseFlags);  // 281
