// Flight-plan editing: holds and procedure turns with their legs, the present position, duplicate
// fixes and discontinuities, and sequencing over aircraft positions into the missed approach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

#include "cdu/cdu_parse.h"
#include "flightplan_fixture.h"
#include "fms/clock_time.h"
#include "fms/guidance.h"

using FplnEdit = PlanFixture;

namespace {

constexpr double kNmPerMicroDeg = 60.0 / 1000000.0;  // on the equator, both ways

}  // namespace

// ---------------------------------------------------------------------------------------------
// Holds and procedure turns
// ---------------------------------------------------------------------------------------------

TEST_F(FplnEdit, HoldExpandsIntoItsLegsAtFiveThousandFeetAndTwoHundredTenKnots) {
  FlightPlan* plan = Route("ORIG", {"W2"}, "DEST");
  int32_t hold = NewHold("W2", 90, 2, true, 60, 2);  // inbound 090, right turns, 60 s legs
  ASSERT_EQ(FPLN_InsertLeg(plan, 2, hold), 5);
  FPLN_Recompute(plan);
  ASSERT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W2", "W2", "HOLD1", "HOLD2", "HOLD4", "W2", "DEST"}));
  const int32_t shown[] = {1, 0, 0, 0, 1};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(plan->Legs[2 + k].Shown, shown[k]);
    EXPECT_EQ(plan->Legs[2 + k].HoldGroup, (k >= 1 && k <= 3) ? 2 : -1);
  }
  const NavRecord& record = NAV_Records[hold];
  EXPECT_EQ(record.Data[PROC_DATA_SPEED_KIND], 1);
  EXPECT_EQ(record.Data[PROC_DATA_SPEED], 210);
  // 60 s at 210 kt is 3.5 NM outbound.
  const NavRecord& outbound = NAV_Records[plan->Legs[4].Nav];
  EXPECT_EQ(outbound.Data[PROC_DATA_DISTANCE10], 35);
  EXPECT_EQ(plan->Legs[4].HasSpeedConstraint, 1);
  EXPECT_EQ(plan->Legs[4].SpeedConstraint.Cas, 180);

  // The racetrack: right turns from an inbound course of 090 put it south of the fix; the
  // second arc ends on the inbound course, the outbound leg's length behind the fix.
  const NavRecord& fix = NAV_Records[Nav("W2")];
  double diameter = 2.0 * GUID_TurnDistanceForSpeed(5000.0f, 210.0f) * 1.25;
  const NavRecord& firstArc = NAV_Records[plan->Legs[3].Nav];
  EXPECT_NEAR((firstArc.Lat - fix.Lat) * kNmPerMicroDeg, -diameter, 0.02);
  EXPECT_NEAR((firstArc.Lon - fix.Lon) * kNmPerMicroDeg, 0.0, 0.02);
  const NavRecord& secondArc = NAV_Records[plan->Legs[5].Nav];
  EXPECT_NEAR((secondArc.Lat - fix.Lat) * kNmPerMicroDeg, 0.0, 0.05);
  EXPECT_NEAR((secondArc.Lon - fix.Lon) * kNmPerMicroDeg, -3.5, 0.05);
  // Along the arc, with the radius kept in whole tenths of a NM.
  EXPECT_NEAR(plan->Legs[3].Distance, 3.14159 * std::floor(diameter * 5.0) / 10.0, 0.01);
  EXPECT_NEAR(plan->Legs[6].Course, 90.0, 0.5);

  FPLN_DeleteLegAndRecompute(plan, 2);
  EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W2", "DEST"}));
}

TEST_F(FplnEdit, HoldGivenAsDistanceKeepsItsLength) {
  FlightPlan* plan = Route("ORIG", {"W2"}, "DEST");
  ASSERT_EQ(FPLN_InsertLeg(plan, 2, NewHold("W2", 270, 1, false, 40, 0)), 5);
  EXPECT_EQ(NAV_Records[plan->Legs[4].Nav].Data[PROC_DATA_DISTANCE10], 40);
  // Left turns from inbound 270: the racetrack lies south of the fix, east of it on the way out.
  const NavRecord& fix = NAV_Records[Nav("W2")];
  EXPECT_LT(NAV_Records[plan->Legs[3].Nav].Lat, fix.Lat);
  EXPECT_NEAR((NAV_Records[plan->Legs[5].Nav].Lon - fix.Lon) * kNmPerMicroDeg, 4.0, 0.05);
}

TEST_F(FplnEdit, ProcedureTurnGoesOutOnItsSideAndTurnsBackTowardTheInboundCourse) {
  // Inbound 090 to W2: a right-hand turn goes out on 315 and turns back left onto 135, a
  // left-hand one goes out on 225 and turns back right onto 045; both end on the 270 radial.
  struct Case {
    const char* what;
    int32_t turn, outbound;
    int32_t arcWord;      // PT2's and PT3's direction word: 1 left, 2 right
    int32_t arcSide;      // -1: the arc's centre lies left of the outbound course
  } cases[] = {
      {"right-hand", 2, 315, 1, -1},
      {"left-hand", 1, 225, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FPLN_InitPlans();
    FlightPlan* plan = Route("ORIG", {"W2"}, "DEST");
    int32_t turn = NewProcRecord(NAV_TYPE_PROC_TURN, "W2");
    NavRecord& record = NAV_Records[turn];
    record.Data[PROC_DATA_TURN] = c.turn;
    record.Data[PROC_DATA_COURSE] = 90;  // inbound
    record.Data[PROC_DATA_AUX] = c.outbound;
    record.Data[PROC_DATA_DISTANCE10] = 50;
    ASSERT_EQ(FPLN_InsertLeg(plan, 2, turn), 4);
    FPLN_Recompute(plan);
    ASSERT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W2", "W2", "PT 0", "PT2", "PT3", "DEST"}));
    for (int32_t i = 3; i <= 5; ++i) {
      EXPECT_EQ(plan->Legs[i].Shown, 0);
      EXPECT_EQ(plan->Legs[i].HoldGroup, 2);
    }
    const NavRecord& fix = NAV_Records[Nav("W2")];
    const NavRecord& outbound = NAV_Records[plan->Legs[3].Nav];
    const NavRecord& arcEnd = NAV_Records[plan->Legs[4].Nav];
    const NavRecord& back = NAV_Records[plan->Legs[5].Nav];
    EXPECT_NEAR(DistanceNm(fix.Lat, fix.Lon, outbound.Lat, outbound.Lon), 5.0, 0.01);
    EXPECT_NEAR(plan->Legs[3].Course, c.outbound, 0.5);
    EXPECT_EQ(plan->Legs[3].SpeedConstraint.Cas, 210);
    EXPECT_EQ(plan->Legs[4].SpeedConstraint.Cas, 220);

    // The arc: its word, its centre on its own side, flown from the outbound course round to
    // the reciprocal.
    EXPECT_EQ(arcEnd.Data[PROC_DATA_TURN], c.arcWord);
    EXPECT_EQ(back.Data[PROC_DATA_TURN], c.arcWord);
    const NavRecord& centre = NAV_Records[arcEnd.Data[PROC_DATA_NAVAID]];
    double heading = c.outbound * 3.141592653589793 / 180.0;
    double rightOfCourse =
        (centre.Lon - outbound.Lon) * std::cos(heading) - (centre.Lat - outbound.Lat) * std::sin(heading);
    EXPECT_GT(rightOfCourse * c.arcSide, 0.0);
    const LegTurnArc& arc = plan->Legs[4].Turn[0];
    EXPECT_EQ(arc.Direction, c.arcWord == 1 ? 1 : 0);
    EXPECT_NEAR(arc.SweptAngle, c.arcWord == 1 ? -180.0 : 180.0, 0.5);
    EXPECT_NEAR(arc.Angle1, c.outbound, 0.5);
    EXPECT_NEAR(arc.Angle2, (c.outbound + 180) % 360, 0.5);
    // The arc ends on the side it started, and the course back meets the 270 radial behind the fix.
    EXPECT_GT(static_cast<double>(arcEnd.Lat - fix.Lat) * (outbound.Lat - fix.Lat), 0.0);
    EXPECT_NEAR(plan->Legs[5].Course, (c.outbound + 180) % 360, 0.5);
    EXPECT_NEAR((back.Lat - fix.Lat) * kNmPerMicroDeg, 0.0, 0.05);
    EXPECT_LT(back.Lon, fix.Lon);

    FPLN_DeleteLegAndRecompute(plan, 2);
    EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W2", "DEST"}));
  }
}

TEST_F(FplnEdit, ProcedureTurnTooShortToClearTheInboundCourseIsLengthened) {
  // Out on 315 for 2 NM, the turn back would cross the inbound course: the outbound leg grows a
  // mile at a time, each try giving its two records back.
  FlightPlan* plan = Route("ORIG", {"W2"}, "DEST");
  int32_t turn = NewProcRecord(NAV_TYPE_PROC_TURN, "W2");
  NAV_Records[turn].Data[PROC_DATA_TURN] = 2;
  NAV_Records[turn].Data[PROC_DATA_COURSE] = 90;
  NAV_Records[turn].Data[PROC_DATA_AUX] = 315;
  NAV_Records[turn].Data[PROC_DATA_DISTANCE10] = 20;
  int32_t records = NAV_ProcLegCount;
  ASSERT_EQ(FPLN_InsertLeg(plan, 2, turn), 4);
  EXPECT_EQ(NAV_Records[turn].Data[PROC_DATA_DISTANCE10], 40);
  EXPECT_EQ(NAV_ProcLegCount, records + 4);
  const NavRecord& fix = NAV_Records[Nav("W2")];
  EXPECT_GT(NAV_Records[plan->Legs[4].Nav].Lat, fix.Lat);  // the arc ends north of the course
}

TEST_F(FplnEdit, HoldAndProcedureTurnAtThePoleKeepTheirPositionsInRange) {
  for (int32_t kind : {NAV_TYPE_PROC_HOLD, NAV_TYPE_PROC_TURN}) {
    SCOPED_TRACE(kind);
    FPLN_InitPlans();
    FlightPlan* plan = Route("ORIG", {"W2"}, "DEST");
    int32_t group = NewProcRecord(kind, "W2");
    NavRecord& record = NAV_Records[group];
    record.Lat = 90000000;
    record.CosLat = static_cast<float>(std::cos(3.141592653589793 / 2.0));
    record.Data[PROC_DATA_TURN] = 2;
    record.Data[PROC_DATA_COURSE] = kind == NAV_TYPE_PROC_HOLD ? 1 : 180;
    record.Data[PROC_DATA_DISTANCE10] = 60;
    record.Data[PROC_DATA_AUX] = kind == NAV_TYPE_PROC_HOLD ? 180 : 45;
    ASSERT_GT(FPLN_InsertLeg(plan, 2, group), 1);
    FPLN_Recompute(plan);
    for (int32_t i = 0; i < plan->LegCount; ++i) {
      SCOPED_TRACE(i);
      const NavRecord* fix = FPLN_LegRecord(plan, i);
      ASSERT_NE(fix, nullptr);
      EXPECT_LE(std::abs(fix->Lat), 90000000);
      EXPECT_LE(std::abs(fix->Lon), 180000000);
      EXPECT_TRUE(std::isfinite(plan->Legs[i].Distance));
    }
    EXPECT_TRUE(std::isfinite(plan->TotalDistance));
  }
}

TEST_F(FplnEdit, DeletedHoldsGiveTheirRecordsBack) {
  FlightPlan* plan = Route("ORIG", {"W2"}, "DEST");
  for (int cycle = 0; cycle < 100; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_EQ(FPLN_InsertLeg(plan, 2, NewHold("W2", 90, 2, true, 60, 0)), 5);
    FPLN_DeleteLegAndRecompute(plan, 2);
    ASSERT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W2", "DEST"}));
  }
  EXPECT_LE(NAV_ProcLegCount, 7);  // one hold record and its six auxiliary records
  // Holds, procedure turns and procedure legs are all still taken in.
  EXPECT_EQ(FPLN_InsertLeg(plan, 2, NewHold("W2", 270, 1, false, 40, 0)), 5);
  int32_t turn = NewProcRecord(NAV_TYPE_PROC_TURN, "W1");
  NAV_Records[turn].Data[PROC_DATA_COURSE] = 90;
  NAV_Records[turn].Data[PROC_DATA_AUX] = 315;
  NAV_Records[turn].Data[PROC_DATA_DISTANCE10] = 50;
  EXPECT_EQ(FPLN_InsertLeg(plan, 1, turn), 4);
  std::string text = "CA,0,090,1,3000,0,0,0,0,0,0";
  EXPECT_GT(PROC_ParseLegLine(NavLine{text, true}, 0, 0, Wide("PROC1")), 0);
  EXPECT_EQ(Log().find("Procedure leg records full"), std::string::npos);
}

TEST_F(FplnEdit, RecordsInUseAreNeverTakenAgain) {
  // A hold in the primary plan, one in the missed approach and two loaded legs not inserted yet
  // keep their records while other holds come and go around them.
  FlightPlan* plan = Route("ORIG", {"W1", "W2"}, "DEST");
  FlightPlan* missed = &FPLN_MissedApproach;
  for (const char* fix : {"DEST", "MAP", "MA1"}) FPLN_WriteLeg(missed, missed->LegCount, Nav(fix));
  std::string lines[] = {"CA,0,090,1,3000,0,0,0,0,0,0", "TF,W4,0.0,1.5,0,VOA,0,0,0,0,1,4000,0,0,0,0,0,0"};
  std::vector<int32_t> kept;
  for (const std::string& text : lines) kept.push_back(PROC_ParseLegLine(NavLine{text, true}, 0, 0, Wide("PROC1")));
  // Holds put in and taken out between the others, so that the block has records to give.
  auto churn = [&](int cycles) {
    for (int cycle = 0; cycle < cycles; ++cycle) {
      ASSERT_EQ(FPLN_InsertLeg(plan, plan->LegCount - 1, NewHold("W2", 180, 1, false, 50, 0)), 5);
      FPLN_DeleteLegAndRecompute(plan, plan->LegCount - 6);
    }
  };
  churn(3);
  ASSERT_EQ(FPLN_InsertLeg(plan, 2, NewHold("W1", 90, 2, true, 60, 0)), 5);
  churn(3);
  ASSERT_EQ(FPLN_InsertLeg(missed, 2, NewHold("MAP", 0, 1, false, 40, 0)), 5);
  for (const FlightPlan* p : {static_cast<const FlightPlan*>(plan), static_cast<const FlightPlan*>(missed)}) {
    for (int32_t i = 0; i < p->LegCount; ++i) {
      const NavRecord* record = FPLN_LegRecord(p, i);
      kept.push_back(p->Legs[i].Nav);
      if (record != nullptr && record->Type == NAV_TYPE_PROC_ARC) kept.push_back(record->Data[PROC_DATA_NAVAID]);
    }
  }
  std::vector<int32_t> distinct(kept);
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  ASSERT_EQ(distinct.size(), kept.size() - 1) << "only the two DEST legs share a record";
  std::vector<NavRecord> before;
  for (int32_t index : kept) before.push_back(NAV_Records[index]);

  churn(60);
  EXPECT_LT(NAV_ProcLegCount, 40);  // the comings and goings reused their records
  for (size_t k = 0; k < kept.size(); ++k) {
    SCOPED_TRACE(IdentOf(before[k]));
    const NavRecord& now = NAV_Records[kept[k]];
    EXPECT_EQ(now.Type, before[k].Type);
    EXPECT_EQ(IdentOf(now), IdentOf(before[k]));
    EXPECT_EQ(now.Lat, before[k].Lat);
    EXPECT_EQ(now.Lon, before[k].Lon);
    EXPECT_TRUE(std::equal(std::begin(now.Data), std::end(now.Data), std::begin(before[k].Data)));
  }
}

// ---------------------------------------------------------------------------------------------
// The sample procedure files flown
// ---------------------------------------------------------------------------------------------

class SampleProcedures : public SamplePlanFixture {
 protected:
  struct SampleLeg {
    std::string airport, text;
  };

  // Every line of the sample procedure files whose path terminator is one of `kinds`.
  static std::vector<SampleLeg> SampleLines(std::initializer_list<const char*> kinds) {
    std::vector<SampleLeg> lines;
    for (const auto& entry : std::filesystem::directory_iterator(SampleNavData() / "Proc Jet")) {
      std::ifstream in(entry.path());
      for (std::string text; std::getline(in, text);) {
        if (!text.empty() && text.back() == '\r') text.pop_back();
        for (const char* kind : kinds) {
          if (text.rfind(std::string(kind) + ",", 0) == 0) lines.push_back({entry.path().stem().string(), text});
        }
      }
    }
    return lines;
  }

  // The primary plan from the airport to another one, with the leg line's record put in where
  // the discontinuity stood; the record, or -1.
  int32_t PlanWith(const SampleLeg& leg, int expectedLegs) {
    int32_t airport = Airport(leg.airport);
    int32_t other = Airport(leg.airport == "EGLL" ? "EGKK" : "EGLL");
    if (airport < 0 || other < 0) return -1;
    FPLN_InitPlans();
    FlightPlan* plan = &FPLN_Primary;
    plan->Origin = airport;
    plan->Destination = other;
    FPLN_ResetToOriginDestination(plan);
    std::string text = leg.text;
    int32_t record = PROC_ParseLegLine(NavLine{text, true}, NAV_Records[airport].Lat, NAV_Records[airport].Lon,
                                       Wide("SAMPLE"));
    if (record <= 0 || FPLN_InsertLegAndMark(plan, 1, record, 0) != expectedLegs) return -1;
    FPLN_Recompute(plan);
    return record;
  }

  // Great-circle distance (NM) and true bearing from one record to another.
  static std::pair<double, double> Toward(const NavRecord& from, const NavRecord& to) {
    float distance = 0.0f, bearing = 0.0f;
    GEO_DistanceBearing(from.Lat, from.Lon, to.Lat, to.Lon, distance, bearing, 0.0f);
    return {distance, bearing};
  }
  // An angle in [0, 360) degrees, and the size of the angle between two directions.
  static float Compass(double degrees) { return static_cast<float>(std::fmod(degrees + 720.0, 360.0)); }
  static double Off(double a, double b) { return std::fabs(GEO_AngleDiffSigned(Compass(a), Compass(b))); }
  static const NavRecord& Fix(int32_t leg) { return NAV_Records[FPLN_Primary.Legs[leg].Nav]; }
};

TEST_F(SampleProcedures, EveryHoldFliesAClosedOneMinuteRacetrack) {
  const double kOneMinuteNm = 3.5;  // at the hold's 210 kt
  int holds = 0;
  for (const SampleLeg& leg : SampleLines({"HF", "HA", "HM"})) {
    SCOPED_TRACE(leg.airport + ": " + leg.text);
    int32_t record = PlanWith(leg, 5);
    ASSERT_GT(record, 0);
    const NavRecord& hold = NAV_Records[record];
    EXPECT_EQ(hold.Data[PROC_DATA_COURSE], 1) << "the leg is given as a time";
    EXPECT_EQ(hold.Data[PROC_DATA_DISTANCE10], 60) << "of one minute";
    double inbound = hold.Data[PROC_DATA_AUX];
    double side = hold.Data[PROC_DATA_TURN] == 2 ? 90.0 : -90.0;
    // Fix, across to the holding side, out one minute, back across, in one minute to the fix.
    auto [width, across] = Toward(hold, Fix(2));
    EXPECT_GT(width, 2.0);
    EXPECT_LT(width, 8.0);
    EXPECT_LT(Off(across, inbound + side), 1.0);
    auto [out, outCourse] = Toward(Fix(2), Fix(3));
    EXPECT_NEAR(out, kOneMinuteNm, 0.05);
    EXPECT_LT(Off(outCourse, inbound + 180.0), 1.0);
    auto [back, backCourse] = Toward(Fix(3), Fix(4));
    EXPECT_NEAR(back, width, 0.05);
    EXPECT_LT(Off(backCourse, inbound - side), 1.0);
    auto [in, inCourse] = Toward(Fix(4), Fix(5));
    EXPECT_NEAR(in, kOneMinuteNm, 0.05);
    EXPECT_LT(Off(inCourse, inbound), 1.0);
    EXPECT_EQ(Fix(5).Lat, hold.Lat);
    EXPECT_EQ(Fix(5).Lon, hold.Lon);
    // The plan flies half circles and one-minute legs.
    const FlightPlanLeg* legs = FPLN_Primary.Legs;
    EXPECT_NEAR(legs[2].Distance, 3.14159 * width / 2.0, 0.35);
    EXPECT_NEAR(legs[3].Distance, kOneMinuteNm, 0.05);
    EXPECT_NEAR(legs[4].Distance, 3.14159 * width / 2.0, 0.35);
    EXPECT_NEAR(legs[5].Distance, kOneMinuteNm, 0.05);
    ++holds;
  }
  EXPECT_EQ(holds, 6);
}

TEST_F(SampleProcedures, EveryProcedureTurnComesBackOntoItsInboundCourse) {
  int turns = 0;
  for (const SampleLeg& leg : SampleLines({"PI"})) {
    SCOPED_TRACE(leg.airport + ": " + leg.text);
    int32_t record = PlanWith(leg, 4);
    ASSERT_GT(record, 0);
    const NavRecord& fix = NAV_Records[record];
    double inbound = fix.Data[PROC_DATA_COURSE];
    double outbound = fix.Data[PROC_DATA_AUX];
    // Out at an angle off the reciprocal of the inbound course, to the turn's hand.
    double offReciprocal = GEO_AngleDiffSigned(Compass(outbound), Compass(inbound + 180.0));
    EXPECT_GT(std::fabs(offReciprocal), 20.0);
    EXPECT_LT(std::fabs(offReciprocal), 70.0);
    EXPECT_EQ(offReciprocal > 0.0, fix.Data[PROC_DATA_TURN] == 2) << "a right-hand turn goes out to the right";
    auto [out, outCourse] = Toward(fix, Fix(2));
    EXPECT_GE(out, fix.Data[PROC_DATA_DISTANCE10] / 10.0 - 0.01);
    EXPECT_LT(Off(outCourse, outbound), 1.0);
    // The 180-degree turn stays on the outbound side of the course and is of a plausible size.
    auto sideOf = [&](const NavRecord& point) {
      return GEO_AngleDiffSigned(static_cast<float>(Toward(fix, point).second), Compass(inbound + 180.0));
    };
    EXPECT_GT(sideOf(Fix(2)) * sideOf(Fix(3)), 0.0f);
    double diameter = Toward(Fix(2), Fix(3)).first;
    EXPECT_GT(diameter, 2.0);
    EXPECT_LT(diameter, 8.0);
    EXPECT_NEAR(std::fabs(FPLN_Primary.Legs[3].Turn[0].SweptAngle), 180.0, 0.5);
    // Back on the inbound course behind the fix, heading for it.
    auto [behind, fromFix] = Toward(fix, Fix(4));
    EXPECT_GT(behind, 1.0);
    EXPECT_LT(behind, out + 5.0);
    EXPECT_LT(Off(fromFix, inbound + 180.0), 1.0);
    EXPECT_LT(Off(FPLN_Primary.Legs[4].Course, outbound + 180.0), 1.0);
    ++turns;
  }
  EXPECT_EQ(turns, 1);
}

// ---------------------------------------------------------------------------------------------
// Present position, duplicates and discontinuities
// ---------------------------------------------------------------------------------------------

TEST_F(FplnEdit, DirectToFromPresentPosition) {
  FlightPlan* plan = Route("ORIG", {"W1", "W2"}, "DEST");
  NAV_FmsLat = 100000;   // 6 NM north of the route
  NAV_FmsLon = 400000;
  ASSERT_EQ(FPLN_InsertPresentPosition(plan, 1), 1);
  FPLN_DeleteLegAndRecompute(plan, 2);  // W1 goes: PPOS straight to W2
  ASSERT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "PPOS", "W2", "DEST"}));
  const NavRecord& ppos = NAV_Records[plan->Legs[1].Nav];
  EXPECT_EQ(plan->Legs[1].Nav, NAV_RecordCount + FPLN_SLOT_PRESENT_POSITION);
  EXPECT_EQ(ppos.Type, NAV_TYPE_WAYPOINT);
  EXPECT_EQ(ppos.Lat, 100000);
  EXPECT_EQ(ppos.InPlan, 1);
  double direct = DistanceNm(100000, 400000, 0, 1000000);
  EXPECT_NEAR(plan->Legs[2].Distance, direct, 0.01);
  EXPECT_NEAR(plan->TotalDistance, DistanceNm(0, 0, 100000, 400000) + direct + 60.0, 0.05);
  EXPECT_EQ(plan->Legs[1].Shown, 1);
}

TEST_F(FplnEdit, DuplicateFixesKeepTheLaterLegButNotOverADiscontinuity) {
  FlightPlan* plan = Route("ORIG", {"W1"}, "DEST");
  EXPECT_EQ(FPLN_InsertLegAndRecompute(plan, 2, Nav("W1"), 0), 0);  // inserted, then removed
  EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W1", "DEST"}));
  EXPECT_EQ(FPLN_InsertLegAndRecompute(plan, 2, Nav("W2"), 1), 2);
  EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W1", "W2", "--", "DEST"}));
  // Typing a fix over the discontinuity replaces it.
  EXPECT_EQ(FPLN_InsertLegAndRecompute(plan, 3, Nav("W4"), 0), 1);
  EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W1", "W2", "W4", "DEST"}));
}

// A procedure ending in an altitude leg ends with a discontinuity repeating it: placing the
// altitude point again (each leg of the record rewritten) leaves one altitude leg and the
// discontinuity, not two altitude legs.
TEST_F(FplnEdit, RewritingALegKeepsItsDiscontinuity) {
  FlightPlan* plan = Route("ORIG", {"W1"}, "DEST");
  int32_t climb = NewProcRecord(NAV_TYPE_PROC_TO_ALT, "W1");
  NAV_Records[climb].Data[PROC_DATA_COURSE] = 90;
  NAV_Records[climb].Data[PROC_DATA_DISTANCE10] = 50;
  NAV_Records[climb].Data[PROC_DATA_ALT_KIND] = 1;
  NAV_Records[climb].Data[PROC_DATA_ALTITUDE] = 2000;
  std::fill(std::begin(NAV_Records[climb].Ident), std::end(NAV_Records[climb].Ident), u'\0');
  std::copy_n(u"2000", 4, NAV_Records[climb].Ident);
  EXPECT_EQ(FPLN_InsertLegAndRecompute(plan, 2, climb, 1), 2);
  ASSERT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W1", "2000", "--", "DEST"}));
  NAV_Records[climb].Data[PROC_DATA_DISTANCE10] = 80;
  for (int32_t leg : {2, 3}) FPLN_RewriteLeg(plan, leg);
  FPLN_Recompute(plan);
  EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W1", "2000", "--", "DEST"}));
  EXPECT_EQ(plan->Legs[3].Marker, 1);
  EXPECT_NEAR(plan->Legs[2].Distance, 8.0, 0.05);
}

// A course to a radial of W1 (named W1 after its navaid, ending on the radial) in front of W1
// itself is a leg of its own: both stay.
TEST_F(FplnEdit, ALegToARadialIsNotTheFixItIsNamedAfter) {
  FlightPlan* plan = Route("ORIG", {"W1"}, "DEST");
  int32_t toRadial = NewProcRecord(NAV_TYPE_PROC_TO_RADIAL, "W1");
  EXPECT_EQ(FPLN_InsertLegAndRecompute(plan, 1, toRadial, 0), 1);
  EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W1", "W1", "DEST"}));
  EXPECT_EQ(plan->Legs[1].Nav, toRadial);
  EXPECT_EQ(plan->Legs[2].Nav, Nav("W1"));
}

TEST_F(FplnEdit, ProcedureDeletionRemovesOnlyItsViaKind) {
  FlightPlan* plan = Route("ORIG", {"W1", "W2", "W4"}, "DEST");
  plan->Legs[1].ViaKind = FPLN_VIA_SID;
  plan->Legs[3].ViaKind = FPLN_VIA_STAR;
  FPLN_MissedApproach.LegCount = 3;
  FPLN_DeleteSidLegs(plan);
  EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W2", "W4", "DEST"}));
  FPLN_DeleteStarLegs(plan);
  EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W2", "DEST"}));
  EXPECT_EQ(FPLN_MissedApproach.LegCount, 3);
  FPLN_DeleteApproachLegs(plan);
  EXPECT_EQ(FPLN_MissedApproach.LegCount, 0);
  EXPECT_NEAR(plan->TotalDistance, 120.0, 0.05);
}

// ---------------------------------------------------------------------------------------------
// Sequencing
// ---------------------------------------------------------------------------------------------

class Sequencing : public PlanFixture {
 protected:
  // ORIG W1 W2 DEST with a missed approach DEST MAP MA1 loaded.
  FlightPlan* PlanWithMissedApproach() {
    FlightPlan* plan = Route("ORIG", {"W1", "W2"}, "DEST");
    FlightPlan* missed = &FPLN_MissedApproach;
    missed->LegCount = 0;
    for (const char* fix : {"DEST", "MAP", "MA1"}) FPLN_WriteLeg(missed, missed->LegCount, Nav(fix));
    FPLN_Recompute(missed);
    return plan;
  }
  static void AircraftAt(double latDeg, double lonDeg) {
    NAV_FmsLat = static_cast<int32_t>(latDeg * 1000000.0);
    NAV_FmsLon = static_cast<int32_t>(lonDeg * 1000000.0);
    GUID_UpdateLateral();  // the distance to go the sequencing reads
  }
};

TEST_F(Sequencing, FixesPassedInTurnThenTheMissedApproach) {
  FlightPlan* plan = PlanWithMissedApproach();
  FPLN_SetAirData(8000, 2505, 0, 0);
  GuidanceCockpitWords cockpit;
  cockpit.FuelOnBoard = 4100;
  GUID_SetCockpitWords(cockpit);
  CLOCK_Time = {14, 7};
  struct Step {
    double lat, lon;           // aircraft position when the fix is reported passed
    int32_t activeAfter;
    int32_t etaRefAfter;
    bool switched;
  } steps[] = {
      {0.0, 0.5, 2, 1, false},     // over W1
      {0.0, 1.0, 3, 2, false},     // over W2: DEST becomes the TO fix
      {0.0, 1.7333, 3, 3, false},  // DEST reported passed 16 NM out: stays, actuals again
      {0.0, 1.7667, 1, 0, true},   // 14 NM out: the missed approach takes over
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.lon);
    AircraftAt(step.lat, step.lon);
    EXPECT_EQ(FPLN_SequenceLegs(plan), FPLN_SEQ_DONE);
    EXPECT_EQ(plan->ActiveLeg, step.activeAfter);
    EXPECT_EQ(plan->EtaRefLeg, step.etaRefAfter);
    if (step.switched) continue;
    const FlightPlanLeg& passed = plan->Legs[plan->EtaRefLeg];
    EXPECT_EQ(passed.PredAltitude, 8000);
    EXPECT_EQ(passed.PredSpeed.Cas, 250);
    EXPECT_EQ(passed.Efob, 4100);
    EXPECT_EQ(passed.Eta, 14 * 256 + 7);
  }
  EXPECT_EQ(Idents(plan), (std::vector<std::string>{"DEST", "MAP", "MA1"}));
  EXPECT_EQ(FPLN_MissedApproach.LegCount, 0);
  EXPECT_EQ(FMS_FlightPhase, 30);
  EXPECT_EQ(plan->Legs, FPLN_Primary.Legs);
  EXPECT_EQ(plan->PseudoBase, 0);
  EXPECT_EQ(plan->SeqCount, 3);
}

TEST_F(Sequencing, DiscontinuityStopsTheSequenceAndReturnsItsMarker) {
  FlightPlan* plan = Route("ORIG", {"W1", "W2", "W4"}, "DEST");
  FPLN_InsertLegAndRecompute(plan, 3, Nav("W3"), 1);
  ASSERT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W1", "W2", "W3", "--", "W4", "DEST"}));
  plan->ActiveLeg = 3;
  EXPECT_EQ(FPLN_SequenceLegs(plan), 1);
  EXPECT_EQ(plan->ActiveLeg, 3);
  EXPECT_EQ(plan->EtaRefLeg, 0);  // nothing recorded at a stop
}

TEST_F(Sequencing, PastTheLastLegWithoutAMissedApproach) {
  FlightPlan* plan = Route("ORIG", {"W1"}, "DEST");
  plan->ActiveLeg = 3;
  EXPECT_EQ(FPLN_SequenceLegs(plan), FPLN_SEQ_PAST_END);
  plan->ActiveLeg = 2;
  AircraftAt(0.0, 2.0);
  EXPECT_EQ(FPLN_SequenceLegs(plan), FPLN_SEQ_DONE);
  EXPECT_EQ(plan->ActiveLeg, 2);
}

TEST_F(Sequencing, SpeedLimitPseudoWaypointIsSteppedOver) {
  FlightPlan* plan = Route("ORIG", {"W1", "W2"}, "DEST");
  FPLN_WriteLeg(plan, 2, NAV_RecordCount + 0);  // the climb "(LIM)" record
  plan->ActiveLeg = 1;
  EXPECT_EQ(FPLN_SequenceLegs(plan), FPLN_SEQ_DONE);
  EXPECT_EQ(plan->ActiveLeg, 3);
  EXPECT_EQ(plan->EtaRefLeg, 1);
}

TEST_F(Sequencing, HoldIsFlownAgainUntilItsExitCondition) {
  struct Case {
    int32_t exitKind, altitude, exitRequest;
    bool leaves;
  } cases[] = {
      {0, 9000, 0, true},    // to a fix: one circuit
      {1, 5150, 0, true},    // at an altitude, within 200 ft of it
      {1, 6000, 0, false},
      {2, 5000, 0, false},   // manual
      {2, 5000, 1, true},    // manual with the exit requested
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exitKind * 10 + c.exitRequest);
    FPLN_InitPlans();
    FlightPlan* plan = Route("ORIG", {"W2"}, "DEST");
    int32_t hold = NewHold("W2", 90, 2, false, 40, c.exitKind);
    NAV_Records[hold].Data[PROC_DATA_ALTITUDE] = 5000;
    ASSERT_EQ(FPLN_InsertLeg(plan, 2, hold), 5);
    NAV_Records[hold].Data[PROC_DATA_POINT_LAT] = c.exitRequest;
    FPLN_Recompute(plan);
    // The closing arc (leg 5) was the last fix passed; now the fix copy (leg 6) is passed.
    plan->EtaRefLeg = 5;
    plan->ActiveLeg = 6;
    FPLN_SetAirData(c.altitude, 0, 0, 0);
    EXPECT_EQ(FPLN_SequenceLegs(plan), FPLN_SEQ_DONE);
    EXPECT_EQ(plan->ActiveLeg, c.leaves ? 7 : 3);
    EXPECT_EQ(plan->EtaRefLeg, c.leaves ? 6 : 2);
  }
}

TEST_F(Sequencing, HoldEntryKindFollowsTheGroundTrack) {
  int32_t right = NewHold("W2", 90, 2, false, 40, 0);
  int32_t left = NewHold("W2", 90, 1, false, 40, 0);
  struct Case {
    double trackDeg;
    int32_t right, left;
  } cases[] = {
      // The reference is 110 for the right-hand hold, 70 for the left-hand one.
      {90.0, 0, 0},     // along the inbound course
      {0.0, 2, 0},
      {200.0, 0, 2},    // 90 off the right-hand reference: still direct
      {240.0, 1, 2},
      {270.5, 0, 1},    // 160.5 off: between the teardrop and the parallel windows
      {280.0, 2, 1},
      {300.0, 2, 1},
      {340.0, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trackDeg);
    SetGroundTrackDeg(c.trackDeg);
    EXPECT_EQ(GUID_HoldEntryType(NAV_Records[right]), c.right);
    EXPECT_EQ(GUID_HoldEntryType(NAV_Records[left]), c.left);
  }
}

TEST_F(Sequencing, TeardropEntryAddsTwoHiddenLegs) {
  FlightPlan* plan = Route("ORIG", {"W2"}, "DEST");
  int32_t hold = NewHold("W2", 90, 2, false, 40, 0);
  ASSERT_EQ(FPLN_InsertLeg(plan, 2, hold), 5);
  FPLN_Recompute(plan);
  SetGroundTrackDeg(240.0);  // teardrop for a right-hand hold inbound 090
  plan->ActiveLeg = 2;
  EXPECT_EQ(FPLN_SequenceLegs(plan), FPLN_SEQ_DONE);
  EXPECT_EQ(Idents(plan),
            (std::vector<std::string>{"ORIG", "W2", "W2", "HOLD2", "HOLD4", "HOLD1", "HOLD2", "HOLD4", "W2", "DEST"}));
  EXPECT_EQ(plan->ActiveLeg, 3);
  EXPECT_EQ(plan->Legs[3].Shown, 0);
  EXPECT_EQ(plan->Legs[3].Flag, 0);
  EXPECT_EQ(plan->Legs[4].Flag, 0);
}

TEST_F(Sequencing, ProcedureTurnEntryAddsItsLegsAndTheClosingFix) {
  FlightPlan* plan = Route("ORIG", {"W2"}, "DEST");
  int32_t hold = NewHold("W2", 90, 2, false, 40, 0);
  ASSERT_EQ(FPLN_InsertLeg(plan, 2, hold), 5);
  FPLN_Recompute(plan);
  SetGroundTrackDeg(0.0);  // parallel side: a procedure turn for a right-hand hold
  plan->ActiveLeg = 2;
  EXPECT_EQ(FPLN_SequenceLegs(plan), FPLN_SEQ_DONE);
  std::vector<std::string> idents = Idents(plan);
  ASSERT_EQ(plan->LegCount, 13);
  EXPECT_EQ(std::vector<std::string>(idents.begin() + 3, idents.begin() + 8),
            (std::vector<std::string>{"W2", "PT 0", "PT2", "PT3", "W2"}));
  EXPECT_EQ(plan->Legs[3].Nav != hold, true);
  EXPECT_EQ(FPLN_LegKind(plan, 3), NAV_TYPE_PROC_TURN);
  EXPECT_EQ(plan->Legs[7].Overfly, 1);
  for (int32_t i = 3; i <= 7; ++i) EXPECT_EQ(plan->Legs[i].Shown, 0);
  // A parallel entry: out against the inbound course, then back to the left, into the holding
  // side south of the course.
  const NavRecord& arcEnd = NAV_Records[plan->Legs[5].Nav];
  EXPECT_EQ(arcEnd.Data[PROC_DATA_TURN], 1);
  EXPECT_LT(arcEnd.Lat, NAV_Records[Nav("W2")].Lat);
}

// ---------------------------------------------------------------------------------------------
// Scratchpad waypoints
// ---------------------------------------------------------------------------------------------

class ScratchpadEntry : public PlanFixture {
 protected:
  // Enters a text on the F-PLN page at leg `firstLeg`, one line down.
  int Enter(FlightPlan* plan, const char16_t* text, int32_t firstLeg = 1) {
    return FPLN_InsertScratchpadWaypoint(text, plan, firstLeg, 1, candidates_, result_);
  }
  int32_t candidates_[128] = {};
  FplnEntryResult result_;
};

TEST_F(ScratchpadEntry, IdentGoesInWithADiscontinuityAfterIt) {
  FlightPlan* plan = Route("ORIG", {"W1"}, "DEST");
  EXPECT_EQ(Enter(plan, u"W4"), Nav("W4"));
  EXPECT_EQ(result_.Action, FPLN_ENTRY_INSERTED);
  EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W1", "W4", "--", "DEST"}));
  EXPECT_EQ(Enter(plan, u"NOWHERE"), -1);
  EXPECT_EQ(result_.Message, CDU_MSG_NOT_IN_DATABASE);
  EXPECT_EQ(Enter(plan, u"LONGIDENT"), -1);
  EXPECT_EQ(result_.Message, CDU_MSG_NOT_IN_DATABASE);
  EXPECT_EQ(plan->LegCount, 5);
}

TEST_F(ScratchpadEntry, LaterFixOfThePlanShortensItAndDuplicatesAreListed) {
  FlightPlan* plan = Route("ORIG", {"W1", "W2", "W4"}, "DEST");
  EXPECT_EQ(Enter(plan, u"W4"), Nav("W4"));
  EXPECT_EQ(result_.Action, FPLN_ENTRY_SHORTENED);
  EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W1", "W4", "DEST"}));
  EXPECT_EQ(Enter(plan, u"DUP"), -1);
  EXPECT_EQ(result_.Action, FPLN_ENTRY_DUPLICATES);
  EXPECT_EQ(result_.CandidateCount, 2);
  EXPECT_EQ(result_.InsertAt, 2);
  EXPECT_EQ(plan->LegCount, 4);
}

TEST_F(ScratchpadEntry, LaterFixBeyondAHoldOrProcedureTurnIsKept) {
  // Groups of several legs between the page's leg and the fix typed: each goes as a whole and
  // the fix stays.
  struct Case {
    const char* what;
    int32_t kind;
  } cases[] = {{"hold", NAV_TYPE_PROC_HOLD}, {"procedure turn", NAV_TYPE_PROC_TURN}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FPLN_InitPlans();
    FlightPlan* plan = Route("ORIG", {"W1", "W2", "W4"}, "DEST");
    int32_t group = c.kind == NAV_TYPE_PROC_HOLD ? NewHold("W2", 90, 2, true, 60, 0) : NewProcRecord(c.kind, "W2");
    if (c.kind == NAV_TYPE_PROC_TURN) {
      NAV_Records[group].Data[PROC_DATA_TURN] = 2;
      NAV_Records[group].Data[PROC_DATA_COURSE] = 90;
      NAV_Records[group].Data[PROC_DATA_AUX] = 315;
      NAV_Records[group].Data[PROC_DATA_DISTANCE10] = 50;
    }
    ASSERT_GT(FPLN_InsertLeg(plan, 3, group), 1);
    FPLN_Recompute(plan);
    ASSERT_GT(plan->LegCount, 7);
    EXPECT_EQ(Enter(plan, u"W4"), Nav("W4"));  // at leg 2, the W2 before the group
    EXPECT_EQ(result_.Action, FPLN_ENTRY_SHORTENED);
    EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W1", "W4", "DEST"}));
  }
}

TEST_F(ScratchpadEntry, LatitudeLongitudeBecomesAUserWaypoint) {
  FlightPlan* plan = Route("ORIG", {"W1"}, "DEST");
  int32_t record = Enter(plan, u"0030.0N/00100.0E");
  ASSERT_EQ(record, NAV_RecordCount + NAV_USER_WAYPOINT_BLOCK);
  EXPECT_EQ(IdentOf(NAV_Records[record]), "LL00");
  EXPECT_EQ(NAV_Records[record].Type, 9);
  EXPECT_EQ(NAV_Records[record].Lat, 500000);
  EXPECT_EQ(NAV_Records[record].Lon, 1000000);
  EXPECT_EQ(NAV_UserWaypointCount, 1);
  EXPECT_EQ(Idents(plan), (std::vector<std::string>{"ORIG", "W1", "LL00", "--", "DEST"}));
  EXPECT_NE(Read("Meridane/Varkel/userwpt.txt").find("LL00"), std::string::npos);
}

TEST_F(ScratchpadEntry, AlongTrackOffsetsStayInsideAHundredMiles) {
  struct Case {
    const char16_t* text;
    int32_t message;
    double lonDeg;  // of the new point, on the equator
  } cases[] = {
      {u"ORIG/99.9", 0, 1.665},
      {u"W1/-20", 0, 10.0 / 60.0},
      {u"W2/0", 0, 1.0},
      {u"ORIG/100", CDU_MSG_NOT_ALLOWED, 0.0},
      {u"W1/-100", CDU_MSG_NOT_ALLOWED, 0.0},
      {u"W3/10", CDU_MSG_NOT_ALLOWED, 0.0},  // not a fix of the plan
      {u"W1/ABC", CDU_MSG_NOT_ALLOWED, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::u16string(c.text).size());
    FPLN_InitPlans();
    FlightPlan* plan = Route("ORIG", {"W1", "W2", "W4"}, "DEST");
    int32_t record = Enter(plan, c.text, 3);  // in front of DEST
    EXPECT_EQ(result_.Message, c.message);
    if (c.message != 0) {
      EXPECT_EQ(record, -1);
      EXPECT_EQ(plan->LegCount, 5);
      continue;
    }
    ASSERT_GE(record, 0);
    EXPECT_EQ(NAV_Records[record].Type, 7);
    EXPECT_NEAR(NAV_Records[record].Lat, 0, 20);
    EXPECT_NEAR(NAV_Records[record].Lon / 1000000.0, c.lonDeg, 0.0005);
    EXPECT_EQ(plan->Legs[4].Nav, record);
  }
  // Behind the destination nothing goes, whatever the entry.
  FPLN_InitPlans();
  FlightPlan* plan = Route("ORIG", {"W1", "W2", "W4"}, "DEST");
  EXPECT_EQ(Enter(plan, u"W1/10", 4), -1);
  EXPECT_EQ(result_.Message, CDU_MSG_NOT_ALLOWED);
  EXPECT_EQ(plan->LegCount, 5);
}

TEST_F(ScratchpadEntry, BearingAndDistanceFromTheNearestPlace) {
  FlightPlan* plan = Route("ORIG", {"W1"}, "DEST");
  int32_t record = Enter(plan, u"VOA/180/30");
  ASSERT_GE(record, 0);
  const NavRecord& point = NAV_Records[record];
  EXPECT_EQ(IdentOf(point), "PBD01");
  EXPECT_EQ(point.Type, 8);
  EXPECT_NEAR(point.Lat, 500000, 20);
  EXPECT_NEAR(point.Lon, 1000000, 20);
  EXPECT_EQ(point.Data[NAV_DATA_USER_REFERENCE], Nav("VOA"));
  EXPECT_EQ(point.Data[NAV_DATA_USER_BEARING], 1800);
  EXPECT_EQ(point.Data[NAV_DATA_USER_DISTANCE], 300);
  int32_t legs = plan->LegCount;
  EXPECT_EQ(Enter(plan, u"VOA/360/10"), -1);
  EXPECT_EQ(result_.Message, CDU_MSG_NOT_ALLOWED);
  EXPECT_EQ(Enter(plan, u"VOA/90/99.5"), -1);
  EXPECT_EQ(result_.Message, 0);
  EXPECT_EQ(Enter(plan, u"NONE/90/10"), -1);
  EXPECT_EQ(result_.Message, CDU_MSG_NOT_IN_DATABASE);
  EXPECT_EQ(plan->LegCount, legs);
}

TEST_F(ScratchpadEntry, NumbersThatAreNoNumbersOrOutOfRangeMakeNoWaypoint) {
  FlightPlan* plan = Route("ORIG", {"W1", "W2", "W4"}, "DEST");
  const std::vector<std::string> legs = Idents(plan);
  const NavRecord firstUserSlot = NAV_Records[NAV_RecordCount + NAV_USER_WAYPOINT_BLOCK];
  struct Case {
    const char16_t* text;
    int32_t message;  // 0: refused without a message
  } cases[] = {
      // place/bearing/distance
      {u"VOA/nan/10", CDU_MSG_NOT_ALLOWED},
      {u"VOA/90/nan", CDU_MSG_NOT_ALLOWED},
      {u"VOA/-inf/10", CDU_MSG_NOT_ALLOWED},
      {u"VOA/inf/10", CDU_MSG_NOT_ALLOWED},
      {u"VOA/90/1e999", CDU_MSG_NOT_ALLOWED},     // beyond a double
      {u"VOA/-1e300/10", CDU_MSG_NOT_ALLOWED},    // finite, far below any bearing
      {u"VOA/-10/10", CDU_MSG_NOT_ALLOWED},
      {u"VOA/359.5/10", CDU_MSG_NOT_ALLOWED},
      {u"VOA/1e300/10", CDU_MSG_NOT_ALLOWED},
      {u"VOA/90/99.5", 0},
      {u"VOA/90/-1e300", 0},
      {u"VOA/90/1e300", 0},
      // place/distance along the plan
      {u"W1/nan", CDU_MSG_NOT_ALLOWED},
      {u"W1/inf", CDU_MSG_NOT_ALLOWED},
      {u"W1/-inf", CDU_MSG_NOT_ALLOWED},
      {u"W1/1e999", CDU_MSG_NOT_ALLOWED},
      {u"W1/-1e300", CDU_MSG_NOT_ALLOWED},
      {u"W1/1e300", CDU_MSG_NOT_ALLOWED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToText(c.text, 32));
    EXPECT_EQ(Enter(plan, c.text), -1);
    EXPECT_EQ(result_.Action, FPLN_ENTRY_REFUSED);
    EXPECT_EQ(result_.Message, c.message);
    EXPECT_EQ(NAV_UserWaypointCount, 0);
    EXPECT_EQ(NAV_Records[NAV_RecordCount + NAV_USER_WAYPOINT_BLOCK].Type, firstUserSlot.Type);
    EXPECT_EQ(Idents(plan), legs);
    EXPECT_NEAR(plan->TotalDistance, 120.0, 0.05);
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / "Meridane/Varkel/userwpt.txt"));
}

TEST_F(ScratchpadEntry, FullUserWaypointBlockIsNeverOverrun) {
  FlightPlan* plan = Route("ORIG", {"W1"}, "DEST");
  NAV_UserWaypointCount = NAV_BLOCK_SLOTS;
  NavRecord firstNavaid = NAV_Records[NAV_RecordCount + NAV_USER_NAVAID_BLOCK];
  EXPECT_EQ(Enter(plan, u"0030.0N/00100.0E"), -1);
  EXPECT_EQ(result_.Message, CDU_MSG_NOT_ALLOWED);
  EXPECT_EQ(NAV_UserWaypointCount, NAV_BLOCK_SLOTS);
  EXPECT_EQ(NAV_Records[NAV_RecordCount + NAV_USER_NAVAID_BLOCK].Type, firstNavaid.Type);
  EXPECT_EQ(plan->LegCount, 3);
  EXPECT_NE(Log().find("User waypoints full"), std::string::npos);
}

// Numbers at the ends of their fields in a procedure file reach the plan's arithmetic in range.
TEST_F(FplnEdit, ProcedureLegsWithExtremeNumbersInsertWithoutOverflow) {
  const char* kLines[] = {
      "AF,W2,0.0,1.0,2,W2,99999999999,99999999999,-99999999999,0,-99999999999,0,0,0,0,0,0",
      "HF,W2,0.0,1.0,2,W2,0,0,99999999999,1e300,1,-99999999999,0,0,0,0,0,0,1",
      "HA,W2,0.0,1.0,1,W2,0,0,-99999999999,-1e300,1,99999999999,0,0,0,0,0,0,0",
      "CA,0,99999999999,1,-99999999999,0,0,0,0,0,0",
  };
  for (const char* text : kLines) {
    SCOPED_TRACE(text);
    FlightPlan* plan = Route("ORIG", {"W2"}, "DEST");
    std::string copy = text;
    NavLine line{copy, true};
    int32_t record = PROC_ParseLegLine(line, 0, 0, Wide("PROC1"));
    ASSERT_GT(record, 0);
    EXPECT_GT(FPLN_InsertLeg(plan, 2, record), 0);
    FPLN_Recompute(plan);
  }
}
