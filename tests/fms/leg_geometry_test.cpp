// Leg geometry: destination points, course-radial crossings, and the turn at a fix (90-degree
// turn, straight continuation, sharp turns scaled to the legs, the guidance turn point).
#include <gtest/gtest.h>

#include <cmath>

#include "flightplan_fixture.h"

using LegGeometry = PlanFixture;

namespace {

constexpr double kNmPerMicroDeg = 60.0 / 1000000.0;  // on the equator, both ways

}  // namespace

TEST(GeoPoints, DestinationPointDueEastOnTheEquator) {
  int32_t lat = 1, lon = 1;
  GEO_DestinationPoint(lat, lon, 0, 0, 90.0f, 60.0f, 0.0f);
  EXPECT_EQ(lat, 0);
  EXPECT_NEAR(lon, 1000000, 1);
}

TEST(GeoPoints, DestinationPointTurnsTheMagneticCourseTrue) {
  // Course 350 magnetic with 10 degrees east variation is due north.
  int32_t lat = 0, lon = 0;
  GEO_DestinationPoint(lat, lon, 0, 0, 350.0f, 30.0f, 10.0f);
  EXPECT_NEAR(lat, 500000, 2);
  EXPECT_NEAR(lon, 0, 2);
}

TEST(GeoPoints, RadialIntersectionCrossesOrFallsBackToTheStation) {
  struct Case {
    double course1, course2;
    int32_t lat, lon;
    double distance;
  } cases[] = {
      // East from 0/0 meets the 180 radial of the station at 1N 1E near 0N 1E.
      {90.0, 180.0, 0, 1000000, 60.0},
      // Parallel to the radial: the station itself and the distance to it.
      {180.0, 180.0, 1000000, 1000000, 84.85},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.course1);
    int32_t lat = 0, lon = 0;
    double distance = 0.0;
    EXPECT_EQ(GEO_RadialIntersection(0, 0, c.course1, 1000000, 1000000, c.course2, lat, lon, distance, 0.0), 1);
    EXPECT_NEAR(lat, c.lat, 200);
    EXPECT_NEAR(lon, c.lon, 200);
    EXPECT_NEAR(distance, c.distance, 0.05);
  }
}

TEST(TurnDistance, GrowsWithSpeedAndAltitude) {
  float slow = GUID_TurnDistanceForSpeed(5000.0f, 180.0f);
  float hold = GUID_TurnDistanceForSpeed(5000.0f, 210.0f);
  float high = GUID_TurnDistanceForSpeed(20000.0f, 210.0f);
  EXPECT_GT(hold, slow);
  EXPECT_GT(high, hold);
  // At sea level the TAS is the CAS: 250 kt at the 25-degree bank limit.
  EXPECT_NEAR(GUID_TurnDistanceForSpeed(0.0f, 250.0f), 1.3356 / std::tan(25.0 * 3.141592653589793 / 180.0), 0.001);
}

TEST_F(LegGeometry, NinetyDegreeTurnHasATwoMileTangent) {
  FlightPlan* plan = Route("ORIG", {"W2", "W3"}, "DEST");
  const FlightPlanLeg& leg = plan->Legs[1];
  const LegTurnArc& arc = leg.Turn[0];
  const NavRecord& fix = NAV_Records[Nav("W2")];
  ASSERT_EQ(arc.Valid, 1);
  EXPECT_EQ(leg.TurnValid, 1);
  EXPECT_NEAR(leg.TurnDistance, 2.0, 0.01);
  EXPECT_NEAR(arc.Radius, 33333, 2);
  // East then north, a left turn: start 2 NM back on the inbound leg, end 2 NM up the
  // outbound, centre 2 NM from both.
  EXPECT_NEAR((arc.StartLon - fix.Lon) * kNmPerMicroDeg, -2.0, 0.01);
  EXPECT_NEAR((arc.StartLat - fix.Lat) * kNmPerMicroDeg, 0.0, 0.01);
  EXPECT_NEAR((arc.EndLat - fix.Lat) * kNmPerMicroDeg, 2.0, 0.01);
  EXPECT_NEAR((arc.CentreLat - fix.Lat) * kNmPerMicroDeg, 2.0, 0.01);
  EXPECT_NEAR((arc.CentreLon - fix.Lon) * kNmPerMicroDeg, -2.0, 0.01);
  EXPECT_NEAR(std::fabs(arc.SweptAngle), 90.0, 0.1);
  // Origin and destination have no turn.
  EXPECT_EQ(plan->Legs[0].TurnValid, 0);
  EXPECT_EQ(plan->Legs[plan->LegCount - 1].TurnValid, 0);
}

TEST_F(LegGeometry, StraightOnClearsTheTurn) {
  FlightPlan* plan = Route("ORIG", {"W1", "W2"}, "DEST");
  const FlightPlanLeg& leg = plan->Legs[1];
  EXPECT_EQ(leg.Turn[0].Valid, 0);
  EXPECT_EQ(leg.Turn[0].Radius, 0);
  EXPECT_FLOAT_EQ(leg.TurnDistance, 0.0f);
}

TEST_F(LegGeometry, SharpTurnIsScaledToTheLegsAroundIt) {
  // ORIG -> SA is 3 NM east; the next leg heads back south-west (a 150-degree turn whose
  // tangent would be 7.5 NM at 2 NM radius).
  struct Case {
    const char* next;
    double tangentNm;
  } cases[] = {{"SL", 3.0}, {"SS", 2.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next);
    FlightPlan* plan = Route("ORIG", {"SA", c.next}, "DEST");
    const FlightPlanLeg& leg = plan->Legs[1];
    ASSERT_EQ(leg.Turn[0].Valid, 1);
    EXPECT_NEAR(leg.TurnDistance, c.tangentNm, 0.02);
    EXPECT_LT(leg.Turn[0].Radius, 33333);
  }
}

TEST_F(LegGeometry, OverflyLegTurnsAtTheFix) {
  FlightPlan* plan = Route("ORIG", {"W2", "W3"}, "DEST");
  plan->Legs[1].Overfly = 1;
  FPLN_UpdateLegTurn(plan, 1);
  const NavRecord& fix = NAV_Records[Nav("W2")];
  EXPECT_EQ(plan->Legs[1].TurnValid, 0);
  EXPECT_FLOAT_EQ(plan->Legs[1].TurnDistance, 0.0f);
  EXPECT_EQ(plan->Legs[1].Turn[0].StartLat, fix.Lat);
  EXPECT_EQ(plan->Legs[1].Turn[0].StartLon, fix.Lon);
}

TEST_F(LegGeometry, TurnPointMovesOutWithGroundSpeed) {
  FlightPlan* plan = Route("ORIG", {"W2", "W3"}, "DEST");
  const NavRecord& fix = NAV_Records[Nav("W2")];
  int32_t lat = 0, lon = 0;
  ASSERT_EQ(GUID_TurnPoint(lat, lon, plan, 1, 250.0f), 1);
  // Sea level, 25 degrees of bank: the lead at 250 kt, back along the inbound leg.
  double lead = 1.3356 / std::tan(25.0 * 3.141592653589793 / 180.0);
  EXPECT_NEAR((lon - fix.Lon) * kNmPerMicroDeg, -lead, 0.01);
  EXPECT_NEAR((lat - fix.Lat) * kNmPerMicroDeg, 0.0, 0.01);
  int32_t fastLat = 0, fastLon = 0;
  ASSERT_EQ(GUID_TurnPoint(fastLat, fastLon, plan, 1, 400.0f), 1);
  EXPECT_LT(fastLon, lon);
  // No turn point at the ends of the plan.
  EXPECT_EQ(GUID_TurnPoint(lat, lon, plan, 0, 250.0f), 0);
  EXPECT_EQ(GUID_TurnPoint(lat, lon, plan, plan->LegCount - 1, 250.0f), 0);
}
