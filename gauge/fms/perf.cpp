/*
 * Performance predictions.
 *
 * The flight management system predicts its climb, cruise, descent, approach and reserve
 * figures from tables compiled into the module, one set per body length (perf_tables_short.cpp
 * and perf_tables_long.cpp, written by tools/gen_perf_tables.py from a total-energy model of
 * each aircraft). The FMS driver points PERF_Tables at a set when the variant is chosen
 * (PERF_SelectVariant); every prediction reads the active set.
 *
 *   climb    [ISA band][row: 11000..35000 ft by 2000][weight band][distance, time, fuel]
 *   cruise   [ISA band][row][TAS, fuel flow per engine by weight band]
 *   descent  [speed column 220/250/280/310 kt][row: 35000..2000 ft by 1000][distance, -, -, TAS×10, rate]
 *   holding  [elevation band][weight band][fuel flow per engine, speed]
 *
 * The vertical profile and the CDU performance and fuel pages are the callers; they compute the
 * bands. Every index that reaches a table here is held inside it, whatever the caller passes:
 * weights, temperatures and altitudes beyond the ends take the end rows. A climb row that a
 * heavy aircraft cannot reach holds zeros; the climb lookups treat it as the last row the
 * aircraft does reach, so no prediction climbs beyond the ceiling for nothing.
 *
 * Module state: the active set and the active weight limits. The approach speed goes to FMS_Vapp
 * through its owner (fms.h). The flight plans give the cruise altitude (primary plan) and the trip
 * fuel and airport of the alternate plan; the words of the INIT, STRATEGIC, approach and DES
 * FORECAST pages that are read here are the FMS's (fms.h) and keep their start values until
 * those pages are built.
 */
#include "fms/perf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/log.h"
#include "core/units.h"
#include "fms/flightplan.h"
#include "fms/geodesy.h"
#include "fms/navdb.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

const int32_t PerfVrefTable[2][PERF_VREF_ROWS] = {
    {109, 113, 117, 121, 125, 129, 133, 137},  // flaps 25
    {100, 104, 108, 112, 115, 119, 122, 126},  // flaps 42
};

const int32_t PerfVariantWeightLimits[PERF_VARIANTS][4] = {
    {38325, 37995, 36740, 32655},  // short body
    {41955, 41730, 36740, 33565},  // short body, second weight set
    {44650, 44450, 39915, 36740},  // long body
};

const PerfTableSet* PERF_Tables = &PERF_ShortBodyTables;
int32_t PerfWeightLimits[4] = {38325, 37995, 36740, 32655};

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr float kClimbReferenceGsKt = 280.0f;     // the ground speed the climb table is made for
constexpr float kClimbNmPer2000Ft = 3.0f;         // credit for climb already done
constexpr float kClimbMinPer2000Ft = 2.0f;

constexpr float kDescentFirstSpeedKt = 220.0f;
constexpr float kDescentSpeedStepKt = 30.0f;
constexpr float kDescentStepFt = 1000.0f;
constexpr int kDescentLastStep = PERF_DESCENT_ROWS - 2;  // 32: the step that ends at row 0
constexpr float kDescentFuelKgPerMin = 10.3f;
constexpr float kMinBisectionAltitudeFt = 0.0f;
constexpr float kMaxBisectionAltitudeFt = 37000.0f;
constexpr int kBisectionHalvings = 17;

constexpr float kApproachMinPerNm = 6.0f / 6.35f;
constexpr float kApproachKgPerNm = 149.0f / 6.35f;
constexpr float kGlidePathMaxNm = 6.5f;
constexpr float kGlidePathTan = 0.0523359f;       // tangent of 3 degrees
constexpr float kMetresPerNm = 1853.19f;
constexpr float kFeetPerMetre = 3.28084f;

constexpr int kEngines = 2;
constexpr float kOptimumTripAllowanceNm = 14.0f;
constexpr float kOptimumMinCruiseNm = 29.0f;
constexpr int32_t kOptimumHighestFt = 35000;
constexpr int32_t kOptimumLowestFt = 12000;
constexpr int32_t kOptimumStepFt = 1000;
constexpr int32_t kOptimumNoneFt = 11000;
constexpr int32_t kStrategicMinTime = 2;

constexpr int32_t kMaxLevelFirstKg = 32000;
constexpr int32_t kReserveFirstKg = 24000;
constexpr int32_t kVrefFirstKg = 28000;
constexpr int32_t kBandStepKg = 2000;
constexpr int32_t kWeightBandFirstKg = 26000;
constexpr int32_t kElevationBandLowFt = 3500;
constexpr int32_t kApproachSpeedMarginKt = 5;
constexpr double kEconBaseCasKt = 280.0;
constexpr int32_t kEconHeaviestKg = 42000;
constexpr int32_t kEconMiddleBand = 4;
constexpr double kEconPerWeightBand = 0.017777;

// ---------------------------------------------------------------------------------------------
// Table access
// ---------------------------------------------------------------------------------------------

int32_t ClampBand(int32_t band, int32_t count) { return std::clamp(band, 0, count - 1); }

// One climb row as floats: the row itself, or the highest row at or below it that the weight
// reaches (all zeros when even row 0 is out of reach).
struct ClimbRow {
  float Distance = 0.0f;
  float Time = 0.0f;
  float Fuel = 0.0f;
  bool Reached = false;
};

ClimbRow ClimbRowAt(int32_t weightBand, int32_t tempBand, int row) {
  const auto& band = PERF_Tables->Climb[ClampBand(tempBand, PERF_TEMP_BANDS)];
  int32_t weight = ClampBand(weightBand, PERF_WEIGHT_BANDS);
  for (int r = std::clamp(row, 0, PERF_LEVEL_ROWS - 1); r >= 0; --r) {
    const int32_t* values = band[r][weight];
    if (values[PERF_CLB_DISTANCE] <= 0) continue;
    return {static_cast<float>(values[PERF_CLB_DISTANCE]), static_cast<float>(values[PERF_CLB_TIME]),
            static_cast<float>(values[PERF_CLB_FUEL]), r == row};
  }
  return {};
}

// The highest climb row the weight reaches, -1 for none.
int HighestClimbRow(int32_t weightBand, int32_t tempBand) {
  for (int r = PERF_LEVEL_ROWS - 1; r >= 0; --r) {
    if (ClimbRowAt(weightBand, tempBand, r).Reached) return r;
  }
  return -1;
}

float RowAltitude(int row) { return static_cast<float>(PERF_ROW0_ALTITUDE_FT + PERF_ROW_STEP_FT * row); }

// The descent speed column and the fraction towards the next one; speeds beyond the last
// column take it whole, speeds below the first extrapolate from the first two.
struct SpeedColumn {
  int Column;
  float Fraction;
};

SpeedColumn DescentColumn(float speedKt) {
  float steps = (speedKt - kDescentFirstSpeedKt) / kDescentSpeedStepKt;
  if (!(steps == steps)) return {0, 0.0f};  // a NaN speed reads the first column
  int column = static_cast<int>(std::clamp(std::trunc(steps), -1.0f, 3.0f));
  if (column > PERF_DESCENT_SPEEDS - 2) return {PERF_DESCENT_SPEEDS - 2, 1.0f};
  if (column < 0) return {0, steps};
  return {column, steps - static_cast<float>(column)};
}

// One element of a descent row between two speed columns.
float DescentValue(const SpeedColumn& speed, int row, int element) {
  const PerfDescentTable& table = PERF_Tables->Descent;
  int r = std::clamp(row, 0, PERF_DESCENT_ROWS - 1);
  float low = table[speed.Column][r][element];
  float high = table[speed.Column + 1][r][element];
  return low + speed.Fraction * (high - low);
}

// The descent steps of an altitude: whole 1000 ft steps above 2000 ft and the fraction of the
// last one, held within the table (beyond it the last step extrapolates).
struct DescentSteps {
  int Last;
  float Fraction;
};

DescentSteps StepsOf(float altitudeFt) {
  float steps = (altitudeFt - PERF_DESCENT_FLOOR_FT) / kDescentStepFt;
  if (!(steps == steps)) return {0, 0.0f};
  float whole = std::trunc(steps);
  if (whole > kDescentLastStep) return {kDescentLastStep, steps - kDescentLastStep};
  if (whole < 0.0f) return {0, steps};
  return {static_cast<int>(whole), steps - whole};
}

// TAS × 10 against the wind of one descent step: the given headwind, or the DES FORECAST
// wind that covers the step's lower altitude.
float GroundTas10(float tas10, int step, float headwindKt, float trackDeg) {
  if (headwindKt != PERF_FORECAST_WIND) return tas10 - 10.0f * headwindKt;
  if (step < 0 || step >= 34) return tas10;
  int32_t level = FMS_DescentWindIndex[step];
  if (level < 0 || level > 2) return tas10;
  const int32_t* wind = FMS_DescentWindLevels[level];
  if (wind[1] == kNoValue || wind[2] == kNoValue) return tas10;
  return tas10 - 10.0f * static_cast<float>(wind[2] * std::cos((wind[1] - trackDeg) * kRadPerDeg));
}

// Rounded half up to a whole number.
float RoundHalfUp(float value) { return std::floor(value + 0.5f); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Selection and bands
// ---------------------------------------------------------------------------------------------

void PERF_SelectVariant(int32_t variant) {
  if (variant < 0 || variant >= PERF_VARIANTS) {
    LOG_Printf("Performance: variant %d unknown, short body taken", variant);
    variant = 0;
  }
  PERF_Tables = variant == 2 ? &PERF_LongBodyTables : &PERF_ShortBodyTables;
  std::copy(std::begin(PerfVariantWeightLimits[variant]), std::end(PerfVariantWeightLimits[variant]),
            PerfWeightLimits);
}

int32_t PERF_WeightBand(int32_t weightKg) {
  return ClampBand((weightKg - kWeightBandFirstKg) / kBandStepKg, PERF_WEIGHT_BANDS);
}

int32_t PERF_TemperatureBand(float isaDeviationC) {
  float band = std::trunc((isaDeviationC + 5.0f) / 10.0f + 1.0f);
  if (!(band >= 0.0f)) return 0;
  return static_cast<int32_t>(std::min(band, static_cast<float>(PERF_TEMP_BANDS - 1)));
}

// A cruise temperature never entered holds kNoValue (2^27): it reads as standard conditions, not as
// a deviation of 134 million degrees.
float PERF_IsaDeviation() {
  if (FMS_CruiseTempEntered == 0 || FMS_CruiseTemp == kNoValue) return 0.0f;
  return static_cast<float>(FMS_CruiseTemp) - PERF_IsaTemperature(static_cast<float>(FPLN_Primary.CruiseAltitude));
}

// ---------------------------------------------------------------------------------------------
// Climb
// ---------------------------------------------------------------------------------------------

// Walks the climb rows until the scaled distance covers the flown distance (with the credit of
// the start altitude) and interpolates inside that row interval.
float PERF_ClimbToDistance(PerfVector& out, int32_t weightBand, int32_t tempBand, float distanceNm,
                           float startAltitudeFt, float groundSpeedKt) {
  float f = groundSpeedKt / kClimbReferenceGsKt;
  float g = kClimbNmPer2000Ft * std::trunc(startAltitudeFt / PERF_ROW_STEP_FT) + distanceNm;
  int top = HighestClimbRow(weightBand, tempBand);
  if (top < 0 || !(f > 0.0f)) {
    out.TimeMin = 0.0f;
    out.FuelKg = 0.0f;
    return 0.0f;
  }
  ClimbRow lower;  // the ground: all zeros
  for (int r = 0; r <= top; ++r) {
    ClimbRow row = ClimbRowAt(weightBand, tempBand, r);
    if (f * row.Distance < g) {
      lower = row;
      continue;
    }
    float a = (g - f * lower.Distance) / (f * row.Distance - f * lower.Distance);
    out.TimeMin = RoundHalfUp(f * lower.Time + a * (f * row.Time - f * lower.Time));
    out.FuelKg = lower.Fuel + a * (row.Fuel - lower.Fuel);
    if (r == 0) return a * static_cast<float>(PERF_ROW0_ALTITUDE_FT);
    return RowAltitude(r - 1) + a * static_cast<float>(PERF_ROW_STEP_FT);
  }
  // Beyond the last row reached: the climb ends there.
  out.DistanceNm = f * lower.Distance;
  out.TimeMin = f * lower.Time;
  out.FuelKg = lower.Fuel;
  return RowAltitude(top);
}

float PERF_ClimbSegment(PerfVector& out, int32_t weightBand, int32_t tempBand, float toAltitudeFt,
                        float fromAltitudeFt, float groundSpeedKt) {
  out = PerfVector{};
  if (toAltitudeFt == fromAltitudeFt) return 0.0f;
  float f = groundSpeedKt / kClimbReferenceGsKt;
  if (toAltitudeFt >= PERF_TOP_ALTITUDE_FT) {
    ClimbRow top = ClimbRowAt(weightBand, tempBand, PERF_LEVEL_ROWS - 1);
    out = {f * top.Distance, f * top.Time, top.Fuel};
    return out.DistanceNm;
  }
  if (toAltitudeFt > PERF_ROW0_ALTITUDE_FT) {
    int g = std::min(static_cast<int>(toAltitudeFt - PERF_ROW0_ALTITUDE_FT) / PERF_ROW_STEP_FT + 1, 11);
    float l = (toAltitudeFt - PERF_ROW_STEP_FT * g - 9000.0f) / PERF_ROW_STEP_FT;
    ClimbRow low = ClimbRowAt(weightBand, tempBand, g - 1);
    ClimbRow high = ClimbRowAt(weightBand, tempBand, g);
    out.DistanceNm = f * (low.Distance + l * (high.Distance - low.Distance));
    out.TimeMin = f * (low.Time + static_cast<float>(GEO_RoundAbs(l * (high.Time - low.Time))));
    out.FuelKg = low.Fuel + l * (high.Fuel - low.Fuel);
  } else {
    ClimbRow first = ClimbRowAt(weightBand, tempBand, 0);
    float scale = f * toAltitudeFt / PERF_ROW0_ALTITUDE_FT;
    out = {first.Distance * scale, first.Time * scale, first.Fuel * scale};
  }
  float k = std::trunc(fromAltitudeFt / PERF_ROW_STEP_FT);
  out.TimeMin -= kClimbMinPer2000Ft * k;
  return out.DistanceNm - kClimbNmPer2000Ft * k;
}

// ---------------------------------------------------------------------------------------------
// Descent and approach
// ---------------------------------------------------------------------------------------------

namespace {

// The 1000 ft steps of one descent (tables, speed, wind and track), kept for the next call: the
// profile and the guidance ask for many altitudes of the same descent in a row (a bisection, a
// segment and its altitude), and each then costs one step instead of a walk over all of them.
// Sums are kept in the order the walk adds them, so every result is the walk's to the bit.
constexpr int kDescentSteps = kDescentLastStep + 1;
struct DescentStepCache {
  bool Valid = false;
  const PerfTableSet* Tables = nullptr;
  float Track = 0.0f;
  float Headwind = 0.0f;
  float Speed = 0.0f;
  int32_t WindLevels[4][3] = {};
  int32_t WindIndex[34] = {};
  float Tas10[kDescentSteps] = {};       // b: the mean TAS of the step's two rows
  float GroundSpeed10[kDescentSteps] = {};
  float Distance[kDescentSteps] = {};    // the whole step's still-air distance
  float TotalBefore[kDescentSteps] = {};  // distance of the steps below it
  double HoursBefore[kDescentSteps] = {};
};
constinit DescentStepCache gDescentSteps{};

const DescentStepCache& DescentStepsFor(float trackDeg, float headwindKt, float speedKt) {
  DescentStepCache& cache = gDescentSteps;
  bool same = cache.Valid && cache.Tables == PERF_Tables && cache.Track == trackDeg && cache.Headwind == headwindKt &&
              cache.Speed == speedKt && std::memcmp(cache.WindLevels, FMS_DescentWindLevels, sizeof cache.WindLevels) == 0 &&
              std::memcmp(cache.WindIndex, FMS_DescentWindIndex, sizeof cache.WindIndex) == 0;
  if (same) return cache;
  cache.Valid = true;
  cache.Tables = PERF_Tables;
  cache.Track = trackDeg;
  cache.Headwind = headwindKt;
  cache.Speed = speedKt;
  std::memcpy(cache.WindLevels, FMS_DescentWindLevels, sizeof cache.WindLevels);
  std::memcpy(cache.WindIndex, FMS_DescentWindIndex, sizeof cache.WindIndex);
  SpeedColumn speed = DescentColumn(speedKt);
  double hours = 0.0;
  float total = 0.0f;
  for (int i = 0; i < kDescentSteps; ++i) {
    int lowerRow = PERF_DESCENT_ROWS - 1 - i;
    int upperRow = lowerRow - 1;
    float b = (DescentValue(speed, lowerRow, PERF_DES_TAS10) + DescentValue(speed, upperRow, PERF_DES_TAS10)) / 2.0f;
    // A headwind as strong as the TAS would stop the aircraft: keep a crawl so the sums stay finite.
    float groundB = std::max(GroundTas10(b, i, headwindKt, trackDeg), 1.0f);
    float d = DescentValue(speed, upperRow, PERF_DES_DISTANCE) - DescentValue(speed, lowerRow, PERF_DES_DISTANCE);
    cache.Tas10[i] = b;
    cache.GroundSpeed10[i] = groundB;
    cache.Distance[i] = d;
    cache.TotalBefore[i] = total;
    cache.HoursBefore[i] = hours;
    float c = groundB / b * d;
    hours += 10.0 * c / groundB;
    total += c;
  }
  return cache;
}

}  // namespace

// Adds up the 1000 ft steps from 2000 ft to the altitude, each flown at the mean TAS of its two
// rows against the wind; the last step in part.
float PERF_DescentFromAltitude(float trackDeg, PerfVector& out, float headwindKt, float altitudeFt, float speedKt) {
  const DescentStepCache& table = DescentStepsFor(trackDeg, headwindKt, speedKt);
  DescentSteps steps = StepsOf(altitudeFt);
  const int last = steps.Last;
  float d = table.Distance[last] * steps.Fraction;
  float c = table.GroundSpeed10[last] / table.Tas10[last] * d;
  double hours = table.HoursBefore[last] + 10.0 * c / table.GroundSpeed10[last];
  float total = table.TotalBefore[last] + c;
  out.DistanceNm = total;
  out.TimeMin = static_cast<float>(std::ceil(hours * 60.0));
  out.FuelKg = static_cast<float>(hours * 60.0 * kDescentFuelKgPerMin);
  return total;
}

float PERF_DescentVerticalSpeed(float altitudeFt, float speedKt) {
  SpeedColumn speed = DescentColumn(speedKt);
  DescentSteps steps = StepsOf(altitudeFt);
  return -DescentValue(speed, PERF_DESCENT_ROWS - 1 - steps.Last, PERF_DES_RATE);
}

float PERF_DescentSegment(float trackDeg, PerfVector& out, float headwindKt, float fromAltitudeFt,
                          float toAltitudeFt, float speedKt) {
  out = PerfVector{};
  if (fromAltitudeFt == toAltitudeFt) return 0.0f;
  PerfVector from, to;
  float distance = PERF_DescentFromAltitude(trackDeg, from, headwindKt, fromAltitudeFt, speedKt) -
                   PERF_DescentFromAltitude(trackDeg, to, headwindKt, toAltitudeFt + PERF_DESCENT_FLOOR_FT, speedKt);
  out = {from.DistanceNm - to.DistanceNm, from.TimeMin - to.TimeMin, from.FuelKg - to.FuelKg};
  return distance;
}

// Bisection over the altitude: the descent distance grows with it.
int32_t PERF_DescentAltitudeForDistance(float trackDeg, PerfVector& out, float headwindKt, float distanceNm,
                                        float toAltitudeFt, float speedKt) {
  PerfVector base, probe;
  float target = PERF_DescentFromAltitude(trackDeg, base, headwindKt, toAltitudeFt + PERF_DESCENT_FLOOR_FT, speedKt) +
                 distanceNm;
  float low = kMinBisectionAltitudeFt;
  float high = kMaxBisectionAltitudeFt;
  for (int i = 0; i < kBisectionHalvings; ++i) {
    float middle = (low + high) / 2.0f;
    if (PERF_DescentFromAltitude(trackDeg, probe, headwindKt, middle, speedKt) <= target) {
      low = middle;
    } else {
      high = middle;
    }
  }
  out = {probe.DistanceNm - base.DistanceNm, probe.TimeMin - base.TimeMin, probe.FuelKg - base.FuelKg};
  return static_cast<int32_t>((low + high) / 2.0f);
}

int32_t PERF_ApproachSegment(PerfVector& out, float distanceToThresholdNm, float approachDistanceNm,
                             int32_t thresholdElevationFt) {
  out.TimeMin = approachDistanceNm * kApproachMinPerNm;
  out.FuelKg = approachDistanceNm * kApproachKgPerNm;
  float distance = std::min(distanceToThresholdNm, kGlidePathMaxNm);
  return static_cast<int32_t>(distance * kGlidePathTan * kMetresPerNm * kFeetPerMetre +
                              static_cast<float>(thresholdElevationFt));
}

// ---------------------------------------------------------------------------------------------
// Cruise and levels
// ---------------------------------------------------------------------------------------------

void PERF_CruiseSegment(PerfVector& out, int32_t weightColumn, int32_t tempBand, float distanceEndNm,
                        float distanceStartNm, float altitudeFt, float speedFactor, float trackDeg,
                        float windDirDeg, float windSpeedKt) {
  float rowSteps = std::trunc((altitudeFt - PERF_ROW0_ALTITUDE_FT) / PERF_ROW_STEP_FT);
  int row = rowSteps >= 0.0f ? static_cast<int>(std::min(rowSteps, static_cast<float>(PERF_LEVEL_ROWS - 1))) : 0;
  const int32_t* values = PERF_Tables->Cruise[ClampBand(tempBand, PERF_TEMP_BANDS)][row];
  int32_t column = std::clamp(weightColumn, 1, PERF_WEIGHT_BANDS);
  float tas = static_cast<float>(values[0]);
  float groundSpeed = PERF_GroundSpeed(tas, trackDeg, windDirDeg, windSpeedKt);
  if (!(groundSpeed > 0.0f)) groundSpeed = tas;  // a wind equal to the TAS head-on
  float m = speedFactor / kClimbReferenceGsKt;
  if (!(m > 0.0f)) m = 1.0f;                      // no speed given: the table's own speed
  out.DistanceNm = distanceEndNm - distanceStartNm;
  float minutes = out.DistanceNm * 60.0f / groundSpeed;
  out.TimeMin = minutes / m;
  out.FuelKg = static_cast<float>(values[column]) * kEngines * minutes / 60.0f * m;
}

int32_t PERF_OptimumLevel(float tripDistanceNm, int32_t weightBand, float descentHeadwindKt, int32_t climbTempBand,
                          int32_t originElevationFt, int32_t destinationElevationFt) {
  float g = tripDistanceNm - kOptimumTripAllowanceNm;
  int32_t result = kOptimumNoneFt;
  for (int32_t n = kOptimumHighestFt; n >= kOptimumLowestFt; n -= kOptimumStepFt) {
    PerfVector climbOut, descentOut;
    float climb = PERF_ClimbSegment(climbOut, weightBand, climbTempBand, static_cast<float>(n),
                                    static_cast<float>(originElevationFt), kClimbReferenceGsKt);
    float descent = PERF_DescentSegment(0.0f, descentOut, descentHeadwindKt, static_cast<float>(n),
                                        static_cast<float>(destinationElevationFt), kClimbReferenceGsKt);
    if (g - climb - descent > kOptimumMinCruiseNm) {
      result = n;
      break;
    }
  }
  if (FMS_StrategicMode == kStrategicMinTime) {
    int32_t crossover = PERF_CrossoverAltitude(FMS_ClimbSpeedDefault.Cas, FMS_ClimbSpeedDefault.Mach);
    if (crossover < result) result = crossover / 100 * 100;
  }
  return result;
}

// The weight correction is 1.7777 % per 2000 kg band away from the middle band (34000 kg).
int32_t PERF_EconCas(int32_t costIndex, float tripDistanceNm, int32_t grossWeightKg) {
  double cas = std::trunc(static_cast<double>(PERF_CostIndexFactor(costIndex)) * kEconBaseCasKt);
  if (tripDistanceNm > PERF_ECON_LONG_TRIP_NM) {
    int32_t band = PERF_TableIndex(grossWeightKg, kWeightBandFirstKg, kEconHeaviestKg, kBandStepKg);
    cas = std::trunc(cas * (1.0 + kEconPerWeightBand * (band - kEconMiddleBand)));
  }
  return static_cast<int32_t>(cas);
}

int32_t PERF_MaxLevel(int32_t weightKg) {
  int32_t row = std::clamp((weightKg - kMaxLevelFirstKg) / kBandStepKg, 0, PERF_MAX_LEVEL_ROWS - 1);
  float deviation = PERF_IsaDeviation();
  int column = deviation < 10.0f ? 0 : deviation < 15.0f ? 1 : deviation < 20.0f ? 2 : 3;
  return PERF_Tables->MaxLevel[row][column] * 1000;
}

// ---------------------------------------------------------------------------------------------
// Reserve and approach speed
// ---------------------------------------------------------------------------------------------

namespace {

// Holding fuel flow per engine (kg/h) at the alternate for the landing weight there.
float AlternateHoldingFlow() {
  int32_t weight = FMS_LandingWeight - std::max(FPLN_Alternate.TripFuel, 0);
  int32_t weightBand = std::clamp((weight - kReserveFirstKg) / kBandStepKg, 0, PERF_HOLD_WEIGHTS - 1);
  int32_t elevationBand = 0;
  int32_t airport = FPLN_Alternate.Destination;
  if (NAV_Records != nullptr && airport >= 0 && airport < NAV_RecordCapacity) {
    int32_t elevation = NAV_Records[airport].Elevation;
    if (elevation != kNoValue && elevation >= kElevationBandLowFt) {
      elevationBand = ((elevation + 1500) / 5000) % PERF_HOLD_ELEVATIONS;
    }
  }
  return static_cast<float>(PERF_Tables->Holding[elevationBand][weightBand][0]);
}

}  // namespace

int32_t PERF_FinalReserveFuel(float minutes) {
  return static_cast<int32_t>(minutes / 60.0f * AlternateHoldingFlow() * kEngines);
}

int32_t PERF_FinalReserveTime(float fuelKg) {
  return static_cast<int32_t>(fuelKg * 60.0f / (AlternateHoldingFlow() * kEngines));
}

// VREF interpolated in the landing weight (extrapolated beyond the rows): truncated with flaps
// 25, rounded with flaps 42.
void PERF_ComputeApproachSpeed() {
  int32_t weight = FMS_LandingWeight;
  if (weight < 0) return;
  int32_t a = std::clamp((weight - kVrefFirstKg) / kBandStepKg, 0, PERF_VREF_ROWS - 2);
  float x = static_cast<float>(weight - kVrefFirstKg - kBandStepKg * a) / kBandStepKg;
  int32_t vref;
  if (FMS_LandingConfig42 == 0) {
    const int32_t* v = PerfVrefTable[0];
    vref = static_cast<int32_t>(static_cast<float>(v[a]) + x * static_cast<float>(v[a + 1] - v[a]));
  } else {
    // Rounded in size with its sign kept: below the first row the speed falls with the weight.
    const int32_t* v = PerfVrefTable[1];
    float step = static_cast<float>(v[a + 1] - v[a]) * x;
    vref = v[a] + (step < 0.0f ? -GEO_RoundAbs(step) : GEO_RoundAbs(step));
  }
  FMS_SetApproachSpeed(vref + FMS_WindCorrection + kApproachSpeedMarginKt);
}
