/*
 * The flight management system's own words.
 *
 * The FMS is spread over several modules: the navigation database, the flight plans and their
 * editing, the procedures, the performance predictions, and the CDU that drives them all from
 * its module callback. What belongs to none of those in particular lives here: the flight phase
 * the CDU's FMS driver steps through power-up and reset (0 unpowered, 1 starting, 2 reset
 * pending, 10 preflight, then the phases of flight), the aircraft variant its defaults choose,
 * the approach speed of the predictions, and the words of the FMS pages that are not built yet.
 *
 * Every word is written through a setter of this file, so that a search for the setter finds
 * every writer; the start values below are those of a module that has just been loaded.
 */
#include "fms/fms.h"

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
int32_t FMS_FuelCorrection = 0;
int32_t FMS_TacticalMode = 0;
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
int32_t FMS_StrategicMode = 0;
SpeedSchedule FMS_ClimbSpeedDefault = {280, 0.7f, 27634};
SpeedSchedule FMS_DescentSpeedDefault = {280, 0.7f, 27634};
int32_t FMS_LandingWeight = -1;
int32_t FMS_LandingConfig42 = 1;
int32_t FMS_WindCorrection = 0;
int32_t FMS_DescentWindLevels[4][3] = {
    {kNoValue, kNoValue, kNoValue}, {kNoValue, kNoValue, kNoValue},
    {kNoValue, kNoValue, kNoValue}, {kNoValue, kNoValue, kNoValue}};
int32_t FMS_DescentWindIndex[34] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int32_t FMS_FlapRetractSpeed = -1;
int32_t FMS_ThrRedAltitude = -1;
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

void FMS_ClearTacticalTargets() {
  FMS_TacticalMode = 0;
  FMS_ClimbSpeed.Cas = 0;
  FMS_CruiseSpeed.Cas = 0;
  FMS_DescentSpeed.Cas = 0;
  FMS_LevelMarkerAltitude = -1;
}

void FMS_SetLevelMarkerAltitude(int32_t altitudeFt) { FMS_LevelMarkerAltitude = altitudeFt; }

void FMS_SetClimbOutSpeed(int32_t knots) { FMS_ClimbOutSpeed = knots; }
void FMS_ClearPfdIndication() { FMS_PfdIndication = -1; }

void FMS_SetReferencePosition(int32_t latMicroDeg, int32_t lonMicroDeg) {
  FMS_RefLat = latMicroDeg;
  FMS_RefLon = lonMicroDeg;
}

// ---------------------------------------------------------------------------------------------
// Speeds
// ---------------------------------------------------------------------------------------------

double FMS_SpeedAtAltitude(const SpeedSchedule& schedule, int32_t altitudeFt) {
  return altitudeFt > schedule.CrossoverAltitude ? static_cast<double>(schedule.Mach)
                                                 : static_cast<double>(schedule.Cas);
}
