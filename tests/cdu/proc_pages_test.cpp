// The SID, STAR, APPR TRANS and SID TRANS pages over the sample company route EGKK to EGLL,
// driven through the CDU's keys and read as the pilot reads them. The lateral revision page
// that opens them is not built yet: the tests open them by id as it will, from F-PLN A.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cdu/cdu_proc.h"
#include "fms/fms.h"
#include "fms/fpln_proc.h"
#include "fms/navdb.h"
#include "fpln_pages_fixture.h"

using fplnpages::DataRow;
using fplnpages::FplnPages;
using fplnpages::LabelRow;
using fplnpages::Screen14;
using fplnpages::Trimmed;

namespace {

class ProcPages : public FplnPages {
 protected:
  void SetUp() override {
    FplnPages::SetUp();
    LoadRoute();
  }

  // Opens a procedure page on the primary plan as LAT REV does, LAT REV itself opened from
  // F-PLN A. `param` is the runway passed in (-1 none).
  void Open(int32_t page, int32_t param) {
    CDU_Page(CDU_LAT_REV).ReturnPage = CDU_FPLAN_PAGE_A;
    CduPage& record = CDU_Page(page);
    record.Context2 = &FPLN_Primary;
    record.ReturnPage = CDU_LAT_REV;
    record.Param = param;
    CDU_GotoPage(page);
    bench_->runFrames(1);
  }

  static int32_t RunwayOf(int32_t airport, const std::string& designator) {
    const NavRecord& record = NAV_Records[airport];
    for (int32_t i = 1; i <= record.Data[NAV_DATA_RUNWAY_COUNT]; ++i) {
      std::string id;
      for (char16_t c : NAV_Runways[record.Data[i]].RunwayId) {
        if (c == 0) break;
        id += static_cast<char>(c);
      }
      if (id == designator) return record.Data[i];
    }
    return -1;
  }

  // Every shown leg of a plan: its ident ("--" for a discontinuity), and "/" and its via kind
  // when it is a procedure's.
  static std::vector<std::string> Legs(const FlightPlan& plan) {
    std::vector<std::string> legs;
    for (int32_t i = 0; i < plan.LegCount; ++i) {
      const FlightPlanLeg& leg = plan.Legs[i];
      if (leg.Shown == 0) continue;
      std::string text = leg.Marker != 0 ? "--" : fplnpages::Utf8Ident(NAV_Records[leg.Nav].Ident);
      if (leg.ViaKind != FPLN_VIA_DIRECT) text += "/" + std::to_string(leg.ViaKind);
      legs.push_back(text);
    }
    return legs;
  }

  // The legs of a plan of one via kind, as idents ("--" for a discontinuity), hidden legs left out.
  static std::vector<std::string> LegsOfKind(const FlightPlan& plan, int32_t viaKind) {
    std::vector<std::string> idents;
    for (int32_t i = 0; i < plan.LegCount; ++i) {
      if (plan.Legs[i].ViaKind != viaKind || plan.Legs[i].Shown == 0) continue;
      const NavRecord* record = FPLN_LegRecord(&plan, i);
      idents.push_back(plan.Legs[i].Marker != 0 ? "--" : record != nullptr ? fplnpages::Utf8Ident(record->Ident) : "?");
    }
    return idents;
  }
};

TEST_F(ProcPages, GoldenSidPageBeforeAndAfterARunwayIsChosen) {
  Open(CDU_SID_PAGE, -1);
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "     SID FROM EGKK",
      "",
      "MAY2M                08R",
      "",
      "SAM2P                26L",
      "",
      "DVR2K",
      "",
      "",
      "",
      "",
      "",
      "                 RETURN>",
      ""}));
  // 26L: its SIDs (MAY2M, and SAM2P for all runways), then "REMAINING" above DVR2K, a common
  // route of 08R's.
  Keys({"R2"});
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "     SID FROM EGKK",
      "",
      "MAY2M       <SEL>    26L",
      "                   EOSID",
      "SAM2P",
      "REMAINING",
      "DVR2K          REMAINING",
      "                    RWYS",
      "                     08R",
      "",
      "",
      "",
      "*INSERT          RETURN>",
      ""}));
}

TEST_F(ProcPages, SidWithOneTransitionOpensSidTransWithItChosen) {
  Open(CDU_SID_PAGE, -1);
  Keys({"R2", "L1"});
  EXPECT_EQ(Line(DataRow(0)), "MAY2M <SEL> <SEL>    26L");
  Keys({"L6"});
  ASSERT_EQ(CDU_CurrentPage, CDU_SID_TRANS_PAGE);
  const Screen14 chosen = {
      " SID TRANS TO EGLL",
      " SID",
      "MAY2M <SEL>",
      " TRANS",
      "MAY <SEL>",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "<INSERT          RETURN>",
      ""};
  EXPECT_EQ(Trimmed(Screen()), chosen);
  // CLR on the only transition keeps it chosen.
  Keys({"CLR", "L2"});
  EXPECT_EQ(Trimmed(Screen()), chosen);
  EXPECT_EQ(CDU_Scratchpad[0], u'\0');

  Keys({"L6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  const FlightPlan& plan = FPLN_Primary;
  // The SID's MAY merges with the route's first fix; its transition follows it.
  EXPECT_EQ(Legs(plan), (std::vector<std::string>{"RWY26L", "800/1", "MAY", "TIMBA/1", "--/1", "BIG", "OCK", "EPMNB",
                                                  "EGLL"}));
  EXPECT_EQ(plan.OriginRunway, RunwayOf(plan.Origin, "26L"));
  EXPECT_EQ(fplnpages::Utf8Ident(NAV_Records[plan.Legs[0].Nav].Ident), "RWY26L");
  EXPECT_EQ(FMS_RefLat, NAV_Runways[plan.OriginRunway].Lat);
  EXPECT_EQ(Line(DataRow(0)).substr(0, 6), "RWY26L");
}

TEST_F(ProcPages, ClearingTheRunwayTakesTheSidOut) {
  Open(CDU_SID_PAGE, -1);
  Keys({"R2", "L2", "L6"});  // 26L, SAM2P: no transition, inserted at once
  ASSERT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  ASSERT_EQ(Legs(FPLN_Primary), (std::vector<std::string>{"RWY26L", "SAM/1", "--/1", "MAY", "BIG", "OCK", "EPMNB",
                                                          "EGLL"}));
  Open(CDU_SID_PAGE, FPLN_Primary.OriginRunway);
  Keys({"CLR", "R1"});
  EXPECT_EQ(Legs(FPLN_Primary), (std::vector<std::string>{"EGKK", "MAY", "BIG", "OCK", "EPMNB", "EGLL"}));
  EXPECT_EQ(FPLN_Primary.OriginRunway, FPLN_NO_VALUE);
  EXPECT_EQ(FPLN_Primary.Legs[0].Nav, FPLN_Primary.Origin);
  // The SID stays chosen; the runways are listed again.
  EXPECT_EQ(Line(DataRow(0)), "SAM2P <SEL>          08R");
  EXPECT_EQ(Line(DataRow(1)), "NONE                 26L");
}

// A new departure runway takes the reference to its threshold: T.O SHIFT, active on the old
// runway, shows SELECT* again on the TAKEOFF page.
TEST_F(ProcPages, SidInsertClearsTheTakeoffShift) {
  Open(CDU_SID_PAGE, -1);
  Keys({"R2", "L2", "L6"});  // 26L, SAM2P
  ASSERT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  Keys({"TO/APPR", "R1"});
  ASSERT_EQ(FMS_TakeoffShift, 1);
  ASSERT_EQ(Line(DataRow(0)).substr(17), "ACTIVE*");
  Open(CDU_SID_PAGE, FPLN_Primary.OriginRunway);
  Keys({"L6"});
  EXPECT_EQ(FMS_TakeoffShift, 0);
  const RunwayRecord& threshold = NAV_Runways[FPLN_Primary.OriginRunway];
  EXPECT_EQ(FMS_RefLat, threshold.Lat);
  EXPECT_EQ(FMS_RefLon, threshold.Lon);
  Keys({"TO/APPR"});
  EXPECT_EQ(Line(DataRow(0)).substr(17), "SELECT*");
}

// Seven approaches: the slew keys move the list by one while one lies below, and back to the top.
TEST_F(ProcPages, SlewKeysScrollTheApproachList) {
  Open(CDU_STAR_PAGE, -1);
  struct Case {
    const char* key;
    const char* first;
    const char* arrows;
  };
  const Case kCases[] = {
      {"SLEW FORWARD", "ILS09L", "                     {|"},
      {"SLEW FORWARD", "RNV27R", "                     {"},
      {"SLEW FORWARD", "RNV27R", "                     {"},
      {"SLEW BACK", "ILS09L", "                     {|"},
      {"SLEW BACK", "ILS27L", "                      |"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    Keys({c.key});
    std::string row = Line(DataRow(0));
    EXPECT_EQ(row.substr(row.find_last_of(' ') + 1), c.first);
    EXPECT_EQ(ScratchRow(), c.arrows);
  }
}

// LAT REV passes the plan's arrival runway with no approach chosen: the STAR page lists the
// approaches, and INSERT puts in the STAR alone.
TEST_F(ProcPages, StarInsertWithNoApproachChosenInsertsNone) {
  Open(CDU_STAR_PAGE, RunwayOf(FPLN_Primary.Destination, "27L"));
  EXPECT_EQ(Line(DataRow(0)), "BIG2A             ILS27L");
  EXPECT_EQ(Line(DataRow(5)), "*INSERT          RETURN>");
  Keys({"L2", "L6"});
  // LAM3A has one transition, LOGAN: APPR TRANS opens with it chosen, and no approach.
  ASSERT_EQ(CDU_CurrentPage, CDU_STAR_TRANS_PAGE);
  EXPECT_EQ(Line(DataRow(0)), "LAM3A <SEL>         NONE");
  EXPECT_EQ(Line(DataRow(1)), "LOGAN <SEL>         NONE");
  Keys({"L6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  EXPECT_EQ(CDU_SelAppr, -1);
  EXPECT_EQ(LegsOfKind(FPLN_Primary, FPLN_VIA_APPROACH), std::vector<std::string>{});
  EXPECT_EQ(FPLN_MissedApproach.LegCount, 0);
  // The STAR: LOGAN, then the hold at LAM (the transition's own leg to LAM not repeated), and a
  // discontinuity before the arrival runway.
  EXPECT_EQ(LegsOfKind(FPLN_Primary, FPLN_VIA_STAR), (std::vector<std::string>{"LOGAN", "LAM", "LAM", "--"}));
  const FlightPlan& plan = FPLN_Primary;
  EXPECT_EQ(fplnpages::Utf8Ident(NAV_Records[plan.Legs[plan.LegCount - 1].Nav].Ident), "RWY27L");
}

TEST_F(ProcPages, ApproachWithMissedApproachPointBuildsTheMissedApproachShownAfterThePlan) {
  Open(CDU_STAR_PAGE, -1);
  Keys({"R3"});  // RNV27R
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "    STAR  TO  EGLL",
      "",
      "BIG2A       <SEL> RNV27R",
      "",
      "LAM3A          REMAINING",
      "                   APPRS",
      "                  ILS27L",
      "",
      "                  ILS09L",
      "",
      "                  RNV27R",
      "",
      "*INSERT          RETURN>",
      "                      |"}));
  Keys({"L6"});
  ASSERT_EQ(CDU_CurrentPage, CDU_STAR_TRANS_PAGE);
  // The approach's only transition is chosen; RETURN> stays.
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      " APPR TRANS TO EGLL",
      " STAR               APPR",
      "NONE        <SEL> RNV27R",
      " TRANS             TRANS",
      "NONE           <SEL> LAM",
      "",
      "",
      "",
      "",
      "",
      "",
      "",
      "<INSERT          RETURN>",
      ""}));
  Keys({"L6"});
  ASSERT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  EXPECT_EQ(LegsOfKind(FPLN_Primary, FPLN_VIA_APPROACH), (std::vector<std::string>{"LAM", "LOREL", "FR27R", "--"}));
  // The missed approach: the arrival runway, then the legs after the missed-approach point.
  EXPECT_EQ(LegsOfKind(FPLN_MissedApproach, FPLN_VIA_APPROACH), (std::vector<std::string>{"1500", "OCK"}));
  EXPECT_EQ(FPLN_MissedApproach.Legs[0].Nav, FPLN_Primary.Legs[FPLN_Primary.LegCount - 1].Nav);

  // F-PLN A, scrolled through, shows the missed approach after the primary plan's arrival
  // runway, before the end of the plan.
  std::vector<std::string> lines;
  Screen14 screen = Screen();
  for (int32_t last = -1; CDU_FplnScroll > last;) {
    last = CDU_FplnScroll;
    screen = Screen();
    lines.push_back(Line(DataRow(0)));
    Keys({"SLEW FORWARD"});
  }
  for (int row = 1; row < 6; ++row) lines.push_back(Trimmed(screen)[static_cast<size_t>(DataRow(row))]);
  auto runway = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("RWY27R", 0) == 0; });
  ASSERT_NE(runway, lines.end());
  ASSERT_GE(lines.end() - runway, 4);
  EXPECT_EQ(runway[-1], "--FPLAN DISCONTINUITY--");
  EXPECT_EQ(runway[1].substr(0, 4), "1500");
  EXPECT_EQ(runway[2].substr(0, 3), "OCK");
  EXPECT_EQ(runway[3], "--   END OF F-PLN    --");
}

}  // namespace
