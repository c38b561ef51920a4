// The performance tables of both body lengths and the prediction primitives over them: climb,
// cruise, descent, approach and holding figures, optimum and maximum levels, final reserve and
// approach speed. The atmosphere and speed conversions are in fms/atmosphere.h.
//
// Owns PERF_Tables and PerfWeightLimits, defined in perf.cpp and written by PERF_SelectVariant
// only (the CDU calls it with the aircraft-variant defaults), and the constant tables
// PERF_ShortBodyTables, PERF_LongBodyTables (perf_tables_*.cpp, generated), PerfVrefTable and
// PerfVariantWeightLimits. The approach speed it predicts goes to FMS_Vapp through its owner
// (fms.h).
#pragma once

#include <cstdint>

#include "fms/atmosphere.h"
#include "fms/fms.h"

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

constexpr int PERF_TEMP_BANDS = 4;        // ISA deviation bands: below -5, -5..5, 5..15, 15 and up
constexpr int PERF_LEVEL_ROWS = 13;       // climb and cruise rows: 11000 ft + 2000 ft × row
constexpr int PERF_WEIGHT_BANDS = 9;      // climb and cruise weight bands: 26000 kg + 2000 kg × band
constexpr int PERF_DESCENT_SPEEDS = 4;    // descent speed columns: 220, 250, 280, 310 kt
constexpr int PERF_DESCENT_ROWS = 34;     // descent rows: 35000 ft - 1000 ft × row
constexpr int PERF_HOLD_ELEVATIONS = 4;   // holding elevation bands
constexpr int PERF_HOLD_WEIGHTS = 8;      // holding weight bands: 24000 kg + 2000 kg × band
constexpr int PERF_MAX_LEVEL_ROWS = 6;    // maximum-level weight rows: 32000 kg + 2000 kg × row
constexpr int PERF_VREF_ROWS = 8;         // VREF rows: 28000 kg + 2000 kg × row

constexpr int32_t PERF_ROW0_ALTITUDE_FT = 11000;
constexpr int32_t PERF_ROW_STEP_FT = 2000;
constexpr int32_t PERF_TOP_ALTITUDE_FT = 35000;
constexpr int32_t PERF_DESCENT_FLOOR_FT = 2000;

// Climb: cumulative from the ground to the row's altitude at a ground speed of 280 kt:
// distance (NM), time (minutes), fuel (kg); 0, 0, 0 where the weight cannot reach the row.
using PerfClimbTable = int32_t[PERF_TEMP_BANDS][PERF_LEVEL_ROWS][PERF_WEIGHT_BANDS][3];
// Cruise: element 0 the TAS (kt), elements 1 to 9 the fuel flow per engine (kg/h) by weight.
using PerfCruiseTable = int32_t[PERF_TEMP_BANDS][PERF_LEVEL_ROWS][1 + PERF_WEIGHT_BANDS];
// Descent by speed column and row: distance (NM) down to 2000 ft, time (minutes), fuel (kg),
// TAS × 10 (kt), descent rate (ft/min). Only the distance, TAS and rate are read.
using PerfDescentTable = float[PERF_DESCENT_SPEEDS][PERF_DESCENT_ROWS][5];
// Holding: fuel flow per engine (kg/h), then the holding speed (kt, not read).
using PerfHoldingTable = int32_t[PERF_HOLD_ELEVATIONS][PERF_HOLD_WEIGHTS][2];
// Maximum level in hundreds of feet by weight row and ISA-deviation column.
using PerfMaxLevelTable = int32_t[PERF_MAX_LEVEL_ROWS][4];

enum PerfDescentElement { PERF_DES_DISTANCE = 0, PERF_DES_TIME = 1, PERF_DES_FUEL = 2, PERF_DES_TAS10 = 3, PERF_DES_RATE = 4 };
enum PerfClimbElement { PERF_CLB_DISTANCE = 0, PERF_CLB_TIME = 1, PERF_CLB_FUEL = 2 };

// One body length's tables.
struct PerfTableSet {
  PerfClimbTable Climb;
  PerfCruiseTable Cruise;
  PerfDescentTable Descent;
  PerfHoldingTable Holding;
  PerfMaxLevelTable MaxLevel;
};

// The two sets, made by tools/gen_perf_tables.py.
extern const PerfTableSet PERF_ShortBodyTables;  // variants 0 and 1
extern const PerfTableSet PERF_LongBodyTables;   // variant 2

// VREF (kt) by landing weight row, for the flaps 25 column and the flaps 42 column.
extern const int32_t PerfVrefTable[2][PERF_VREF_ROWS];

// Weight limits of a variant (kg), in this order.
enum PerfWeightLimit { PERF_LIMIT_FIRST = 0, PERF_LIMIT_TAKEOFF = 1, PERF_LIMIT_LANDING = 2, PERF_LIMIT_ZERO_FUEL = 3 };
constexpr int PERF_VARIANTS = 3;
extern const int32_t PerfVariantWeightLimits[PERF_VARIANTS][4];

// ---------------------------------------------------------------------------------------------
// Shared state
// ---------------------------------------------------------------------------------------------

// The active variant's tables and weight limits (variant 0 until PERF_SelectVariant).
extern const PerfTableSet* PERF_Tables;
extern int32_t PerfWeightLimits[4];

// ---------------------------------------------------------------------------------------------
// Selection and bands
// ---------------------------------------------------------------------------------------------

// Points the active tables and weight limits at a variant's (0, 1 short body; 2 long body).
// Another value is logged and takes variant 0.
void PERF_SelectVariant(int32_t variant);

// Weight band (weight - 26000) / 2000 within 0..8.
int32_t PERF_WeightBand(int32_t weightKg);
// Temperature band (ISA deviation + 5) / 10 + 1 within 0..3.
int32_t PERF_TemperatureBand(float isaDeviationC);

// Cruise temperature less the ISA temperature at the cruise altitude; 0 while no cruise
// temperature was entered.
float PERF_IsaDeviation();

// ---------------------------------------------------------------------------------------------
// Predictions
// ---------------------------------------------------------------------------------------------

// What a prediction step costs.
struct PerfVector {
  float DistanceNm = 0.0f;
  float TimeMin = 0.0f;
  float FuelKg = 0.0f;
};

// Altitude (ft) reached after `distanceNm` of climb from `startAltitudeFt`; time and fuel of
// the climb from the ground in `out` (its distance is left as it was).
float PERF_ClimbToDistance(PerfVector& out, int32_t weightBand, int32_t tempBand, float distanceNm,
                           float startAltitudeFt, float groundSpeedKt);
// Climb from one altitude to another: returns the distance (NM) less 3 NM per 2000 ft of the
// start altitude; `out` holds the climb from the ground, time less 2 minutes per 2000 ft.
float PERF_ClimbSegment(PerfVector& out, int32_t weightBand, int32_t tempBand, float toAltitudeFt,
                        float fromAltitudeFt, float groundSpeedKt);

// Distance (NM) from an altitude down to 2000 ft at a speed (kt) against a headwind (kt); a
// headwind of exactly PERF_FORECAST_WIND uses the DES FORECAST winds along `trackDeg`.
constexpr float PERF_FORECAST_WIND = 500.0f;
float PERF_DescentFromAltitude(float trackDeg, PerfVector& out, float headwindKt, float altitudeFt, float speedKt);
// Descent rate (ft/min, negative) at an altitude and speed.
float PERF_DescentVerticalSpeed(float altitudeFt, float speedKt);
// Descent from one altitude to 2000 ft above another.
float PERF_DescentSegment(float trackDeg, PerfVector& out, float headwindKt, float fromAltitudeFt,
                          float toAltitudeFt, float speedKt);
// Altitude (ft) from which a descent covers `distanceNm` to 2000 ft above `toAltitudeFt`.
int32_t PERF_DescentAltitudeForDistance(float trackDeg, PerfVector& out, float headwindKt, float distanceNm,
                                        float toAltitudeFt, float speedKt);
// Time and fuel of the final approach; returns the height (ft) of a 3-degree path at the
// distance to the threshold (at most 6.5 NM). The distance of `out` is the caller's.
int32_t PERF_ApproachSegment(PerfVector& out, float distanceToThresholdNm, float approachDistanceNm,
                             int32_t thresholdElevationFt);
// A cruise segment between two along-track distances at an altitude, speed factor and wind.
void PERF_CruiseSegment(PerfVector& out, int32_t weightColumn, int32_t tempBand, float distanceEndNm,
                        float distanceStartNm, float altitudeFt, float speedFactor, float trackDeg,
                        float windDirDeg, float windSpeedKt);

// Highest level (ft) below 35000 that leaves 29 NM of cruise on the trip.
int32_t PERF_OptimumLevel(float tripDistanceNm, int32_t weightBand, float descentHeadwindKt, int32_t climbTempBand,
                          int32_t originElevationFt, int32_t destinationElevationFt);
// Maximum level for the weight (kg) at the entered ISA deviation, × 1000 (hundreds of feet).
int32_t PERF_MaxLevel(int32_t weightKg);

// The ECON climb and descent CAS (kt) of a cost index (1 to 100): 280 kt scaled by the cost
// index factor; a trip longer than PERF_ECON_LONG_TRIP_NM is flown faster the heavier the
// aircraft (26000 to 42000 kg in 2000 kg steps, +-7 % at the ends).
constexpr float PERF_ECON_LONG_TRIP_NM = 1200.0f;
int32_t PERF_EconCas(int32_t costIndex, float tripDistanceNm, int32_t grossWeightKg);

// Fuel (kg) for holding `minutes` at the alternate, and its inverse.
int32_t PERF_FinalReserveFuel(float minutes);
int32_t PERF_FinalReserveTime(float fuelKg);

// Sets the approach speed FMS_Vapp (fms.h) from the landing weight, the landing configuration and the wind correction.
void PERF_ComputeApproachSpeed();
