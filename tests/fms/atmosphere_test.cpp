// The standard atmosphere and speed conversions: against the ICAO standard atmosphere table and
// against values worked by hand from the system's formulas.
#include <gtest/gtest.h>

#include <cmath>

#include "fms/atmosphere.h"

namespace {

constexpr double kSeaLevelSoundKt = 661.4786;

// CAS of a Mach number at a pressure ratio, worked from the impact-pressure relations.
double CasAtPressureRatio(double mach, double delta) {
  double impact = std::pow(1.0 + 0.2 * mach * mach, 3.5) - 1.0;
  return kSeaLevelSoundKt * std::sqrt(5.0 * (std::pow(impact * delta + 1.0, 2.0 / 7.0) - 1.0));
}

}  // namespace

// ICAO standard atmosphere (Doc 7488): temperature and pressure ratio by altitude. The pressure
// ratio is seen through the CAS of a Mach number, which depends on nothing else.
TEST(Atmosphere, MatchesTheIcaoStandardAtmosphereUpToTheTropopause) {
  struct Case {
    float altitudeFt;
    float temperatureC;
    double pressureRatio;
  };
  const Case kCases[] = {
      {0, 15.0f, 1.0},           {5000, 5.09f, 0.8321},     {10000, -4.81f, 0.6877},
      {20000, -24.62f, 0.4599}, {30000, -44.35f, 0.2970}, {35000, -54.25f, 0.2353},
      {36000, -56.5f, 0.2243},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.altitudeFt);
    EXPECT_NEAR(PERF_IsaTemperature(c.altitudeFt), c.temperatureC, 0.1);
    // PERF_MachToCas adds 0.015 to the Mach: take it off again.
    EXPECT_NEAR(PERF_MachToCas(0.78 - 0.015, c.altitudeFt), CasAtPressureRatio(0.78, c.pressureRatio), 0.3);
  }
}

TEST(Atmosphere, TemperatureStaysAtTheTropopauseValueAbove35999Feet) {
  EXPECT_FLOAT_EQ(PERF_IsaTemperature(36000.0f), -56.5f);
  EXPECT_FLOAT_EQ(PERF_IsaTemperature(45000.0f), -56.5f);
  EXPECT_NEAR(PERF_IsaTemperature(35999.0f), 15.0f - 1.98f * 35.999f, 1e-3);
}

TEST(Atmosphere, MachToCasAddsTheMarginOfFifteenThousandths) {
  // At sea level CAS = Mach × speed of sound; at FL300 worked by hand: Mach 0.795 gives 301.81 kt.
  EXPECT_NEAR(PERF_MachToCas(0.5 - 0.015, 0.0), 0.5 * kSeaLevelSoundKt, 1e-6);
  EXPECT_NEAR(PERF_MachToCas(0.78, 30000.0), 301.81, 0.01);
}

TEST(Atmosphere, MachToIasWithoutAHostDifferenceIsTheCasWithoutTheMargin) {
  // No host is attached: its airspeed, Mach and altitude read 0, so the correction is 0.
  EXPECT_NEAR(PERF_MachToIas(0.78, 30000.0), PERF_MachToCas(0.78 - 0.015, 30000.0), 1e-9);
}

TEST(Atmosphere, CrossoverAltitudesAsWorkedByHandAndHeldWithin7000And35000Feet) {
  struct Case {
    int32_t cas;
    float mach;
    int32_t expectedFt;
  };
  const Case kCases[] = {
      {300, 0.78f, 29923}, {310, 0.75f, 26296}, {280, 0.70f, 27634}, {250, 0.65f, 29253},
      {200, 0.85f, 35000},  // 51133 ft worked by hand
      {400, 0.60f, 7000},   // below sea level worked by hand
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.cas);
    EXPECT_NEAR(PERF_CrossoverAltitude(c.cas, c.mach), c.expectedFt, 2);
  }
}

TEST(Atmosphere, SchedulesFollowTheCasMachRuleWithinItsLimits) {
  SpeedSchedule fromMach{0, 0.8f, 0};
  PERF_ScheduleFromMach(fromMach);
  EXPECT_EQ(fromMach.Cas, 310);  // 340 by the rule, held at 310
  EXPECT_FLOAT_EQ(fromMach.Mach, 0.8f);
  EXPECT_EQ(fromMach.CrossoverAltitude, PERF_CrossoverAltitude(310, 0.8f));

  SpeedSchedule fromCas{330, 0.0f, 0};
  PERF_ScheduleFromCas(fromCas);
  EXPECT_FLOAT_EQ(fromCas.Mach, 0.75f);  // 0.7833 by the rule
  EXPECT_EQ(fromCas.CrossoverAltitude, PERF_CrossoverAltitude(330, 0.75f));

  SpeedSchedule slow{250, 0.0f, 0};
  PERF_ScheduleFromCas(slow);
  EXPECT_NEAR(slow.Mach, 0.65f, 1e-6);

  SpeedSchedule fromMach72{0, 0.72f, 0};
  PERF_ScheduleFromMach(fromMach72);
  EXPECT_EQ(fromMach72.Cas, 292);  // (0.72 - 0.7) × 600 + 280

  SpeedSchedule none{1, 1.0f, 1};
  PERF_ScheduleSetDefault(none);
  EXPECT_EQ(none.Cas, 400);
  EXPECT_FLOAT_EQ(none.Mach, 0.8f);
  EXPECT_EQ(none.CrossoverAltitude, 40000);
}

TEST(Atmosphere, CostIndexFactor) {
  EXPECT_FLOAT_EQ(PERF_CostIndexFactor(50), 1.0f);
  EXPECT_FLOAT_EQ(PERF_CostIndexFactor(0), 1.25f);
  EXPECT_NEAR(PERF_CostIndexFactor(100), 1.10989f, 1e-5);
  EXPECT_FLOAT_EQ(PERF_CostIndexFactor(30), 1.1f);
}

TEST(Atmosphere, GroundSpeedFromTheWindTriangle) {
  struct Case {
    float tas, track, windDir, windSpeed, expected;
  };
  const Case kCases[] = {
      {200, 90, 90, 20, 180},                             // headwind
      {200, 90, 270, 20, 220},                            // tailwind
      {200, 90, 0, 300, 200},                             // crosswind beyond the TAS: the TAS
      {200, 90, 90, 250, 200},                            // headwind beyond the TAS: the TAS
      {200, 0, 90, 60, static_cast<float>(200 * std::sqrt(1 - 0.09))},  // pure crosswind
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.windDir);
    EXPECT_NEAR(PERF_GroundSpeed(c.tas, c.track, c.windDir, c.windSpeed), c.expected, 1e-3);
  }
}

TEST(Atmosphere, TableIndexStaysInsideTheTable) {
  EXPECT_EQ(PERF_TableIndex(15000, 11000, 35000, 2000), 2);
  EXPECT_EQ(PERF_TableIndex(5000, 11000, 35000, 2000), 0);
  EXPECT_EQ(PERF_TableIndex(90000, 11000, 35000, 2000), 12);
  EXPECT_EQ(PERF_TableIndex(1e30, 11000, 35000, 2000), 12);
  EXPECT_EQ(PERF_TableIndex(-1e30, 11000, 35000, 2000), 0);
  EXPECT_EQ(PERF_TableIndex(std::nan(""), 11000, 35000, 2000), 0);
}
