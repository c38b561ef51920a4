/*
 * Cabin pressurisation: the pressure controller.
 *
 * Once a host tick the controller reads the aircraft's altitude, the ground flag and the left
 * main door; every 19th tick it takes a step:
 *
 *   equalise     on the ground, with the door open or when the ambient pressure exceeds the
 *                cabin's, the cabin takes the ambient pressure (on the ground the field mark
 *                follows); on the ground or with the door open that ends the step
 *   automatic    with AC online and a pack running, the cabin altitude moves 50 ft a step toward
 *                0.7216 x the altitude in metres once that schedule has passed the field mark,
 *                never below the landing altitude once reached, the differential at most 514.5 hPa
 *   manual       with AC bus 2 and a pack, the lever climbs or descends at the rate knob's
 *                ft/min, the differential at most 526.9 hPa
 *   leak         without power or packs the cabin pressure moves 0.5 hPa a step toward ambient
 *                and "CABIN PRESS INOP" is listed
 *
 * The cabin vertical speed follows each step's change (per minute), halved with the last one;
 * the gauge's value moves one per tick toward it. " CABIN ALT" is raised above 10000 ft.
 * Pressures are in tenths of hPa throughout.
 */
#include "systems/press.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "fms/atmosphere.h"
#include "guidance/ads.h"
#include "systems/bleed.h"
#include "systems/elec.h"
#include "systems/sap.h"
#include "systems/system_common.h"

int32_t PRESS_CabinPressure = kPressSeaLevelPressure;
int32_t PRESS_DiffPressure = 0;
int32_t PRESS_CabinAltitude = 0;
int32_t PRESS_CabinVS = 0;
int32_t PRESS_CabinVSShown = 0;
int32_t PRESS_LandingAltitude = 0;
int32_t PRESS_LandingReached = 0;
int32_t PRESS_FieldMark = 0;
int32_t PRESS_ManSwitch = 0;
int32_t PRESS_ManLever = kPressLeverHold;
int32_t PRESS_ManRate = 0;
int32_t PRESS_RamSwitch = 0;
int32_t PRESS_StepCountdown = 0;
int32_t PRESS_StepTick = 0;
int32_t PRESS_AutoShutSwitch = 0;
int32_t PRESS_RamOpen = 0;

namespace {

constexpr const char* kModule = "PRESS";

// ---------------------------------------------------------------------------------------------
// Standard atmosphere tables
// ---------------------------------------------------------------------------------------------

constexpr double kSeaLevelHpa = 1013.25;
constexpr double kLn2 = 0.6931471805599453;

// Natural logarithm of a positive x: x = m x 2^k with m in [0.75, 1.5), then the atanh series.
constexpr double Ln(double x) {
  int k = 0;
  while (x >= 1.5) {
    x /= 2.0;
    ++k;
  }
  while (x < 0.75) {
    x *= 2.0;
    --k;
  }
  const double y = (x - 1.0) / (x + 1.0);
  const double y2 = y * y;
  double term = y;
  double sum = 0.0;
  for (int n = 1; n < 60; n += 2) {
    sum += term / n;
    term *= y2;
  }
  return 2.0 * sum + k * kLn2;
}

// e^x: x = k ln 2 + r with |r| <= ln 2 / 2, then the Taylor series of e^r.
constexpr double Exp(double x) {
  const double kd = x / kLn2;
  const int k = static_cast<int>(kd < 0 ? kd - 0.5 : kd + 0.5);
  const double r = x - k * kLn2;
  double term = 1.0;
  double sum = 1.0;
  for (int n = 1; n < 30; ++n) {
    term *= r / n;
    sum += term;
  }
  for (int i = 0; i < k; ++i) sum *= 2.0;
  for (int i = 0; i > k; --i) sum /= 2.0;
  return sum;
}

constexpr double Pow(double base, double exponent) { return Exp(exponent * Ln(base)); }

// Truncated toward zero, negative values too.
constexpr int32_t Trunc(double v) { return static_cast<int32_t>(v); }

constexpr int kAltitudeTableSize = 425;  // 1050 hPa down to 202 hPa
constexpr int32_t kAltitudeTableTop = 10500;
constexpr int32_t kAltitudeTableStep = 20;
constexpr int kPressureTableSize = 391;  // -1000 ft up to 38000 ft
constexpr int32_t kPressureTableBase = -1000;
constexpr int32_t kPressureTableStep = 100;

constexpr std::array<int32_t, kAltitudeTableSize> MakeAltitudeTable() {
  std::array<int32_t, kAltitudeTableSize> table{};
  for (int i = 0; i < kAltitudeTableSize; ++i) {
    const double hpa = (kAltitudeTableTop - kAltitudeTableStep * i) / 10.0;
    table[static_cast<size_t>(i)] = Trunc((1.0 - Pow(hpa / kSeaLevelHpa, 1.0 / kPressureExponent)) / kPressureLapsePerFt);
  }
  return table;
}

constexpr std::array<int32_t, kPressureTableSize> MakePressureTable() {
  std::array<int32_t, kPressureTableSize> table{};
  for (int i = 0; i < kPressureTableSize; ++i) {
    const double feet = kPressureTableBase + kPressureTableStep * i;
    table[static_cast<size_t>(i)] = Trunc(kSeaLevelHpa * 10.0 * Pow(1.0 - kPressureLapsePerFt * feet, kPressureExponent));
  }
  return table;
}

constexpr std::array<int32_t, kAltitudeTableSize> kAltitudeFromPressure = MakeAltitudeTable();
constexpr std::array<int32_t, kPressureTableSize> kPressureFromAltitude = MakePressureTable();
static_assert(kPressureFromAltitude[10] == 10132 && kPressureFromAltitude[20] == 9771);

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

// Host tokens.
constexpr int32_t kTokenTick = 1;         // 0..65535, about 18 a second
constexpr int32_t kTokenAltitude = 73;    // metres
constexpr int32_t kTokenOnGround = 60;    // 1.0 on the ground
constexpr double kTickWrap = 65536.0;
constexpr double kAltitudeLimitM = 30000.0;  // what the schedule accepts from the host

constexpr int32_t kSoundLever = 48;

constexpr int32_t kTicksPerMinute = 1080;
constexpr double kScheduleFtPerMetre = 0.7216;
constexpr int32_t kScheduleStepFt = 50;
constexpr int32_t kLeakStep = 5;
constexpr int32_t kCabinVSLimit = 2000;
constexpr int32_t kCabinAltAlertFt = 10000;
constexpr int32_t kManRateStep = 100;
constexpr int32_t kManRateBigStep = 1000;
constexpr int32_t kLandingStep = 100;
constexpr int32_t kLandingBigStep = 1000;

// What a saved block may hold.
constexpr int32_t kPressureLimit = 20000;
constexpr int32_t kAltitudeLimit = 60000;

constexpr const char16_t* kCabinPressInop = u"CABIN PRESS INOP";

// ---------------------------------------------------------------------------------------------
// " CABIN ALT"
// ---------------------------------------------------------------------------------------------

int32_t gCabinAltActive = 0;
int32_t gCabinAltProgress = 0;
MfduMessage gCabinAltMessage = {u"      EXCESSIVE CABIN ALT             ",
                                &gCabinAltProgress,
                                7,
                                {u" OXY MASK...........................ON", u" CREW COMMUNICATION..........ESTABLISH",
                                 u" DESCENT.......................AS REQD", u"  IF CABIN ALTITUDE ABOVE 14500FT",
                                 u" PAX OXY MAN OVRD.............ACTIVATE", u"", u""},
                                0};
AlertRecord gCabinAltAlert = {u" CABIN ALT", 0x843, 0, kAlertLevelWarning, kAlertEnginePage | kAlertMasterWarning,
                              &gCabinAltMessage, &SAP_AnnunciatorWords[kSapCabinAlt], &gCabinAltActive};

int32_t gInopListed = 0;
int32_t gLastTick = -1;  // the host tick of the last call; -1 before the first
int32_t gFactor = 0;     // ticks per minute over the ticks of the last step
bool gAmbientRefused = false;

// ---------------------------------------------------------------------------------------------
// Named variables
// ---------------------------------------------------------------------------------------------

enum PressVar : int {
  VAR_LDG_ALT = 0,
  VAR_PRESS_DIFF,
  VAR_CAB_ALT,
  VAR_CAB_VS,
  VAR_MAN_LVR,
  VAR_MAN_RATE,
  VAR_LIGHT_AUTO_SHUT,
  VAR_LIGHT_RAM,
  VAR_LIGHT_RAM_OPEN,
  VAR_LIGHT_MAN,
  VAR_SW_AUTO_SHUT,
  VAR_SW_RAM,
  VAR_SW_MAN,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "PRESS_XML_LdgAlt",        "PRESS_XML_PressDiff",   "PRESS_XML_CabAlt",
    "PRESS_XML_CabVS",         "PRESS_XML_MAN_LVR",     "PRESS_XML_MAN_RATE",
    "PRESS_XML_Light_AIRCON_AUTO_SHUT", "PRESS_XML_Light_RAM", "PRESS_XML_Light_RAM_OPEN",
    "PRESS_XML_Light_MAN",     "PRESS_XML_Switch_AIRCON_AUTO_SHUT", "PRESS_XML_Switch_RAM",
    "PRESS_XML_Switch_MAN"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

void PublishSwitches() {
  Publish(VAR_MAN_LVR, PRESS_ManLever);
  Publish(VAR_MAN_RATE, PRESS_ManRate);
  Publish(VAR_SW_AUTO_SHUT, PRESS_AutoShutSwitch);
  Publish(VAR_SW_RAM, PRESS_RamSwitch);
  Publish(VAR_SW_MAN, PRESS_ManSwitch);
}

void RefreshLights() {
  const bool dc1 = ELEC_DcBus1Powered != 0;
  SYS_PublishFlag(gVarIds[VAR_LIGHT_AUTO_SHUT], dc1 && PRESS_AutoShutSwitch == 0);
  SYS_PublishFlag(gVarIds[VAR_LIGHT_RAM], dc1 && PRESS_RamSwitch != 0);
  SYS_PublishFlag(gVarIds[VAR_LIGHT_RAM_OPEN], dc1 && PRESS_RamOpen != 0);
  SYS_PublishFlag(gVarIds[VAR_LIGHT_MAN], ELEC_Dc1OrAcPowered != 0 && PRESS_ManSwitch != 0);
}

// ---------------------------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------------------------

bool PackRunning() { return BLEED_PackRunning[0] != 0 || BLEED_PackRunning[1] != 0; }

// The ambient pressure in tenths of hPa from the air data, or false (logged once) when it is not
// a finite pressure.
bool Ambient(int32_t& ambient) {
  const double tenths = std::trunc(ADS_StaticPressure * 10.0);
  if (!std::isfinite(tenths) || tenths < 0.0 || tenths > kPressureLimit) {
    if (!gAmbientRefused) LOG_Write("PRESS: static pressure refused");
    gAmbientRefused = true;
    return false;
  }
  gAmbientRefused = false;
  ambient = static_cast<int32_t>(tenths);
  return true;
}

// Caps the differential at `limit` (the cabin then follows the ambient pressure); `atLimit`
// says whether the limit itself already counts as exceeded.
void CapDifferential(int32_t ambient, int32_t limit, bool atLimit) {
  PRESS_DiffPressure = PRESS_CabinPressure - ambient;
  if (PRESS_DiffPressure > limit || (atLimit && PRESS_DiffPressure == limit)) {
    PRESS_CabinPressure = ambient + limit;
    PRESS_DiffPressure = limit;
    PRESS_CabinAltitude = PRESS_AltitudeFromPressure(PRESS_CabinPressure);
  }
}

void Automatic(int32_t ambient) {
  SYS_SetStatusText(kCabinPressInop, gInopListed, false);
  const double metres = std::clamp(SYS_Token(kTokenAltitude), -kAltitudeLimitM, kAltitudeLimitM);
  const int32_t target = static_cast<int32_t>(std::trunc(metres * kScheduleFtPerMetre));
  const int32_t before = PRESS_CabinAltitude;
  if (PRESS_FieldMark <= target) {
    if (PRESS_CabinAltitude < target) {
      if (PRESS_CabinAltitude + kScheduleStepFt < target) PRESS_CabinAltitude += kScheduleStepFt;
    } else {
      PRESS_CabinAltitude -= kScheduleStepFt;
    }
    PRESS_FieldMark = kPressFieldPassed;
  }
  if (PRESS_CabinAltitude >= PRESS_LandingAltitude) PRESS_LandingReached = 1;
  if (PRESS_LandingReached != 0) PRESS_CabinAltitude = std::max(PRESS_CabinAltitude, PRESS_LandingAltitude);
  if (PRESS_CabinAltitude != before) PRESS_CabinPressure = PRESS_PressureFromAltitude(PRESS_CabinAltitude);
  CapDifferential(ambient, kPressMaxDiffAuto, false);
}

void Manual(int32_t ambient) {
  SYS_SetStatusText(kCabinPressInop, gInopListed, false);
  const int32_t change = std::clamp(PRESS_ManRate, 0, kPressManRateMax) / 60;
  if (PRESS_ManLever != kPressLeverHold) {
    PRESS_CabinAltitude += PRESS_ManLever == kPressLeverClimb ? change : -change;
    PRESS_CabinPressure = PRESS_PressureFromAltitude(PRESS_CabinAltitude);
  }
  CapDifferential(ambient, kPressMaxDiffManual, true);
}

// No power or no pack: the cabin leaks toward the ambient pressure.
void Leak(int32_t ambient) {
  SYS_SetStatusText(kCabinPressInop, gInopListed, true);
  if (PRESS_CabinPressure > ambient) {
    PRESS_CabinPressure = std::max(PRESS_CabinPressure - kLeakStep, ambient);
  } else {
    PRESS_CabinPressure = std::min(PRESS_CabinPressure + kLeakStep, ambient);
  }
  PRESS_DiffPressure = PRESS_CabinPressure - ambient;
  PRESS_CabinAltitude = PRESS_AltitudeFromPressure(PRESS_CabinPressure);
}

// One step of the controller at host tick `tick`.
void Step(int32_t tick, bool onGround, bool doorOpen) {
  PRESS_RamOpen = PRESS_RamSwitch;
  PRESS_StepCountdown = kPressStepTicks - 1;
  int32_t elapsed = tick - PRESS_StepTick;
  if (elapsed < 0) elapsed += static_cast<int32_t>(kTickWrap);
  gFactor = elapsed > 0 ? kTicksPerMinute / elapsed : 0;
  int32_t ambient = 0;
  if (!Ambient(ambient)) return;

  const int32_t before = PRESS_CabinAltitude;
  const bool acOnline = ELEC_AcPowerOnline != 0;
  const bool packs = PackRunning();
  if (ambient > PRESS_CabinPressure || onGround || doorOpen) {
    PRESS_CabinPressure = ambient;
    PRESS_DiffPressure = 0;
    PRESS_CabinAltitude = PRESS_AltitudeFromPressure(ambient);
    if (onGround) PRESS_FieldMark = PRESS_CabinAltitude;
    SYS_SetStatusText(kCabinPressInop, gInopListed, !acOnline && !packs && ELEC_AcBus2Powered == 0);
  }
  if (!onGround && !doorOpen) {
    if (PRESS_ManSwitch == 0 && acOnline && packs) {
      Automatic(ambient);
    } else if (PRESS_ManSwitch != 0 && ELEC_AcBus2Powered != 0 && packs) {
      Manual(ambient);
    } else {
      Leak(ambient);
    }
  }
  const int32_t raw = (PRESS_CabinAltitude - before) * gFactor;
  PRESS_CabinVS = std::clamp((PRESS_CabinVS + raw) / 2, -kCabinVSLimit, kCabinVSLimit);
  PRESS_StepTick = tick;
}

// What a pilot sees every tick: the selector, the windows (while the essential bus is powered),
// the lights and " CABIN ALT".
void PublishTick() {
  Publish(VAR_LDG_ALT, PRESS_LandingAltitude);
  if (PRESS_CabinVSShown < PRESS_CabinVS) ++PRESS_CabinVSShown;
  if (PRESS_CabinVSShown > PRESS_CabinVS) --PRESS_CabinVSShown;
  const bool ess = ELEC_EssBusPowered != 0;
  Publish(VAR_PRESS_DIFF, ess ? PRESS_DiffPressure : -1);
  Publish(VAR_CAB_ALT, ess ? PRESS_CabinAltitude : -1);
  Publish(VAR_CAB_VS, ess ? PRESS_CabinVSShown * 2 : -1);
  RefreshLights();
  SYS_SetAlert(gCabinAltAlert, PRESS_CabinAltitude > kCabinAltAlertFt);
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

void Switch(PanelStateFile& file, int32_t& value, const char* field) { STATE_CheckedField(file, value, 0, 1, kModule, field); }

void PressBlock(PanelStateFile& file) {
  Switch(file, PRESS_RamSwitch, "RAM switch");
  STATE_CheckedField(file, PRESS_StepCountdown, 0, kPressStepTicks - 1, kModule, "step countdown");
  STATE_CheckedField(file, PRESS_CabinPressure, 0, kPressureLimit, kModule, "cabin pressure");
  STATE_CheckedField(file, PRESS_DiffPressure, -kPressureLimit, kPressureLimit, kModule, "differential pressure");
  STATE_CheckedField(file, PRESS_CabinAltitude, -kAltitudeLimit, kAltitudeLimit, kModule, "cabin altitude");
  STATE_CheckedField(file, PRESS_CabinVS, -kCabinVSLimit, kCabinVSLimit, kModule, "cabin vertical speed");
  STATE_CheckedField(file, PRESS_StepTick, 0, static_cast<int32_t>(kTickWrap) - 1, kModule, "step tick");
  STATE_CheckedField(file, PRESS_LandingAltitude, kPressLandingAltitudeMin, kPressLandingAltitudeMax, kModule,
                     "landing altitude");
  Switch(file, PRESS_LandingReached, "landing altitude reached");
  STATE_CheckedField(file, PRESS_FieldMark, -kAltitudeLimit, kAltitudeLimit, kModule, "field mark");
  Switch(file, PRESS_ManSwitch, "MAN switch");
  STATE_CheckedField(file, PRESS_ManLever, kPressLeverClimb, kPressLeverDescend, kModule, "manual lever");
  STATE_CheckedField(file, PRESS_ManRate, 0, kPressManRateMax, kModule, "manual rate");
  STATE_CheckedField(file, gCabinAltProgress, 0, kMessageLineCount, kModule, "cabin altitude procedure");
  SYS_AlertWordField(file, gCabinAltAlert, kModule, "CABIN ALT");
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

int32_t PRESS_AltitudeFromPressure(int32_t pressureTenths) {
  const int32_t index = std::clamp((kAltitudeTableTop - pressureTenths) / kAltitudeTableStep, 0, kAltitudeTableSize - 1);
  return kAltitudeFromPressure[static_cast<size_t>(index)];
}

int32_t PRESS_PressureFromAltitude(int32_t altitudeFt) {
  const int32_t index = std::clamp((altitudeFt - kPressureTableBase) / kPressureTableStep, 0, kPressureTableSize - 1);
  return kPressureFromAltitude[static_cast<size_t>(index)];
}

// ---------------------------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------------------------

void PRESS_Update() {
  const bool onGround = SYS_Token(kTokenOnGround) == 1.0;
  const bool doorOpen = ELEC_RefreshDoorToken() == 1.0;
  const double rawTick = SYS_Token(kTokenTick);
  const int32_t tick = static_cast<int32_t>(std::clamp(std::trunc(rawTick), 0.0, kTickWrap - 1.0));
  if (tick == gLastTick) return;
  gLastTick = tick;
  if (PRESS_StepCountdown > 0) {
    --PRESS_StepCountdown;
  } else {
    Step(tick, onGround, doorOpen);
  }
  PublishTick();
}

void PRESS_SaveState(PanelStateFile& file) { PressBlock(file); }

// A loaded state has taken the current tick's step: the refresh after the load does not count
// the tick again.
void PRESS_LoadState(PanelStateFile& file) {
  if (!STATE_WholeBlock(file, PressBlock, kModule)) return;
  PRESS_CabinVSShown = PRESS_CabinVS;
  gLastTick = static_cast<int32_t>(std::clamp(std::trunc(SYS_Token(kTokenTick)), 0.0, kTickWrap - 1.0));
}

int32_t PRESS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("PRESS install...");
      SYS_RegisterNamedVars(kVarNames, gVarIds);
      PublishSwitches();
      break;
    case PANEL_SERVICE_PRE_UPDATE: PRESS_Update(); break;
    case PANEL_SERVICE_STATE_LOADED: PublishSwitches(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse handlers
// ---------------------------------------------------------------------------------------------

namespace {

bool LeftClick(uint32_t mouseFlags) { return (mouseFlags & MOUSE_LEFTSINGLE) != 0; }

// Moves a selector by the small step on a left click, by the big one on any other event, each
// only while the result stays within lowest..highest.
void StepSelector(int32_t& value, int32_t small, int32_t big, int32_t lowest, int32_t highest, uint32_t mouseFlags) {
  SYS_StepWithin(value, LeftClick(mouseFlags) ? small : big, lowest, highest);
}

void MoveLever(int32_t position) {
  if (position != PRESS_ManLever) {
    PRESS_ManLever = position;
    SND_Play(kSoundLever, 0);
  }
  Publish(VAR_MAN_LVR, PRESS_ManLever);
}

}  // namespace

int32_t PRESS_LandingAltitudeDown(MousePoint*, uint32_t mouseFlags) {
  PRESS_LandingReached = 0;
  StepSelector(PRESS_LandingAltitude, -kLandingStep, -kLandingBigStep, kPressLandingAltitudeMin,
               kPressLandingAltitudeMax, mouseFlags);
  return 1;
}

int32_t PRESS_LandingAltitudeUp(MousePoint*, uint32_t mouseFlags) {
  PRESS_LandingReached = 0;
  StepSelector(PRESS_LandingAltitude, kLandingStep, kLandingBigStep, kPressLandingAltitudeMin, kPressLandingAltitudeMax,
               mouseFlags);
  return 1;
}

int32_t PRESS_ManRateDown(MousePoint*, uint32_t mouseFlags) {
  // A left click stops at 100 ft/min; the big step may reach 0.
  StepSelector(PRESS_ManRate, -kManRateStep, -kManRateBigStep, LeftClick(mouseFlags) ? kManRateStep : 0,
               kPressManRateMax, mouseFlags);
  Publish(VAR_MAN_RATE, PRESS_ManRate);
  return 1;
}

int32_t PRESS_ManRateUp(MousePoint*, uint32_t mouseFlags) {
  StepSelector(PRESS_ManRate, kManRateStep, kManRateBigStep, 0, kPressManRateMax, mouseFlags);
  Publish(VAR_MAN_RATE, PRESS_ManRate);
  return 1;
}

int32_t PRESS_ManLeverClimb(MousePoint*, uint32_t) {
  MoveLever(std::max(PRESS_ManLever - 1, kPressLeverClimb));
  return 1;
}

int32_t PRESS_ManLeverHold(MousePoint*, uint32_t) {
  MoveLever(kPressLeverHold);
  return 1;
}

int32_t PRESS_ManLeverDescend(MousePoint*, uint32_t) {
  MoveLever(std::min(PRESS_ManLever + 1, kPressLeverDescend));
  return 1;
}

int32_t PRESS_ManSwitchToggle(MousePoint*, uint32_t) {
  SYS_Toggle(PRESS_ManSwitch);
  Publish(VAR_SW_MAN, PRESS_ManSwitch);
  return 1;
}

int32_t PRESS_AutoShutToggle(MousePoint*, uint32_t) {
  SYS_Toggle(PRESS_AutoShutSwitch);
  Publish(VAR_SW_AUTO_SHUT, PRESS_AutoShutSwitch);
  return 1;
}

int32_t PRESS_RamSwitchToggle(MousePoint*, uint32_t) {
  SYS_Toggle(PRESS_RamSwitch);
  PRESS_StepCountdown = kPressStepTicks - 1;
  Publish(VAR_SW_RAM, PRESS_RamSwitch);
  return 1;
}
