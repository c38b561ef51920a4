/*
 * COM radios and ELT panel.
 *
 * The two VHF radios' frequencies live in the host: each radio has an active frequency (token 23
 * COM 1, 870 COM 2) and a standby one (617, 871), all BCD words (see COM_StepFraction). This
 * module only reads them, steps them and shows them. Each control unit has two windows, L and R;
 * one shows the active frequency and carries the select light, the other the standby one.
 *
 * A knob on the active window sends the host's own step event for the active frequency and
 * nothing more; a knob on the standby window computes the next standby word from the host's
 * current one and sends it with the standby set event. The transfer switch swaps the host's two
 * frequencies and moves the select light, so that the digits stay where they are while their
 * roles change.
 *
 * COM 1 is powered by the essential bus, COM 2 by DC bus 2; an unpowered unit's windows are
 * blank and its lights dark. The ELT panel has a guarded switch and a test button whose light
 * stays on for kComEltTestUpdates updates; both lights need the essential bus.
 *
 * Named variables: per radio "COMn_L_Freq_Disp_0".."_4" and "_DP", the same for R, the two
 * select lights and "COMn_XFR_Switch"; then the four ELT variables. No saved block.
 */
#include "guidance/com.h"

#include <cmath>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "systems/elec.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

std::array<uint8_t, kComRadioCount> COM_ActiveSide{};
int32_t COM_EltSwitch = 0;
int32_t COM_EltGuard = 0;
int32_t COM_EltTestCounter = 0;

namespace {

constexpr int32_t kSoundSwitch = 48;

// Per radio: the host's tokens and the key events this module sends.
struct ComRadio {
  int32_t activeToken;
  int32_t standbyToken;
  int32_t wholeDown, wholeUp, fractionDown, fractionUp;  // the active frequency's steps
  int32_t setStandby;
  int32_t swap;
};
constexpr ComRadio kRadios[kComRadioCount] = {
    {23, 617, 65636, 65637, 65638, 65639, 66371, 66372},
    {870, 871, 66436, 66437, 66438, 66440, 66443, 66444},
};

// Named variables, in registration order: fifteen per radio, then the ELT panel.
enum ComVar : int {
  VAR_RADIO_FIRST = 0,  // per radio: L digits 0-4, L point, R digits 0-4, R point, L light, R light, XFR
  VAR_ELT_LIGHT_ON = VAR_RADIO_FIRST + 30,
  VAR_ELT_LIGHT_ELT,
  VAR_ELT_SWITCH,
  VAR_ELT_GUARD,
  VAR_COUNT
};
constexpr int kRadioVars = 15;
constexpr int kWindowVars = 6;
constexpr int kDigits = 5;
constexpr int kLightL = 12;
constexpr int kLightR = 13;
constexpr int kXfr = 14;
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "COM1_L_Freq_Disp_0", "COM1_L_Freq_Disp_1", "COM1_L_Freq_Disp_2", "COM1_L_Freq_Disp_3", "COM1_L_Freq_Disp_4",
    "COM1_L_Freq_Disp_DP", "COM1_R_Freq_Disp_0", "COM1_R_Freq_Disp_1", "COM1_R_Freq_Disp_2", "COM1_R_Freq_Disp_3",
    "COM1_R_Freq_Disp_4", "COM1_R_Freq_Disp_DP", "COM1_L_Select_Light", "COM1_R_Select_Light", "COM1_XFR_Switch",
    "COM2_L_Freq_Disp_0", "COM2_L_Freq_Disp_1", "COM2_L_Freq_Disp_2", "COM2_L_Freq_Disp_3", "COM2_L_Freq_Disp_4",
    "COM2_L_Freq_Disp_DP", "COM2_R_Freq_Disp_0", "COM2_R_Freq_Disp_1", "COM2_R_Freq_Disp_2", "COM2_R_Freq_Disp_3",
    "COM2_R_Freq_Disp_4", "COM2_R_Freq_Disp_DP", "COM2_L_Select_Light", "COM2_R_Select_Light", "COM2_XFR_Switch",
    "XML_ELT_Light_ON", "XML_ELT_Light_ELT", "XML_ELT_Switch", "XML_ELT_Guard",
};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

const int32_t& BusOf(int radio) { return radio == 0 ? ELEC_EssBusPowered : ELEC_DcBus2Powered; }

// A token's value as the host gives it now (NaN when it has no record).
double TokenValue(int32_t tokenId) {
  HostVarRecord* record = FS_RefreshVar(FS_HostVar(tokenId));
  return record != nullptr ? record->value : std::nan("");
}

// One window: the leading 1 and the four BCD digits from the most significant down, all blank
// for a value that is not a 16-bit word (a negative one among them); the decimal point lit
// while powered.
void PublishWindow(int first, double value, bool powered) {
  const bool shown = powered && std::isfinite(value) && value >= 0.0 && value <= 0xFFFF;
  const auto word = shown ? static_cast<uint32_t>(value) : 0u;
  Publish(first, shown ? 1.0 : kDigitWindowBlank);
  for (int i = 1; i < kDigits; ++i) {
    const uint32_t digit = (word >> (4 * (kDigits - 1 - i))) & 0xF;
    Publish(first + i, shown && digit <= 9 ? static_cast<double>(digit) : kDigitWindowBlank);
  }
  Publish(first + kDigits, powered ? 1.0 : 0.0);
}

void PublishRadio(int radio) {
  const ComRadio& r = kRadios[radio];
  const int first = radio * kRadioVars;
  const bool powered = BusOf(radio) != 0;
  const bool right = COM_ActiveSide[static_cast<size_t>(radio)] != 0;
  const double active = powered ? TokenValue(r.activeToken) : -1.0;
  const double standby = powered ? TokenValue(r.standbyToken) : -1.0;
  PublishWindow(first, right ? standby : active, powered);
  PublishWindow(first + kWindowVars, right ? active : standby, powered);
  Publish(first + kLightL, powered && !right ? 1.0 : 0.0);
  Publish(first + kLightR, powered && right ? 1.0 : 0.0);
}

void PublishXfr(int radio) { Publish(radio * kRadioVars + kXfr, COM_ActiveSide[static_cast<size_t>(radio)]); }

void PublishEltSwitches() {
  Publish(VAR_ELT_SWITCH, COM_EltSwitch);
  Publish(VAR_ELT_GUARD, COM_EltGuard);
}

void PublishSwitches() {
  for (int radio = 0; radio < kComRadioCount; ++radio) PublishXfr(radio);
  PublishEltSwitches();
}

void UpdateElt() {
  if (COM_EltTestCounter > 0) --COM_EltTestCounter;
  const bool powered = ELEC_EssBusPowered != 0;
  Publish(VAR_ELT_LIGHT_ON, powered ? COM_EltSwitch : 0);
  Publish(VAR_ELT_LIGHT_ELT, powered && COM_EltTestCounter > 0 ? 1.0 : 0.0);
}

void OnInstall() {
  LOG_Write("COM install...");
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  PublishSwitches();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

uint16_t COM_StepFraction(uint16_t word, int direction) {
  int32_t low = word & 0xFF;
  const int32_t last = low & 0xF;
  if (direction > 0) {
    low += last == 2 ? 3 : last == 7 ? 9 : 2;
    if (low >= 0xA0) low += 0x60;
  } else {
    low = (low - (last == 0 ? 9 : last == 5 ? 3 : 2)) & 0xFF;
    if (low >= 0xA0) low -= 0x60;
  }
  return static_cast<uint16_t>((word & 0xFF00) | (low & 0xFF));
}

uint16_t COM_StepWhole(uint16_t word, int direction) {
  int32_t value = word;
  const int32_t units = (value >> 8) & 0xF;
  if (direction > 0) {
    value += units == 9 ? 0x700 : 0x100;
    if (((value >> 8) & 0xFF) >= 0x37) value -= 0x1F00;
  } else {
    value -= units == 0 ? 0x700 : 0x100;
    if (((value >> 8) & 0xFF) <= 0x17) value += 0x1F00;
  }
  return static_cast<uint16_t>(value);
}

bool COM_IsFrequencyWord(double value) {
  if (!std::isfinite(value) || value < 0x1800 || value > 0x3697 || value != std::floor(value)) return false;
  const auto word = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 16; shift += 4) {
    if (((word >> shift) & 0xF) > 9) return false;
  }
  const uint32_t last = word & 0xF;
  return last == 0 || last == 2 || last == 5 || last == 7;
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t COM_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(); break;
    case PANEL_SERVICE_PRE_UPDATE:
      for (int radio = 0; radio < kComRadioCount; ++radio) PublishRadio(radio);
      UpdateElt();
      break;
    case PANEL_SERVICE_STATE_LOADED: PublishSwitches(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

int32_t COM_TurnKnob(int radio, int window, int group, int direction) {
  if (radio < 0 || radio >= kComRadioCount) return 1;
  const ComRadio& r = kRadios[radio];
  if (window == COM_ActiveSide[static_cast<size_t>(radio)]) {
    const int32_t event = group == 0 ? (direction > 0 ? r.fractionUp : r.fractionDown)
                                     : (direction > 0 ? r.wholeUp : r.wholeDown);
    FS_SendOwnKeyEvent(event, 0);
    return 1;
  }
  const double standby = TokenValue(r.standbyToken);
  if (!COM_IsFrequencyWord(standby)) {
    LOG_Printf("COM%d: host standby frequency %g is not a COM frequency, knob ignored", radio + 1, standby);
    return 1;
  }
  const auto word = static_cast<uint16_t>(standby);
  const uint16_t next = group == 0 ? COM_StepFraction(word, direction) : COM_StepWhole(word, direction);
  FS_SendOwnKeyEvent(r.setStandby, next);
  return 1;
}

int32_t COM_Transfer(int radio) {
  if (radio < 0 || radio >= kComRadioCount) return 1;
  uint8_t& side = COM_ActiveSide[static_cast<size_t>(radio)];
  side = side != 0 ? 0 : 1;
  LOG_Printf("COM%d XFR %d", radio + 1, side);
  FS_SendOwnKeyEvent(kRadios[radio].swap, 0);
  PublishXfr(radio);
  SND_Play(kSoundSwitch, 0);
  return 1;
}

int32_t COM_EltSwitchClick(MousePoint*, uint32_t mouseFlags) {
  if (SYS_GuardedSwitchClick(COM_EltGuard, COM_EltSwitch, mouseFlags) == SYS_GUARDED_GUARD) SND_Play(kSoundSwitch, 0);
  PublishEltSwitches();
  return 1;
}

int32_t COM_EltTestButton(MousePoint*, uint32_t) {
  COM_EltTestCounter = kComEltTestUpdates;
  return 1;
}
