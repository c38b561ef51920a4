/*
 * The inertial reference system (IRS 1 and 2) and its display unit (ISDU).
 *
 * Each IRS side is one record of 24 words (IRS_SideWords): its alignment timers, its state, the
 * mode its knob on the mode select unit (msu.cpp) has selected, and the outputs other modules
 * read: track, ground speed, position, wind, headings, attitude, true airspeed, vertical speed
 * and slip. A side is powered by the essential bus. The air-data system steps both records on
 * every update (IRS_StepSides) with what it read of the aircraft:
 *
 *   off --knob out of OFF--> aligning --timer 0, position entered--> the knob's mode (NAV, ATT)
 *                               |  \--timer 0, no position--> waiting for a position (code 8)
 *                               \--aircraft moved--> moved (code 3): realign
 *
 * A navigating side gives the host's position plus its offset (the entered position minus the
 * host's at the entry), so a position typed a little wrong stays a little wrong, as a real IRS
 * drifts from where it was told it stood.
 *
 * The ISDU shows one side at a time (the system selector) in one of five data-selector modes
 * on 13 character windows and six decimal dots, with an ENTER and a CLEAR light. Its keypad
 * takes the present position: N or S starts a latitude, five digits, ENTER; then W or E, six
 * digits, ENTER. The position is checked against the aircraft's (within 10 degrees) and against
 * the last accepted one (within the tolerance of the alignment); the result is kept as status
 * codes per side. The CDU's INIT A page hands its position over the same way
 * (ISDU_SetPresentPosition).
 *
 * The display line and the entry line are 16 characters laid out like the windows:
 *
 *   position  0  1 2  3 4  5  6   7  8 9 10  11 12  13  14
 *             N  4 5  1 2  .  3   W  1 2  3   3  4   .   5     windows 0-4, 5-11, 12
 *
 * Positions 5 and 13 are the decimal points the dots show; every other position but 15 is a
 * window. The ISDU block of the saved panel state (177 bytes) holds the display unit's words;
 * the IRS records travel in the air-data block.
 */
#include "guidance/isdu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "core/units.h"
#include "fms/fms.h"
#include "systems/elec.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

std::array<IrsRecord, kIrsSides> IRS_SideWords = [] {
  std::array<IrsRecord, kIrsSides> records{};
  for (IrsRecord& record : records) {
    for (int w = IRS_TRACK; w <= IRS_TRUE_AIRSPEED; ++w) record[static_cast<size_t>(w)] = kNoValue;
    record[IRS_VERTICAL_SPEED] = kNoValue;
    record[IRS_SLIP] = kNoValue;
  }
  return records;
}();
IrsHostPosition IRS_HostPosition;

int32_t ISDU_DisplayMode = ISDU_MODE_TRACK_GS;
int32_t ISDU_SelectedSide = 0;
std::array<std::array<int32_t, kIsduStatusSlots>, kIrsSides> ISDU_StatusCodes{};
std::array<int32_t, kIrsSides> ISDU_StatusShown{};
std::array<int32_t, 2> ISDU_HeldWords{};
int32_t ISDU_EnterLight = 0;
int32_t ISDU_ClearLight = 0;
int32_t ISDU_LatEntered = 0;
uint8_t ISDU_EntryPos = kIsduEntryComplete;
std::array<int32_t, kIrsSides> ISDU_StatusCount{};
int32_t ISDU_PositionAccepted = 0;
int32_t ISDU_Tolerance = kIsduToleranceAlign;
int32_t ISDU_AcceptedLat = 0;
int32_t ISDU_AcceptedLon = 0;
IsduText ISDU_DisplayText = [] {
  IsduText text;
  text.fill(' ');
  return text;
}();
IsduText ISDU_EntryText = ISDU_DisplayText;

namespace {

constexpr char kModule[] = "ISDU";

constexpr int32_t kIsduWindow = 5021;
constexpr int32_t kSoundRotary = 47;
constexpr int32_t kDcTestTicks = 90;
// The longest alignment the settings allow, in ticks (the "REAL" time at a pole).
constexpr int32_t kAlignTicksMax = 21240;
// Tenths of a degree per radian of the host's track.
constexpr double kTenthDegPerRad = 572.9577951;
constexpr double kSlipPerBall = 50.0 / 127.0;
constexpr int32_t kHalfTurnTenths = 1800;
constexpr int32_t kTurnTenths = 3600;
constexpr int32_t kLatMax = 90000000;   // micro-degrees
constexpr int32_t kLonMax = 180000000;
// An entered position more than this far from the aircraft's is not checked against the last.
constexpr int32_t kFarPositionMicroDeg = 10000000;
// The ground speed from which the TEST position of the data selector is refused.
constexpr int32_t kTestRefusedFromKt = 20;
constexpr int32_t kTicksPerMinute = 1080;
constexpr int32_t kStatusCodeMax = 99;

// The keypad: digit positions of the two fields, left to right, and the texts a field starts as.
constexpr std::array<size_t, 5> kLatDigits = {1, 2, 3, 4, 6};
constexpr std::array<size_t, 6> kLonDigits = {8, 9, 10, 11, 12, 14};
constexpr size_t kLatFirst = 0;
constexpr size_t kLatChars = 7;
constexpr size_t kLonFirst = 7;
constexpr size_t kLonChars = 8;
constexpr std::string_view kLatStart = "?    .0";   // the hemisphere replaces '?'
constexpr std::string_view kLonStart = "?     .0";
constexpr uint8_t kEntryLatFirstDigit = 2;  // a latitude with one digit typed
constexpr uint8_t kEntryLatFull = 6;
constexpr uint8_t kEntryLonStarted = 8;
constexpr uint8_t kEntryLonFirstDigit = 9;
constexpr uint8_t kEntryLonFull = 14;
constexpr uint8_t kEntryLonEnterFrom = 13;  // a longitude may be entered with two degree digits

// ---------------------------------------------------------------------------------------------
// Named variables, in registration order
// ---------------------------------------------------------------------------------------------

constexpr int kWindowCount = 13;
constexpr int kDotCount = 6;
enum IsduVar : int {
  VAR_WINDOW_FIRST = 0,
  VAR_DOT_FIRST = VAR_WINDOW_FIRST + kWindowCount,
  VAR_ENTER_LIGHT = VAR_DOT_FIRST + kDotCount,
  VAR_CLEAR_LIGHT,
  VAR_SELECT,
  VAR_MODE,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "ISDU_XML_Display_0", "ISDU_XML_Display_1", "ISDU_XML_Display_2",  "ISDU_XML_Display_3",
    "ISDU_XML_Display_4", "ISDU_XML_Display_5", "ISDU_XML_Display_6",  "ISDU_XML_Display_7",
    "ISDU_XML_Display_8", "ISDU_XML_Display_9", "ISDU_XML_Display_10", "ISDU_XML_Display_11",
    "ISDU_XML_Display_12", "ISDU_XML_Dot_0",    "ISDU_XML_Dot_1",      "ISDU_XML_Dot_2",
    "ISDU_XML_Dot_3",     "ISDU_XML_Dot_4",     "ISDU_XML_Dot_5",      "ISDU_XML_Enter_Light",
    "ISDU_XML_Clear_Light", "ISDU_XML_Select",  "ISDU_XML_Mode",
};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

// The text position each window shows.
constexpr std::array<size_t, kWindowCount> kWindowPositions = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 14};
// The window value of the TEST position: every segment lit.
constexpr double kTestWindowValue = 8.0;

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

bool ValidSide(int side) { return side >= 0 && side < kIrsSides; }

IrsRecord& Selected() { return IRS_SideWords[static_cast<size_t>(ISDU_SelectedSide)]; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

// A text of the block: 16 bytes of printable 8-bit text (or zeros past its end); any other
// byte refuses the block.
void TextField(PanelStateFile& file, IsduText& text, const char* field) {
  if (!file.reading) {
    STATE_Bytes(file, text.data(), text.size());
    return;
  }
  IsduText loaded = text;
  STATE_Bytes(file, loaded.data(), loaded.size());
  bool printable = std::all_of(loaded.begin(), loaded.end(), [](char c) {
    return c == '\0' || (c >= ' ' && c <= '~');
  });
  if (!printable) {
    LOG_Printf("%s: saved %s is not a display text", kModule, field);
    file.rejected = true;
    return;
  }
  text = loaded;
}

void IsduFields(PanelStateFile& file) {
  STATE_CheckedField(file, ISDU_DisplayMode, 0, ISDU_MODE_LAST, kModule, "data selector");
  STATE_CheckedField(file, ISDU_SelectedSide, 0, kIrsSides - 1, kModule, "system selector");
  for (auto& codes : ISDU_StatusCodes) {
    for (int32_t& code : codes) STATE_CheckedField(file, code, 0, kStatusCodeMax, kModule, "status code");
  }
  for (int32_t& shown : ISDU_StatusShown) STATE_CheckedField(file, shown, 0, kIsduStatusMax, kModule, "status shown");
  for (int32_t& held : ISDU_HeldWords) STATE_Field(file, held);
  STATE_CheckedField(file, ISDU_EnterLight, 0, 1, kModule, "ENTER light");
  STATE_CheckedField(file, ISDU_ClearLight, 0, 1, kModule, "CLEAR light");
  STATE_CheckedField(file, ISDU_LatEntered, 0, 1, kModule, "latitude entered");
  STATE_CheckedField(file, ISDU_EntryPos, kIsduEntryIdle, kIsduEntryComplete, kModule, "entry position");
  for (int32_t& count : ISDU_StatusCount) STATE_CheckedField(file, count, 0, kIsduStatusMax, kModule, "status count");
  STATE_CheckedField(file, ISDU_PositionAccepted, 0, 1, kModule, "position accepted");
  STATE_CheckedField(file, ISDU_Tolerance, 0, kFarPositionMicroDeg, kModule, "position tolerance");
  STATE_CheckedField(file, ISDU_AcceptedLat, -kFarPositionMicroDeg, kFarPositionMicroDeg, kModule, "accepted latitude");
  STATE_CheckedField(file, ISDU_AcceptedLon, -kFarPositionMicroDeg, kFarPositionMicroDeg, kModule, "accepted longitude");
  TextField(file, ISDU_DisplayText, "display line");
  TextField(file, ISDU_EntryText, "entry line");
  STATE_CheckedField(file, ISDU_AcceptedLon, -kFarPositionMicroDeg, kFarPositionMicroDeg, kModule, "accepted longitude");
}

// One side record: the timers, state, mode and position flag checked, the other words as held.
void SideFields(PanelStateFile& file, IrsRecord& record) {
  STATE_CheckedField(file, record[IRS_ALIGN_TIMER], 0, kAlignTicksMax, "IRS", "alignment timer");
  STATE_CheckedField(file, record[IRS_DC_TEST_TIMER], 0, kDcTestTicks, "IRS", "DC test timer");
  STATE_CheckedField(file, record[IRS_STATE], 0, IRS_STATE_LAST, "IRS", "state");
  STATE_CheckedField(file, record[IRS_MODE], 0, IRS_MODE_LAST, "IRS", "mode");
  STATE_CheckedField(file, record[IRS_POSITION_ENTERED], 0, 1, "IRS", "position entered");
  for (int w = IRS_TRACK; w < kIrsWordCount; ++w) STATE_Field(file, record[static_cast<size_t>(w)]);
}

}  // namespace

void ISDU_SaveState(PanelStateFile& file) { STATE_WholeBlock(file, IsduFields, kModule); }
void ISDU_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, IsduFields, kModule); }

void IRS_SideFields(PanelStateFile& file) {
  for (IrsRecord& record : IRS_SideWords) SideFields(file, record);
}

// ---------------------------------------------------------------------------------------------
// The IRS sides
// ---------------------------------------------------------------------------------------------

namespace {

void ClearOutputs(IrsRecord& record) {
  for (int w = IRS_TRACK; w <= IRS_TRUE_AIRSPEED; ++w) record[static_cast<size_t>(w)] = kNoValue;
  record[IRS_VERTICAL_SPEED] = kNoValue;
  record[IRS_SLIP] = kNoValue;
}

void RunTimers(IrsRecord& record) {
  if (record[IRS_ALIGN_TIMER] > 0) --record[IRS_ALIGN_TIMER];
  if (record[IRS_DC_TEST_TIMER] > 0) --record[IRS_DC_TEST_TIMER];
}

// An angle in tenths of a degree, truncated, brought into 0 to 3599.
int32_t Tenths0To3600(double degrees) {
  int32_t tenths = static_cast<int32_t>(std::fmod(degrees, 360.0) * 10.0);
  return tenths < 0 ? tenths + kTurnTenths : tenths % kTurnTenths;
}

// The side's position: the host's plus the side's offset, latitude held to the poles and
// longitude brought round into -180 to 180 degrees.
int32_t SideLatitude(const IrsRecord& record) {
  int64_t lat = int64_t{IRS_HostPosition.lat} + record[IRS_LAT_OFFSET];
  return static_cast<int32_t>(std::clamp<int64_t>(lat, -kLatMax, kLatMax));
}
int32_t SideLongitude(const IrsRecord& record) {
  int64_t lon = int64_t{IRS_HostPosition.lon} + record[IRS_LON_OFFSET];
  constexpr int64_t kTurn = 2 * int64_t{kLonMax};
  lon = ((lon + kLonMax) % kTurn + kTurn) % kTurn - kLonMax;
  return static_cast<int32_t>(lon);
}

// Attitude and headings, which both NAV and ATT supply.
void WriteAttitude(IrsRecord& record, const IrsInputs& in) {
  record[IRS_HEADING] = Tenths0To3600(in.headingDeg);
  record[IRS_COMPASS_HEADING] = record[IRS_HEADING];
  record[IRS_PITCH] = static_cast<int32_t>(in.pitchDeg * 10.0);
  int32_t bank = Tenths0To3600(in.bankDeg);
  record[IRS_BANK] = bank >= kHalfTurnTenths ? bank - kTurnTenths : bank;
  record[IRS_SLIP] = static_cast<int32_t>(in.slipBall * kSlipPerBall);
}

void WriteNavigation(int side, IrsRecord& record, const IrsInputs& in) {
  record[IRS_GROUND_SPEED] = in.groundSpeedKt;
  record[IRS_LATITUDE] = SideLatitude(record);
  record[IRS_LONGITUDE] = SideLongitude(record);
  WriteAttitude(record, in);
  record[IRS_TRUE_AIRSPEED] = static_cast<int32_t>(in.trueAirspeedKt * 10.0);
  if (in.groundSpeedKt < kIrsTrackSpeedKt) {
    record[IRS_TRACK] = kNoValue;
    record[IRS_WIND_DIRECTION] = kNoValue;
    record[IRS_WIND_SPEED] = kNoValue;
    record[IRS_VERTICAL_SPEED] = kNoValue;
    return;
  }
  record[IRS_TRACK] = Tenths0To3600(in.trackRad * kTenthDegPerRad / 10.0);
  record[IRS_WIND_DIRECTION] = static_cast<int32_t>(in.windDirectionDeg);
  record[IRS_WIND_SPEED] = static_cast<int32_t>(in.windSpeedKt);
  record[IRS_VERTICAL_SPEED] = in.verticalSpeedFpm[static_cast<size_t>(side)];
}

// An aligned side with a position goes to the mode on its knob; the take-off reference position
// is IRS 1's.
void GoToSelectedMode(IrsRecord& record) {
  int32_t next = record[IRS_MODE] == IRS_MODE_NAV ? IRS_STATE_NAV
                 : record[IRS_MODE] == IRS_MODE_ATT ? IRS_STATE_ATT
                                                    : IRS_STATE_ALIGNING;
  if (next == record[IRS_STATE]) return;
  record[IRS_STATE] = next;
  const IrsRecord& first = IRS_SideWords[0];
  FMS_SetReferencePosition(SideLatitude(first), SideLongitude(first));
}

// The host tick whose timer step the sides last took.
int32_t gTimerTick = 0;

void StepSide(int side, const IrsInputs& in, bool newTick) {
  IrsRecord& record = IRS_SideWords[static_cast<size_t>(side)];
  if (!in.powered) {
    record[IRS_ALIGN_TIMER] = 0;
    record[IRS_DC_TEST_TIMER] = 0;
    record[IRS_STATE] = IRS_STATE_OFF;
    ClearOutputs(record);
    ISDU_PositionAccepted = 0;
    return;
  }
  switch (record[IRS_STATE]) {
    case IRS_STATE_ALIGNING: {
      if (newTick) RunTimers(record);
      const size_t s = static_cast<size_t>(side);
      if (IRS_HostPosition.lat8 != in.alignLat8[s] || IRS_HostPosition.lon8 != in.alignLon8[s]) {
        record[IRS_STATE] = IRS_STATE_MOVED;
        ISDU_AddStatusCode(kIsduCodeMoved, side);
      } else if (record[IRS_ALIGN_TIMER] == 0) {
        if (record[IRS_POSITION_ENTERED] != 0) {
          GoToSelectedMode(record);
        } else {
          record[IRS_STATE] = IRS_STATE_NO_POSITION;
          ISDU_AddStatusCode(kIsduCodeNoPosition, side);
        }
      }
      break;
    }
    case IRS_STATE_NAV: WriteNavigation(side, record, in); break;
    case IRS_STATE_ATT:
      if (newTick) RunTimers(record);
      WriteAttitude(record, in);
      break;
    case IRS_STATE_MOVED:
      if (newTick) RunTimers(record);
      ISDU_AddStatusCode(kIsduCodeMoved, side);
      break;
    case IRS_STATE_NO_POSITION:
      if (newTick) RunTimers(record);
      if (record[IRS_POSITION_ENTERED] != 0) GoToSelectedMode(record);
      break;
    default: break;
  }
}

}  // namespace

void IRS_SetHostPosition(const IrsHostPosition& position) { IRS_HostPosition = position; }

void IRS_StepSides(const IrsInputs& inputs) {
  const bool newTick = inputs.tick != gTimerTick;
  gTimerTick = inputs.tick;
  for (int side = 0; side < kIrsSides; ++side) StepSide(side, inputs, newTick);
}

int32_t IRS_AlignmentTicks(bool realign) {
  if (SET_IrsAlignTime <= kIrsQuickAlignTicks) return realign ? kIrsQuickRealignTicks : SET_IrsAlignTime;
  constexpr int32_t kRealBaseTicks = 3240;
  constexpr int32_t kLatitudeDivisor = 10000;
  int32_t real = std::abs(IRS_HostPosition.lat / kLatitudeDivisor) * 2 + kRealBaseTicks;
  return realign ? real / 2 : real;
}

void IRS_SetMode(int side, int32_t mode) {
  if (!ValidSide(side) || mode < IRS_MODE_OFF || mode > IRS_MODE_LAST) return;
  IRS_SideWords[static_cast<size_t>(side)][IRS_MODE] = mode;
}

void IRS_StartAlignment(int side, int32_t ticks) {
  if (!ValidSide(side)) return;
  IrsRecord& record = IRS_SideWords[static_cast<size_t>(side)];
  record[IRS_ALIGN_TIMER] = std::clamp(ticks, 0, kAlignTicksMax);
  record[IRS_DC_TEST_TIMER] = kDcTestTicks;
  record[IRS_STATE] = IRS_STATE_ALIGNING;
  record[IRS_POSITION_ENTERED] = 0;
}

void IRS_ClearSide(int side) {
  if (!ValidSide(side)) return;
  IrsRecord& record = IRS_SideWords[static_cast<size_t>(side)];
  record[IRS_ALIGN_TIMER] = 0;
  record[IRS_DC_TEST_TIMER] = 0;
  record[IRS_STATE] = IRS_STATE_OFF;
  record[IRS_POSITION_ENTERED] = 0;
  record[IRS_LAT_OFFSET] = 0;
  record[IRS_LON_OFFSET] = 0;
  ClearOutputs(record);
}

void IRS_ResetStates() {
  for (IrsRecord& record : IRS_SideWords) record[IRS_STATE] = IRS_STATE_OFF;
}

// ---------------------------------------------------------------------------------------------
// Position entry and status codes
// ---------------------------------------------------------------------------------------------

void ISDU_AddStatusCode(int32_t code, int side) {
  if (!ValidSide(side)) return;
  auto& codes = ISDU_StatusCodes[static_cast<size_t>(side)];
  int32_t& count = ISDU_StatusCount[static_cast<size_t>(side)];
  if (std::find(codes.begin(), codes.begin() + count, code) != codes.begin() + count) return;
  if (count >= kIsduStatusMax) return;
  codes[static_cast<size_t>(count++)] = code;
}

void ISDU_RemoveStatusCode(int32_t code, int side) {
  if (!ValidSide(side)) return;
  auto& codes = ISDU_StatusCodes[static_cast<size_t>(side)];
  int32_t& count = ISDU_StatusCount[static_cast<size_t>(side)];
  auto end = codes.begin() + count;
  auto found = std::find(codes.begin(), end, code);
  if (found == end) return;
  std::copy(found + 1, end, found);
  codes[static_cast<size_t>(--count)] = 0;
  int32_t& shown = ISDU_StatusShown[static_cast<size_t>(side)];
  if (shown >= count) shown = 0;
}

namespace {

bool TakesPosition(const IrsRecord& record) {
  return record[IRS_STATE] == IRS_STATE_ALIGNING || record[IRS_STATE] == IRS_STATE_NO_POSITION;
}

// The offset word `word` of every side that takes a position: the entered value less the host's.
// False, with a log line, for a value beyond `limit`.
bool SetOffsets(int word, int32_t entered, int32_t host, int32_t limit, const char* what) {
  if (entered < -limit || entered > limit) {
    LOG_Printf("%s: %s %d refused: beyond %d", kModule, what, entered, limit);
    return false;
  }
  for (IrsRecord& record : IRS_SideWords) {
    if (TakesPosition(record)) record[static_cast<size_t>(word)] = entered - host;
  }
  return true;
}

}  // namespace

void ISDU_SetLatitude(int32_t latMicroDeg) {
  if (SetOffsets(IRS_LAT_OFFSET, latMicroDeg, IRS_HostPosition.lat, kLatMax, "latitude")) ISDU_LatEntered = 1;
}

void ISDU_SetLongitude(int32_t lonMicroDeg) {
  if (SetOffsets(IRS_LON_OFFSET, lonMicroDeg, IRS_HostPosition.lon, kLonMax, "longitude")) ISDU_LatEntered = 0;
}

int32_t ISDU_SetPresentPosition(int32_t latMicroDeg, int32_t lonMicroDeg) {
  ISDU_SetLatitude(latMicroDeg);
  ISDU_SetLongitude(lonMicroDeg);
  return ISDU_CheckPosition();
}

namespace {

void AddCodeBothSides(int32_t code) {
  for (int side = 0; side < kIrsSides; ++side) ISDU_AddStatusCode(code, side);
}
void RemoveCodeBothSides(int32_t code) {
  for (int side = 0; side < kIrsSides; ++side) ISDU_RemoveStatusCode(code, side);
}

}  // namespace

namespace {

bool FarOffsets(const IrsRecord& record) {
  return std::abs(int64_t{record[IRS_LAT_OFFSET]}) > kFarPositionMicroDeg ||
         std::abs(int64_t{record[IRS_LON_OFFSET]}) > kFarPositionMicroDeg;
}

// The offsets lie within the tolerance of the ones accepted last.
bool WithinTolerance(const IrsRecord& record) {
  return std::abs(int64_t{ISDU_AcceptedLat} - record[IRS_LAT_OFFSET]) <= ISDU_Tolerance &&
         std::abs(int64_t{ISDU_AcceptedLon} - record[IRS_LON_OFFSET]) <= ISDU_Tolerance;
}

}  // namespace

// Judges the offsets of every side that takes the position (each will navigate from it, whichever
// side the system selector shows), or of the selected side when none takes one.
int32_t ISDU_CheckPosition() {
  const bool anyTakes = std::any_of(IRS_SideWords.begin(), IRS_SideWords.end(), TakesPosition);
  const IrsRecord* first = nullptr;
  bool far = false, outside = false;
  for (const IrsRecord& record : IRS_SideWords) {
    if (anyTakes ? !TakesPosition(record) : &record != &Selected()) continue;
    if (first == nullptr) first = &record;
    far = far || FarOffsets(record);
    outside = outside || !WithinTolerance(record);
  }
  if (far) {
    AddCodeBothSides(kIsduCodeFarPosition);
    return 0;
  }
  RemoveCodeBothSides(kIsduCodeFarPosition);
  if (outside) {
    AddCodeBothSides(kIsduCodeCheckFailed);
    return 0;
  }
  RemoveCodeBothSides(kIsduCodeCheckFailed);
  RemoveCodeBothSides(kIsduCodeNoPosition);
  ISDU_AcceptedLat = (*first)[IRS_LAT_OFFSET];
  ISDU_AcceptedLon = (*first)[IRS_LON_OFFSET];
  ISDU_PositionAccepted = 1;
  for (IrsRecord& side : IRS_SideWords) {
    if (TakesPosition(side)) side[IRS_POSITION_ENTERED] = 1;
  }
  return 1;
}

void ISDU_ClearEntry() {
  ISDU_EntryText = ISDU_DisplayText;
  ISDU_PositionAccepted = 0;
  ISDU_EnterLight = 0;
  ISDU_ClearLight = 0;
  ISDU_LatEntered = 0;
  ISDU_EntryPos = kIsduEntryComplete;
}

void ISDU_BeginAlignment(int32_t tolerance) {
  ISDU_ClearEntry();
  ISDU_Tolerance = tolerance;
}

void ISDU_ForgetPosition() {
  ISDU_PositionAccepted = 0;
  ISDU_AcceptedLat = 0;
  ISDU_AcceptedLon = 0;
}

// ---------------------------------------------------------------------------------------------
// Display
// ---------------------------------------------------------------------------------------------

namespace {

// Writes `text` into the line from `at`, never past its end.
void Put(IsduText& line, size_t at, std::string_view text) {
  for (size_t i = 0; i < text.size() && at + i < line.size(); ++i) line[at + i] = text[i];
}

// A number of three digits at `at` with its last digit copied two places on, so that it fills
// three windows across a decimal point; dashes without a value.
void PutAcrossPoint(IsduText& line, size_t at, int32_t value) {
  if (value == kNoValue) {
    Put(line, at, "----");
    return;
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", std::clamp(value, 0, 999));
  Put(line, at, digits);
  line[at + 3] = line[at + 2];
}

// An angle in tenths as "ddd.d"; `dashes` without a value.
void PutTenths(IsduText& line, size_t at, int32_t tenths, std::string_view dashes) {
  if (tenths == kNoValue) {
    Put(line, at, dashes);
    return;
  }
  char text[24];
  int32_t t = std::clamp(tenths, 0, kTurnTenths - 1);
  std::snprintf(text, sizeof text, "%03d.%d", t / 10, t % 10);
  Put(line, at, text);
}

// A position in micro-degrees as hemisphere, degrees and minutes with tenths, truncated.
void PutPosition(IsduText& line, size_t at, int32_t microDeg, bool latitude) {
  char hemisphere = latitude ? (microDeg < 0 ? 'S' : 'N') : (microDeg < 0 ? 'W' : 'E');
  int64_t magnitude = std::abs(int64_t{microDeg});
  int64_t degrees = magnitude / 1000000;
  int64_t tenthsOfMinutes = (magnitude % 1000000) * 600 / 1000000;
  char text[48];
  std::snprintf(text, sizeof text, latitude ? "%c%02d%02d.%d" : "%c%03d%02d.%d", hemisphere,
                static_cast<int>(degrees), static_cast<int>(tenthsOfMinutes / 10),
                static_cast<int>(tenthsOfMinutes % 10));
  Put(line, at, text);
}

void PutEntryField(IsduText& line, size_t first, size_t chars) {
  std::copy_n(ISDU_EntryText.begin() + static_cast<std::ptrdiff_t>(first), chars,
              line.begin() + static_cast<std::ptrdiff_t>(first));
}

IsduText BuildDisplayLine() {
  IsduText line;
  line.fill(' ');
  const IrsRecord& record = Selected();
  const size_t side = static_cast<size_t>(ISDU_SelectedSide);
  switch (ISDU_DisplayMode) {
    case ISDU_MODE_TRACK_GS:
      PutTenths(line, 2, record[IRS_TRACK], "-----");
      PutAcrossPoint(line, 11, record[IRS_GROUND_SPEED]);
      break;
    case ISDU_MODE_POSITION: {
      const bool aligning = record[IRS_STATE] == IRS_STATE_ALIGNING;
      if (record[IRS_LATITUDE] == kNoValue || aligning) PutEntryField(line, kLatFirst, kLatChars);
      else PutPosition(line, kLatFirst, record[IRS_LATITUDE], true);
      if (record[IRS_LONGITUDE] == kNoValue || aligning) PutEntryField(line, kLonFirst, kLonChars);
      else PutPosition(line, kLonFirst, record[IRS_LONGITUDE], false);
      break;
    }
    case ISDU_MODE_WIND:
      PutAcrossPoint(line, 3, record[IRS_WIND_DIRECTION]);
      PutAcrossPoint(line, 11, record[IRS_WIND_SPEED]);
      break;
    case ISDU_MODE_HEADING_STATUS: {
      PutTenths(line, 2, record[IRS_HEADING], "----");
      const int32_t count = ISDU_StatusCount[side];
      if (count > 0) {
        int32_t shown = std::clamp(ISDU_StatusShown[side], 0, count - 1);
        char code[16];
        std::snprintf(code, sizeof code, "%02d", std::clamp(ISDU_StatusCodes[side][static_cast<size_t>(shown)], 0, kStatusCodeMax));
        Put(line, 10, code);
        ISDU_ClearLight = 1;  // CLEAR steps through the codes
      }
      char minutes[16];
      std::snprintf(minutes, sizeof minutes, "%02d", std::clamp(record[IRS_ALIGN_TIMER] / kTicksPerMinute, 0, 99));
      Put(line, 12, minutes);
      line[14] = line[13];
      break;
    }
    default: break;  // TEST: every window lit, the line is not shown
  }
  return line;
}

}  // namespace

void ISDU_FormatDisplay() {
  if (FS_IsPanelWindowVisible(kIsduWindow) == 0) return;
  if (ELEC_EssBusPowered == 0) {
    ISDU_ClearEntry();
    ISDU_DisplayText.fill(' ');
    ISDU_EntryText.fill(' ');
  } else {
    ISDU_DisplayText = BuildDisplayLine();
  }
  ISDU_Publish();
}

void ISDU_Publish() {
  const bool shown = ELEC_EssBusPowered != 0 && Selected()[IRS_STATE] != IRS_STATE_OFF;
  if (!shown) {
    for (int i = 0; i < kWindowCount; ++i) Publish(VAR_WINDOW_FIRST + i, kDigitWindowBlank);
    for (int i = 0; i < kDotCount; ++i) Publish(VAR_DOT_FIRST + i, 0.0);
    Publish(VAR_ENTER_LIGHT, 0.0);
    Publish(VAR_CLEAR_LIGHT, 0.0);
    return;
  }
  const bool entering = ISDU_DisplayMode == ISDU_MODE_POSITION && ISDU_PositionAccepted == 0;
  const IsduText& line = entering ? ISDU_EntryText : ISDU_DisplayText;
  for (int i = 0; i < kWindowCount; ++i) {
    double value = ISDU_DisplayMode == ISDU_MODE_TEST ? kTestWindowValue
                                                      : SYS_DigitWindowValue(line[kWindowPositions[static_cast<size_t>(i)]]);
    Publish(VAR_WINDOW_FIRST + i, value);
  }
  for (int i = 0; i < kDotCount; ++i) {
    bool lit = false;
    switch (ISDU_DisplayMode) {
      case ISDU_MODE_TEST:
      case ISDU_MODE_POSITION: lit = true; break;
      case ISDU_MODE_WIND: lit = i == 2; break;
      default: lit = i == 1 || i == 2; break;
    }
    Publish(VAR_DOT_FIRST + i, lit ? 1.0 : 0.0);
  }
  Publish(VAR_ENTER_LIGHT, ISDU_EnterLight);
  Publish(VAR_CLEAR_LIGHT, ISDU_ClearLight);
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t ISDU_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) {
    LOG_Write("ISDU install...");
    SYS_RegisterNamedVars(kVarNames, gVarIds);
  }
  if (message == PANEL_SERVICE_PRE_INSTALL || message == PANEL_SERVICE_STATE_LOADED) {
    Publish(VAR_SELECT, ISDU_SelectedSide);
    Publish(VAR_MODE, ISDU_DisplayMode);
    ISDU_Publish();
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Keypad and selectors
// ---------------------------------------------------------------------------------------------

namespace {

// The digit positions of the field being typed in entry state `state`.
std::span<const size_t> FieldDigits(uint8_t state) {
  if (state <= kIsduEntryLatComplete) return kLatDigits;
  return kLonDigits;
}

void StartField(size_t first, std::string_view start, char hemisphere) {
  Put(ISDU_EntryText, first, start);
  ISDU_EntryText[first] = hemisphere;
  ISDU_EnterLight = Selected()[IRS_STATE] != IRS_STATE_NAV ? 1 : 0;
}

void StartLatitude(char hemisphere) {
  ISDU_EntryText.fill(' ');
  StartField(kLatFirst, kLatStart, hemisphere);
  ISDU_EntryPos = 1;
  ISDU_LatEntered = 0;
  ISDU_PositionAccepted = 0;
}

void StartLongitude(char hemisphere) {
  StartField(kLonFirst, kLonStart, hemisphere);
  ISDU_EntryPos = kEntryLonStarted;
}

// The field's digits move one place left and `digit` becomes the tenths.
void TypeDigit(int digit) {
  std::span<const size_t> places = FieldDigits(ISDU_EntryPos);
  for (size_t i = 0; i + 1 < places.size(); ++i) ISDU_EntryText[places[i]] = ISDU_EntryText[places[i + 1]];
  ISDU_EntryText[places.back()] = static_cast<char>('0' + digit);
  ++ISDU_EntryPos;
  if (ISDU_EntryPos == kEntryLatFull) ISDU_EntryPos = kIsduEntryLatComplete;
  if (ISDU_EntryPos == kEntryLonFull) ISDU_EntryPos = kIsduEntryComplete;
  if (Selected()[IRS_STATE] == IRS_STATE_NAV) ISDU_ClearLight = 1;
}

// The last digit typed goes: the field's digits move one place right.
void RemoveDigit() {
  uint8_t state = ISDU_EntryPos;
  if (state == kIsduEntryLatComplete) state = kEntryLatFull;
  if (state == kIsduEntryComplete) state = kEntryLonFull;
  bool hasDigit = (state >= kEntryLatFirstDigit && state <= kEntryLatFull) ||
                  (state >= kEntryLonFirstDigit && state <= kEntryLonFull);
  if (!hasDigit) return;
  std::span<const size_t> places = FieldDigits(state);
  for (size_t i = places.size() - 1; i > 0; --i) ISDU_EntryText[places[i]] = ISDU_EntryText[places[i - 1]];
  ISDU_EntryText[places.front()] = ' ';
  ISDU_EntryPos = static_cast<uint8_t>(state - 1);
}

// A whole number of the entry line (blanks before it allowed), or -1 when the characters do
// not read as one.
int32_t ReadWhole(size_t first, size_t chars) {
  int32_t value = 0;
  bool digits = false;
  for (size_t i = first; i < first + chars; ++i) {
    char c = ISDU_EntryText[i];
    if (c == ' ' && !digits) continue;
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
    digits = true;
  }
  return digits ? value : -1;
}

// Minutes "mm.t" of the entry line in tenths, or -1.
int32_t ReadMinutesTenths(size_t first) {
  if (ISDU_EntryText[first + 2] != '.') return -1;
  int32_t whole = ReadWhole(first, 2);
  int32_t tenths = ReadWhole(first + 3, 1);
  if (whole < 0 || tenths < 0) return -1;
  return whole * 10 + tenths;
}

// Degrees and minutes with a hemisphere as micro-degrees, away from zero.
int32_t ToMicroDegrees(bool negative, int32_t degrees, int32_t minutesTenths) {
  double value = degrees + minutesTenths / 600.0;
  int32_t micro = static_cast<int32_t>(std::llround(value * kMicroDegPerDeg));
  return negative ? -micro : micro;
}

constexpr int32_t kMinutesTenthsLimit = 600;
constexpr int32_t kLatSouthLimitDeg = -55;  // entered latitudes lie above it
constexpr int32_t kLatNorthLimitDeg = 60;   // and below it

void EnterLatitude() {
  const bool south = ISDU_EntryText[kLatFirst] == 'S';
  int32_t degrees = ReadWhole(1, 2);
  int32_t minutes = ReadMinutesTenths(3);
  int32_t signedDegrees = south ? -degrees : degrees;
  if (degrees < 0 || minutes < 0 || signedDegrees <= kLatSouthLimitDeg || signedDegrees >= kLatNorthLimitDeg ||
      minutes >= kMinutesTenthsLimit) {
    LOG_Printf("%s: latitude entry \"%.*s\" refused", kModule, static_cast<int>(kLatChars), ISDU_EntryText.data());
    return;
  }
  ISDU_SetLatitude(ToMicroDegrees(south, degrees, minutes));
  ISDU_ClearLight = 0;
  Put(ISDU_EntryText, kLonFirst, "        ");
}

void EnterLongitude() {
  const bool west = ISDU_EntryText[kLonFirst] == 'W';
  int32_t degrees = ReadWhole(8, 3);
  int32_t minutes = ReadMinutesTenths(11);
  int32_t lon = degrees < 0 || minutes < 0 ? 0 : ToMicroDegrees(west, degrees, minutes);
  if (degrees < 0 || minutes < 0 || minutes >= kMinutesTenthsLimit || lon < -kLonMax || lon >= kLonMax) {
    LOG_Printf("%s: longitude entry \"%.*s\" refused", kModule, static_cast<int>(kLonChars),
               ISDU_EntryText.data() + kLonFirst);
    return;
  }
  ISDU_SetLongitude(lon);
  ISDU_ClearLight = 0;
  ISDU_CheckPosition();
}

int32_t Done() {
  ISDU_FormatDisplay();
  return 1;
}

}  // namespace

int32_t ISDU_DataSelectorUp(MousePoint*, uint32_t) {
  if (ISDU_DisplayMode < ISDU_MODE_LAST) {
    ++ISDU_DisplayMode;
    SND_Play(kSoundRotary, 0);
  }
  Publish(VAR_MODE, ISDU_DisplayMode);
  return Done();
}

int32_t ISDU_DataSelectorDown(MousePoint*, uint32_t mouseFlags) {
  const int32_t before = ISDU_DisplayMode;
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0 && ISDU_DisplayMode > ISDU_MODE_TEST) {
    const int32_t groundSpeed = Selected()[IRS_GROUND_SPEED];
    const bool moving = groundSpeed != kNoValue && groundSpeed >= kTestRefusedFromKt;
    if (!(moving && ISDU_DisplayMode == ISDU_MODE_TRACK_GS)) --ISDU_DisplayMode;
  } else if ((mouseFlags & MOUSE_LEFTRELEASE) != 0 && ISDU_DisplayMode == ISDU_MODE_TEST) {
    ISDU_DisplayMode = ISDU_MODE_TRACK_GS;  // TEST is held, not set
  }
  if (ISDU_DisplayMode != before) SND_Play(kSoundRotary, 0);
  Publish(VAR_MODE, ISDU_DisplayMode);
  return Done();
}

int32_t ISDU_SystemSelector(MousePoint*, uint32_t) {
  ISDU_SelectedSide = 1 - ISDU_SelectedSide;
  SND_Play(kSoundRotary, 0);
  Publish(VAR_SELECT, ISDU_SelectedSide);
  return Done();
}

int32_t ISDU_PressKey(int digit) {
  if (digit < 0 || digit > 9) return 1;
  const uint8_t state = ISDU_EntryPos;
  const bool latitudeKey = digit == 2 || digit == 8;
  const bool longitudeKey = digit == 4 || digit == 6;
  if (latitudeKey && (state == kIsduEntryIdle || state == kIsduEntryComplete)) {
    StartLatitude(digit == 2 ? 'N' : 'S');
  } else if (longitudeKey && state == kIsduEntryLatComplete && ISDU_LatEntered != 0) {
    StartLongitude(digit == 4 ? 'W' : 'E');
  } else if (state >= 1 && state < kIsduEntryComplete && state != kIsduEntryLatComplete) {
    TypeDigit(digit);
  }
  Publish(VAR_ENTER_LIGHT, ISDU_EnterLight);
  Publish(VAR_CLEAR_LIGHT, ISDU_ClearLight);
  return Done();
}

int32_t ISDU_KeyEnter(MousePoint*, uint32_t) {
  if (ISDU_EnterLight == 0) return Done();
  ISDU_EnterLight = 0;
  ISDU_ClearLight = 1;
  const uint8_t state = ISDU_EntryPos;
  if (state == kEntryLatFull || state == kIsduEntryLatComplete) EnterLatitude();
  else if (state >= kEntryLonEnterFrom) EnterLongitude();
  Publish(VAR_ENTER_LIGHT, ISDU_EnterLight);
  Publish(VAR_CLEAR_LIGHT, ISDU_ClearLight);
  return Done();
}

int32_t ISDU_KeyClear(MousePoint*, uint32_t) {
  if (ISDU_ClearLight == 0) {
    RemoveDigit();
    return Done();
  }
  ISDU_ClearLight = 0;
  const int32_t irsState = Selected()[IRS_STATE];
  if (irsState == IRS_STATE_ALIGNING || irsState == IRS_STATE_NO_POSITION) {
    if (ISDU_EntryPos >= kEntryLonStarted) {
      Put(ISDU_EntryText, kLonFirst, "        ");
      ISDU_EntryPos = kIsduEntryLatComplete;
    } else {
      ISDU_EntryText.fill(' ');
      ISDU_EntryPos = kIsduEntryIdle;
    }
  }
  const size_t side = static_cast<size_t>(ISDU_SelectedSide);
  if (ISDU_DisplayMode == ISDU_MODE_HEADING_STATUS && ISDU_StatusCount[side] > 0) {
    ISDU_StatusShown[side] = (ISDU_StatusShown[side] + 1) % ISDU_StatusCount[side];
  }
  if (irsState == IRS_STATE_NAV) {
    ISDU_PositionAccepted = 1;
    ISDU_EntryPos = kIsduEntryComplete;
  }
  Publish(VAR_CLEAR_LIGHT, ISDU_ClearLight);
  return Done();
}
