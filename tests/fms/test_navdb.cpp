// The navigation database: load, indexes, searches by ident (with duplicates) and by distance,
// runway points and airways.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "fms/geodesy.h"
#include "fms_fixture.h"

namespace {

// Three records share the ident DUP; the ident index's first position holds a digit ident;
// no ident begins with Q; a lower-case ident is in the file.
constexpr const char* kAirports =
    "A,EGLL,LONDON HEATHROW,51.4775,-0.461389,83,6000,7000\n"
    "R,27L,270,12008,0,1,109.50,0,51.464944,-0.434056,78,3.00,0,0,0\n"
    "R,18R,180,9000,0,0,0,0,51.470000,-0.450000,78,3.00,0,0,0\n"
    "R,18C,180,9000,0,0,0,0,51.471000,-0.452000,78,3.00,0,0,0\n"
    "A,DUP,AIRPORT DUP,10.0,10.0,100,5000,0\n";
// WOD is written here without a suffix, but the load stores it as WODNB because it is an NDB. The
// tests therefore look for WODNB in the record table, and a plain ident search for WOD finds
// nothing.
constexpr const char* kNavaids =
    "DUP,VOR DUP,114.00,1,1,100,-20.0,30.0,50,X\n"
    "LON,LONDON,113.60,1,1,195,51.487222,-0.466667,80,GB\n"
    "WOD,WOODLEY,352.0,0,0,50,51.452778,-0.878056,200,GB\n";
// P1 to P6 stand at 1,1 up to 6,6, so a fix's number gives both its position and its place on
// airway L9. This list has 11 records. With 2 airports and 3 navaids that makes the total of 16
// the tests expect, so an added line changes those counts.
constexpr const char* kWaypoints =
    "DUP,60.0,-5.0,X\n"
    "0AB,-45.0,1.0,X\n"
    "PAM,52.0,5.0,X\n"
    "low,52.1,5.0,X\n"
    "YANKY,52.2,5.1,X\n"
    "P1,1.0,1.0,X\n"
    "P2,2.0,2.0,X\n"
    "P3,3.0,3.0,X\n"
    "P4,4.0,4.0,X\n"
    "P5,5.0,5.0,X\n"
    "P6,6.0,6.0,X\n";
// The S lines belong to the A line above them, and each segment of L9 starts where the one before
// ended. Its five segments therefore join into six fixes. Y1 shares P3 with L9, which gives the
// intersection test its crossing.
constexpr const char* kAirways =
    "A,L9\n"
    "S,P1,1.0,1.0,P2,2.0,2.0\n"
    "S,P2,2.0,2.0,P3,3.0,3.0\n"
    "S,P3,3.0,3.0,P4,4.0,4.0\n"
    "S,P4,4.0,4.0,P5,5.0,5.0\n"
    "S,P5,5.0,5.0,P6,6.0,6.0\n"
    "A,Y1\n"
    "S,PAM,52.0,5.0,P3,3.0,3.0\n";

// Each index must be a valid position in NAV_Records, since nothing here checks for -1. A count of
// 0 gives an empty list.
std::vector<std::string> IdentsOf(const int32_t* indices, int count) {
  std::vector<std::string> idents;
  for (int i = 0; i < count; ++i) idents.push_back(IdentOf(NAV_Records[indices[i]]));
  return idents;
}

}  // namespace

class NavDatabase : public HostFolder {
 protected:
  // An empty argument leaves its user file as it is on disk rather than removing it, so a test can
  // Write its own user file first and then call this with no arguments. The ASSERT needs a void
  // function and ends only this helper, so after a failed load the calling test still runs on.
  void LoadSample(const std::string& userWaypoints = "", const std::string& userNavaids = "") {
    WriteDatabase(kAirports, kNavaids, kWaypoints, kAirways);
    if (!userWaypoints.empty()) Write("Meridane/Varkel/userwpt.txt", userWaypoints);
    if (!userNavaids.empty()) Write("Meridane/Varkel/UserNavAid.txt", userNavaids);
    ASSERT_EQ(NAV_LoadDatabase(), 1);
  }
};

// ---------------------------------------------------------------------------------------------
// Load
// ---------------------------------------------------------------------------------------------

TEST_F(NavDatabase, LoadSortsByLatitudeAndFillsEveryRecord) {
  // The grid is a header of 136 bytes, then two bytes per cell, with 181 latitudes for each of 360
  // longitudes. For 45 S, 1 E the cell number is 1 * 181 + 45 = 226, so its value starts at byte
  // 136 + 452 = 588.
  std::string grid(136 + 2 * 181 * 360, '\0');
  size_t southCell = 136 + 2 * static_cast<size_t>(1 * 181 + (-45 + 90));  // 45 S, 1 E
  // Only the low byte of the cell is set, so the value is 100. The 0.55 expected below means
  // 0.0055 degrees per unit.
  grid[southCell] = 100;  // 0.55 degrees
  Write("Scenery/BASE/Scenery/magdec.bgl", grid);
  LoadSample();
  ASSERT_EQ(NAV_RecordCount, 16);
  for (int32_t i = 1; i < NAV_RecordCount; ++i) EXPECT_LE(NAV_Records[i - 1].Lat, NAV_Records[i].Lat);
  const NavRecord& southernmost = NAV_Records[0];
  // 0AB at 45 S is the lowest latitude of the sample, so it must land at index 0 although it comes
  // from the last of the three record files.
  EXPECT_EQ(IdentOf(southernmost), "0AB");
  EXPECT_NEAR(southernmost.CosLat, std::cos(45.0 * 3.141592653589793 / 180.0), 1e-6);
  EXPECT_NEAR(southernmost.MagVar, 0.55f, 1e-5);
  // Bands of 10 degrees: -45 is band 5, 1..6 N share band 9 with the equator.
  EXPECT_EQ(NavLatBandIndex[5], 0);
  // The expected bands fit latitude / 10 cut toward zero, plus 9: -45 gives -4 + 9 = 5, 1 gives 0
  // + 9 = 9 and 51.45 gives 5 + 9 = 14. Each entry holds the index of the first record in its
  // band, and WOD at 51.4528 lies just south of EGLL at 51.4775.
  EXPECT_EQ(IdentOf(NAV_Records[NavLatBandIndex[9]]), "P1");
  EXPECT_EQ(IdentOf(NAV_Records[NavLatBandIndex[14]]), "WODNB");
  EXPECT_NE(Log().find("Airport Data File read, 2 Airports found"), std::string::npos);
  EXPECT_NE(Log().find("Airways Found: 2"), std::string::npos);
}

TEST_F(NavDatabase, MissingUserFilesAreEmptyListsAndAMissingDataFileFails) {
  LoadSample();
  EXPECT_EQ(NAV_UserWaypointCount, 0);
  EXPECT_EQ(NAV_UserNavaidCount, 0);
  EXPECT_EQ(NAV_RecordCount, 16);
  EXPECT_NE(Log().find("User NavAids Data File not present"), std::string::npos);

  // The user files may be absent, but the four data files may not. Taking away just the airways is
  // enough to turn the result from 1 to 0.
  std::filesystem::remove(root_ / "Meridane/NavData/ats.txt");
  EXPECT_EQ(NAV_LoadDatabase(), 0);
}

// What a case of the tests below puts at a file's path in place of the file.
enum class Hostile { Pipe, Folder };

// A pipe with no writer blocks a plain open for reading, so a loader that opened one would hang
// this test rather than fail it. The four data files end the load with 0, while a refused user
// file counts as absent and the load still returns 1.
TEST_F(NavDatabase, APipeOrFolderAtAFilePathIsRefusedByNameAndStartGoesOn) {
  struct Case {
    const char* path;
    const char* name;
    int result;            // of the load
    const char* loadText;  // what the load says of the file after refusing it
  };
  constexpr Case kCases[] = {
      {"Meridane/NavData/airports.txt", "airports.txt", 0, "Airport Data File failed"},
      {"Meridane/NavData/navaids.txt", "navaids.txt", 0, "Navaid Data File failed"},
      {"Meridane/NavData/waypoints.txt", "waypoints.txt", 0, "Waypoints Data File failed"},
      {"Meridane/NavData/ats.txt", "ats.txt", 0, "Route Data File failed"},
      {"Meridane/Varkel/userwpt.txt", "userwpt.txt", 1, "User waypoints Data File not present"},
      {"Meridane/Varkel/UserNavAid.txt", "UserNavAid.txt", 1, "User NavAids Data File not present"},
  };
  for (const auto& c : kCases) {
    for (Hostile hostile : {Hostile::Pipe, Hostile::Folder}) {
      SCOPED_TRACE(testing::Message() << c.path << (hostile == Hostile::Pipe ? " pipe" : " folder"));
      // The data files are written again for each case, because the case before removed one of
      // them.
      WriteDatabase(kAirports, kNavaids, kWaypoints, kAirways);
      std::filesystem::path path = root_ / c.path;
      std::filesystem::remove_all(path);
      if (hostile == Hostile::Pipe) {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
      } else {
        std::filesystem::create_directory(path);
      }
      // The log keeps growing over the cases, so only the text added after this point is searched
      // for the load's messages.
      size_t logBefore = Log().size();

      EXPECT_EQ(NAV_LoadDatabase(), c.result);
      std::string said = Log().substr(logBefore);
      EXPECT_NE(said.find(std::string(c.name) + " not read: not a plain file"), std::string::npos) << said;
      EXPECT_NE(said.find(c.loadText), std::string::npos) << said;
      if (c.result == 1) {
        EXPECT_EQ(NAV_RecordCount, 16);
        // Appending to the refused user file fails alike, without waiting on the pipe.
        int32_t slot = NAV_RecordCount + NAV_USER_WAYPOINT_BLOCK;
        // The slot is given a type and an ident so that it holds a named waypoint, and the
        // expected 0 then comes from the file and not from an empty record.
        NAV_Records[slot].Type = NAV_TYPE_WAYPOINT;
        NAV_WidenText(NAV_Records[slot].Ident, kNavIdentUnits, "USR");
        bool waypoints = std::string(c.name) == "userwpt.txt";
        EXPECT_EQ(waypoints ? NAV_AppendUserWaypoint(slot) : NAV_AppendUserNavaid(slot), 0);
        EXPECT_NE(Log().find(std::string("Varkel\\") + c.name + " not extended: not a plain file"), std::string::npos);
      }
      // The path must be free again before the next round. WriteDatabase writes only the four data
      // files, so a pipe or folder at a user file's path would otherwise stay there for the later
      // cases.
      std::filesystem::remove_all(path);
    }
  }
}

// The user blocks are placed relative to NAV_RecordCount, so they start at a different index for
// each point at which the load stops. Each case checks that the blocks are emptied at the place
// that goes with the count reached.
TEST_F(NavDatabase, ALoadThatFailsPartWayLeavesTheUserSlotsEmpty) {
  struct Case {
    const char* folderAt;     // the data file that cannot be read
    int32_t recordsRead;      // by the readers before it
  };
  // The counts add up in reading order: 2 airports, then 3 navaids make 5, then 11 waypoints make
  // 16. The airways come last and add no records.
  constexpr Case kCases[] = {
      {"Meridane/NavData/airports.txt", 0},
      {"Meridane/NavData/navaids.txt", 2},
      {"Meridane/NavData/waypoints.txt", 5},
      {"Meridane/NavData/ats.txt", 16},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.folderAt);
    WriteDatabase(kAirports, kNavaids, kWaypoints, kAirways);
    // The file has to go first, since create_directory cannot make a folder where a plain file
    // stands.
    std::filesystem::remove(root_ / c.folderAt);
    std::filesystem::create_directory(root_ / c.folderAt);
    ASSERT_EQ(NAV_LoadDatabase(), 0);
    ASSERT_EQ(NAV_RecordCount, c.recordsRead);
    for (int i = 0; i < NAV_BLOCK_SLOTS; ++i) {
      SCOPED_TRACE(i);
      const NavRecord& waypoint = NAV_Records[NAV_RecordCount + NAV_USER_WAYPOINT_BLOCK + i];
      EXPECT_EQ(waypoint.Type, NAV_TYPE_EMPTY);
      // An empty slot is marked by 0xFFFF in the first ident unit, not by a zero. Code that tests
      // for an empty ident must use the same mark.
      EXPECT_EQ(waypoint.Ident[0], 0xFFFF);
      EXPECT_EQ(waypoint.Lat, kNoValue);
      EXPECT_EQ(waypoint.Lon, kNoValue);
      EXPECT_EQ(waypoint.Data[NAV_DATA_USER_REFERENCE], -1);
      EXPECT_EQ(NAV_Records[NAV_RecordCount + NAV_USER_NAVAID_BLOCK + i].Type, NAV_TYPE_EMPTY);
    }
    EXPECT_EQ(NAV_UserWaypointCount, 0);
    EXPECT_EQ(NAV_UserNavaidCount, 0);
    std::filesystem::remove_all(root_ / c.folderAt);
  }
}

TEST_F(NavDatabase, AFileLargerThanItsReaderTakesIsRefusedBeforeItIsRead) {
  struct Case {
    const char* path;
    const char* name;
    size_t cap;
  };
  const Case kCases[] = {
      {"Meridane/NavData/airports.txt", "airports.txt", NAV_MAX_AIRPORT_FILE_BYTES},
      {"Meridane/NavData/navaids.txt", "navaids.txt", NAV_MAX_NAVAID_FILE_BYTES},
      {"Meridane/NavData/waypoints.txt", "waypoints.txt", NAV_MAX_WAYPOINT_FILE_BYTES},
      {"Meridane/NavData/ats.txt", "ats.txt", NAV_MAX_AIRWAY_FILE_BYTES},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    WriteDatabase(kAirports, kNavaids, kWaypoints, kAirways);
    // The valid text stays at the front and the file is only lengthened with zero bytes, to one
    // byte over the cap. Each file name occurs in one case, so the whole log can be searched
    // below.
    std::filesystem::resize_file(root_ / c.path, c.cap + 1);  // sparse: nothing is written
    EXPECT_EQ(NAV_LoadDatabase(), 0);
    EXPECT_NE(Log().find(std::string(c.name) + " not read: larger than its limit"), std::string::npos) << Log();
  }
}

// A user file of 32 lines of the longest kind is read; one byte more and it is refused whole,
// and an append that would take it past that size is refused too.
TEST_F(NavDatabase, UserFilesAreTakenUpToOneFullBlockOfTheLongestLines) {
  std::string lines;
  for (int i = 0; i < NAV_BLOCK_SLOTS; ++i) {
    std::string line = "U" + std::to_string(i) + ",50.0,1.0,0,0,0,0,0,0";
    // Padding with spaces brings each line to the full length without changing its fields, so the
    // reader has to accept trailing blanks.
    line.resize(NAV_MAX_LINE_CHARS, ' ');
    lines += line + "\r\n";
  }
  // This ties three constants together: 32 slots times the longest line plus its two line-end
  // bytes must equal the file limit. Changing one of them without the others stops the test here.
  ASSERT_EQ(lines.size(), NAV_MAX_USER_FILE_BYTES);
  Write("Meridane/Varkel/userwpt.txt", lines);
  LoadSample();
  EXPECT_EQ(NAV_UserWaypointCount, NAV_BLOCK_SLOTS);
  int32_t slot = NAV_RecordCount + NAV_USER_WAYPOINT_BLOCK;
  EXPECT_EQ(NAV_AppendUserWaypoint(slot), 0);
  // A refused append must leave the file byte for byte as it was, with no part of a line written.
  EXPECT_EQ(Read("Meridane/Varkel/userwpt.txt"), lines);
  EXPECT_NE(Log().find("userwpt.txt not extended"), std::string::npos) << Log();

  // One extra line feed puts the file a byte over the limit. None of the 32 valid lines is kept,
  // so the count drops to 0 and not to 32.
  Write("Meridane/Varkel/userwpt.txt", lines + "\n");
  LoadSample();
  EXPECT_EQ(NAV_UserWaypointCount, 0);
  EXPECT_EQ(NAV_RecordCount, 16) << "the database is loaded all the same";
  EXPECT_NE(Log().find("userwpt.txt not read: larger than its limit"), std::string::npos) << Log();
}

// ---------------------------------------------------------------------------------------------
// Searches by ident
// ---------------------------------------------------------------------------------------------

TEST_F(NavDatabase, IdentSearchReturnsEveryDuplicate) {
  LoadSample();
  int32_t hits[8];
  int count = NAV_FindIdentInDatabase(hits, Wide("DUP"));
  ASSERT_EQ(count, 3);
  std::vector<int32_t> types;
  for (int i = 0; i < count; ++i) types.push_back(NAV_Records[hits[i]].Type);
  // Sorting takes the order of the hits out of the comparison. The expected list must then itself
  // be in ascending order of the type constants.
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<int32_t>{NAV_TYPE_AIRPORT, NAV_TYPE_VORDME, NAV_TYPE_WAYPOINT}));

  // A short output array takes what fits and is never overrun.
  int32_t two[2];
  EXPECT_EQ(NAV_FindIdentInDatabase(two, Wide("DUP")), 2);
}

// Many idents from a small alphabet, so that they share first units, third units and whole
// idents, with latitudes that repeat: the records come out in latitude order with equal
// latitudes in file order, the ident index in ident order with equal idents in array order,
// and every ident is found as often as the file holds it.
TEST_F(NavDatabase, IndexesKeepTheirOrderOverManySharedIdentsAndLatitudes) {
  // The fixed seed gives the same sequence on every run. The raw output is reduced with % because
  // the standard's distribution classes may give different numbers from one library to another.
  std::mt19937 random(52);
  const std::string alphabet = "0AB";
  std::string waypoints;
  std::map<std::string, int> counts;
  constexpr int kLines = 3000;
  for (int line = 0; line < kLines; ++line) {
    std::string ident;
    // Lengths 1 to 6 over three characters allow 3 + 9 + 27 + 81 + 243 + 729 = 1092 idents, so
    // 3000 lines are certain to contain duplicates.
    for (int length = 1 + static_cast<int>(random() % 6); length > 0; --length) ident += alphabet[random() % alphabet.size()];
    ++counts[ident];
    double lat = static_cast<double>(random() % 40) - 20.0;
    // The longitude rises by 0.01 with each line, from 0 to 29.99, so it records the line's place
    // in the file. The order check below relies on this.
    waypoints += ident + "," + std::to_string(lat) + "," + std::to_string(line * 0.01) + ",X\n";
  }
  WriteDatabase("", "", waypoints, "");
  ASSERT_EQ(NAV_LoadDatabase(), 1);
  ASSERT_EQ(NAV_RecordCount, kLines);

  for (int32_t i = 1; i < NAV_RecordCount; ++i) {
    const NavRecord& before = NAV_Records[i - 1];
    const NavRecord& after = NAV_Records[i];
    ASSERT_LE(before.Lat, after.Lat) << i;
    if (before.Lat == after.Lat) {
      ASSERT_LT(before.Lon, after.Lon) << "equal latitudes stay in file order (the longitude counts lines)";
    }
  }
  for (int32_t j = 1; j < NAV_RecordCount; ++j) {
    // The comparison goes by code unit: digits come before letters, and an ident comes before a
    // longer one that starts with it, as A before A0.
    std::u16string before(NAV_Records[NAV_IdentIndex[j - 1]].Ident), after(NAV_Records[NAV_IdentIndex[j]].Ident);
    ASSERT_LE(before, after) << j;
    if (before == after) {
      ASSERT_LT(NAV_IdentIndex[j - 1], NAV_IdentIndex[j]) << j;
    }
  }
  // With room for every line of the file, no count can be cut short by the size of the output.
  std::vector<int32_t> hits(kLines);
  for (const auto& [ident, count] : counts) {
    SCOPED_TRACE(ident);
    ASSERT_EQ(NAV_FindIdentInDatabase(hits, Wide(ident)), count);
  }
}

TEST_F(NavDatabase, IdentSearchCoversEveryFirstCharacterRange) {
  LoadSample();
  int32_t hits[4];
  struct Case {
    const char* ident;
    int expected;
  };
  // A match has to be exact. WOD does not find WODNB, and EGLLX does not find EGLL.
  constexpr Case kCases[] = {
      {"0AB", 1},       // first position of the ident index
      {"PAM", 1},       // no ident begins with Q: the P range ends where R begins
      {"QQQ", 0},
      {"YANKY", 1},     // the last character with idents before the end
      {"WODNB", 1},     // NDB idents carry NB
      {"WOD", 0},
      {"low", 0},       // lower case never searched
      {"-X", 0},
      {"EGLLX", 0},
      {"TOOLONGID", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ident);
    EXPECT_EQ(NAV_FindIdentInDatabase(hits, Wide(c.ident)), c.expected);
  }
}

TEST_F(NavDatabase, FindIdentListsDatabaseThenUserRecordsThenRunwayPoints) {
  LoadSample("DUP,51.0,-1.0,0,0,0,0,0,0\nUSR1,50.0,0.0,0,0,0,0,0,0\n",
             "DUP,USER DEF,114.000000,1,1,56,51.000000,0.500000,120,XXX\n");
  ASSERT_EQ(NAV_UserWaypointCount, 2);
  ASSERT_EQ(NAV_UserNavaidCount, 1);
  int32_t hits[8];
  // The five hits are the three database records and one from each user file. The order matters to
  // callers: database hits have indices below NAV_RecordCount, and the user waypoint comes before
  // the user navaid.
  ASSERT_EQ(NAV_FindIdent(hits, Wide("DUP")), 5);
  for (int i = 0; i < 3; ++i) EXPECT_LT(hits[i], NAV_RecordCount);
  EXPECT_EQ(hits[3], NAV_RecordCount + NAV_USER_WAYPOINT_BLOCK);
  EXPECT_EQ(hits[4], NAV_RecordCount + NAV_USER_NAVAID_BLOCK);

  // No record has the ident EGLL18R. The search splits it into airport EGLL and runway 18R, then
  // fills a slot of the runway point block with a waypoint named RW18R.
  ASSERT_EQ(NAV_FindIdent(hits, Wide("EGLL18R")), 1);
  const NavRecord& point = NAV_Records[hits[0]];
  EXPECT_EQ(hits[0], NAV_RecordCount + NAV_RUNWAY_POINT_BLOCK);
  EXPECT_EQ(IdentOf(point), "RW18R");
  EXPECT_EQ(point.Type, NAV_TYPE_WAYPOINT);
  EXPECT_EQ(point.Name[0], 0);
  // The latitude is in millionths of a degree. The airport's 51.4775 gives 51477500, where the
  // runway's own line, at 51.47, would give 51470000.
  EXPECT_EQ(point.Lat, 51477500) << "a runway point stands at the airport's position";
  EXPECT_EQ(NAV_FindIdent(hits, Wide("EGLL")), 1) << "four characters make no runway point";
  EXPECT_EQ(NAV_FindIdent(hits, Wide("EGLL09")), 0);
}

// The expected values fit a ring of 32 slots: search n takes slot (n - 1) % 32, so search 33
// returns to slot 0 and leaves 1 as the next. An index to a runway point is therefore good only
// until the ring comes round and its slot is filled again.
TEST_F(NavDatabase, RunwayPointRingReusesItsFirstSlotOnThe33rdSearch) {
  LoadSample();
  int32_t hits[4];
  int32_t first = -1;
  for (int i = 1; i <= 33; ++i) {
    ASSERT_EQ(NAV_FindIdent(hits, Wide("EGLL18R")), 1);
    if (i == 1) first = hits[0];
    if (i == 33) {
      EXPECT_EQ(hits[0], first);
    }
  }
  EXPECT_EQ(NAV_RunwayPointNext, 1);
}

// ---------------------------------------------------------------------------------------------
// Searches by distance
// ---------------------------------------------------------------------------------------------

TEST_F(NavDatabase, NearestSearchPicksTheClosestDuplicateAndHonoursTheClass) {
  LoadSample();
  struct Case {
    double lat, lon;
    int32_t searchClass;  // -1: any
    int32_t expectedType;
  };
  // The three DUP records stand at 10,10 (airport), -20,30 (VOR) and 60,-5 (waypoint). The first
  // three cases start about a degree from one of them. The last three start beside one record but
  // ask for another class, so the class has to outweigh the distance.
  constexpr Case kCases[] = {
      {59.0, -4.0, -1, NAV_TYPE_WAYPOINT},
      {11.0, 9.0, -1, NAV_TYPE_AIRPORT},
      {-21.0, 31.0, -1, NAV_TYPE_VORDME},
      {59.0, -4.0, NAV_CLASS_AIRPORT, NAV_TYPE_AIRPORT},
      {59.0, -4.0, NAV_CLASS_VOR, NAV_TYPE_VORDME},
      {-21.0, 31.0, NAV_CLASS_OTHER, NAV_TYPE_WAYPOINT},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.lat << "," << c.lon << " class " << c.searchClass);
    auto lat = static_cast<int32_t>(c.lat * 1e6), lon = static_cast<int32_t>(c.lon * 1e6);
    int found = c.searchClass < 0 ? NAV_FindNearestIdent(lat, lon, Wide("DUP"))
                                  : NAV_FindNearestIdentOfClass(lat, lon, Wide("DUP"), c.searchClass);
    ASSERT_GE(found, 0);
    EXPECT_EQ(NAV_Records[found].Type, c.expectedType);
  }
  int32_t metric = 0;
  // DUP has no NDB, so nothing matches. The metric is then INT32_MAX, which makes a failed search
  // compare as farther than a real hit.
  EXPECT_EQ(NAV_FindNearestWithMetric(0, 0, Wide("DUP"), NAV_CLASS_NDB, metric), -1);
  EXPECT_EQ(metric, INT32_MAX);
  EXPECT_GE(NAV_FindNearestWithMetric(10100000, 10000000, Wide("DUP"), NAV_CLASS_AIRPORT, metric), 0);
  EXPECT_EQ(metric, 1);  // one tenth of a degree
}

TEST_F(NavDatabase, AirwayFixResolvesShortIdentsToVorsAndNdbs) {
  LoadSample();
  int lon = NAV_FindAirwayFix(51487222, -466667, Wide("LON"));
  ASSERT_GE(lon, 0);
  EXPECT_EQ(IdentOf(NAV_Records[lon]), "LON");
  // The caller passes the ident as airways write it, WOD, and gets the record stored as WODNB,
  // which the plain ident search does not find under that name.
  int wod = NAV_FindAirwayFix(51452778, -878056, Wide("WOD"));
  ASSERT_GE(wod, 0);
  EXPECT_EQ(IdentOf(NAV_Records[wod]), "WODNB");
  EXPECT_EQ(NAV_FindAirwayFix(0, 0, Wide("WOD")), -1) << "an NDB farther than 0.1 degree is not taken";
}

TEST_F(NavDatabase, SortByDistanceOrdersSearchHits) {
  LoadSample();
  int32_t hits[4];
  int count = NAV_FindIdentInDatabase(hits, Wide("DUP"));
  ASSERT_EQ(count, 3);
  // The position is passed as floats in millionths of a degree. At 59000000 a float moves in steps
  // of 4, which is far finer than the gaps between these records.
  GEO_SortByDistance(hits, count, 59000000.0f, -4000000.0f);
  EXPECT_EQ(NAV_Records[hits[0]].Type, NAV_TYPE_WAYPOINT);
  EXPECT_EQ(NAV_Records[hits[1]].Type, NAV_TYPE_AIRPORT);
  EXPECT_EQ(NAV_Records[hits[2]].Type, NAV_TYPE_VORDME);
}

TEST_F(NavDatabase, FilterByTypeKeepsOrder) {
  LoadSample();
  int32_t hits[4];
  int count = NAV_FindIdentInDatabase(hits, Wide("DUP"));
  // The waypoint type is listed first on purpose. The hits come in array order, south to north, so
  // the airport at 10 N precedes the waypoint at 60 N, and a filter that grouped its output by
  // this list would reverse them.
  const int32_t types[] = {NAV_TYPE_WAYPOINT, NAV_TYPE_AIRPORT};
  std::vector<int32_t> expected;
  for (int i = 0; i < count; ++i) {
    if (NAV_Records[hits[i]].Type != NAV_TYPE_VORDME) expected.push_back(hits[i]);
  }
  // The filter overwrites hits and returns the new count, so the expected list has to be built
  // before this call.
  count = NAV_FilterByType(hits, count, types, 2);
  EXPECT_EQ(std::vector<int32_t>(hits, hits + count), expected);
}

// ---------------------------------------------------------------------------------------------
// Airways
// ---------------------------------------------------------------------------------------------

TEST_F(NavDatabase, AirwaySegmentsAreExtractedInTravelOrder) {
  LoadSample();
  const AirwayRecord* found[4];
  ASSERT_EQ(NAV_FindAirways(found, Wide("L9")), 1);
  const AirwayRecord* l9 = found[0];
  ASSERT_EQ(l9->FixCount, 6);
  EXPECT_EQ(NAV_FindFixOnAirway(l9, Wide("P6")), 5);
  EXPECT_EQ(NAV_FindFixOnAirway(l9, Wide("PAM")), -1);

  int32_t segment[8];
  // The result counts steps, not fixes: from P6 at position 5 to P3 at position 2 is 3 steps, and
  // steps + 1 = 4 indices are written. The airway can be followed against its order in the file.
  int steps = NAV_ExtractAirwaySegment(segment, Wide("P6"), Wide("P3"), l9);
  ASSERT_EQ(steps, 3);
  EXPECT_EQ(IdentsOf(segment, steps + 1), (std::vector<std::string>{"P6", "P5", "P4", "P3"}));
  steps = NAV_ExtractAirwaySegment(segment, Wide("P2"), Wide("P4"), l9);
  EXPECT_EQ(IdentsOf(segment, steps + 1), (std::vector<std::string>{"P2", "P3", "P4"}));
  // Zero is the answer for the same fix twice, for a fix that is not on the airway and for an
  // array that is too small. Callers can't tell these apart from the result. P1 to P6 needs six
  // places, so two are refused outright and not filled in part.
  EXPECT_EQ(NAV_ExtractAirwaySegment(segment, Wide("P2"), Wide("P2"), l9), 0);
  EXPECT_EQ(NAV_ExtractAirwaySegment(segment, Wide("P2"), Wide("PAM"), l9), 0);
  int32_t tooSmall[2];
  EXPECT_EQ(NAV_ExtractAirwaySegment(tooSmall, Wide("P1"), Wide("P6"), l9), 0);

  // Y airways are found though no airway begins with Z; Y1 crosses L9 at P3.
  ASSERT_EQ(NAV_FindAirways(found, Wide("Y1")), 1);
  int crossing = NAV_FindAirwayIntersection(l9, found[0]);
  ASSERT_GE(crossing, 0);
  EXPECT_EQ(IdentOf(NAV_Records[crossing]), "P3");
  EXPECT_EQ(NAV_FindAirways(found, Wide("Z1")), 0);
  EXPECT_EQ(NAV_FindAirways(found, Wide("l9")), 0);
}

TEST_F(NavDatabase, NearestSearchTakesTheShortWayAcrossTheAntimeridian) {
  WriteDatabase("", "", "DUP,10.0,-170.0,X\nDUP,10.0,179.9,X\nDUP,-10.0,0.0,X\n", "");
  ASSERT_EQ(NAV_LoadDatabase(), 1);
  struct Case {
    double lat, lon;
    double expectedLon;
    int32_t metric;  // tenths of a degree, squared
  };
  // A difference in longitude counts the same at any latitude: 5 degrees at 10 N give 50 * 50 =
  // 2500, with no shortening by the cosine. Parts of a tenth are dropped, so 0.05 degrees gives 0.
  constexpr Case kCases[] = {
      {10.0, -179.9, 179.9, 4},     // 0.2 degrees across the line, not 359.8 along it
      {10.0, 179.95, 179.9, 0},
      {10.0, -175.0, -170.0, 2500},  // 5 degrees this side beat 5.1 across the line
      {0.0, 0.0, 0.0, 10000},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.lat << "," << c.lon);
    auto lat = static_cast<int32_t>(c.lat * 1e6), lon = static_cast<int32_t>(c.lon * 1e6);
    int32_t metric = 0;
    int found = NAV_FindNearestWithMetric(lat, lon, Wide("DUP"), NAV_CLASS_OTHER, metric);
    ASSERT_GE(found, 0);
    EXPECT_EQ(NAV_Records[found].Lon, static_cast<int32_t>(c.expectedLon * 1e6));
    EXPECT_EQ(metric, c.metric);
    EXPECT_EQ(NAV_FindNearestIdent(lat, lon, Wide("DUP")), found);
  }
}

// The names are out of order, one begins with a digit, and L9 appears twice with other airways
// between. A search that expected equal names or first letters to stand together would miss some
// of them.
TEST_F(NavDatabase, EveryAirwayIsFoundWhateverTheOrderOfTheFile) {
  WriteDatabase(kAirports, kNavaids, kWaypoints,
                "A,Y1\nS,PAM,52.0,5.0,P3,3.0,3.0\n"
                "A,L9\nS,P1,1.0,1.0,P2,2.0,2.0\n"
                "A,UL9\nS,P2,2.0,2.0,P3,3.0,3.0\n"
                "A,B2\nS,P3,3.0,3.0,P4,4.0,4.0\n"
                "A,L9\nS,P5,5.0,5.0,P6,6.0,6.0\n"
                "A,7X\nS,P4,4.0,4.0,P5,5.0,5.0\n"
                "A,A1\nS,P6,6.0,6.0,P1,1.0,1.0\n");
  ASSERT_EQ(NAV_LoadDatabase(), 1);
  ASSERT_EQ(NAV_AirwayCount, 7);
  struct Case {
    const char* name;
    std::vector<std::string> firstFixes;  // of each airway found, in file order
  };
  const Case kCases[] = {
      {"Y1", {"PAM"}}, {"L9", {"P1", "P5"}}, {"UL9", {"P2"}}, {"B2", {"P3"}}, {"7X", {"P4"}}, {"A1", {"P6"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const AirwayRecord* found[4];
    int count = NAV_FindAirways(found, Wide(c.name));
    std::vector<std::string> firstFixes;
    for (int i = 0; i < count; ++i) {
      // Two fixes mean a single segment, so the two L9 entries stay separate airways and are not
      // joined into one.
      ASSERT_EQ(found[i]->FixCount, 2);
      firstFixes.push_back(IdentOf(NAV_Records[found[i]->Fixes[0]]));
    }
    EXPECT_EQ(firstFixes, c.firstFixes);
  }
}

TEST_F(NavDatabase, AirwaySearchStopsAt64Hits) {
  std::string airways;
  for (int i = 0; i < 70; ++i) airways += "A,UL9\nS,P1,1.0,1.0,P2,2.0,2.0\n";
  WriteDatabase(kAirports, kNavaids, kWaypoints, airways);
  ASSERT_EQ(NAV_LoadDatabase(), 1);
  ASSERT_EQ(NAV_AirwayCount, 70);
  // The array has room for all 70 airways, so the limit that stops the search is
  // NAV_MAX_AIRWAY_HITS and not the size of the output.
  const AirwayRecord* found[80];
  EXPECT_EQ(NAV_FindAirways(found, Wide("UL9")), NAV_MAX_AIRWAY_HITS);
}

// ---------------------------------------------------------------------------------------------
// The sample data set of the stand-in host
// ---------------------------------------------------------------------------------------------

TEST(NavSampleData, LoadsAndKnowsEveryAirwayFix) {
  // This test does not use the fixture, so it has to name the host folder itself before the load.
  os::SetHostRoot(SKARN_HOST_ROOT);
  ASSERT_EQ(NAV_LoadDatabase(), 1);
  EXPECT_GT(NAV_RecordCount, 20);
  EXPECT_GE(NAV_AirwayCount, 2);
  int32_t hits[4];
  ASSERT_EQ(NAV_FindIdentInDatabase(hits, Wide("EGLL")), 1);
  const NavRecord& heathrow = NAV_Records[hits[0]];
  ASSERT_GE(heathrow.Data[NAV_DATA_RUNWAY_COUNT], 2);
  // Every airway fix of the sample is in the database.
  for (int32_t a = 0; a < NAV_AirwayCount; ++a) {
    for (int32_t f = 0; f < NAV_Airways[a].FixCount; ++f) {
      // A fix that matched no record is stored as a negative index, so this check finds names in
      // the airway file that the other data files lack.
      EXPECT_GE(NAV_Airways[a].Fixes[f], 0) << WideToText(NAV_Airways[a].Name, 9) << " fix " << f;
    }
  }
  // Runway 27L at Heathrow: true course about 269.7, so magnetic about 270 with the small
  // westerly variation of the region.
  ASSERT_EQ(NAV_FindIdent(hits, Wide("EGLL27L")), 1);
  EXPECT_GT(heathrow.MagVar, -2.0f);
  EXPECT_LT(heathrow.MagVar, 1.0f);
  // The tables are released last, because heathrow refers into NAV_Records and must not be read
  // after this.
  NAV_FreeDatabase();
}
