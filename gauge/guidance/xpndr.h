// Transponder and TCAS control panel.
//
// Owns the XPNDR_* words below, written only by this module (xpndr.cpp): its update, its XML
// command handlers, XPNDR_Refresh (which the electrical network and the fire handles call after
// a power change) and the saved state reading its block. The traffic computer's words (TCAS_*)
// are in guidance/tcas.h, included here for the displays that read both.
//
// Some words of other chapters go by a second name; the name used in code is on the left:
//
//   XPNDR_Mode[s]                   XPNDR_TcasTestState (5 or more while the self-test runs)
//   XPNDR_Units[0].TcasModeEff      XPNDR_TcasEffectiveMode
//   XPNDR_Units[0].TcasRange        XPNDR_TcasAboveBelow (0 below, 1 normal, 2 above)
//   XPNDR_Units                     XPNDR_State
#pragma once

#include <array>
#include <cstdint>

#include "guidance/tcas.h"
#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t XPNDR_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void XPNDR_SaveState(PanelStateFile& file);
void XPNDR_LoadState(PanelStateFile& file);

// One step of the selected transponder's mode machine (power first); -1 requests the current
// mode, 250 the next self-test stage.
inline constexpr int32_t kXpndrRefreshCurrent = -1;
inline constexpr int32_t kXpndrNextTestStage = 250;
void XPNDR_Refresh(int32_t request);

// The mode of a transponder.
enum XpndrMode : int32_t {
  XPNDR_MODE_OFF = 0,
  XPNDR_MODE_CODE = 1,
  XPNDR_MODE_CODE_ENTRY = 2,
  XPNDR_MODE_ID = 3,
  XPNDR_MODE_ID_ENTRY = 4,
  XPNDR_MODE_TEST_START = 5,  // 5 to 8: the self-test stages
  XPNDR_MODE_TEST_PASS = 6,
  XPNDR_MODE_TEST_SWAPPED = 7,
  XPNDR_MODE_TEST_END = 8,
};
inline constexpr int kXpndrSides = 2;
inline constexpr int32_t kXpndrTcasTestRunning = XPNDR_MODE_TEST_START;

// The TCAS mode knob: 0 standby, 3 TA ONLY, 4 TA/RA.
inline constexpr int8_t kXpndrKnobTaOnly = 3;
inline constexpr int8_t kXpndrKnobTaRa = 4;
// Radio height below which TA/RA works as TA ONLY, ft.
inline constexpr int32_t kXpndrTaOnlyBelowFt = 1500;

// One transponder, saved as 51 packed bytes.
inline constexpr int kXpndrTextBytes = 9;  // eight characters and a terminator
struct XpndrUnit {
  int32_t ShowInvalid = 0;  // 1 while "INVALID" stands in for Display (saved as 0)
  std::array<char, kXpndrTextBytes> Display = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};
  std::array<char, kXpndrTextBytes> FlightId = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', '\0'};
  int32_t Code = 0x1200;  // four BCD digits
  int32_t IdMode = 0;     // 0 the squawk code, 1 the flight identification
  int32_t AtcLight = 0;
  int32_t FidLight = 0;
  int32_t FailLight = 0;
  int8_t TcasModeEff = 0;  // the knob, 3 for a knob at 4 below 1500 ft radio height
  int8_t TcasKnob = 0;     // 0 to 4
  int8_t TcasRange = 1;    // vertical range selector 0 to 2
  int8_t DigitCount = 4;   // squawk digits entered
  int8_t IdCursor = 8;     // flight-identification cursor
};
inline constexpr size_t kXpndrUnitBytes = 51;
extern std::array<XpndrUnit, kXpndrSides> XPNDR_Units;

extern std::array<int32_t, kXpndrSides> XPNDR_Mode;
extern std::array<int32_t, kXpndrSides> XPNDR_PowerLatch;
// The unit the panel works on: always 0 (transponder 1); the 1/2 selector only moves its switch.
extern int32_t XPNDR_Selected;
extern int32_t XPNDR_SelSwitch;
// The TCAS display mode: 0 off, 1 operating, 4 failed.
extern int8_t XPNDR_TcasMode;
// 1 after the module set the host's transponder active, 0 after it set it to standby.
extern int32_t XPNDR_ReplyActive;
extern int32_t XPNDR_RefreshRequest;
// Slow ticks (one in 10 updates) and the timers counted in them.
extern int32_t XPNDR_SlowTick;
extern int32_t XPNDR_EntryTimer;
extern int32_t XPNDR_LetterTimer;
extern int32_t XPNDR_ClrHold;
extern int32_t XPNDR_TestTimer;
extern int32_t XPNDR_BlinkCounter;
// The multi-tap state of the letter entry.
extern int32_t XPNDR_TapIndex;
extern int8_t XPNDR_LastKey;

// XML commands 352 to 372.
int32_t XPNDR_SelSwitch1(MousePoint*, uint32_t mouseFlags);
int32_t XPNDR_SelSwitch2(MousePoint*, uint32_t mouseFlags);
int32_t XPNDR_ModeKnobUp(MousePoint*, uint32_t mouseFlags);
int32_t XPNDR_ModeKnobDown(MousePoint*, uint32_t mouseFlags);
int32_t XPNDR_TestButton(MousePoint*, uint32_t mouseFlags);
int32_t XPNDR_RangeSelector(MousePoint*, uint32_t mouseFlags);
int32_t XPNDR_RangeDown(MousePoint*, uint32_t mouseFlags);
int32_t XPNDR_IdentButton(MousePoint*, uint32_t mouseFlags);
int32_t XPNDR_AtcFidButton(MousePoint*, uint32_t mouseFlags);
int32_t XPNDR_Key(int key, uint32_t mouseFlags);
template <int kKey>
int32_t XPNDR_KeyDigit(MousePoint*, uint32_t mouseFlags) {
  return XPNDR_Key(kKey, mouseFlags);
}
int32_t XPNDR_ClrKey(MousePoint*, uint32_t mouseFlags);
int32_t XPNDR_EnterKey(MousePoint*, uint32_t mouseFlags);
