/*
 * Engines: the engine indications and their limit alerts.
 *
 * Each update turns the host's raw engine values into the words the cockpit reads, in this
 * order:
 *
 *   EPR        thrust (tokens 633, 652) over a reference by altitude band; below 60 % N1 the
 *              thrust is scaled down so that 18 % N1 reads exactly 1.00; at most 2.00
 *   reversers  a thrust lever (tokens 128, 163) below 0 deploys its reverser
 *   TGT        tokens 631, 650 (degrees Rankine) with limits by reverser and starter
 *   N1         tokens 626, 645; from 96.6 % HI, after 360 updates OVSPD
 *   N2         tokens 627, 646 with the same limits table as TGT
 *   fuel       " FUEL PRESS ENG n" while the engine burns fuel without fuel pressure
 *
 * then the display offsets: the few units the displays add to one engine's N1, N2 and TGT so
 * that the two never read exactly alike, re-armed whenever that engine's fuel flow drops.
 *
 * Alerts go out on transitions only. The limit alerts carry their procedure messages; a HI alert
 * that turns into its red alert is cleared with its message removed, so that the STATUS page
 * shows only the red procedure. While the thrust rating tolerates it (TO, GA, FLX, MCT) TGT and
 * N2 may sit above amber for 5400 updates before HI.
 *
 * The engine start (starters, fuel flow and fuel used, the panel and the saved block) is not
 * simulated yet; its words keep their start values.
 */
#include "systems/eng.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/fs.h"
#include "core/log.h"
#include "guidance/afcas.h"
#include "platform/os/clock.h"
#include "systems/elec.h"
#include "systems/fuel.h"
#include "systems/hydr.h"
#include "systems/sap.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

std::array<EngineLimitRecord, kEngineCount> ENG_N1{};
std::array<EngineLimitRecord, kEngineCount> ENG_N2{};
std::array<EngineLimitRecord, kEngineCount> ENG_Tgt{};
std::array<EngineEprRecord, kEngineCount> ENG_Epr{};

const std::array<std::array<float, kEprBandCount>, 2> ENG_EprReferenceTable = {{
    {178.66f, 159.78f, 137.09f, 120.41f, 101.83f, 85.19f, 70.24f, 53.54f, 53.54f},
    {186.94f, 158.85f, 132.52f, 116.24f, 103.67f, 90.27f, 76.06f, 57.84f, 57.84f},
}};
int32_t ENG_EprTableOption = 0;

std::array<int32_t, kDisplayJitterCount> ENG_DisplayJitter{};
int32_t ENG_DisplayJitterSide = 0;

// Not simulated yet (engine start): tests set them.
std::array<int32_t, kEngineCount> ENG_FuelFlow{-1, -1};
std::array<double, kEngineCount> ENG_FuelFlowPph{};
std::array<int32_t, kEngineCount> ENG_StarterEngaged{};

namespace {

// The lines of the procedures; the line counts include the trailing empty lines.
constexpr int32_t kHiLines = 7;
constexpr int32_t kOverLines = 5;
constexpr std::array<const char16_t*, kMessageLineCount> HiLines(const char16_t* monitor, const char16_t* condition) {
  return {u" THRUST LEVER...................RETARD", monitor, condition,
          u" FUEL LEVER.......................SHUT", u" SINGLE ENG PROC(QRH)............APPLY", u"", u""};
}
constexpr std::array<const char16_t*, kMessageLineCount> kOverLineTexts = {
    u" THRUST LEVER...................RETARD", u"  IF ALERT PERSISTS:                  ",
    u" FUEL LEVER.......................SHUT", u"", u""};

std::array<int32_t, kEngMessageCount> gMessageProgress{};

constexpr MfduMessage HiMessage(const char16_t* title, int index, const char16_t* monitor, const char16_t* condition) {
  return {title, &gMessageProgress[static_cast<size_t>(index)], kHiLines, HiLines(monitor, condition), 0};
}
constexpr MfduMessage OverMessage(const char16_t* title, int index) {
  return {title, &gMessageProgress[static_cast<size_t>(index)], kOverLines, kOverLineTexts, 0};
}

constexpr const char16_t* kN1Monitor = u" N1............................MONITOR";
constexpr const char16_t* kN1Condition = u"  IF N1 CANNOT BE CONTROLLED:         ";
constexpr const char16_t* kN2Monitor = u" N2............................MONITOR";
constexpr const char16_t* kN2Condition = u"  IF N2 CANNOT BE CONTROLLED:         ";
constexpr const char16_t* kTgtMonitor = u" TGT...........................MONITOR";
constexpr const char16_t* kTgtCondition = u"  IF TGT CANNOT BE CONTROLLED:        ";

}  // namespace

std::array<MfduMessage, kEngMessageCount> ENG_Messages = {{
    HiMessage(u"            N1 HI            ", 0, kN1Monitor, kN1Condition),
    HiMessage(u"            N1 HI            ", 1, kN1Monitor, kN1Condition),
    OverMessage(u"            N1 OVERSPEED             ", 2),
    OverMessage(u"            N1 OVERSPEED             ", 3),
    HiMessage(u"            N2 HI            ", 4, kN2Monitor, kN2Condition),
    HiMessage(u"            N2 HI            ", 5, kN2Monitor, kN2Condition),
    OverMessage(u"            N2 OVERSPEED              ", 6),
    OverMessage(u"            N2 OVERSPEED              ", 7),
    HiMessage(u"            TGT HI            ", 8, kTgtMonitor, kTgtCondition),
    HiMessage(u"            TGT HI            ", 9, kTgtMonitor, kTgtCondition),
    OverMessage(u"            TGT OVERLIMIT             ", 10),
    OverMessage(u"            TGT OVERLIMIT             ", 11),
}};

std::array<int32_t, ENG_ALERT_COUNT> ENG_AlertActive{};

namespace {
constexpr uint32_t kCautionFlags = kAlertEnginePage | kAlertMasterCaution;
constexpr uint32_t kWarningFlags = kAlertEnginePage | kAlertMasterWarning;
constexpr uint32_t kLimitPhases = 0x6E6;
constexpr uint32_t kFuelPressPhases = 0x466;
constexpr uint32_t kEmuxPhases = 0x843;

constexpr AlertRecord Limit(const char16_t* text, int32_t level, int alert) {
  const size_t i = static_cast<size_t>(alert);
  return {text, kLimitPhases, 0, level, level == kAlertLevelWarning ? kWarningFlags : kCautionFlags,
          &ENG_Messages[i], nullptr, &ENG_AlertActive[i]};
}
}  // namespace

std::array<AlertRecord, ENG_ALERT_COUNT> ENG_Alerts = {{
    Limit(u" N1 HI ENG 1", kAlertLevelCaution2, 0),
    Limit(u" N1 HI ENG 2", kAlertLevelCaution2, 1),
    Limit(u" N1 OVSPD ENG 1", kAlertLevelWarning, 2),
    Limit(u" N1 OVSPD ENG 2", kAlertLevelWarning, 3),
    Limit(u" N2 HI ENG 1", kAlertLevelCaution2, 4),
    Limit(u" N2 HI ENG 2", kAlertLevelCaution2, 5),
    Limit(u" N2 OVSPD ENG 1", kAlertLevelWarning, 6),
    Limit(u" N2 OVSPD ENG 2", kAlertLevelWarning, 7),
    Limit(u" TGT HI ENG 1", kAlertLevelCaution2, 8),
    Limit(u" TGT HI ENG 2", kAlertLevelCaution2, 9),
    Limit(u" TGT OVLM ENG 1", kAlertLevelWarning, 10),
    Limit(u" TGT OVLM ENG 2", kAlertLevelWarning, 11),
    {u" FUEL PRESS ENG 1", kFuelPressPhases, 0, kAlertLevelCaution2, kCautionFlags, nullptr,
     &SAP_AnnunciatorWords[kSapFuelPress1], &ENG_AlertActive[12]},
    {u" FUEL PRESS ENG 2", kFuelPressPhases, 0, kAlertLevelCaution2, kCautionFlags, nullptr,
     &SAP_AnnunciatorWords[kSapFuelPress2], &ENG_AlertActive[13]},
    {u" EMUX 1 SINGLE CHAN", kEmuxPhases, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr, nullptr,
     &ENG_AlertActive[14]},
    {u" EMUX 2 SINGLE CHAN", kEmuxPhases, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr, nullptr,
     &ENG_AlertActive[15]},
}};

namespace {

// Token variables, engine 1 then engine 2.
constexpr int32_t kTokenAltitude = 73;                // metres
constexpr std::array<int32_t, kEngineCount> kTokenThrust = {633, 652};  // pounds
constexpr std::array<int32_t, kEngineCount> kTokenLever = {128, 163};   // below 0: reverse
constexpr std::array<int32_t, kEngineCount> kTokenTgt = {631, 650};     // degrees Rankine
constexpr std::array<int32_t, kEngineCount> kTokenN1 = {626, 645};      // percent
constexpr std::array<int32_t, kEngineCount> kTokenN2 = {627, 646};      // percent
constexpr std::array<int32_t, kEngineCount> kTokenFuelValve = {130, 165};

constexpr double kFeetPerMetre = 3.28083;
constexpr double kEprBandFeet = 5000.0;
constexpr int kEprBandLast = 7;          // the last band with a band above it
constexpr int32_t kEprN1Full = 600;      // tenths: from here the thrust is taken whole
constexpr int32_t kEprN1Zero = 180;      // tenths: the N1 at which EPR reads 1.00
constexpr double kEprN1Span = kEprN1Full - kEprN1Zero;
constexpr double kRevLeverScale = -400.0;
constexpr double kRankineOffset = 459.67 + 32.0;
constexpr double kRankinePerCelsius = 1.8;
constexpr double kFuelPressFlow = 30.0;  // pounds per hour

// Limits by reverser and starter: TGT red, TGT amber, N2 red, N2 amber.
struct LimitSet {
  int32_t tgtRed, tgtAmber, n2Red, n2Amber;
};
constexpr LimitSet kStowedLimits{800, 735, 1035, 1005};
constexpr LimitSet kDeployedLimits{685, kEngNoAmberLimit, 850, kEngNoAmberLimit};
constexpr LimitSet kStarterLimits{700, kEngNoAmberLimit, 850, kEngNoAmberLimit};

// The reverse levers; then the model's reverser animation, which the framework registered at
// start: registering its names again looks their ids up.
enum EngVar : int { ENG_VAR_REV_LEVER_L, ENG_VAR_REV_LEVER_R, ENG_VAR_REVERSE_L, ENG_VAR_REVERSE_R, ENG_VAR_COUNT };
constexpr std::array<const char*, ENG_VAR_COUNT> kVarNames = {"xmlRevLeverL", "xmlRevLeverR", "ReverseL", "ReverseR"};
std::array<int32_t, ENG_VAR_COUNT> gVarIds = SYS_UnregisteredIds<ENG_VAR_COUNT>();

// True while the display offsets may be set again; the MASTER start set them first.
bool gJitterArmed = false;

// A double truncated toward zero into an int32, held within its range; 0 for not finite.
int32_t Trunc32(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(std::trunc(value), kLow, kHigh));
}

// A token's value after the host's refresh; 0 when it is missing or not finite.
double Token(int32_t tokenId) {
  HostVarRecord* record = FS_HostVar(tokenId);
  if (record == nullptr) return 0.0;
  FS_RefreshVar(record);
  return std::isfinite(record->value) ? record->value : 0.0;
}

AlertRecord& Alert(int first, int engine) { return ENG_Alerts[static_cast<size_t>(first + engine)]; }
bool Raised(int first, int engine) { return ENG_AlertActive[static_cast<size_t>(first + engine)] != 0; }

void Raise(int first, int engine) {
  if (!Raised(first, engine)) FWS_RaiseAlert(&Alert(first, engine));
}
// Clears the alert where raised, its message removed (the red alert takes its place).
void ClearRemovingMessage(int first, int engine) {
  if (Raised(first, engine)) FWS_ClearAlertEx(&Alert(first, engine), 1);
}
void Clear(int first, int engine) {
  if (Raised(first, engine)) FWS_ClearAlert(&Alert(first, engine));
}

// TGT, N1 and N2 may sit above amber this long under TO, GA, FLX and MCT.
bool TolerantRating() {
  switch (AFCAS_ThrustRating) {
    case AFCAS_RATING_TO:
    case AFCAS_RATING_GA:
    case AFCAS_RATING_FLEX:
    case AFCAS_RATING_MCT: return true;
    default: return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Indications
// ---------------------------------------------------------------------------------------------

void UpdateEpr() {
  const double reference = ENG_EprReference(Token(kTokenAltitude) * kFeetPerMetre);
  for (int e = 0; e < kEngineCount; ++e) {
    double thrust = Token(kTokenThrust[e]);
    const int32_t n1 = ENG_N1[e].value;  // the previous update's
    if (n1 < kEprN1Full) thrust = (n1 - kEprN1Zero) * thrust / kEprN1Span;
    const double epr = std::min(100.0 + thrust / reference, double(kEngEprMax));
    ENG_Epr[e].exact = epr;
    ENG_Epr[e].epr = Trunc32(epr);
  }
}

void UpdateReversers() {
  const bool animate = ELEC_EssBusPowered != 0 && HYDR_Sys1Pressure != 0;
  for (int e = 0; e < kEngineCount; ++e) {
    const double lever = Token(kTokenLever[e]);
    const bool deployed = lever < 0.0;
    ENG_Epr[e].reverserDeployed = deployed ? 1 : 0;
    FS_SetNamedVar(gVarIds[e], deployed ? lever / kRevLeverScale : 0.0);
    if (animate) FS_SetNamedVar(gVarIds[ENG_VAR_REVERSE_L + e], deployed ? 1.0 : 0.0);
  }
}

// The limits of one engine from its reverser and starter.
const LimitSet& Limits(int engine) {
  if (ENG_StarterEngaged[engine] != 0) return kStarterLimits;
  return ENG_Epr[engine].reverserDeployed != 0 ? kDeployedLimits : kStowedLimits;
}

// The three alert states of a HI alert and its red alert: the red one takes the HI one's place
// with the HI procedure removed, and the reverse; normal clears both (their procedures
// cancelled).
void ShowRed(EngineLimitRecord& r, int hi, int red, int e) {
  ClearRemovingMessage(hi, e);
  Raise(red, e);
  r.alertState = ENG_ALERT_RED;
}
void ShowAmber(EngineLimitRecord& r, int hi, int red, int e) {
  ClearRemovingMessage(red, e);
  Raise(hi, e);
  r.alertState = ENG_ALERT_AMBER;
}
void ShowNormal(EngineLimitRecord& r, int hi, int red, int e) {
  Clear(hi, e);
  Clear(red, e);
  r.alertState = ENG_ALERT_NORMAL;
}

// TGT of one engine. A HI alert raised in a tolerant rating holds while TGT stays above amber
// (the counter that let it through restarts at the raise).
void CheckTgt(int e, bool tolerant) {
  EngineLimitRecord& r = ENG_Tgt[e];
  if (r.value > r.redLimit) return ShowRed(r, ENG_ALERT_TGT_HI, ENG_ALERT_TGT_OVLM, e);
  if (r.value > r.amberLimit) {
    r.counter = std::min(r.counter + 1, kEngAmberToleranceUpdates);
    if (r.counter >= kEngAmberToleranceUpdates || !tolerant || r.alertState == ENG_ALERT_AMBER) {
      r.counter = 0;
      return ShowAmber(r, ENG_ALERT_TGT_HI, ENG_ALERT_TGT_OVLM, e);
    }
  }
  ShowNormal(r, ENG_ALERT_TGT_HI, ENG_ALERT_TGT_OVLM, e);
}

// N1 of one engine: high from kEngN1High on, overspeed after kEngN1HighUpdates such updates.
void CheckN1(int e) {
  EngineLimitRecord& r = ENG_N1[e];
  if (r.value < kEngN1High) {
    r.counter = 0;
    return ShowNormal(r, ENG_ALERT_N1_HI, ENG_ALERT_N1_OVSPD, e);
  }
  if (r.counter >= kEngN1HighUpdates) return ShowRed(r, ENG_ALERT_N1_HI, ENG_ALERT_N1_OVSPD, e);
  ++r.counter;
  r.alertState = ENG_ALERT_AMBER;
  Raise(ENG_ALERT_N1_HI, e);
}

// N2 of one engine; in a tolerant rating HI waits for the counter and then holds with it.
void CheckN2(int e, bool tolerant) {
  EngineLimitRecord& r = ENG_N2[e];
  if (r.value > r.redLimit) return ShowRed(r, ENG_ALERT_N2_HI, ENG_ALERT_N2_OVSPD, e);
  if (r.value > r.amberLimit && (r.counter >= kEngAmberToleranceUpdates || !tolerant)) {
    return ShowAmber(r, ENG_ALERT_N2_HI, ENG_ALERT_N2_OVSPD, e);
  }
  ShowNormal(r, ENG_ALERT_N2_HI, ENG_ALERT_N2_OVSPD, e);
  r.counter = r.value > r.amberLimit ? std::min(r.counter + 1, kEngAmberToleranceUpdates) : 0;
}

void UpdateTgt(bool tolerant) {
  for (int e = 0; e < kEngineCount; ++e) {
    EngineLimitRecord& r = ENG_Tgt[e];
    r.value = Trunc32((Token(kTokenTgt[e]) - kRankineOffset) / kRankinePerCelsius);
    const LimitSet& limits = Limits(e);
    r.redLimit = limits.tgtRed;
    r.amberLimit = limits.tgtAmber;
    ENG_N2[e].redLimit = limits.n2Red;
    ENG_N2[e].amberLimit = limits.n2Amber;
  }
  for (int e = 0; e < kEngineCount; ++e) CheckTgt(e, tolerant);
}

void UpdateN1() {
  for (int e = 0; e < kEngineCount; ++e) ENG_N1[e].value = Trunc32(Token(kTokenN1[e]) * 10.0);
  for (int e = 0; e < kEngineCount; ++e) CheckN1(e);
}

void UpdateN2(bool tolerant) {
  for (int e = 0; e < kEngineCount; ++e) {
    ENG_N2[e].value = Trunc32(Token(kTokenN2[e]) * 10.0);
    CheckN2(e, tolerant);
  }
}

void UpdateFuelPressure() {
  for (int e = 0; e < kEngineCount; ++e) {
    const bool wanted = ENG_FuelFlowPph[e] > kFuelPressFlow && FUEL_FeedAvailable[e] == 0 &&
                        Token(kTokenFuelValve[e]) > 0.0;
    SYS_SetAlert(Alert(ENG_ALERT_FUEL_PRESS, e), wanted);
  }
}

void OnInstall(GaugeHeader* gauge) {
  LOG_Write("ENG install...");
  ENG_EprTableOption = FS_GaugeParameterChar(gauge, 0) == '1' ? 1 : 0;
  SYS_RegisterNamedVars(kVarNames, gVarIds);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

double ENG_EprReference(double altitudeFt) {
  if (!std::isfinite(altitudeFt)) altitudeFt = 0.0;
  const int band = static_cast<int>(std::clamp(std::floor(altitudeFt / kEprBandFeet), 0.0, double(kEprBandLast)));
  const double fraction = std::clamp((altitudeFt - band * kEprBandFeet) / kEprBandFeet, 0.0, 1.0);
  const auto& table = ENG_EprReferenceTable[ENG_EprTableOption != 0 ? 1 : 0];
  return table[band] + (table[band + 1] - table[band]) * fraction;
}

void ENG_UpdateIndications() {
  const bool tolerant = TolerantRating();
  UpdateEpr();
  UpdateReversers();
  UpdateTgt(tolerant);
  UpdateN1();
  UpdateN2(tolerant);
  UpdateFuelPressure();
}

void ENG_SetDisplayJitter(int32_t side, int32_t millisecond) {
  const int32_t seed = millisecond | 1;  // made odd
  const std::array<int32_t, 3> values = {seed & 7, seed & 15, seed & 31};
  for (int pair = 0; pair < 3; ++pair) {
    ENG_DisplayJitter[pair * 2] = side == 0 ? values[pair] : 0;
    ENG_DisplayJitter[pair * 2 + 1] = side == 0 ? 0 : values[pair];
  }
}

void ENG_UpdateDisplayJitter() {
  const int side = ENG_DisplayJitterSide == 0 ? 0 : 1;
  if (!(ENG_FuelFlowPph[side] >= kEngJitterFuelFlow)) {
    ENG_DisplayJitter.fill(0);
    gJitterArmed = true;
    return;
  }
  if (!gJitterArmed) return;
  gJitterArmed = false;
  ENG_SetDisplayJitter(side, os::GetLocalTime().millisecond);
}

void ENG_UpdateFuelLeverLights() {
  const bool single = ELEC_DcBus2Powered == 0;
  for (int e = 0; e < kEngineCount; ++e) SYS_SetAlert(Alert(ENG_ALERT_EMUX, e), single);
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

// The engine start's frame is not simulated yet: the update runs the indications and the
// display offsets.
int32_t ENG_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(gauge); break;
    case PANEL_SERVICE_PRE_UPDATE:
      ENG_UpdateIndications();
      ENG_UpdateDisplayJitter();
      break;
    default: break;
  }
  return 0;
}

// Not simulated yet (engine start): the module keeps no saved block, so nothing is written or
// read.
void ENG_SaveState(PanelStateFile&) {}
void ENG_LoadState(PanelStateFile&) {}
