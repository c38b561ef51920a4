/*
 * ADF receivers.
 *
 * Two automatic direction finders, each with a control unit of two frequency presets, left (L)
 * and right (R), one of them active; the transfer switch makes the other one active. The active
 * frequency goes to the host as a key event (66479 receiver 1, 66556 receiver 2, the frequency
 * word shifted left by 12 bits) whenever it changes and again every 361 updates. Each receiver
 * gives a needle value, the station's relative bearing with a small wander that the ND draws:
 * receiver 1 from the host's ADF (signal strength token 20, relative bearing token 39), receiver
 * 2 from the aircraft's XML gauges ("XML_ADF2_SSR", "XML_ADF2_RADIAL"). Without its bus
 * (receiver 1 the avionics bus, receiver 2 AC bus 2) a receiver keeps its needle, raises its
 * ADF_Unpowered flag and its windows go blank.
 *
 * Each preset shows five digit windows ("ADF1_L_Freq_Disp_0" .. "_4", a leading zero blank) and
 * a decimal point; the select lights mark the active preset and "ADFn_XFR_Switch" the switch.
 *
 * The block in the saved state (96 bytes): the four preset texts, the two selections, four spare
 * words, the two receiver records (21 bytes each) and the two unpowered flags. After a load each
 * receiver's active preset is sent to the host.
 */
#include "guidance/adf.h"

#include <cmath>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "guidance/vor.h"
#include "systems/elec.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

std::array<AdfReceiver, kAdfReceiverCount> ADF_Receivers = {{
    {kAdfInitialFreq, kAdfInitialFreq, 0, {'-', '-', '-', '-', '\0'}, 0},
    {kAdfInitialFreq, kAdfInitialFreq, 0, {'-', '-', '-', '-', '\0'}, 0},
}};
std::array<std::array<char, kAdfTextBytes>, 2 * kAdfReceiverCount> ADF_FreqText = {{
    {'0', '2', '0', '0', '.', '0', '\0'},
    {'0', '2', '0', '0', '.', '0', '\0'},
    {'0', '2', '0', '0', '.', '0', '\0'},
    {'0', '2', '0', '0', '.', '0', '\0'},
}};
std::array<uint8_t, kAdfReceiverCount> ADF_PresetSelect{};
std::array<int32_t, kAdfReceiverCount> ADF_Unpowered{};
int32_t ADF_NoiseCounter = 0;
int32_t ADF_ResendCounter = 0;
std::array<int32_t, 4> ADF_SpareWords{};

namespace {

constexpr const char* kModule = "ADF";

constexpr int32_t kKeyFrequency[kAdfReceiverCount] = {66479, 66556};
constexpr int kHostShift = 12;
constexpr int32_t kResendUpdates = 360;
constexpr int32_t kNoiseWrap = 144;
constexpr int kSecondNeedlePhase = 42;
constexpr double kNeedleOffset = 3600.0;  // tenths of a degree
constexpr double kStrongWander = 10000.0;
constexpr double kWeakWander = 100.0;
constexpr int32_t kSoundTransfer = 48;
constexpr int32_t kTokenStrength = 20;
constexpr int32_t kTokenSpare = 21;
constexpr int32_t kTokenRelBearing = 39;

// Named variables, in registration order: fifteen per receiver, then the second receiver's
// inputs from the XML gauges.
enum AdfVar : int {
  VAR_RECEIVER_FIRST = 0,  // per receiver: L digits 0-4, L point, R digits 0-4, R point, L light, R light, XFR
  VAR_ADF2_SSR = VAR_RECEIVER_FIRST + 30,
  VAR_ADF2_RADIAL,
  VAR_COUNT
};
constexpr int kReceiverVars = 15;
constexpr int kPresetVars = 6;
constexpr int kLightL = 12;
constexpr int kLightR = 13;
constexpr int kXfr = 14;
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "ADF1_L_Freq_Disp_0", "ADF1_L_Freq_Disp_1", "ADF1_L_Freq_Disp_2", "ADF1_L_Freq_Disp_3", "ADF1_L_Freq_Disp_4",
    "ADF1_L_Freq_Disp_DP", "ADF1_R_Freq_Disp_0", "ADF1_R_Freq_Disp_1", "ADF1_R_Freq_Disp_2", "ADF1_R_Freq_Disp_3",
    "ADF1_R_Freq_Disp_4", "ADF1_R_Freq_Disp_DP", "ADF1_L_Select_Light", "ADF1_R_Select_Light", "ADF1_XFR_Switch",
    "ADF2_L_Freq_Disp_0", "ADF2_L_Freq_Disp_1", "ADF2_L_Freq_Disp_2", "ADF2_L_Freq_Disp_3", "ADF2_L_Freq_Disp_4",
    "ADF2_L_Freq_Disp_DP", "ADF2_R_Freq_Disp_0", "ADF2_R_Freq_Disp_1", "ADF2_R_Freq_Disp_2", "ADF2_R_Freq_Disp_3",
    "ADF2_R_Freq_Disp_4", "ADF2_R_Freq_Disp_DP", "ADF2_L_Select_Light", "ADF2_R_Select_Light", "ADF2_XFR_Switch",
    "XML_ADF2_SSR", "XML_ADF2_RADIAL",
};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

int32_t& Preset(int receiver, int preset) {
  AdfReceiver& record = ADF_Receivers[static_cast<size_t>(receiver)];
  return preset == 0 ? record.PresetL : record.PresetR;
}

int32_t ActivePreset(int receiver) { return Preset(receiver, ADF_PresetSelect[static_cast<size_t>(receiver)] != 0 ? 1 : 0); }

const int32_t& BusOf(int receiver) { return receiver == 0 ? ELEC_BusAvionics2 : ELEC_AcBus2Powered; }

void SendPreset(int receiver, int32_t word) {
  FS_TriggerKeyEvent(kKeyFrequency[receiver], static_cast<uint32_t>(word) << kHostShift);
}

void SendActive(int receiver) { SendPreset(receiver, ActivePreset(receiver)); }

std::array<char, kAdfTextBytes>& TextOf(int receiver, int preset) {
  return ADF_FreqText[static_cast<size_t>(receiver * 2 + preset)];
}

// The text of a frequency word: thousands, hundreds, tens, units, point, tenths.
void FormatText(std::array<char, kAdfTextBytes>& text, int32_t word) {
  constexpr int kShifts[] = {16, 12, 8, 4};
  for (int i = 0; i < 4; ++i) text[static_cast<size_t>(i)] = static_cast<char>('0' + ((word >> kShifts[i]) & 0xF) % 10);
  text[4] = '.';
  text[5] = static_cast<char>('0' + (word & 0xF) % 10);
  text[6] = '\0';
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsPresetText(const std::array<char, kAdfTextBytes>& t) {
  return IsDigit(t[0]) && IsDigit(t[1]) && IsDigit(t[2]) && IsDigit(t[3]) && t[4] == '.' && (t[5] == '0' || t[5] == '5') &&
         t[6] == '\0';
}

// A frequency word the knobs can make: BCD digits, tenths 0 or 5, the pair of thousands and
// hundreds 02 to 16.
bool IsAdfWord(int32_t word) {
  if (word < 0 || word > 0x1FFFF) return false;
  for (int shift = 0; shift < 20; shift += 4) {
    if (((word >> shift) & 0xF) > 9) return false;
  }
  const int32_t tenths = word & 0xF;
  const int32_t pair = ((word >> 16) & 0xF) * 10 + ((word >> 12) & 0xF);
  return (tenths == 0 || tenths == 5) && pair >= 2 && pair <= 16;
}

void TextField(PanelStateFile& file, std::array<char, kAdfTextBytes>& text) {
  if (!file.reading) {
    STATE_Bytes(file, text.data(), text.size());
    return;
  }
  std::array<char, kAdfTextBytes> loaded = text;
  STATE_Bytes(file, loaded.data(), loaded.size());
  if (file.overrun) return;
  if (!IsPresetText(loaded)) {
    LOG_Printf("%s: saved preset text is not a frequency", kModule);
    file.rejected = true;
    return;
  }
  text = loaded;
}

void PresetField(PanelStateFile& file, int32_t& word) {
  int32_t loaded = word;
  STATE_Field(file, loaded);
  if (!file.reading || file.overrun) return;
  if (!IsAdfWord(loaded)) {
    LOG_Printf("%s: saved preset 0x%X is not a frequency", kModule, static_cast<uint32_t>(loaded));
    file.rejected = true;
    return;
  }
  word = loaded;
}

void AdfBlock(PanelStateFile& file) {
  for (auto& text : ADF_FreqText) TextField(file, text);
  for (uint8_t& select : ADF_PresetSelect) STATE_CheckedField(file, select, uint8_t{0}, uint8_t{1}, kModule, "preset selection");
  for (int32_t& spare : ADF_SpareWords) STATE_Field(file, spare);
  for (AdfReceiver& record : ADF_Receivers) {
    PresetField(file, record.PresetL);
    PresetField(file, record.PresetR);
    STATE_CheckedField(file, record.Needle, kAdfNeedleNoSignal, 7200, kModule, "needle");
    STATE_Bytes(file, record.Reserved.data(), record.Reserved.size());
    STATE_Field(file, record.ReservedWord);
  }
  for (int32_t& flag : ADF_Unpowered) STATE_CheckedField(file, flag, 0, 1, kModule, "unpowered flag");
}

}  // namespace

void ADF_SaveState(PanelStateFile& file) { AdfBlock(file); }

void ADF_LoadState(PanelStateFile& file) {
  STATE_WholeBlock(file, AdfBlock, kModule);
  for (int r = 0; r < kAdfReceiverCount; ++r) SendActive(r);
}

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

namespace {

double RefreshToken(int32_t tokenId) {
  HostVarRecord* record = FS_RefreshVar(FS_HostVar(tokenId));
  return record != nullptr ? record->value : 0.0;
}

// A needle value from a signal strength and a relative bearing (degrees), with the wander of
// sine-table step k; the signal counts only when it is a finite positive number.
int32_t NeedleOf(double strength, double bearing, int k) {
  if (!(std::isfinite(strength) && strength > 0.0) || !std::isfinite(bearing) || std::fabs(bearing) > 720.0) {
    return kAdfNeedleNoSignal;
  }
  const double sine = VOR_SineTable[static_cast<size_t>(k)];
  const double w = strength > 1.0 ? kStrongWander * sine / strength : kWeakWander * sine;
  return static_cast<int32_t>(std::trunc(bearing * 10.0 + kNeedleOffset + w));
}

void UpdateNeedles() {
  const double strength = RefreshToken(kTokenStrength);
  RefreshToken(kTokenSpare);
  const double bearing = RefreshToken(kTokenRelBearing);
  ADF_NoiseCounter += 1;
  if (ADF_NoiseCounter > kNoiseWrap - 1) ADF_NoiseCounter -= kNoiseWrap;
  const int k = ADF_NoiseCounter / 2;
  int k2 = k + kSecondNeedlePhase;
  if (k2 > kVorSineSteps - 1) k2 -= kVorSineSteps;

  const double ssr = static_cast<float>(FS_GetNamedVar(gVarIds[VAR_ADF2_SSR]));
  const double radial = static_cast<float>(FS_GetNamedVar(gVarIds[VAR_ADF2_RADIAL]));
  const double strengths[kAdfReceiverCount] = {strength, ssr};
  const double bearings[kAdfReceiverCount] = {bearing, radial};
  const int phases[kAdfReceiverCount] = {k, k2};
  for (int r = 0; r < kAdfReceiverCount; ++r) {
    const size_t i = static_cast<size_t>(r);
    ADF_Unpowered[i] = BusOf(r) == 0 ? 1 : 0;
    if (ADF_Unpowered[i] != 0) continue;
    ADF_Receivers[i].Needle = NeedleOf(strengths[i], bearings[i], phases[i]);
  }
}

// The windows of one preset: characters 0 to 3 and 5 of its text, a leading zero blank.
void PublishPreset(int first, const char* text, bool powered) {
  constexpr int kChars[] = {0, 1, 2, 3, 5};
  for (int i = 0; i < 5; ++i) {
    const char c = text[kChars[i]];
    Publish(first + i, i == 0 && c == '0' ? kDigitWindowBlank : SYS_DigitWindowValue(c));
  }
  Publish(first + 5, powered ? 1.0 : 0.0);
}

void PublishXfr(int r) { Publish(r * kReceiverVars + kXfr, ADF_PresetSelect[static_cast<size_t>(r)]); }

void PublishDisplays() {
  static constexpr char kBlank[] = "      ";
  for (int r = 0; r < kAdfReceiverCount; ++r) {
    const int first = r * kReceiverVars;
    const bool powered = BusOf(r) != 0;
    const bool right = ADF_PresetSelect[static_cast<size_t>(r)] != 0;
    PublishPreset(first, powered ? TextOf(r, 0).data() : kBlank, powered);
    PublishPreset(first + kPresetVars, powered ? TextOf(r, 1).data() : kBlank, powered);
    Publish(first + kLightL, powered && !right ? 1.0 : 0.0);
    Publish(first + kLightR, powered && right ? 1.0 : 0.0);
  }
}

void OnInstall() {
  LOG_Write("ADF install...");
  for (int r = 0; r < kAdfReceiverCount; ++r) SendPreset(r, Preset(r, 0));
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  for (int r = 0; r < kAdfReceiverCount; ++r) PublishXfr(r);
}

// Units and tenths: 0.5 kHz steps in the low byte that never carry into the tens.
int32_t StepUnits(int32_t word, int direction) {
  int32_t low = word & 0xFF;
  if (direction > 0) {
    low += (low & 0xF) == 0 ? 0x05 : 0x0B;
    if (low >= 0xA0) low = (low + 0x60) & 0xFF;
  } else {
    low = (low - ((low & 0xF) == 5 ? 0x05 : 0x0B)) & 0xFF;
    if (low >= 0xA0) low = (low - 0x60) & 0xFF;
  }
  return (word & ~0xFF) | low;
}

// Tens: one BCD digit that wraps on its own.
int32_t StepTens(int32_t word, int direction) {
  const int32_t tens = (((word >> 8) & 0xF) + (direction > 0 ? 1 : 9)) % 10;
  return (word & ~0xF00) | (tens << 8);
}

// Thousands and hundreds as one BCD pair from 02 to 16, wrapping.
int32_t StepHundreds(int32_t word, int direction) {
  int32_t pair = ((word >> 16) & 0xF) * 10 + ((word >> 12) & 0xF);
  pair += direction > 0 ? 1 : -1;
  if (pair > 16) pair -= 15;
  if (pair < 2) pair += 15;
  return (word & 0xFFF) | ((pair / 10) << 16) | ((pair % 10) << 12);
}

}  // namespace

void ADF_ResetTuning() {
  for (AdfReceiver& record : ADF_Receivers) record.Needle = 0;
}

void ADF_SendFrequencies() {
  if (ADF_ResendCounter > 0) {
    --ADF_ResendCounter;
    return;
  }
  for (int r = 0; r < kAdfReceiverCount; ++r) SendActive(r);
  ADF_ResendCounter = kResendUpdates;
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t ADF_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(); break;
    case PANEL_SERVICE_PRE_UPDATE:
      UpdateNeedles();
      PublishDisplays();
      break;
    case PANEL_SERVICE_STATE_LOADED:
      for (int r = 0; r < kAdfReceiverCount; ++r) PublishXfr(r);
      break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

int32_t ADF_StepPreset(int receiver, int preset, int group, int direction) {
  if (receiver < 0 || receiver >= kAdfReceiverCount || preset < 0 || preset > 1) return 1;
  int32_t& word = Preset(receiver, preset);
  switch (group) {
    case 0: word = StepUnits(word, direction); break;
    case 1: word = StepTens(word, direction); break;
    default: word = StepHundreds(word, direction); break;
  }
  if (ADF_PresetSelect[static_cast<size_t>(receiver)] == preset) SendPreset(receiver, word);
  FormatText(TextOf(receiver, preset), word);
  return 1;
}

int32_t ADF_Transfer(int receiver) {
  if (receiver < 0 || receiver >= kAdfReceiverCount) return 1;
  uint8_t& select = ADF_PresetSelect[static_cast<size_t>(receiver)];
  select = select != 0 ? 0 : 1;
  SendActive(receiver);
  PublishXfr(receiver);
  SND_Play(kSoundTransfer, 0);
  return 1;
}
