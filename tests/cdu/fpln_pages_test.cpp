// The F-PLN A and B pages through the CDU's keys: whole screens of an empty plan, of a route with
// a missed approach and an alternate, of a discontinuity and a hold; constraints, the speed
// limit and the cruise level typed on a leg; the scroll and its wrap; the immediate-descent
// prompt; and, over plans of many sizes, that the key beside a row acts on what that row shows.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cdu/cdu_fpln.h"
#include "cdu/cdu_vertrev.h"
#include "fpln_pages_fixture.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/proc_record.h"
#include "guidance/afcas.h"

using namespace fplnpages;


// ---------------------------------------------------------------------------------------------
// Whole screens
// ---------------------------------------------------------------------------------------------

TEST_F(FplnPages, GoldenEmptyPlanAndItsEndLinesTakeNoKeys) {
  Keys({"FPLAN"});
  const Screen14 empty = {" FROM                }", "", "--   END OF F-PLN    --", "", "--   NO ALTN F-PLN   --",
                          "", "", "", "", "", "", "", "", ""};
  EXPECT_EQ(Trimmed(Screen()), empty);
  for (const char* typed : {"", "BIG", "/FL120"}) {
    for (const char* key : {"L1", "R1", "L2", "R2", "L3", "R3"}) {
      SCOPED_TRACE(std::string(typed) + " " + key);
      bench_->typeCdu(typed);
      Keys({key});
      EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
      EXPECT_EQ(Message(), "");
          EXPECT_EQ(Scratchpad(), typed);
      ClearScratchpad();
    }
  }
  EXPECT_EQ(Trimmed(Screen()), empty);
  EXPECT_EQ(FPLN_Primary.LegCount, 0);
}

TEST_F(FplnPages, GoldenRouteWithMissedApproachAndAlternate) {
  LoadRoute();
  AddMissedApproach();
  CDU_GotoPage(CDU_FPLAN_PAGE_A);
  bench_->runFrames(1);
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      " FROM",
      "",
      "EGKK     0    ---/   202",
      "",
      "MAY      4    250/ FL096",
      "",
      "(T/C)    5    280/ FL100",
      "",
      "BIG      8    \u00B4\u00B4 /    \u00B4\u00B4",
      "",
      "(T/D)    10   250/    \u00B4\u00B4",
      "M185",
      "OCK      11   \u00B4\u00B4 /  6688",
      "                      |"}));
  for (int i = 0; i < 7; ++i) Keys({"SLEW FORWARD"});
  ASSERT_EQ(CDU_FplnScroll, 7);
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "",
      "",
      "EGLL     14   280/    83",
      "",
      "LON      0    250/   423",
      "",
      "--   END OF F-PLN    --",
      "",
      "",
      "",
      "EGLL     0    ---/    83",
      "",
      "--FPLAN DISCONTINUITY--",
      "                     {|"}));
  Keys({"NEXT PAGE"});
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "        DIST",
      "          10",
      "EGLL       14   000\u00B0/000",
      "          1",
      "LON        14   000\u00B0/000",
      "",
      "--   END OF F-PLN    --",
      "",
      "",
      "          0",
      "EGLL       0    000\u00B0/000",
      "",
      "--FPLAN DISCONTINUITY--",
      "                     {|"}));
  // The END line and the blank line after it take no key, with or without an entry.
  const FlightPlan before = FPLN_MissedApproach;
  for (const char* typed : {"", "BIG", "CLR"}) {
    for (const char* key : {"L3", "R3", "L4", "R4"}) {
      SCOPED_TRACE(std::string(typed) + " " + key);
      if (std::string(typed) == "CLR") {
        bench_->holdCduClr(0);
      } else {
        bench_->typeCdu(typed);
      }
      Keys({key});
      EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_B);
      EXPECT_EQ(Message(), "");
      ClearScratchpad();
    }
  }
  EXPECT_EQ(FPLN_MissedApproach.LegCount, before.LegCount);
  EXPECT_EQ(FPLN_Alternate.LegCount, 3);  // EGLL, a discontinuity, EGLC
}

TEST_F(FplnPages, GoldenDiscontinuityAndHoldWithItsExitPrompt) {
  LoadRoute();
  Enter("LAM", "L4");  // in front of BIG, followed by a discontinuity
  ASSERT_EQ(FPLN_Primary.Legs[LegTo(u"LAM") + 1].Marker, 1);
  // A hold at MAY, the TO waypoint, named by its altitude.
  int32_t hold = -1;
  NavRecord* made = NewProcRecordAt(u"MAY", NAV_TYPE_PROC_HOLD, hold);
  ASSERT_NE(made, nullptr);
  NavRecord& record = *made;
  record.Data[PROC_DATA_TURN] = 2;
  record.Data[PROC_DATA_DISTANCE10] = 40;
  record.Data[PROC_DATA_AUX] = 90;
  record.Data[PROC_DATA_ALTITUDE] = 5000;
  record.Data[PROC_DATA_RADIAL] = 1;
  ASSERT_GT(FPLN_InsertLeg(&FPLN_Primary, LegTo(u"MAY"), hold), 1);
  FPLN_RecomputeAll();
  Keys({"FPLAN"});
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      " FROM",
      "",
      "EGKK     0     IMM EXIT*",
      "MAYFIEL",
      "5000     3    280/ FL100",
      "",
      "MAY      8    210/    \u00B4\u00B4",
      "",
      "MAY      8    \u00B4\u00B4 /    \u00B4\u00B4",
      "",
      "LAM      15   \u00B4\u00B4 /    \u00B4\u00B4",
      "",
      "--FPLAN DISCONTINUITY--",
      "                      |"}));
  Keys({"R1"});  // asks for the exit
  EXPECT_EQ(record.Data[PROC_DATA_POINT_LAT], 1);
  EXPECT_EQ(Line(DataRow(0)).substr(19), "HOLD*");
  EXPECT_EQ(Line(LabelRow(0)).substr(18), "RESUME");
  Keys({"R1"});
  EXPECT_EQ(record.Data[PROC_DATA_POINT_LAT], 0);
  // Its line opens HOLD, the discontinuity's line takes no revision.
  Keys({"L2"});
  EXPECT_EQ(CDU_CurrentPage, CDU_HOLD);
}

TEST_F(FplnPages, LeftKeysDeleteInsertOrRefuse) {
  LoadRoute();
  const int32_t legs = FPLN_Primary.LegCount;
  struct Case {
    const char* typed;
    const char* line;     // the ident of the row whose left key is pressed
    const char* message;
    int32_t legsAfter;    // relative to the plan before
  };
  const Case cases[] = {
      {"XYZZY", "BIG", "NOT IN DATABASE", 0},
      {"LAM", "EGKK", "", 0},      // nothing goes in front of the origin
      {"CLR", "(T/C)", "", 0},     // a predicted point is no leg to delete
      {"CLR", "EGKK", "", 0},      // the reference leg stays
      {"CLR", "BIG", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " on " + c.line);
    Keys({"FPLAN"});
    ASSERT_GE(RowOf(c.line), 0);
    if (std::string(c.typed) == "CLR") {
      bench_->holdCduClr(0);
    } else {
      bench_->typeCdu(c.typed);
    }
    Keys({LeftKeyOf(c.line).c_str()});
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(FPLN_Primary.LegCount, legs + c.legsAfter);
    ClearScratchpad();
  }
  EXPECT_EQ(LegTo(u"BIG"), -1);
  EXPECT_EQ(RowOf("BIG"), -1);
}

namespace {

// The disk is full for the user waypoint file.
class FplnPagesUnwritable : public FplnPages {
 protected:
  void SetUp() override {
    FplnPages::SetUp();
    DiskFullFor("Meridane/Varkel/userwpt.txt");
  }
};

}  // namespace

// A user waypoint typed on F-PLN goes into the plan for this flight even when the user file
// cannot take it; the failed write is logged.
TEST_F(FplnPagesUnwritable, AUserWaypointThatCannotBeSavedIsLogged) {
  LoadRoute();
  Enter("LON/090/10", LeftKeyOf("BIG"));
  EXPECT_EQ(Message(), "");
  EXPECT_GE(LegTo(u"PBD01"), 0);
  bool logged = false;
  for (const std::string& line : bench_->logLines()) {
    logged = logged || (line.find("PBD01") != std::string::npos && line.find("userwpt.txt") != std::string::npos);
  }
  EXPECT_TRUE(logged);
}

// A bearing or distance with a typo after its number is a FORMAT ERROR, never a waypoint at the
// number read up to the typo.
TEST_F(FplnPages, ABearingOrDistanceWithATypoIsAFormatError) {
  LoadRoute();
  const int32_t legs = FPLN_Primary.LegCount;
  for (const char* entry : {"BIG/9O/10", "BIG/0X1P4/10", "BIG/090/1O", "BIG/1O"}) {
    SCOPED_TRACE(entry);
    Enter(entry, LeftKeyOf("OCK"));
    EXPECT_EQ(Message(), "FORMAT ERROR");
    EXPECT_EQ(FPLN_Primary.LegCount, legs);
    EXPECT_EQ(NAV_UserWaypointCount, 0);
    ClearScratchpad();
  }
  EXPECT_EQ(ReadRootFile("Meridane/Varkel/userwpt.txt"), "");
}

// ---------------------------------------------------------------------------------------------
// Constraints
// ---------------------------------------------------------------------------------------------

TEST_F(FplnPages, ConstraintEntriesOnALeg) {
  LoadRoute("310");
  const int32_t may = LegTo(u"MAY");
  ASSERT_EQ(may, 1);
  struct Case {
    const char* entry;
    const char* message;   // empty: taken
    int32_t kind;          // altitude kind, -1 no altitude constraint
    int32_t low, high;     // window
    const char* shown;     // the right end of MAY's row
  };
  const Case cases[] = {
      {"/FL120", "", FPLN_ALT_AT, 11975, 12000, "FL120"},
      {"/12000+", "", FPLN_ALT_AT_OR_ABOVE, 12000, 31000, "FL120+"},
      {"/FL120-", "", FPLN_ALT_AT_OR_BELOW, -2000, 12000, "FL120-"},
      {"/5000", "", FPLN_ALT_AT, 4975, 5000, "5000"},
      {"/36000", "ENTRY OUT OF RANGE", -1, 0, 0, ""},
      {"/FL351", "ENTRY OUT OF RANGE", -1, 0, 0, ""},
      {"/-100", "ENTRY OUT OF RANGE", -1, 0, 0, ""},
      {"129", "ENTRY OUT OF RANGE", -1, 0, 0, ""},
      {"311", "ENTRY OUT OF RANGE", -1, 0, 0, ""},
      {"1.2", "ENTRY OUT OF RANGE", -1, 0, 0, ""},
      {"0", "ENTRY OUT OF RANGE", -1, 0, 0, ""},
      {"311/FL120", "ENTRY OUT OF RANGE", -1, 0, 0, ""},  // neither part is taken
      {"250/FL400", "ENTRY OUT OF RANGE", -1, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    CDU_ClearLegConstraints(&FPLN_Primary, may);
    CDU_GotoPage(CDU_FPLAN_PAGE_A);
    Enter(c.entry, RightKeyOf("MAY"));
    const FlightPlanLeg& leg = FPLN_Primary.Legs[may];
    EXPECT_EQ(Message(), c.message);
    if (c.kind < 0) {
      EXPECT_EQ(leg.HasAltConstraint, 0);
      EXPECT_EQ(leg.HasSpeedConstraint, 0);
      EXPECT_EQ(Scratchpad(), c.entry);  // kept for correction
      ClearScratchpad();
      continue;
    }
    EXPECT_EQ(leg.HasAltConstraint, 1);
    EXPECT_EQ(leg.AltConstraintKind, c.kind);
    EXPECT_EQ(leg.AltLow, c.low);
    EXPECT_EQ(leg.AltHigh, c.high);
    std::string row = RowText(Screen(), RowOf("MAY"));
    EXPECT_EQ(row.substr(row.size() - std::string(c.shown).size()), c.shown);
    EXPECT_EQ(Scratchpad(), "");
  }

  // Speeds: a CAS, or a Mach number kept as its hundredths.
  CDU_ClearLegConstraints(&FPLN_Primary, may);
  CDU_GotoPage(CDU_FPLAN_PAGE_A);
  Enter("250/FL120", RightKeyOf("MAY"));
  const FlightPlanLeg& leg = FPLN_Primary.Legs[may];
  EXPECT_EQ(leg.SpeedConstraint.Cas, 250);
  EXPECT_EQ(RowText(Screen(), RowOf("MAY")).substr(14), "250/ FL120");
  Enter(".78", RightKeyOf("MAY"));
  EXPECT_FLOAT_EQ(leg.SpeedConstraint.Mach, 0.78f);
  EXPECT_EQ(std::u16string_view(leg.SpeedText), u" 78");
  EXPECT_EQ(leg.AltConstraint, 12000);  // the speed alone leaves the altitude
}

TEST_F(FplnPages, AltitudeShownInFeetUpToTheAirportsTransition) {
  LoadRoute("310");
  for (int32_t airport : {Airport(u"EGKK"), Airport(u"EGLL")}) {
    NAV_Records[airport].Data[NAV_DATA_TRANSITION_ALT] = 12000;
    NAV_Records[airport].Data[NAV_DATA_TRANSITION_LEVEL] = 12000;
  }
  Enter("/FL120", RightKeyOf("MAY"));
  std::string row = RowText(Screen(), RowOf("MAY"));
  EXPECT_EQ(row.substr(row.size() - 6), " 12000");
}

TEST_F(FplnPages, AtOrAboveRaisesACruiseAltitudeBelowIt) {
  LoadRoute("100");
  Enter("/12000+", RightKeyOf("MAY"));
  EXPECT_EQ(FPLN_Primary.CruiseAltitude, 12000);
  // Every change is predicted again: the cruise points and the waypoints in cruise go up.
  std::string topOfClimb = RowText(Screen(), RowOf("(T/C)"));
  EXPECT_EQ(topOfClimb.substr(topOfClimb.size() - 5), "FL120");
  Enter("/FL110-", RightKeyOf("MAY"));  // at or below leaves it
  EXPECT_EQ(FPLN_Primary.CruiseAltitude, 12000);
}

TEST_F(FplnPages, ClrOnTheEtaReferenceLegChangesNothing) {
  LoadRoute();
  ASSERT_EQ(FPLN_Primary.EtaRefLeg, 0);
  Enter("250", "R1");  // the FROM line takes a constraint, but does not show it
  ASSERT_EQ(FPLN_Primary.Legs[0].HasSpeedConstraint, 1);
  Enter("/FL120", RightKeyOf("MAY"));
  const int32_t legs = FPLN_Primary.LegCount;
  for (const char* key : {"R1", "L1"}) {
    bench_->holdCduClr(0);
    Keys({key});
    ClearScratchpad();
  }
  EXPECT_EQ(FPLN_Primary.Legs[0].HasSpeedConstraint, 1);
  EXPECT_EQ(FPLN_Primary.LegCount, legs);
  bench_->holdCduClr(0);
  Keys({RightKeyOf("MAY").c_str()});  // any other leg's constraints go
  EXPECT_EQ(FPLN_Primary.Legs[1].HasAltConstraint, 0);
  EXPECT_EQ(RowText(Screen(), RowOf("MAY")).substr(14, 4), "250/");
}

// ---------------------------------------------------------------------------------------------
// Pseudo-waypoints: the cruise level and the speed limit
// ---------------------------------------------------------------------------------------------

TEST_F(FplnPages, SpeedLimitOnItsPoint) {
  LoadRoute("120");
  ASSERT_GE(RowOf("(LIM)"), 0);
  Enter("/36000", RightKeyOf("(LIM)"));
  EXPECT_EQ(Message(), "NOT ALLOWED");
  EXPECT_EQ(Scratchpad(), "");  // this line clears it even so
  EXPECT_EQ(FMS_SpeedLimitAlt, 10000);
  ClearScratchpad();
  Enter("240/FL090", RightKeyOf("(LIM)"));
  EXPECT_EQ(FMS_SpeedLimit, 240);
  EXPECT_EQ(FMS_SpeedLimitAlt, 9000);
  bench_->holdCduClr(0);
  Keys({RightKeyOf("(LIM)").c_str()});
  EXPECT_EQ(FMS_SpeedLimit, 400);
  EXPECT_EQ(FMS_SpeedLimitAlt, 40000);
}

TEST_F(FplnPages, CruiseLevelOnTheTopOfClimb) {
  LoadRoute("100");
  ASSERT_GE(RowOf("(T/C)"), 0);
  Enter("/FL400", RightKeyOf("(T/C)"));
  EXPECT_EQ(Message(), "NOT ALLOWED");
  ClearScratchpad();
  Enter("/FL110", RightKeyOf("(T/C)"));
  EXPECT_EQ(FPLN_Primary.CruiseAltitude, 11000);
  EXPECT_EQ(Scratchpad(), "");
  std::string topOfClimb = RowText(Screen(), RowOf("(T/C)"));
  EXPECT_EQ(topOfClimb.substr(topOfClimb.size() - 5), "FL110");  // predicted again
}

// ---------------------------------------------------------------------------------------------
// Scroll
// ---------------------------------------------------------------------------------------------

TEST_F(FplnPages, ScrollWrapsAtBothEnds) {
  LoadRoute();
  AddMissedApproach();
  CDU_GotoPage(CDU_FPLAN_PAGE_A);
  const int32_t last = CDU_FplnListSpan() - 5;
  ASSERT_GT(last, 0);
  Keys({"SLEW BACK"});
  EXPECT_EQ(CDU_FplnScroll, last);
  Keys({"SLEW FORWARD"});
  EXPECT_EQ(CDU_FplnScroll, 0);
  EXPECT_EQ(Line(DataRow(0)).substr(0, 4), "EGKK");
  for (int32_t step = 1; step <= last; ++step) Keys({"SLEW FORWARD"});
  EXPECT_EQ(CDU_FplnScroll, last);
  // The last line stands two rows up: the span counts the blank line after the missed approach
  // twice.
  EXPECT_EQ(Line(DataRow(3)), "-- END OF ALTN F-PLN --");
  Keys({"NEXT PAGE", "SLEW FORWARD"});
  EXPECT_EQ(CDU_FplnScroll, 0);
}

// Over plans of many sizes, with and without a missed approach and scrolled to every position,
// the left and right keys beside a row act on the leg that row shows, and on nothing where the
// row shows none.
TEST_F(FplnPages, KeysActOnTheLegTheirRowShows) {
  Keys({"FPLAN"});  // the FMS started and its first page left
  std::mt19937 random(30);
  const char16_t* fixes[] = {u"BNN", u"BIG", u"OCK", u"LAM", u"DET", u"CPT", u"BPK", u"MAY", u"DVR", u"CLN"};
  for (int trial = 0; trial < 6; ++trial) {
    FPLN_InitPlans();
    FlightPlan* primary = &FPLN_Primary;
    primary->Origin = Airport(u"EGKK");
    primary->Destination = Airport(u"EGLL");
    FPLN_ResetToOriginDestination(primary);
    FPLN_DeleteLeg(primary, 1);
    int32_t count = std::uniform_int_distribution<int32_t>(0, 14)(random);
    for (int32_t i = 0; i < count; ++i) FPLN_WriteLeg(primary, primary->LegCount - 1, Record(fixes[i % 10]));
    FPLN_Recompute(primary);
    FPLN_Alternate.Origin = primary->Destination;
    FPLN_Alternate.Destination = Airport(u"EGLC");
    FPLN_ResetToOriginDestination(&FPLN_Alternate);
    FPLN_Recompute(&FPLN_Alternate);
    if (trial % 2 == 1) AddMissedApproach();
    for (int32_t scroll = 0; scroll + 5 < CDU_FplnListSpan(); ++scroll) {
      for (int row = 0; row < 6; ++row) {
        SCOPED_TRACE("plan of " + std::to_string(count) + " fixes, scroll " + std::to_string(scroll) + ", row " +
                     std::to_string(row));
        for (const char* side : {"L", "R"}) {
          CDU_FplnScroll = scroll;
          CDU_GotoPage(CDU_FPLAN_PAGE_A);
          bench_->runFrames(1);
          std::string shown = RowText(Screen(), row);
          Keys({(side + std::to_string(row + 1)).c_str()});
          int32_t opened = std::string(side) == "L" ? CDU_LAT_REV : CDU_VERT_REV;
          bool showsLeg = !shown.empty() && shown.substr(0, 2) != "--";
          if (!showsLeg) {
            EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A) << side;
            continue;
          }
          ASSERT_EQ(CDU_CurrentPage, opened) << side << " on " << shown;
          const FlightPlan* plan = CDU_RevisedPlan(opened);
          ASSERT_NE(plan, nullptr);
          int32_t leg = static_cast<int32_t>(reinterpret_cast<intptr_t>(CDU_PageTable[opened].Context));
          const NavRecord* record = FPLN_LegRecord(plan, leg);
          ASSERT_NE(record, nullptr);
          EXPECT_EQ(shown.substr(0, shown.find(' ')), Utf8Ident(record->Ident)) << side;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The top row's prompt
// ---------------------------------------------------------------------------------------------

TEST_F(FplnPages, ImmediateDescentIsTakenOnlyWhileItsPromptIsShown) {
  LoadRoute();
  AddMissedApproach();
  AFCAS_ImmDescentArmed = 1;
  const int32_t mode = AFCAS_VerticalMode;
  // Scrolled to the end, the top row shows the alternate: no prompt, and R1 leaves the mode alone.
  Keys({"SLEW BACK"});
  ASSERT_EQ(Line(DataRow(0)).substr(0, 4), "EGLL");
  ASSERT_EQ(CDU_FplnListLine(CDU_FplnScroll).PlanKind, CDU_FPLN_ALTERNATE);
  EXPECT_EQ(Line(DataRow(0)).find("IMM DES*"), std::string::npos);
  Keys({"R1"});
  EXPECT_EQ(AFCAS_VerticalMode, mode);
  EXPECT_EQ(AFCAS_ImmDescentArmed, 1);

  Keys({"FPLAN"});
  EXPECT_EQ(Line(DataRow(0)).substr(16), "IMM DES*");
  Keys({"R1"});
  ASSERT_EQ(AFCAS_VerticalMode, 0x47);
  EXPECT_EQ(Line(DataRow(0)).substr(15), "V/S=-1000");
  struct Case {
    const char* entry;
    const char* message;
    int32_t vs;
  };
  const Case cases[] = {{"-200", "ENTRY OUT OF RANGE", -1000}, {"-4000", "ENTRY OUT OF RANGE", -1000},
                        {"X", "ENTRY OUT OF RANGE", -1000},    {"-1500", "", -1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Enter(c.entry, "R1");
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(AFCAS_ImmDescentVs, c.vs);
    ClearScratchpad();
  }
  EXPECT_EQ(Line(DataRow(0)).substr(15), "V/S=-1500");
}
