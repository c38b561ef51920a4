// Leg geometry: destination points, course-radial crossings, and the turn at a fix (90-degree
// turn, straight continuation, sharp turns scaled to the legs, the guidance turn point).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

TEST(GeoPoints, RadialIntersectionOfDegeneratePointsIsTheStation) {
  struct Case {
    const char* what;
    int32_t lat1, lon1;
    double course1;
    int32_t lat2, lon2;
    double course2;
    double distance;
  } cases[] = {
      // A course-to-radial leg that starts at its own navaid: both lines pass through it.
      {"coinciding points, converging courses", 1000000, 1000000, 20.0, 1000000, 1000000, 110.0, 0.0},
      {"coinciding points at the pole", 90000000, 0, 10.0, 90000000, 0, 100.0, 0.0},
      {"antipodal points", 30000000, 40000000, 10.0, -30000000, -140000000, 100.0, 10800.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t lat = 12345, lon = 12345;
    double distance = -1.0;
    EXPECT_EQ(GEO_RadialIntersection(c.lat1, c.lon1, c.course1, c.lat2, c.lon2, c.course2, lat, lon, distance, 0.0),
              1);
    EXPECT_EQ(lat, c.lat2);
    EXPECT_EQ(lon, c.lon2);
    EXPECT_NEAR(distance, c.distance, 0.01);
  }
}

TEST(GeoPoints, RadialIntersectionOfNearlyCoincidingPointsStaysBesideThem) {
  // One micro-degree apart, the crossing lies within a few metres of both points.
  for (double course1 : {20.0, 200.0, 290.0}) {
    SCOPED_TRACE(course1);
    int32_t lat = 0, lon = 0;
    double distance = -1.0;
    GEO_RadialIntersection(1000001, 1000000, course1, 1000000, 1000000, course1 + 90.0, lat, lon, distance, 0.0);
    EXPECT_TRUE(std::isfinite(distance));
    EXPECT_LT(std::fabs(distance), 0.01);
    EXPECT_NEAR(lat, 1000000, 100);
    EXPECT_NEAR(lon, 1000000, 100);
  }
}

TEST(GeoPoints, DestinationPointNearThePolesAndWithBrokenInputsStaysFinite) {
  struct Case {
    const char* what;
    int32_t lat, lon;
    float course, distance;
    int32_t expectLat;  // expected latitude, within 2 micro-degrees
  } cases[] = {
      {"across the north pole", 89900000, 10000000, 0.0f, 12.0f, 89900000},
      {"onto the north pole", 89000000, 0, 0.0f, 60.0f, 90000000},
      {"from the south pole", -90000000, 0, 123.0f, 60.0f, -89000000},
      {"a quarter of the globe up the meridian", 0, 0, 0.0f, 5400.0f, 90000000},
      {"course not a number", 500000, 700000, std::nanf(""), 10.0f, 500000},
      {"distance not a number", 500000, 700000, 90.0f, std::numeric_limits<float>::infinity(), 500000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t lat = 1, lon = 1;
    GEO_DestinationPoint(lat, lon, c.lat, c.lon, c.course, c.distance, 0.0f);
    EXPECT_NEAR(lat, c.expectLat, 2);
    EXPECT_GE(lon, -180000000);
    EXPECT_LT(lon, 180000000);
  }
}

TEST(TurnArc, DegenerateInputsClearTheTurn) {
  constexpr float kR = FPLN_STANDARD_TURN_RADIUS_DEG;
  constexpr float kT = FPLN_MAX_TANGENT_DEG;
  const float nan = std::nanf("");
  // A 90-degree turn (in from the west, out to the north) with each input broken in turn.
  struct Case {
    const char* what;
    float distPrev, distNext, prevEast, prevNorth, nextEast, nextNorth, radius, maxTangent, cosLat;
  } cases[] = {
      {"zero distance to the previous fix", 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.5f, kR, kT, 1.0f},
      {"straight on", 0.5f, 0.5f, -0.5f, 0.0f, 0.5f, 0.0f, kR, kT, 1.0f},
      {"back the way it came", 0.5f, 0.5f, -0.5f, 0.0f, -0.5f, 0.0f, kR, kT, 1.0f},
      {"zero radius", 0.5f, 0.5f, -0.5f, 0.0f, 0.0f, 0.5f, 0.0f, kT, 1.0f},
      {"negative radius", 0.5f, 0.5f, -0.5f, 0.0f, 0.0f, 0.5f, -kR, kT, 1.0f},
      {"radius not a number", 0.5f, 0.5f, -0.5f, 0.0f, 0.0f, 0.5f, nan, kT, 1.0f},
      {"no room for a tangent", 0.5f, 0.5f, -0.5f, 0.0f, 0.0f, 0.5f, kR, -0.01f, 1.0f},
      {"fix at the pole", 0.5f, 0.5f, -0.5f, 0.0f, 0.0f, 0.5f, kR, kT, 6.1e-17f},
      {"cosine not a number", 0.5f, 0.5f, -0.5f, 0.0f, 0.0f, 0.5f, kR, kT, nan},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LegTurnArc arc{};
    arc.Valid = 1;
    arc.StartLat = arc.EndLon = arc.Radius = 777;
    float used = FPLN_TurnArc(arc, c.distPrev, c.distNext, c.prevEast, c.prevNorth, c.nextEast, c.nextNorth,
                              c.radius, c.maxTangent, c.cosLat);
    EXPECT_EQ(used, 0.0f);
    EXPECT_EQ(arc.Valid, 0);
    EXPECT_EQ(arc.StartLat, 0);
    EXPECT_EQ(arc.EndLon, 0);
    EXPECT_EQ(arc.Radius, 0);
  }
  // Near a pole, but with room in the local plane, the turn is still built.
  LegTurnArc arc{};
  EXPECT_GT(FPLN_TurnArc(arc, 0.5f, 0.5f, -0.5f, 0.0f, 0.0f, 0.5f, kR, kT, 0.01f), 0.0f);
  EXPECT_EQ(arc.Valid, 1);
  EXPECT_NEAR(arc.StartLon, -kR / 0.01f * 1e6f, 200.0f);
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

TEST(TurnDistance, OutsideTheAtmosphereOrWithoutABankThereIsNoLead) {
  struct Case {
    const char* what;
    float altitudeFt, casKt;
  } cases[] = {
      {"above the density formula's reach", 200000.0f, 210.0f},
      {"speed not a number", 5000.0f, std::nanf("")},
      {"speed beyond a word", 5000.0f, 1e12f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(GUID_TurnDistanceForSpeed(c.altitudeFt, c.casKt), 0.0f);
  }
  EXPECT_EQ(GUID_TurnLeadDistance(250, 0.0), 0.0f);  // a zero tangent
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
  // A speed that is no number, or does not fit a word, gives no lead: the turn starts at the fix.
  for (float broken : {std::nanf(""), 1e12f}) {
    ASSERT_EQ(GUID_TurnPoint(lat, lon, plan, 1, broken), 1);
    EXPECT_EQ(lat, fix.Lat);
    EXPECT_EQ(lon, fix.Lon);
  }
  // No turn point at the ends of the plan.
  EXPECT_EQ(GUID_TurnPoint(lat, lon, plan, 0, 250.0f), 0);
  EXPECT_EQ(GUID_TurnPoint(lat, lon, plan, plan->LegCount - 1, 250.0f), 0);
}

TEST_F(LegGeometry, CourseToRadialLegRightAfterItsNavaidEndsAtTheNavaid) {
  // ORIG, the navaid VOA, then "course 020 until radial 110 of VOA": the leg starts on its own
  // navaid, so it ends there too, and the plan keeps its size.
  FlightPlan* plan = Route("ORIG", {"VOA"}, "DEST");
  int32_t leg = NewProcRecord(NAV_TYPE_PROC_TO_RADIAL, "VOA");
  NAV_Records[leg].Data[PROC_DATA_COURSE] = 20;
  NAV_Records[leg].Data[PROC_DATA_AUX] = 110;
  NAV_Records[leg].Data[PROC_DATA_NAVAID] = Nav("VOA");
  ASSERT_EQ(FPLN_InsertLeg(plan, 2, leg), 1);
  FPLN_Recompute(plan);
  const NavRecord& navaid = NAV_Records[Nav("VOA")];
  EXPECT_EQ(NAV_Records[leg].Lat, navaid.Lat);
  EXPECT_EQ(NAV_Records[leg].Lon, navaid.Lon);
  EXPECT_FLOAT_EQ(plan->Legs[2].Distance, FPLN_MIN_LEG_NM);
  double expected = DistanceNm(0, 0, navaid.Lat, navaid.Lon) + FPLN_MIN_LEG_NM +
                    DistanceNm(navaid.Lat, navaid.Lon, 0, 2000000);
  EXPECT_NEAR(plan->TotalDistance, expected, 0.05);
}
