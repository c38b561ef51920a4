/*
 * Baro setting.
 *
 * Each pilot sets an altimeter setting with a knob and selects standard pressure (STD) with a
 * push button on the glareshield. The settings live here in BARO_Settings: captain, first
 * officer, the standby altimeter's (stepped by the air-data system's standby knob) and a fourth;
 * BARO_StdFlags holds the two STD selections. The air-data system computes the baro-corrected
 * altitudes from them and keeps them in its block of the saved state (BARO_SettingsFields); the
 * primary flight display reads the captain's flag and setting.
 *
 * The two baro windows show a setting as four digit variables, in whole hPa or, when the
 * settings file "Baro.val" says so, in hundredths of an inch of mercury (1013.25 hPa shows
 * "2992"):
 *
 *   captain          "BARO_DispL_0" .. "BARO_DispL_3"   blank without the avionics bus
 *   first officer    "BARO_DispR_0" .. "BARO_DispR_3"   blank without AC bus 2
 *
 * A window shows dashes while its pilot's instruments take their air data from the other side
 * (the captain's air-data source selection, on the seat this panel belongs to). "BARO1_Std" and
 * "BARO2_Std" carry the STD flags. Pressing STD asks the first officer for the STD callout (45)
 * unless the callout module has latched it, and redraws the PFD's altitude tape and the ALT
 * window. The window texts are this module's block of the saved state (12 bytes); they are
 * formatted again from the settings after every load.
 */
#include "guidance/baro.h"

#include <cmath>
#include <cstdio>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "display/du.h"
#include "fms/geodesy.h"
#include "guidance/afcas.h"
#include "guidance/srcsel.h"
#include "systems/call.h"
#include "systems/elec.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

std::array<double, BARO_SETTING_COUNT> BARO_Settings = {kBaroStandardHpa, kBaroStandardHpa, kBaroStandardHpa,
                                                        kBaroStandardHpa};
std::array<int32_t, kBaroPanelCount> BARO_StdFlags{};
int32_t BARO_HostCopyFlag = 0;
std::array<BaroWindowText, kBaroPanelCount> BARO_WindowText = {{{'1', '0', '1', '3', '\0', '\0'},
                                                                {'1', '0', '1', '3', '\0', '\0'}}};

namespace {

constexpr const char* kModule = "BARO";

// Steps of the setting knobs, hPa.
constexpr double kFineStepHpa = 0.25;
constexpr double kCoarseStepHpa = 2.0;
// Inches of mercury per hPa, times 100 for the hundredths the window shows.
constexpr double kHundredthsInHgPerHpa = 29.53 / 10.0;

constexpr int32_t kStdCallout = 45;
constexpr int32_t kSoundRotary = 47;
// The MASTER parameter character that puts this panel on the first officer's seat.
constexpr size_t kSeatOption = 2;

// The window texts shown without power and while the air data comes from the other side.
constexpr const char* kBlankWindow = "    ";
constexpr const char* kDashedWindow = "----";

enum BaroVar : int {
  VAR_DISP_L = 0,  // four digits each
  VAR_DISP_R = VAR_DISP_L + 4,
  VAR_STD_1 = VAR_DISP_R + 4,
  VAR_STD_2,
  VAR_COUNT
};

constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "BARO_DispL_0", "BARO_DispL_1", "BARO_DispL_2", "BARO_DispL_3", "BARO_DispR_0",
    "BARO_DispR_1", "BARO_DispR_2", "BARO_DispR_3", "BARO1_Std",    "BARO2_Std",
};

std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

// 1 on the first officer's seat; read at install.
bool gSide2Seat = false;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

// A window text as FormatWindows writes it: four digits, blanks or minus signs, then zeros.
bool IsWindowText(const BaroWindowText& text) {
  for (size_t i = 0; i < 4; ++i) {
    char c = text[i];
    if (!(c == ' ' || c == '-' || (c >= '0' && c <= '9'))) return false;
  }
  return text[4] == '\0' && text[5] == '\0';
}

void WindowTextField(PanelStateFile& file, BaroWindowText& text, const char* field) {
  if (!file.reading) {
    STATE_Bytes(file, text.data(), text.size());
    return;
  }
  BaroWindowText loaded = text;
  STATE_Bytes(file, loaded.data(), loaded.size());
  if (file.overrun) return;
  if (!IsWindowText(loaded)) {
    LOG_Printf("%s: saved %s is not a window text", kModule, field);
    file.rejected = true;
    return;
  }
  text = loaded;
}

void BaroBlock(PanelStateFile& file) {
  WindowTextField(file, BARO_WindowText[0], "captain's window");
  WindowTextField(file, BARO_WindowText[1], "first officer's window");
}

// A setting of a saved block: a finite number of hPa within 900 to 1050.
void SettingField(PanelStateFile& file, double& hpa, const char* field) {
  double loaded = hpa;
  STATE_Field(file, loaded);
  if (!file.reading || file.overrun) return;
  if (!std::isfinite(loaded) || loaded < kBaroLowestHpa || loaded > kBaroHighestHpa) {
    LOG_Printf("%s: saved %s %g hPa is not a setting, kept %g", kModule, field, loaded, hpa);
    file.rejected = true;
    return;
  }
  hpa = loaded;
}

}  // namespace

void BARO_SaveState(PanelStateFile& file) { BaroBlock(file); }
void BARO_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, BaroBlock, kModule); }

void BARO_SettingsFields(PanelStateFile& file) {
  constexpr std::array<const char*, BARO_SETTING_COUNT> kNames = {"captain's setting", "first officer's setting",
                                                                  "standby setting", "fourth setting"};
  for (size_t i = 0; i < BARO_Settings.size(); ++i) SettingField(file, BARO_Settings[i], kNames[i]);
  STATE_CheckedField(file, BARO_StdFlags[0], 0, 1, kModule, "captain's STD flag");
  STATE_CheckedField(file, BARO_StdFlags[1], 0, 1, kModule, "first officer's STD flag");
}

// ---------------------------------------------------------------------------------------------
// Windows and settings
// ---------------------------------------------------------------------------------------------

namespace {

// "%4d" of a setting in the unit of "Baro.val": whole hPa, or hundredths of an inch of mercury
// rounded half up.
void FormatText(BaroWindowText& text, double hpa) {
  int32_t shown = SET_BaroUnitInHg != 0 ? GEO_RoundAbs(static_cast<float>(hpa * kHundredthsInHgPerHpa))
                                        : static_cast<int32_t>(std::trunc(hpa));
  char formatted[16];
  std::snprintf(formatted, sizeof(formatted), "%4d", shown);
  text.fill('\0');
  for (size_t i = 0; i < 4 && formatted[i] != '\0'; ++i) text[i] = formatted[i];
}

void PublishWindow(BaroVar firstDigit, const char* text) {
  std::array<int32_t, 4> ids{};
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = gVarIds[static_cast<size_t>(firstDigit) + i];
  ELEC_PublishDigits(ids, text);
}

void PublishStdFlags() {
  FS_SetNamedVar(gVarIds[VAR_STD_1], BARO_StdFlags[0]);
  FS_SetNamedVar(gVarIds[VAR_STD_2], BARO_StdFlags[1]);
}

bool LeftClick(uint32_t mouseFlags) { return (mouseFlags & MOUSE_LEFTSINGLE) != 0; }

}  // namespace

void BARO_FormatWindows() {
  FormatText(BARO_WindowText[0], BARO_Settings[BARO_CAPTAIN]);
  FormatText(BARO_WindowText[1], BARO_Settings[BARO_FIRST_OFFICER]);

  // The captain's air data comes from side 1 unless the selection says otherwise; on the first
  // officer's seat the same selection word decides for the right-hand window.
  const char* left = BARO_WindowText[0].data();
  if (ELEC_BusAvionics2 == 0) {
    left = kBlankWindow;
  } else if (SRCSEL_AdcSource != 0 && !gSide2Seat) {
    left = kDashedWindow;
  }
  const char* right = BARO_WindowText[1].data();
  if (ELEC_AcBus2Powered == 0) {
    right = kBlankWindow;
  } else if (SRCSEL_AdcSource == 0 && gSide2Seat) {
    right = kDashedWindow;
  }
  PublishWindow(VAR_DISP_L, left);
  PublishWindow(VAR_DISP_R, right);
}

void BARO_StepSetting(BaroSetting setting, int32_t direction, uint32_t mouseFlags) {
  if (setting < 0 || setting >= BARO_SETTING_COUNT) return;
  double& hpa = BARO_Settings[static_cast<size_t>(setting)];
  bool fine = LeftClick(mouseFlags);
  if (direction > 0) {
    if (fine && hpa < kBaroHighestHpa) hpa += kFineStepHpa;
    if (!fine && hpa <= kBaroHighestHpa - kCoarseStepHpa) hpa += kCoarseStepHpa;
  } else if (direction < 0) {
    if (fine && hpa > kBaroLowestHpa) hpa -= kFineStepHpa;
    if (!fine && hpa >= kBaroLowestHpa + kCoarseStepHpa) hpa -= kCoarseStepHpa;
  }
}

void BARO_CopyHostSetting(double hostHpa) {
  if (!std::isfinite(hostHpa) || hostHpa < kBaroLowestHpa || hostHpa > kBaroHighestHpa) {
    LOG_Printf("%s: host baro %g hPa refused, the settings are kept", kModule, hostHpa);
    return;
  }
  for (BaroSetting setting : {BARO_CAPTAIN, BARO_FIRST_OFFICER, BARO_STANDBY}) BARO_Settings[setting] = hostHpa;
  BARO_FormatWindows();
  BARO_HostCopyFlag = 1;
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

namespace {

// What install ends with and a state load asks for: the windows and the STD flags.
void Republish() {
  BARO_FormatWindows();
  PublishStdFlags();
}

void OnInstall(const GaugeHeader* gauge) {
  LOG_Write("BARO install...");
  gSide2Seat = FS_GaugeParameterChar(gauge, kSeatOption) == '1';
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  Republish();
}

}  // namespace

int32_t BARO_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(gauge); break;
    case PANEL_SERVICE_STATE_LOADED: Republish(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

namespace {

// A setting knob: the step, then both windows whether or not the setting moved.
int32_t Knob(BaroSetting setting, int32_t direction, uint32_t mouseFlags) {
  BARO_StepSetting(setting, direction, mouseFlags);
  BARO_FormatWindows();
  return 1;
}

// A STD button: the flag toggles; selecting STD asks for the first officer's callout unless the
// callout module has latched it.
int32_t StdButton(size_t panel) {
  int32_t& flag = BARO_StdFlags[panel];
  SYS_Toggle(flag);
  if (flag == 1 && CALL_StdCalloutLatch == 0) AFCAS_RequestFoCallout(kStdCallout);
  BARO_FormatWindows();
  PFD_InvalidateAltitudeTape();
  AFCAS_PublishAltWindow();
  FS_SetNamedVar(gVarIds[panel == 0 ? VAR_STD_1 : VAR_STD_2], flag);
  SND_Play(kSoundRotary, 0);
  return 1;
}

}  // namespace

int32_t BARO_CaptainUp(MousePoint*, uint32_t mouseFlags) { return Knob(BARO_CAPTAIN, 1, mouseFlags); }
int32_t BARO_CaptainDown(MousePoint*, uint32_t mouseFlags) { return Knob(BARO_CAPTAIN, -1, mouseFlags); }
int32_t BARO_FirstOfficerUp(MousePoint*, uint32_t mouseFlags) { return Knob(BARO_FIRST_OFFICER, 1, mouseFlags); }
int32_t BARO_FirstOfficerDown(MousePoint*, uint32_t mouseFlags) { return Knob(BARO_FIRST_OFFICER, -1, mouseFlags); }
int32_t BARO_StdButtonLeft(MousePoint*, uint32_t) { return StdButton(0); }
int32_t BARO_StdButtonRight(MousePoint*, uint32_t) { return StdButton(1); }
