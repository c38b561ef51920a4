// The VERT REV pages through the CDU's keys, opened from the F-PLN pages: the altitude and speed
// constraints of a waypoint and the return to F-PLN A showing them, the climb speed limit, the
// wind at a waypoint, and the fuel on board there.
#include <gtest/gtest.h>

#include <cstdio>

#include "cdu/cdu_vertrev.h"
#include "fms/fms.h"
#include "fpln_pages_fixture.h"

using namespace fplnpages;

namespace {

class VertRev : public FplnPages {
 protected:
  // VERT REV A for MAY, from F-PLN A.
  void OpenForMay() {
    Keys({"FPLAN"});
    ClearScratchpad();
    Keys({RightKeyOf("MAY").c_str()});
    ASSERT_EQ(CDU_CurrentPage, CDU_VERT_REV);
  }
  static FlightPlanLeg& May() { return FPLN_Primary.Legs[LegTo(u"MAY")]; }
};

}  // namespace

TEST_F(VertRev, AtAltitudeSetsTheWindowAndFplnShowsIt) {
  LoadRoute("310");
  ASSERT_NO_FATAL_FAILURE(OpenForMay());
  EXPECT_EQ(Line(0), "  VERT REV AT MAY");
  Enter("FL120", "L4");
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  EXPECT_EQ(May().AltLow, 11975);
  EXPECT_EQ(May().AltHigh, 12000);
  EXPECT_EQ(May().AltConstraintKind, FPLN_ALT_AT);
  std::string row = RowText(Screen(), RowOf("MAY"));
  EXPECT_EQ(row.substr(row.size() - 5), "FL120");

  ASSERT_NO_FATAL_FAILURE(OpenForMay());
  EXPECT_EQ(Line(DataRow(3)), "12000         250/10000*");  // AT ALT shows the constraint
  EXPECT_EQ(Line(DataRow(2)), "*[  ]");                     // the other kinds a box
  EXPECT_EQ(Line(DataRow(5)), "CLR ALT          RETURN>");
  Keys({"L6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  EXPECT_EQ(May().HasAltConstraint, 0);
}

TEST_F(VertRev, AltitudeKindsAndTheirLimits) {
  LoadRoute("100");
  struct Case {
    const char* entry;
    const char* key;
    const char* message;
    int32_t kind;       // -1 refused
    int32_t cruiseFt;   // after the entry
  };
  const Case cases[] = {
      {"36000", "L3", "ENTRY OUT OF RANGE", -1, 10000},
      {"-100", "L5", "ENTRY OUT OF RANGE", -1, 10000},
      {"FL080", "L5", "", FPLN_ALT_AT_OR_BELOW, 10000},
      {"11000", "L3", "", FPLN_ALT_AT_OR_ABOVE, 11000},  // above the cruise: raises it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    ASSERT_NO_FATAL_FAILURE(OpenForMay());
    Enter(c.entry, c.key);
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(FPLN_Primary.CruiseAltitude, c.cruiseFt);
    if (c.kind < 0) {
      EXPECT_EQ(CDU_CurrentPage, CDU_VERT_REV);
      EXPECT_EQ(May().HasAltConstraint, 0);
      continue;
    }
    EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
    EXPECT_EQ(May().AltConstraintKind, c.kind);
  }
}

TEST_F(VertRev, SpeedConstraintAndItsClear) {
  LoadRoute("310");
  ASSERT_NO_FATAL_FAILURE(OpenForMay());
  for (const char* refused : {"129", "311", "1.5"}) {
    SCOPED_TRACE(refused);
    Enter(refused, "L2");
    EXPECT_EQ(Message(), "ENTRY OUT OF RANGE");
    ClearScratchpad();
  }
  EXPECT_EQ(May().HasSpeedConstraint, 0);
  EXPECT_EQ(Line(DataRow(0)), "");
  Enter("220", "L2");
  EXPECT_EQ(CDU_CurrentPage, CDU_VERT_REV);  // the speed stays on this page
  EXPECT_EQ(May().SpeedConstraint.Cas, 220);
  EXPECT_EQ(Line(DataRow(0)), "CLR SPD");
  EXPECT_EQ(Line(DataRow(1)), "220");
  Keys({"L1"});
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  EXPECT_EQ(May().HasSpeedConstraint, 0);
}

TEST_F(VertRev, ClimbSpeedLimit) {
  LoadRoute("310");
  ASSERT_NO_FATAL_FAILURE(OpenForMay());
  Enter("CLR", "R4");  // typed, as the pilot may
  EXPECT_EQ(Line(DataRow(3)).substr(15), "---/-----");
  EXPECT_EQ(FMS_SpeedLimit, 400);
  Enter("250/FL100", "R4");
  EXPECT_EQ(Line(DataRow(3)).substr(14), "250/10000*");
  struct Case {
    const char* entry;
    int32_t speed, altitude;
  };
  const Case refused[] = {{"310/FL100", 250, 10000}, {"200", 250, 10000}, {"/36000", 250, 10000},
                          {"/4000", 250, 10000},     {"230/3000", 230, 10000}};
  for (const Case& c : refused) {
    SCOPED_TRACE(c.entry);
    Enter(c.entry, "R4");
    EXPECT_EQ(Message(), "NOT ALLOWED");
    EXPECT_EQ(Scratchpad(), "");  // this line clears it even so
    EXPECT_EQ(FMS_SpeedLimit, c.speed);
    EXPECT_EQ(FMS_SpeedLimitAlt, c.altitude);
    ClearScratchpad();
  }
}

TEST_F(VertRev, WindAtAWaypoint) {
  LoadRoute("310");
  Keys({"FPLAN", "NEXT PAGE", RightKeyOf("MAY").c_str()});
  ASSERT_EQ(CDU_CurrentPage, CDU_VERT_REV_B);
  EXPECT_EQ(Line(DataRow(3)), "*[  ]\u00B0/[  ]");
  for (const char* refused : {"360/10", "270/200", "270", "/45", "-1/10"}) {
    SCOPED_TRACE(refused);
    Enter(refused, "L4");
    EXPECT_EQ(Message(), "NOT ALLOWED");
    EXPECT_EQ(Scratchpad(), refused);
    ClearScratchpad();
  }
  EXPECT_EQ(May().WindEntered, 0);
  Enter("270/45", "L4");
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_B);
  EXPECT_EQ(RowText(Screen(), RowOf("MAY")).substr(16), "270\u00B0/045");  // entered: large
  Keys({RightKeyOf("MAY").c_str()});
  EXPECT_EQ(Line(DataRow(3)), "270\u00B0/045");
  Enter("CLR", "L4");
  EXPECT_EQ(May().WindEntered, 0);
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_B);
}

TEST_F(VertRev, FuelOnBoardAtTheWaypoint) {
  // Without a block fuel no fuel on board is known: dashes, not a negative amount.
  Keys({"INIT"});
  Enter("EGKK/EGLL", "R1");
  Keys({"INIT"});
  Enter("KKLL1", "L1");
  ASSERT_LT(FMS_BlockFuel, 0);
  ASSERT_NO_FATAL_FAILURE(OpenForMay());
  EXPECT_EQ(Line(LabelRow(0)).substr(0, 9), "EFOB=--.-");
  Keys({"NEXT PAGE"});
  EXPECT_EQ(Line(LabelRow(0)).substr(0, 9), "EFOB=--.-");

  // FL310 is too high for this short route: the trip is not predicted and neither is the fuel.
  LoadRoute("310");
  ASSERT_LT(FPLN_Primary.TripFuel, 0);
  ASSERT_NO_FATAL_FAILURE(OpenForMay());
  EXPECT_EQ(Line(LabelRow(0)).substr(0, 9), "EFOB=--.-");
  Keys({"NEXT PAGE"});
  EXPECT_EQ(Line(LabelRow(0)).substr(0, 9), "EFOB=--.-");

  // At FL100 with 4.8 t in the tanks: page A from the block fuel, page B from the tanks.
  const double gallons = 1600.5 * 2.207 / 6.7;
  bench_->aircraft().fuelTankGallons(gallons, gallons, gallons);
  bench_->runFrames(40);
  LoadRoute();
  ASSERT_GE(FPLN_Primary.TripFuel, 0);
  ASSERT_NO_FATAL_FAILURE(OpenForMay());
  char expected[32];
  std::snprintf(expected, sizeof expected, "EFOB=%2.1f", (FMS_BlockFuel - May().FuelUsed) / 1000.0);
  EXPECT_EQ(Line(LabelRow(0)).substr(0, std::string(expected).size()), expected);
  Keys({"NEXT PAGE"});
  ASSERT_GT(May().Efob, 0);
  std::snprintf(expected, sizeof expected, "EFOB=%2.1f", May().Efob / 1000.0);
  EXPECT_EQ(Line(LabelRow(0)).substr(0, std::string(expected).size()), expected);
  Keys({"R6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
}

// A block fuel without a weight gives no predictions: VERT REV's fuel figures and the HOLD
// page's trip fuel show dashes, never a negative amount.
TEST_F(VertRev, WithoutPredictionsTheFuelFiguresAreDashes) {
  Keys({"INIT"});
  Enter("EGKK/EGLL", "R1");
  Keys({"INIT"});
  Enter("KKLL1", "L1");
  Keys({"NEXT PAGE"});
  Enter("6.0", "R1");
  ASSERT_EQ(FMS_BlockFuel, 6000);
  ASSERT_LT(FPLN_Primary.TripFuel, 0);
  ASSERT_NO_FATAL_FAILURE(OpenForMay());
  EXPECT_EQ(Line(LabelRow(0)).substr(0, 9), "EFOB=--.-") << Line(LabelRow(0));
  EXPECT_TRUE(Line(LabelRow(0)).ends_with("EXTRA=--.-")) << Line(LabelRow(0));
  Keys({"NEXT PAGE"});
  ASSERT_EQ(CDU_CurrentPage, CDU_VERT_REV_B);
  EXPECT_EQ(Line(LabelRow(0)).substr(0, 9), "EFOB=--.-") << Line(LabelRow(0));
  EXPECT_TRUE(Line(LabelRow(0)).ends_with("EXTRA=--.-")) << Line(LabelRow(0));
  Keys({"FPLAN"});
  ClearScratchpad();
  Keys({LeftKeyOf("MAY").c_str()});
  Keys({"R2"});
  ASSERT_EQ(CDU_CurrentPage, CDU_HOLD);
  EXPECT_EQ(Line(DataRow(2)), "--.-") << Line(DataRow(2));
}
