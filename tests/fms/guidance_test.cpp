// Lateral guidance records, the profile altitude, the top-of-descent test and the passed-fix test,
// over the equator data set (one NM is 1/60 degree both ways).
#include <gtest/gtest.h>

#include <cmath>

#include "flightplan_fixture.h"
#include "fms/fms.h"
#include "fms/guidance.h"

namespace {

constexpr double kMicroPerNm = 1000000.0 / 60.0;

int32_t Micro(double nm) { return static_cast<int32_t>(std::lround(nm * kMicroPerNm)); }

class Guidance : public PlanFixture {
 protected:
  void SetUp() override {
    PlanFixture::SetUp();
    plan_ = Route("ORIG", {"W1", "W2", "W4"}, "DEST");
    ASSERT_EQ(Idents(plan_), (std::vector<std::string>{"ORIG", "W1", "W2", "W4", "DEST"}));
    plan_->ActiveLeg = 2;  // TO W2, eastbound along the equator
    FPLN_BuildSequence(plan_);
  }
  // The FMS position `distance` NM past W2 along a track (degrees true).
  static void PastW2(double distance, double trackDeg) {
    double rad = trackDeg / 57.29577951;
    AtW2(distance * std::cos(rad), -distance * std::sin(rad));
  }
  // The FMS position `north` NM north and `before` NM west of W2 (0, 1.0).
  static void AtW2(double north, double before) {
    NAV_SetFmsPosition(Micro(north), 1000000 - Micro(before));
  }
  static void OnGround(bool onGround) {
    if (HostVarRecord* record = FS_HostVar(60)) record->value = onGround ? 1.0 : 0.0;
  }
  FlightPlan* plan_ = nullptr;
};

TEST_F(Guidance, CrossTrackSignClampAndFrom) {
  struct Case {
    const char* name;
    double north, before;
    float crossTrack10;
    uint8_t toFrom;
  } cases[] = {
      {"2 NM right, 10 NM before", -2.0, 10.0, -20.0f, 2},
      {"2 NM left, 10 NM before", 2.0, 10.0, 20.0f, 2},
      {"15 NM left, 20 NM before: clamped", 15.0, 20.0, 99.0f, 2},
      {"15 NM right, 20 NM before: clamped", -15.0, 20.0, -99.0f, 2},
      {"on track, 5 NM past", 0.0, -5.0, 0.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtW2(c.north, c.before);
    GUID_UpdateLateral();
    const NavReceiver& active = VOR_Receivers[kLnavActiveLeg];
    EXPECT_NEAR(active.GlideSlope, c.crossTrack10, 0.3f);
    EXPECT_EQ(active.ToFrom, c.toFrom);
    EXPECT_NEAR(active.CourseF, 90.0f, 0.01f);
    EXPECT_NEAR(active.DistanceToGo, std::hypot(c.north, c.before), 0.05);
    EXPECT_EQ(active.Dme10, static_cast<int32_t>(active.DistanceToGo * 10.0f));
    EXPECT_EQ(active.StationIndex, Nav("W2"));
    EXPECT_EQ(active.DmeIndex, Nav("W2"));
    EXPECT_NEAR(plan_->DistanceFlown, 60.0 - active.DistanceToGo, 0.01);  // to the fix, as the crow flies
  }
}

// Flying away from the TO fix (or from behind the origin) the distance to go outgrows what lies
// before the fix: the distance flown stays at 0.
TEST_F(Guidance, DistanceFlownNeverGoesBelowZero) {
  struct Case {
    const char* name;
    double north, before;
    float flown;
  } cases[] = {
      {"40 NM before W2", 0.0, 40.0, 20.0f},
      {"60 NM before W2: at the origin", 0.0, 60.0, 0.0f},
      {"100 NM before W2: behind the origin", 0.0, 100.0, 0.0f},
      {"80 NM north of the leg", 80.0, 0.0, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtW2(c.north, c.before);
    GUID_UpdateLateral();
    EXPECT_NEAR(plan_->DistanceFlown, c.flown, 0.05f);
  }
}

TEST_F(Guidance, TheNextLegRecordFollowsTheLegAfterTheActiveOne) {
  AtW2(0.0, 10.0);
  GUID_UpdateLateral();
  const NavReceiver& next = VOR_Receivers[kLnavNextLeg];
  EXPECT_EQ(next.StationIndex, Nav("W4"));
  EXPECT_NEAR(next.DistanceToGo, 40.0, 0.05);
  EXPECT_EQ(next.ToFrom, 2);
  EXPECT_EQ(plan_->ToDistance10, VOR_Receivers[kLnavActiveLeg].Dme10);
}

// A deleted leg leaves its old record behind the last leg; the next-leg record must not read it.
TEST_F(Guidance, TheLastLegActiveLeavesTheNextLegRecordAlone) {
  plan_->ActiveLeg = plan_->LegCount - 1;
  plan_->Legs[plan_->LegCount].Nav = Nav("MAP");
  VOR_Receivers[kLnavNextLeg].StationIndex = 4321;
  AtW2(0.0, -30.0);
  GUID_UpdateLateral();
  EXPECT_EQ(VOR_Receivers[kLnavActiveLeg].StationIndex, Nav("DEST"));
  EXPECT_EQ(VOR_Receivers[kLnavNextLeg].StationIndex, 4321);
}

TEST_F(Guidance, FewerThanThreeLegsGiveNoCrossTrack) {
  AtW2(2.0, 10.0);
  GUID_UpdateLateral();
  int32_t distance = VOR_Receivers[kLnavActiveLeg].Dme10;
  plan_->LegCount = 2;
  AtW2(0.0, 30.0);
  GUID_UpdateLateral();
  EXPECT_EQ(VOR_Receivers[kLnavActiveLeg].GlideSlope, kLnavNoCrossTrack);
  EXPECT_EQ(VOR_Receivers[kLnavNextLeg].GlideSlope, kLnavNoCrossTrack);
  EXPECT_EQ(VOR_Receivers[kLnavActiveLeg].Dme10, distance);  // the rest keeps its values
}

TEST_F(Guidance, ProfileAltitudePastTheLastLegIsTheDestinationElevation) {
  EXPECT_EQ(GUID_ProfileAltitudeAt(plan_->TotalDistance + 5.0f), 200);
  EXPECT_EQ(GUID_ProfileAltitudeAt(plan_->TotalDistance), 200);
}

TEST_F(Guidance, TopOfDescent) {
  FlightPlanLeg& tod = plan_->Legs[FPLN_LEG_TOP_OF_DESCENT];
  NavRecord& record = NAV_Records[tod.Nav];
  record.Lat = 0;
  record.Lon = 1000000;  // at W2
  record.MagVar = 0.0f;
  tod.CumDistance = 60.0f;
  FPLN_SetAirData(35000, 2800, 0, 0);
  GuidanceCockpitWords cockpit;
  cockpit.SelectedAltitude = 35000;
  GUID_SetCockpitWords(cockpit);
  struct Case {
    const char* name;
    double before;
    int32_t activeLeg;
    int32_t result;
  } cases[] = {
      {"4.1 NM before", 4.1, 2, GUID_TOD_BELOW},
      {"4.0 NM before", 3.9999, 2, GUID_TOD_DESCEND_NOW},
      {"3.9 NM before", 3.9, 2, GUID_TOD_DESCEND_NOW},
      {"just past", -0.5, 3, GUID_TOD_DESCEND_NOW},
      {"4.5 NM past", -4.5, 3, GUID_TOD_PAST},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plan_->ActiveLeg = c.activeLeg;
    AtW2(0.0, c.before);
    GUID_UpdateLateral();
    EXPECT_EQ(GUID_CheckTopOfDescent(), c.result);
  }
  AtW2(0.0, 30.0);
  GUID_UpdateLateral();
  FPLN_SetAirData(35300, 2800, 0, 0);
  EXPECT_EQ(GUID_CheckTopOfDescent(), GUID_TOD_ABOVE);
  cockpit.VerticalMode = kVerticalModeDescendNow;
  GUID_SetCockpitWords(cockpit);
  EXPECT_EQ(GUID_CheckTopOfDescent(), GUID_TOD_DESCEND_NOW);
}

TEST_F(Guidance, TheFinalApproachPathAsksForMinus500FeetAMinute) {
  plan_->ActiveLeg = plan_->LegCount - 1;  // TO DEST
  FPLN_SetAirData(2000, 1500, 0, 0);
  NAV_SetFmsPosition(0, 2000000 - Micro(6.0));
  GUID_UpdateLateral();
  GUID_UpdateVertical();
  EXPECT_EQ(VNAV_TargetVs, kVnavApproachVs);
  // 3 degrees at 6 NM above the 200 ft of DEST.
  EXPECT_NEAR(VNAV_ProfileAltitude, 6.0 * 0.0523359 * 1853.19 * 3.28084 + 200.0, 2.0);
  EXPECT_EQ(VNAV_Deviation, VNAV_ProfileAltitude - 2000);
}

TEST_F(Guidance, LookAheadFix) {
  FlightPlan* plan = Route("ORIG", {"W1", "W2", "W3", "W4"}, "DEST");
  ASSERT_EQ(plan->LegCount, 6);
  struct Case {
    const char* name;
    int32_t active;
    double north, before;  // from W2, the fix of the leg after next (W3, 30 NM north, follows)
    int result;
  } cases[] = {
      {"the plan ends within three legs", 2, 35.0, 0.0, 1},
      {"along the next course, beyond its length", 0, 35.0, 0.0, 1},
      {"along the next course, short of its end", 0, 20.0, 0.0, 0},
      {"behind the fix, far", 0, -12.0, 0.0, 1},
      {"behind the fix, near", 0, -5.0, 0.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    plan->ActiveLeg = c.active;
    AtW2(c.north, c.before);
    EXPECT_EQ(GUID_CheckLookAheadFix(plan), c.result);
  }
  plan->ActiveLeg = 0;
  plan->Legs[3].Marker = 1;
  AtW2(-5.0, 0.0);
  EXPECT_EQ(GUID_CheckLookAheadFix(plan), 1);  // a discontinuity follows
}

// ---------------------------------------------------------------------------------------------
// The passed-fix test
// ---------------------------------------------------------------------------------------------

TEST_F(Guidance, FixPassedAbeamOrOverflown) {
  OnGround(true);  // the fix itself, without the turn ahead of it
  struct Case {
    const char* name;
    double north, before;  // the position, or
    double pastNm;         // this far past the fix along the track
    double trackDeg;
    int passed;
  } cases[] = {
      {"abeam at 3.9 NM, on course", 3.9, 0.0, 0.0, 90.0, 1},
      {"abeam at 4.0 NM", 3.9999, 0.0, 0.0, 90.0, 1},
      {"abeam at 4.1 NM", 4.1, 0.0, 0.0, 90.0, 0},
      {"behind at 3 NM, track 44 off", 0.0, 0.0, 3.0, 134.0, 1},
      {"behind at 3 NM, track 45 off", 0.0, 0.0, 3.0, 135.0, 0},
      {"behind at 5 NM, track 44 off", 0.0, 0.0, 5.0, 134.0, 0},
      {"ahead at 3 NM", 0.0, 3.0, 0.0, 90.0, 0},
      {"ahead at 0.9 NM: overflown", 0.0, 0.9, 0.0, 90.0, 1},
      {"ahead at 1.1 NM", 0.0, 1.1, 0.0, 90.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pastNm > 0.0) {
      PastW2(c.pastNm, c.trackDeg);
    } else {
      AtW2(c.north, c.before);
    }
    SetGroundTrackDeg(c.trackDeg);
    EXPECT_EQ(FPLN_CheckWaypointPassed(plan_), c.passed);
  }
  plan_->ActiveLeg = 0;
  EXPECT_EQ(FPLN_CheckWaypointPassed(plan_), 1);
}

// An intercept leg (heading 090 from W1 to meet the 000 course through W2) ends once the aircraft
// has crossed the course it intercepts, however far from the meeting point; a plain fix there
// does not.
TEST_F(Guidance, AnInterceptLegEndsWhereItsCourseIsCrossed) {
  OnGround(false);
  SetGroundTrackDeg(0.0);  // turned north, off the leg's course: the abeam test does not pass
  int32_t intercept = NewProcRecord(NAV_TYPE_PROC_TO_INTERCEPT, "W2");
  NAV_Records[intercept].Data[PROC_DATA_COURSE] = 90;
  NAV_Records[intercept].Data[PROC_DATA_DISTANCE10] = 300;  // 30 NM from W1: at W2
  NAV_Records[intercept].Data[PROC_DATA_AUX] = 0;
  FPLN_WriteLeg(plan_, 2, intercept);
  FPLN_RemoveLeg(plan_, 3);  // the plain W2 the intercept stands in for
  FPLN_Recompute(plan_);
  plan_->ActiveLeg = 2;
  ASSERT_EQ(plan_->Legs[2].Nav, intercept);
  ASSERT_NEAR(DistanceNm(NAV_Records[intercept].Lat, NAV_Records[intercept].Lon, 0, 1000000), 0.0, 0.1);
  struct Case {
    const char* name;
    double north, before;
    int passed;
  } cases[] = {
      {"10 NM north, 1 NM short of the course", 10.0, 1.0, 0},
      {"10 NM north, 1 NM past the course", 10.0, -1.0, 1},
      {"20 NM south, past the course", -20.0, -0.5, 1},
      {"5 NM short, on the leg", 0.0, 5.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtW2(c.north, c.before);
    EXPECT_EQ(FPLN_CheckWaypointPassed(plan_), c.passed);
  }
  // The same place as a plain fix: 10 NM north of it and past it is not passed.
  int32_t plain = NewProcRecord(NAV_TYPE_PROC_FIX, "W2");
  FPLN_WriteLeg(plan_, 2, plain);
  FPLN_RemoveLeg(plan_, 3);
  FPLN_Recompute(plan_);
  plan_->ActiveLeg = 2;
  AtW2(10.0, -1.0);
  EXPECT_EQ(FPLN_CheckWaypointPassed(plan_), 0);
}

// An arc leg ends on the heading at the arc's end: a quarter circle clockwise round a centre
// 10 NM south of W2, begun northbound, ends at W2 eastbound, and is passed abeam of W2 on that
// heading, not on the northbound one it starts on.
TEST_F(Guidance, AnArcLegIsPassedOnItsHeadingAtTheEnd) {
  OnGround(true);  // the fix itself, without the turn ahead of it
  int32_t centre = NewProcRecord(NAV_TYPE_PROC_FIX, "W2");
  NAV_Records[centre].Lat = -Micro(10.0);
  int32_t arc = NewProcRecord(NAV_TYPE_PROC_ARC, "W2");
  NAV_Records[arc].Data[PROC_DATA_TURN] = 2;          // right
  NAV_Records[arc].Data[PROC_DATA_DISTANCE10] = 100;  // 10 NM radius
  NAV_Records[arc].Data[PROC_DATA_AUX] = 270;         // from west of the centre
  NAV_Records[arc].Data[PROC_DATA_RADIAL] = 0;        // to north of it, at W2
  NAV_Records[arc].Data[PROC_DATA_NAVAID] = centre;
  FPLN_WriteLeg(plan_, 2, arc);
  FPLN_RemoveLeg(plan_, 3);  // the plain W2 the arc ends at
  FPLN_Recompute(plan_);
  plan_->ActiveLeg = 2;
  ASSERT_EQ(plan_->Legs[2].Nav, arc);
  ASSERT_NEAR(plan_->Legs[2].Course, 0.0, 0.5);
  struct Case {
    const char* name;
    double north, before;
    double trackDeg;
    int passed;
  } cases[] = {
      {"2 NM past W2, eastbound", 0.0, -2.0, 90.0, 1},
      {"abeam W2 at 3 NM, eastbound", 3.0, 0.0, 90.0, 1},
      {"2 NM past W2, northbound", 0.0, -2.0, 0.0, 0},
      {"3 NM short of W2, eastbound", 0.0, 3.0, 90.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AtW2(c.north, c.before);
    SetGroundTrackDeg(c.trackDeg);
    EXPECT_EQ(FPLN_CheckWaypointPassed(plan_), c.passed);
  }
}

// Passing an altitude leg recomputes both plans as every route change does: the alternate's
// cruise level follows the primary's landing weight again.
TEST_F(Guidance, PassingAnAltitudeLegRecomputesTheAlternateFromThePrimary) {
  FPLN_Alternate.Origin = Nav("DEST");
  FPLN_Alternate.Destination = Nav("ORIG");
  FPLN_ResetToOriginDestination(&FPLN_Alternate);
  int32_t fa = NewProcRecord(NAV_TYPE_PROC_FIX_TO_ALT, "W2");
  NAV_Records[fa].Data[PROC_DATA_ALT_KIND] = 2;  // at or above
  NAV_Records[fa].Data[PROC_DATA_ALTITUDE] = 3000;
  NAV_Records[fa].Data[PROC_DATA_DISTANCE10] = 100;
  FPLN_WriteLeg(plan_, 2, fa);
  FPLN_RecomputeAll();
  plan_->ActiveLeg = 2;
  const int32_t planned = FPLN_Alternate.CruiseAltitude;
  FPLN_SetCruiseAltitude(&FPLN_Alternate, planned + 2000);  // an alternate left at another level
  OnGround(false);
  GuidanceCockpitWords cockpit;
  cockpit.AircraftLat = Micro(1.0);
  cockpit.AircraftLon = 1000000 - Micro(1.5);
  cockpit.AutoflightAltitude = 3001;
  GUID_SetCockpitWords(cockpit);
  ASSERT_EQ(FPLN_CheckWaypointPassed(plan_), 1);
  EXPECT_EQ(FPLN_Alternate.CruiseAltitude, FPLN_Alternate.OptAltitude);
  EXPECT_EQ(FPLN_Alternate.CruiseAltitude, planned);
}

TEST_F(Guidance, AnAltitudeLegPassesAboveItsAltitudeAndKeepsItsPointAhead) {
  int32_t fa = NewProcRecord(NAV_TYPE_PROC_FIX_TO_ALT, "W2");
  NAV_Records[fa].Data[PROC_DATA_ALT_KIND] = 2;  // at or above
  NAV_Records[fa].Data[PROC_DATA_ALTITUDE] = 3000;
  NAV_Records[fa].Data[PROC_DATA_DISTANCE10] = 100;
  FPLN_WriteLeg(plan_, 2, fa);
  FPLN_Recompute(plan_);
  plan_->ActiveLeg = 2;
  OnGround(false);
  GuidanceCockpitWords cockpit;
  cockpit.AircraftLat = Micro(1.0);
  cockpit.AircraftLon = 1000000 - Micro(1.5);  // 1.8 NM from the point
  cockpit.AutoflightAltitude = 2999;
  GUID_SetCockpitWords(cockpit);
  int32_t legs = plan_->LegCount;
  EXPECT_EQ(FPLN_CheckWaypointPassed(plan_), 0);
  EXPECT_EQ(NAV_Records[fa].Data[PROC_DATA_DISTANCE10], 120);  // moved 2 NM on
  EXPECT_EQ(plan_->LegCount, legs);
  EXPECT_EQ(plan_->Legs[2].Nav, fa);

  cockpit.AutoflightAltitude = 3001;
  GUID_SetCockpitWords(cockpit);
  EXPECT_EQ(FPLN_CheckWaypointPassed(plan_), 1);
  EXPECT_EQ(NAV_Records[fa].Type, NAV_TYPE_WAYPOINT);
  EXPECT_EQ(NAV_Records[fa].Lat, cockpit.AircraftLat);
  EXPECT_EQ(NAV_Records[fa].Lon, cockpit.AircraftLon);
  EXPECT_EQ(plan_->LegCount, legs);
  EXPECT_EQ(plan_->Legs[2].Nav, fa);
}

}  // namespace
