/*
 * The flight management system's own words.
 *
 * The FMS is spread over several modules: the navigation database, the flight plans and their
 * editing, the procedures, the performance predictions, and the CDU that drives them all from
 * its module callback. What belongs to none of those in particular lives here: the flight phase
 * the CDU's FMS driver steps through power-up and reset (0 unpowered, 1 starting, 2 reset
 * pending, 10 preflight, then the phases of flight), the aircraft variant its defaults choose,
 * the approach speed of the predictions, the speed strategy and tactical speeds, and the words
 * of the FMS pages that are not built yet.
 *
 * Every word is written through a setter of this file, so that a search for the setter finds
 * every writer; the start values below are those of a module that has just been loaded.
 */
#include "fms/fms.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

int32_t FMS_FlightPhase = FMS_PHASE_UNPOWERED;
int32_t FMS_AircraftVariant = 0;
int32_t FMS_DragAdvisory = 0;
int32_t FMS_Vapp = -1;
int32_t FMS_PfdIndication = -1;

// The FMS driver's words (fms.h).
int32_t FMS_PositionMode = FMS_POSITION_NONE;
int32_t FMS_PositionBiasLat = 0;
int32_t FMS_PositionBiasLon = 0;
int32_t FMS_IrsOnlyCountdown = FMS_IRS_ONLY_UPDATES;
int32_t FMS_SpeedLimit = FMS_DEFAULT_SPEED_LIMIT_KT;
int32_t FMS_SpeedLimitAlt = FMS_DEFAULT_SPEED_LIMIT_FT;
int32_t FMS_InitLat = kNoValue;
int32_t FMS_InitLon = kNoValue;
int32_t FMS_CurrentWeight = -1;
int32_t FMS_BlockFuel = -1;
int32_t FMS_ZeroFuelWeight = -1;
int32_t FMS_GrossWeight = -1;
int32_t FMS_TaxiFuel = FMS_DEFAULT_TAXI_FUEL_KG;
int32_t FMS_CruiseWindDir = 0;
int32_t FMS_CruiseWindSpeed = 0;
float FMS_ReserveFuel = 0.0f;
float FMS_ReservePercent = 0.0f;
int32_t FMS_ReserveAsFuel = 0;
int32_t FMS_FinalFuel = -1;
int32_t FMS_FinalTime = 30;
int32_t FMS_FinalAsFuel = 0;
float FMS_CgPercent = 25.0f;
int32_t FMS_ZfwEntered = 0;
int32_t FMS_ExtraFuel = -1;
int32_t FMS_InitSlewLon = 0;
int32_t FMS_FobSource = FMS_FOB_FF_FQ;
int32_t FMS_FuelCorrection = 0;
int32_t FMS_StrategicMode = FMS_STRATEGY_ECON;
SpeedSchedule FMS_ClimbSpeedDefault = {280, 0.7f, 27634};
SpeedSchedule FMS_DescentSpeedDefault = {280, 0.7f, 27634};
int32_t FMS_TacticalMode = FMS_TACTICAL_STRATEGIC;
int32_t FMS_CostIndex = -1;
int32_t FMS_ApproachSpeedMode = 0;
int32_t FMS_SpeedMode = 0;
SpeedSchedule FMS_ClimbSpeed = {0, 0.0f, 0};
SpeedSchedule FMS_CruiseSpeed = {0, 0.0f, 0};
SpeedSchedule FMS_DescentSpeed = {0, 0.0f, 0};
int32_t FMS_LevelMarkerAltitude = -1;
int32_t FMS_ClimbOutSpeed = -1;
int32_t FMS_VorPreselect[FMS_VOR_PRESELECT_COUNT] = {0, 0};

// The words of the pages not built yet (fms.h).
int32_t FMS_CruiseTemp = kNoValue;
int32_t FMS_CruiseTempEntered = 0;
int32_t FMS_LandingWeight = -1;
int32_t FMS_LandingConfig42 = 1;
int32_t FMS_WindCorrection = 0;
int32_t FMS_DescentWindLevels[FMS_DESCENT_WIND_ENTRIES][3] = {
    {kNoValue, kNoValue, kNoValue}, {kNoValue, kNoValue, kNoValue},
    {kNoValue, kNoValue, kNoValue}, {kNoValue, kNoValue, kNoValue}};
int32_t FMS_DescentWindIndex[FMS_DESCENT_WIND_INDEX_COUNT] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t FMS_FlapRetractSpeed = -1;
int32_t FMS_ThrRedAltitude = -1;
int32_t FMS_AccelAltitude = -1;
int32_t FMS_FlapRetractEntered = 0;
int32_t FMS_RefLat = kNoValue;
int32_t FMS_RefLon = kNoValue;

// ---------------------------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------------------------

void FMS_SetFlightPhase(int32_t phase) { FMS_FlightPhase = phase; }

void FMS_SetAircraftVariant(int32_t variant) { FMS_AircraftVariant = variant; }

void FMS_SetApproachSpeed(int32_t knots) { FMS_Vapp = knots; }

void FMS_SetPositionMode(int32_t mode) { FMS_PositionMode = mode; }

void FMS_SetPositionBias(int32_t latMicroDeg, int32_t lonMicroDeg) {
  FMS_PositionBiasLat = latMicroDeg;
  FMS_PositionBiasLon = lonMicroDeg;
}

void FMS_SetIrsOnlyCountdown(int32_t updates) { FMS_IrsOnlyCountdown = updates; }

void FMS_SetSpeedLimit(int32_t knots, int32_t altitudeFt) {
  FMS_SpeedLimit = knots;
  FMS_SpeedLimitAlt = altitudeFt;
}

void FMS_SetInitPosition(int32_t latMicroDeg, int32_t lonMicroDeg) {
  FMS_InitLat = latMicroDeg;
  FMS_InitLon = lonMicroDeg;
}

void FMS_SetCurrentWeight(int32_t kilograms) { FMS_CurrentWeight = kilograms; }

void FMS_SetFuelCorrection(int32_t kilograms) { FMS_FuelCorrection = kilograms; }

void FMS_SetWeights(int32_t blockFuelKg, int32_t zeroFuelWeightKg, int32_t grossWeightKg) {
  FMS_BlockFuel = blockFuelKg;
  FMS_ZeroFuelWeight = zeroFuelWeightKg;
  FMS_GrossWeight = grossWeightKg;
}

void FMS_SetTaxiFuel(int32_t kilograms) { FMS_TaxiFuel = kilograms; }

void FMS_SetLandingWeight(int32_t kilograms) { FMS_LandingWeight = kilograms; }

void FMS_SetApproachSpeedMode(int32_t mode) { FMS_ApproachSpeedMode = mode; }

void FMS_SetSpeedMode(int32_t mode) { FMS_SpeedMode = mode; }

void FMS_ClearTacticalSpeeds() {
  FMS_TacticalMode = FMS_TACTICAL_STRATEGIC;
  FMS_ClimbSpeed.Cas = 0;
  FMS_CruiseSpeed.Cas = 0;
  FMS_DescentSpeed.Cas = 0;
}

void FMS_ClearTacticalTargets() {
  FMS_ClearTacticalSpeeds();
  FMS_LevelMarkerAltitude = -1;
}

void FMS_SetLevelMarkerAltitude(int32_t altitudeFt) { FMS_LevelMarkerAltitude = altitudeFt; }

void FMS_SetClimbOutSpeed(int32_t knots) { FMS_ClimbOutSpeed = knots; }
void FMS_ClearPfdIndication() { FMS_PfdIndication = -1; }

void FMS_SetReferencePosition(int32_t latMicroDeg, int32_t lonMicroDeg) {
  FMS_RefLat = latMicroDeg;
  FMS_RefLon = lonMicroDeg;
}

void FMS_SetCostIndex(int32_t costIndex) { FMS_CostIndex = costIndex; }

void FMS_SetCruiseTemp(int32_t celsius, int32_t entered) {
  FMS_CruiseTemp = celsius;
  FMS_CruiseTempEntered = entered;
}

void FMS_SetCruiseWind(int32_t directionDeg, int32_t speedKt) {
  FMS_CruiseWindDir = directionDeg;
  FMS_CruiseWindSpeed = speedKt;
}

void FMS_SetReserve(float fuelKg, float percent, int32_t asFuel) {
  FMS_ReserveFuel = fuelKg;
  FMS_ReservePercent = percent;
  FMS_ReserveAsFuel = asFuel;
}

void FMS_SetFinalReserve(int32_t fuelKg, int32_t minutes, int32_t asFuel) {
  FMS_FinalFuel = fuelKg;
  FMS_FinalTime = minutes;
  FMS_FinalAsFuel = asFuel;
}

void FMS_SetCgPercent(float percent) { FMS_CgPercent = percent; }
void FMS_SetZfwEntered(int32_t entered) { FMS_ZfwEntered = entered; }
void FMS_SetExtraFuel(int32_t kilograms) { FMS_ExtraFuel = kilograms; }
void FMS_SetInitSlewLon(int32_t longitude) { FMS_InitSlewLon = longitude; }
void FMS_SetFobSource(int32_t source) { FMS_FobSource = source; }
void FMS_SetThrRedAltitude(int32_t altitudeFt) { FMS_ThrRedAltitude = altitudeFt; }
void FMS_SetAccelAltitude(int32_t altitudeFt) { FMS_AccelAltitude = altitudeFt; }

void FMS_SetVorPreselect(int receiver, int32_t frequency) {
  if (receiver >= 0 && receiver < FMS_VOR_PRESELECT_COUNT) FMS_VorPreselect[receiver] = frequency;
}

void FMS_SetDescentWind(int entry, int32_t altitudeFt, int32_t directionDeg, int32_t speedKt) {
  if (entry < 0 || entry >= FMS_DESCENT_WIND_ENTRIES) return;
  FMS_DescentWindLevels[entry][0] = altitudeFt;
  FMS_DescentWindLevels[entry][1] = directionDeg;
  FMS_DescentWindLevels[entry][2] = speedKt;
}

// Three passes over the neighbour pairs: a pair is exchanged when the first level is lower than
// the second or not entered (a level not entered counts as the highest).
void FMS_SortDescentWinds() {
  constexpr int kPasses = 3;
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int k = 0; k + 1 < FMS_DESCENT_WIND_LEVELS; ++k) {
      int32_t* first = FMS_DescentWindLevels[k];
      int32_t* second = FMS_DescentWindLevels[k + 1];
      if (first[0] < second[0] || first[0] == kNoValue) std::swap_ranges(first, first + 3, second);
    }
  }
  constexpr int32_t kFirstIndexFt = 2000;
  constexpr int32_t kIndexStepFt = 1000;
  for (int i = 0; i < FMS_DESCENT_WIND_INDEX_COUNT; ++i) {
    int32_t altitude = kFirstIndexFt + kIndexStepFt * i;
    FMS_DescentWindIndex[i] = -1;
    for (int k = FMS_DESCENT_WIND_LEVELS - 1; k >= 0; --k) {
      int32_t level = FMS_DescentWindLevels[k][0];
      if (level != kNoValue && level > altitude) {
        FMS_DescentWindIndex[i] = k;
        break;
      }
    }
  }
}

void FMS_ResetPageWords() {
  FMS_SetCostIndex(50);
  FMS_SetCruiseTemp(kNoValue, 0);
  FMS_SetCruiseWind(0, 0);
  FMS_SetInitPosition(kNoValue, kNoValue);
  FMS_SetInitSlewLon(0);
  FMS_SetTaxiFuel(FMS_DEFAULT_TAXI_FUEL_KG);
  FMS_SetReserve(0.0f, 0.0f, 0);
  FMS_SetFinalReserve(-1, 30, 0);
  FMS_SetWeights(-1, -1, -1);
  FMS_SetZfwEntered(0);
  FMS_SetCgPercent(25.0f);
  FMS_SetExtraFuel(-1);
  FMS_SetFobSource(FMS_FOB_FF_FQ);
  FMS_SetFuelCorrection(0);
  for (int receiver = 0; receiver < FMS_VOR_PRESELECT_COUNT; ++receiver) FMS_SetVorPreselect(receiver, 0);
  for (int entry = 0; entry < FMS_DESCENT_WIND_ENTRIES; ++entry) {
    FMS_SetDescentWind(entry, kNoValue, kNoValue, kNoValue);
  }
  for (int32_t& index : FMS_DescentWindIndex) index = -1;
}

// ---------------------------------------------------------------------------------------------
// Speeds
// ---------------------------------------------------------------------------------------------

namespace {

// The tactical schedule that a phase's speeds act on.
SpeedSchedule& TacticalSpeedOf(int32_t phase) {
  if (phase <= FMS_PHASE_CLIMB) return FMS_ClimbSpeed;
  if (phase == FMS_PHASE_CRUISE) return FMS_CruiseSpeed;
  return FMS_DescentSpeed;
}

}  // namespace

void FMS_SetStrategy(int32_t mode, int32_t climbCasKt, int32_t descentCasKt) {
  FMS_StrategicMode = mode;
  FMS_ClimbSpeedDefault = PERF_ScheduleOfCas(climbCasKt);
  FMS_DescentSpeedDefault = PERF_ScheduleOfCas(descentCasKt);
}

void FMS_ResetStrategy() {
  FMS_SetStrategy(FMS_STRATEGY_ECON, FMS_DEFAULT_STRATEGIC_CAS_KT, FMS_DEFAULT_STRATEGIC_CAS_KT);
}

const SpeedSchedule& FMS_TacticalSpeedOf(int32_t phase) { return TacticalSpeedOf(phase); }

void FMS_SetTacticalSpeed(int32_t mode, int32_t phase, const SpeedSchedule& schedule) {
  FMS_TacticalMode = mode;
  TacticalSpeedOf(phase) = schedule;
}

double FMS_SpeedAtAltitude(const SpeedSchedule& schedule, int32_t altitudeFt) {
  return altitudeFt > schedule.CrossoverAltitude ? static_cast<double>(schedule.Mach)
                                                 : static_cast<double>(schedule.Cas);
}
