/*
 * Transponder and TCAS control panel.
 *
 * Two transponders behind one panel: an eight-character display over a ten-key pad, CLR, IDENT,
 * ATC/FID (squawk code or flight identification), ENTER for the flight identification, TEST,
 * the TCAS mode knob (0 standby, 3 TA ONLY, 4 TA/RA), the vertical range selector and the 1/2
 * selector. The panel always works on transponder 1 (XPNDR_Selected stays 0); a committed code
 * goes to both.
 *
 * Each unit runs a small mode machine (XPNDR_Refresh): off, code shown, code entry, flight
 * identification shown and entered, and the four self-test stages a unit runs when it gains
 * power (transponder 1 on the avionics bus, transponder 2 on any AC source) or on TEST. Timers
 * count slow ticks, one every ten updates: a code entry commits (four digits) or is abandoned
 * about 100 updates after the last key, a pending letter of the multi-tap identification entry
 * is accepted after four slow ticks, CLR held for three clears the entry.
 *
 * The host's transponder: the code by key event 65715 (BCD), standby (1) or active (0) through
 * FSUIPC 0x7B91, active only above 50 kt with a powered unit and the TCAS knob out of standby;
 * IDENT through 0x7B93; the flight number (the identification after its three-letter airline
 * designator) through 0x3130.
 *
 * TCAS: the effective mode is the knob, TA ONLY for a knob at TA/RA below 1500 ft radio height.
 * XPNDR_TcasMode is 0 off, 1 operating (the traffic computer, guidance/tcas, runs one step of
 * its cycle on every update) or 4 failed (no IRS 1 position, no air-data altitude or no AC).
 *
 * The block in the saved state (163 bytes): the switch, slow tick and timers, the modes, the
 * multi-tap state, the two unit records (51 bytes each), the power latches, the reply word and a
 * second copy of the first unit's mode, which is the one a load keeps.
 */
#include "guidance/xpndr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "core/units.h"
#include "platform/fsuipc/fsuipc.h"
#include "guidance/ads.h"
#include "guidance/isdu.h"
#include "systems/elec.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

std::array<XpndrUnit, kXpndrSides> XPNDR_Units{};
std::array<int32_t, kXpndrSides> XPNDR_Mode = {XPNDR_MODE_OFF, XPNDR_MODE_OFF};
std::array<int32_t, kXpndrSides> XPNDR_PowerLatch = {0, 0};
int32_t XPNDR_Selected = 0;
int32_t XPNDR_SelSwitch = 0;
int8_t XPNDR_TcasMode = 0;
int32_t XPNDR_ReplyActive = 0;
int32_t XPNDR_RefreshRequest = 0;
int32_t XPNDR_SlowTick = 4;
int32_t XPNDR_EntryTimer = 0;
int32_t XPNDR_LetterTimer = 0;
int32_t XPNDR_ClrHold = 0;
int32_t XPNDR_TestTimer = 0;
int32_t XPNDR_BlinkCounter = 0;
int32_t XPNDR_TapIndex = 0;
int8_t XPNDR_LastKey = -1;

namespace {

constexpr const char* kModule = "XPNDR";

constexpr int32_t kKeySetCode = 65715;
constexpr uint32_t kOffsetStandby = 0x7B91;  // 1 byte: 1 standby, 0 active
constexpr uint32_t kOffsetIdent = 0x7B93;    // 1 byte: 1 ident
constexpr uint32_t kOffsetFlightNumber = 0x3130;
constexpr uint32_t kFlightNumberBytes = 6;
constexpr int kAirlineDesignatorChars = 3;

constexpr int32_t kSoundKnob = 47;
constexpr int32_t kSoundTestPassed = 38;
constexpr int32_t kSoundTcasFail = 50;

constexpr int32_t kSlowTickPeriod = 9;  // a slow tick every 10 updates
constexpr int32_t kEntryTimerTicks = 11;
constexpr int32_t kLetterTimerTicks = 4;
constexpr int32_t kClrHoldTicks = 4;
constexpr int32_t kTestStageTicks = 7;
constexpr int32_t kTimerFires = 1;
constexpr int32_t kBlinkMask = 31;
constexpr int32_t kFidBlinkBit = 8;

constexpr int kTextChars = 8;
constexpr int kCodeDigits = 4;
constexpr double kReplyIasKt = 50.0;
constexpr double kWindowUnpowered = 254.0;

constexpr int32_t kTokenIas = 61;

// The multi-tap letters of keys 0 to 9: the digit first.
constexpr std::array<const char*, 10> kKeyLetters = {"", "1ABC", "2DEF", "3GHI", "4JKL", "5MNO", "6PQR", "7STU", "8VWX", "9YZ "};

constexpr char kInvalidText[kXpndrTextBytes] = "INVALID";

// Named variables, in registration order.
enum XpndrVar : int {
  VAR_DISPLAY_FIRST = 0,
  VAR_ATC_LIGHT = VAR_DISPLAY_FIRST + kTextChars,
  VAR_FID_LIGHT,
  VAR_FAIL_LIGHT,
  VAR_SEL,
  VAR_TCAS_MODE,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "XPNDR_XML_Display_0", "XPNDR_XML_Display_1", "XPNDR_XML_Display_2", "XPNDR_XML_Display_3",
    "XPNDR_XML_Display_4", "XPNDR_XML_Display_5", "XPNDR_XML_Display_6", "XPNDR_XML_Display_7",
    "XPNDR_XML_ATC_Light", "XPNDR_XML_FID_Light", "XPNDR_XML_FAIL_Light", "XPNDR_XML_XPNDR_Sel",
    "XPNDR_XML_TCAS_Mode",
};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

HostVarRecord* gIasRecord = nullptr;
double gIasKt = 0.0;
bool gIasRefused = false;

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

XpndrUnit& Selected() { return XPNDR_Units[static_cast<size_t>(XPNDR_Selected)]; }
int32_t& SelectedMode() { return XPNDR_Mode[static_cast<size_t>(XPNDR_Selected)]; }

// The bus word that powers unit u: transponder 1 the avionics bus, transponder 2 any AC source.
int32_t PowerOf(int u) { return u == 0 ? ELEC_BusAvionics2 : ELEC_AcPowerOnline; }

void WriteByte(uint32_t offset, uint8_t value) { FSUIPC_Write(offset, 1, &value, &FSUIPC_Result); }

void SetText(std::array<char, kXpndrTextBytes>& text, const char* chars) {
  text.fill('\0');
  std::memcpy(text.data(), chars, std::min(std::strlen(chars), static_cast<size_t>(kTextChars)));
}

char DigitChar(int32_t code, int digit) { return static_cast<char>('0' + ((code >> (4 * (3 - digit))) & 0xF)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

// A one-byte field whose loaded value must lie within lowest..highest.
void CheckedByte(PanelStateFile& file, int8_t& value, int8_t lowest, int8_t highest, const char* field) {
  int8_t loaded = value;
  STATE_Field(file, loaded);
  if (!file.reading || file.overrun) return;
  if (loaded < lowest || loaded > highest) {
    LOG_Printf("%s: saved %s %d out of range", kModule, field, loaded);
    file.rejected = true;
    return;
  }
  value = loaded;
}

// A reference word of the record: meaningless in the file, written as 0 and set again after a
// load.
void ReferenceWord(PanelStateFile& file) {
  int32_t word = 0;
  STATE_Field(file, word);
}

// A display text: eight characters the panel can show (space to 'Z', '_') or terminators, and a
// terminator.
bool IsPanelText(const std::array<char, kXpndrTextBytes>& text) {
  for (int i = 0; i < kTextChars; ++i) {
    const char c = text[static_cast<size_t>(i)];
    if (c != '\0' && c != '_' && (c < ' ' || c > 'Z')) return false;
  }
  return text[kTextChars] == '\0';
}

void TextField(PanelStateFile& file, std::array<char, kXpndrTextBytes>& text, const char* field) {
  std::array<char, kXpndrTextBytes> loaded = text;
  STATE_Bytes(file, loaded.data(), loaded.size());
  if (!file.reading || file.overrun) return;
  if (!IsPanelText(loaded)) {
    LOG_Printf("%s: saved %s is not a panel text", kModule, field);
    file.rejected = true;
    return;
  }
  text = loaded;
}

// A squawk code: four BCD digits 0 to 7.
void CodeField(PanelStateFile& file, int32_t& code) {
  int32_t loaded = code;
  STATE_Field(file, loaded);
  if (!file.reading || file.overrun) return;
  bool squawk = loaded >= 0 && loaded <= 0x7777;
  for (int shift = 0; shift < 16; shift += 4) squawk = squawk && ((loaded >> shift) & 0xF) <= 7;
  if (!squawk) {
    LOG_Printf("%s: saved code 0x%X is not a squawk code", kModule, static_cast<uint32_t>(loaded));
    file.rejected = true;
    return;
  }
  code = loaded;
}

void UnitFields(PanelStateFile& file, XpndrUnit& unit) {
  ReferenceWord(file);  // Shown
  TextField(file, unit.Display, "display");
  TextField(file, unit.FlightId, "flight identification");
  CodeField(file, unit.Code);
  STATE_CheckedField(file, unit.IdMode, 0, 1, kModule, "identification side");
  STATE_CheckedField(file, unit.AtcLight, 0, 1, kModule, "ATC light");
  STATE_CheckedField(file, unit.FidLight, 0, 1, kModule, "FID light");
  STATE_CheckedField(file, unit.FailLight, 0, 1, kModule, "FAIL light");
  CheckedByte(file, unit.TcasModeEff, 0, 4, "effective TCAS mode");
  CheckedByte(file, unit.TcasKnob, 0, 4, "TCAS knob");
  CheckedByte(file, unit.TcasRange, 0, 2, "TCAS range");
  ReferenceWord(file);  // PowerWord
  CheckedByte(file, unit.DigitCount, 0, kCodeDigits, "digit count");
  CheckedByte(file, unit.IdCursor, 0, kTextChars, "identification cursor");
}

void XpndrBlock(PanelStateFile& file) {
  STATE_CheckedField(file, XPNDR_SelSwitch, 0, 1, kModule, "selector");
  STATE_CheckedField(file, XPNDR_SlowTick, 0, kSlowTickPeriod, kModule, "slow tick");
  STATE_CheckedField(file, XPNDR_EntryTimer, 0, kEntryTimerTicks, kModule, "entry timer");
  STATE_CheckedField(file, XPNDR_LetterTimer, 0, kLetterTimerTicks, kModule, "letter timer");
  for (int32_t& mode : XPNDR_Mode) STATE_CheckedField(file, mode, XPNDR_MODE_OFF, XPNDR_MODE_TEST_END, kModule, "mode");
  STATE_CheckedField(file, XPNDR_TapIndex, 0, 3, kModule, "tap index");
  STATE_CheckedField(file, XPNDR_RefreshRequest, 0, 1, kModule, "refresh request");
  STATE_CheckedField(file, XPNDR_ClrHold, 0, kClrHoldTicks, kModule, "CLR hold");
  STATE_CheckedField(file, XPNDR_TestTimer, 0, kTestStageTicks, kModule, "test timer");
  STATE_CheckedField(file, XPNDR_BlinkCounter, 0, kBlinkMask, kModule, "blink counter");
  CheckedByte(file, XPNDR_LastKey, -1, 9, "last key");
  for (XpndrUnit& unit : XPNDR_Units) UnitFields(file, unit);
  for (int32_t& latch : XPNDR_PowerLatch) STATE_CheckedField(file, latch, 0, 1, kModule, "power latch");
  STATE_CheckedField(file, XPNDR_ReplyActive, 0, 1, kModule, "reply word");
  // The first unit's mode once more; a load keeps this copy.
  STATE_CheckedField(file, XPNDR_Mode[0], XPNDR_MODE_OFF, XPNDR_MODE_TEST_END, kModule, "mode");
}

}  // namespace

void XPNDR_SaveState(PanelStateFile& file) { XpndrBlock(file); }

void XPNDR_LoadState(PanelStateFile& file) {
  STATE_WholeBlock(file, XpndrBlock, kModule);
  for (XpndrUnit& unit : XPNDR_Units) unit.ShowInvalid = 0;
}

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

namespace {

// The unit's code as shown: two spaces, the four digits, two spaces.
void ShowCode(XpndrUnit& unit) {
  char text[kXpndrTextBytes] = "        ";
  for (int d = 0; d < kCodeDigits; ++d) text[2 + d] = DigitChar(unit.Code, d);
  SetText(unit.Display, text);
}

// Moves the selected unit to mode `r` when it asked for another one, refreshing on the next
// update; a stage request (250) is no mode.
void ChangeMode(int32_t& mode, int32_t r) {
  if (r == mode || r < XPNDR_MODE_OFF || r > XPNDR_MODE_TEST_END) return;
  mode = r;
  XPNDR_RefreshRequest = 1;
}

// The power step: a unit without its bus is off, a unit that gains it runs its self-test. The
// test's stages follow the selected unit's mode machine, so a powered selected unit runs the
// test with the other one: alone, the other would wait in its first stage.
void ApplyPower() {
  bool testStarted = false;
  for (int u = kXpndrSides - 1; u >= 0; --u) {
    const size_t i = static_cast<size_t>(u);
    if (PowerOf(u) == 0) {
      XPNDR_Mode[i] = XPNDR_MODE_OFF;
      XPNDR_PowerLatch[i] = 0;
    } else if (XPNDR_PowerLatch[i] == 0) {
      XPNDR_Mode[i] = XPNDR_MODE_TEST_START;
      XPNDR_PowerLatch[i] = 1;
      testStarted = true;
    }
  }
  int32_t& selected = XPNDR_Mode[static_cast<size_t>(XPNDR_Selected)];
  if (testStarted && selected != XPNDR_MODE_OFF && selected < XPNDR_MODE_TEST_START) selected = XPNDR_MODE_TEST_START;
}

// The texts of self-test stages 6 and 7: "CP1 PASS" and "CP2 PASS" ("CP2  OFF" without AC),
// swapped on stage 7.
void ShowTestTexts(bool swapped) {
  const char* first = "CP1 PASS";
  const char* second = ELEC_AcPowerOnline != 0 ? "CP2 PASS" : "CP2  OFF";
  SetText(XPNDR_Units[0].Display, swapped ? second : first);
  SetText(XPNDR_Units[1].Display, swapped ? first : second);
}

// The self-test's next stage for both units, on the stage timer.
void NextTestStage(int32_t r, int32_t stage) {
  if (r != kXpndrNextTestStage) return;
  XPNDR_Mode = {stage, stage};
  XPNDR_RefreshRequest = 1;
}

bool TcasInputsFailed() {
  return IRS_SideWords[0][IRS_LATITUDE] == kNoValue || ADS_AirData[0].Altitude == kNoValue || ELEC_AcPowerOnline == 0;
}

}  // namespace

void XPNDR_Refresh(int32_t request) {
  ApplyPower();
  const int u = XPNDR_Selected;
  XpndrUnit& unit = Selected();
  int32_t& mode = SelectedMode();
  const int32_t r = request == kXpndrRefreshCurrent ? mode : request;
  switch (mode) {
    case XPNDR_MODE_OFF: {
      char text[kXpndrTextBytes] = "CP1 OFF ";
      text[2] = static_cast<char>('1' + u);
      SetText(unit.Display, text);
      unit.ShowInvalid = 0;
      WriteByte(kOffsetStandby, 1);
      break;
    }
    case XPNDR_MODE_CODE:
      FS_SendOwnKeyEvent(kKeySetCode, static_cast<uint32_t>(unit.Code));
      ShowCode(unit);
      unit.AtcLight = 1;
      unit.FidLight = 0;
      ChangeMode(mode, r);
      break;
    case XPNDR_MODE_CODE_ENTRY: {
      if (r != XPNDR_MODE_CODE) break;
      mode = XPNDR_MODE_CODE;
      if (unit.DigitCount == kCodeDigits) {
        int32_t code = 0;
        for (int d = 0; d < kCodeDigits; ++d) code = (code << 4) | (unit.Display[static_cast<size_t>(d)] - '0');
        unit.Code = code;
        XpndrUnit& other = XPNDR_Units[static_cast<size_t>(1 - u)];
        other.Code = code;
        other.Display = unit.Display;
      }
      XPNDR_RefreshRequest = 1;
      break;
    }
    case XPNDR_MODE_ID: {
      FSUIPC_Write(kOffsetFlightNumber, kFlightNumberBytes, unit.FlightId.data() + kAirlineDesignatorChars,
                   &FSUIPC_Result);
      std::copy_n(unit.FlightId.begin(), kTextChars - 1, unit.Display.begin());
      unit.AtcLight = 0;
      unit.FidLight = 1;
      ChangeMode(mode, r);
      break;
    }
    case XPNDR_MODE_ID_ENTRY: ChangeMode(mode, r); break;
    case XPNDR_MODE_TEST_START:
      TCAS_ShowTestPattern();
      XPNDR_TestTimer = kTestStageTicks;
      for (XpndrUnit& each : XPNDR_Units) SetText(each.Display, "________");
      NextTestStage(r, XPNDR_MODE_TEST_PASS);
      break;
    case XPNDR_MODE_TEST_PASS:
      XPNDR_TestTimer = kTestStageTicks;
      ShowTestTexts(false);
      NextTestStage(r, XPNDR_MODE_TEST_SWAPPED);
      break;
    case XPNDR_MODE_TEST_SWAPPED:
      XPNDR_TestTimer = kTestStageTicks;
      ShowTestTexts(true);
      NextTestStage(r, XPNDR_MODE_TEST_END);
      break;
    case XPNDR_MODE_TEST_END:
      SND_Play(TcasInputsFailed() ? kSoundTcasFail : kSoundTestPassed, 0);
      TCAS_EndTestPattern();
      XPNDR_TestTimer = 0;
      XPNDR_Mode = {XPNDR_MODE_CODE, XPNDR_MODE_CODE};
      XPNDR_RefreshRequest = 1;
      break;
    default: break;
  }
}

namespace {

void PublishDisplay() {
  const XpndrUnit& unit = Selected();
  const bool powered = PowerOf(XPNDR_Selected) != 0;
  const char* shown = unit.ShowInvalid != 0 ? kInvalidText : unit.Display.data();
  for (int i = 0; i < kTextChars; ++i) {
    Publish(VAR_DISPLAY_FIRST + i, powered ? static_cast<double>(static_cast<uint8_t>(shown[i])) : kWindowUnpowered);
  }
  const bool blinkOn = (XPNDR_BlinkCounter & kFidBlinkBit) != 0;
  const int32_t fid = SelectedMode() == XPNDR_MODE_ID_ENTRY ? (blinkOn ? 1 : 0) : unit.FidLight;
  Publish(VAR_ATC_LIGHT, powered ? unit.AtcLight : 0);
  Publish(VAR_FID_LIGHT, powered ? fid : 0);
  Publish(VAR_FAIL_LIGHT, powered ? unit.FailLight : 0);
}

void PublishSelectors() {
  Publish(VAR_SEL, XPNDR_SelSwitch);
  Publish(VAR_TCAS_MODE, Selected().TcasKnob);
}

// The letter a pending multi-tap entry stands for: one before the tap index, wrapping to the
// key's last letter ('Z' on key 9, whose fourth symbol is the space).
char PendingLetter() {
  if (XPNDR_LastKey < 1 || XPNDR_LastKey > 9) return ' ';
  int index = XPNDR_TapIndex - 1;
  if (index < 0) index = XPNDR_LastKey == 9 ? 2 : 3;
  return kKeyLetters[static_cast<size_t>(XPNDR_LastKey)][index];
}

// Writes a character at the identification cursor while the cursor is on the eight characters.
void PutAtCursor(XpndrUnit& unit, char c) {
  if (unit.IdCursor >= 0 && unit.IdCursor < kTextChars) unit.Display[static_cast<size_t>(unit.IdCursor)] = c;
}

void AdvanceCursor(XpndrUnit& unit) { unit.IdCursor = static_cast<int8_t>(std::min(unit.IdCursor + 1, kTextChars)); }

void AcceptPendingLetter(XpndrUnit& unit) {
  PutAtCursor(unit, PendingLetter());
  AdvanceCursor(unit);
}

// Runs one timer: true when it fires (it was 2 and reaches 1, then 0).
bool TimerFires(int32_t& timer) {
  if (timer <= 0) return false;
  --timer;
  if (timer != kTimerFires) return false;
  timer = 0;
  return true;
}

void RunTimers() {
  XpndrUnit& unit = Selected();
  if (TimerFires(XPNDR_EntryTimer)) XPNDR_Refresh(XPNDR_MODE_CODE);
  if (TimerFires(XPNDR_LetterTimer)) {
    AcceptPendingLetter(unit);
    XPNDR_TapIndex = 0;
  }
  if (TimerFires(XPNDR_ClrHold)) {
    XPNDR_Refresh(XPNDR_MODE_ID_ENTRY);
    if (unit.IdMode == 0) {
      unit.DigitCount = 0;
    } else {
      unit.IdCursor = 0;
    }
    SetText(unit.Display, "_       ");
  }
  if (TimerFires(XPNDR_TestTimer)) XPNDR_Refresh(kXpndrNextTestStage);
}

// The host's transponder replies above 50 kt with a powered unit and the knob out of standby.
void UpdateReply() {
  FS_RefreshCheckedVar(gIasRecord, kTokenIas, -100.0, 1000.0, gIasKt, gIasRefused, kModule);
  const bool reply = gIasKt > kReplyIasKt && SelectedMode() != XPNDR_MODE_OFF && Selected().TcasModeEff > 0;
  if (reply && XPNDR_ReplyActive == 0) {
    WriteByte(kOffsetStandby, 0);
    XPNDR_ReplyActive = 1;
  } else if (!reply && XPNDR_ReplyActive == 1) {
    WriteByte(kOffsetStandby, 1);
    XPNDR_ReplyActive = 0;
  }
}

// The TCAS state from the knob, the power and the validity of its inputs; the traffic computer
// runs one step while it operates.
void UpdateTcas() {
  if (SelectedMode() >= XPNDR_MODE_TEST_START) return;
  XpndrUnit& first = XPNDR_Units[0];
  first.TcasModeEff = first.TcasKnob;
  if (first.TcasKnob == kXpndrKnobTaRa && ADS_RadioAltitude[0] < kXpndrTaOnlyBelowFt) first.TcasModeEff = kXpndrKnobTaOnly;
  const int8_t eff = first.TcasModeEff;
  TCAS_SetMode(eff == kXpndrKnobTaOnly || eff == kXpndrKnobTaRa ? eff : 0, first.TcasRange);
  const bool wanted = eff >= kXpndrKnobTaOnly;
  const int8_t running = TcasInputsFailed() ? 4 : 1;
  const int8_t before = XPNDR_TcasMode;
  switch (XPNDR_TcasMode) {
    case 0:
      if (wanted) XPNDR_TcasMode = running;
      TCAS_ClearCounts(true);
      break;
    case 1:
      TCAS_Update();
      XPNDR_TcasMode = wanted ? running : 0;
      break;
    default:
      XPNDR_TcasMode = wanted ? running : 0;
      TCAS_ClearCounts(false);
      break;
  }
  // The traffic computer asks for its own repaints when it publishes; a change of state repaints
  // the lists it emptied.
  if (XPNDR_TcasMode != before) TCAS_RequestRedraw();
}

void OnUpdate() {
  if (FS_StartupWindowFlags != 0) FS_RestorePanelWindows();
  if (XPNDR_RefreshRequest != 0) {
    XPNDR_RefreshRequest = 0;
    XPNDR_Refresh(kXpndrRefreshCurrent);
  }
  if (XPNDR_SlowTick == 0) {
    XPNDR_SlowTick = kSlowTickPeriod;
    RunTimers();
  } else {
    --XPNDR_SlowTick;
  }
  XPNDR_BlinkCounter = (XPNDR_BlinkCounter + 1) & kBlinkMask;
  PublishDisplay();
  UpdateReply();
  UpdateTcas();
}

void OnInstall() {
  LOG_Write("XPNDR install...");
  for (XpndrUnit& unit : XPNDR_Units) unit.ShowInvalid = 0;
  TCAS_Install();
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  PublishSelectors();
}

bool IsRelease(uint32_t mouseFlags) { return (mouseFlags & (MOUSE_LEFTRELEASE | MOUSE_RIGHTRELEASE)) != 0; }

// Steps both units' TCAS knobs by `step` within 0 to 4, with the knob's sound for each that
// moved.
int32_t StepKnobs(int step) {
  for (XpndrUnit& unit : XPNDR_Units) {
    const int8_t moved = static_cast<int8_t>(std::clamp(unit.TcasKnob + step, 0, static_cast<int>(kXpndrKnobTaRa)));
    if (moved == unit.TcasKnob) continue;
    unit.TcasKnob = moved;
    SND_Play(kSoundKnob, 0);
  }
  Publish(VAR_TCAS_MODE, Selected().TcasKnob);
  XPNDR_Refresh(kXpndrRefreshCurrent);
  return 1;
}

int32_t SetSelector(int32_t position) {
  if (XPNDR_SelSwitch != position) SND_Play(kSoundKnob, 0);
  XPNDR_SelSwitch = position;
  Publish(VAR_SEL, XPNDR_SelSwitch);
  return 1;
}

void CodeKey(XpndrUnit& unit, int key, uint32_t mouseFlags) {
  XPNDR_EntryTimer = kEntryTimerTicks;
  if (key >= 8) {
    if ((mouseFlags & MOUSE_LEFTSINGLE) != 0) unit.ShowInvalid = 1;
    if ((mouseFlags & MOUSE_LEFTRELEASE) != 0) unit.ShowInvalid = 0;
    return;
  }
  if (IsRelease(mouseFlags)) return;
  const char digit = static_cast<char>('0' + key);
  if (SelectedMode() == XPNDR_MODE_CODE) {
    XPNDR_Refresh(XPNDR_MODE_CODE_ENTRY);
    unit.DigitCount = 1;
    const char text[kXpndrTextBytes] = {digit, '_', '_', '_', ' ', ' ', ' ', '\0', '\0'};
    unit.Display = std::to_array(text);
    return;
  }
  if (unit.DigitCount < kCodeDigits) {
    unit.Display[static_cast<size_t>(unit.DigitCount)] = digit;
    ++unit.DigitCount;
  }
}

void IdentificationKey(XpndrUnit& unit, int key, uint32_t mouseFlags) {
  if (unit.IdCursor >= kTextChars) return;
  if (key >= 8 ? (mouseFlags & MOUSE_LEFTSINGLE) == 0 : IsRelease(mouseFlags)) return;
  if (key == 0) {
    PutAtCursor(unit, '0');
    AdvanceCursor(unit);
    XPNDR_TapIndex = 0;
    return;
  }
  const char* letters = kKeyLetters[static_cast<size_t>(key)];
  if (SelectedMode() == XPNDR_MODE_ID_ENTRY) {
    if (key == XPNDR_LastKey || XPNDR_LetterTimer == 0) {
      PutAtCursor(unit, letters[XPNDR_TapIndex]);
      XPNDR_TapIndex = (XPNDR_TapIndex + 1) % 4;
    } else {
      AcceptPendingLetter(unit);
      PutAtCursor(unit, letters[0]);
      XPNDR_TapIndex = 1;
    }
    XPNDR_LetterTimer = kLetterTimerTicks;
  }
  XPNDR_LastKey = static_cast<int8_t>(key);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t XPNDR_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(); break;
    case PANEL_SERVICE_PRE_UPDATE: OnUpdate(); break;
    case PANEL_SERVICE_STATE_LOADED: PublishSelectors(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

int32_t XPNDR_SelSwitch1(MousePoint*, uint32_t) { return SetSelector(0); }
int32_t XPNDR_SelSwitch2(MousePoint*, uint32_t) { return SetSelector(1); }
int32_t XPNDR_ModeKnobUp(MousePoint*, uint32_t) { return StepKnobs(1); }
int32_t XPNDR_ModeKnobDown(MousePoint*, uint32_t) { return StepKnobs(-1); }

int32_t XPNDR_TestButton(MousePoint*, uint32_t) {
  XPNDR_EntryTimer = kEntryTimerTicks;
  XPNDR_LetterTimer = kLetterTimerTicks;
  XPNDR_TapIndex = 0;
  XPNDR_ClrHold = 0;
  XPNDR_TestTimer = 0;
  XPNDR_Refresh(XPNDR_MODE_TEST_START);
  return 1;
}

int32_t XPNDR_RangeSelector(MousePoint*, uint32_t) {
  XpndrUnit& first = XPNDR_Units[0];
  first.TcasRange = static_cast<int8_t>((first.TcasRange + 1) % 3);
  return 1;
}

int32_t XPNDR_RangeDown(MousePoint*, uint32_t) {
  for (XpndrUnit& unit : XPNDR_Units) unit.TcasRange = static_cast<int8_t>(std::max(unit.TcasRange - 1, 0));
  return 1;
}

int32_t XPNDR_IdentButton(MousePoint*, uint32_t) {
  WriteByte(kOffsetIdent, 1);
  XPNDR_Refresh(XPNDR_MODE_CODE);
  return 1;
}

int32_t XPNDR_AtcFidButton(MousePoint*, uint32_t) {
  const int32_t mode = SelectedMode();
  if (mode != XPNDR_MODE_CODE && mode != XPNDR_MODE_ID) return 1;
  XpndrUnit& unit = Selected();
  unit.IdMode = unit.IdMode != 0 ? 0 : 1;
  XPNDR_Refresh(unit.IdMode != 0 ? XPNDR_MODE_ID : XPNDR_MODE_CODE);
  return 1;
}

int32_t XPNDR_Key(int key, uint32_t mouseFlags) {
  if (key < 0 || key > 9) return 1;
  XpndrUnit& unit = Selected();
  if (unit.IdMode == 0) {
    CodeKey(unit, key, mouseFlags);
  } else {
    IdentificationKey(unit, key, mouseFlags);
  }
  return 1;
}

int32_t XPNDR_ClrKey(MousePoint*, uint32_t mouseFlags) {
  XPNDR_TapIndex = 0;
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0) {
    XPNDR_ClrHold = kClrHoldTicks;
    return 1;
  }
  if ((mouseFlags & MOUSE_LEFTRELEASE) == 0 || XPNDR_ClrHold == 0) return 1;
  XpndrUnit& unit = Selected();
  const int32_t mode = SelectedMode();
  if (unit.IdMode == 0 && mode == XPNDR_MODE_CODE_ENTRY) {
    unit.DigitCount = static_cast<int8_t>(std::max(unit.DigitCount - 1, 0));
    unit.Display[static_cast<size_t>(unit.DigitCount)] = '_';
  } else if (unit.IdMode != 0 && mode == XPNDR_MODE_ID_ENTRY) {
    if (unit.IdCursor > 0 && XPNDR_LetterTimer == 0) --unit.IdCursor;
    PutAtCursor(unit, ' ');
    unit.Display[static_cast<size_t>(std::min(unit.IdCursor + 1, static_cast<int>(kTextChars)))] = '\0';
    XPNDR_LetterTimer = 0;
  }
  XPNDR_ClrHold = 0;
  return 1;
}

int32_t XPNDR_EnterKey(MousePoint*, uint32_t mouseFlags) {
  XpndrUnit& unit = Selected();
  if (IsRelease(mouseFlags) || unit.IdMode == 0 || SelectedMode() != XPNDR_MODE_ID_ENTRY) return 1;
  if (XPNDR_LetterTimer != 0) AdvanceCursor(unit);
  for (int i = std::max(0, static_cast<int>(unit.IdCursor)); i < kTextChars; ++i) unit.Display[static_cast<size_t>(i)] = ' ';
  unit.Display[kTextChars] = '\0';
  unit.IdCursor = kTextChars;
  unit.FlightId = unit.Display;
  XPNDR_Refresh(XPNDR_MODE_ID);
  XPNDR_LetterTimer = 0;
  return 1;
}
