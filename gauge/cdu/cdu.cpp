/*
 * The CDU module: its service callback and the FMS words it keeps.
 *
 * MASTER_Callback forwards every panel-service message here (33rd of 35). The callback is the
 * clock of the flight management system:
 *
 *   install   makes the CDU screen image, applies the aircraft-variant defaults once per module
 *             start (the variant is the fourth character of the MASTER gauge's parameter
 *             string: '1' and '2', anything else 0) and registers the CDU's two lights;
 *   update    brings up the start-up pop-up windows, renders the screen while a CDU view is
 *             shown (window 5021 or 5050, or panel option 4), publishes the lights, runs the
 *             CLR hold timer and the refresh tick of the page engine, and steps the FMS flight
 *             phase through power-up and reset;
 *   open      asks for a whole-screen redraw so that a newly shown window gets the picture;
 *   kill      frees the screen's graphics.
 *
 * Power: without AC power the FMS phase goes to 2 on every update, whose step resets the FMS
 * (CDU_InitPageTable) and returns to phase 0; the screen is then blank on most pages. With
 * power phase 0 goes to 1, which enters the A/C STATUS page, then to 10 (preflight).
 *
 * The FMS driver, on every update after the page engine's timers:
 *   position  the average of the inertial sides in NAV mode plus the position bias (set at
 *             takeoff so that the FMS position is the true one); without radio reception a
 *             countdown of 2160 updates shows "LOW POSITION ACCURACY" after 540 and posts the
 *             IRS ONLY NAVIGATION advisory after 2159;
 *   weight    on each restart of the refresh tick the gross weight: block fuel and zero-fuel
 *             weight on the ground, tanks, FUEL PRED correction and zero-fuel weight in the
 *             air (kilograms, whatever unit the pages show);
 *   phases    preflight (10), takeoff (11) when the throttles or the take-off thrust mode ask
 *             for it with an engine above 15.0 % N1, initial climb (20) to the thrust
 *             reduction, climb (30), cruise (40) within 250 ft of the cruise altitude, descent
 *             (50) at the top of descent, approach (60) with the flaps out, landed (80), and
 *             back to the variant defaults once both engines' fuel flows drop below 100;
 *   with a position, the nearby-facility scan (fms/nearby.h), the sequencing of the active leg,
 *             the lateral guidance and one pseudo-waypoint step per update; then the V1 and V2
 *             markers go as the speed passes them.
 * The cockpit words the flight management reads are handed down first (GUID_SetCockpitWords).
 * VOR autotuning (CDU_AutotuneVor) picks the next station of the autotune ring for the VOR
 * module, which calls it for each receiver.
 */
#include "cdu/cdu.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/fs.h"
#include "core/log.h"
#include "display/du.h"
#include "fms/clock_time.h"
#include "fms/flightplan.h"
#include "fms/fpln_edit.h"
#include "fms/guidance.h"
#include "fms/nearby.h"
#include "fms/perf.h"
#include "fms/pred.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/vor.h"
#include "systems/antiice.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fuel.h"
#include "systems/hydr.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

int32_t CDU_DefaultsApplied = 0;
CduText CDU_FlightNumber{};
char16_t CDU_CoRouteText[kCduCoRouteChars + 1] = u"~~~~~~~";
int32_t CDU_AutotuneRingPos = 0;
int32_t CDU_PseudoStep = 0;

namespace {

// Windows that show a CDU.
constexpr int32_t kCduWindow = 5021;
constexpr int32_t kCduPopupWindow = 5050;
// Indexes of the aircraft variant and of the always-shown CDU view in the MASTER gauge's
// parameter string.
constexpr size_t kVariantOption = 3;
constexpr size_t kCduViewOption = 4;
constexpr const char16_t* kEmptyFlightNumber = u"~~~~";

// A primary plan too short for its cruise altitude: the advisory, queued once.
void ReportCruiseAltitudeInvalid() { CDU_PostAdvisory(CDU_ADV_CRZ_ALT_INVALID); }

// The predictions and the company-route loader reach the INIT pages from the moment the module
// is loaded (flightplan.h).
[[maybe_unused]] const bool gProfileRoutinesInstalled = [] {
  FPLN_InstallProfileRoutines(
      {CDU_SetCruiseAltitude, CDU_RefreshCruiseLevelTexts, ReportCruiseAltitudeInvalid, CDU_SetCoRouteText});
  return true;
}();

int32_t gDispLightVar = -1;  // "XML_CDU_DISP_LIGHT"
int32_t gMsgLightVar = -1;   // "XML_CDU_MSG_LIGHT"
// Panel option 4 of the MASTER gauge's parameter string, read at install: the screen is
// rendered on every update, whichever windows are shown.
bool gCduViewAlwaysShown = false;

// The aircraft variant chosen by the MASTER gauge's parameter string.
int32_t VariantOf(const GaugeHeader* gauge) {
  char option = FS_GaugeParameterChar(gauge, kVariantOption);
  if (option == '1') return 1;
  if (option == '2') return 2;
  return 0;
}

bool CduViewShown() {
  return FS_IsPanelWindowVisible(kCduWindow) != 0 || FS_IsPanelWindowVisible(kCduPopupWindow) != 0 ||
         gCduViewAlwaysShown;
}

void PublishLights() {
  bool powered = ELEC_AcPowerOnline != 0;
  FS_SetNamedVar(gMsgLightVar, powered && CDU_AdvisoryCount > 0 ? 1.0 : 0.0);
  FS_SetNamedVar(gDispLightVar, powered && CDU_FplnScroll > 0 ? 1.0 : 0.0);
}

// ---------------------------------------------------------------------------------------------
// The autoflight words the driver reads
// ---------------------------------------------------------------------------------------------

constexpr int32_t kLateralGroupMask = 0xF0;
constexpr int32_t kLateralGroupNav = 0x30;
constexpr int32_t kThrustModeTakeoff = 0x20;
constexpr int32_t kDecelerating = 2;

// The air data of the side the autoflight guides from.
const AirDataRecord& AutoflightAirData() {
  return ADS_AirData[static_cast<size_t>(std::clamp(AFCAS_StateWord, 0, kAirDataSides - 1))];
}

// ---------------------------------------------------------------------------------------------
// The FMS driver
// ---------------------------------------------------------------------------------------------

constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenThrottle1 = 128;
constexpr int32_t kTokenThrottle2 = 163;
constexpr double kTakeoffThrottle = 12000.0;
constexpr int32_t kTakeoffN1Tenths = 150;
constexpr int32_t kLandedFuelFlow = 100;
constexpr int32_t kLevelBandFt = 250;
constexpr int32_t kLowAccuracyAtUpdates = 1620;
constexpr int32_t kIrsOnlyAtUpdates = 1;
constexpr int32_t kV2Margin = 10;
constexpr int32_t kVSpeedCleanupTenthsKt = 800;
constexpr int32_t kV2CleanupRadioFt = 400;
constexpr int32_t kMicroPerTurn = 360000000;
constexpr int32_t kMicroPerHalfTurn = 180000000;
// The navigation display's ranges (NM) by EFIS range index.
constexpr std::array<double, kEfisRangeIndexLast + 1> kNdRangesNm = {30, 15, 15, 30, 60, 120, 240};
// Pseudo-waypoint steps: eight flags, then nine quiet updates, then the sequence rebuilt.
constexpr int32_t kPseudoSteps = 19;
constexpr int32_t kPseudoRebuildStep = 18;
constexpr int32_t kManagedVerticalBit = 0x40;
// The intercept point is looked for while the aircraft is this far off the descent profile.
constexpr int32_t kInterceptOffPathFt = 400;

// The host's on-ground token: 1 on the ground.
bool OnGround() {
  HostVarRecord* record = FS_HostVar(kTokenOnGround);
  return record != nullptr && FS_RefreshVar(record)->value == 1.0;
}

double HostValue(int32_t token, int occurrence = 0) {
  HostVarRecord* record = FS_HostVar(token, occurrence);
  return record != nullptr ? FS_RefreshVar(record)->value : 0.0;
}

// The inertial average of the sides in NAV mode (micro-degrees); false with none. Longitudes
// either side of the date line are averaged across it.
bool InertialAverage(int32_t& lat, int32_t& lon) {
  int64_t sumLat = 0;
  int64_t sumLon = 0;
  int64_t firstLon = 0;
  int n = 0;
  for (const IrsRecord& side : IRS_SideWords) {
    if (side[IRS_MODE] != IRS_MODE_NAV) continue;
    int64_t sideLon = side[IRS_LONGITUDE];
    if (n == 0) firstLon = sideLon;
    if (sideLon - firstLon > kMicroPerHalfTurn) sideLon -= kMicroPerTurn;
    if (firstLon - sideLon > kMicroPerHalfTurn) sideLon += kMicroPerTurn;
    sumLat += side[IRS_LATITUDE];
    sumLon += sideLon;
    ++n;
  }
  if (n == 0) return false;
  lat = static_cast<int32_t>(sumLat / n);
  int64_t averageLon = sumLon / n;
  if (averageLon >= kMicroPerHalfTurn) averageLon -= kMicroPerTurn;
  if (averageLon < -kMicroPerHalfTurn) averageLon += kMicroPerTurn;
  lon = static_cast<int32_t>(averageLon);
  return true;
}

// A longitude (micro-degrees, as 64 bits) brought into [-180, 180) degrees.
int32_t WrapLongitude(int64_t lon) {
  while (lon >= kMicroPerHalfTurn) lon -= kMicroPerTurn;
  while (lon < -kMicroPerHalfTurn) lon += kMicroPerTurn;
  return static_cast<int32_t>(lon);
}

bool AnyVorOnStation() {
  for (int r = 0; r < kVorTunableCount; ++r) {
    const NavReceiver& receiver = VOR_Receivers[static_cast<size_t>(r)];
    if (receiver.StationIndex >= 0 || receiver.DmeIndex >= 0) return true;
  }
  return false;
}

// The FMS position from the inertial sides, and the radio-reception countdown.
void UpdatePosition() {
  FMS_SetPositionMode(FMS_POSITION_NONE);
  int32_t lat = 0;
  int32_t lon = 0;
  if (!InertialAverage(lat, lon)) {
    NAV_SetFmsPosition(0, 0);
    return;
  }
  int64_t biasedLat = static_cast<int64_t>(lat) + FMS_PositionBiasLat;
  NAV_SetFmsPosition(static_cast<int32_t>(std::clamp<int64_t>(biasedLat, -90000000, 90000000)),
                     WrapLongitude(static_cast<int64_t>(lon) + FMS_PositionBiasLon));
  FMS_SetPositionMode(FMS_POSITION_IRS);
  if (AnyVorOnStation()) {
    FMS_SetIrsOnlyCountdown(FMS_IRS_ONLY_UPDATES);
    FMS_SetPositionMode(FMS_POSITION_RADIO);
    return;
  }
  if (FMS_IrsOnlyCountdown > 0) FMS_SetIrsOnlyCountdown(FMS_IrsOnlyCountdown - 1);
  if (FMS_IrsOnlyCountdown == kLowAccuracyAtUpdates) {
    CDU_ShowMessage(CDU_MSG_LOW_POSITION_ACCURACY);
    FMS_SetPositionMode(FMS_POSITION_IRS_LOW_ACCURACY);
  }
  if (FMS_IrsOnlyCountdown == kIrsOnlyAtUpdates) {
    CDU_PostAdvisory(CDU_ADV_IRS_ONLY);
  }
}

// The three tanks with the FUEL PRED correction (kg); -1 while a tank is unknown.
int32_t FuelOnBoard() {
  int64_t sum = FMS_FuelCorrection;
  for (int32_t tank : FUEL_TankQuantity) {
    if (tank < 0) return -1;
    sum += tank;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(sum, -1, INT32_MAX));
}

// The gross weight (kg), refreshed as the refresh tick restarts; -1 while a part is unknown.
void RefreshGrossWeight() {
  if (OnGround()) {
    FMS_SetFuelCorrection(0);
    bool known = FMS_BlockFuel >= 0 && FMS_ZeroFuelWeight >= 0;
    FMS_SetCurrentWeight(known ? FMS_BlockFuel + FMS_ZeroFuelWeight : -1);
    return;
  }
  int32_t fuel = FuelOnBoard();
  bool known = fuel >= 0 && FMS_ZeroFuelWeight >= 0;
  FMS_SetCurrentWeight(known ? fuel + FMS_ZeroFuelWeight : -1);
}

// What the flight management reads of the cockpit this update.
void HandDownCockpitWords() {
  GuidanceCockpitWords words;
  words.AircraftLat = ADS_AircraftLat;
  words.AircraftLon = ADS_AircraftLon;
  words.AutoflightAltitude = AutoflightAirData().Altitude;
  words.VerticalSpeed = AutoflightAirData().VerticalSpeed;
  int32_t groundSpeed = IRS_SideWords[0][IRS_GROUND_SPEED];
  words.IrsGroundSpeed = groundSpeed == kNoValue ? 0 : groundSpeed;
  words.VerticalMode = AFCAS_VerticalMode;
  words.SelectedAltitude = AFCAS_AltSel;
  words.FuelOnBoard = FuelOnBoard();
  words.OutsideAirTemp = ANTIICE_OutsideAirTemp;
  GUID_SetCockpitWords(words);
}

// The phases of flight: the targets and pages that change with cruise and descent.
void EnterCruiseOrDescent(int32_t phase) {
  FMS_SetFlightPhase(phase);
  FMS_ClearTacticalTargets();
}

bool TakeoffThrustSet() {
  bool levers = HostValue(kTokenThrottle1) > kTakeoffThrottle && HostValue(kTokenThrottle2) > kTakeoffThrottle;
  bool engine = std::any_of(ENG_N1.begin(), ENG_N1.end(), [](const EngineLimitRecord& n1) { return n1.value > kTakeoffN1Tenths; });
  return (levers || AFCAS_ThrustMode == kThrustModeTakeoff) && engine;
}

// Takeoff: the reference position, the bias that makes the FMS position the true one, the
// origin's time.
void StartTakeoff() {
  if (FPLN_Primary.OriginRunway < 0) FMS_SetReferencePosition(NAV_FmsLat, NAV_FmsLon);
  int32_t lat = 0;
  int32_t lon = 0;
  if (InertialAverage(lat, lon)) {
    FMS_SetPositionBias(ADS_AircraftLat - lat, WrapLongitude(static_cast<int64_t>(ADS_AircraftLon) - lon));
  }
  FPLN_SetLegEta(&FPLN_Primary, 0, CLOCK_TimeWord());
  FMS_SetFlightPhase(FMS_PHASE_INITIAL_CLIMB);
  FPLN_BuildSequence(&FPLN_Primary);
}

// One step of the flight-phase machine. Returns false when the update ends here.
bool StepFlightPhase() {
  int32_t altitude = ADS_AirData[0].Altitude;
  switch (FMS_FlightPhase) {
    case FMS_PHASE_UNPOWERED:
      if (ELEC_AcPowerOnline != 0) FMS_SetFlightPhase(FMS_PHASE_STARTING);
      return true;
    case FMS_PHASE_STARTING:
      CDU_GotoPage(CDU_PAGE_AC_STATUS);
      FMS_SetFlightPhase(FMS_PHASE_PREFLIGHT);
      return true;
    case FMS_PHASE_RESET_PENDING:
      CDU_Redraw = 1;
      CDU_InitPageTable();
      FMS_SetFlightPhase(FMS_PHASE_UNPOWERED);
      return false;
    case FMS_PHASE_PREFLIGHT:
      if (TakeoffThrustSet()) FMS_SetFlightPhase(FMS_PHASE_TAKEOFF);
      return true;
    case FMS_PHASE_TAKEOFF:
      StartTakeoff();
      return true;
    case FMS_PHASE_INITIAL_CLIMB:
      FMS_SetClimbOutSpeed(std::max(ADS_AirData[0].Ias / 10, CDU_V2Speed + kV2Margin));
      if (altitude > FMS_ThrRedAltitude) FMS_SetFlightPhase(FMS_PHASE_CLIMB);
      return true;
    case FMS_PHASE_CLIMB:
      if (std::abs(altitude - FPLN_Primary.CruiseAltitude) < kLevelBandFt) {
        EnterCruiseOrDescent(FMS_PHASE_CRUISE);
        FMS_SetSpeedLimit(FMS_DEFAULT_SPEED_LIMIT_KT, FMS_DEFAULT_SPEED_LIMIT_FT);
        FPLN_RecomputeAll();
        CDU_RefreshCurrentPage();
      }
      if (OnGround()) FMS_SetFlightPhase(FMS_PHASE_LANDED);
      return true;
    case FMS_PHASE_CRUISE: {
      if (OnGround()) FMS_SetFlightPhase(FMS_PHASE_LANDED);
      int32_t tod = GUID_CheckTopOfDescent();
      if (tod == GUID_TOD_DESCEND_NOW || tod == GUID_TOD_PAST) {
        EnterCruiseOrDescent(FMS_PHASE_DESCENT);
        CDU_RefreshCurrentPage();
      } else if (tod == GUID_TOD_ABOVE) {
        FMS_SetFlightPhase(FMS_PHASE_CRUISE);
      }
      return true;
    }
    case FMS_PHASE_DESCENT: {
      GUID_UpdateVertical();
      if (OnGround()) FMS_SetFlightPhase(FMS_PHASE_LANDED);
      int32_t mode = AFCAS_VerticalMode == kVerticalModeDescentPath ? 1
                     : AFCAS_DecelState == kDecelerating  ? 2
                                                                 : 0;
      FMS_SetApproachSpeedMode(mode);
      if (HYDR_FlapIndex[0] != 0) FMS_SetFlightPhase(FMS_PHASE_APPROACH);
      return true;
    }
    case FMS_PHASE_APPROACH:
      if (HYDR_FlapIndex[0] == 0) FMS_SetFlightPhase(FMS_PHASE_DESCENT);
      if (OnGround()) FMS_SetFlightPhase(FMS_PHASE_LANDED);
      PERF_ComputeApproachSpeed();
      return true;
    case FMS_PHASE_UNUSED:
      if (OnGround()) FMS_SetFlightPhase(FMS_PHASE_LANDED);
      return true;
    case FMS_PHASE_LANDED: {
      bool shutDown = std::all_of(ENG_FuelFlow.begin(), ENG_FuelFlow.end(),
                                  [](int32_t flow) { return flow < kLandedFuelFlow; });
      if (OnGround() && shutDown) {
        CDU_SetText(CDU_FlightNumber, kEmptyFlightNumber);
        CDU_ApplyVariantDefaults(FMS_AircraftVariant);
        FMS_SetFlightPhase(FMS_PHASE_UNPOWERED);
      }
      return true;
    }
    default:
      return true;
  }
}

// The speed-mode word of the PROGRESS page.
void PublishSpeedMode() {
  if (FMS_ApproachSpeedMode != 0) {
    FMS_SetSpeedMode(FMS_ApproachSpeedMode + 5);
  } else if (FMS_TacticalMode != 0) {
    FMS_SetSpeedMode(FMS_TacticalMode + 2);
  } else {
    FMS_SetSpeedMode(FMS_StrategicMode);
  }
}

// One pseudo-waypoint step: one flag per update, the sequence rebuilt on the last step.
void StepPseudoWaypoints() {
  if (FMS_FlightPhase < FMS_PHASE_INITIAL_CLIMB) return;
  int32_t step = CDU_PseudoStep;
  CDU_PseudoStep = (step + 1) % kPseudoSteps;
  int32_t altitude = ADS_AirData[0].Altitude;
  bool climbing = FMS_FlightPhase < FMS_PHASE_CRUISE;
  bool descending = FMS_FlightPhase > FMS_PHASE_CRUISE;
  bool managed = (AFCAS_VerticalMode & kManagedVerticalBit) != 0;
  int32_t marker = FMS_LevelMarkerAltitude;
  int32_t selected = AFCAS_AltSel;
  bool levelOff = managed && selected != FPLN_Primary.CruiseAltitude && selected != FMS_SpeedLimitAlt;
  FlightPlanLeg* legs = FPLN_Primary.Legs;
  switch (step) {
    case 0: legs[FPLN_LEG_CLIMB_LIMIT].Shown = climbing && altitude < FMS_SpeedLimitAlt; break;
    case 1: legs[FPLN_LEG_TOP_OF_CLIMB].Shown = climbing; break;
    case 2: legs[FPLN_LEG_DESCENT_LIMIT].Shown = descending && altitude > FMS_SpeedLimitAlt; break;
    case 3: legs[FPLN_LEG_CLIMB_FLIGHT_LEVEL].Shown = climbing && managed && marker >= 0 && altitude < marker; break;
    case 4: legs[FPLN_LEG_DESCENT_FLIGHT_LEVEL].Shown = descending && managed && marker >= 0 && altitude > marker; break;
    case 5: legs[FPLN_LEG_CLIMB_LEVEL_OFF].Shown = climbing && levelOff; break;
    case 6: legs[FPLN_LEG_DESCENT_LEVEL_OFF].Shown = FMS_FlightPhase >= FMS_PHASE_CRUISE && levelOff; break;
    case 7: {
      bool offPath = std::abs(altitude - VNAV_ProfileAltitude) > kInterceptOffPathFt ||
                     AFCAS_VerticalMode == kVerticalModeDescentPath;
      legs[FPLN_LEG_INTERCEPT].Shown =
          descending && offPath ? PRED_PlaceLevelOffPoint(NAV_RecordCount + FPLN_SLOT_INTERCEPT, &FPLN_Primary) : 0;
      break;
    }
    case kPseudoRebuildStep:
      FPLN_BuildSequence(&FPLN_Primary);
      CDU_RefreshCurrentPage();
      break;
    default:
      break;
  }
}

// The V1 and V2 markers go as the speed passes them.
void CleanUpVSpeeds() {
  const AirDataRecord& air = ADS_AirData[0];
  if (air.Ias <= kVSpeedCleanupTenthsKt) return;
  if (CDU_V2Speed >= 0 && air.Ias >= CDU_V2Speed * 10) CDU_V1Speed = -1;
  if (air.Ias >= air.GreenDot * 10 && ADS_RadioAltitude[0] > kV2CleanupRadioFt) CDU_V2Speed = -1;
}

void OnUpdate() {
  if (FS_StartupWindowFlags != 0) FS_RestorePanelWindows();
  if (CduViewShown()) {
    if (CDU_GraphicsPending != 0) {
      CDU_SetupGraphics();
      CDU_GraphicsPending = 0;
    }
    CDU_RenderScreen();
  }
  PublishLights();
  CDU_RunClrHoldTimer();
  CDU_RunRefreshTick();
  if (CDU_RefreshCountdown == kCduRefreshUpdates) RefreshGrossWeight();
  UpdatePosition();
  HostValue(kTokenThrottle1);
  HostValue(kTokenThrottle2);
  if (ELEC_AcPowerOnline == 0) FMS_SetFlightPhase(FMS_PHASE_RESET_PENDING);
  HandDownCockpitWords();
  // The profile altitude lives for one update: only the descent phase's step computes it, so
  // that no other phase (the approach, the go-around's climb) reads the descent's last one.
  VNAV_ProfileAltitude = kNoValue;
  if (AFCAS_SlewWord == 0 && !StepFlightPhase()) return;
  PublishSpeedMode();
  if (FMS_PositionMode == FMS_POSITION_NONE) return;
  int32_t rangeIndex = std::clamp<int32_t>(EFIS_RangeIndex, 0, kEfisRangeIndexLast);
  FMS_ScanNearbyBatch(NAV_FmsLat, NAV_FmsLon, kNdRangesNm[static_cast<size_t>(rangeIndex)], rangeIndex);
  if (FMS_FlightPhase > FMS_PHASE_TAKEOFF && (AFCAS_LateralMode & kLateralGroupMask) != kLateralGroupNav &&
      AFCAS_LateralArmedMonitor != AFCAS_LAT_MONITOR_NAV && FPLN_CheckWaypointPassed(&FPLN_Primary) != 0) {
    FPLN_SequenceLegs(&FPLN_Primary);
  }
  GUID_UpdateLateral();
  StepPseudoWaypoints();
  CleanUpVSpeeds();
}

void OnInstall(GaugeHeader* gauge) {
  LOG_Write("CDU install...");
  CDU_GraphicsPending = 1;
  CDU_CreateScreenImage();
  FS_StartupWindowFlags &= ~kStartupWindowCduPopup;
  gCduViewAlwaysShown = FS_GaugeParameterChar(gauge, kCduViewOption) == '1';
  if (CDU_DefaultsApplied == 0) {
    CDU_ApplyVariantDefaults(VariantOf(gauge));
    CDU_DefaultsApplied = 1;
  }
  gDispLightVar = FS_RegisterNamedVar("XML_CDU_DISP_LIGHT");
  gMsgLightVar = FS_RegisterNamedVar("XML_CDU_MSG_LIGHT");
}


}  // namespace

// ---------------------------------------------------------------------------------------------
// Defaults
// ---------------------------------------------------------------------------------------------

void CDU_SetCoRouteText(const char16_t* name) {
  int n = 0;
  while (name != nullptr && n < kCduCoRouteChars && name[n] != 0) {
    CDU_CoRouteText[n] = name[n];
    ++n;
  }
  std::fill(CDU_CoRouteText + n, CDU_CoRouteText + kCduCoRouteChars + 1, u'\0');
}

void CDU_ResetAtModuleInit() {
  CDU_DefaultsApplied = 0;
  CDU_SetText(CDU_FlightNumber, kEmptyFlightNumber);
}

void CDU_ApplyVariantDefaults(int32_t variant) {
  FMS_SetSpeedLimit(FMS_DEFAULT_SPEED_LIMIT_KT, FMS_DEFAULT_SPEED_LIMIT_FT);
  PERF_SelectVariant(variant);  // the variant's weight limits and performance tables
  FMS_SetAircraftVariant(variant);
  FMS_SetInitPosition(kNoValue, kNoValue);
  // The FMS reset also forgets the takeoff speeds, empties the three plans and binds their
  // pseudo-waypoint legs.
  CDU_InitPageTable();
  CDU_GotoPage(CDU_PAGE_AC_STATUS);
}

// ---------------------------------------------------------------------------------------------
// VOR autotuning
// ---------------------------------------------------------------------------------------------

int32_t CDU_AutotuneFrequency(int32_t receiver) {
  if (receiver < 0 || receiver >= kVorTunableCount) return 0;
  const NavReceiver& record = VOR_Receivers[static_cast<size_t>(receiver)];
  int32_t preselect = FMS_VorPreselect[receiver];
  if (preselect != 0) return preselect;
  if (record.StationIndex >= 0 || record.DmeIndex >= 0) return 0;
  // An empty ring has no next station: nothing is sent.
  const NearbyList& ring = FMS_AutotuneRing;
  if (ring.Count <= 0) return 0;
  CDU_AutotuneRingPos = (CDU_AutotuneRingPos + 1) % ring.Count;
  int32_t nav = ring.Index[static_cast<size_t>(CDU_AutotuneRingPos)];
  return FPLN_ValidRecord(nav) ? NAV_Records[nav].Data[NAV_DATA_FREQUENCY] : 0;
}

void CDU_AutotuneVor(int32_t receiver) {
  if (AFCAS_IsNavSourceInvalid() == 0) return;
  int32_t frequency = CDU_AutotuneFrequency(receiver);
  if (frequency == 0) return;
  VOR_SetAutotuneCourse(receiver, frequency);
  VOR_SetAutotuneFrequency(receiver, frequency);
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t CDU_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      OnInstall(gauge);
      break;
    case PANEL_SERVICE_PRE_UPDATE:
      OnUpdate();
      break;
    case PANEL_SERVICE_PANEL_OPEN:
      CDU_Redraw = 1;
      break;
    case PANEL_SERVICE_PRE_KILL:
      CDU_FreeGraphics();
      LOG_Write("CDU PANEL_SERVICE_PRE_KILL...");
      break;
    default:
      break;
  }
  return 0;
}
