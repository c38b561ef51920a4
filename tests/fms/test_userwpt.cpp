// User waypoint and navaid files written and read back, and the position text of the host's
// flight plans.
#include <gtest/gtest.h>

#include "fms_fixture.h"

namespace {

// The user-file tests load a database of one airport and one navaid, put records straight into the
// user slots that follow the database records, append them to their text files and compare those
// files character by character. NAV_LoadDatabase then stands in for a restart, rebuilding the user
// blocks from the files. The position-text tests need no folder or database: they call the parser
// directly and watch which outputs it has set.
constexpr const char* kAirports = "A,EGLL,LONDON HEATHROW,51.4775,-0.461389,83,6000,7000\n";
constexpr const char* kNavaids = "AMS,AMSTERDAM,113.95,1,1,195,52.3,4.76,0,NL\n";

}  // namespace

class UserFiles : public HostFolder {
 protected:
  // The load must come before Slot or IndexOf is used, as both count from the NAV_RecordCount it
  // sets. A failed assertion here keeps the test body from running.
  void SetUp() override {
    HostFolder::SetUp();
    WriteDatabase(kAirports, kNavaids, "", "");
    ASSERT_EQ(NAV_LoadDatabase(), 1);
  }

  // Fills a user slot with a record at a position.
  NavRecord& Slot(int block, int slot, const char* ident, double lat, double lon) {
    NavRecord& record = NAV_Records[NAV_RecordCount + block + slot];
    // Clearing first drops what the slot held, so a test sets only the fields it cares about.
    record = NavRecord{};
    NAV_WidenText(record.Ident, kNavIdentUnits, ident);
    // The cast truncates, so the tests use degrees that binary holds exactly: -151.25 becomes
    // -151250000 with no stray last digit.
    record.Lat = static_cast<int32_t>(lat * 1e6);
    record.Lon = static_cast<int32_t>(lon * 1e6);
    return record;
  }

  int32_t IndexOf(int block, int slot) const { return NAV_RecordCount + block + slot; }

  // WPT01 in user slot 0: 12 NM from AMS on the 270.5 bearing, at 52.5 N 4.25 E.
  void AmsterdamRadialWaypoint() {
    NavRecord& waypoint = Slot(NAV_USER_WAYPOINT_BLOCK, 0, "WPT01", 52.5, 4.25);
    waypoint.Type = NAV_TYPE_PLACE_BEARING_DISTANCE;
    waypoint.Data[NAV_DATA_USER_REFERENCE] = DatabaseIndex("AMS");
    // Tenths of a degree: 2705 is written to the file as 270.500000.
    waypoint.Data[NAV_DATA_USER_BEARING] = 2705;
    waypoint.Data[NAV_DATA_USER_DISTANCE] = 125;  // 12.5 NM: the file holds whole miles
  }

  int32_t DatabaseIndex(const char* ident) {
    int32_t hits[2];
    // An ident not found gives -1, the same value a waypoint without a reference carries.
    return NAV_FindIdentInDatabase(hits, Wide(ident)) > 0 ? hits[0] : -1;
  }
};

// The fields after the kind depend on it: kind 1 writes reference, distance, bearing, while kind 4
// writes reference, bearing and then zeros.
TEST_F(UserFiles, WaypointLinesFollowTheirKind) {
  AmsterdamRadialWaypoint();
  NavRecord& pb = Slot(NAV_USER_WAYPOINT_BLOCK, 1, "WPT02", -33.5, -151.25);
  pb.Type = NAV_TYPE_PLACE_BEARING_BEARING;
  pb.Data[NAV_DATA_USER_REFERENCE] = DatabaseIndex("EGLL");
  pb.Data[NAV_DATA_USER_BEARING] = 900;
  NavRecord& plain = Slot(NAV_USER_WAYPOINT_BLOCK, 2, "WPT03", 50.0, 1.0);
  plain.Type = NAV_TYPE_WAYPOINT;
  NavRecord& lostReference = Slot(NAV_USER_WAYPOINT_BLOCK, 3, "WPT04", 50.0, 1.0);
  lostReference.Type = NAV_TYPE_PLACE_BEARING_DISTANCE;
  // With no record to name, the reference is written as 0, yet the line keeps its kind, 1.
  lostReference.Data[NAV_DATA_USER_REFERENCE] = -1;

  for (int slot = 0; slot < 4; ++slot) ASSERT_EQ(NAV_AppendUserWaypoint(IndexOf(NAV_USER_WAYPOINT_BLOCK, slot)), 1);
  EXPECT_EQ(Read("Meridane/Varkel/userwpt.txt"),
            "WPT01,52.500000,4.250000,0,1,AMS,12,270.500000,0\n"
            "WPT02,-33.500000,-151.250000,0,4,EGLL,90.000000,0,0\n"
            "WPT03,50.000000,1.000000,0,0,0,0,0,0\n"
            "WPT04,50.000000,1.000000,0,1,0,0,0.000000,0\n");
}

TEST_F(UserFiles, WaypointsAndNavaidsReadBackAfterARestart) {
  AmsterdamRadialWaypoint();
  NavRecord& ndb = Slot(NAV_USER_NAVAID_BLOCK, 0, "ABC", 51.0, 0.5);
  ndb.Type = NAV_TYPE_NDB;
  // Hundredths: 35000 is written as 350.000000 and, below, 11430 as 114.300000.
  ndb.Data[NAV_DATA_FREQUENCY] = 35000;
  // The file holds a range, not the class: class 2 is written as 56 and class 7 as 196, 28 for
  // each step, and the load turns them back.
  ndb.Data[NAV_DATA_RANGE_CLASS] = 2;
  ndb.Elevation = 120;
  NavRecord& vor = Slot(NAV_USER_NAVAID_BLOCK, 1, "XYZ", -12.25, 130.5);
  vor.Type = NAV_TYPE_VOR;
  vor.Data[NAV_DATA_FREQUENCY] = 11430;
  vor.Data[NAV_DATA_RANGE_CLASS] = 7;
  ASSERT_EQ(NAV_AppendUserWaypoint(IndexOf(NAV_USER_WAYPOINT_BLOCK, 0)), 1);
  ASSERT_EQ(NAV_AppendUserNavaid(IndexOf(NAV_USER_NAVAID_BLOCK, 0)), 1);
  ASSERT_EQ(NAV_AppendUserNavaid(IndexOf(NAV_USER_NAVAID_BLOCK, 1)), 1);
  EXPECT_EQ(Read("Meridane/Varkel/UserNavAid.txt"),
            "ABC,USER DEF,350.000000,0,0,56,51.000000,0.500000,120,XXX\n"
            "XYZ,USER DEF,114.300000,1,0,196,-12.250000,130.500000,0,XXX\n");

  ASSERT_EQ(NAV_LoadDatabase(), 1);
  ASSERT_EQ(NAV_UserWaypointCount, 1);
  ASSERT_EQ(NAV_UserNavaidCount, 2);
  const NavRecord& readWaypoint = NAV_Records[IndexOf(NAV_USER_WAYPOINT_BLOCK, 0)];
  EXPECT_EQ(IdentOf(readWaypoint), "WPT01");
  // Slot 0 held a place/bearing/distance record before the load, so the plain type here and the -1
  // reference below show that the record came from the file.
  EXPECT_EQ(readWaypoint.Type, NAV_TYPE_WAYPOINT) << "the kind is not restored";
  EXPECT_EQ(readWaypoint.Lat, 52500000);
  EXPECT_EQ(readWaypoint.Lon, 4250000);
  EXPECT_EQ(readWaypoint.Data[NAV_DATA_USER_REFERENCE], -1);
  // Cosine of 52.5 degrees. Slot never sets it, so the load must work it out.
  EXPECT_NEAR(readWaypoint.CosLat, 0.6087614f, 1e-6);
  const NavRecord& readNdb = NAV_Records[IndexOf(NAV_USER_NAVAID_BLOCK, 0)];
  // The file holds plain ABC; the load adds NB to an NDB's ident.
  EXPECT_EQ(IdentOf(readNdb), "ABCNB");
  EXPECT_EQ(readNdb.Type, NAV_TYPE_NDB);
  EXPECT_EQ(readNdb.Data[NAV_DATA_RANGE_CLASS], 2);
  EXPECT_EQ(WideToText(readNdb.Name, kNavNameUnits), "USER DEF");
  const NavRecord& readVor = NAV_Records[IndexOf(NAV_USER_NAVAID_BLOCK, 1)];
  EXPECT_EQ(readVor.Type, NAV_TYPE_VOR);
  EXPECT_EQ(readVor.Data[NAV_DATA_FREQUENCY], 11430);
  EXPECT_EQ(readVor.Data[NAV_DATA_RANGE_CLASS], 7);
  EXPECT_EQ(NAV_Records[IndexOf(NAV_USER_NAVAID_BLOCK, 2)].Type, NAV_TYPE_EMPTY);
}

TEST_F(UserFiles, AppendRefusesWhatTheFileCannotHold) {
  // A comma in the ident would split it over two fields and shift the rest of the line.
  NavRecord& comma = Slot(NAV_USER_WAYPOINT_BLOCK, 0, "A,B", 50.0, 1.0);
  comma.Type = NAV_TYPE_WAYPOINT;
  EXPECT_EQ(NAV_AppendUserWaypoint(IndexOf(NAV_USER_WAYPOINT_BLOCK, 0)), 0);
  EXPECT_EQ(NAV_AppendUserWaypoint(IndexOf(NAV_USER_WAYPOINT_BLOCK, 1)), 0) << "an empty slot (ident 0xFFFF)";
  EXPECT_EQ(NAV_AppendUserWaypoint(-1), 0);
  EXPECT_EQ(NAV_AppendUserNavaid(NAV_RecordCapacity), 0);
  EXPECT_FALSE(std::filesystem::exists(root_ / "Meridane/Varkel/userwpt.txt"));

  // A folder that cannot take the file: nothing written, 0 returned.
  std::filesystem::remove_all(root_ / "Meridane/Varkel");
  // This record is valid, so the refusal can come only from the missing folder.
  NavRecord& good = Slot(NAV_USER_WAYPOINT_BLOCK, 2, "GOOD", 50.0, 1.0);
  good.Type = NAV_TYPE_WAYPOINT;
  EXPECT_EQ(NAV_AppendUserWaypoint(IndexOf(NAV_USER_WAYPOINT_BLOCK, 2)), 0);
}

TEST_F(UserFiles, AUserFileLongerThanItsBlockIsCut) {
  std::string lines;
  // Forty lines, U0 to U39, with Windows line ends, for a block of 32 slots.
  for (int i = 0; i < 40; ++i) lines += "U" + std::to_string(i) + ",50.0,1.0,0,0,0,0,0,0\r\n";
  Write("Meridane/Varkel/userwpt.txt", lines);
  ASSERT_EQ(NAV_LoadDatabase(), 1);
  EXPECT_EQ(NAV_UserWaypointCount, NAV_BLOCK_SLOTS);
  // Lines fill the slots in file order, so the last slot holds U31 and U32 to U39 are the 8 lines
  // refused.
  EXPECT_EQ(IdentOf(NAV_Records[IndexOf(NAV_USER_WAYPOINT_BLOCK, 31)]), "U31");
  EXPECT_EQ(NAV_Records[IndexOf(NAV_USER_NAVAID_BLOCK, 0)].Type, NAV_TYPE_EMPTY) << "the navaid block is untouched";
  EXPECT_NE(Log().find("userwpt.txt: 8 lines refused"), std::string::npos) << Log();
}

// ---------------------------------------------------------------------------------------------
// Position text
// ---------------------------------------------------------------------------------------------

TEST(PositionText, ParsesHemispheresMinutesAndAltitude) {
  struct Case {
    const char* text;
    int result;
    int32_t lat, lon, altitude;  // expected when result is 1
  };
  // Degrees plus minutes/60, in millionths and cut toward zero: 4 + 45.25/60 = 4.7541666... gives
  // 4754166, and -10.90 ft gives -10. The sign comes from the letter, so W0* 30.00' is -500000
  // although its degrees are 0.
  constexpr Case kCases[] = {
      {"N52* 18.50', E4* 45.25', +000150.00", 1, 52308333, 4754166, 150},
      {"S33* 56.00', W151* 10.50', +000021.00", 1, -33933333, -151175000, 21},
      {"N0* 0.00', W0* 30.00', -000010.90", 1, 0, -500000, -10},
      {"N52* 18.50', E4* 45.25'", 0, 0, 0, 0},          // no comma and altitude
      {"52* 18.50', E4* 45.25', +0", 0, 0, 0, 0},       // no hemisphere
      {"N52 18.50, E4 45.25, +0", 0, 0, 0, 0},          // no marks
      {"N95* 0.00', E4* 0.00', +0", 0, 0, 0, 0},        // beyond the pole
      {"N52* 18.50', E400* 0.00', +0", 0, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    int32_t lat = 7, lon = 7, altitude = 7;
    ASSERT_EQ(NAV_ParsePositionText(c.text, lat, lon, altitude), c.result);
    if (c.result == 1) {
      EXPECT_EQ(lat, c.lat);
      EXPECT_EQ(lon, c.lon);
      EXPECT_EQ(altitude, c.altitude);
    } else {
      // Only the altitude is sure to be untouched after a refusal; latitude and longitude may
      // already be set.
      EXPECT_EQ(altitude, 7);
    }
  }
}

// The parser stores each figure as soon as it is read, latitude first, so a caller must not take
// changed outputs as a sign of success.
TEST(PositionText, OutputsNotReachedStayUnchanged) {
  int32_t lat = 7, lon = 7, altitude = 7;
  EXPECT_EQ(NAV_ParsePositionText("N52* 18.50', E4* 45.25'", lat, lon, altitude), 0);
  EXPECT_EQ(lat, 52308333);
  EXPECT_EQ(lon, 4754166);
  EXPECT_EQ(altitude, 7);
  // Reset so that the next call's untouched longitude can be told from the one just read; the
  // altitude is still 7.
  lat = lon = 7;
  EXPECT_EQ(NAV_ParsePositionText("N52* 18.50', X4* 45.25', +1", lat, lon, altitude), 0);
  EXPECT_EQ(lat, 52308333);
  EXPECT_EQ(lon, 7);
}
