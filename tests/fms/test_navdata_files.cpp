// The readers of the navigation data text files and the magnetic-variation grid, each on a
// small fixture with good, broken and CR LF lines.
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "fms_fixture.h"

namespace {

// The database record with this ident (the records are sorted by latitude after the load).
const NavRecord* Find(const std::string& ident) {
  // A linear search that returns the first match. The pointer leads straight into NAV_Records, so
  // it is meaningful only while the loaded table stands; callers test it for null before use.
  for (int32_t i = 0; i < NAV_RecordCount; ++i) {
    if (IdentOf(NAV_Records[i]) == ident) return &NAV_Records[i];
  }
  return nullptr;
}

// A complete eight-field airport line; the last two fields are the transition altitude and the
// transition level.
constexpr const char* kOneAirport = "A,EGLL,LONDON HEATHROW,51.4775,-0.461389,83,6000,7000\n";

}  // namespace

class NavDataFiles : public HostFolder {};

// ---------------------------------------------------------------------------------------------
// Line and field rules
// ---------------------------------------------------------------------------------------------

TEST_F(NavDataFiles, FieldsEndAtCommasOrTheLineEnd) {
  // The second member says whether the text reaches a real line end. Only then may the end of the
  // text close a field.
  NavLine line{"AB,,CDEFGH,last", true};
  std::string_view field;
  // The return value is the position where the next field starts, here 3, just after the first
  // comma, or -1 on failure.
  int next = NAV_NextField(field, line, 0, 5);
  EXPECT_EQ(field, "AB");
  EXPECT_EQ(NAV_NextField(field, line, next, 5), -1) << "an empty field fails";
  // A failed call gives no position to go on from, so the test steps over the second comma itself:
  // 3 + 1 = 4, the C of CDEFGH.
  next = NAV_NextField(field, line, next + 1, 3);
  EXPECT_EQ(field, "CDE") << "cut to the maximum, the rest skipped";
  next = NAV_NextField(field, line, next, 8);
  EXPECT_EQ(field, "last");
  EXPECT_EQ(NAV_NextField(field, line, next, 8), -1) << "nothing after the line end";

  NavLine split{"AB,CD", false};  // a line cut at 255 characters has no line end
  next = NAV_NextField(field, split, 0, 8);
  // CD runs into the end of the text with neither a comma nor a line end behind it, so it may be
  // only part of a field and is refused.
  EXPECT_EQ(NAV_NextField(field, split, next, 8), -1);
}

TEST_F(NavDataFiles, LinesEndInLfOrCrLfAndLongLinesAreSplit) {
  // Both line ends are mixed in one file, and the last line has none. The 300 characters exceed
  // the 255 of one line, so five lines are read as six pieces.
  Write("Meridane/NavData/lines.txt", "one\r\ntwo\nthree\r\n" + std::string(300, 'x') + "\nlast");
  NavTextFile file;
  ASSERT_TRUE(NAV_OpenTextFile(file, "Meridane\\NavData\\lines.txt"));
  std::vector<std::string> texts;
  std::vector<bool> ended;
  NavLine line;
  while (NAV_NextLine(file, line)) {
    // The text is copied into a string because the next call refills the same line object.
    texts.emplace_back(line.Text);
    ended.push_back(line.Ended);
  }
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[0], "one");
  EXPECT_EQ(texts[1], "two");
  EXPECT_EQ(texts[2], "three");
  EXPECT_EQ(texts[3].size(), 255u);
  // The first piece is marked as not ended; the 300 - 255 = 45 characters left over come back as a
  // line of their own.
  EXPECT_FALSE(ended[3]);
  EXPECT_EQ(texts[4].size(), 45u);
  EXPECT_EQ(texts[5], "last");
  EXPECT_TRUE(ended[5]) << "the end of the file closes the last line";
}

TEST_F(NavDataFiles, NumbersAreScannedLikeTheCLibraryWithoutItsLocale) {
  struct Case {
    const char* text;
    bool found;
    double value;
  };
  // The longest leading part that forms a number counts and the rest is ignored: 52.5l gives 52.5
  // and 1e2x gives 100. A text without digits, such as a lone minus sign, is not found.
  constexpr Case kCases[] = {
      {"52.5l", true, 52.5}, {" -4.25", true, -4.25}, {"+000150.00", true, 150.0}, {"abc", false, 0.0},
      {".5", true, 0.5},     {"1e2x", true, 100.0},   {"-", false, 0.0},
  };
  // A locale with a decimal comma must not change the reading, where such a locale exists.
  const char* commaLocale = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    double value = -99.0;
    EXPECT_EQ(NAV_ScanReal(c.text, value), c.found);
    // What a failed scan leaves in the value is not part of the rule, so it goes unchecked.
    if (c.found) {
      EXPECT_DOUBLE_EQ(value, c.value);
    }
  }
  int32_t integer = 0;
  // The whole-number scan stops at the decimal point, so 52.9 is cut to 52 and not rounded to 53.
  EXPECT_TRUE(NAV_ScanInt("52.9", integer));
  EXPECT_EQ(integer, 52);
  // A number beyond 2147483647 still counts as found and is held at that limit instead of
  // wrapping.
  EXPECT_TRUE(NAV_ScanInt("99999999999", integer));
  EXPECT_EQ(integer, INT32_MAX);
  // The locale belongs to the whole process, so it is set back for the tests that follow. A null
  // result means the switch failed and there is nothing to undo.
  if (commaLocale != nullptr) std::setlocale(LC_NUMERIC, "C");
}

// Every real the scanner reads is the double a correctly rounded decimal scan gives, over
// numbers of the data files' shapes and the shapes around them: many decimals, more digits
// than a whole number of 64 bits holds, values past 2^53, exponents, a trailing letter.
TEST_F(NavDataFiles, RealsAreReadToTheVeryDoubleOfAFullDecimalScan) {
  // With a fixed seed the generator yields the same sequence on every run, so a failing number can
  // be reproduced.
  std::mt19937_64 random(2401);
  auto digits = [&random](int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
    return text;
  };
  // The tails after a plain end test where the scan stops: a bare e is no exponent, and .7 ends a
  // number that already has a point but continues one that has none.
  const char* kTails[] = {"", "", "", "l", ",", "e5", "E-3", "e", ".7"};
  for (int n = 0; n < 50000; ++n) {
    std::string number = digits(static_cast<int>(random() % 5));
    if (random() % 8 != 0) number += "." + digits(static_cast<int>(random() % 14));
    // One number in 16 gets 15 to 24 more digits in front. 2^53 has 16 digits and the largest
    // unsigned 64-bit value 20, so these fall on both sides of those limits.
    if (random() % 16 == 0) number = digits(static_cast<int>(15 + random() % 10)) + number;
    // Zero whole digits and zero decimals can meet, leaving nothing or a lone point, which is no
    // number; the added 0 makes it one.
    if (number.empty() || number == ".") number += "0";
    std::string text = number + kTails[random() % std::size(kTails)];
    double expected = 0.0;
    // from_chars rounds correctly, ignores the locale and stops at the first character that cannot
    // belong to the number, which makes it a fit reference for texts with a tail.
    auto parsed = std::from_chars(text.data(), text.data() + text.size(), expected);
    ASSERT_EQ(parsed.ec, std::errc{}) << text;
    double value = 0.0;
    ASSERT_TRUE(NAV_ScanReal(text, value)) << text;
    // The bytes are compared, so a difference in the last bit fails, and so does a zero of the
    // wrong sign, which == would let pass.
    ASSERT_EQ(std::memcmp(&value, &expected, sizeof value), 0) << text << ": " << value << " != " << expected;
    ASSERT_TRUE(NAV_ScanReal("-" + text, value)) << text;
    ASSERT_EQ(value, -expected) << text;
  }
}

// ---------------------------------------------------------------------------------------------
// Airport file
// ---------------------------------------------------------------------------------------------

TEST_F(NavDataFiles, AirportFileReadsAirportsRunwaysAndTheDatabaseLine) {
  WriteDatabase(
      "X,AIRAC,SAMPLE 2401,0,01JAN24\r\n"
      "A,EGLL,LONDON HEATHROW,51.4775,-0.461389,83,6000,7000\r\n"
      "R,27L,270,12008,0,1,109.50,0,51.464944,-0.434056,78,3.00,0,2,5\r\n"
      "R,27R,270,12802,0,0,110.30,0,51.477000,-0.433000,77,3.00,0,0,0\r\n"
      "C,a comment line of another kind\n"
      "A,EGKK,LONDON GATWICK,51.148056,-0.190278,70000,6000,0\n"
      "A,BAD,SEVEN FIELDS,51.0,-0.1,10,6000\n"
      "R,09,90,5000,0,0,0,0,51.0,-0.1,10,3.00,0,0,0\n"
      "A,EGSS,STANSTED,51.885l,0.235,348,6000,,\n"
      "A,EGGW,LUTON,51.874722,-0.368333,526,6000,7000\n",
      "", "", "");
  ASSERT_EQ(NAV_LoadDatabase(), 1);
  // Of the five airport lines two are bad. Runways go to a table of their own and do not add to
  // this count.
  EXPECT_EQ(NAV_RecordCount, 3);
  // The X line supplies its third field as the name and its fifth as the second text. The program
  // ident checked below appears in no line of the fixture.
  EXPECT_EQ(WideToText(NAV_DatabaseIdent.Name, 17), "SAMPLE 2401");
  EXPECT_EQ(WideToText(NAV_DatabaseIdent.Second, 17), "01JAN24");
  EXPECT_EQ(WideToText(NAV_DatabaseIdent.Program, 17), "PS4052538-352");

  const NavRecord* heathrow = Find("EGLL");
  ASSERT_NE(heathrow, nullptr);
  EXPECT_EQ(heathrow->Type, NAV_TYPE_AIRPORT);
  EXPECT_EQ(WideToText(heathrow->Name, kNavNameUnits), "LONDON HEATHROW");
  EXPECT_EQ(heathrow->Lat, 51477500);
  EXPECT_EQ(heathrow->Lon, -461389);
  EXPECT_EQ(heathrow->Elevation, 83);
  EXPECT_EQ(heathrow->Data[NAV_DATA_TRANSITION_ALT], 6000);
  EXPECT_EQ(heathrow->Data[NAV_DATA_TRANSITION_LEVEL], 7000);
  ASSERT_EQ(heathrow->Data[NAV_DATA_RUNWAY_COUNT], 2);
  // Data slots 1 up to the runway count hold indices into NAV_Runways, not the runways themselves.
  const RunwayRecord& r27L = NAV_Runways[heathrow->Data[1]];
  EXPECT_EQ(WideToText(r27L.RunwayId, 21), "27L");
  EXPECT_EQ(WideToText(r27L.AirportIdent, 5), "EGLL");
  // Frequencies and glide slopes are kept as whole hundredths: 109.50 becomes 10950 and 3.00
  // becomes 300.
  EXPECT_EQ(r27L.IlsFrequency, 10950);
  EXPECT_EQ(r27L.GlideSlope, 300);
  EXPECT_EQ(r27L.Length, 12008);
  // The last two fields of the runway line, 2 and 5, share one byte: 2 x 16 + 5 = 0x25.
  EXPECT_EQ(r27L.Nibbles, 0x25);
  // The line of 27R does carry 110.30, but with its ILS flag at 0 the frequency is not taken over.
  EXPECT_EQ(NAV_Runways[heathrow->Data[2]].IlsFrequency, 0) << "ILS flag 0";

  const NavRecord* gatwick = Find("EGKK");
  ASSERT_NE(gatwick, nullptr);
  // 70000 - 65536 = 4464 is what remains.
  EXPECT_EQ(gatwick->Elevation, static_cast<int16_t>(70000)) << "cut to 16 bits";
  EXPECT_EQ(gatwick->Data[NAV_DATA_TRANSITION_LEVEL], 6000) << "a level of 0 takes the altitude";

  // The seven-field airport is skipped; its runway is stored with its ident but belongs to no
  // airport. The Stansted line with an empty field is skipped and reading goes on to Luton.
  EXPECT_EQ(Find("BAD"), nullptr);
  EXPECT_EQ(Find("EGSS"), nullptr);
  EXPECT_NE(Find("EGGW"), nullptr);
  ASSERT_EQ(NAV_RunwayCount, 3);
  EXPECT_EQ(WideToText(NAV_Runways[2].AirportIdent, 5), "BAD");
  // Gatwick is the last good airport before the skipped one, so a reader that kept it as the
  // current airport would hang runway 09 on it.
  EXPECT_EQ(gatwick->Data[NAV_DATA_RUNWAY_COUNT], 0);
  // The skipped A lines are the two counted here; the C line is passed over without being counted
  // as bad.
  EXPECT_NE(Log().find("airports.txt: 2 bad lines skipped"), std::string::npos) << Log();
}

TEST_F(NavDataFiles, AFourteenthRunwayReplacesTheThirteenth) {
  std::string airports = kOneAirport;
  // Fifteen runways against thirteen slots, so the last slot is overwritten more than once.
  for (int r = 1; r <= 15; ++r) {
    airports += "R," + std::to_string(r) + ",10,5000,0,0,0,0,51.4,-0.4,80,3.00,0,0,0\n";
  }
  WriteDatabase(airports, "", "", "");
  ASSERT_EQ(NAV_LoadDatabase(), 1);
  const NavRecord* airport = Find("EGLL");
  ASSERT_NE(airport, nullptr);
  // The runway table keeps all fifteen; only the airport's list of indices is limited.
  EXPECT_EQ(NAV_RunwayCount, 15);
  EXPECT_EQ(airport->Data[NAV_DATA_RUNWAY_COUNT], 13);
  EXPECT_EQ(WideToText(NAV_Runways[airport->Data[12]].RunwayId, 21), "12");
  // The last slot held 13, then 14, and ends with 15, while slot 12 above is untouched.
  EXPECT_EQ(WideToText(NAV_Runways[airport->Data[13]].RunwayId, 21), "15");
  EXPECT_EQ(airport->Data[14], 6000) << "the transition altitude is not overwritten";
}

// ---------------------------------------------------------------------------------------------
// Navaid and waypoint files
// ---------------------------------------------------------------------------------------------

TEST_F(NavDataFiles, NavaidTypeFollowsTheTwoFlags) {
  WriteDatabase("",
                "VDM,BOTH,113.60,1,1,195,51.1,-0.4,80,GB\n"
                "VOR,VOR ONLY,114.00,1,0,100,51.2,-0.4,80,GB\r\n"
                "DME,DME ONLY,109.50,0,1,25,51.3,-0.4,80,GB\n"
                "ND,NO FLAGS,352.0,0,0,200,51.4,-0.4,80,GB\n"
                "V2,VOR FLAG 2,316.0,2,0,50,51.5,-0.4,80\n"
                "BROKE,EMPTY FIELD,,1,1,100,51.6,-0.4,80,GB\n"
                "AFTER,STILL READ,117.00,1,1,100,51.7,-0.4,80,GB",
                "", "");
  ASSERT_EQ(NAV_LoadDatabase(), 1);
  struct Case {
    const char* ident;
    int32_t type;
    int32_t frequency;
    int32_t rangeClass;
  };
  // A flag counts only when it is 1, so V2 with flag 2 becomes an NDB, and NDB idents gain the
  // letters NB. Frequencies are in hundredths: 113.60 is 11360. The range classes shown fit the
  // range divided by 25, cut to a whole number, less 1: 195 gives 7 - 1 = 6.
  constexpr Case kCases[] = {
      {"VDM", NAV_TYPE_VORDME, 11360, 6}, {"VOR", NAV_TYPE_VOR, 11400, 3},   {"DME", NAV_TYPE_DME, 10950, 0},
      {"NDNB", NAV_TYPE_NDB, 35200, 7},    {"V2NB", NAV_TYPE_NDB, 31600, 1}, {"AFTER", NAV_TYPE_VORDME, 11700, 3},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ident);
    const NavRecord* record = Find(c.ident);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Type, c.type);
    EXPECT_EQ(record->Data[NAV_DATA_FREQUENCY], c.frequency);
    EXPECT_EQ(record->Data[NAV_DATA_RANGE_CLASS], c.rangeClass);
    EXPECT_EQ(record->Elevation, 80);
  }
  EXPECT_EQ(Find("BROKE"), nullptr);
  // Seven lines less the one with the empty frequency. V2 lacks the last field and AFTER has no
  // line end, yet both are stored.
  EXPECT_EQ(NAV_RecordCount, 6);
  // Lines are numbered from 1 in the file, so the log leads straight to the broken entry.
  EXPECT_NE(Log().find("navaids.txt line 6 skipped"), std::string::npos) << Log();
}

TEST_F(NavDataFiles, WaypointFileSkipsBadLinesAndReadsOn) {
  WriteDatabase("", "",
                "TIMBA,50.945278,0.261667,GB\r\n"
                "NOLON,50.9\n"
                "\n"
                "FAR,95.0,0.0,GB\n"
                "WILLO,50.985556,-0.191667\n"
                "LAST,51.0,1.0",
                "");
  ASSERT_EQ(NAV_LoadDatabase(), 1);
  // TIMBA, WILLO and LAST. The other three lines give no record, though the log counts only two of
  // them as bad.
  EXPECT_EQ(NAV_RecordCount, 3);
  const NavRecord* timba = Find("TIMBA");
  ASSERT_NE(timba, nullptr);
  EXPECT_EQ(timba->Type, NAV_TYPE_WAYPOINT);
  EXPECT_EQ(timba->Lat, 50945278);
  EXPECT_EQ(timba->Lon, 261666) << "0.261667 x 10^6 is just below 261667 and truncates";
  // Waypoint lines carry no elevation, so the field holds the marker for a missing value rather
  // than 0, which would be a real height.
  EXPECT_EQ(timba->Elevation, kNoValue);
  EXPECT_NE(Find("WILLO"), nullptr) << "the fourth field may be absent";
  EXPECT_NE(Find("LAST"), nullptr) << "the last line needs no line end";
  EXPECT_EQ(Find("FAR"), nullptr) << "a latitude beyond 90 degrees is refused";
  EXPECT_NE(Log().find("waypoints.txt: 2 bad lines skipped"), std::string::npos) << Log();
}

TEST_F(NavDataFiles, ShortLinesAreAllReadAndReadersStopAtTheirLimit) {
  // Lines far shorter than a typical record line: every one still gets its record.
  std::string waypoints;
  // Each line is only 7 or 8 characters long, 310 bytes for 40 records, so room reckoned from the
  // file size and a typical line length would fall short.
  for (int i = 0; i < 40; ++i) waypoints += "W" + std::to_string(i) + ",1,1\n";
  WriteDatabase("", "", waypoints, "");
  ASSERT_EQ(NAV_LoadDatabase(), 1);
  EXPECT_EQ(NAV_RecordCount, 40);

  // A reader given a limit stops there, says so once and counts the rest.
  Write("Meridane/NavData/more.txt", waypoints);
  NavTextFile file;
  ASSERT_TRUE(NAV_OpenTextFile(file, "Meridane\\NavData\\more.txt"));
  // The reader appends at NAV_RecordCount. Starting a whole leg block further on leaves the 40
  // loaded records and the slots of that block untouched.
  int32_t start = NAV_RecordCount + NAV_PROC_LEG_BLOCK;
  NAV_Records[start + 5].Type = 1234;  // the slot just past the limit
  NAV_RecordCount = start;
  // The limit is an index into the table, not a number of records: from start to start + 5 there
  // is room for five.
  NAV_ReadWaypointFile(file, start + 5);
  EXPECT_EQ(NAV_RecordCount, start + 5);
  EXPECT_EQ(NAV_Records[start + 5].Type, 1234) << "nothing written past the limit";
  // Of 40 lines five are stored; the sixth is the first one refused, and 40 - 5 = 35 are counted.
  EXPECT_EQ(file.RefusedLines, 35);
  EXPECT_NE(Log().find("more.txt line 6 refused: record table full"), std::string::npos) << Log();
  EXPECT_NE(Log().find("more.txt: 35 lines refused"), std::string::npos) << Log();
  // Puts the count back to the 40 records of the load, so the entries written far behind them are
  // no longer counted.
  NAV_RecordCount = 40;
}

// ---------------------------------------------------------------------------------------------
// Airway file
// ---------------------------------------------------------------------------------------------

TEST_F(NavDataFiles, AirwaySegmentsChainIntoFixes) {
  WriteDatabase("", "",
                "AAA,51.0,0.0,X\nBBB,51.1,0.1,X\nCCC,51.2,0.2,X\nDDD,51.3,0.3,X\n",
                "A,L9\r\n"
                "S,AAA,51.0,0.0,BBB,51.1,0.1\r\n"
                "S,BBB,51.1,0.1,CCC,51.2,0.2\r\n"
                "S,CCC,51.2,0.2,DDD,51.3,0.3\r\n"
                "A,M1\n"
                "S,AAA,51.0,0.0,BBB,51.1,0.1\n"
                "S,BBB,51.1,0.1,CCC,,0.2\n"
                "S,CCC,51.2,0.2,DDD,51.3,0.3\n"
                "A,N2\n"
                "S,DDD,51.3,0.3,ZZZZZ,52.0,1.0\n");
  ASSERT_EQ(NAV_LoadDatabase(), 1);
  ASSERT_EQ(NAV_AirwayCount, 3);
  // The largest number of segments on one airway, here the three of L9; three chained segments
  // make four fixes.
  EXPECT_EQ(NAV_AirwayMaxSegments, 3);
  auto fixes = [](const AirwayRecord& airway) {
    std::vector<std::string> idents;
    for (int i = 0; i < airway.FixCount; ++i) {
      // Fixes holds indices into NAV_Records, so a negative one must be caught before it is used
      // to look up an ident.
      idents.push_back(airway.Fixes[i] < 0 ? "-" : IdentOf(NAV_Records[airway.Fixes[i]]));
    }
    return idents;
  };
  // Each segment starts where the one before ended, so the shared fix is stored once: four fixes,
  // not six.
  EXPECT_EQ(fixes(NAV_Airways[0]), (std::vector<std::string>{"AAA", "BBB", "CCC", "DDD"}));
  // A broken segment is skipped; the next one starts again from its own from-fix.
  EXPECT_EQ(fixes(NAV_Airways[1]), (std::vector<std::string>{"AAA", "BBB", "CCC", "DDD"}));
  // A fix that is in no database is -1.
  EXPECT_EQ(fixes(NAV_Airways[2]), (std::vector<std::string>{"DDD", "-"}));
}

// ---------------------------------------------------------------------------------------------
// Magnetic variation
// ---------------------------------------------------------------------------------------------

TEST_F(NavDataFiles, MagneticGridIsReadLongitudeMajorInUnitsOf0_0055Degrees) {
  // A header of 136 bytes is followed by a 16-bit value for each of 181 latitudes at 360
  // longitudes: 136 + 2 x 65160 = 130456 bytes.
  std::string grid(136 + 2 * 181 * 360, '\0');
  auto put = [&grid](int lat, int lon, int16_t value) {
    // Longitudes count eastwards from 0 to 359, so -1 is stored as 359.
    int east = lon >= 0 ? lon : lon + 360;
    // All latitudes of one longitude lie together, from -90 upwards. Latitude 51 at longitude 0 is
    // entry 51 + 90 = 141, at byte 136 + 282 = 418.
    size_t offset = 136 + 2 * static_cast<size_t>(east * 181 + lat + 90);
    // The low byte comes first: -100 is 0xFF9C, written as 9C and then FF.
    grid[offset] = static_cast<char>(value & 0xFF);
    grid[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
  };
  put(51, 0, -100);    // -0.55 degrees
  put(51, -1, 1000);   // 5.5 degrees, a western longitude
  put(-34, 151, 2300);
  put(-90, -180, 7);   // first row, first column
  put(90, -180, -7);   // reached only through longitude 180 of latitude 89
  Write("Scenery/BASE/Scenery/magdec.bgl", grid);
  NAV_LoadMagVarGrid();
  // The position is cut to whole degrees, here 51 and 0, with no interpolation between cells: -100
  // x 0.0055 = -0.55.
  EXPECT_NEAR(NAV_MagVarAt(51400000, 200000), -0.55f, 1e-5);
  // -1.2 is cut to -1, not lowered to -2, so the value stored for longitude -1 is found.
  EXPECT_NEAR(NAV_MagVarAt(51400000, -1200000), 5.5f, 1e-5) << "whole degrees truncate toward zero";
  EXPECT_NEAR(NAV_MagVarAt(-34500000, 151900000), 12.65f, 1e-4);
  EXPECT_NEAR(NAV_MagVarAt(-90000000, -180000000), 7 * 0.0055f, 1e-6);
  // At longitude 180 the look-up for latitude 89 returns the value that was stored for latitude
  // 90.
  EXPECT_NEAR(NAV_MagVarAt(89500000, 180000000), -7 * 0.0055f, 1e-6);
  EXPECT_EQ(NAV_MagVarAt(90000000, 0), 0.0f) << "latitude 90 is outside the cells";
  // A position marked as missing gives zero variation, so callers get a usable number.
  EXPECT_EQ(NAV_MagVarAt(kNoValue, kNoValue), 0.0f);
}

TEST_F(NavDataFiles, MissingOrShortGridLeavesTheVariationZero) {
  NAV_LoadMagVarGrid();
  EXPECT_EQ(NAV_MagVarAt(51400000, 200000), 0.0f);
  // Byte 418, where the value for this position would lie, is inside these 1000 bytes. A reader
  // that accepted part of a grid would return 0x7F7F = 32639 x 0.0055, about 179.5 degrees,
  // instead of 0.
  Write("Scenery/BASE/Scenery/magdec.bgl", std::string(1000, '\x7f'));
  NAV_LoadMagVarGrid();
  EXPECT_EQ(NAV_MagVarAt(51400000, 200000), 0.0f);
}
