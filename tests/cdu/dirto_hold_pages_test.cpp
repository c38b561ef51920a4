// The DIR TO and HOLD pages through the CDU's keys, in cruise near London on the sample company
// route EGKK to EGLL: whole screens of both pages; the direct leg with its turn point, the legs
// it deletes and the values it records; a procedure record chosen for DIR TO left as it was;
// a typed fix; the HOLD entries with their refusals, INSERT up to the end of the record block,
// a database hold edited and reverted, and the present-position leg taken back on leaving.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cdu/cdu_dirto.h"
#include "cdu/cdu_hold.h"
#include "cdu/cdu_parse.h"
#include "fms/clock_time.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/guidance.h"
#include "fms/proc_record.h"
#include "fpln_pages_fixture.h"

using namespace fplnpages;

namespace {

class DirToHold : public FplnPages {
 protected:
  BenchPreset Preset() const override { return kCruise; }
  void SetUp() override {
    FplnPages::SetUp();
    bench_->aircraft().at(51.2, -0.4);
    bench_->runFrames(5);
    LoadRoute();
    FMS_SetFlightPhase(FMS_PHASE_CRUISE);
    bench_->runFrames(1);
  }
  // True when a log line begins with `start`.
  bool Logged(const std::string& start) const {
    for (const std::string& line : bench_->logLines()) {
      if (line.starts_with(start)) return true;
    }
    return false;
  }
  static int32_t TurnPoint() { return NAV_RecordCount + FPLN_SLOT_TURN_POINT; }
  static int LegsTo(int32_t record) {
    int count = 0;
    for (int32_t i = 0; i < FPLN_Primary.LegCount; ++i) count += FPLN_Primary.Legs[i].Nav == record ? 1 : 0;
    return count;
  }
  static std::string IdentOfLeg(int32_t leg) {
    const NavRecord* record = FPLN_LegRecord(&FPLN_Primary, leg);
    return record != nullptr ? Utf8Ident(record->Ident) : std::string();
  }
  // Opens HOLD for the primary plan's leg to `ident`, coming back to F-PLN A.
  void OpenHold(const char16_t* ident) {
    CDU_OpenHoldPage(&FPLN_Primary, LegTo(ident), CDU_FPLAN_PAGE_A);
    bench_->runFrames(1);
  }
  // The right data of row 1 of the HOLD page: the hold's leg length.
  std::string LegLengthText() const {
    std::string line = Screen()[static_cast<size_t>(DataRow(0))];
    return line.substr(line.size() - 8);
  }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// DIR TO
// ---------------------------------------------------------------------------------------------

TEST_F(DirToHold, GoldenDirToOverTheRoute) {
  Keys({"DIR TO"});
  EXPECT_EQ(CDU_CurrentPage, CDU_DIR_TO_PAGE);
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      " FROM   DIST         }",
      " DIR TO",
      "*[   ]               202",
      "",
      "MAY        04 250/ FL096",
      "",
      "(T/C)      05 280/ FL100",
      "",
      "BIG        08 \u00B4\u00B4 /    \u00B4\u00B4",
      "",
      "(T/D)      10 250/    \u00B4\u00B4",
      "M185",
      "OCK        11 \u00B4\u00B4 /  6688",
      "                      |"}));
  Keys({"SLEW FORWARD"});
  EXPECT_EQ(CDU_FplnScroll, 1);
  EXPECT_EQ(Line(0), "        DIST         }");
  EXPECT_EQ(Line(DataRow(0)).substr(0, 6), "*[   ]");
  EXPECT_EQ(Line(DataRow(1)).substr(0, 5), "(T/C)");
}

TEST_F(DirToHold, DirToTheThirdWaypointAheadLeavesOneTurnPoint) {
  const int32_t legsBefore = FPLN_Primary.LegCount;
  Keys({"DIR TO"});
  Keys({LeftKeyOf("OCK").c_str()});  // MAY and BIG lie between
  ASSERT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  EXPECT_EQ(LegTo(u"MAY"), -1);
  EXPECT_EQ(LegTo(u"BIG"), -1);
  EXPECT_EQ(FPLN_Primary.LegCount, legsBefore - 2 + 1);
  const FlightPlan& plan = FPLN_Primary;
  ASSERT_EQ(plan.Legs[plan.EtaRefLeg].Nav, TurnPoint());
  EXPECT_EQ(IdentOfLeg(plan.ActiveLeg), "OCK");
  EXPECT_EQ(plan.ActiveLeg, plan.EtaRefLeg + 1);

  // The turn point is FROM with the clock's time; the chosen fix is the first waypoint after it.
  char clock[8];
  std::snprintf(clock, sizeof clock, "%02d%02d", CLOCK_Time.Hours, CLOCK_Time.Minutes);
  EXPECT_EQ(Line(0), " FROM");
  EXPECT_EQ(Line(DataRow(0)).substr(0, 13), std::string("T-P      ") + clock);
  int firstFix = 1;
  while (Line(DataRow(firstFix)).starts_with("(")) ++firstFix;
  EXPECT_EQ(RowOf("OCK"), firstFix);

  // It carries the aircraft's present values.
  const NavRecord& point = NAV_Records[TurnPoint()];
  EXPECT_EQ(point.Lat, NAV_FmsLat);
  EXPECT_EQ(point.Lon, NAV_FmsLon);
  const FlightPlanLeg& from = plan.Legs[plan.EtaRefLeg];
  EXPECT_EQ(from.Eta, CLOCK_TimeWord());
  EXPECT_EQ(from.PredAltitude, FPLN_AirData.Adc1Altitude);
  EXPECT_EQ(from.PredSpeed.Cas, FPLN_AirData.Adc1Speed / 10);
  EXPECT_EQ(from.Efob, GUID_Cockpit.FuelOnBoard);
  EXPECT_EQ(from.FuelUsed, GUID_Cockpit.FuelOnBoard);
  EXPECT_EQ(from.Sat, GUID_Cockpit.OutsideAirTemp);

  // A second DIR TO moves the turn point: the first one's leg goes.
  bench_->aircraft().at(51.5, -0.9);
  bench_->runFrames(2);
  Keys({"DIR TO"});
  Keys({LeftKeyOf("EPMNB").c_str()});
  ASSERT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  EXPECT_EQ(LegsTo(TurnPoint()), 1);
  EXPECT_EQ(plan.Legs[plan.EtaRefLeg].Nav, TurnPoint());
  EXPECT_EQ(IdentOfLeg(plan.ActiveLeg), "EPMNB");
  EXPECT_EQ(LegTo(u"OCK"), -1);
  EXPECT_EQ(NAV_Records[TurnPoint()].Lat, NAV_FmsLat);
}

TEST_F(DirToHold, DirToAProcedureRecordLeavesItForItsOtherLegs) {
  // A procedure fix used by a leg of the primary plan and one of the alternate.
  int32_t shared = -1;
  NavRecord* made = NewProcRecordAt(u"LAM", NAV_TYPE_PROC_FIX, shared);
  ASSERT_NE(made, nullptr);
  NavRecord& record = *made;
  NAV_WidenText(record.Name, kNavNameUnits, "KKLL1");
  record.Data[PROC_DATA_ALT_KIND] = 2;
  record.Data[PROC_DATA_ALTITUDE] = 6000;
  record.Data[PROC_DATA_SPEED_KIND] = 1;
  record.Data[PROC_DATA_SPEED] = 220;
  ASSERT_EQ(FPLN_InsertLeg(&FPLN_Primary, LegTo(u"OCK"), shared), 1);
  ASSERT_EQ(FPLN_InsertLeg(&FPLN_Alternate, 1, shared), 1);
  FPLN_RecomputeAll();
  const NavRecord before = record;

  Keys({"DIR TO"});
  Keys({LeftKeyOf("LAM").c_str()});
  ASSERT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  EXPECT_EQ(0, std::memcmp(&record, &before, sizeof record)) << "the shared record was changed";
  EXPECT_EQ(FPLN_Alternate.Legs[1].Nav, shared);
  const FlightPlan& plan = FPLN_Primary;
  int32_t direct = plan.Legs[plan.ActiveLeg].Nav;
  ASSERT_NE(direct, shared);
  const NavRecord& fix = NAV_Records[direct];
  EXPECT_EQ(Utf8Ident(fix.Ident), "LAM");
  EXPECT_EQ(fix.Type, NAV_TYPE_PROC_FIX);
  EXPECT_EQ(fix.Name[0], u'\0');
  EXPECT_EQ(fix.Lat, before.Lat);
  EXPECT_EQ(fix.Lon, before.Lon);
  for (int word : {PROC_DATA_ALT_KIND, PROC_DATA_SPEED_KIND}) EXPECT_EQ(fix.Data[word], 0) << word;
  EXPECT_EQ(plan.Legs[plan.EtaRefLeg].Nav, TurnPoint());
}

TEST_F(DirToHold, DirToATypedFixAndWhatTakesNoKey) {
  const FlightPlan& plan = FPLN_Primary;
  const int32_t legsBefore = plan.LegCount;
  Keys({"DIR TO"});
  // A pseudo-waypoint, an empty row and the right keys do nothing.
  for (const std::string& key : {LeftKeyOf("(T/C)"), std::string("R2"), std::string("R4")}) {
    SCOPED_TRACE(key);
    Keys({key.c_str()});
    EXPECT_EQ(CDU_CurrentPage, CDU_DIR_TO_PAGE);
    EXPECT_EQ(plan.LegCount, legsBefore);
  }
  Enter("XYZZY", "L1");
  EXPECT_EQ(Message(), "NOT IN DATABASE");
  EXPECT_TRUE(Logged("--> user input:CDU_DIR_TO_PAGE, LSK 0, Scratch:XYZZY, LAT: "));
  EXPECT_EQ(plan.LegCount, legsBefore);
  EXPECT_EQ(LegsTo(TurnPoint()), 0);
  ClearScratchpad();

  // A typed fix goes in after the FROM waypoint: nothing is deleted, a discontinuity follows it.
  Enter("LAM", "L1");
  ASSERT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  EXPECT_EQ(Scratchpad(), "");
  EXPECT_EQ(IdentOfLeg(plan.ActiveLeg), "LAM");
  EXPECT_EQ(plan.Legs[plan.EtaRefLeg].Nav, TurnPoint());
  EXPECT_EQ(plan.ActiveLeg, plan.EtaRefLeg + 1);
  EXPECT_NE(plan.Legs[plan.ActiveLeg + 1].Marker, 0);
  EXPECT_GE(LegTo(u"MAY"), 0);
  EXPECT_EQ(plan.LegCount, legsBefore + 3);  // the turn point, LAM and the discontinuity
}

// ---------------------------------------------------------------------------------------------
// HOLD
// ---------------------------------------------------------------------------------------------

TEST_F(DirToHold, GoldenComputedHoldEditedAndInserted) {
  OpenHold(u"OCK");
  ASSERT_EQ(CDU_CurrentPage, CDU_HOLD);
  const int32_t course = static_cast<int32_t>(FPLN_Primary.Legs[LegTo(u"OCK")].Course);
  char courseText[8];
  std::snprintf(courseText, sizeof courseText, "%03d", course);
  EXPECT_EQ(Trimmed(Screen()), Screen14({
      "    HOLD  AT OCK",
      "INB CRS        TIME/DIST",
      std::string(courseText) + "\u00B0            -.-/04.0",
      "TURN",
      "L",
      "TRIP",
      "00.5",
      "RTE RSV/%",
      "0.0/0.0",
      "FINAL/TIME",
      "0.6/0030",
      "",
      "*INSERT          RETURN>",
      ""}));

  struct Entry {
    const char* text;
    const char* key;
    const char* message;
  };
  const Entry entries[] = {
      {"090", "L1", ""}, {"360", "L1", "NOT ALLOWED"}, {"R", "L2", ""},
      {"R", "L2", "NOT ALLOWED"}, {"X", "L2", "NOT ALLOWED"},
  };
  for (const Entry& e : entries) {
    SCOPED_TRACE(std::string(e.text) + " " + e.key);
    Enter(e.text, e.key);
    EXPECT_EQ(Message(), e.message);
    EXPECT_EQ(Scratchpad(), *e.message != '\0' ? e.text : "");
    ClearScratchpad();
  }
  EXPECT_EQ(Line(DataRow(0)).substr(0, 5), "090\u00B0");
  EXPECT_EQ(Line(DataRow(1)), "R");

  // INSERT: the hold follows OCK, its record named by its turn and pointing at the next fix.
  const int32_t ock = LegTo(u"OCK");
  const int32_t next = FPLN_Primary.Legs[ock + 1].Nav;
  const int32_t legsBefore = FPLN_Primary.LegCount;
  Keys({"L6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  ASSERT_EQ(FPLN_Primary.LegCount, legsBefore + FPLN_HOLD_LEGS);
  const NavRecord& hold = NAV_Records[FPLN_Primary.Legs[ock + 1].Nav];
  EXPECT_EQ(hold.Type, NAV_TYPE_PROC_HOLD);
  EXPECT_EQ(gfx::ToUtf8(hold.Name), "HOLD R");
  EXPECT_EQ(hold.Data[kCduHoldInboundCourse], 90);
  EXPECT_EQ(hold.Data[kCduHoldTurn], 2);
  EXPECT_EQ(hold.Data[kCduHoldFixAfter], next);
  EXPECT_EQ(hold.Data[kCduHoldKind], 2);

  // The next visit computes the hold anew.
  OpenHold(u"OCK");
  EXPECT_EQ(Line(DataRow(1)), "L");
  EXPECT_EQ(LegLengthText(), "-.-/04.0");
}

TEST_F(DirToHold, HoldLegLengthEntries) {
  OpenHold(u"OCK");
  struct Case {
    const char* text;
    const char* shown;    // the leg length afterwards
    const char* message;  // the scratchpad keeps the entry when one is shown
  };
  const Case cases[] = {
      {"1.5", "1.5/--.-", ""},
      {"/10", "-.-/10.0", ""},
      {"1.5/10", "-.-/10.0", "FORMAT ERROR"},
      {"12", "-.-/10.0", "ENTRY OUT OF RANGE"},
      {"/", "-.-/10.0", "NOT ALLOWED"},
      {"ABC", "-.-/10.0", "NOT ALLOWED"},
      {"0.0", "-.-/10.0", "ENTRY OUT OF RANGE"},
      {"/100", "-.-/10.0", "ENTRY OUT OF RANGE"},
      {"0.1", "0.1/--.-", ""},
      {"9.9", "9.9/--.-", ""},
      {"/99.9", "-.-/99.9", ""},
      {"/0.1", "-.-/00.1", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Enter(c.text, "R1");
    EXPECT_TRUE(Logged(std::string("--> user input:CDU_HOLD, LSK 6, Scratch:") + c.text + ", LAT: "));
    EXPECT_EQ(Message(), c.message);
    EXPECT_EQ(LegLengthText(), c.shown);
    EXPECT_EQ(Scratchpad(), *c.message != '\0' ? c.text : "");
    ClearScratchpad();
  }
  // The length already set changes nothing and the entry stays.
  Enter("/0.1", "R1");
  EXPECT_EQ(Message(), "");
  EXPECT_EQ(Scratchpad(), "/0.1");
}

TEST_F(DirToHold, AnEditedHoldStaysWithItsFixOnly) {
  OpenHold(u"OCK");
  Enter("/10", "R1");
  Keys({"R6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  OpenHold(u"OCK");
  EXPECT_EQ(LegLengthText(), "-.-/10.0");
  OpenHold(u"EPMNB");
  EXPECT_EQ(Line(0), "    HOLD  AT EPMNB");
  EXPECT_EQ(LegLengthText(), "-.-/04.0");
}

TEST_F(DirToHold, HoldInsertsPastTheEndOfTheRecordBlockAreRefused) {
  const int32_t block = NAV_RecordCount + NAV_PROC_LEG_BLOCK;
  bool refused = false;
  for (int insert = 0; insert < 100 && !refused; ++insert) {
    const std::vector<NavRecord> records(NAV_Records + block, NAV_Records + block + FPLN_PROC_LEG_SLOTS);
    const FlightPlan plan = FPLN_Primary;
    const int32_t taken = NAV_ProcLegCount;
    OpenHold(u"OCK");
    Keys({"L6"});
    if (Message().empty()) {
      ASSERT_EQ(FPLN_Primary.LegCount, plan.LegCount + FPLN_HOLD_LEGS) << insert;
      continue;
    }
    refused = true;
    EXPECT_EQ(Message(), "OPERATION FAILED");
    EXPECT_EQ(CDU_CurrentPage, CDU_HOLD);
    EXPECT_EQ(FPLN_Primary.LegCount, plan.LegCount);
    EXPECT_EQ(NAV_ProcLegCount, taken);
    EXPECT_LE(NAV_ProcLegCount, FPLN_PROC_LEG_SLOTS);
    for (int32_t slot = 0; slot < FPLN_PROC_LEG_SLOTS; ++slot) {
      EXPECT_EQ(0, std::memcmp(&records[static_cast<size_t>(slot)], &NAV_Records[block + slot], sizeof(NavRecord)))
          << "record " << slot;
    }
  }
  EXPECT_TRUE(refused);
}

TEST_F(DirToHold, DatabaseHoldEditedRevertedAndReplaced) {
  int32_t index = -1;
  NavRecord* made = NewProcRecordAt(u"OCK", NAV_TYPE_PROC_HOLD, index);
  ASSERT_NE(made, nullptr);
  NavRecord& database = *made;
  database.Data[kCduHoldTurn] = 2;
  database.Data[kCduHoldDatabaseFlag] = 1;
  database.Data[kCduHoldTimeKind] = 1;
  database.Data[kCduHoldLegLength] = 60;
  database.Data[kCduHoldInboundCourse] = 90;
  const int32_t ock = LegTo(u"OCK");
  ASSERT_EQ(FPLN_InsertLeg(&FPLN_Primary, ock + 1, index), FPLN_HOLD_LEGS);
  FPLN_RecomputeAll();
  const int32_t legs = FPLN_Primary.LegCount;

  CDU_OpenHoldPage(&FPLN_Primary, ock + 1, CDU_FPLAN_PAGE_A);
  EXPECT_EQ(Trimmed(Screen()).at(0), "DATABASE HOLD AT OCK");
  EXPECT_EQ(Line(DataRow(0)), "090\u00B0            1.0/--.-");  // the course small
  EXPECT_EQ(CDU_ScreenLines.Data[kCduL1][0], u'\0');
  EXPECT_EQ(Line(DataRow(1)), "R");
  EXPECT_EQ(CDU_ScreenLines.Data[kCduL2][0], u'\0');
  EXPECT_EQ(Line(LabelRow(1)), "TURN");

  Enter("/5", "R1");
  EXPECT_EQ(Line(0), "    HOLD  AT OCK");
  EXPECT_EQ(Line(LabelRow(1)), "TURN           REVERT TO");
  EXPECT_EQ(Line(DataRow(1)), "R               DATABASE");
  EXPECT_EQ(LegLengthText(), "-.-/05.0");
  Keys({"R2"});
  EXPECT_EQ(Trimmed(Screen()).at(0), "DATABASE HOLD AT OCK");
  EXPECT_EQ(LegLengthText(), "1.0/--.-");
  EXPECT_EQ(Line(LabelRow(1)), "TURN");

  // Edited again and inserted: it takes the place of the database hold.
  Enter("/5", "R1");
  Keys({"L6"});
  ASSERT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  EXPECT_EQ(FPLN_Primary.LegCount, legs);
  const NavRecord& hold = NAV_Records[FPLN_Primary.Legs[ock + 1].Nav];
  EXPECT_EQ(hold.Type, NAV_TYPE_PROC_HOLD);
  EXPECT_EQ(hold.Data[kCduHoldLegLength], 50);
  EXPECT_EQ(hold.Data[kCduHoldTimeKind], 0);
  EXPECT_EQ(FPLN_LegKind(&FPLN_Primary, ock + 1 + FPLN_HOLD_LEGS - 1), NAV_TYPE_PROC_FIX);
  int holds = 0;
  for (int32_t i = 0; i < FPLN_Primary.LegCount; ++i) holds += FPLN_LegKind(&FPLN_Primary, i) == NAV_TYPE_PROC_HOLD;
  EXPECT_EQ(holds, 1);
}

TEST_F(DirToHold, LeavingHoldTakesBackThePresentPositionLeg) {
  const int32_t ppos = NAV_RecordCount + FPLN_SLOT_PRESENT_POSITION;
  for (const char* key : {"R6", "L6"}) {
    SCOPED_TRACE(key);
    const int32_t at = LegTo(u"BIG");
    ASSERT_EQ(FPLN_InsertPresentPosition(&FPLN_Primary, at), 1);
    FPLN_Recompute(&FPLN_Primary);
    const int32_t legs = FPLN_Primary.LegCount;
    CDU_OpenHoldPage(&FPLN_Primary, at, CDU_FPLAN_PAGE_A);
    EXPECT_EQ(Line(0), "COMPUTED HOLD AT PPOS");
    Keys({key});
    EXPECT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
    if (std::string(key) == "R6") {
      EXPECT_EQ(LegsTo(ppos), 0);
      EXPECT_EQ(FPLN_Primary.LegCount, legs - 1);
    } else {
      EXPECT_EQ(FPLN_Primary.Legs[at].Nav, ppos);
      EXPECT_EQ(FPLN_LegKind(&FPLN_Primary, at + 1), NAV_TYPE_PROC_HOLD);
    }
  }
}

namespace {

// The same with a second waypoint TIMBA, west of London.
class DirToDuplicates : public DirToHold {
 protected:
  void PrepareRoot() override {
    AppendToRootFile("Meridane/NavData/waypoints.txt", "TIMBA,51.600000,-1.200000,GB\n");
  }
};

}  // namespace

TEST_F(DirToDuplicates, ATypedIdentOfSeveralFixesGoesThroughTheChoice) {
  const int32_t legsBefore = FPLN_Primary.LegCount;
  Keys({"DIR TO"});
  Enter("TIMBA", "L1");
  ASSERT_EQ(CDU_CurrentPage, CDU_DUPL_NAME);
  EXPECT_EQ(FPLN_Primary.LegCount, legsBefore);
  // The pilot picks the TIMBA west of London among the two rows.
  int row = -1;
  for (int i = 0; i < 2; ++i) {
    if (Line(DataRow(i)) == "TIMBA  51N/001W") row = i;
  }
  ASSERT_GE(row, 0) << Line(DataRow(0)) << " | " << Line(DataRow(1));
  Keys({row == 0 ? "L1" : "L2"});
  ASSERT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  const FlightPlan& plan = FPLN_Primary;
  EXPECT_EQ(plan.Legs[plan.EtaRefLeg].Nav, TurnPoint());
  EXPECT_EQ(NAV_Records[plan.Legs[plan.ActiveLeg].Nav].Lat, 51600000);
  EXPECT_EQ(plan.ActiveLeg, plan.EtaRefLeg + 1);
  EXPECT_EQ(LegsTo(TurnPoint()), 1);
  EXPECT_GE(LegTo(u"MAY"), 0);
}

namespace {

// At the gate with the IRS aligned: the inertial wind has no value yet.
class DirToOnGround : public FplnPages {
 protected:
  BenchPreset Preset() const override { return kAligned; }
  void SetUp() override {
    FplnPages::SetUp();
    bench_->runFrames(5);
    LoadRoute();
    bench_->runFrames(1);
  }
};

}  // namespace

// A DIR TO before take-off records the inertial wind's lack of a value as no wind: F-PLN B shows
// the turn point's wind as dashes, never the no-value word as a number.
TEST_F(DirToOnGround, TheTurnPointTakesNoWindWhereTheIrsHasNone) {
  Keys({"DIR TO"});
  Keys({LeftKeyOf("BIG").c_str()});
  ASSERT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_A);
  const FlightPlan& plan = FPLN_Primary;
  ASSERT_EQ(plan.Legs[plan.EtaRefLeg].Nav, NAV_RecordCount + FPLN_SLOT_TURN_POINT);
  Keys({"NEXT PAGE"});
  ASSERT_EQ(CDU_CurrentPage, CDU_FPLAN_PAGE_B);
  std::string turnPoint = Line(DataRow(RowOf("T-P")));
  EXPECT_EQ(turnPoint.find("134217728"), std::string::npos) << turnPoint;
  EXPECT_NE(turnPoint.find("---/---"), std::string::npos) << turnPoint;
  EXPECT_LT(plan.Legs[plan.EtaRefLeg].WindSpeed, 0);
}
