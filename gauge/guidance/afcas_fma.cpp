/*
 * Autoflight annunciations: what the mode logic shows.
 *
 * The mode logic (afcas.cpp) shows its state in three ways that other modules read:
 *
 *  - the ten flight-mode annunciation fields AFCAS_FmaFields, drawn by the primary flight
 *    display: a text of up to eight wide characters, a box flag, a colour index and a blink
 *    counter (odd shown, even hidden, 1 steady; AFCAS_StepFmaBlink counts a flashing field
 *    down once per PFD draw);
 *  - the windows of the flight guidance panel, kept as wide texts and published as digit named
 *    variables for the XML gauges: a digit is its character's code minus that of "0", so a
 *    leading blank of "%3d" is -16; 255 is a dash, 253 the VS window's plus sign;
 *  - the panel's mode lights, each 0 while neither DC bus is powered.
 *
 * Examples: VS -800 publishes 255, -16, 8, 0, 0; VS 0 publishes 253, 0, 0, 0, 0; an altitude of
 * 5000 ft publishes -16, 5, 0 (hundreds of feet, "%3d").
 *
 * The speed target text is the value printed with six decimals cut to three characters: 250
 * shows "250", 99 shows "99.".
 */
#include <cmath>
#include <cstdio>

#include "core/fs.h"
#include "fms/atmosphere.h"
#include "guidance/afcas.h"
#include "systems/elec.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Fields
// ---------------------------------------------------------------------------------------------

namespace {

FmaField* Field(int32_t field) {
  if (field < 0 || field >= kFmaFieldCount) return nullptr;
  return &AFCAS_FmaFields[static_cast<size_t>(field)];
}

}  // namespace

void AFCAS_SetFmaText(int32_t field, std::u16string_view text) {
  FmaField* f = Field(field);
  if (f == nullptr) return;
  f->text.fill(u'\0');
  text.copy(f->text.data(), f->text.size() - 1);
  AFCAS_FmaChanged = 1;
}

void AFCAS_SetFmaColour(int32_t field, int32_t colour) {
  FmaField* f = Field(field);
  if (f == nullptr) return;
  f->colour = colour;
  AFCAS_FmaChanged = 1;
}

void AFCAS_SetFmaBlink(int32_t field, uint32_t blink) {
  FmaField* f = Field(field);
  if (f == nullptr) return;
  f->blink = blink;
  AFCAS_FmaChanged = 1;
}

void AFCAS_SetFmaBox(int32_t field, bool box) {
  FmaField* f = Field(field);
  if (f == nullptr) return;
  f->box = box ? 1 : 0;
  AFCAS_FmaChanged = 1;
}

std::u16string_view AFCAS_FmaText(int32_t field) {
  const FmaField* f = Field(field);
  if (f == nullptr) return {};
  const std::u16string_view all(f->text.data(), f->text.size());
  return all.substr(0, all.find(u'\0'));
}

void AFCAS_MarkFmaChanged() { AFCAS_FmaChanged = 1; }

int32_t AFCAS_StepFmaBlink() {
  for (FmaField& f : AFCAS_FmaFields) {
    if (f.blink <= kFmaSteady) continue;
    --f.blink;
    AFCAS_FmaChanged = 1;
  }
  return 1;
}

void AFCAS_RequestFoCallout(int32_t callout) { AFCAS_FoCalloutRequest = callout; }

// ---------------------------------------------------------------------------------------------
// Window texts and the speed target
// ---------------------------------------------------------------------------------------------

namespace {

// Prints into a wide window text, cut to its capacity with the terminator kept.
template <size_t N>
void PrintWide(std::array<char16_t, N>& to, const char* format, int32_t value) {
  char narrow[16];
  std::snprintf(narrow, sizeof narrow, format, value);
  to.fill(u'\0');
  for (size_t i = 0; i + 1 < N && narrow[i] != '\0'; ++i) to[i] = static_cast<char16_t>(narrow[i]);
}

template <size_t N>
void CopyWide(std::array<char16_t, N>& to, const char16_t* text) {
  to.fill(u'\0');
  for (size_t i = 0; i + 1 < N && text[i] != u'\0'; ++i) to[i] = text[i];
}

}  // namespace

void AFCAS_FormatHdgWindow() {
  if (AFCAS_HdgSelect == kAfcasNoSelection) {
    CopyWide(AFCAS_HdgWindowText, u"---");
  } else {
    PrintWide(AFCAS_HdgWindowText, "%03d", AFCAS_HdgSelect);
  }
}

void AFCAS_FormatVsWindow() {
  if (AFCAS_VsSel == kAfcasNoSelection) {
    CopyWide(AFCAS_VsWindowText, u"----");
  } else {
    PrintWide(AFCAS_VsWindowText, "%04d", AFCAS_VsSel);
  }
}

void AFCAS_FormatAltWindow() { PrintWide(AFCAS_AltWindowText, "%05d", AFCAS_AltSel); }

void AFCAS_SetSpeedTargetText(float value, bool isMach) {
  double knots = isMach ? PERF_MachToIas(value / 1000.0, AFCAS_PressureAltitudeFt()) : value;
  // A target the knots word cannot hold keeps the last one.
  if (!std::isfinite(knots) || std::fabs(knots) >= 1000.0) return;
  AFCAS_SpeedTarget = static_cast<int32_t>(knots);
  char narrow[32];
  std::snprintf(narrow, sizeof narrow, "%03f", knots);
  AFCAS_SpeedTargetText.fill(u'\0');
  for (size_t i = 0; i < 3 && narrow[i] != '\0'; ++i) AFCAS_SpeedTargetText[i] = static_cast<char16_t>(narrow[i]);
}

// ---------------------------------------------------------------------------------------------
// Named variables and digits
// ---------------------------------------------------------------------------------------------

namespace {

constexpr std::array<const char*, AFCAS_VAR_COUNT> kVarNames = {
    "AFCAS_FDFPV_Switch", "AFCAS_FDFPV2_Switch", "AFCAS_SPD_Window_1", "AFCAS_SPD_Window_2",
    "AFCAS_SPD_Window_3", "AFCAS_SPD_SrcSel",    "AFCAS_SPD_SelLight", "AFCAS_ATS_Light",
    "AFCAS_AP1_Light",    "AFCAS_AP2_Light",     "AFCAS_HDG_Window_1", "AFCAS_HDG_Window_2",
    "AFCAS_HDG_Window_3", "AFCAS_HDG_BankSel",   "AFCAS_HDG_SelLight", "AFCAS_NAV_Light",
    "AFCAS_VL_Light",     "AFCAS_APP_Light",     "AFCAS_PROF_Light",   "AFCAS_LVLCH_Light",
    "AFCAS_ALT_Window_1", "AFCAS_ALT_Window_2",  "AFCAS_ALT_Window_3", "AFCAS_ALT_Window_4",
    "AFCAS_VS_Window_1",  "AFCAS_VS_Window_2",   "AFCAS_VS_Window_3",  "AFCAS_VS_Window_4",
    "AFCAS_VS_Window_5",  "FWS_NO_ALAND",
};
std::array<int32_t, AFCAS_VAR_COUNT> gVarIds = SYS_UnregisteredIds<AFCAS_VAR_COUNT>();

// A digit variable's value for one character of a "%d" text.
double DigitValue(char c) { return static_cast<double>(c - '0'); }

// Publishes `count` characters of `text` from variable `firstVar` on.
void PublishDigits(int firstVar, const char* text, int count) {
  for (int i = 0; i < count; ++i) AFCAS_SetVar(firstVar + i, DigitValue(text[i]));
}

void PublishDashes(int firstVar, int count) {
  for (int i = 0; i < count; ++i) AFCAS_SetVar(firstVar + i, kAfcasDigitDash);
}

bool Powered() { return ELEC_DcBus1Powered != 0 || ELEC_DcBus2Powered != 0; }

int32_t Group(int32_t mode) { return mode & 0xF0; }

void PublishLight(int var, bool on) { AFCAS_SetVar(var, Powered() && on ? 1.0 : 0.0); }

}  // namespace

void AFCAS_RegisterVars() { SYS_RegisterNamedVars(kVarNames, gVarIds); }

void AFCAS_SetVar(int var, double value) {
  if (var < 0 || var >= AFCAS_VAR_COUNT) return;
  FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value);
}

double AFCAS_GetVar(int var) {
  if (var < 0 || var >= AFCAS_VAR_COUNT) return 0.0;
  return FS_GetNamedVar(gVarIds[static_cast<size_t>(var)]);
}

void AFCAS_PublishThreeDigits(int firstVar, int32_t value, bool leadingZeros) {
  // Anything a three-character window cannot show is published as dashes.
  if (value == kAfcasNoSelection || value < 0 || value > 999) {
    PublishDashes(firstVar, 3);
    return;
  }
  char text[8];
  std::snprintf(text, sizeof text, leadingZeros ? "%03d" : "%3d", value);
  PublishDigits(firstVar, text, 3);
}

void AFCAS_PublishVsWindow(int32_t value) {
  if (value == kAfcasNoSelection || value < -9999 || value > 9999) {
    PublishDashes(AFCAS_VAR_VS_WINDOW_1, 5);
    return;
  }
  char text[8];
  std::snprintf(text, sizeof text, value == 0 ? "%04d" : "%4d", value < 0 ? -value : value);
  AFCAS_SetVar(AFCAS_VAR_VS_WINDOW_1, value < 0 ? kAfcasVsSignMinus : kAfcasVsSignPlus);
  PublishDigits(AFCAS_VAR_VS_WINDOW_2, text, 4);
}

void AFCAS_PublishHdgWindow() { AFCAS_PublishThreeDigits(AFCAS_VAR_HDG_WINDOW_1, AFCAS_HdgSelect, true); }

void AFCAS_PublishAltWindow() {
  AFCAS_PublishThreeDigits(AFCAS_VAR_ALT_WINDOW_1, AFCAS_AltSel / 100, false);
  AFCAS_SetVar(AFCAS_VAR_ALT_WINDOW_4, AFCAS_StdSelectedOnActiveSide() ? kAfcasAltStdMarker : 0.0);
}

void AFCAS_PublishSpeedWindow() {
  AFCAS_SetVar(AFCAS_VAR_SPD_SRCSEL, AFCAS_SpdSource);
  int32_t selected = AFCAS_MachSelected == 1 ? AFCAS_MachTarget : AFCAS_IasTarget;
  if (AFCAS_SpdSource != 1) selected = kAfcasNoSelection;
  AFCAS_PublishThreeDigits(AFCAS_VAR_SPD_WINDOW_1, selected, true);
}

void AFCAS_PublishNavLight() {
  bool armed = AFCAS_LateralArmedMonitor == AFCAS_LAT_MONITOR_NAV ||
               AFCAS_LateralArmedMonitor == AFCAS_LAT_MONITOR_NAV_NEXT;
  PublishLight(AFCAS_VAR_NAV_LIGHT, Group(AFCAS_LateralMode) == 0x30 || armed);
}

void AFCAS_PublishVorLocLight() {
  PublishLight(AFCAS_VAR_VL_LIGHT,
               Group(AFCAS_LateralMode) == 0x40 || AFCAS_LateralArmedMonitor == AFCAS_LAT_MONITOR_VORLOC);
}

void AFCAS_PublishAppLight() {
  bool landing = Group(AFCAS_LateralMode) == 0x50 && Group(AFCAS_VerticalMode) == 0x60;
  PublishLight(AFCAS_VAR_APP_LIGHT, landing || AFCAS_VerticalArmedMonitor == AFCAS_VERT_MONITOR_GS);
}

void AFCAS_PublishProfLight() {
  PublishLight(AFCAS_VAR_PROF_LIGHT,
               Group(AFCAS_VerticalMode) == 0x40 || AFCAS_VerticalArmedMonitor == AFCAS_VERT_MONITOR_PROF);
}

void AFCAS_PublishHdgSelLight() { PublishLight(AFCAS_VAR_HDG_SELLIGHT, Group(AFCAS_LateralMode) == 0x20); }

void AFCAS_PublishLvlChgLight() { PublishLight(AFCAS_VAR_LVLCH_LIGHT, Group(AFCAS_VerticalMode) == 0x30); }

void AFCAS_PublishSpdSelLight() {
  int32_t s = AFCAS_SpeedMode;
  bool selectable = s == 0x18 || s == 0x28 || s == 0x48 || s == 0x58;
  PublishLight(AFCAS_VAR_SPD_SELLIGHT,
               Group(AFCAS_VerticalMode) != 0x40 && (AFCAS_ThrustMode & 0x10) != 0 && selectable);
}

void AFCAS_PublishAtsLight() { PublishLight(AFCAS_VAR_ATS_LIGHT, AFCAS_ThrustMode != 0); }

void AFCAS_PublishAp1Light() {
  bool engaged = AFCAS_ApState == AFCAS_AP_AP1 || AFCAS_ApState >= AFCAS_AP_DUAL_FROM_AP2;
  AFCAS_SetVar(AFCAS_VAR_AP1_LIGHT, ELEC_DcBus1Powered != 0 && engaged && AFCAS_ServoLink == 0 ? 1.0 : 0.0);
}

void AFCAS_PublishAp2Light() {
  bool engaged = AFCAS_ApState == AFCAS_AP_AP2 || AFCAS_ApState >= AFCAS_AP_DUAL_FROM_AP2;
  AFCAS_SetVar(AFCAS_VAR_AP2_LIGHT, ELEC_DcBus2Powered != 0 && engaged && AFCAS_ServoLink == 0 ? 1.0 : 0.0);
}

void AFCAS_PublishFdFpvSwitches() {
  AFCAS_SetVar(AFCAS_VAR_FDFPV_SWITCH, AFCAS_SwitchWords[AFCAS_SW_FDFPV]);
  AFCAS_SetVar(AFCAS_VAR_FDFPV2_SWITCH, AFCAS_SwitchWords[AFCAS_SW_FDFPV + 1]);
}

void AFCAS_PublishBankSelect() { AFCAS_SetVar(AFCAS_VAR_HDG_BANKSEL, AFCAS_BankSelect); }

void AFCAS_RepublishAll() {
  AFCAS_PublishFdFpvSwitches();
  AFCAS_PublishSpeedWindow();
  AFCAS_PublishSpdSelLight();
  AFCAS_PublishAtsLight();
  AFCAS_PublishAp1Light();
  AFCAS_PublishAp2Light();
  AFCAS_PublishHdgWindow();
  AFCAS_PublishBankSelect();
  AFCAS_PublishHdgSelLight();
  AFCAS_PublishNavLight();
  AFCAS_PublishVorLocLight();
  AFCAS_PublishAppLight();
  AFCAS_PublishProfLight();
  AFCAS_PublishLvlChgLight();
  AFCAS_SetVar(AFCAS_VAR_ALT_WINDOW_4, 0.0);
  AFCAS_PublishThreeDigits(AFCAS_VAR_ALT_WINDOW_1, AFCAS_AltSel / 100, false);
  AFCAS_SetVar(AFCAS_VAR_NO_ALAND, 0.0);
  AFCAS_PublishVsWindow(AFCAS_VsSel);
}
