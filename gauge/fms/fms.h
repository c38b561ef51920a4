// The flight management system's own words: its flight phase and aircraft variant, the approach
// speed, and the words of the FMS pages that are not built yet but that the predictions read.
//
// Owns every FMS_ word, defined in fms.cpp. Who writes them:
//   FMS_FlightPhase      the CDU's FMS driver (cdu.cpp), and the plan editor when the missed
//                        approach becomes the primary plan, through FMS_SetFlightPhase;
//   FMS_AircraftVariant  the CDU's aircraft-variant defaults, through FMS_SetAircraftVariant;
//   FMS_Vapp             the approach-speed prediction (perf.cpp), through FMS_SetApproachSpeed;
//   FMS_PfdIndication    the FMS driver once it is built; the autoflight's vertical commands
//                        clear it through FMS_ClearPfdIndication;
//   FMS_RefLat/Lon       the inertial reference, through FMS_SetReferencePosition;
//   the driver words     (FMS_PositionMode to FMS_ClimbOutSpeed) the CDU's FMS driver, through
//                        the setters beside them; the plan editor clears the level marker;
//   the weight words     FMS_CurrentWeight the FMS driver and the FUEL PRED page; FMS_BlockFuel,
//                        FMS_TaxiFuel and FMS_FuelCorrection the INIT B and FUEL PRED pages,
//                        the driver zeroes the correction; the
//                        weight bookkeeping (pred.cpp) derives FMS_ZeroFuelWeight,
//                        FMS_GrossWeight and FMS_LandingWeight through FMS_SetWeights and
//                        FMS_SetLandingWeight;
//   the INIT words       the cost index, the cruise wind and temperature, the fuel plan, the CG,
//                        the slew choice: the INIT A, INIT B and FUEL PRED pages through their
//                        setters; FMS_ResetPageWords on every FMS reset;
//   the speed words      the strategy and tactical speeds the STRATEGIC and TACTICAL pages,
//                        which reset them on every FMS reset; the FMS driver clears the
//                        tactical targets at the top of climb and of descent;
//   FMS_VorPreselect     the PROGRESS page; the descent winds the DES FORECAST page; the
//                        fuel-on-board source the FUEL PRED page;
//   FMS_DragAdvisory     nobody yet: 0 (no advisory) until the descent predictions give one;
//   the page words       (FMS_CruiseTemp to FMS_FlapRetractEntered) their CDU pages once those are
//                        built, through setters of this module; until then they keep their start
//                        values and the predictions (perf.cpp) only read them.
#pragma once

#include <cstdint>

#include "core/units.h"
#include "fms/atmosphere.h"

// ---------------------------------------------------------------------------------------------
// Flight phase and aircraft variant
// ---------------------------------------------------------------------------------------------

// Flight phases of the FMS.
enum FmsFlightPhase : int32_t {
  FMS_PHASE_UNPOWERED = 0,
  FMS_PHASE_STARTING = 1,
  FMS_PHASE_RESET_PENDING = 2,
  FMS_PHASE_PREFLIGHT = 10,
  FMS_PHASE_TAKEOFF = 11,
  FMS_PHASE_INITIAL_CLIMB = 20,
  FMS_PHASE_CLIMB = 30,
  FMS_PHASE_CRUISE = 40,
  FMS_PHASE_DESCENT = 50,
  FMS_PHASE_APPROACH = 60,
  FMS_PHASE_UNUSED = 70,  // has its step, never entered
  FMS_PHASE_LANDED = 80,
};

extern int32_t FMS_FlightPhase;      // FmsFlightPhase
extern int32_t FMS_AircraftVariant;  // 0 or 1 short body, 2 long body

// The drag advisory the PFD shows: 0 none, 1 add drag, 2 less drag.
extern int32_t FMS_DragAdvisory;

void FMS_SetFlightPhase(int32_t phase);
void FMS_SetAircraftVariant(int32_t variant);

// ---------------------------------------------------------------------------------------------
// The FMS driver's words
// ---------------------------------------------------------------------------------------------
//
// The CDU module callback drives the FMS on every update: it keeps the FMS position (NAV_FmsLat
// and NAV_FmsLon of navdb.h) with its mode, the speed limit, the INIT A position, the gross
// weight and the speed-mode word of the PROGRESS page.

// How the FMS position is known (the navigation display calls it the navigation mode).
enum FmsPositionMode : int32_t {
  FMS_POSITION_NONE = 0,
  FMS_POSITION_IRS = 2,
  FMS_POSITION_IRS_LOW_ACCURACY = 3,  // the low-accuracy message was just shown
  FMS_POSITION_RADIO = 4,             // inertial, with a VOR receiver on a station
};
extern int32_t FMS_PositionMode;
// Added to the inertial average (micro-degrees): set at takeoff so the FMS position is the true one.
extern int32_t FMS_PositionBiasLat;
extern int32_t FMS_PositionBiasLon;
// Updates left without radio reception before the IRS ONLY advisory.
inline constexpr int32_t FMS_IRS_ONLY_UPDATES = 2160;
extern int32_t FMS_IrsOnlyCountdown;
void FMS_SetPositionMode(int32_t mode);
void FMS_SetPositionBias(int32_t latMicroDeg, int32_t lonMicroDeg);
void FMS_SetIrsOnlyCountdown(int32_t updates);

// The climb and descent speed limit: kt below ft.
inline constexpr int32_t FMS_DEFAULT_SPEED_LIMIT_KT = 250;
inline constexpr int32_t FMS_DEFAULT_SPEED_LIMIT_FT = 10000;
extern int32_t FMS_SpeedLimit;
extern int32_t FMS_SpeedLimitAlt;
void FMS_SetSpeedLimit(int32_t knots, int32_t altitudeFt);

// The INIT A page's initial position (micro-degrees), kNoValue until entered.
extern int32_t FMS_InitLat;
extern int32_t FMS_InitLon;
void FMS_SetInitPosition(int32_t latMicroDeg, int32_t lonMicroDeg);

// Weights in kg, -1 none. FMS_CurrentWeight is the present gross weight the driver refreshes.
extern int32_t FMS_CurrentWeight;
extern int32_t FMS_BlockFuel;
extern int32_t FMS_ZeroFuelWeight;
extern int32_t FMS_GrossWeight;     // take-off gross weight; negative: no predictions
inline constexpr int32_t FMS_DEFAULT_TAXI_FUEL_KG = 200;
extern int32_t FMS_TaxiFuel;
extern int32_t FMS_FuelCorrection;  // the FUEL PRED page's correction to the tank quantities
void FMS_SetCurrentWeight(int32_t kilograms);
void FMS_SetFuelCorrection(int32_t kilograms);
// The INIT B weights as the pilot enters them or the bookkeeping derives them (kg, -1 none).
void FMS_SetWeights(int32_t blockFuelKg, int32_t zeroFuelWeightKg, int32_t grossWeightKg);
void FMS_SetTaxiFuel(int32_t kilograms);
void FMS_SetLandingWeight(int32_t kilograms);

// The INIT A cruise wind: direction it comes from (degrees) and speed (kt).
extern int32_t FMS_CruiseWindDir;
extern int32_t FMS_CruiseWindSpeed;

// The INIT B fuel plan: the route reserve as fuel (kg) or as a percentage of the trip fuel, the
// final reserve as fuel (kg, -1 none) or time (minutes), which of each the pilot entered, the
// centre of gravity (percent), whether the ZFW was the entered weight, and the extra fuel the
// fuel-plan lines work out (kg, -1 without predictions).
extern float FMS_ReserveFuel;
extern float FMS_ReservePercent;
extern int32_t FMS_ReserveAsFuel;
extern int32_t FMS_FinalFuel;
extern int32_t FMS_FinalTime;
extern int32_t FMS_FinalAsFuel;
extern float FMS_CgPercent;
extern int32_t FMS_ZfwEntered;
extern int32_t FMS_ExtraFuel;
// Which INIT A coordinate the slew keys move: 0 latitude, 1 longitude.
extern int32_t FMS_InitSlewLon;
// The FUEL PREDICTION page's fuel-on-board source: 0 FF+FQ, 1 FF, 2 FQ.
enum FmsFobSource : int32_t { FMS_FOB_FF_FQ = 0, FMS_FOB_FF = 1, FMS_FOB_FQ = 2 };
extern int32_t FMS_FobSource;

void FMS_SetCostIndex(int32_t costIndex);
void FMS_SetCruiseTemp(int32_t celsius, int32_t entered);
void FMS_SetCruiseWind(int32_t directionDeg, int32_t speedKt);
void FMS_SetReserve(float fuelKg, float percent, int32_t asFuel);
void FMS_SetFinalReserve(int32_t fuelKg, int32_t minutes, int32_t asFuel);
void FMS_SetCgPercent(float percent);
void FMS_SetZfwEntered(int32_t entered);
void FMS_SetExtraFuel(int32_t kilograms);
void FMS_SetInitSlewLon(int32_t longitude);
void FMS_SetFobSource(int32_t source);
void FMS_SetThrRedAltitude(int32_t altitudeFt);
void FMS_SetAccelAltitude(int32_t altitudeFt);
// The FMS reset of the INIT and in-flight pages' words: the start values of the table in each
// word's comment, the descent winds not entered, the VOR preselections none.
void FMS_ResetPageWords();

// Speed modes: the STRATEGIC page's strategy and its climb and descent schedules, the TACTICAL
// page's mode and schedules, the approach speed mode, and the word the PROGRESS page shows: the
// approach mode + 5 when set, else the tactical mode + 2 when set, else the strategic mode.
enum FmsStrategicMode : int32_t { FMS_STRATEGY_ECON = 0, FMS_STRATEGY_MIN_FUEL = 1, FMS_STRATEGY_MIN_TIME = 2 };
enum FmsTacticalMode : int32_t { FMS_TACTICAL_STRATEGIC = 0, FMS_TACTICAL_MAX = 1, FMS_TACTICAL_SELECTED = 2 };
extern int32_t FMS_StrategicMode;  // FmsStrategicMode
// The strategic climb and descent schedules (280 kt, Mach 0.70, their crossover after a reset).
extern SpeedSchedule FMS_ClimbSpeedDefault;
extern SpeedSchedule FMS_DescentSpeedDefault;
extern int32_t FMS_TacticalMode;  // FmsTacticalMode
// The INIT A page's cost index, 1 to 100 (50 after the FMS reset; -1 before the first reset).
extern int32_t FMS_CostIndex;
extern int32_t FMS_ApproachSpeedMode;  // 1 on the glide path, 2 decelerating, 0 otherwise
extern int32_t FMS_SpeedMode;
extern SpeedSchedule FMS_ClimbSpeed;
extern SpeedSchedule FMS_CruiseSpeed;
extern SpeedSchedule FMS_DescentSpeed;
void FMS_SetApproachSpeedMode(int32_t mode);
void FMS_SetSpeedMode(int32_t mode);
// Chooses a strategy with its climb and descent CAS (kt); each schedule's Mach and crossover are
// completed by the CAS rule.
void FMS_SetStrategy(int32_t mode, int32_t climbCasKt, int32_t descentCasKt);
// The strategy of an FMS reset: ECON at 280 kt.
inline constexpr int32_t FMS_DEFAULT_STRATEGIC_CAS_KT = 280;
void FMS_ResetStrategy();
// The tactical schedule of a flight phase: the climb up to phase 30, the cruise at 40, the
// descent after.
const SpeedSchedule& FMS_TacticalSpeedOf(int32_t phase);
// Sets the tactical mode and the schedule of the phase's part of the flight.
void FMS_SetTacticalSpeed(int32_t mode, int32_t phase, const SpeedSchedule& schedule);
// The tactical speeds go: tactical mode 0, the three tactical CAS 0.
void FMS_ClearTacticalSpeeds();
// The tactical targets go: the tactical speeds and the level marker (-1).
void FMS_ClearTacticalTargets();

// The altitude of the level marker (ft), -1 none.
extern int32_t FMS_LevelMarkerAltitude;
void FMS_SetLevelMarkerAltitude(int32_t altitudeFt);

// The speed the autoflight climbs out at after takeoff (kt), -1 until the initial climb.
extern int32_t FMS_ClimbOutSpeed;
void FMS_SetClimbOutSpeed(int32_t knots);

// The PROGRESS page's VOR preselection per VOR receiver (MHz x 100, 11390 = 113.90), 0 none.
inline constexpr int FMS_VOR_PRESELECT_COUNT = 2;
extern int32_t FMS_VorPreselect[FMS_VOR_PRESELECT_COUNT];
void FMS_SetVorPreselect(int receiver, int32_t frequency);

// ---------------------------------------------------------------------------------------------
// Predictions
// ---------------------------------------------------------------------------------------------

// Approach speed (kt) from PERF_ComputeApproachSpeed; -1 until computed.
extern int32_t FMS_Vapp;
void FMS_SetApproachSpeed(int32_t knots);

// The FMS indication the primary flight display shows, -1 none. Not simulated yet: the FMS
// driver sets none; the autoflight's vertical commands clear it.
extern int32_t FMS_PfdIndication;
void FMS_ClearPfdIndication();

// The Mach number of a schedule above its crossover altitude, else its CAS.
double FMS_SpeedAtAltitude(const SpeedSchedule& schedule, int32_t altitudeFt);

// ---------------------------------------------------------------------------------------------
// Words of the pages not built yet
// ---------------------------------------------------------------------------------------------
//
// The INIT pages (cruise temperature), the approach page (configuration, wind correction), the
// weight bookkeeping (landing weight) and the DES FORECAST page (winds), with the least the
// predictions read.

extern int32_t FMS_CruiseTemp;            // °C, kNoValue not entered
extern int32_t FMS_CruiseTempEntered;     // 1 when FMS_CruiseTemp was entered
extern int32_t FMS_LandingWeight;         // kg, -1 none
extern int32_t FMS_LandingConfig42;       // 0 flaps 25, 1 flaps 42
extern int32_t FMS_WindCorrection;        // kt
// The DES FORECAST winds: levels 0 to 2 (highest first) and the destination's wind (entry 3,
// altitude -100 once entered), {altitude ft, direction, speed kt}, kNoValue none.
inline constexpr int FMS_DESCENT_WIND_ENTRIES = 4;
inline constexpr int FMS_DESCENT_WIND_LEVELS = 3;
inline constexpr int FMS_DESCENT_WIND_INDEX_COUNT = 34;
inline constexpr int32_t FMS_DESTINATION_WIND_ALTITUDE = -100;
extern int32_t FMS_DescentWindLevels[FMS_DESCENT_WIND_ENTRIES][3];
// Per 1000 ft from 2000 ft: the lowest entered level above that altitude (0 to 2), -1 none.
extern int32_t FMS_DescentWindIndex[FMS_DESCENT_WIND_INDEX_COUNT];
void FMS_SetDescentWind(int entry, int32_t altitudeFt, int32_t directionDeg, int32_t speedKt);
// Sorts the three levels (highest first, not entered last) and rebuilds FMS_DescentWindIndex.
void FMS_SortDescentWinds();

// The TAKEOFF page's FLP RETR entry: the flap-retraction speed (kt, -1 none) and whether the
// pilot entered it (else the air-data system's table speed applies).
extern int32_t FMS_FlapRetractSpeed;
// The TAKEOFF page's thrust-reduction altitude (ft), -1 none.
extern int32_t FMS_ThrRedAltitude;
// The TAKEOFF page's acceleration altitude (ft), -1 none. Not simulated yet: no page enters it,
// tests set it.
extern int32_t FMS_AccelAltitude;
extern int32_t FMS_FlapRetractEntered;

// The take-off reference position (micro-degrees, kNoValue until one is handed over), which the
// inertial reference hands over when an alignment ends with a position entered.
extern int32_t FMS_RefLat;
extern int32_t FMS_RefLon;
void FMS_SetReferencePosition(int32_t latMicroDeg, int32_t lonMicroDeg);
