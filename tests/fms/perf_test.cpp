// Performance tables and predictions: the figures the tables must hold, their physics (monotone
// where it must be), the lookups at the edges of every table, and the predictions worked by hand
// from the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fms/flightplan.h"
#include "fms/navdb.h"
#include "fms/perf.h"

namespace {

const PerfTableSet& Short() { return PERF_ShortBodyTables; }
const PerfTableSet& Long() { return PERF_LongBodyTables; }

struct ClimbCell {
  int row, weightBand;
  int32_t distance, time, fuel;
};

bool Reached(const int32_t* cell) { return cell[0] != 0 || cell[1] != 0 || cell[2] != 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fixed figures
// ---------------------------------------------------------------------------------------------

TEST(PerfTables, ClimbHoldsItsFixedRows) {
  const ClimbCell kShort[] = {{0, 0, 11, 4, 255}, {0, 4, 15, 5, 350}, {0, 8, 20, 6, 462},
                              {12, 0, 73, 13, 713}, {12, 8, 160, 28, 1469}};
  for (const ClimbCell& c : kShort) {
    SCOPED_TRACE(testing::Message() << "row " << c.row << " band " << c.weightBand);
    const int32_t* cell = Short().Climb[0][c.row][c.weightBand];
    EXPECT_EQ(cell[0], c.distance);
    EXPECT_EQ(cell[1], c.time);
    EXPECT_EQ(cell[2], c.fuel);
  }
  const int32_t* longCell = Long().Climb[0][0][0];
  EXPECT_EQ(longCell[0], 13);
  EXPECT_EQ(longCell[1], 4);
  EXPECT_EQ(longCell[2], 297);
}

TEST(PerfTables, CruiseDescentAndHoldingHoldTheirFixedRows) {
  const int32_t* row0 = Short().Cruise[0][0];
  const int32_t* row12 = Short().Cruise[0][12];
  EXPECT_EQ(row0[0], 321);
  EXPECT_EQ(row0[1], 925);
  EXPECT_EQ(row0[9], 1034);
  EXPECT_EQ(row12[0], 394);
  EXPECT_EQ(row12[1], 645);
  EXPECT_EQ(row12[9], 876);

  const float kDescent220Top[5] = {99.5f, 21.0f, 200.0f, 3747.0f, 2500.0f};
  const float kDescent220Bottom[5] = {0.0f, 0.0f, 0.0f, 2235.0f, 769.23f};
  const float kDescent310Top[5] = {63.5f, 10.0f, 100.0f, 4296.0f, 3750.0f};
  for (int e = 0; e < 5; ++e) {
    SCOPED_TRACE(e);
    EXPECT_FLOAT_EQ(Short().Descent[0][0][e], kDescent220Top[e]);
    EXPECT_FLOAT_EQ(Short().Descent[0][33][e], kDescent220Bottom[e]);
    EXPECT_FLOAT_EQ(Short().Descent[3][0][e], kDescent310Top[e]);
  }

  const int32_t kHoldShort[8] = {589, 623, 642, 667, 699, 734, 768, 802};
  for (int w = 0; w < 8; ++w) EXPECT_EQ(Short().Holding[0][w][0], kHoldShort[w]) << "band " << w;
  EXPECT_EQ(Long().Holding[0][0][0], 747);
  EXPECT_EQ(Long().Holding[0][7][0], 987);
}

TEST(PerfTables, MaximumLevelsVrefAndWeightLimitsAsFixed) {
  const int32_t kShort[6][4] = {{350, 350, 350, 350}, {350, 350, 350, 350}, {350, 350, 350, 350},
                                {350, 350, 350, 250}, {350, 350, 260, 250}, {350, 330, 250, 230}};
  const int32_t kLong[6][4] = {{350, 350, 350, 350}, {350, 350, 350, 350}, {350, 350, 350, 350},
                               {350, 350, 350, 350}, {350, 350, 350, 330}, {350, 350, 350, 260}};
  for (int r = 0; r < 6; ++r) {
    for (int c = 0; c < 4; ++c) {
      EXPECT_EQ(Short().MaxLevel[r][c], kShort[r][c]) << r << "," << c;
      EXPECT_EQ(Long().MaxLevel[r][c], kLong[r][c]) << r << "," << c;
    }
  }
  EXPECT_EQ(PerfVrefTable[0][0], 109);
  EXPECT_EQ(PerfVrefTable[0][7], 137);
  EXPECT_EQ(PerfVrefTable[1][4], 115);
  EXPECT_EQ(PerfVrefTable[1][7], 126);

  struct Case {
    int32_t variant;
    int32_t limits[4];
    const PerfTableSet* tables;
  };
  const Case kCases[] = {{0, {38325, 37995, 36740, 32655}, &PERF_ShortBodyTables},
                         {1, {41955, 41730, 36740, 33565}, &PERF_ShortBodyTables},
                         {2, {44650, 44450, 39915, 36740}, &PERF_LongBodyTables},
                         {7, {38325, 37995, 36740, 32655}, &PERF_ShortBodyTables}};  // unknown: variant 0
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.variant);
    PERF_SelectVariant(c.variant);
    EXPECT_EQ(PERF_Tables, c.tables);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(PerfWeightLimits[i], c.limits[i]);
  }
}

// ---------------------------------------------------------------------------------------------
// Physics of the tables
// ---------------------------------------------------------------------------------------------

TEST(PerfTables, MoreWeightOrHeatCostsMoreTimeAndFuelToClimb) {
  for (const PerfTableSet* set : {&PERF_ShortBodyTables, &PERF_LongBodyTables}) {
    for (int t = 0; t < PERF_TEMP_BANDS; ++t) {
      for (int r = 0; r < PERF_LEVEL_ROWS; ++r) {
        for (int w = 1; w < PERF_WEIGHT_BANDS; ++w) {
          const int32_t* light = set->Climb[t][r][w - 1];
          const int32_t* heavy = set->Climb[t][r][w];
          SCOPED_TRACE(testing::Message() << "band " << t << " row " << r << " weight " << w);
          if (!Reached(heavy)) continue;
          ASSERT_TRUE(Reached(light)) << "a lighter aircraft reaches what a heavier one does";
          EXPECT_GE(heavy[1], light[1]);
          EXPECT_GT(heavy[2], light[2]);
          EXPECT_GE(heavy[0], light[0]);
          if (t > 0) {
            const int32_t* cold = set->Climb[t - 1][r][w];
            EXPECT_GE(heavy[1], cold[1]);
            EXPECT_GE(heavy[2], cold[2]);
          }
        }
      }
    }
  }
}

TEST(PerfTables, ClimbIsCumulativeAndUnreachableRowsStayUnreachableHigherUp) {
  for (const PerfTableSet* set : {&PERF_ShortBodyTables, &PERF_LongBodyTables}) {
    for (int t = 0; t < PERF_TEMP_BANDS; ++t) {
      for (int w = 0; w < PERF_WEIGHT_BANDS; ++w) {
        for (int r = 1; r < PERF_LEVEL_ROWS; ++r) {
          const int32_t* lower = set->Climb[t][r - 1][w];
          const int32_t* upper = set->Climb[t][r][w];
          SCOPED_TRACE(testing::Message() << "band " << t << " weight " << w << " row " << r);
          if (!Reached(lower)) {
            EXPECT_FALSE(Reached(upper));
            continue;
          }
          if (!Reached(upper)) continue;
          EXPECT_GT(upper[0], lower[0]);
          EXPECT_GE(upper[1], lower[1]);
          EXPECT_GT(upper[2], lower[2]);
        }
      }
    }
  }
  // The heaviest short body at ISA + 20 has a ceiling below 35000 ft; the lightest has none.
  EXPECT_FALSE(Reached(Short().Climb[3][12][8]));
  EXPECT_TRUE(Reached(Short().Climb[3][12][0]));
}

TEST(PerfTables, CruiseFlowRisesWithWeightAndDescentDistanceWithAltitude) {
  for (const PerfTableSet* set : {&PERF_ShortBodyTables, &PERF_LongBodyTables}) {
    for (int t = 0; t < PERF_TEMP_BANDS; ++t) {
      for (int r = 0; r < PERF_LEVEL_ROWS; ++r) {
        for (int w = 2; w <= PERF_WEIGHT_BANDS; ++w) EXPECT_GT(set->Cruise[t][r][w], set->Cruise[t][r][w - 1]);
      }
    }
    for (int s = 0; s < PERF_DESCENT_SPEEDS; ++s) {
      for (int r = 1; r < PERF_DESCENT_ROWS; ++r) EXPECT_LT(set->Descent[s][r][0], set->Descent[s][r - 1][0]);
    }
    for (int e = 0; e < PERF_HOLD_ELEVATIONS; ++e) {
      for (int w = 1; w < PERF_HOLD_WEIGHTS; ++w) EXPECT_GT(set->Holding[e][w][0], set->Holding[e][w - 1][0]);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// ISA deviation, maximum level, approach speed
// ---------------------------------------------------------------------------------------------

TEST(PerfPredictions, IsaDeviationNeverEnteredIsStandardConditions) {
  FMS_CruiseTemp = kNoValue;
  FMS_CruiseTempEntered = 0;
  FPLN_Primary.CruiseAltitude = 35000;
  EXPECT_FLOAT_EQ(PERF_IsaDeviation(), 0.0f);
  FMS_CruiseTempEntered = 1;  // flagged but still holding no value
  EXPECT_FLOAT_EQ(PERF_IsaDeviation(), 0.0f);
  FMS_CruiseTemp = -30;
  EXPECT_FLOAT_EQ(PERF_IsaDeviation(), -30.0f - (15.0f - 1.98f * 35.0f));
  FPLN_Primary.CruiseAltitude = 39000;
  EXPECT_FLOAT_EQ(PERF_IsaDeviation(), 26.5f);
}

TEST(PerfPredictions, MaximumLevelByWeightAndDeviation) {
  FPLN_Primary.CruiseAltitude = 0;  // ISA 15 °C: the deviation is the temperature less 15
  FMS_CruiseTempEntered = 1;
  struct Case {
    int32_t variant, weight;
    float deviation;
    int32_t expected;
  };
  const Case kCases[] = {
      {2, 43000, 25.0f, 260000},  // long body row 5, column 3
      {0, 42000, 19.0f, 250000},  // short row 5, column 2
      {0, 38000, 10.0f, 350000},  // 10 is not below 10: column 1
      {0, 99000, 14.0f, 330000},  // beyond the last row: row 5
      {0, 1000, 99.0f, 350000},   // below the first row: row 0
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.weight);
    PERF_SelectVariant(c.variant);
    FMS_CruiseTemp = static_cast<int32_t>(c.deviation) + 15;
    EXPECT_EQ(PERF_MaxLevel(c.weight), c.expected);
  }
  // Never entered: column 0, whatever the word holds.
  PERF_SelectVariant(0);
  FMS_CruiseTempEntered = 0;
  FMS_CruiseTemp = kNoValue;
  EXPECT_EQ(PERF_MaxLevel(42000), 350000);
}

TEST(PerfPredictions, ApproachSpeedFromTheLandingWeight) {
  struct Case {
    int32_t weight, config42, wind, vapp;
  };
  const Case kCases[] = {
      {36000, 0, 0, 130},  // row 4, x = 0: VREF 125
      {36000, 0, 7, 137},
      {37000, 0, 0, 132},  // 125 + 0.5 × 4 = 127
      {37000, 1, 0, 122},  // 115 + round(0.5 × 4) = 117
      {45000, 1, 0, 137},  // beyond the last row, extrapolated: 122 + round(2.5 × 4) = 132
      {26000, 1, 0, 101},  // below the first row, extrapolated: 100 - 4 = 96 (lighter, slower)
      {26000, 0, 0, 110},  // (int)(109 - 4) = 105
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.weight << " config " << c.config42);
    FMS_LandingWeight = c.weight;
    FMS_LandingConfig42 = c.config42;
    FMS_WindCorrection = c.wind;
    FMS_Vapp = -1;
    PERF_ComputeApproachSpeed();
    EXPECT_EQ(FMS_Vapp, c.vapp);
  }
  FMS_LandingWeight = -1;
  FMS_Vapp = 77;
  PERF_ComputeApproachSpeed();
  EXPECT_EQ(FMS_Vapp, 77) << "no landing weight: nothing changes";
}

// ---------------------------------------------------------------------------------------------
// Climb
// ---------------------------------------------------------------------------------------------

TEST(PerfPredictions, ClimbSegmentReadsTheRowsAndCreditsTheStartAltitude) {
  PERF_SelectVariant(0);
  PerfVector out;
  EXPECT_FLOAT_EQ(PERF_ClimbSegment(out, 0, 0, 11000, 0, 280), 11.0f);
  EXPECT_FLOAT_EQ(out.TimeMin, 4.0f);
  EXPECT_FLOAT_EQ(out.FuelKg, 255.0f);

  EXPECT_FLOAT_EQ(PERF_ClimbSegment(out, 8, 0, 37000, 5000, 560), 320.0f);  // row 12 × 2, no credit
  EXPECT_FLOAT_EQ(out.TimeMin, 56.0f);
  EXPECT_FLOAT_EQ(out.FuelKg, 1469.0f);

  // 4000 ft start: 3 NM and 2 minutes per 2000 ft; the distance output keeps the full climb.
  EXPECT_FLOAT_EQ(PERF_ClimbSegment(out, 0, 0, 11000, 4000, 280), 11.0f - 6.0f);
  EXPECT_FLOAT_EQ(out.DistanceNm, 11.0f);
  EXPECT_FLOAT_EQ(out.TimeMin, 0.0f);

  // Half way to row 0 and half way between rows 0 and 1.
  EXPECT_FLOAT_EQ(PERF_ClimbSegment(out, 0, 0, 5500, 0, 280), 5.5f);
  const int32_t* r0 = Short().Climb[0][0][0];
  const int32_t* r1 = Short().Climb[0][1][0];
  EXPECT_FLOAT_EQ(PERF_ClimbSegment(out, 0, 0, 12000, 0, 280), r0[0] + 0.5f * (r1[0] - r0[0]));
  EXPECT_FLOAT_EQ(out.FuelKg, r0[2] + 0.5f * (r1[2] - r0[2]));

  EXPECT_FLOAT_EQ(PERF_ClimbSegment(out, 0, 0, 9000, 9000, 280), 0.0f);
  EXPECT_FLOAT_EQ(out.FuelKg, 0.0f);
}

TEST(PerfPredictions, ClimbToDistanceInterpolatesWithinTheRowReached) {
  PERF_SelectVariant(0);
  PerfVector out;
  out.DistanceNm = 42.0f;
  EXPECT_FLOAT_EQ(PERF_ClimbToDistance(out, 0, 0, 5.5f, 0, 280), 5500.0f);  // half of row 0
  EXPECT_FLOAT_EQ(out.TimeMin, 2.0f);
  EXPECT_FLOAT_EQ(out.FuelKg, 127.5f);
  EXPECT_FLOAT_EQ(out.DistanceNm, 42.0f) << "the distance output is the caller's";

  // Exactly the distance of row 12.
  EXPECT_FLOAT_EQ(PERF_ClimbToDistance(out, 8, 0, 160.0f, 0, 280), 35000.0f);
  EXPECT_FLOAT_EQ(out.FuelKg, 1469.0f);
  // Beyond every row: the top row's figures, distance and time scaled by the ground speed.
  EXPECT_FLOAT_EQ(PERF_ClimbToDistance(out, 0, 0, 900.0f, 0, 140), 35000.0f);
  EXPECT_FLOAT_EQ(out.DistanceNm, 36.5f);
  EXPECT_FLOAT_EQ(out.TimeMin, 6.5f);
  EXPECT_FLOAT_EQ(out.FuelKg, 713.0f);
}

// A heavy aircraft in heat cannot reach the upper rows (they hold zeros): a climb stops at its
// ceiling instead of reaching 35000 ft for nothing.
TEST(PerfPredictions, ClimbStopsAtTheCeilingOfAHeavyAircraftInHeat) {
  PERF_SelectVariant(0);
  int top = -1;
  for (int r = 0; r < PERF_LEVEL_ROWS; ++r) {
    if (Reached(Short().Climb[3][r][8])) top = r;
  }
  ASSERT_GE(top, 0);
  ASSERT_LT(top, 12);
  const int32_t* ceiling = Short().Climb[3][top][8];
  float ceilingFt = 11000.0f + 2000.0f * top;
  PerfVector out;
  EXPECT_FLOAT_EQ(PERF_ClimbToDistance(out, 8, 3, 2000.0f, 0, 280), ceilingFt);
  EXPECT_FLOAT_EQ(out.FuelKg, static_cast<float>(ceiling[2]));
  EXPECT_FLOAT_EQ(PERF_ClimbSegment(out, 8, 3, 35000, 0, 280), static_cast<float>(ceiling[0]));
  EXPECT_FLOAT_EQ(out.FuelKg, static_cast<float>(ceiling[2]));
  float above = PERF_ClimbSegment(out, 8, 3, ceilingFt + 3000.0f, 0, 280);
  EXPECT_FLOAT_EQ(above, static_cast<float>(ceiling[0]));
}

TEST(PerfPredictions, BandsBeyondTheTablesTakeTheEndBands) {
  PERF_SelectVariant(0);
  struct Case {
    int32_t weightBand, tempBand, clampedWeight, clampedTemp;
  };
  const Case kCases[] = {{-4, -2, 0, 0}, {99, 99, 8, 3}, {INT32_MIN, INT32_MAX, 0, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.weightBand);
    PerfVector out, expected;
    EXPECT_FLOAT_EQ(PERF_ClimbSegment(out, c.weightBand, c.tempBand, 20000, 0, 280),
                    PERF_ClimbSegment(expected, c.clampedWeight, c.clampedTemp, 20000, 0, 280));
    EXPECT_FLOAT_EQ(out.FuelKg, expected.FuelKg);
    PERF_CruiseSegment(out, c.weightBand, c.tempBand, 100, 0, 99000, 280, 0, 0, 0);
    PERF_CruiseSegment(expected, c.weightBand < 1 ? 1 : 9, c.clampedTemp, 100, 0, 35000, 280, 0, 0, 0);
    EXPECT_FLOAT_EQ(out.FuelKg, expected.FuelKg);
    EXPECT_FLOAT_EQ(out.TimeMin, expected.TimeMin);
  }
  EXPECT_EQ(PERF_WeightBand(10000), 0);
  EXPECT_EQ(PERF_WeightBand(34000), 4);
  EXPECT_EQ(PERF_WeightBand(90000), 8);
  EXPECT_EQ(PERF_TemperatureBand(-30.0f), 0);
  EXPECT_EQ(PERF_TemperatureBand(0.0f), 1);
  EXPECT_EQ(PERF_TemperatureBand(-5.0f), 1);
  EXPECT_EQ(PERF_TemperatureBand(25.0f), 3);
  EXPECT_EQ(PERF_TemperatureBand(1.0e9f), 3);
}

// ---------------------------------------------------------------------------------------------
// Descent, approach and cruise
// ---------------------------------------------------------------------------------------------

TEST(PerfPredictions, DescentFromTheTopRowIsTheTableDistance) {
  PERF_SelectVariant(0);
  PerfVector out;
  // Still air, 220 kt: the sum of the steps is the row-0 distance.
  EXPECT_NEAR(PERF_DescentFromAltitude(0, out, 0, 35000, 220), 99.5f, 1e-3);
  EXPECT_NEAR(PERF_DescentFromAltitude(0, out, 0, 35000, 310), 63.5f, 1e-3);
  EXPECT_NEAR(PERF_DescentFromAltitude(0, out, 0, 35000, 400), 63.5f, 1e-3) << "beyond the last column";
  // From 2000 ft: one step of fraction 0.
  EXPECT_FLOAT_EQ(PERF_DescentFromAltitude(0, out, 0, 2000, 250), 0.0f);
  EXPECT_FLOAT_EQ(out.TimeMin, 0.0f);
  // A headwind shortens the ground distance of every step in proportion to the ground speed.
  float still = PERF_DescentFromAltitude(0, out, 0, 20000, 280);
  float head = PERF_DescentFromAltitude(0, out, 50, 20000, 280);
  EXPECT_LT(head, still);
  EXPECT_GT(head, 0.7f * still);
  // Above the top row the last step extrapolates; a headwind stronger than the TAS stays finite.
  EXPECT_GT(PERF_DescentFromAltitude(0, out, 0, 37000, 220), 99.5f);
  EXPECT_TRUE(std::isfinite(PERF_DescentFromAltitude(0, out, 900, 35000, 220)));
  EXPECT_TRUE(std::isfinite(out.TimeMin));
}

TEST(PerfPredictions, DescentUsesTheForecastWindsWhenAskedTo) {
  PERF_SelectVariant(0);
  PerfVector out;
  float still = PERF_DescentFromAltitude(90, out, 0, 12000, 250);
  // No forecast entered: the forecast flag is no wind at all.
  EXPECT_FLOAT_EQ(PERF_DescentFromAltitude(90, out, PERF_FORECAST_WIND, 12000, 250), still);
  // A 40 kt wind from 090 at 20000 ft covers every step below it: a 40 kt headwind on track 090.
  FMS_DescentWindLevels[0][0] = 20000;
  FMS_DescentWindLevels[0][1] = 90;
  FMS_DescentWindLevels[0][2] = 40;
  for (int i = 0; i < 34; ++i) FMS_DescentWindIndex[i] = 2000 + 1000 * i < 20000 ? 0 : -1;
  EXPECT_NEAR(PERF_DescentFromAltitude(90, out, PERF_FORECAST_WIND, 12000, 250),
              PERF_DescentFromAltitude(90, out, 40, 12000, 250), 1e-3);
  FMS_DescentWindIndex[3] = 7;  // an index outside the three levels is no wind
  EXPECT_TRUE(std::isfinite(PERF_DescentFromAltitude(90, out, PERF_FORECAST_WIND, 12000, 250)));
}

TEST(PerfPredictions, DescentFiguresDoNotDependOnTheCallsBefore) {
  PERF_SelectVariant(0);
  PerfVector first, again, other;
  const float distance = PERF_DescentFromAltitude(90, first, 30, 15500, 250);
  PERF_DescentFromAltitude(90, other, 30, 15500, 280);                    // another speed
  PERF_DescentFromAltitude(180, other, 10, 15500, 250);                   // another wind
  PERF_SelectVariant(2);
  const float longBody = PERF_DescentFromAltitude(90, other, 30, 15500, 250);  // other tables
  PERF_SelectVariant(0);
  EXPECT_EQ(PERF_DescentFromAltitude(90, again, 30, 15500, 250), distance);
  EXPECT_EQ(again.TimeMin, first.TimeMin);
  EXPECT_EQ(again.FuelKg, first.FuelKg);
  EXPECT_NE(longBody, distance);
}

TEST(PerfPredictions, DescentRateSegmentAndAltitudeForDistance) {
  PERF_SelectVariant(0);
  // The step count is held at 32, so the highest rate read is row 1's (34000 ft).
  EXPECT_FLOAT_EQ(PERF_DescentVerticalSpeed(35000, 220), -Short().Descent[0][1][4]);
  EXPECT_FLOAT_EQ(PERF_DescentVerticalSpeed(40000, 220), -Short().Descent[0][1][4]);
  EXPECT_FLOAT_EQ(PERF_DescentVerticalSpeed(10000, 220), -Short().Descent[0][25][4]);
  EXPECT_FLOAT_EQ(PERF_DescentVerticalSpeed(2000, 220), -769.23f);
  EXPECT_FLOAT_EQ(PERF_DescentVerticalSpeed(-500, 220), -769.23f);
  EXPECT_FLOAT_EQ(PERF_DescentVerticalSpeed(35000, 310), -Short().Descent[3][1][4]);
  EXPECT_FLOAT_EQ(PERF_DescentVerticalSpeed(10000, 235),
                  -(Short().Descent[0][25][4] + 0.5f * (Short().Descent[1][25][4] - Short().Descent[0][25][4])));

  PerfVector out, from, to;
  float segment = PERF_DescentSegment(0, out, 0, 30000, 500, 280);
  EXPECT_FLOAT_EQ(segment, PERF_DescentFromAltitude(0, from, 0, 30000, 280) - PERF_DescentFromAltitude(0, to, 0, 2500, 280));
  EXPECT_FLOAT_EQ(PERF_DescentSegment(0, out, 0, 9000, 9000, 280), 0.0f);

  // The altitude for a distance inverts the descent distance.
  float distance = PERF_DescentSegment(0, out, 0, 24000, 1000, 280);
  int32_t altitude = PERF_DescentAltitudeForDistance(0, out, 0, distance, 1000, 280);
  EXPECT_NEAR(altitude, 24000, 2);
  EXPECT_NEAR(out.DistanceNm, distance, 0.01f);
}

TEST(PerfPredictions, ApproachAndCruiseSegmentsWorkedByHand) {
  PERF_SelectVariant(0);
  PerfVector out;
  out.DistanceNm = 3.0f;
  int32_t height = PERF_ApproachSegment(out, 10.0f, 6.35f, 100);
  EXPECT_EQ(height, static_cast<int32_t>(6.5f * 0.0523359f * 1853.19f * 3.28084f + 100.0f));  // 2167 ft
  EXPECT_FLOAT_EQ(out.TimeMin, 6.0f);
  EXPECT_FLOAT_EQ(out.FuelKg, 149.0f);
  EXPECT_EQ(PERF_ApproachSegment(out, 3.0f, 0, 0), static_cast<int32_t>(3.0f * 0.0523359f * 1853.19f * 3.28084f));

  // Row 0 of band 0: TAS 321 kt, 925 kg/h an engine at weight column 1. 321 NM still air: 1 h.
  PERF_CruiseSegment(out, 1, 0, 421, 100, 11000, 280, 0, 0, 0);
  EXPECT_FLOAT_EQ(out.DistanceNm, 321.0f);
  EXPECT_FLOAT_EQ(out.TimeMin, 60.0f);
  EXPECT_FLOAT_EQ(out.FuelKg, 1850.0f);
  // A 21 kt headwind and a speed factor of 1.5: 300 kt over the ground, time ÷ 1.5, fuel × 1.5.
  PERF_CruiseSegment(out, 9, 0, 300, 0, 11000, 420, 0, 0, 21);
  EXPECT_NEAR(out.TimeMin, 40.0f, 1e-4);
  EXPECT_NEAR(out.FuelKg, 1034.0f * 2 * 1.0f * 1.5f, 1e-2);
  // No speed factor and a headwind equal to the TAS: finite.
  PERF_CruiseSegment(out, 1, 0, 100, 0, 11000, 0, 0, 0, 321);
  EXPECT_TRUE(std::isfinite(out.TimeMin));
  EXPECT_TRUE(std::isfinite(out.FuelKg));
}

TEST(PerfPredictions, OptimumLevelLeavesTwentyNineMilesOfCruise) {
  PERF_SelectVariant(0);
  FMS_StrategicMode = 0;
  EXPECT_EQ(PERF_OptimumLevel(1000, 0, 0, 0, 0, 0), 35000);
  EXPECT_EQ(PERF_OptimumLevel(40, 0, 0, 0, 0, 0), 11000);
  int32_t medium = PERF_OptimumLevel(150, 4, 0, 0, 0, 0);
  ASSERT_GT(medium, 11000);
  ASSERT_LT(medium, 35000);
  PerfVector out;
  float climb = PERF_ClimbSegment(out, 4, 0, static_cast<float>(medium), 0, 280);
  float descent = PERF_DescentSegment(0, out, 0, static_cast<float>(medium), 0, 280);
  EXPECT_GT(150 - 14 - climb - descent, 29.0f);
  climb = PERF_ClimbSegment(out, 4, 0, static_cast<float>(medium + 1000), 0, 280);
  descent = PERF_DescentSegment(0, out, 0, static_cast<float>(medium + 1000), 0, 280);
  EXPECT_LE(150 - 14 - climb - descent, 29.0f);

  FMS_StrategicMode = 2;  // MIN TIME: not above the crossover of the default climb speed
  FMS_ClimbSpeedDefault = {280, 0.7f, 0};
  EXPECT_EQ(PERF_OptimumLevel(1000, 0, 0, 0, 0, 0), 27600);
}

// ---------------------------------------------------------------------------------------------
// Final reserve
// ---------------------------------------------------------------------------------------------

class FinalReserve : public testing::Test {
 protected:
  void SetUp() override {
    records_.resize(1);
    records_[0] = NavRecord{};
    records_[0].Type = NAV_TYPE_AIRPORT;
    NAV_Records = records_.data();
    NAV_RecordCount = 1;
    NAV_RecordCapacity = 1;
    PERF_SelectVariant(0);
  }
  void TearDown() override {
    NAV_Records = nullptr;
    NAV_RecordCount = 0;
    NAV_RecordCapacity = 0;
  }
  std::vector<NavRecord> records_;
};

TEST_F(FinalReserve, HoldingFlowByWeightAtTheAlternateAndElevation) {
  struct Case {
    int32_t landing, tripToAlternate, airport, elevation, expectedFuel30;
  };
  const Case kCases[] = {
      {30000, 2000, 0, 0, 642 * 2 / 2},       // band 2, low airport: 30 min of 642 kg/h × 2
      {30000, -1, 0, 0, 667},                 // no alternate prediction: band 3
      {30000, 2000, 0, 9000, Short().Holding[2][2][0]},   // (9000 + 1500) / 5000 = 2
      {30000, 2000, 0, 19000, Short().Holding[0][2][0]},  // 4 modulo 4 = 0
      {30000, 2000, 5, 9000, 642},            // an airport outside the records: band 0
      {90000, 0, 0, kNoValue, 802},           // beyond the last weight band; no elevation
      {-1, 0, 0, 0, 589},                     // no landing weight: the first band
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.landing << " " << c.elevation);
    FMS_LandingWeight = c.landing;
    FPLN_Alternate.TripFuel = c.tripToAlternate;
    FPLN_Alternate.Destination = c.airport;
    records_[0].Elevation = c.elevation;
    EXPECT_EQ(PERF_FinalReserveFuel(30.0f), c.expectedFuel30);
    EXPECT_EQ(PERF_FinalReserveTime(static_cast<float>(c.expectedFuel30)), 30);
  }
}
