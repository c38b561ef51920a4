// The vertical profile over linear performance tables, the gating of the predictions, the
// intercept point, the altitude-terminated legs and the weight bookkeeping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "cdu/cdu.h"
#include "cdu/cdu_engine.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/guidance.h"
#include "fms/perf.h"
#include "fms/pred.h"
#include "fms/proc_record.h"
#include "fms_fixture.h"

namespace {

// Tables in which every figure grows in a straight line: the climb 1.5 NM, 1 minute and 10 kg
// per 1000 ft at 280 kt, the cruise at 450 kt on 1200 kg/h per engine, the descent 3 NM per
// 1000 ft at 300 kt.
std::unique_ptr<PerfTableSet> LinearTables() {
  auto tables = std::make_unique<PerfTableSet>();
  for (int t = 0; t < PERF_TEMP_BANDS; ++t) {
    for (int r = 0; r < PERF_LEVEL_ROWS; ++r) {
      // Integer arithmetic throughout: an odd number of thousands loses its half mile in the climb
      // distance, so 5000 ft gives 5 * 3 / 2 = 7 NM and 10000 ft gives 15 NM.
      const int32_t thousands = (PERF_ROW0_ALTITUDE_FT + PERF_ROW_STEP_FT * r) / 1000;
      for (int w = 0; w < PERF_WEIGHT_BANDS; ++w) {
        tables->Climb[t][r][w][PERF_CLB_DISTANCE] = thousands * 3 / 2;
        tables->Climb[t][r][w][PERF_CLB_TIME] = thousands;
        tables->Climb[t][r][w][PERF_CLB_FUEL] = thousands * 10;
      }
      // Column 0 of a cruise row holds the airspeed and the weight bands follow from column 1,
      // which is why the next loop starts at 1 and includes PERF_WEIGHT_BANDS.
      tables->Cruise[t][r][0] = 450;
      for (int w = 1; w <= PERF_WEIGHT_BANDS; ++w) tables->Cruise[t][r][w] = 1200;
    }
  }
  for (int s = 0; s < PERF_DESCENT_SPEEDS; ++s) {
    for (int r = 0; r < PERF_DESCENT_ROWS; ++r) {
      // Descent rows run downwards: row 0 is the top altitude and each further row lies 1000 ft
      // lower, the reverse of the climb rows.
      const float altitude = static_cast<float>(PERF_TOP_ALTITUDE_FT - 1000 * r);
      float* row = tables->Descent[s][r];
      // The distance is measured up from the table's floor, so the floor row holds 0 and a row
      // 10000 ft above it holds 30 NM.
      row[PERF_DES_DISTANCE] = 3.0f * (altitude - PERF_DESCENT_FLOOR_FT) / 1000.0f;
      row[PERF_DES_TIME] = 0.0f;
      row[PERF_DES_FUEL] = 0.0f;
      // The speed is stored in tenths of a knot: 3000 stands for 300 kt.
      row[PERF_DES_TAS10] = 3000.0f;
      row[PERF_DES_RATE] = 2000.0f;
    }
  }
  for (auto& band : tables->Holding) {
    for (auto& cell : band) cell[0] = 1000;
  }
  for (auto& row : tables->MaxLevel) {
    // The level is in thousands of feet; the tests on MaxAltitude expect 37 to come out as 37000.
    for (auto& cell : row) cell = 37;
  }
  return tables;
}

// ORIG (100 ft) and DEST (200 ft) 300 NM apart on the equator, six fixes on the way; SHORT 30 NM
// out and NEAR 6.5 NM before DEST.
constexpr const char* kAirports =
    "A,ORIG,ORIGIN,0.0,0.0,100,5000,6000\n"
    "A,DEST,DESTINATION,0.0,5.0,200,5000,6000\n"
    "A,SHORT,SHORT HOP,0.0,0.5,300,5000,6000\n";
// One degree of longitude is 60 NM on the equator, so the fixes lie 15, 45, 90, 180, 240 and 276
// NM from ORIG, and NEAR lies at 293.5 NM. The expected leg positions in the tests follow from
// these figures.
constexpr const char* kWaypoints =
    "P1,0.0,0.25,XX\n"
    "P2,0.0,0.75,XX\n"
    "P3,0.0,1.5,XX\n"
    "P4,0.0,3.0,XX\n"
    "P5,0.0,4.0,XX\n"
    "P6,0.0,4.6,XX\n"
    "NEAR,0.0,4.891667,XX\n";

// Each test runs on the global plans with PERF_Tables pointing at the linear tables. The fixture
// owns those tables, so the global pointer may refer to them only between SetUp and TearDown.
class Predictions : public HostFolder {
 protected:
  void SetUp() override {
    HostFolder::SetUp();
    // The database files have to be on disk before the load, and Nav can find idents only after
    // it.
    WriteDatabase(kAirports, "", kWaypoints, "");
    ASSERT_EQ(NAV_LoadDatabase(), 1);
    FPLN_InitPlans();
    tables_ = LinearTables();
    PERF_Tables = tables_.get();
    // The arguments are block fuel, zero-fuel weight and gross weight in kg; -1 stands for a
    // weight not entered.
    FMS_SetWeights(8000, -1, 36000);
  }
  void TearDown() override {
    // The global pointer leaves the linear tables before tables_ is destroyed with the fixture;
    // otherwise later code would read freed memory.
    PERF_Tables = &PERF_ShortBodyTables;
    HostFolder::TearDown();
  }

  static int32_t Nav(const char* ident) {
    // Gives the first match only, which is enough because each ident occurs once in the test
    // database; -1 means no match.
    int32_t found[4];
    return NAV_FindIdent(found, Wide(ident)) > 0 ? found[0] : -1;
  }

  // The primary plan from ORIG through the fixes to `destination` at a cruise altitude.
  static FlightPlan* Route(std::initializer_list<const char*> fixes, int32_t cruiseFt, const char* destination = "DEST") {
    // Works on the one primary plan, so a second call in the same test rebuilds the plan that
    // earlier pointers refer to.
    FlightPlan* plan = &FPLN_Primary;
    plan->Origin = Nav("ORIG");
    plan->Destination = Nav(destination);
    FPLN_SetCruiseAltitude(plan, cruiseFt);
    FPLN_ResetToOriginDestination(plan);
    // Takes out what the reset puts between the two ends, leaving origin and destination alone:
    // six fixes then give the 8 legs that the first test asserts.
    FPLN_DeleteLeg(plan, 1);
    // LegCount - 1 is the destination's place and is read anew for each fix, so every fix lands
    // just before the destination and the list keeps its order.
    for (const char* fix : fixes) FPLN_WriteLeg(plan, plan->LegCount - 1, Nav(fix));
    return plan;
  }

  static void Constrain(FlightPlan* plan, int32_t i, int32_t kind, int32_t altitudeFt) {
    FlightPlanLeg& leg = plan->Legs[i];
    // The constraint goes straight into the leg, past the plan editing functions, so it counts
    // only from the next FPLN_Recompute.
    leg.HasAltConstraint = 1;
    leg.AltConstraintKind = kind;
    leg.AltConstraint = altitudeFt;
  }

  // Owner of the tables that PERF_Tables points at while a test runs.
  std::unique_ptr<PerfTableSet> tables_;
};

TEST_F(Predictions, ProfileClimbsCruisesAndDescendsWithinTheConstraintWindows) {
  FlightPlan* plan = Route({"P1", "P2", "P3", "P4", "P5", "P6"}, 30000);
  ASSERT_EQ(plan->LegCount, 8);
  // At 1.5 NM per 1000 ft the table climb is only near 10000 ft after 15 NM, well short of the
  // 15000 ft floor.
  Constrain(plan, 1, FPLN_ALT_AT_OR_ABOVE, 15000);   // 15 NM out: beyond the schedule's reach
  // P5 lies 60 NM before DEST, where 3 NM per 1000 ft would allow about 20000 ft, so the 15000 ft
  // ceiling really pulls the profile down.
  Constrain(plan, 5, FPLN_ALT_AT_OR_BELOW, 15000);   // 240 NM out, in the descent
  FPLN_Recompute(plan);
  // The second run starts from a plan that already carries the results of the first, so the checks
  // below also cover a repeated computation.
  FPLN_Recompute(plan);

  const float toc = plan->ProfileDist[2];
  const float tod = plan->ProfileDist[1];
  ASSERT_GT(toc, 0.0f);
  ASSERT_GT(tod, toc);
  EXPECT_LT(tod, plan->TotalDistance);
  for (int32_t i = 0; i < plan->LegCount; ++i) {
    SCOPED_TRACE(i);
    const FlightPlanLeg& leg = plan->Legs[i];
    int32_t kind = FPLN_LegKind(plan, i);
    // The kinds from speed limit to flight level belong to the computed profile points. None may
    // be left among the route legs after a recompute, for they are moved to their own pseudo legs.
    EXPECT_TRUE(kind < FPLN_KIND_SPEED_LIMIT || kind > FPLN_KIND_FLIGHT_LEVEL);
    if (i == 0) continue;
    const FlightPlanLeg& previous = plan->Legs[i - 1];
    if (leg.CumDistance <= toc) {
      EXPECT_GE(leg.PredAltitude, previous.PredAltitude);
    }
    // Compares only pairs whose earlier fix is already past the top of descent, so both altitudes
    // belong to the descent.
    if (previous.CumDistance >= tod) {
      EXPECT_LE(leg.PredAltitude, previous.PredAltitude);
    }
    bool inWindow = leg.PredAltitude >= leg.AltLow && leg.PredAltitude <= leg.AltHigh;
    // A climb leg may miss its window if the speed there has gone down to 210 kt, the sign that
    // the climb did all it could. A descent or cruise leg has no such excuse.
    EXPECT_TRUE(inWindow || (leg.Segment == 0 && leg.PredSpeed.Cas == 210))
        << leg.PredAltitude << " outside " << leg.AltLow << ".." << leg.AltHigh;
    EXPECT_GE(leg.PredTime, previous.PredTime);
    EXPECT_GE(leg.FuelUsed, previous.FuelUsed);
  }
  // The at-or-above leg could not be met: the climb slowed to its floor there.
  EXPECT_EQ(plan->Legs[1].PredSpeed.Cas, 210);
  EXPECT_LT(plan->Legs[1].PredAltitude, 15000);
  EXPECT_GT(plan->Legs[1].PredAltitude, 11000);  // slower, it climbs more steeply than at 250 kt
  EXPECT_LE(plan->Legs[5].PredAltitude, 15000);
  EXPECT_EQ(plan->Legs[plan->LegCount - 1].PredAltitude, 200);

  const FlightPlanLeg& last = plan->Legs[plan->LegCount - 1];
  // The trip totals are those of the last leg, the destination, and not a separate sum.
  EXPECT_EQ(plan->TripFuel, last.FuelUsed);
  EXPECT_EQ(plan->TripTime, last.PredTime);
  EXPECT_GT(plan->TripFuel, 0);

  // The tops sit at fixed indices of Legs, apart from the LegCount legs of the route, so they are
  // looked up by constant and never found by the loop above.
  const FlightPlanLeg& tocLeg = plan->Legs[FPLN_LEG_TOP_OF_CLIMB];
  const FlightPlanLeg& todLeg = plan->Legs[FPLN_LEG_TOP_OF_DESCENT];
  EXPECT_FLOAT_EQ(tocLeg.CumDistance, toc);
  EXPECT_FLOAT_EQ(todLeg.CumDistance, tod);
  EXPECT_EQ(tocLeg.PredAltitude, 30000);
  EXPECT_EQ(todLeg.PredAltitude, 30000);
  EXPECT_EQ(IdentOf(*FPLN_LegRecord(plan, FPLN_LEG_TOP_OF_CLIMB)), "(T/C)");
  EXPECT_EQ(IdentOf(*FPLN_LegRecord(plan, FPLN_LEG_TOP_OF_DESCENT)), "(T/D)");
  // The points lie on the route: on the equator one NM is 1/60 degree of longitude.
  EXPECT_NEAR(FPLN_LegRecord(plan, FPLN_LEG_TOP_OF_CLIMB)->Lon / 1.0e6 * 60.0, toc, 0.05);
  EXPECT_NEAR(FPLN_LegRecord(plan, FPLN_LEG_TOP_OF_DESCENT)->Lon / 1.0e6 * 60.0, tod, 0.05);
  // Times and fuel at the tops lie between those of the fixes around them.
  EXPECT_GE(todLeg.PredTime, tocLeg.PredTime);
  EXPECT_LE(todLeg.FuelUsed, plan->TripFuel);
  // The speed-limit points: 10000 ft on the way up and down.
  EXPECT_EQ(plan->Legs[FPLN_LEG_CLIMB_LIMIT].PredAltitude, FMS_SpeedLimitAlt);
  EXPECT_EQ(plan->Legs[FPLN_LEG_DESCENT_LIMIT].PredAltitude, FMS_SpeedLimitAlt);
  EXPECT_LT(plan->Legs[FPLN_LEG_CLIMB_LIMIT].CumDistance, toc);
  EXPECT_GT(plan->Legs[FPLN_LEG_DESCENT_LIMIT].CumDistance, tod);
}

TEST_F(Predictions, FlightLevelMarksAreShownOnlyWithAMarkerAltitude) {
  struct Case {
    int32_t Marker;
    int32_t Shown;
    const char* Ident;
  };
  // A marker of -1 means none is set: the marks are then hidden and keep the placeholder ident.
  // With 15000 the ident shows hundreds of feet, FL150.
  for (const Case& c : {Case{-1, 0, "(FLXXX)"}, Case{15000, 1, "(FL150)"}}) {
    SCOPED_TRACE(c.Marker);
    FlightPlan* plan = Route({"P1", "P2", "P3", "P4", "P5", "P6"}, 30000);
    FMS_SetLevelMarkerAltitude(c.Marker);
    FPLN_Recompute(plan);
    // Without a marker the two legs have no altitude worth checking, so only Shown and the ident
    // are tested.
    if (c.Marker > 0) {
      EXPECT_EQ(plan->Legs[FPLN_LEG_CLIMB_FLIGHT_LEVEL].PredAltitude, c.Marker);
      EXPECT_EQ(plan->Legs[FPLN_LEG_DESCENT_FLIGHT_LEVEL].PredAltitude, c.Marker);
    }
    EXPECT_EQ(plan->Legs[FPLN_LEG_CLIMB_FLIGHT_LEVEL].Shown, c.Shown);
    EXPECT_EQ(plan->Legs[FPLN_LEG_DESCENT_FLIGHT_LEVEL].Shown, c.Shown);
    EXPECT_EQ(IdentOf(*FPLN_LegRecord(plan, FPLN_LEG_CLIMB_FLIGHT_LEVEL)), c.Ident);
  }
}

TEST_F(Predictions, RunOnlyWithAGrossWeightAndACruiseAltitudeFrom5000Feet) {
  struct Case {
    int32_t CruiseFt;
    int32_t GrossWeightKg;
    bool Predicted;
  };
  // 5000 and 4999 ft stand on either side of the lowest cruise altitude that is predicted; the
  // third case has a good altitude but lacks the weight.
  for (const Case& c : {Case{5000, 36000, true}, Case{4999, 36000, false}, Case{30000, -1, false}}) {
    SCOPED_TRACE(c.CruiseFt);
    // Clears the figures of the case before. A refused prediction leaves old values in place, so
    // without this the 4999 ft case would still show the trip fuel of the 5000 ft case.
    FPLN_InitPlans();
    FMS_SetWeights(8000, -1, c.GrossWeightKg);
    FlightPlan* plan = Route({"P1", "P2", "P3", "P4", "P5", "P6"}, c.CruiseFt);
    FPLN_Recompute(plan);
    // A trip fuel below zero means not predicted.
    EXPECT_EQ(plan->TripFuel >= 0, c.Predicted) << plan->TripFuel;
  }
}

TEST_F(Predictions, WithoutAGrossWeightThePreviousPredictionsStay) {
  FlightPlan* plan = Route({"P1", "P2", "P3", "P4", "P5", "P6"}, 30000);
  FPLN_Recompute(plan);
  const int32_t tripFuel = plan->TripFuel;
  const int32_t altitude = plan->Legs[3].PredAltitude;
  FMS_SetWeights(8000, -1, -1);
  // The new cruise altitude would change the figures if the predictions ran, so equal values prove
  // that they did not.
  FPLN_SetCruiseAltitude(plan, 20000);
  FPLN_Recompute(plan);
  EXPECT_EQ(plan->TripFuel, tripFuel);
  EXPECT_EQ(plan->Legs[3].PredAltitude, altitude);
}

TEST_F(Predictions, ATooShortPlanQueuesCruiseAltitudeInvalidOnceAndKeepsNoPointLegs) {
  // The climb to 35000 ft takes some 52 NM and the descent some 105 NM by the tables, far more
  // than the 30 NM to SHORT.
  FlightPlan* plan = Route({}, 35000, "SHORT");
  // A marker value: it survives only if the computation stops before it writes the trip totals.
  plan->TripFuel = 1234;
  // Several runs, since the failure comes up again each time while the advisory must be queued
  // once.
  for (int n = 0; n < 4; ++n) FPLN_Recompute(plan);
  // Only the first CDU_AdvisoryCount entries of the index are in use.
  int queued = static_cast<int>(std::count(CDU_AdvisoryIndex.begin(), CDU_AdvisoryIndex.begin() + CDU_AdvisoryCount,
                                           CDU_ADV_CRZ_ALT_INVALID));
  EXPECT_EQ(queued, 1);
  EXPECT_EQ(plan->TripFuel, 1234);  // the steps after the failure are not done
  for (int32_t i = 0; i < plan->LegCount; ++i) {
    int32_t kind = FPLN_LegKind(plan, i);
    EXPECT_TRUE(kind < FPLN_KIND_SPEED_LIMIT || kind > FPLN_KIND_FLIGHT_LEVEL) << i;
  }
  // The alternate plan is not the pilot's: it queues nothing.
  CDU_RemoveAdvisory(CDU_ADV_CRZ_ALT_INVALID);
  FlightPlan* alternate = &FPLN_Alternate;
  alternate->Origin = Nav("ORIG");
  alternate->Destination = Nav("SHORT");
  FPLN_ResetToOriginDestination(alternate);
  FPLN_SetCruiseAltitude(alternate, 35000);
  FPLN_Recompute(alternate);
  // The count was brought back to zero by the removal above, so anything queued by the alternate
  // would show here.
  EXPECT_EQ(CDU_AdvisoryCount, 0);
}

TEST_F(Predictions, TheApproachPathGivesThreeDegreesWithinNineMiles) {
  FlightPlan* plan = Route({"P3", "P5", "NEAR"}, 30000);
  FPLN_Recompute(plan);
  const FlightPlanLeg& near = plan->Legs[3];
  ASSERT_NEAR(plan->TotalDistance - near.CumDistance, 6.5f, 0.01f);
  // 6.5 NM at about 318 ft per NM, a slope of three degrees, gives 2068 ft above the 200 ft of
  // DEST. The descent table with its 3 NM per 1000 ft would give some 100 ft more.
  EXPECT_NEAR(near.PredAltitude, 200 + 2068, 2);
  EXPECT_EQ(near.Segment, 2);
}

TEST_F(Predictions, PointsInsertedThroughThePlanAreExtractedIntoThePseudoLegs) {
  FlightPlan* plan = Route({"P1", "P2", "P3", "P4", "P5", "P6"}, 30000);
  FPLN_Recompute(plan);
  const int32_t legs = plan->LegCount;
  // The records of the profile points follow the database records; within a plan's share, offset 1
  // is the top of climb and offset 3 the top of descent.
  const int32_t toc = NAV_RecordCount + plan->PseudoBase + 1;
  const int32_t tod = NAV_RecordCount + plan->PseudoBase + 3;
  EXPECT_EQ(PRED_InsertProfilePoint(plan, {400.0f, 0, 0, 280, 30000}, toc), -1);  // beyond the plan
  // The point holds distance, time, fuel, speed and altitude. At 40 NM it falls between P1 at 15
  // and P2 at 45 NM, hence index 2. That moves the later legs on by one, so the point at 200 NM,
  // between P4 and P5, goes in at 6.
  EXPECT_EQ(PRED_InsertProfilePoint(plan, {40.0f, 7.0f, 300.0f, 280, 30000}, toc), 2);
  EXPECT_EQ(PRED_InsertProfilePoint(plan, {200.0f, 30.0f, 900.0f, 280, 30000}, tod), 6);
  EXPECT_EQ(plan->LegCount, legs + 2);
  // Takes both points out of the route again and leaves their figures in the pseudo legs, which is
  // why the leg count returns to its old value.
  PRED_ExtractProfilePoints(plan);
  EXPECT_EQ(plan->LegCount, legs);
  EXPECT_FLOAT_EQ(plan->Legs[FPLN_LEG_TOP_OF_CLIMB].CumDistance, 40.0f);
  EXPECT_EQ(plan->Legs[FPLN_LEG_TOP_OF_CLIMB].FuelUsed, 300);
  EXPECT_FLOAT_EQ(plan->Legs[FPLN_LEG_TOP_OF_DESCENT].CumDistance, 200.0f);
  EXPECT_EQ(plan->Legs[FPLN_LEG_TOP_OF_DESCENT].PredTime, 30);
  EXPECT_NEAR(NAV_Records[tod].Lon / 1.0e6 * 60.0, 200.0, 0.05);
}

TEST_F(Predictions, AltitudeLegsLieWhereTheClimbReachesThemOrHalfAMileOn) {
  struct Case {
    int32_t Position;    // the leg the record is written at
    int32_t AltitudeFt;
    bool HalfMile;       // already reached at the fix before
  };
  // With the record at P1, the climb has passed 5000 ft by 15 NM, so the leg gets the least
  // length. From ORIG, 6000 ft needs about 9 NM of climb and the leg is placed there.
  for (const Case& c : {Case{2, 5000, true}, Case{1, 6000, false}}) {
    SCOPED_TRACE(c.Position);
    FPLN_InitPlans();
    FlightPlan* plan = Route({"P1", "P3", "P4"}, 30000);
    int32_t index = FPLN_NewProcRecord();
    ASSERT_GE(index, 0);
    NavRecord& record = NAV_Records[index];
    // The copy gives the leg the position of the fix it starts from; the type and all data words
    // are then replaced, since the fix's own words mean something else.
    record = NAV_Records[Nav(c.Position == 1 ? "ORIG" : "P1")];
    record.Type = NAV_TYPE_PROC_TO_ALT;
    for (int32_t& word : record.Data) word = 0;
    record.Data[PROC_DATA_COURSE] = 90;
    record.Data[PROC_DATA_ALTITUDE] = c.AltitudeFt;
    // Tenths of a mile: 20.0 NM as a start value, which the recompute has to replace. The half
    // mile checked below reads 5.
    record.Data[PROC_DATA_DISTANCE10] = 200;
    ASSERT_EQ(FPLN_WriteLeg(plan, c.Position, index), 1);
    FPLN_Recompute(plan);
    ASSERT_EQ(plan->Legs[c.Position].Nav, index);
    if (c.HalfMile) {
      EXPECT_EQ(NAV_Records[index].Data[PROC_DATA_DISTANCE10], 5);
      EXPECT_NEAR(plan->Legs[c.Position].Distance, 0.5f, 0.01f);
    } else {
      EXPECT_GT(NAV_Records[index].Data[PROC_DATA_DISTANCE10], 5);
      EXPECT_NEAR(plan->Legs[c.Position].PredAltitude, c.AltitudeFt, 300);
    }
  }
}

TEST_F(Predictions, TheInterceptPointNeedsGroundSpeed) {
  FlightPlan* plan = Route({"P1", "P2", "P3", "P4", "P5", "P6"}, 30000);
  FPLN_Recompute(plan);
  plan->DistanceFlown = 230.0f;  // in the descent, above the path
  const int32_t record = NAV_RecordCount + FPLN_SLOT_INTERCEPT;
  GuidanceCockpitWords words;
  words.AutoflightAltitude = 30000;
  words.VerticalSpeed = -3000;
  words.IrsGroundSpeed = 0;
  GUID_SetCockpitWords(words);
  // An impossible distance, there to show that a refused call leaves the leg untouched.
  plan->Legs[FPLN_LEG_INTERCEPT].CumDistance = -7.0f;
  EXPECT_EQ(PRED_PlaceLevelOffPoint(record, plan), 0);
  EXPECT_FLOAT_EQ(plan->Legs[FPLN_LEG_INTERCEPT].CumDistance, -7.0f);

  // 3000 ft per minute at 5 NM per minute loses 600 ft per NM against some 333 ft per NM of the
  // path, so the two lines meet before DEST.
  words.IrsGroundSpeed = 300;
  GUID_SetCockpitWords(words);
  ASSERT_EQ(PRED_PlaceLevelOffPoint(record, plan), 1);
  const FlightPlanLeg& ip = plan->Legs[FPLN_LEG_INTERCEPT];
  EXPECT_GT(ip.CumDistance, 230.0f);
  EXPECT_LT(ip.CumDistance, plan->TotalDistance);
  EXPECT_LE(ip.PredAltitude, 30000 - 250);
  EXPECT_EQ(ip.PredTime, -1);
  EXPECT_NEAR(NAV_Records[record].Lon / 1.0e6 * 60.0, ip.CumDistance, 0.05);

  // Level flight meets the profile nowhere below: nothing placed; nor at the end of the plan.
  words.VerticalSpeed = 50;
  GUID_SetCockpitWords(words);
  EXPECT_EQ(PRED_PlaceLevelOffPoint(record, plan), 0);
  plan->DistanceFlown = plan->TotalDistance;
  // The steep descent is set again, so that only the position at the end of the plan can be the
  // reason for the refusal.
  words.VerticalSpeed = -3000;
  GUID_SetCockpitWords(words);
  EXPECT_EQ(PRED_PlaceLevelOffPoint(record, plan), 0);
}

TEST_F(Predictions, WeightBookkeeping) {
  struct Case {
    const char* Name;
    int32_t Block, Zfw, Gross, ZfwEntered, TripFuel;
    int32_t Result, WantZfw, WantGross, WantLanding;
  };
  // Gross and zero-fuel weight differ by the block fuel less 200 kg: 36000 - (8000 - 200) = 28200.
  // Landing weight is gross weight less trip fuel, -1 if that is unknown. The result is 0 when all
  // is well, 1 when a limit is exceeded and 2 when a weight is missing; a result of 1 may still
  // come with computed weights.
  const Case cases[] = {
      {"no block fuel: the entered gross weight stays", -1, 30000, 38000, 0, 500, 2, -1, 38000, -2},
      {"no block fuel: the entered zero-fuel weight stays", -1, 30000, 38000, 1, 500, 2, 30000, -1, -2},
      {"no block fuel, zero-fuel weight over the limit", -1, 36741, -1, 1, 500, 1, 36741, -1, -2},
      {"no block fuel, gross weight over the limit", -1, -1, 44451, 0, 500, 1, -1, 44451, -2},
      {"neither weight", 8000, -1, -1, 0, 500, 2, -1, -1, -2},
      {"zero-fuel weight from the gross weight", 8000, -1, 36000, 0, -1, 0, 28200, 36000, -1},
      {"gross weight from the zero-fuel weight", 8000, 28200, -1, 1, 1000, 0, 28200, 36000, 35000},
      {"landing weight 39920 is predicted", 9000, -1, 40000, 0, 80, 0, 31200, 40000, 39920},
      {"landing weight 39921 is not", 9000, -1, 40000, 0, 79, 1, 31200, 40000, -1},
      {"zero-fuel weight over the limit", 3000, 37000, -1, 1, 1000, 1, 37000, 39800, 38800},
      {"gross weight over the limit", 9000, -1, 44500, 0, 5000, 1, 35700, 44500, 39500},
  };
  PERF_SelectVariant(2);  // the long body's limits: take-off 44450 kg, zero fuel 36740 kg
  // The linear tables have to be in force after the variant is chosen, because the maximum level
  // at the end of the test rests on them.
  PERF_Tables = tables_.get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FMS_SetWeights(c.Block, c.Zfw, c.Gross);
    // Tells which of the two weights the pilot entered, and so which one is kept when there is no
    // block fuel.
    FMS_ZfwEntered = c.ZfwEntered;
    // -2 is neither a weight nor the -1 for unknown, so a landing weight still at -2 was not
    // written at all.
    FMS_SetLandingWeight(-2);
    FPLN_Primary.TripFuel = c.TripFuel;
    EXPECT_EQ(PERF_UpdateWeights(), c.Result);
    EXPECT_EQ(FMS_ZeroFuelWeight, c.WantZfw);
    EXPECT_EQ(FMS_GrossWeight, c.WantGross);
    EXPECT_EQ(FMS_LandingWeight, c.WantLanding);
  }
  // The gross weight sets the primary plan's maximum level.
  FMS_SetWeights(8000, -1, 36000);
  PERF_UpdateWeights();
  EXPECT_EQ(FPLN_Primary.MaxAltitude, 37000);
}

TEST_F(Predictions, TheAlternateCruisesAtItsOptimumLevel) {
  FMS_SetLandingWeight(34000);
  FlightPlan* alternate = &FPLN_Alternate;
  alternate->Origin = Nav("ORIG");
  alternate->Destination = Nav("DEST");
  FPLN_ResetToOriginDestination(alternate);
  FPLN_Recompute(alternate);
  // The test enters no cruise altitude for the alternate; this call works out the optimum level
  // and makes it the cruise altitude.
  PERF_UpdateAlternatePredictions();
  EXPECT_EQ(alternate->MaxAltitude, 37000);
  EXPECT_GE(alternate->OptAltitude, 12000);
  EXPECT_EQ(alternate->CruiseAltitude, alternate->OptAltitude);
}

}  // namespace
