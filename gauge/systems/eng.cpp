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
 * The engine start runs before them in the same update. The engine panel has START ARM, the momentary starter switch (engine 1, centre, engine 2), the
 * four-position ignition selector and the VIB switch. A start needs START ARM, a request from the
 * starter switch, start air (BLEED_AirAvailable), power for the ignition position and the engine's
 * fire handle stowed. While all hold the starter is engaged and its host key event (66300 engine
 * 1, 66301 engine 2) goes out on every update, so the host spools the engine; once N1 passes 5 %
 * the host's start goes on by itself, the starter disengages and the engine's generator becomes
 * available to the electrical network (ELEC_Gen1Available, ELEC_Gen2Available).
 *
 * Each update, before the indications, also turns the host's fuel flow, vibration and
 * oil values into what the engine secondary page shows:
 *
 *   fuel flow   tokens 138, 173 (lb/h) corrected below 60 % N1 of the other engine; shown per
 *               hour in the weight unit, -1 at 250 lb/h or less, -2 without DC bus 1 or AC
 *   fuel used   summed every 20 ticks or more (tenths of the weight unit); START ARM resets it
 *   ENG n OUT   a status text while an engine burns no fuel in the air
 *   vibration   tokens 153, 188 x 300 plus the inlet ice; " VIB HI ENG n" above 1000
 *   oil         pressure tokens 562, 572 (lb/ft2), temperature tokens 416, 455 (Rankine)
 *
 * The engine-out and low-oil-pressure words of the annunciator panel are written here. The
 * saved block (280 bytes) keeps the switches, requests, fuel used and the indication records;
 * the engaged flags are not saved, so a pending request engages again on the first update.
 */
#include "systems/eng.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "display/mfdu.h"
#include "guidance/afcas.h"
#include "guidance/mfds.h"
#include "platform/os/clock.h"
#include "systems/antiice.h"
#include "systems/bleed.h"
#include "systems/elec.h"
#include "systems/fire.h"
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

constexpr int32_t kVibLines = 8;
constexpr std::array<const char16_t*, kMessageLineCount> kVibLineTexts = {
    u" VIB..............................ALTN", u"  IF ALTERT PERSISTS:                 ",
    u" THRUSTLEVER....................RETARD", u"  IF VIB IS ACCOMP BY OTHER FAILURE:  ",
    u" FUEL LEVER.......................SHUT", u" SINGLE ENG PROC(QRH)............APPLY", u"", u""};

std::array<int32_t, kEngMessageCount> gMessageProgress{};

constexpr MfduMessage HiMessage(const char16_t* title, int index, const char16_t* monitor, const char16_t* condition) {
  return {title, &gMessageProgress[static_cast<size_t>(index)], kHiLines, HiLines(monitor, condition), 0};
}
constexpr MfduMessage OverMessage(const char16_t* title, int index) {
  return {title, &gMessageProgress[static_cast<size_t>(index)], kOverLines, kOverLineTexts, 0};
}
constexpr MfduMessage VibMessage(int index) {
  return {u"        VIBRATION HIGH       ", &gMessageProgress[static_cast<size_t>(index)], kVibLines, kVibLineTexts, 0};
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
    VibMessage(kEngMessageVib),
    VibMessage(kEngMessageVib + 1),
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
  ENG_RegisterPanelVars();
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  ENG_PublishPanel();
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

// The update runs the start, the indications, the lights and the display offsets in this order.
int32_t ENG_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(gauge); break;
    case PANEL_SERVICE_PRE_UPDATE:
      ENG_UpdateStart();
      ENG_UpdateIndications();
      ENG_RefreshLights();
      ENG_UpdateDisplayJitter();
      break;
    case PANEL_SERVICE_STATE_LOADED: ENG_PublishPanel(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Engine start: state
// ---------------------------------------------------------------------------------------------

int32_t ENG_StartArm = 0;
int32_t ENG_VibAltn = 0;
int32_t ENG_IgnitionSelector = kEngIgnitionInitial;
int32_t ENG_StarterSwitch = kEngStarterCentre;
std::array<int32_t, kEngineCount> ENG_StartRequest{};
std::array<int32_t, kEngineCount> ENG_StarterEngaged{};

std::array<int32_t, kEngineCount> ENG_FuelFlow{kEngFlowLow, kEngFlowLow};
std::array<double, kEngineCount> ENG_FuelFlowPph{};
std::array<int32_t, kEngineCount> ENG_FuelUsed{};

std::array<int32_t, kEngineCount> ENG_Vibration{};
std::array<int32_t, kEngineCount> ENG_OilPressure{};
std::array<std::array<int32_t, 2>, kEngineCount> ENG_OilPressureMarks{};
std::array<int32_t, kEngineCount> ENG_OilTemperature{};
int32_t ENG_SecondaryTimer = 0;

namespace {

constexpr const char* kModule = "ENG";

// Host tokens and key events, engine 1 then engine 2.
constexpr int32_t kTokenTick = 1;
constexpr int32_t kTokenOnGround = 60;
constexpr std::array<int32_t, kEngineCount> kTokenFuelFlow = {138, 173};  // lb/h
constexpr std::array<int32_t, kEngineCount> kTokenVibration = {153, 188};
constexpr std::array<int32_t, kEngineCount> kTokenOilPressure = {562, 572};  // lb/ft2
constexpr std::array<int32_t, kEngineCount> kTokenOilTemp = {416, 455};      // Rankine
constexpr std::array<int32_t, kEngineCount> kKeyStarter = {66300, 66301};
constexpr std::array<int32_t, kEngineCount> kStartCallout = {2, 6};

constexpr int32_t kSoundSelector = 47;
constexpr int32_t kSoundSwitch = 48;
constexpr int32_t kMfdsRequestEngine = 2;

constexpr double kTickWrap = 65536.0;
constexpr double kFuelUsedMinTicks = 20.0;
constexpr double kFuelUsedTicksPerTenth = 6480.0;  // ticks of an hour over ten
constexpr double kEngineOutFlow = 250.0;           // lb/h
constexpr double kKgDivisor = 2.207;
constexpr double kGeneratorN1 = 5.0;               // percent
constexpr double kFlowCorrectionN1 = 60.0;         // percent: below it the other engine's flow is scaled
constexpr double kVibrationScale = 300.0;
constexpr double kVibrationIceN1 = 10.0;           // percent
constexpr int32_t kVibrationPerIce = 10;
constexpr double kOilMarkN2 = 47.9;                // percent
constexpr double kSquareFeetPerInch = 144.0;
constexpr int32_t kOilPressureLow = 5;             // psi

constexpr const char16_t* kIgnitionMemo = u" IGNITION ON";
constexpr std::array<const char16_t*, kEngineCount> kEngineOutTexts = {u"ENG 1 OUT", u"ENG 2 OUT"};
constexpr std::array<int, kEngineCount> kSapEngineOut = {kSapEngineOut1, kSapEngineOut2};
constexpr std::array<int, kEngineCount> kSapLowOil = {kSapLowOilPress1, kSapLowOilPress2};

std::array<int32_t, kEngineCount> gEngineOutListed{};
int32_t gIgnitionMemoListed = 0;
int32_t gLastFuelTick = 0;
std::array<int32_t, kEngineCount> gVibAlertActive{};
constexpr uint32_t kVibPhases = 0x4E2;
std::array<AlertRecord, kEngineCount> gVibAlerts = {{
    {u" VIB HI ENG 1", kVibPhases, 0, kAlertLevelCaution1, kAlertEnginePage, &ENG_Messages[kEngMessageVib], nullptr,
     &gVibAlertActive[0]},
    {u" VIB HI ENG 2", kVibPhases, 0, kAlertLevelCaution1, kAlertEnginePage, &ENG_Messages[kEngMessageVib + 1],
     nullptr, &gVibAlertActive[1]},
}};

// The panel's named variables, in registration order.
enum EngPanelVar : int {
  VAR_IGNITION = 0,
  VAR_STARTER,
  VAR_START_ARM,
  VAR_VIB,
  VAR_LIGHT_START_ARM,
  VAR_FAULT_START_ARM,
  VAR_LIGHT_VIB_HI,
  VAR_LIGHT_VIB_ALTN,
  VAR_LIGHT_FUEL_LEVER_L,
  VAR_LIGHT_FUEL_LEVER_R,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kPanelVarNames = {
    "XML_Switch_ENG_IGNITION",  "XML_Switch_ENG_STARTER", "XML_Switch_ENG_START_ARM", "XML_Switch_ENG_VIB",
    "XML_Light_ENG_START_ARM",  "XML_Fault_ENG_START_ARM", "XML_Light_ENG_VIB_HI",    "XML_Light_ENG_VIB_ALTN",
    "XML_Light_FUEL_LEVER_L",   "XML_Light_FUEL_LEVER_R"};
std::array<int32_t, VAR_COUNT> gPanelVarIds = SYS_UnregisteredIds<VAR_COUNT>();


// The ignition position's power: 0 the essential bus, 1 and 3 DC bus 1, AC or the essential bus,
// 2 DC bus 1 or AC.
bool IgnitionPowered() {
  switch (ENG_IgnitionSelector) {
    case 0: return ELEC_EssBusPowered != 0;
    case 2: return ELEC_Dc1OrAcPowered != 0;
    default: return ELEC_Dc1OrAcPowered != 0 || ELEC_EssBusPowered != 0;
  }
}

void StarterChanged() {
  BLEED_UpdateSupply();
  MFDU_ApplyBusPower();
}

// Stops engine `e`'s starter where it runs and drops its request.
void Disengage(int e) {
  if (ENG_StarterEngaged[e] == 0) return;
  ENG_StarterEngaged[e] = 0;
  ENG_StartRequest[e] = 0;
  BLEED_StarterDemand = std::max(BLEED_StarterDemand - kBleedStarterDemandStep, 0);
  StarterChanged();
}

void UpdateStarters() {
  if (ENG_StartArm == 0) {
    for (int e = 0; e < kEngineCount; ++e) Disengage(e);  // each running starter's demand taken back
    ENG_StartRequest = {0, 0};
    StarterChanged();
    return;
  }
  const bool powered = IgnitionPowered();
  for (int e = 0; e < kEngineCount; ++e) {
    const bool allowed = ENG_StartRequest[e] != 0 && BLEED_AirAvailable != 0 && powered && FIRE_HandleState[e] == 0;
    if (!allowed) {
      Disengage(e);
      continue;
    }
    if (ENG_StarterEngaged[e] == 0) {
      ENG_StarterEngaged[e] = 1;
      BLEED_StarterDemand += kBleedStarterDemandStep;
      AFCAS_FoCalloutRequest = kStartCallout[e];
      StarterChanged();
    }
    FS_SendOwnKeyEvent(kKeyStarter[e], 0);
  }
}

// Vibration from the host's value and the inlet ice while AC is online; " VIB HI ENG n" above
// kEngVibrationHigh.
void UpdateVibration(const std::array<double, kEngineCount>& n1) {
  if (ELEC_AcPowerOnline == 0) return;
  for (int e = 0; e < kEngineCount; ++e) {
    const int32_t ice = n1[e] > kVibrationIceN1 ? kVibrationPerIce * ANTIICE_EngineIce[e] : 0;
    ENG_Vibration[e] = Trunc32(SYS_Token(kTokenVibration[e]) * kVibrationScale + ice);
    SYS_SetAlert(gVibAlerts[e], ENG_Vibration[e] > kEngVibrationHigh);
  }
}

// A generator is available while its engine's N1 is above 5 %, which also ends the start.
void UpdateGenerators(const std::array<double, kEngineCount>& n1) {
  std::array<int32_t*, kEngineCount> available = {&ELEC_Gen1Available, &ELEC_Gen2Available};
  for (int e = 0; e < kEngineCount; ++e) {
    if (n1[e] > kGeneratorN1) {
      Disengage(e);
      ENG_SecondaryTimer = kEngSecondaryTimerFull;
      if (*available[e] == 0) {
        *available[e] = 1;
        ELEC_UpdateBuses();
      }
    } else if (*available[e] != 0) {
      *available[e] = 0;
      ELEC_UpdateBuses();
    }
  }
}

// The host's fuel flow with the start-up correction: an engine's flow is scaled down while the
// other engine is below 60 % N1.
void UpdateFuelFlowPph(const std::array<double, kEngineCount>& n1) {
  for (int e = 0; e < kEngineCount; ++e) {
    double flow = SYS_Token(kTokenFuelFlow[e]);
    if (n1[1 - e] < kFlowCorrectionN1) flow *= (n1[e] - 20.0) / 114.0 + 0.65;
    ENG_FuelFlowPph[e] = flow;
  }
}

void UpdateFuelUsed(double elapsedTicks, int32_t tick, bool onGround) {
  const double divisor = FUEL_WeightUnitKg != 0 ? kKgDivisor : 1.0;
  if (ELEC_Dc1OrAcPowered == 0) {
    ENG_FuelUsed = {kEngUnpowered, kEngUnpowered};
    ENG_FuelFlow = {kEngUnpowered, kEngUnpowered};
    for (int e = 0; e < kEngineCount; ++e) SAP_AnnunciatorWords[kSapEngineOut[e]] = 0;
    return;
  }
  for (int e = 0; e < kEngineCount; ++e) {
    const double flow = ENG_FuelFlowPph[e];
    if (!(flow > kEngineOutFlow)) {
      SAP_AnnunciatorWords[kSapEngineOut[e]] = 1;
      ENG_FuelFlow[e] = kEngFlowLow;
      SYS_SetStatusText(kEngineOutTexts[e], gEngineOutListed[e], !onGround);
      continue;
    }
    SAP_AnnunciatorWords[kSapEngineOut[e]] = 0;
    if (elapsedTicks > kFuelUsedMinTicks) {
      ENG_FuelUsed[e] = Trunc32(ENG_FuelUsed[e] + std::trunc(flow * elapsedTicks / divisor / kFuelUsedTicksPerTenth));
      gLastFuelTick = tick;
    }
    ENG_FuelFlow[e] = Trunc32(flow / divisor);
    SYS_SetStatusText(kEngineOutTexts[e], gEngineOutListed[e], false);
  }
}

// Oil pressure and its marks while the engine's DC bus is powered; oil temperature while its AC
// bus is.
void UpdateOil(const std::array<double, kEngineCount>& n2) {
  const std::array<int32_t, kEngineCount> dc = {ELEC_DcBus1Powered, ELEC_DcBus2Powered};
  const std::array<int32_t, kEngineCount> ac = {ELEC_AcBus1Powered, ELEC_AcBus2Powered};
  for (int e = 0; e < kEngineCount; ++e) {
    auto& marks = ENG_OilPressureMarks[e];
    if (dc[e] != 0) {
      if (n2[e] < kOilMarkN2) {
        marks = {0, 0};
      } else {
        marks[0] = std::max(Trunc32((n2[e] - 78.0) * 0.4 + 16.0), 16);
        marks[1] = marks[0] + 5;
      }
      ENG_OilPressure[e] = std::max(Trunc32(SYS_Token(kTokenOilPressure[e]) / kSquareFeetPerInch), 1);
    } else {
      ENG_OilPressure[e] = kEngOilPressureInop;
      marks[0] = kEngOilPressureInop;
    }
    SAP_AnnunciatorWords[kSapLowOil[e]] = ENG_OilPressure[e] < kOilPressureLow ? 1 : 0;
    ENG_OilTemperature[e] =
        ac[e] != 0 ? Trunc32((SYS_Token(kTokenOilTemp[e]) - kRankineOffset) / kRankinePerCelsius) : kEngOilTempInop;
  }
}

void Publish(int var, int32_t value) { FS_SetNamedVar(gPanelVarIds[var], value); }

// The starter switch: a left click asks engine `e` to start and holds the switch there, the
// release lets it back to the centre.
int32_t StarterClick(int e, uint32_t mouseFlags) {
  if (mouseFlags & MOUSE_LEFTSINGLE) {
    ENG_StartRequest[e] = 1;
    ENG_StarterSwitch = e == 0 ? 0 : kEngStarterLast;
    SND_Play(kSoundSwitch, 0);
  } else if (mouseFlags & MOUSE_LEFTRELEASE) {
    ENG_StarterSwitch = kEngStarterCentre;
    SND_Play(kSoundSwitch, 0);
  }
  Publish(VAR_STARTER, ENG_StarterSwitch);
  return 1;
}

// The memo " IGNITION ON" is listed in every ignition position but 1.
void IgnitionStep(int32_t step) {
  if (SYS_StepWithin(ENG_IgnitionSelector, step, 0, kEngIgnitionLast)) SND_Play(kSoundSelector, 0);
  SYS_SetMemo(kIgnitionMemo, gIgnitionMemoListed, ENG_IgnitionSelector != kEngIgnitionInitial);
  Publish(VAR_IGNITION, ENG_IgnitionSelector);
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

void FlagField(PanelStateFile& file, int32_t& flag, const char* field) {
  STATE_CheckedField(file, flag, 0, 1, kModule, field);
}

void LimitRecordField(PanelStateFile& file, EngineLimitRecord& r) {
  STATE_Field(file, r.value);
  STATE_Field(file, r.redLimit);
  STATE_Field(file, r.amberLimit);
  STATE_CheckedField(file, r.alertState, ENG_ALERT_NORMAL, ENG_ALERT_RED, kModule, "alert state");
  STATE_CheckedField(file, r.counter, 0, std::max(kEngAmberToleranceUpdates, kEngN1HighUpdates), kModule, "limit counter");
}

void EprRecordField(PanelStateFile& file, EngineEprRecord& r) {
  STATE_CheckedField(file, r.epr, -kEngEprMax * 100, kEngEprMax, kModule, "EPR");
  for (int32_t word : r.reserved) SYS_RecomputedField(file, word);
  FlagField(file, r.reverserDeployed, "reverser");
  SYS_RecomputedField(file, r.reserved2);
  STATE_CheckedField(file, r.exact, -kEngEprMax * 100.0, kEngEprMax, kModule, "exact EPR");
}

// The block's one field list: switches and requests checked, fuel used and the secondary values
// restored, the indication records with their alert states checked.
void EngBlock(PanelStateFile& file) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  FlagField(file, ENG_StartArm, "START ARM");
  SYS_RecomputedField(file, 0);  // the START ARM fault word
  FlagField(file, ENG_VibAltn, "VIB switch");
  STATE_CheckedField(file, ENG_IgnitionSelector, 0, kEngIgnitionLast, kModule, "ignition selector");
  STATE_CheckedField(file, ENG_StarterSwitch, 0, kEngStarterLast, kModule, "starter switch");
  FlagField(file, ENG_StartRequest[1], "start request 2");
  FlagField(file, ENG_StartRequest[0], "start request 1");
  SYS_RecomputedField(file, 0);
  for (int32_t& used : ENG_FuelUsed) STATE_CheckedField(file, used, kEngUnpowered, kMax, kModule, "fuel used");
  STATE_CheckedField(file, gLastFuelTick, 0, static_cast<int32_t>(kTickWrap) - 1, kModule, "last fuel tick");
  for (int32_t& flow : ENG_FuelFlow) STATE_CheckedField(file, flow, kEngUnpowered, kMax, kModule, "fuel flow");
  for (int32_t& v : ENG_Vibration) STATE_CheckedField(file, v, 0, kMax, kModule, "vibration");
  for (int e = 0; e < kEngineCount; ++e) {
    STATE_CheckedField(file, ENG_OilPressure[e], kEngOilPressureInop, kMax, kModule, "oil pressure");
    for (int32_t& mark : ENG_OilPressureMarks[e]) STATE_CheckedField(file, mark, kEngOilPressureInop, kMax, kModule, "oil mark");
  }
  for (int32_t& t : ENG_OilTemperature) STATE_CheckedField(file, t, kEngOilTempInop, kMax, kModule, "oil temperature");
  STATE_CheckedField(file, ENG_SecondaryTimer, 0, kEngSecondaryTimerFull, kModule, "secondary timer");
  for (EngineEprRecord& r : ENG_Epr) EprRecordField(file, r);
  for (EngineLimitRecord& r : ENG_Tgt) LimitRecordField(file, r);
  for (EngineLimitRecord& r : ENG_N1) LimitRecordField(file, r);
  for (EngineLimitRecord& r : ENG_N2) LimitRecordField(file, r);
}

}  // namespace

void ENG_SaveState(PanelStateFile& file) { EngBlock(file); }
void ENG_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, EngBlock, kModule); }

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

void ENG_UpdateStart() {
  UpdateStarters();
  std::array<double, kEngineCount> n1{}, n2{};
  for (int e = 0; e < kEngineCount; ++e) {
    n1[e] = SYS_Token(kTokenN1[e]);
    n2[e] = SYS_Token(kTokenN2[e]);
  }
  const double tickValue = SYS_Token(kTokenTick);
  const int32_t tick = Trunc32(tickValue);
  double elapsed = tick - gLastFuelTick;
  if (tick < gLastFuelTick) elapsed += kTickWrap;
  const bool onGround = SYS_Token(kTokenOnGround) != 0.0;

  UpdateVibration(n1);
  UpdateGenerators(n1);
  UpdateFuelFlowPph(n1);
  UpdateFuelUsed(elapsed, tick, onGround);
  UpdateOil(n2);
  if (ENG_StartArm != 0) {
    ENG_SecondaryTimer = kEngSecondaryTimerFull;
  } else if (ENG_SecondaryTimer > 0) {
    --ENG_SecondaryTimer;
  }
}

void ENG_RefreshLights() {
  const bool door = ELEC_DoorCircuitPowered != 0;
  Publish(VAR_LIGHT_START_ARM, door ? ENG_StartArm : 0);
  Publish(VAR_FAULT_START_ARM, 0);
  const bool ac = ELEC_AcPowerOnline != 0;
  const bool vibHigh = ENG_Vibration[0] > kEngVibrationHigh || ENG_Vibration[1] > kEngVibrationHigh;
  SYS_PublishFlag(gPanelVarIds[VAR_LIGHT_VIB_HI], ac && ENG_VibAltn == 0 && vibHigh);
  Publish(VAR_LIGHT_VIB_ALTN, ac ? ENG_VibAltn : 0);
  const bool ess = ELEC_EssBusPowered != 0;
  for (int e = 0; e < kEngineCount; ++e) {
    const bool limit = ENG_AlertActive[ENG_ALERT_N2_OVSPD + e] != 0 || ENG_AlertActive[ENG_ALERT_N1_OVSPD + e] != 0 ||
                       ENG_AlertActive[ENG_ALERT_TGT_OVLM + e] != 0;
    const bool fire = FIRE_EngineFireActive[static_cast<size_t>(e)] != 0;
    SYS_PublishFlag(gPanelVarIds[VAR_LIGHT_FUEL_LEVER_L + e], ess && (limit || fire));
  }
}

void ENG_PublishPanel() {
  Publish(VAR_IGNITION, ENG_IgnitionSelector);
  Publish(VAR_STARTER, ENG_StarterSwitch);
  Publish(VAR_START_ARM, ENG_StartArm);
  Publish(VAR_VIB, ENG_VibAltn);
  SYS_SetMemo(kIgnitionMemo, gIgnitionMemoListed, ENG_IgnitionSelector != kEngIgnitionInitial);
  ENG_RefreshLights();
}

void ENG_RegisterPanelVars() { SYS_RegisterNamedVars(kPanelVarNames, gPanelVarIds); }

// ---------------------------------------------------------------------------------------------
// Mouse handlers
// ---------------------------------------------------------------------------------------------

int32_t ENG_StarterEngine1(MousePoint*, uint32_t mouseFlags) { return StarterClick(0, mouseFlags); }
int32_t ENG_StarterEngine2(MousePoint*, uint32_t mouseFlags) { return StarterClick(1, mouseFlags); }

int32_t ENG_IgnitionUp(MousePoint*, uint32_t) {
  IgnitionStep(1);
  return 1;
}

int32_t ENG_IgnitionDown(MousePoint*, uint32_t) {
  IgnitionStep(-1);
  return 1;
}

int32_t ENG_ToggleStartArm(MousePoint*, uint32_t) {
  SYS_Toggle(ENG_StartArm);
  if (ENG_StartArm != 0) ENG_FuelUsed = {0, 0};
  Publish(VAR_START_ARM, ENG_StartArm);
  MFDS_SelectPage(kMfdsRequestEngine, ENG_StartArm);
  return 1;
}

int32_t ENG_ToggleVibAltn(MousePoint*, uint32_t) {
  SYS_Toggle(ENG_VibAltn);
  Publish(VAR_VIB, ENG_VibAltn);
  return 1;
}
