// The REF INDEX, WAYPOINTS, NAVAID and DEFINED pages through the CDU's keys: ident searches with
// their duplicates, the user records composed, protected while a plan uses them, deleted, and
// written to the user files on leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cdu/cdu_parse.h"
#include "cdu/cdu_ref.h"
#include "cdu_pages_fixture.h"
#include "fms/flightplan.h"
#include "fms/geodesy.h"
#include "fms/navdb.h"
#include "platform/gfx/gfx.h"

using cdupages::CduPagesTest;

namespace {

constexpr int DataRow(int line) { return 2 * line; }

class RefPages : public CduPagesTest {
 protected:
  // Three TIMBA waypoints and a second BIG, a VOR, so that the searches find duplicates.
  void PrepareRoot() override {
    AppendToRootFile("Meridane/NavData/waypoints.txt", "TIMBA,48.000000,1.000000,FR\nTIMBA,45.000000,2.000000,FR\n");
    AppendToRootFile("Meridane/NavData/navaids.txt", "BIG,BIGLEY,112.50,1,0,56,52.000000,1.000000,120,GB\n");
  }
  void SetUp() override {
    CduPagesTest::SetUp();
    Keys({"REF"});
    ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_REF);
  }
  // The small title's position/count, as the pilot reads it at the end of the title row.
  std::string Position() const { return Line(0).size() > 19 ? Line(0).substr(19) : std::string(); }
  // The left half of a screen row, trailing blanks dropped.
  std::string Left(int row) const {
    std::string half = Screen()[static_cast<size_t>(row)].substr(0, 12);
    half.erase(half.find_last_not_of(' ') + 1);
    return half;
  }
  int32_t UserWaypoint(int slot) const { return NAV_RecordCount + NAV_USER_WAYPOINT_BLOCK + slot; }
  int32_t UserNavaid(int slot) const { return NAV_RecordCount + NAV_USER_NAVAID_BLOCK + slot; }
  // A complete user waypoint composed on DEFINED WAYPOINT and entered.
  void DefineWaypoint(const std::string& ident, const std::string& position) {
    Keys({"R4"});
    Enter(ident, "L1");
    Enter(position, "L2");
    Keys({"R6"});
  }
};

}  // namespace

TEST_F(RefPages, WaypointsAndNavaidStepThroughDuplicates) {
  Keys({"L2"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_WAYPOINT);
  EXPECT_EQ(CDU_PageTable[CDU_PAGE_WAYPOINT].ReturnPage, CDU_PAGE_REF);
  Enter("ZZZZZ", "L1");
  EXPECT_EQ(ScratchRow(), "NOT IN DATABASE");
  EXPECT_EQ(Line(DataRow(1)), "~~~~~");
  ClearScratchpad();

  Enter("TIMBA", "L1");
  EXPECT_EQ(ScratchRow(), "");
  EXPECT_EQ(Line(DataRow(1)), "TIMBA");
  std::string first = Line(DataRow(2));
  EXPECT_EQ(Position(), "1 /3");
  Keys({"R3"});  // PREV on the first shows the last
  EXPECT_EQ(Position(), "3 /3");
  EXPECT_NE(Line(DataRow(2)), first);
  Keys({"R2"});  // NEXT on the last shows the first
  EXPECT_EQ(Position(), "1 /3");
  Keys({"R2"});
  EXPECT_EQ(Position(), "2 /3");
  Keys({"R3"});
  EXPECT_EQ(Position(), "1 /3");
  EXPECT_EQ(Line(DataRow(2)), first);

  Keys({"REF", "R2"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_NAVAID);
  Enter("BIG", "L1");
  EXPECT_EQ(Position(), "1 /2");
  std::string shown[2];
  for (std::string& navaid : shown) {
    navaid = Left(DataRow(3)) + "|" + Left(DataRow(4)) + "|" + Left(DataRow(5)) + "|" + Left(DataRow(6));
    Keys({"R2"});
  }
  std::sort(std::begin(shown), std::end(shown));
  EXPECT_EQ(shown[0], "112.50|120|VOR|1 (56)");
  EXPECT_EQ(shown[1], "115.10|600|VORDME|3 (168)");
}

// Leaving WAYPOINTS or NAVAID forgets the search: the next visit shows the ident prompt. A
// navaid shown keeps its DESELECT field.
TEST_F(RefPages, WaypointsAndNavaidForgetTheirSearchOnLeaving) {
  Keys({"L2"});
  Enter("TIMBA", "L1");
  Keys({"R2"});
  ASSERT_EQ(Position(), "2 /3");
  Keys({"REF", "L2"});
  EXPECT_EQ(Line(DataRow(1)), "~~~~~");
  EXPECT_EQ(Position(), "");
  Enter("TIMBA", "L1");
  EXPECT_EQ(Position(), "1 /3");

  Keys({"REF", "R2"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_NAVAID);
  Enter("BIG", "L1");
  ASSERT_EQ(Position(), "1 /2");
  EXPECT_TRUE(Line(2 * 4 - 1).ends_with("DESELECT")) << Line(2 * 4 - 1);
  EXPECT_TRUE(Line(DataRow(4)).ends_with("[  ]")) << Line(DataRow(4));
  Keys({"REF", "R2"});
  EXPECT_EQ(Line(DataRow(1)), "~~~~");
  EXPECT_EQ(Position(), "");
}

TEST_F(RefPages, DefinedNavaidFrequencyTable) {
  Keys({"R1", "R4"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_DEF_NAVAID);
  EXPECT_EQ(Line(0), "    NEW NAVAID");
  struct Case {
    const char* entry;
    const char* message;  // empty: taken
    int32_t stored;       // Data word 0, hundredths
    int32_t type;
    const char* shown;
  };
  const Case cases[] = {
      {"117.975", "", 11798, NAV_TYPE_EMPTY, "117.98"},
      {"108", "", 10800, NAV_TYPE_EMPTY, "108.00"},
      {"117.98", "ENTRY OUT OF RANGE", -1, NAV_TYPE_EMPTY, "~~~.~~"},
      {"107.975", "ENTRY OUT OF RANGE", -1, NAV_TYPE_EMPTY, "~~~.~~"},
      {"1700", "ENTRY OUT OF RANGE", -1, NAV_TYPE_EMPTY, "~~~.~~"},
      {"350.5", "ENTRY OUT OF RANGE", -1, NAV_TYPE_EMPTY, "~~~.~~"},
      {"ABC", "FORMAT ERROR", -1, NAV_TYPE_EMPTY, "~~~.~~"},
      {"350", "", 35000, NAV_TYPE_NDB, "0350.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Keys({"REF", "R1", "R4"});  // a fresh record each time
    Enter(c.entry, "L3");
    EXPECT_EQ(ScratchRow(), c.message);
    if (c.message[0] != '\0') {
      bench_->pressCduKey("CLR");
      EXPECT_EQ(ScratchRow(), c.entry);  // kept for correction
    }
    EXPECT_EQ(Line(DataRow(3)), c.shown);
    ClearScratchpad();
  }
}

TEST_F(RefPages, DefinedNavaidIsEnteredOnceCompleteAndWrittenOnLeaving) {
  Keys({"R1", "R4"});
  Enter("ABC", "L1");
  Enter("10000", "L4");
  EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
  ClearScratchpad();
  Enter("-50", "L4");
  Enter("VOR", "L5");
  Enter("5130.0N/00010.0W", "L2");  // the position keeps the class and elevation given
  Enter("113.9", "L3");
  EXPECT_EQ(Line(DataRow(6)).find("ENTER>"), std::string::npos);  // not complete yet
  Enter("6", "L6");
  EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
  ClearScratchpad();
  Enter("3", "L6");
  EXPECT_NE(Line(DataRow(6)).find("ENTER>"), std::string::npos);
  Keys({"R6"});
  EXPECT_EQ(NAV_UserNavaidCount, 1);
  const NavRecord& stored = NAV_Records[UserNavaid(0)];
  EXPECT_EQ(stored.Type, NAV_TYPE_VOR);
  EXPECT_EQ(stored.Elevation, -50);
  EXPECT_EQ(stored.Data[NAV_DATA_FREQUENCY], 11390);
  EXPECT_EQ(stored.Data[NAV_DATA_RANGE_CLASS], 4);
  EXPECT_EQ(Line(0).substr(0, 14), "DEFINED NAVAID");
  EXPECT_EQ(Position(), "1 /1");

  Keys({"REF"});
  EXPECT_EQ(ReadRootFile("Meridane/Varkel/UserNavAid.txt"),
            "ABC,USER DEF,113.900000,1,0,112,51.500000,-0.166666,-50,XXX\n");
}

TEST_F(RefPages, PlaceBearingDistanceWaypointAndTheFileWithoutScratchpadWaypoints) {
  Keys({"L1", "R4"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_DEF_WAYPOINT);
  struct Case {
    const char* entry;
    const char* message;
  };
  const Case refused[] = {
      {"BIG/270.5", "FORMAT ERROR"},  {"BIG/X/12", "FORMAT ERROR"},   {"/270/12", "FORMAT ERROR"},
      {"BIG/9O/12", "FORMAT ERROR"},  {"BIG/0X1P4/12", "FORMAT ERROR"}, {"BIG/270/12NM", "FORMAT ERROR"},
      {"BIG/360/12", "NOT ALLOWED"},  {"BIG/270/100", "NOT ALLOWED"}, {"NOPE/270/12", "NOT IN DATABASE"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.entry);
    Enter(c.entry, "L3");
    EXPECT_EQ(ScratchRow(), c.message);
    ClearScratchpad();
  }
  EXPECT_EQ(gfx::ToUtf8(CDU_ScreenLines.Data[kCduL3]), "~~~~~/~~~.~\u00B0/~~~~.~");
  Enter("BIG/270.5/12.5", "L3");
  Enter("MYWPT", "L1");
  EXPECT_EQ(gfx::ToUtf8(CDU_ScreenLines.Data[kCduL3]), "BIG/270\u00B0/12.5");
  Keys({"R6"});
  ASSERT_EQ(NAV_UserWaypointCount, 1);
  const NavRecord& waypoint = NAV_Records[UserWaypoint(0)];
  EXPECT_EQ(waypoint.Type, NAV_TYPE_PLACE_BEARING_DISTANCE);
  EXPECT_EQ(waypoint.Data[NAV_DATA_USER_BEARING], 2705);
  EXPECT_EQ(waypoint.Data[NAV_DATA_USER_DISTANCE], 125);  // the distance the point sits at
  EXPECT_EQ(waypoint.Data[NAV_DATA_USER_REFERENCE], Record(u"BIG"));
  EXPECT_LT(waypoint.Lon, NAV_Records[Record(u"BIG")].Lon);  // west of BIG
  float distance = 0.0f;
  float bearing = 0.0f;
  const NavRecord& big = NAV_Records[Record(u"BIG")];
  GEO_DistanceBearing(big.Lat, big.Lon, waypoint.Lat, waypoint.Lon, distance, bearing, 0.0f);
  EXPECT_NEAR(distance, 12.5f, 0.05f);

  // Scratchpad waypoints of the plan editor share the block; they stay out of the file.
  DefineWaypoint("PD01", "5100.0N/00100.0E");
  DefineWaypoint("LL02", "5200.0N/00100.0E");
  DefineWaypoint("KEEP", "5300.0N/00100.0E");
  ASSERT_EQ(NAV_UserWaypointCount, 4);
  Keys({"REF"});
  std::string file = ReadRootFile("Meridane/Varkel/userwpt.txt");
  EXPECT_NE(file.find(",1,BIG,12,270.500000,0\n"), std::string::npos) << file;
  EXPECT_EQ(file.rfind("MYWPT,", 0), 0u) << file;
  EXPECT_NE(file.find("KEEP,53.000000,1.000000,0,0,0,0,0,0\n"), std::string::npos) << file;
  EXPECT_EQ(file.find("PD01"), std::string::npos) << file;
  EXPECT_EQ(file.find("LL02"), std::string::npos) << file;
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 2);
}

// Leaving DEFINED WAYPOINT rewrites the user file; when the disk is full the waypoint stays in
// memory and the pilot is told that the file was not written.
TEST_F(RefPages, AUserFileThatCannotBeWrittenSaysSoOnLeaving) {
  DiskFullFor("Meridane/Varkel/userwpt.txt");
  Keys({"L1"});
  DefineWaypoint("KEEP", "5300.0N/00100.0E");
  ASSERT_EQ(NAV_UserWaypointCount, 1);
  Keys({"REF"});
  EXPECT_EQ(ScratchRow(), "OPERATION FAILED");
  EXPECT_EQ(gfx::ToUtf8(NAV_Records[UserWaypoint(0)].Ident), "KEEP");
  EXPECT_EQ(ReadRootFile("Meridane/Varkel/userwpt.txt"), "");
}

TEST_F(RefPages, RecordInPlanIsRetainedAndSurvivesDeleteAll) {
  Keys({"L1"});
  DefineWaypoint("ONE", "5100.0N/00100.0E");
  DefineWaypoint("TWO", "5200.0N/00100.0E");
  DefineWaypoint("THREE", "5300.0N/00100.0E");
  ASSERT_EQ(NAV_UserWaypointCount, 3);
  NAV_Records[UserWaypoint(1)].InPlan = 1;  // TWO is a leg of the plan

  Keys({"R2"});
  ASSERT_EQ(Line(DataRow(1)), "TWO");
  struct Case {
    const char* entry;
    const char* lsk;
  };
  for (const Case& c : {Case{"NEW", "L1"}, Case{"5000.0N/00100.0E", "L2"}}) {
    SCOPED_TRACE(c.lsk);
    Enter(c.entry, c.lsk);
    EXPECT_EQ(ScratchRow(), "F-PLN WPT/NAV RETAINED");
    ClearScratchpad();
  }
  EXPECT_EQ(Line(DataRow(1)), "TWO");
  EXPECT_EQ(NAV_Records[UserWaypoint(1)].Lat, 52000000);

  Keys({"R5"});  // DELETE ALL keeps TWO and stays on the page
  EXPECT_EQ(CDU_CurrentPage, CDU_PAGE_DEF_WAYPOINT);
  EXPECT_EQ(Line(DataRow(1)), "TWO");
  EXPECT_EQ(Position(), "1 /1");
  EXPECT_EQ(NAV_Records[UserWaypoint(0)].Type, NAV_TYPE_EMPTY);
  EXPECT_EQ(NAV_Records[UserWaypoint(2)].Type, NAV_TYPE_EMPTY);
  // The next record goes behind the one kept, never over it.
  DefineWaypoint("FOUR", "5400.0N/00100.0E");
  EXPECT_EQ(NAV_Records[UserWaypoint(1)].Lat, 52000000);
  EXPECT_EQ(NAV_Records[UserWaypoint(2)].Lat, 54000000);

  NAV_Records[UserWaypoint(1)].InPlan = 0;
  Keys({"R5"});  // nothing left: WAYPOINTS
  EXPECT_EQ(CDU_CurrentPage, CDU_PAGE_WAYPOINT);
  EXPECT_EQ(NAV_UserWaypointCount, 0);
}

TEST_F(RefPages, FullBlockRefusesEnterWithoutTouchingTheNextBlock) {
  Keys({"L1"});
  NAV_UserWaypointCount = NAV_BLOCK_SLOTS - 1;  // the plan editor filled the rest
  for (int slot = 0; slot < NAV_BLOCK_SLOTS - 1; ++slot) {
    NavRecord& filler = NAV_Records[UserWaypoint(slot)];
    filler.Type = NAV_TYPE_WAYPOINT;
    NAV_WidenText(filler.Ident, kNavIdentUnits, "PD" + std::to_string(slot));
    filler.Lat = 50000000;
    filler.Lon = 0;
  }
  DefineWaypoint("LAST", "5100.0N/00100.0E");
  EXPECT_EQ(NAV_UserWaypointCount, NAV_BLOCK_SLOTS);
  const NavRecord nextBlock = NAV_Records[UserNavaid(0)];
  DefineWaypoint("OVER", "5200.0N/00100.0E");
  EXPECT_EQ(ScratchRow(), "NOT ALLOWED");
  EXPECT_EQ(NAV_UserWaypointCount, NAV_BLOCK_SLOTS);
  EXPECT_EQ(NAV_Records[UserNavaid(0)].Type, nextBlock.Type);
  EXPECT_EQ(NAV_Records[UserNavaid(0)].Ident[0], nextBlock.Ident[0]);
}
