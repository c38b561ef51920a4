/*
 * VOR/ILS receivers and RMI.
 *
 * Three receivers, each a record of VOR_Receivers: 0 VOR 1 and 2 ILS on the avionics bus, 1 VOR 2
 * on AC bus 2. The host aircraft has two navigation receivers of its own:
 *
 *   ILS    drives the host's first receiver directly: every change of its frequency or course
 *          is sent at once (key events 65708, 65716). What the host hears there (localizer and
 *          glide-slope needles, DME, ident, the station's position in FSUIPC 0x0874/0x0878)
 *          fills the ILS record on every update; the station's position goes into the
 *          pseudo-waypoint slot kVorIlsStationSlot, which the record's indices then name.
 *   VOR 1  share the host's second receiver in a cycle of 38 updates each: step 0 tunes it
 *   VOR 2  (65709, 65717) to the knob's frequency or, under autotune, to the FMS's; step 36
 *          reads the ident the host hears and finds that station in the navigation database by
 *          ident and frequency (VOR/DME, VOR or DME); step 37 lets the FMS choose its next
 *          autotune frequency (CDU_AutotuneVor). Bearings, deviations and slant DME are then
 *          computed here from the station's position, one VOR receiver per update, with a slow
 *          needle wander; inside the cone of silence above a station there is no bearing.
 *
 * The RMI shows both VOR bearings ("VOR_Bearing_1/2", radians for the needles), both DME
 * distances ("VOR_DME_1/2"), its compass card ("XML_RMI_Heading") and a warning flag per needle;
 * the three control heads show their frequency and course in digit windows. The marker beacon
 * the host hears blinks in VOR 1's and VOR 2's records (VOR_MarkerState for the PFD). The two
 * Morse keyers key VOR 1's and VOR 2's idents while the audio control panel selects them.
 *
 * The block in the saved state (324 bytes): the six display texts, the blink counter, the
 * tuning step, the three receiver records field by field (93 bytes each) and the first power
 * flag. After a load the power words are pointed again and the ILS is sent to the host.
 */
#include "guidance/vor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "fms/geodesy.h"
#include "fms/navdb.h"
#include "guidance/ads.h"
#include "guidance/isdu.h"
#include "guidance/srcsel.h"
#include "platform/fsuipc/fsuipc.h"
#include "systems/elec.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

std::array<int32_t, kVorPowerFlagCount> VOR_PowerFlags{};
std::array<float, kVorReceiverCount> VOR_MarkerState{};
std::array<std::array<char, kVorFreqTextBytes>, kVorReceiverCount> VOR_FreqText = {
    {{'1', '0', '8', '.', '0', '0', '\0'}, {'1', '0', '8', '.', '0', '0', '\0'}, {'1', '0', '8', '.', '1', '0', '\0'}}};
std::array<std::array<char, kVorCourseTextBytes>, kVorReceiverCount> VOR_CourseText = {
    {{'0', '0', '0', '\0'}, {'0', '0', '0', '\0'}, {'0', '0', '0', '\0'}}};
int32_t VOR_TuneStep = 0;
int32_t VOR_TuneReceiver = 0;
int32_t VOR_BearingReceiver = 0;
int32_t VOR_BlinkCounter = 0;
int32_t VOR_NoisePhase = 0;
std::array<float, kVorSineSteps> VOR_SineTable{};
std::array<float, kVorTunableCount> VOR_NdDeviation = {-255.0f, -255.0f};
float VOR_LocDeviation = -255.0f;
std::array<int32_t, kVorTunableCount> VOR_AutotuneFrequencies{};
std::array<int32_t, kVorTunableCount> VOR_AutotuneCourses{};
int32_t VOR_LocLatRaw = 0;
int32_t VOR_LocLonRaw = 0;

namespace {

// The code of one Morse character: its elements from the most significant bit down and their
// count in the low byte.
constexpr uint16_t MorseCode(const char* elements) {
  uint16_t code = 0;
  int count = 0;
  for (; elements[count] != '\0'; ++count) {
    if (elements[count] == '-') code |= static_cast<uint16_t>(0x8000u >> count);
  }
  return static_cast<uint16_t>(code | count);
}

}  // namespace

const std::array<uint16_t, kVorMorseCodes> VOR_MorseTable = {
    MorseCode("-----"), MorseCode(".----"), MorseCode("..---"), MorseCode("...--"), MorseCode("....-"),
    MorseCode("....."), MorseCode("-...."), MorseCode("--..."), MorseCode("---.."), MorseCode("----."),
    MorseCode(".-"),    MorseCode("-..."),  MorseCode("-.-."),  MorseCode("-.."),   MorseCode("."),
    MorseCode("..-."),  MorseCode("--."),   MorseCode("...."),  MorseCode(".."),    MorseCode(".---"),
    MorseCode("-.-"),   MorseCode(".-.."),  MorseCode("--"),    MorseCode("-."),    MorseCode("---"),
    MorseCode(".--."),  MorseCode("--.-"),  MorseCode(".-."),   MorseCode("..."),   MorseCode("-"),
    MorseCode("..-"),   MorseCode("...-"),  MorseCode(".--"),   MorseCode("-..-"),  MorseCode("-.--"),
    MorseCode("--.."),
};

// Keyer 1 keys VOR 1's ident with sounds 59 to 62, keyer 2 VOR 2's with 63 to 66 (dot, dash,
// letter gap, end pause); both start with their dot as the sound now playing.
MorseKeyer VOR_MorseKeyer1 = {VOR_Receivers[0].Ident, 0, 0, 59, 59, 60, 61, 62};
MorseKeyer VOR_MorseKeyer2 = {VOR_Receivers[1].Ident, 0, 0, 63, 63, 64, 65, 66};

namespace {

constexpr const char* kModule = "VOR";

// The receivers' records, their power buses and their initial tuning.
constexpr size_t kVor1 = 0;
constexpr size_t kVor2 = 1;
constexpr size_t kIls = kVorIlsReceiver;
constexpr uint32_t kIlsInitialTunedCopy = 0x0910;

const int32_t* BusOf(size_t receiver) { return receiver == kVor2 ? &ELEC_AcBus2Powered : &ELEC_BusAvionics2; }

void PointPowerWords() {
  for (size_t r = 0; r < kVorReceiverCount; ++r) VOR_Receivers[r].PowerWord = BusOf(r);
}

// The records start tuned to 108.00 (VOR) and 108.10 (ILS) with no station; the guidance
// outputs own the array and give it its defaults, this module its receivers' tuning.
const bool gInitialTuning = [] {
  for (size_t r = 0; r < kVorReceiverCount; ++r) {
    NavReceiver& record = VOR_Receivers[r];
    const bool ils = r == kIls;
    record.ActiveFreq = record.SelectedFreq = ils ? kVorIlsInitialFreq : kVorInitialFreq;
    record.TunedFreqCopy = ils ? kIlsInitialTunedCopy : kVorInitialFreq;
    record.GlideSlope = ils ? kVorNoGlideslope : 0.0f;
  }
  PointPowerWords();
  return true;
}();

// Host tokens.
enum VorToken : int {
  TOK_NAV1_CODE = 0,    // 46 station code
  TOK_NAV1_NEEDLE,      // 40 localizer needle
  TOK_NAV1_GS_NEEDLE,   // 41
  TOK_NAV1_GS_PRESENT,  // 44
  TOK_NAV1_MAGVAR,      // 48, 65536 a turn
  TOK_NAV1_DME,         // 31 NM
  TOK_NAV1_DME_AUX,     // 32
  TOK_NAV1_REL_BEARING, // 550 degrees
  TOK_NAV2_RECEIVED,    // 58
  TOK_NAV2_CODE,        // 55
  TOK_NAV2_MAGVAR,      // 57
  TOK_MARKER,           // 354
  TOK_HEADING,          // 81 degrees
  TOK_ALTITUDE,         // 73 m
  TOK_GROUND,           // 2 m x 256
  TOK_COUNT
};
struct TokenShape {
  int32_t id;
  double lowest, highest;
};
constexpr std::array<TokenShape, TOK_COUNT> kTokens = {{
    {46, 0.0, 255.0},
    {40, -128.0, 128.0},
    {41, -128.0, 128.0},
    {44, -1e9, 1e9},
    {48, -65536.0, 65536.0},
    {31, -1.0, 10000.0},
    {32, -1e6, 1e6},
    {550, -360.0, 720.0},
    {58, -1e9, 1e9},
    {55, 0.0, 255.0},
    {57, -65536.0, 65536.0},
    {354, 0.0, 3.0},
    {81, -360.0, 720.0},
    {73, -1000.0, 30000.0},
    {2, -1000.0 * 256.0, 10000.0 * 256.0},
}};
constexpr int32_t kTokenNav1Ident = 47;
constexpr int32_t kTokenNav2Ident = 56;

// Station code bits of tokens 46 and 55.
constexpr int32_t kCodeReceived = 0x83;
constexpr int32_t kCodeNoCourse = 0x08;
constexpr int32_t kCodeDme = 0x01;

// FSUIPC: the first receiver's station, metres north and 2^32 a turn of longitude.
constexpr uint32_t kOffsetLocLat = 0x0874;
constexpr uint32_t kOffsetLocLon = 0x0878;
constexpr double kMicroDegPerLatUnit = 90.0 / 10.00175;
constexpr double kMicroDegPerLonUnit = 360000000.0 / 4294967296.0;

// Key events of the host's two receivers.
constexpr int32_t kKeyNav1Frequency = 65708;
constexpr int32_t kKeyNav1Course = 65716;
constexpr int32_t kKeyNav2Frequency = 65709;
constexpr int32_t kKeyNav2Course = 65717;

// Units and scales.
constexpr double kFeetPerMetre = 3.28095;
constexpr double kFeetPerNm = 1852.0 * kFeetPerMetre;
constexpr double kTenthNmFeet = 185.2 * kFeetPerMetre;
constexpr double kMagVarUnitsPerTurn = 65536.0;
constexpr float kVorDeviationPerDeg = 12.7f;
constexpr float kNeedleLimit = 127.0f;
constexpr float kLocCoursePerNeedle = 2.5f / 127.0f;  // degrees
constexpr float kNoDeviation = -255.0f;
constexpr float kNoBearing = -1.0f;
constexpr float kNoStationMagVar = 134217728.0f;
constexpr float kWanderDeg = 2.0f;
constexpr float kWanderNearNm = 1.0f;
constexpr int kSecondNeedlePhase = 42;
constexpr int32_t kBlinkMask = 0x10;
constexpr int32_t kBlinkWrap = 63;
constexpr uint8_t kToFromNone = 0, kFrom = 1, kTo = 2;
constexpr double kRmiParkedBearing = 90.0;
// The MASTER parameter character that selects AC bus 2 for the RMI.
constexpr size_t kRmiPowerOption = 2;

// Named variables, in registration order.
enum VorVar : int {
  VAR_BEARING_1 = 0,
  VAR_BEARING_2,
  VAR_DME_1,
  VAR_DME_2,
  VAR_HEAD_FIRST,  // nine per control head: five frequency digits, point, three course digits
  VAR_RMI_FLAG_1 = VAR_HEAD_FIRST + 27,
  VAR_RMI_FLAG_2,
  VAR_RMI_HEADING,
  VAR_COUNT
};
constexpr int kHeadVars = 9;
constexpr int kHeadPoint = 5;
constexpr int kHeadCourse = 6;
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "VOR_Bearing_1",    "VOR_Bearing_2",    "VOR_DME_1",        "VOR_DME_2",        "VOR1_Freq_Disp_0",
    "VOR1_Freq_Disp_1", "VOR1_Freq_Disp_2", "VOR1_Freq_Disp_3", "VOR1_Freq_Disp_4", "VOR1_Freq_Disp_DP",
    "VOR1_Crs_Disp_0",  "VOR1_Crs_Disp_1",  "VOR1_Crs_Disp_2",  "VOR2_Freq_Disp_0", "VOR2_Freq_Disp_1",
    "VOR2_Freq_Disp_2", "VOR2_Freq_Disp_3", "VOR2_Freq_Disp_4", "VOR2_Freq_Disp_DP", "VOR2_Crs_Disp_0",
    "VOR2_Crs_Disp_1",  "VOR2_Crs_Disp_2",  "ILS_Freq_Disp_0",  "ILS_Freq_Disp_1",  "ILS_Freq_Disp_2",
    "ILS_Freq_Disp_3",  "ILS_Freq_Disp_4",  "ILS_Freq_Disp_DP", "ILS_Crs_Disp_0",   "ILS_Crs_Disp_1",
    "ILS_Crs_Disp_2",   "XML_RMI_Flag_1",   "XML_RMI_Flag_2",   "XML_RMI_Heading",
};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

// The RMI's needles and DME windows as last computed (radians, NM).
std::array<double, kVorTunableCount> gRmiBearing = {0.0, kRmiParkedBearing};
std::array<double, kVorTunableCount> gRmiDme = {-1.0, -1.0};
bool gRmiOnAcBus2 = false;
// The FMS's autotuning, which the module start installs.
void (*gAutotune)(int32_t receiver) = nullptr;

std::array<HostVarRecord*, TOK_COUNT> gTokenRecords{};
std::array<double, TOK_COUNT> gToken{};
std::array<bool, TOK_COUNT> gTokenRefused{};

void Publish(int var, double value) { FS_PublishNamedVar(gVarIds[static_cast<size_t>(var)], value); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

// A text of the block: any bytes are taken as long as `valid` says they form the text.
template <size_t N>
void TextField(PanelStateFile& file, std::array<char, N>& text, bool (*valid)(const std::array<char, N>&),
               const char* field) {
  if (!file.reading) {
    STATE_Bytes(file, text.data(), N);
    return;
  }
  std::array<char, N> loaded = text;
  STATE_Bytes(file, loaded.data(), N);
  if (file.overrun) return;
  if (!valid(loaded)) {
    LOG_Printf("%s: saved %s is not a display text", kModule, field);
    file.rejected = true;
    return;
  }
  text = loaded;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsFreqText(const std::array<char, kVorFreqTextBytes>& t) {
  return t[0] == '1' && IsDigit(t[1]) && IsDigit(t[2]) && t[3] == '.' && IsDigit(t[4]) && IsDigit(t[5]) && t[6] == '\0';
}

bool IsCourseText(const std::array<char, kVorCourseTextBytes>& t) {
  return IsDigit(t[0]) && IsDigit(t[1]) && IsDigit(t[2]) && t[3] == '\0';
}

// A frequency the receivers can hold: MHz 08 to 17 and the hundredths as BCD digits, or 0 for a
// receiver the FMS tunes before it has chosen a frequency.
bool IsNavBcd(uint32_t bcd) {
  if (bcd == 0) return true;
  if (bcd > 0xFFFF) return false;
  for (int shift = 0; shift < 16; shift += 4) {
    if (((bcd >> shift) & 0xF) > 9) return false;
  }
  const uint32_t mhz = bcd >> 8;
  return mhz >= 0x08 && mhz <= 0x17;
}

void BcdField(PanelStateFile& file, uint32_t& value, const char* field) {
  uint32_t loaded = value;
  STATE_Field(file, loaded);
  if (!file.reading || file.overrun) return;
  if (!IsNavBcd(loaded)) {
    LOG_Printf("%s: saved %s 0x%X is not a frequency", kModule, field, loaded);
    file.rejected = true;
    return;
  }
  value = loaded;
}

// A float of the block: refused when it is not finite or outside lowest..highest.
void FloatField(PanelStateFile& file, float& value, float lowest, float highest, const char* field) {
  float loaded = value;
  STATE_Field(file, loaded);
  if (!file.reading || file.overrun) return;
  if (!(std::isfinite(loaded) && loaded >= lowest && loaded <= highest)) {
    LOG_Printf("%s: saved %s %g out of range %g to %g", kModule, field, static_cast<double>(loaded),
               static_cast<double>(lowest), static_cast<double>(highest));
    file.rejected = true;
    return;
  }
  value = loaded;
}

// An ident of five wide units, always ending in a terminator.
void IdentField(PanelStateFile& file, char16_t (&ident)[kNavReceiverIdentUnits]) {
  for (char16_t& unit : ident) {
    uint16_t raw = static_cast<uint16_t>(unit);
    STATE_Field(file, raw);
    unit = static_cast<char16_t>(raw);
  }
  ident[kNavReceiverIdentUnits - 1] = u'\0';
}

// Bytes of the record that hold nothing this module keeps: written as `held`, read past.
void ConstantBytes(PanelStateFile& file, const char* held, size_t size) {
  char scratch[8] = {};
  std::memcpy(scratch, held, std::min(size, sizeof scratch));
  STATE_Bytes(file, scratch, size);
}

// A database index of the block: one that names no record of the database or its spare blocks
// loads as -1, so that the tuning step never marks a record beyond the table.
void IndexField(PanelStateFile& file, int32_t& index, const char* field) {
  int32_t loaded = index;
  STATE_Field(file, loaded);
  if (!file.reading || file.overrun) return;
  const int32_t limit = std::min(NAV_RecordCount + NAV_SPARE_RECORDS, NAV_RecordCapacity);
  if (loaded < -1 || loaded >= limit) {
    LOG_Printf("%s: saved %s %d names no navigation record, loaded as -1", kModule, field, loaded);
    loaded = -1;
  }
  index = loaded;
}

void ReceiverFields(PanelStateFile& file, size_t r) {
  NavReceiver& record = VOR_Receivers[r];
  const bool ils = r == kIls;
  BcdField(file, record.ActiveFreq, "active frequency");
  BcdField(file, record.SelectedFreq, "selected frequency");
  ConstantBytes(file, ils ? "108.10" : "108.00", kVorFreqTextBytes);
  FloatField(file, record.CourseF, -360.0f, 720.0f, "course used");
  STATE_CheckedField(file, record.Course, 0, 360, kModule, "course");
  ConstantBytes(file, "000", kVorCourseTextBytes);
  STATE_CheckedField(file, record.Autotune, uint8_t{0}, uint8_t{1}, kModule, "autotune byte");
  FloatField(file, record.Bearing10, -1.0f, 3600.0f, "bearing");
  FloatField(file, record.Deviation, -255.0f, 255.0f, "deviation");
  STATE_CheckedField(file, record.ToFrom, uint8_t{0}, uint8_t{2}, kModule, "TO/FROM");
  IdentField(file, record.Ident);
  FloatField(file, record.StationMagVar, -kNoStationMagVar, kNoStationMagVar, "station variation");
  STATE_Field(file, record.DmeAux);
  STATE_CheckedField(file, record.Dme10, -1, INT32_MAX, kModule, "DME distance");
  IdentField(file, record.DmeIdent);
  STATE_Field(file, record.TunedFreqCopy);
  FloatField(file, record.GlideSlope, -kNoStationMagVar, kNoStationMagVar, "marker or glide slope");
  IndexField(file, record.StationIndex, "station index");
  IndexField(file, record.DmeIndex, "DME index");
  SYS_RecomputedField(file, 0);  // the power word, pointed again after the load
  FloatField(file, record.DistanceToGo, -1e9f, 1e9f, "distance to go");
}

void VorBlock(PanelStateFile& file) {
  for (size_t r = 0; r < kVorReceiverCount; ++r) {
    TextField(file, VOR_FreqText[r], IsFreqText, "frequency text");
    TextField(file, VOR_CourseText[r], IsCourseText, "course text");
  }
  STATE_CheckedField(file, VOR_BlinkCounter, 0, kBlinkWrap, kModule, "blink counter");
  STATE_CheckedField(file, VOR_TuneStep, 0, kVorTuneStepLast, kModule, "tuning step");
  for (size_t r = 0; r < kVorReceiverCount; ++r) ReceiverFields(file, r);
  STATE_CheckedField(file, VOR_PowerFlags[0], 0, 1, kModule, "VOR 1 power flag");
}

void SendIls() {
  const NavReceiver& ils = VOR_Receivers[kIls];
  FS_SendOwnKeyEvent(kKeyNav1Frequency, ils.ActiveFreq);
  FS_SendOwnKeyEvent(kKeyNav1Course, static_cast<uint32_t>(ils.Course));
}

}  // namespace

void VOR_SaveState(PanelStateFile& file) { VorBlock(file); }

void VOR_LoadState(PanelStateFile& file) {
  STATE_WholeBlock(file, VorBlock, kModule);
  PointPowerWords();
  SendIls();
}

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

namespace {

// Refreshes one host value; a value that is not finite or out of its range is refused with a
// log line (once, until a good value comes again) and the last good one is kept.
void ReadToken(VorToken token) {
  const size_t t = static_cast<size_t>(token);
  const TokenShape& shape = kTokens[t];
  FS_RefreshCheckedVar(gTokenRecords[t], shape.id, shape.lowest, shape.highest, gToken[t], gTokenRefused[t], kModule);
}

double Token(VorToken token) { return gToken[static_cast<size_t>(token)]; }
int32_t Whole(VorToken token) { return static_cast<int32_t>(Token(token)); }

// The first four characters of a text token (a station's ident), widened; empty when the host
// hands a number.
void ReadIdent(int32_t tokenId, char16_t (&out)[kNavReceiverIdentUnits]) {
  std::fill(std::begin(out), std::end(out), u'\0');
  HostVarRecord* record = FS_RefreshVar(FS_HostVar(tokenId));
  if (record == nullptr || record->valueType != HOST_VAR_TYPE_TEXT || record->valuePointer == nullptr) return;
  const auto* text = static_cast<const unsigned char*>(record->valuePointer);
  for (int i = 0; i < kNavReceiverIdentUnits - 1 && text[i] != 0; ++i) out[i] = static_cast<char16_t>(text[i]);
}

bool SameIdent(const char16_t* a, const char16_t* b) {
  for (int i = 0; i < kNavReceiverIdentUnits; ++i) {
    if (a[i] != b[i]) return false;
    if (a[i] == u'\0') return true;
  }
  return true;
}

// A record of the database or of its spare blocks.
bool ValidRecord(int32_t index) {
  return NAV_Records != nullptr && index >= 0 && index < NAV_RecordCount + NAV_SPARE_RECORDS &&
         index < NAV_RecordCapacity;
}

double ElevationFt(const NavRecord& record) { return record.Elevation == kNoValue ? 0.0 : record.Elevation; }

// Height above ground, feet.
double HeightFt() { return (Token(TOK_ALTITUDE) - Token(TOK_GROUND) / 256.0) * kFeetPerMetre; }

// The station's magnetic variation from a host value, 65536 a turn.
float MagVarOf(double hostUnits) {
  return -GEO_AngleDiffSigned(static_cast<float>(hostUnits * 360.0 / kMagVarUnitsPerTurn), 0.0f);
}

// A course deviation folded to the TO side (FROM when beyond 90 degrees), scaled and limited.
float FoldedDeviation(float d, uint8_t* toFrom) {
  if (toFrom != nullptr) *toFrom = kTo;
  if (d < -90.0f) {
    d = -(d + 180.0f);
    if (toFrom != nullptr) *toFrom = kFrom;
  } else if (d > 90.0f) {
    d = -(d - 180.0f);
    if (toFrom != nullptr) *toFrom = kFrom;
  }
  return std::clamp(d * kVorDeviationPerDeg, -kNeedleLimit, kNeedleLimit);
}

// The ILS receiver from the host's first receiver.
void UpdateIls() {
  NavReceiver& ils = VOR_Receivers[kIls];
  ils.CourseF = static_cast<float>(ils.Course);
  const int32_t code = Whole(TOK_NAV1_CODE);
  if ((code & kCodeReceived) == 0) {
    ils.DmeAux = kNoValue;
    ils.Deviation = kNoDeviation;
    ils.ToFrom = kToFromNone;
    ils.GlideSlope = kVorNoGlideslope;
    ils.StationMagVar = kNoStationMagVar;
    ils.Dme10 = -1;
    return;
  }
  const int32_t slot = NAV_RecordCount + kVorIlsStationSlot;
  if ((code & kCodeNoCourse) != 0) {
    ils.ToFrom = kToFromNone;
    ils.Deviation = kNoDeviation;
  } else {
    const float needle = static_cast<float>(Token(TOK_NAV1_NEEDLE));
    ils.Deviation = needle;
    ils.StationIndex = slot;
    ils.StationMagVar = MagVarOf(Token(TOK_NAV1_MAGVAR));
    if (ValidRecord(slot)) {
      NavRecord& station = NAV_Records[slot];
      station.Lat = static_cast<int32_t>(std::trunc(VOR_LocLatRaw * kMicroDegPerLatUnit));
      station.Lon = static_cast<int32_t>(std::trunc(VOR_LocLonRaw * kMicroDegPerLonUnit));
    }
    float t = static_cast<float>(Token(TOK_NAV1_REL_BEARING) + Token(TOK_HEADING)) - ils.StationMagVar;
    if (t >= 360.0f) t -= 360.0f;
    if (t < 0.0f) t += 360.0f;
    if (std::fabs(needle) < kNeedleLimit) ils.CourseF = t - needle * kLocCoursePerNeedle;
    ils.Bearing10 = t * 10.0f;
    const float d = GEO_AngleDiffSigned(t, ils.CourseF);
    ils.ToFrom = kTo;
    if (d < -90.0f || d > 90.0f) {
      ils.ToFrom = kFrom;
      ils.Deviation = -ils.Deviation;
    }
  }
  ils.GlideSlope = Token(TOK_NAV1_GS_PRESENT) != 0.0 ? static_cast<float>(Token(TOK_NAV1_GS_NEEDLE)) : kVorNoGlideslope;
  ReadIdent(kTokenNav1Ident, ils.Ident);
  if ((code & kCodeDme) == 0) {
    ils.Dme10 = -1;
    return;
  }
  ils.Dme10 = static_cast<int32_t>(std::trunc(Token(TOK_NAV1_DME) * 10.0));
  ils.DmeAux = static_cast<int32_t>(std::trunc(Token(TOK_NAV1_DME_AUX)));
  ils.DmeIndex = slot;
  std::copy(std::begin(ils.Ident), std::end(ils.Ident), std::begin(ils.DmeIdent));
}

// The marker beacon, blinking, in VOR 1's and VOR 2's records; the courses they fly.
void UpdateMarkers() {
  const float marker = static_cast<float>(Whole(TOK_MARKER));
  const bool shown = (VOR_BlinkCounter & kBlinkMask) != 0;
  for (size_t r = 0; r < kVorTunableCount; ++r) {
    NavReceiver& vor = VOR_Receivers[r];
    vor.GlideSlope = *BusOf(r) != 0 && shown ? marker : 0.0f;
    VOR_MarkerState[r] = vor.GlideSlope;
    vor.CourseF = static_cast<float>(vor.Course);
  }
  VOR_BlinkCounter = (VOR_BlinkCounter + 1) & kBlinkWrap;
}

// The BCD frequency as decimal MHz x 100 (0x1390 is 11390).
int32_t DecimalFrequency(uint32_t bcd) {
  int32_t value = 0;
  for (int shift = 12; shift >= 0; shift -= 4) value = value * 10 + static_cast<int32_t>((bcd >> shift) & 0xF);
  return 10000 + value;
}

void EmptyIdents(NavReceiver& vor) {
  vor.Ident[0] = u'\0';
  vor.DmeIdent[0] = u'\0';
}

}  // namespace

int32_t VOR_FindStation(const char16_t* ident, uint32_t bcd, int32_t& station, int32_t& dme) {
  station = dme = -1;
  std::array<int32_t, 64> hits{};
  const int count = NAV_FindIdent(hits, ident);
  const int32_t frequency = DecimalFrequency(bcd);
  for (int i = 0; i < count; ++i) {
    const int32_t hit = hits[static_cast<size_t>(i)];
    if (!ValidRecord(hit)) continue;
    const NavRecord& record = NAV_Records[hit];
    if (record.Type < NAV_TYPE_VORDME || record.Type > NAV_TYPE_VORDME + 3) continue;
    if (record.Data[NAV_DATA_FREQUENCY] != frequency) continue;
    if (record.Type == NAV_TYPE_VOR) {
      station = hit;
    } else if (record.Type == NAV_TYPE_DME) {
      dme = hit;
    } else {
      station = dme = hit;
    }
    return hit;
  }
  return -1;
}

namespace {

// Step 36: what the host's second receiver hears, found in the database.
void IdentifyStation(size_t r) {
  NavReceiver& vor = VOR_Receivers[r];
  if (vor.PowerWord == nullptr || *vor.PowerWord == 0) {
    EmptyIdents(vor);
    vor.DmeIndex = -1;
    VOR_PowerFlags[r] = 1;
    return;
  }
  VOR_PowerFlags[r] = 0;
  const int32_t code = Whole(TOK_NAV2_CODE);
  if (Token(TOK_NAV2_RECEIVED) == 0.0 || ((code & kCodeNoCourse) != 0 && (code & kCodeDme) == 0)) {
    vor.StationIndex = vor.DmeIndex = -1;
    EmptyIdents(vor);
    return;
  }
  vor.StationMagVar = MagVarOf(Token(TOK_NAV2_MAGVAR));
  char16_t heard[kNavReceiverIdentUnits];
  ReadIdent(kTokenNav2Ident, heard);
  if (SameIdent(heard, vor.Ident)) return;
  std::copy(std::begin(heard), std::end(heard), std::begin(vor.Ident));
  std::copy(std::begin(heard), std::end(heard), std::begin(vor.DmeIdent));
  VOR_FindStation(heard, vor.ActiveFreq, vor.StationIndex, vor.DmeIndex);
}

bool TunedByAReceiver(int32_t nav) {
  for (size_t r = 0; r < kVorTunableCount; ++r) {
    if (VOR_Receivers[r].StationIndex == nav || VOR_Receivers[r].DmeIndex == nav) return true;
  }
  return false;
}

void SetDisplayWord(int32_t nav, int32_t value) {
  if (!ValidRecord(nav)) return;
  NavRecord& record = NAV_Records[nav];
  if (record.Type >= NAV_TYPE_VORDME && record.Type <= NAV_TYPE_DME) record.Data[NAV_DATA_DISPLAY] = value;
}

// The display word of a station stays 1 while either VOR receiver is tuned to it (its VOR or
// its DME) and goes back to 0 when the last one leaves it, so that a tuned station is drawn once
// with the tuned ones and a station left behind returns to the station list.
void Identify(size_t r) {
  const NavReceiver& vor = VOR_Receivers[r];
  const int32_t station = vor.StationIndex, dme = vor.DmeIndex;
  IdentifyStation(r);
  for (int32_t nav : {station, dme}) {
    if (!TunedByAReceiver(nav)) SetDisplayWord(nav, 0);
  }
  for (int32_t nav : {vor.StationIndex, vor.DmeIndex}) SetDisplayWord(nav, 1);
}

// One step of the cycle that shares the host's second receiver between VOR 1 and VOR 2.
void TuningCycle() {
  const size_t r = static_cast<size_t>(VOR_TuneReceiver & 1);
  switch (VOR_TuneStep) {
    case 0: {
      VOR_TuneReceiver = (VOR_TuneReceiver - 1) & 1;
      VOR_TuneStep = 1;
      NavReceiver& vor = VOR_Receivers[static_cast<size_t>(VOR_TuneReceiver)];
      if (vor.Autotune == 0) {
        vor.ActiveFreq = vor.TunedFreqCopy = vor.SelectedFreq;
      } else {
        vor.ActiveFreq = VOR_FrequencyToBcd(VOR_AutotuneFrequencies[static_cast<size_t>(VOR_TuneReceiver)]);
        vor.TunedFreqCopy = VOR_FrequencyToBcd(VOR_AutotuneCourses[static_cast<size_t>(VOR_TuneReceiver)]);
      }
      FS_SendOwnKeyEvent(kKeyNav2Frequency, vor.ActiveFreq);
      FS_SendOwnKeyEvent(kKeyNav2Course, static_cast<uint32_t>(static_cast<int32_t>(vor.CourseF)));
      break;
    }
    case kVorIdentifyStep:
      VOR_TuneStep = kVorTuneStepLast;
      Identify(r);
      break;
    case kVorTuneStepLast:
      if (gAutotune != nullptr) gAutotune(static_cast<int32_t>(r));
      VOR_TuneStep = 0;
      break;
    default: VOR_TuneStep = VOR_TuneStep + 1; break;
  }
}

// Bearing, deviation and slant DME of one VOR receiver, from the station's position.
void BearingAndDme() {
  VOR_BearingReceiver = (VOR_BearingReceiver - 1) & 1;
  const size_t q = static_cast<size_t>(VOR_BearingReceiver);
  NavReceiver& vor = VOR_Receivers[q];
  const double h = HeightFt();
  float dist = -1.0f;
  bool valid = false;
  if (ValidRecord(vor.StationIndex)) {
    const NavRecord& station = NAV_Records[vor.StationIndex];
    float brg = 0.0f;
    GEO_DistanceBearing(ADS_AircraftLat, ADS_AircraftLon, station.Lat, station.Lon, dist, brg, vor.StationMagVar);
    valid = std::isfinite(dist) && std::isfinite(brg) && dist * kFeetPerNm > h - ElevationFt(station);
    if (valid) {
      vor.Bearing10 = brg * 10.0f;
      int k = static_cast<int>(q) * kSecondNeedlePhase + VOR_NoisePhase;
      if (k > kVorSineSteps - 1) k -= kVorSineSteps;
      const float sine = VOR_SineTable[static_cast<size_t>(k)];
      const float w = dist > kWanderNearNm ? kWanderDeg * sine / dist : kWanderDeg * sine;
      gRmiBearing[q] = (brg + w - Token(TOK_HEADING) - 90.0) * 2.0 * std::numbers::pi / 360.0;
      vor.Deviation = FoldedDeviation(GEO_AngleDiffSigned(brg, vor.CourseF), &vor.ToFrom);
      VOR_NdDeviation[q] = FoldedDeviation(GEO_AngleDiffSigned(brg + w, vor.CourseF), nullptr);
    }
  }
  if (!valid) {
    vor.Bearing10 = kNoBearing;
    vor.Deviation = kNoDeviation;
    vor.ToFrom = kToFromNone;
    VOR_NdDeviation[q] = kNoDeviation;
    gRmiBearing[q] = q == 0 ? 0.0 : kRmiParkedBearing;
  }
  if (!ValidRecord(vor.DmeIndex)) {
    vor.Dme10 = -1;
    vor.DmeAux = -1;
    gRmiDme[q] = -1.0;
    return;
  }
  const NavRecord& dme = NAV_Records[vor.DmeIndex];
  double horizontal = dist;
  if (!(dist >= 0.0f)) {
    horizontal = std::sqrt(GEO_FlatDistanceSquared(static_cast<float>(ADS_AircraftLat), static_cast<float>(ADS_AircraftLon),
                                                   static_cast<float>(dme.Lat), static_cast<float>(dme.Lon), 2.0f));
  }
  const double g = std::trunc(horizontal * 10.0);
  const double v = (h - ElevationFt(dme)) / kTenthNmFeet;
  const double slant = std::sqrt(g * g + v * v);
  vor.Dme10 = std::isfinite(slant) && slant < INT32_MAX ? static_cast<int32_t>(slant) : -1;
  gRmiDme[q] = vor.Dme10 / 10.0;
}

void ReadHost() {
  for (int t = 0; t < TOK_COUNT; ++t) ReadToken(static_cast<VorToken>(t));
  VOR_PowerFlags[kVorPowerFlagBusFirst] = ELEC_BusAvionics2 == 0 ? 1 : 0;
  VOR_PowerFlags[kVorPowerFlagBusFirst + 1] = ELEC_AcBus2Powered == 0 ? 1 : 0;
  int32_t lat = VOR_LocLatRaw;
  int32_t lon = VOR_LocLonRaw;
  FS_ReadOffset(kOffsetLocLat, sizeof lat, &lat, &FSUIPC_Result);
  FS_ReadOffset(kOffsetLocLon, sizeof lon, &lon, &FSUIPC_Result);
  if (FSUIPC_Process(&FSUIPC_Result) == 0) return;
  VOR_LocLatRaw = lat;
  VOR_LocLonRaw = lon;
}

void OnUpdate() {
  ReadHost();
  VOR_NoisePhase = VOR_NoisePhase >= kVorSineSteps - 1 ? 0 : VOR_NoisePhase + 1;
  UpdateIls();
  VOR_LocDeviation = VOR_Receivers[kIls].Deviation;
  UpdateMarkers();
  TuningCycle();
  BearingAndDme();
}

// The digit windows of one control head.
void PublishHead(size_t r, const char* freq, const char* course, bool point) {
  const int first = VAR_HEAD_FIRST + static_cast<int>(r) * kHeadVars;
  constexpr int kFreqChars[] = {0, 1, 2, 4, 5};
  for (int i = 0; i < 5; ++i) Publish(first + i, SYS_DigitWindowValue(freq[kFreqChars[i]]));
  Publish(first + kHeadPoint, point ? 1.0 : 0.0);
  for (int i = 0; i < 3; ++i) Publish(first + kHeadCourse + i, SYS_DigitWindowValue(course[i]));
}

// The RMI: its power, its flags and compass card, and its needles parked without power.
void RefreshRmi() {
  const int32_t power = gRmiOnAcBus2 ? ELEC_AcBus2Powered : ELEC_BusAvionics2;
  const IrsRecord& irs = IRS_SideWords[SRCSEL_AttSource == 1 ? 1 : 0];
  const bool headingValid = irs[IRS_COMPASS_HEADING] != kNoValue;
  for (size_t r = 0; r < kVorTunableCount; ++r) {
    const bool flagHidden = VOR_Receivers[r].Bearing10 != kNoBearing && power != 0 && VOR_PowerFlags[r] == 0 && headingValid;
    Publish(VAR_RMI_FLAG_1 + static_cast<int>(r), flagHidden ? 0.0 : 1.0);
  }
  Publish(VAR_RMI_HEADING, headingValid && power != 0 ? Token(TOK_HEADING) : -1.0);
  if (power == 0) {
    gRmiBearing = {kRmiParkedBearing, kRmiParkedBearing};
    gRmiDme = {-1.0, -1.0};
  }
  for (size_t r = 0; r < kVorTunableCount; ++r) {
    Publish(VAR_BEARING_1 + static_cast<int>(r), gRmiBearing[r]);
    Publish(VAR_DME_1 + static_cast<int>(r), gRmiDme[r]);
  }
}

void OnInstall(GaugeHeader* gauge) {
  LOG_Write("VOR install...");
  SendIls();
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  VOR_MorseKeyer1.Text = VOR_Receivers[kVor1].Ident;
  VOR_MorseKeyer2.Text = VOR_Receivers[kVor2].Ident;
  for (int k = 0; k < kVorSineSteps; ++k) {
    VOR_SineTable[static_cast<size_t>(k)] = static_cast<float>(std::sin(k * 2.0 * std::numbers::pi / kVorSineSteps));
  }
  gRmiOnAcBus2 = gauge != nullptr && FS_GaugeParameterChar(gauge, kRmiPowerOption) == '1';
}

}  // namespace

void VOR_RefreshDisplays() {
  static constexpr char kBlankFreq[] = "      ";
  static constexpr char kBlankCourse[] = "   ";
  static constexpr char kDashFreq[] = "---.--";
  static constexpr char kDashCourse[] = "---";
  for (size_t r = 0; r < kVorReceiverCount; ++r) {
    if (*BusOf(r) == 0) {
      PublishHead(r, kBlankFreq, kBlankCourse, false);
    } else if (VOR_Receivers[r].Autotune != 0) {
      PublishHead(r, kDashFreq, kDashCourse, true);
    } else {
      PublishHead(r, VOR_FreqText[r].data(), VOR_CourseText[r].data(), true);
    }
  }
}

uint32_t VOR_FrequencyToBcd(int32_t value) {
  if (value < 10800 || value > 11795) return 0;
  int32_t digits = value - 10000;
  uint32_t bcd = 0;
  for (int shift = 0; shift < 16; shift += 4, digits /= 10) bcd |= static_cast<uint32_t>(digits % 10) << shift;
  return bcd;
}

char16_t* VOR_FormatBcdFrequency(char16_t* out, uint32_t bcd) {
  auto digit = [bcd](int n) { return static_cast<char16_t>(u'0' + ((bcd >> (4 * n)) & 0xF) % 10); };
  out[0] = u'1';
  out[1] = digit(3);
  out[2] = digit(2);
  out[3] = u'.';
  out[4] = digit(1);
  out[5] = digit(0);
  out[6] = u'\0';
  return out;
}

int32_t VOR_MorseStep(MorseKeyer& keyer) {
  if (keyer.Text == nullptr || keyer.Text[0] == u'\0') return 0;
  if (SND_IsPlaying(keyer.Playing) != 0) return 1;
  int32_t length = 0;
  while (length < kNavReceiverIdentUnits - 1 && keyer.Text[length] != u'\0') ++length;
  // Only digits and capitals have a code: any other character is passed over in silence.
  auto codeIndex = [](char16_t c) {
    if (c >= u'0' && c <= u'9') return static_cast<int>(c - u'0');
    if (c >= u'A' && c <= u'Z') return 10 + static_cast<int>(c - u'A');
    return -1;
  };
  while (keyer.Letter < length && codeIndex(keyer.Text[keyer.Letter]) < 0) {
    ++keyer.Letter;
    keyer.Element = 0;
  }
  int32_t sound;
  if (keyer.Letter < 0 || keyer.Letter >= length) {
    keyer.Element = 0;
    keyer.Letter = 0;
    sound = keyer.PauseSound;
  } else {
    const uint16_t code = VOR_MorseTable[static_cast<size_t>(codeIndex(keyer.Text[keyer.Letter]))];
    if (keyer.Element < (code & 0xFF)) {
      sound = (code & (0x8000u >> keyer.Element)) != 0 ? keyer.DashSound : keyer.DotSound;
      ++keyer.Element;
    } else {
      keyer.Element = 0;
      ++keyer.Letter;
      sound = keyer.GapSound;
    }
  }
  keyer.Playing = sound;
  SND_Play(sound, 0);
  return 1;
}

void VOR_InstallAutotune(void (*autotune)(int32_t receiver)) { gAutotune = autotune; }

void VOR_SetFmsAutotune(int32_t receiver, int32_t on) {
  if (receiver < 0 || receiver >= kVorTunableCount) return;
  VOR_Receivers[static_cast<size_t>(receiver)].Autotune = on != 0 ? 1 : 0;
}

void VOR_SetAutotuneCourse(int32_t receiver, int32_t frequency) {
  if (receiver < 0 || receiver >= kVorTunableCount) return;
  VOR_AutotuneCourses[static_cast<size_t>(receiver)] = frequency;
}

void VOR_SetAutotuneFrequency(int32_t receiver, int32_t frequency) {
  if (receiver < 0 || receiver >= kVorTunableCount) return;
  VOR_AutotuneFrequencies[static_cast<size_t>(receiver)] = frequency;
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t VOR_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) OnInstall(gauge);
  if (message == PANEL_SERVICE_PRE_UPDATE) OnUpdate();
  VOR_RefreshDisplays();
  RefreshRmi();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

namespace {

// The hundredths byte stepped by 0.05 MHz; it never carries into the MHz. The ILS keeps the
// tenths digit odd (.15 up gives .30, .10 down gives .95).
uint32_t FineStep(uint32_t bcd, int direction, bool ils) {
  uint32_t low = bcd & 0xFF;
  if (direction > 0) {
    low = (low + ((low & 0xF) == 0 ? 0x05 : 0x0B)) & 0xFF;
    if (ils && (low & 0x10) == 0) low = (low + 0x10) & 0xFF;
    if (low >= 0xA0) low = (low + 0x60) & 0xFF;
  } else {
    low = (low - ((low & 0xF) == 5 ? 0x05 : 0x0B)) & 0xFF;
    if (ils && (low & 0x10) == 0) low = (low - 0x10) & 0xFF;
    if (low >= 0xA0) low = (low - 0x60) & 0xFF;
  }
  return (bcd & 0xFF00) | low;
}

// The MHz byte stepped by one in BCD, wrapping within 108 to 117 (VOR) or 108 to 111 (ILS).
uint32_t CoarseStep(uint32_t bcd, int direction, bool ils) {
  uint32_t mhz = (bcd >> 8) & 0xFF;
  const uint32_t highest = ils ? 0x11 : 0x17;
  if (direction > 0) {
    mhz = (mhz & 0xF) == 9 ? mhz + 7 : mhz + 1;
    if (mhz > highest) mhz = 0x08;
  } else {
    mhz = (mhz & 0xF) == 0 ? mhz - 7 : mhz - 1;
    if (mhz < 0x08) mhz = highest;
  }
  return (mhz << 8) | (bcd & 0xFF);
}

void FormatFreqText(size_t r, uint32_t bcd) {
  char16_t wide[kVorFreqTextBytes];
  VOR_FormatBcdFrequency(wide, bcd);
  for (size_t i = 0; i < kVorFreqTextBytes; ++i) VOR_FreqText[r][i] = static_cast<char>(wide[i]);
}

int32_t FreqKnob(size_t r, int direction, uint32_t mouseFlags) {
  NavReceiver& record = VOR_Receivers[r];
  const bool ils = r == kIls;
  if (ils && record.Autotune != 0) return 1;
  const uint32_t from = ils ? record.ActiveFreq : record.SelectedFreq;
  const uint32_t to = mouseFlags == MOUSE_LEFTSINGLE ? FineStep(from, direction, ils) : CoarseStep(from, direction, ils);
  FormatFreqText(r, to);
  if (ils) {
    record.ActiveFreq = to;
    FS_SendOwnKeyEvent(kKeyNav1Frequency, to);
    return 1;
  }
  record.SelectedFreq = to;
  // The cycle starts again with this receiver: its step 0 tunes the other one of the last
  // receiver tuned, so the knob's receiver is tuned on the next update.
  VOR_TuneReceiver = r == kVor1 ? 1 : 0;
  VOR_TuneStep = 0;
  return 1;
}

int32_t CourseKnob(size_t r, int direction, uint32_t mouseFlags) {
  NavReceiver& record = VOR_Receivers[r];
  int32_t course = record.Course + direction * (mouseFlags == MOUSE_LEFTSINGLE ? 1 : 10);
  if (course > 360) course -= 360;
  if (course <= 0) course += 360;
  record.Course = course;
  VOR_CourseText[r] = {static_cast<char>('0' + course / 100 % 10), static_cast<char>('0' + course / 10 % 10),
                       static_cast<char>('0' + course % 10), '\0'};
  if (r == kIls) FS_SendOwnKeyEvent(kKeyNav1Course, static_cast<uint32_t>(course));
  return 1;
}

}  // namespace

int32_t VOR_Vor1CourseUp(MousePoint*, uint32_t mouseFlags) { return CourseKnob(kVor1, 1, mouseFlags); }
int32_t VOR_Vor1CourseDown(MousePoint*, uint32_t mouseFlags) { return CourseKnob(kVor1, -1, mouseFlags); }
int32_t VOR_Vor1FreqUp(MousePoint*, uint32_t mouseFlags) { return FreqKnob(kVor1, 1, mouseFlags); }
int32_t VOR_Vor1FreqDown(MousePoint*, uint32_t mouseFlags) { return FreqKnob(kVor1, -1, mouseFlags); }
int32_t VOR_Vor2CourseUp(MousePoint*, uint32_t mouseFlags) { return CourseKnob(kVor2, 1, mouseFlags); }
int32_t VOR_Vor2CourseDown(MousePoint*, uint32_t mouseFlags) { return CourseKnob(kVor2, -1, mouseFlags); }
int32_t VOR_Vor2FreqUp(MousePoint*, uint32_t mouseFlags) { return FreqKnob(kVor2, 1, mouseFlags); }
int32_t VOR_Vor2FreqDown(MousePoint*, uint32_t mouseFlags) { return FreqKnob(kVor2, -1, mouseFlags); }
int32_t VOR_IlsCourseUp(MousePoint*, uint32_t mouseFlags) { return CourseKnob(kIls, 1, mouseFlags); }
int32_t VOR_IlsCourseDown(MousePoint*, uint32_t mouseFlags) { return CourseKnob(kIls, -1, mouseFlags); }
int32_t VOR_IlsFreqUp(MousePoint*, uint32_t mouseFlags) { return FreqKnob(kIls, 1, mouseFlags); }
int32_t VOR_IlsFreqDown(MousePoint*, uint32_t mouseFlags) { return FreqKnob(kIls, -1, mouseFlags); }
