/*
 * The CDU maintenance pages: MAINTENANCE PAGES 1/4 (page 20), 2/4 (33), 3/4 (37) and 4/4 (38),
 * reached from REF INDEX and chained by NEXT PAGE (1/4 -> 2/4 -> 3/4 -> 4/4 -> 1/4).
 *
 *   1/4  the restore flag ("RELOAD STATE NEXT START"), panel states saved and loaded by name or
 *        from SELECT FILE, the primary plan saved as a company route ("ROUTE/FLIGHT") or a host
 *        flight plan, and either loaded again by name or from SELECT FILE;
 *   2/4  the clock's resync, the trims and the flight-control outputs, the three crew options
 *        and the log's trace switch;
 *   3/4  the throttle and brake calibration from the host's own axes, the cockpit sound level,
 *        the first officer's voice set, the IRS align time, the control sources, the baro and
 *        weight units, and a speed-brake axis value sent to the host;
 *   4/4  the pulse brake option and the transponder's reply state.
 *
 * Every change goes to its owner at once; a setting is written to its ".val" file as it changes
 * (SET_WriteFile). A name the pilot types becomes part of a file name only when it is 1 to 20
 * letters, digits, '+' and '-' (the voice set up to 22); anything else is "OPERATION FAILED", so
 * that no entry can reach outside its folder. Saves and loads report what became of them:
 * "PANEL STATE SAVED" and "PANEL STATE LOADED" only when the file was written or read.
 *
 * Pages 2/4 to 4/4 are periodic: the page engine re-enters them, so the readouts follow.
 */
#include "cdu/cdu_maint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "cdu/cdu_files.h"
#include "cdu/cdu_init.h"
#include "cdu/cdu_parse.h"
#include "core/calibration.h"
#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "fms/coroute.h"
#include "fms/flightplan.h"
#include "guidance/ads.h"
#include "guidance/clock.h"
#include "guidance/xpndr.h"
#include "platform/os/paths.h"
#include "systems/call.h"
#include "systems/hydr.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr size_t kStemMax = FPLN_MAX_STEM;            // characters of a typed file name
constexpr size_t kVoiceSetMax = 22;                   // characters of the voice-folder suffix
constexpr const char* kStateFolderPattern = "Meridane\\Varkel\\*.dat";
constexpr const char* kRouteFolderPattern = "Meridane\\Flightplans\\Jets\\*.rte";

// Host tokens read by the pages.
constexpr int32_t kTokenElevatorTrim = 783;  // radians
constexpr int32_t kTokenAileronTrim = 785;
constexpr int32_t kTokenRudderTrim = 787;
constexpr int32_t kTokenThrottle = 128;      // raw axis values
constexpr int32_t kTokenBrakeLeft = 320;
constexpr int32_t kTokenBrakeRight = 321;
constexpr int32_t kTokenSpeedBrake = 325;
constexpr double kMaxTrimRad = 2.0 * 3.141592653589793;
constexpr double kMaxAxisRaw = 1.0e6;        // beyond this a raw axis value is no value

// The speed-brake axis value R1 sends, and the key event after it.
constexpr int32_t kEventAxisSpoilerSet = 66382;
constexpr int32_t kEventSpoilersArm = 66067;
constexpr int32_t kAxisLimit = 16384;

constexpr double kControlOutputFull = 16384.0;  // HYDR_ControlOutput for 100 %
// IRS align times: "10 SEC" and the "REAL" time's base and rate per degree of latitude.
constexpr int32_t kIrsAlignQuick = 180;
constexpr int32_t kIrsAlignRealBase = 3240;
constexpr int32_t kMicroDegPerAlignStep = 10000;

// ---------------------------------------------------------------------------------------------
// State: the host values last read, kept while a read gives no usable value
// ---------------------------------------------------------------------------------------------

struct HostReading {
  int32_t token;
  double lowest;
  double highest;
  HostVarRecord* record = nullptr;
  double kept = 0.0;
  bool refused = false;
};
HostReading gTrims[3] = {{kTokenElevatorTrim, -kMaxTrimRad, kMaxTrimRad},
                         {kTokenAileronTrim, -kMaxTrimRad, kMaxTrimRad},
                         {kTokenRudderTrim, -kMaxTrimRad, kMaxTrimRad}};
// The calibration axes, read from the host's own variables: on a linked seat without the
// controls the shared state carries the other seat's axes, which are not this seat's to store.
HostReading gAxes[4] = {{kTokenThrottle, -kMaxAxisRaw, kMaxAxisRaw},
                        {kTokenBrakeLeft, -kMaxAxisRaw, kMaxAxisRaw},
                        {kTokenBrakeRight, -kMaxAxisRaw, kMaxAxisRaw},
                        {kTokenSpeedBrake, -kMaxAxisRaw, kMaxAxisRaw}};
enum AxisReading { kAxisThrottle = 0, kAxisBrakeLeft, kAxisBrakeRight, kAxisSpeedBrake };

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

// The typed text as 8-bit (the stem check has kept it to ASCII).
std::string Narrow(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

// The host's own value of a reading, checked; the last good value when this one is refused.
double ReadOwn(HostReading& reading) {
  if (reading.record == nullptr) reading.record = FS_HostVar(reading.token);
  if (reading.record == nullptr) return reading.kept;
  FS_LookupVar(reading.record);
  double value = reading.record->value;
  if (std::isfinite(value) && value >= reading.lowest && value <= reading.highest) {
    reading.kept = value;
    reading.refused = false;
  } else if (!reading.refused) {
    LOG_Printf("CDU maintenance: host token %d value %g refused, kept %g", reading.token, value, reading.kept);
    reading.refused = true;
  }
  return reading.kept;
}

// A refreshed value (the shared state's on a linked seat without the controls), checked.
double ReadShared(HostReading& reading) {
  FS_RefreshCheckedVar(reading.record, reading.token, reading.lowest, reading.highest, reading.kept, reading.refused,
                       "CDU maintenance");
  return reading.kept;
}

const char16_t* OnOff(int32_t value) { return value != 0 ? u"ON" : u"OFF"; }

void ReEnter(int32_t page) {
  CDU_GotoPage(page);
  CDU_Redraw = 1;
}

// Writes a settings file; a failed write (logged by the writer) shows "OPERATION FAILED": the
// new value holds until the next start only.
void WriteSetting(SettingsValFile file) {
  if (SET_WriteFile(file) == 0) CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
}

// A setting changed: its file written, the page shown again.
void SettingChanged(SettingsValFile file, int32_t page) {
  WriteSetting(file);
  ReEnter(page);
}

// ---------------------------------------------------------------------------------------------
// MAINT 1/4: states and flight plans
// ---------------------------------------------------------------------------------------------

// The scratchpad as a file stem, or empty with "OPERATION FAILED" shown when it cannot be one.
bool TypedStem(std::string& stem) {
  if (!CDU_IsTypedFileStem(CDU_ScratchpadText(), kStemMax)) {
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return false;
  }
  stem = Narrow(CDU_ScratchpadText());
  return true;
}

std::u16string Widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

void SaveState() {
  int saved = 0;
  if (CDU_ScratchpadText().empty()) {
    saved = STATE_Save(nullptr);
  } else {
    std::string stem;
    if (!TypedStem(stem)) return;
    saved = STATE_Save(Widen(stem + ".dat").c_str());
  }
  if (saved == 0) {
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return;
  }
  CDU_ClearScratchpad();
  CDU_ShowMessage(CDU_MSG_PANEL_STATE_SAVED);
}

void LoadChosenState(const char16_t* fileName) { CDU_LoadNamedState(fileName); }

void LoadState() {
  if (CDU_ScratchpadText().empty()) {
    CDU_OpenFileList(kStateFolderPattern, LoadChosenState, CDU_IsStateFileName, CDU_PAGE_MAINT);
    return;
  }
  std::string stem;
  if (!TypedStem(stem)) return;
  if (CDU_LoadNamedState(Widen(stem + ".dat").c_str()) != 0) CDU_ClearScratchpad();
}

void PlanSaved(int saved) {
  if (saved == 0) {
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return;
  }
  CDU_ClearScratchpad();
  ReEnter(CDU_PAGE_MAINT);
  CDU_ShowMessage(CDU_MSG_OPERATION_SUCCESSFUL);
}

// L5: "ROUTE/FLIGHT" saves the primary plan as a company route (the plan code checks both).
void SaveRoute() {
  CduText route{};
  CduText flight{};
  CDU_SplitSlashEntry(route, flight, CDU_ScratchpadText());
  PlanSaved(FPLN_SaveRouteFile(Narrow(CDU_TextView(route)), Narrow(CDU_TextView(flight))));
}

void SaveHostPlan() {
  std::string stem;
  if (CDU_ScratchpadText().empty()) {
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return;
  }
  if (!TypedStem(stem)) return;
  PlanSaved(FPLN_SaveHostFlightPlan(&FPLN_Primary, stem));
}

std::string Narrow16(const char16_t* text) {
  std::string out;
  for (const char16_t* c = text; c != nullptr && *c != 0; ++c) out.push_back(*c < 0x80 ? static_cast<char>(*c) : '?');
  return out;
}

void LoadChosenRoute(const char16_t* fileName) {
  CDU_LoadFlightPlanFile(CDU_PLAN_COMPANY_ROUTE, Narrow16(fileName), CDU_PAGE_MAINT);
}
void LoadChosenHostPlan(const char16_t* fileName) {
  CDU_LoadFlightPlanFile(CDU_PLAN_HOST, Narrow16(fileName), CDU_PAGE_MAINT);
}
bool IsListedPlanName(std::string_view name) { return os::IsSafeName(name, FPLN_FILE_NAME_BYTES - 1); }

// R5 and R6: a plan by typed name, or SELECT FILE on its folder.
void LoadPlan(int32_t kind) {
  if (CDU_ScratchpadText().empty()) {
    std::string pattern = kRouteFolderPattern;
    if (kind == CDU_PLAN_HOST) {
      std::string folder;
      if (FPLN_GetHostFlightPlanFolder(folder) == 0) {
        CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
        return;
      }
      pattern = folder + "*.pln";
    }
    CDU_OpenFileList(pattern, kind == CDU_PLAN_HOST ? LoadChosenHostPlan : LoadChosenRoute, IsListedPlanName,
                     CDU_PAGE_MAINT);
    return;
  }
  std::string stem;
  if (!TypedStem(stem)) return;
  CDU_LoadFlightPlanFile(kind, stem + (kind == CDU_PLAN_HOST ? ".PLN" : ".rte"), CDU_PAGE_MAINT);
}

// ---------------------------------------------------------------------------------------------
// MAINT 3/4: calibration and settings
// ---------------------------------------------------------------------------------------------

// L5: the first officer's voice set, used from the next start.
void VoiceSetKey() {
  if (!CDU_IsTypedFileStem(CDU_ScratchpadText(), kVoiceSetMax)) {
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return;
  }
  std::string suffix(1, '.');
  suffix += Narrow(CDU_ScratchpadText());
  SET_FoSound.fill('\0');
  std::copy_n(suffix.begin(), std::min(suffix.size(), kFoSoundBytes), SET_FoSound.begin());
  CDU_ClearScratchpad();
  WriteSetting(SETTINGS_FO_SOUND);
  ReEnter(CDU_PAGE_MAINT3);
}

// L6: "10 SEC" and the latitude's "REAL" time alternate.
void IrsAlignKey() {
  if (SET_IrsAlignTime == kIrsAlignQuick) {
    SET_IrsAlignTime = kIrsAlignRealBase + 2 * std::abs(ADS_AircraftLat / kMicroDegPerAlignStep);
  } else {
    SET_IrsAlignTime = kIrsAlignQuick;
  }
  SettingChanged(SETTINGS_IRS, CDU_PAGE_MAINT3);
}

// R1: a speed-brake axis value sent to the host, kept within the axis' range.
void SpeedBrakeKey() {
  int32_t value = 0;
  if (CDU_ScratchpadText().empty()) return;
  if (CDU_ReadWholeNumber(CDU_ScratchpadText(), &value) == 0) {
    CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
    return;
  }
  value = std::clamp(value, -kAxisLimit, kAxisLimit);
  FS_SendOwnKeyEvent(kEventAxisSpoilerSet, static_cast<uint32_t>(value));
  FS_SendOwnKeyEvent(kEventSpoilersArm, 0);
  CDU_FormatText(CDU_Page(CDU_PAGE_MAINT3).Data[kCduR1], "%d", value);
  CDU_ClearScratchpad();
}

void Toggle(int32_t& word) { word = word != 0 ? 0 : 1; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------------------------

bool CDU_IsTypedFileStem(std::u16string_view text, size_t maxLength) {
  if (text.empty() || text.size() > maxLength) return false;
  return std::all_of(text.begin(), text.end(), [](char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-';
  });
}

void CDU_InitMaintPages() {
  struct Row {
    int32_t page;
    int row;
    const char16_t* label;
    const char16_t* data;
  };
  static constexpr Row kRows[] = {
      {CDU_PAGE_MAINT, kCduL1, u"RELOAD STATE NEXT START", u"NO"},
      {CDU_PAGE_MAINT, kCduL2, u"SAVE PANEL STATE", u"<SAVE"},
      {CDU_PAGE_MAINT, kCduL3, u"LOAD PANEL STATE", u"<LOAD"},
      {CDU_PAGE_MAINT, kCduL5, u"QV FLTPLAN", u"<SAVE"},
      {CDU_PAGE_MAINT, kCduL6, u"MS FLTPLN", u"<SAVE"},
      {CDU_PAGE_MAINT, kCduR5, u"QV FLTPLAN", u"LOAD>"},
      {CDU_PAGE_MAINT, kCduR6, u"MS FLTPLN", u"LOAD>"},
      {CDU_PAGE_MAINT2, kCduL1, u"CHRONOMETER", u"<RESYNC"},
      {CDU_PAGE_MAINT2, kCduL2, u"ELEV TRIM", u""},
      {CDU_PAGE_MAINT2, kCduL3, u"AILER TRIM", u""},
      {CDU_PAGE_MAINT2, kCduL4, u"RUD TRIM", u""},
      {CDU_PAGE_MAINT2, kCduL5, u"CABIN CALLS", u"OFF"},
      {CDU_PAGE_MAINT2, kCduL6, u"DEBUG LOG", u"ON"},
      {CDU_PAGE_MAINT2, kCduR2, u"ELEV DEFL", u""},
      {CDU_PAGE_MAINT2, kCduR3, u"AILER DEFL", u""},
      {CDU_PAGE_MAINT2, kCduR4, u"RUD DEFL", u""},
      {CDU_PAGE_MAINT2, kCduR5, u"F/O CALLOUT", u"OFF"},
      {CDU_PAGE_MAINT2, kCduR6, u"F/O ACTIONS", u"OFF"},
      {CDU_PAGE_MAINT3, kCduL1, u"THRUST CALIB", u""},
      {CDU_PAGE_MAINT3, kCduL2, u"BRAKE L CALIB", u""},
      {CDU_PAGE_MAINT3, kCduL3, u"BRAKE R CALIB", u""},
      {CDU_PAGE_MAINT3, kCduL4, u"PACK VOLUME", u"REAL"},
      {CDU_PAGE_MAINT3, kCduL5, u"CAB/FO SOUNDSET", u""},
      {CDU_PAGE_MAINT3, kCduL6, u"IRS ALIGN TIME", u"10 SEC"},
      {CDU_PAGE_MAINT3, kCduR1, u"SPDBRK", u""},
      {CDU_PAGE_MAINT3, kCduR2, u"ELEV CTL", u"STICK"},
      {CDU_PAGE_MAINT3, kCduR3, u"AILER CTL", u"STICK"},
      {CDU_PAGE_MAINT3, kCduR4, u"RUDDER CTL", u"STICK"},
      {CDU_PAGE_MAINT3, kCduR5, u"BARO UNIT", u"MMHG"},
      {CDU_PAGE_MAINT3, kCduR6, u"WEIGHT UNIT", u"KG"},
      {CDU_PAGE_MAINT4, kCduL1, u"AUTOBRAKE", u"DIFFERENT"},
      {CDU_PAGE_MAINT4, kCduL2, u"XPNDR MODE C", u">50KT"},
  };
  for (const Row& row : kRows) {
    CduPage& page = CDU_Page(row.page);
    CDU_SetText(page.Label[row.row], row.label);
    CDU_SetText(page.Data[row.row], row.data);
  }
  struct Routines {
    int32_t page;
    CduEnterRoutine enter;
    CduLskRoutine lsk;
  };
  static constexpr Routines kRoutines[] = {
      {CDU_PAGE_MAINT, CDU_EnterMaintPage, CDU_MaintPageLsk},
      {CDU_PAGE_MAINT2, CDU_EnterMaint2Page, CDU_Maint2PageLsk},
      {CDU_PAGE_MAINT3, CDU_EnterMaint3Page, CDU_Maint3PageLsk},
      {CDU_PAGE_MAINT4, CDU_EnterMaint4Page, CDU_Maint4PageLsk},
  };
  for (const Routines& routines : kRoutines) {
    CDU_Page(routines.page).OnEnter = routines.enter;
    CDU_Page(routines.page).OnLsk = routines.lsk;
  }
}

// ---------------------------------------------------------------------------------------------
// MAINT 1/4
// ---------------------------------------------------------------------------------------------

int32_t CDU_EnterMaintPage() {
  CDU_SetText(CDU_Page(CDU_PAGE_MAINT).Data[kCduL1], STATE_RestoreFlag != 0 ? u"YES" : u"NO");
  return 0;
}

int32_t CDU_MaintPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_MAINT", key);
  switch (key) {
    case kCduL1:
      STATE_RestoreFlag = STATE_RestoreFlag != 0 ? 0 : 1;
      ReEnter(CDU_PAGE_MAINT);
      break;
    case kCduL2: SaveState(); break;
    case kCduL3: LoadState(); break;
    case kCduL5: SaveRoute(); break;
    case kCduL6: SaveHostPlan(); break;
    case kCduR5: LoadPlan(CDU_PLAN_COMPANY_ROUTE); break;
    case kCduR6: LoadPlan(CDU_PLAN_HOST); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// MAINT 2/4
// ---------------------------------------------------------------------------------------------

int32_t CDU_EnterMaint2Page() {
  CduPage& page = CDU_Page(CDU_PAGE_MAINT2);
  const int trimRows[] = {kCduL2, kCduL3, kCduL4};
  const int deflectionRows[] = {kCduR2, kCduR3, kCduR4};
  for (int axis = 0; axis < HYDR_AXIS_COUNT; ++axis) {
    CDU_FormatText(page.Data[trimRows[axis]], "%2.1f", ReadShared(gTrims[axis]) * kDegPerRad);
    CDU_FormatText(page.Data[deflectionRows[axis]], "%3.0f",
                   HYDR_ControlOutput[static_cast<size_t>(axis)] * 100.0 / kControlOutputFull);
  }
  CDU_SetText(page.Data[kCduL5], OnOff(CALL_CabinCallsOn));
  CDU_SetText(page.Data[kCduR5], OnOff(CALL_FoCalloutOn));
  CDU_SetText(page.Data[kCduR6], OnOff(CALL_FoActionsOn));
  CDU_SetText(page.Data[kCduL6], OnOff(LOG_Verbose));
  return 0;
}

int32_t CDU_Maint2PageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_MAINT2", key);
  switch (key) {
    case kCduL1: CLOCK_ResetOffsets(); break;
    case kCduL5: CALL_ToggleOption(CALL_OPTION_CABIN_CALLS); ReEnter(CDU_PAGE_MAINT2); break;
    case kCduR5: CALL_ToggleOption(CALL_OPTION_FO_CALLOUT); ReEnter(CDU_PAGE_MAINT2); break;
    case kCduR6: CALL_ToggleOption(CALL_OPTION_FO_ACTIONS); ReEnter(CDU_PAGE_MAINT2); break;
    case kCduL6:
      LOG_Verbose = LOG_Verbose != 0 ? 0 : 1;
      CDU_SetText(CDU_Page(CDU_PAGE_MAINT2).Data[kCduL6], OnOff(LOG_Verbose));
      ReEnter(CDU_PAGE_MAINT2);
      break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// MAINT 3/4
// ---------------------------------------------------------------------------------------------

int32_t CDU_EnterMaint3Page() {
  CduPage& page = CDU_Page(CDU_PAGE_MAINT3);
  CDU_FormatText(page.Data[kCduL1], "%5.0f", ReadOwn(gAxes[kAxisThrottle]));
  CDU_FormatText(page.Data[kCduL2], "%5.0f", ReadOwn(gAxes[kAxisBrakeLeft]));
  CDU_FormatText(page.Data[kCduL3], "%5.0f", ReadOwn(gAxes[kAxisBrakeRight]));
  CDU_FormatText(page.Data[kCduR1], "%5.0f", ReadOwn(gAxes[kAxisSpeedBrake]));
  CDU_SetText(page.Data[kCduL4], SET_SoundMode == kSoundModeReal ? u"REAL" : u"QUIET");
  const size_t voiceLength = strnlen(SET_FoSound.data(), kFoSoundBytes);
  CDU_FormatText(page.Data[kCduL5], "%s", voiceLength > 1 ? std::string(SET_FoSound.data() + 1, voiceLength - 1).c_str() : "");
  CDU_SetText(page.Data[kCduL6], SET_IrsAlignTime == kIrsAlignQuick ? u"10 SEC" : u"REAL");
  const int controlRows[] = {kCduR2, kCduR3, kCduR4};
  for (int i = 0; i < kControlSelectCount; ++i) {
    CDU_SetText(page.Data[controlRows[i]], SET_ControlSelect[static_cast<size_t>(i)] != 0 ? u"KEYB" : u"STICK");
  }
  CDU_SetText(page.Data[kCduR5], SET_BaroUnitInHg != 0 ? u"INHG" : u"HPA");
  CDU_SetText(page.Data[kCduR6], SET_WeightUnitLbs != 0 ? u"LBS" : u"KG");
  return 0;
}

int32_t CDU_Maint3PageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_MAINT3", key);
  switch (key) {
    case kCduL1: CAL_StoreThrottleIdle(ReadOwn(gAxes[kAxisThrottle])); ReEnter(CDU_PAGE_MAINT3); break;
    case kCduL2:
    case kCduL3:
      CAL_StoreBrakeIdle(ReadOwn(gAxes[kAxisBrakeLeft]), ReadOwn(gAxes[kAxisBrakeRight]));
      ReEnter(CDU_PAGE_MAINT3);
      break;
    case kCduL4:
      SET_SoundMode = SET_SoundMode == kSoundModeReal ? kSoundModeQuiet : kSoundModeReal;
      SettingChanged(SETTINGS_SOUND, CDU_PAGE_MAINT3);
      break;
    case kCduL5: VoiceSetKey(); break;
    case kCduL6: IrsAlignKey(); break;
    case kCduR1: SpeedBrakeKey(); break;
    case kCduR2:
    case kCduR3:
    case kCduR4:
      Toggle(SET_ControlSelect[static_cast<size_t>(key - kCduR2)]);
      SettingChanged(SETTINGS_CONTROL_SELECT, CDU_PAGE_MAINT3);
      break;
    case kCduR5: Toggle(SET_BaroUnitInHg); SettingChanged(SETTINGS_BARO, CDU_PAGE_MAINT3); break;
    case kCduR6: Toggle(SET_WeightUnitLbs); SettingChanged(SETTINGS_WEIGHTS, CDU_PAGE_MAINT3); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// MAINT 4/4
// ---------------------------------------------------------------------------------------------

int32_t CDU_EnterMaint4Page() {
  CduPage& page = CDU_Page(CDU_PAGE_MAINT4);
  CDU_SetText(page.Data[kCduL1], SET_AbsSetting != 0 ? u"SYNCHRON" : u"DIFFERENT");
  CDU_SetText(page.Data[kCduL2], XPNDR_ReplyActive != 0 ? u"IAS>50KT" : u"ALL IAS");
  return 0;
}

// L2 only shows the transponder's reply: the transponder sets it from the speed on every update.
int32_t CDU_Maint4PageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_MAINT4", key);
  if (key == kCduL1) {
    Toggle(SET_AbsSetting);
    SettingChanged(SETTINGS_ABS, CDU_PAGE_MAINT4);
  }
  return 0;
}
