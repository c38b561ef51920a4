// Entry parsers and text formatters over tables of good and bad entries.
#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstring>
#include <string>

#include "cdu/cdu_latrev.h"
#include "cdu/cdu_parse.h"
#include "cdu/cdu_progress.h"
#include "fms/fms.h"
#include "fms/navdb.h"
#include "platform/gfx/calllog.h"

namespace {

// Turning both sides into std::string makes EXPECT_EQ compare the characters; two char16_t
// pointers would be compared as addresses.
std::string Utf8(const char16_t* text) { return gfx::ToUtf8(text); }

}  // namespace

// A flight level counts hundreds of feet, so FL350 gives 350 * 100 = 35000. Both notations share
// the limits -100 and 35000, ends included: FL-1 and -100 pass, FL-2 and 35001 give kNoValue. Zero
// is a real altitude and must not be mistaken for a missing one.
TEST(CduParse, AltitudeEntriesGiveFeetOrNoValue) {
  struct Case {
    const char16_t* text;
    int32_t feet;
  };
  const Case cases[] = {
      {u"FL350", 35000},    {u"FL351", kNoValue}, {u"FL-1", -100},  {u"FL-2", kNoValue},
      {u"FL0", 0},          {u"35000", 35000},    {u"35001", kNoValue},
      {u"-100", -100},      {u"-101", kNoValue},  {u"ABC", kNoValue},
      {u"FL", kNoValue},    {u"", kNoValue},      {u"4500FT", 4500},  // what follows is ignored
      {u"99999999999", kNoValue},                                      // beyond 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    EXPECT_EQ(CDU_ParseAltitudeEntry(c.text), c.feet);
  }
}

TEST(CduParse, PositionEntriesAreDegreesAndMinutesInsideTheirLimits) {
  struct Case {
    const char16_t* text;
    bool latitude;
    int32_t accepted;
    int32_t microDeg;
  };
  const Case cases[] = {
      {u"5130.5N", true, 1, 51508333},   {u"5130.5S", true, 1, -51508333},
      {u"5175N", true, 0, 0},            {u"5160.0N", true, 0, 0},  // 60 minutes or more
      {u"5175.0N", true, 0, 0},          {u"00060.0E", false, 0, 0},
      {u"5159.9N", true, 1, 51998333},
      {u"8959.9N", true, 1, 89998333},   {u"9000.0N", true, 0, 0},   // not strictly inside
      {u"9000.0S", true, 0, 0},          {u"5130.5X", true, 0, 0},   {u"51305.0N", true, 0, 0},  // 8 characters
      {u"N", true, 0, 0},                {u"", true, 0, 0},          {u"5130.5E", true, 0, 0},
      {u"0005.1N", true, 1, 85000},      {u"0010.2S", true, 1, -170000},  // read from the digits
      {u"00023.4E", false, 1, 390000},
      {u"00010.0W", false, 1, -166666},  {u"17959.9E", false, 1, 179998333},
      {u"18000.0E", false, 0, 0},        {u"000430E", false, 1, 4500000},
      {u"000430.0E", false, 0, 0},       // 9 characters
      {u"0010.0N", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    // The start value is one that no row expects, so a parser that wrote a zero before refusing
    // would be noticed.
    int32_t value = 12345;
    int32_t result = c.latitude ? CDU_ParseLatitudeEntry(&value, c.text) : CDU_ParseLongitudeEntry(&value, c.text);
    EXPECT_EQ(result, c.accepted);
    EXPECT_EQ(value, c.accepted ? c.microDeg : 12345);  // a refusal leaves the output alone
  }
}

// Bearings and courses run from 0 up to, but not including, 360. A whole entry must still be at
// least 1 after its fraction is dropped, so 0.99 is refused while 360 passes. NAN and INF are
// listed because the C library's number conversion would accept them. Letters after a number are
// ignored, as in 45X.
TEST(CduParse, BearingCourseAndWholeEntriesKeepTheirRanges) {
  struct Case {
    const char16_t* text;
    int32_t bearing, course, whole;
  };
  const Case cases[] = {
      {u"0", 1, 1, 0},     {u"359.9", 1, 1, 1}, {u"360", 0, 0, 1}, {u"-1", 0, 0, 0},
      {u"1", 1, 1, 1},     {u"0.99", 1, 1, 0},  {u"ABC", 0, 0, 0}, {u"", 0, 0, 0},
      {u"NAN", 0, 0, 0},   {u"INF", 0, 0, 0},   {u"45X", 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    double bearing = -1.0;
    int32_t course = -1;
    int32_t whole = -1;
    EXPECT_EQ(CDU_ParseBearingEntry(c.text, &bearing), c.bearing);
    EXPECT_EQ(CDU_ParseCourseEntry(c.text, &course), c.course);
    EXPECT_EQ(CDU_ParseWholeEntry(&whole, c.text), c.whole);
  }
  // The table above checks the return codes; these calls check the stored values, a bearing with
  // its fraction and a whole number without it.
  double bearing = 0.0;
  ASSERT_EQ(CDU_ParseBearingEntry(u"359.9", &bearing), 1);
  EXPECT_DOUBLE_EQ(bearing, 359.9);
  int32_t whole = 0;
  ASSERT_EQ(CDU_ParseWholeEntry(&whole, u"12.9"), 1);
  EXPECT_EQ(whole, 12);  // truncated
}

// The entry is rounded to hundredths first, and that rounded value decides the unit: 0.994 gives
// 99 hundredths and stays a Mach number, while 0.995 gives 100, which is 1.00 and so counts as 1
// knot. Knots then lose their fraction (250.7 gives 250) and their sign (-250 gives 250).
TEST(CduParse, SpeedEntriesAreKnotsOrMachInHundredths) {
  struct Case {
    const char16_t* text;
    // 1 means knots. 0 means either a Mach number or a refused entry, so a caller has to look at
    // the output to tell the two apart.
    int32_t result;
    int32_t out;
  };
  const Case cases[] = {
      {u"250", 1, 250},  {u".78", 0, 78},   {u"0.78", 0, 78}, {u"0.995", 1, 1},  // rounds to 1.00
      {u"-250", 1, 250}, {u"0.994", 0, 99}, {u"250.7", 1, 250}, {u"ABC", 0, -7},  // output unchanged
      {u"", 0, -7},      {u"INF", 0, -7},
      // Half a hundredth rounds up from the typed digits, which a double holds a little below.
      {u".575", 0, 58},  {u".285", 0, 29},  {u"0.005", 0, 1},  {u"0.0049", 0, 0}, {u"99.995", 1, 100},
      {u"2.5E2", 1, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    // With -7 in place beforehand, 0.0049, which is accepted and writes 0, can be told from ABC,
    // which writes nothing; both return 0.
    int32_t out = -7;
    EXPECT_EQ(CDU_ParseSpeedEntry(&out, c.text), c.result);
    EXPECT_EQ(out, c.out);
  }
}

TEST(CduParse, SlashEntriesSplitAtTheFirstSlash) {
  struct Case {
    const char16_t* text;
    // Bit 1 is set when there is text to the left of the slash and bit 2 when there is text to the
    // right, so 120/35 gives 3, /35 gives 2 and a lone slash gives 0.
    int32_t mask;
    const char* left;
    const char* right;
  };
  const Case cases[] = {
      {u"120/35", 3, "120", "35"}, {u"120", 1, "120", ""},   {u"/35", 2, "", "35"},
      {u"120/", 1, "120", ""},     {u"", 0, "", ""},         {u"/", 0, "", ""},
      {u"A/B/C", 3, "A", "B/C"},
      {u"ABCDEFGHIJKLMNOPQRSTUVWXYZ/1", 3, "ABCDEFGHIJKLMNOPQRSTUVW", "1"},  // cut to 23
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    CduText left, right;
    EXPECT_EQ(CDU_SplitSlashEntry(left, right, c.text), c.mask);
    EXPECT_EQ(Utf8(left), c.left);
    EXPECT_EQ(Utf8(right), c.right);
  }
}

// A one-airport database whose transition altitude and level the formatter looks up.
class CduFormatAltitude : public ::testing::Test {
 protected:
  // The two transition values differ so that the tests can tell which one the formatter used: 5000
  // ft lies above the altitude of 4000 but below the level of 6000. The loaded table is set aside
  // first, because the formatter reads it through globals.
  void SetUp() override {
    saved_ = {NAV_Records, NAV_RecordCount};
    airport_ = {};
    airport_.Data[NAV_DATA_TRANSITION_ALT] = 4000;
    airport_.Data[NAV_DATA_TRANSITION_LEVEL] = 6000;
    NAV_Records = &airport_;
    NAV_RecordCount = 1;
  }
  // airport_ goes away with the fixture, so the globals must stop pointing at it before another
  // test reads them.
  void TearDown() override {
    NAV_Records = saved_.first;
    NAV_RecordCount = saved_.second;
  }
  // An index of -1 stands for no airport. A `which` of 0 compares with the transition altitude and
  // 1 with the transition level; with 2 the airport's values are not used.
  std::string Format(int32_t feet, int32_t index, int32_t which) {
    char16_t out[kCduAltitudeTextUnits];
    CDU_FormatAltitude(out, feet, index, which);
    return Utf8(out);
  }
  NavRecord airport_;
  std::pair<NavRecord*, int32_t> saved_;
};

// The change to a flight level comes strictly above a limit: 4000 ft at a transition altitude of
// 4000 stays in feet, and so does 18000 ft without an airport, while 18500 gives FL185. The texts
// are five characters wide, padded on the right, so a shorter value covers a longer one on the
// screen.
TEST_F(CduFormatAltitude, FlightLevelAboveTheFixedLimitOrTheAirportsTransition) {
  struct Case {
    int32_t feet, index, which;
    const char* text;
  };
  const Case cases[] = {
      {18500, -1, 0, "FL185"}, {18500, 0, 0, "FL185"}, {18000, -1, 0, "18000"},
      {5000, 0, 0, "FL050"},   {4000, 0, 0, "4000 "},  {5000, 0, 1, "5000 "},  // the level of which = 1
      {6100, 0, 1, "FL061"},   {5000, 1, 0, "5000 "},  // index past the database
      {5000, 0, 2, "5000 "},   {-100, -1, 0, "-100 "},  {0, -1, 0, "0    "},
      {kNoValue, -1, 0, "     "}, {kNoValue, 0, 0, "     "},  // no value: blanks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feet);
    EXPECT_EQ(Format(c.feet, c.index, c.which), c.text);
  }
  // An airport without a transition value has the fixed limit only.
  airport_.Data[NAV_DATA_TRANSITION_ALT] = 0;
  // The formatter sees the changed value because NAV_Records points at airport_ itself. The same
  // 5000 ft gave FL050 in the table; a zero taken as a real limit would still give it.
  EXPECT_EQ(Format(5000, 0, 0), "5000 ");
}

TEST(CduFormat, PositionsCoursesAndSpeedTargets) {
  char16_t text[kCduPositionTextUnits];
  struct Position {
    int32_t microDeg;
    bool latitude;
    const char* text;
  };
  // Minutes are the fraction of a degree times 60, to one decimal: 51508333 gives 0.508333 * 60 =
  // 30.49998, shown as 30.5. Latitudes have two degree digits and longitudes three, and the sign
  // becomes the hemisphere letter.
  const Position positions[] = {
      {51508333, true, "5130.5N"}, {4500000, true, "0430.0N"},   {-4500000, false, "00430.0W"},
      {-33950000, true, "3357.0S"}, {179990000, false, "17959.4E"}, {0, true, "0000.0N"},
      // Minutes that round to 60.0 carry into the degrees.
      {51999999, true, "5200.0N"}, {-179999999, false, "18000.0W"},
      {2500, true, "0000.2N"},  // 0.15 minute exactly, half up
  };
  for (const Position& p : positions) {
    SCOPED_TRACE(p.text);
    if (p.latitude) {
      CDU_FormatLatitude(text, p.microDeg);
    } else {
      CDU_FormatLongitude(text, p.microDeg);
    }
    EXPECT_EQ(Utf8(text), p.text);
  }
  CDU_FormatCourse(text, 5.4);
  EXPECT_EQ(Utf8(text), "005");
  CDU_FormatCourse(text, 359.0);
  EXPECT_EQ(Utf8(text), "359");

  char16_t speed[8];
  // 280 knots up to 29000 ft and Mach .70 above it. The altitude itself still belongs to the
  // knots.
  const SpeedSchedule climb{280, 0.70f, 29000};
  FlightPlanLeg leg{};
  struct Speed {
    SpeedSchedule schedule;
    int32_t predictedFt;
    const char* text;
  };
  // The leg's predicted altitude picks the speed. A schedule whose knots are -1 shows dashes even
  // at 31000 ft, where its Mach number would otherwise apply.
  const Speed speeds[] = {
      {climb, 31000, ".70"}, {climb, 29000, "280"}, {{-1, 0.7f, 29000}, 31000, "---"}, {{95, 0.7f, 29000}, 1000, " 95"},
  };
  for (const Speed& s : speeds) {
    SCOPED_TRACE(s.text);
    leg.PredAltitude = s.predictedFt;
    CDU_FormatSpeedSchedule(speed, std::size(speed), s.schedule, leg);
    EXPECT_EQ(Utf8(speed), s.text);
  }
  // The schedule keeps its Mach number as a float, and 0.70f widened to double is not the double
  // 0.70, so the expected value has to be widened in the same way.
  EXPECT_DOUBLE_EQ(FMS_SpeedAtAltitude(climb, 29001), static_cast<double>(0.70f));
  EXPECT_DOUBLE_EQ(FMS_SpeedAtAltitude(climb, 29000), 280.0);
}

TEST(CduListRows, ProcedureNamesFillSixRowsAndEmptyThosePastTheEnd) {
  const CduProcedureName names[] = {u"BPK7F", u"CPT3G", u"DVR1A", u"LAM2X", u"MAY1C", u"OCK2H", u"WOBUN3A"};
  CduPage& page = CDU_PageTable[CDU_SID_PAGE];
  // Old text goes into the rows first, so that a row past the end passes if it is emptied and
  // fails if it is merely skipped.
  for (int row = 0; row < kCduRowsPerSide; ++row) {
    CDU_SetText(page.Data[row], u"OLD");
    CDU_SetText(page.Label[row], u"LABEL");
  }
  // From the fifth name on: rows 0-2 show names 4-6, rows 3-5 are past the end.
  CDU_ForEachRow(0, 6, 4, 7, CDU_FillProcedureRow, names, CDU_SID_PAGE, 0);
  const char* expected[] = {"MAY1C", "OCK2H", "WOBUN3A", "", "", ""};
  for (int row = 0; row < kCduRowsPerSide; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Utf8(page.Data[row]), expected[row]);
  }
  // Filling a row clears its label too, which held LABEL before the call.
  EXPECT_EQ(Utf8(page.Label[0]), "");
  // A row offset beyond the six rows writes nothing outside the page.
  CDU_ForEachRow(4, 6, 0, 7, CDU_FillProcedureRow, names, CDU_SID_PAGE, 0);
  // The row offset moves the rows, not the names: row 4 takes the first name and row 5 the second.
  // The remaining names have no row left.
  EXPECT_EQ(Utf8(page.Data[5]), "CPT3G");
}

TEST(CduListRows, RunwayRowsShowTheDesignatorsOfTheIndexedRunways) {
  // The zero fill also ends the designators, since std::copy below brings over three characters
  // and no terminator.
  RunwayRecord runways[2] = {};
  std::u16string_view a = u"27L", b = u"09R";
  std::copy(a.begin(), a.end(), runways[0].RunwayId);
  std::copy(b.begin(), b.end(), runways[1].RunwayId);
  RunwayRecord* savedRunways = NAV_Runways;
  int32_t savedCount = NAV_RunwayCount;
  NAV_Runways = runways;
  NAV_RunwayCount = 2;
  const int32_t list[] = {1, 0, 7};  // 7 is no runway of the table
  CduPage& page = CDU_PageTable[CDU_STAR_PAGE];
  // The list holds indexes into NAV_Runways, so its order decides the rows: entry 1 comes first
  // and shows 09R. These rows go to the right side of the page, which starts at Data[6].
  CDU_ForEachRow(0, 6, 0, 3, CDU_FillRunwayRow, list, CDU_STAR_PAGE, 0);
  // The globals are put back before the checks, as they must not keep pointing at a local array
  // once the test returns.
  NAV_Runways = savedRunways;
  NAV_RunwayCount = savedCount;
  EXPECT_EQ(Utf8(page.Data[6]), "09R");
  EXPECT_EQ(Utf8(page.Data[7]), "27L");
  EXPECT_EQ(Utf8(page.Data[8]), "");
  // The list has three entries, so the fourth row is past its end.
  EXPECT_EQ(Utf8(page.Data[9]), "");
}

namespace {

// A small database in place of the loaded one: three fixes and two airways.
class CduListDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = {NAV_Records, NAV_RecordCount, NAV_RecordCapacity, NAV_Airways, NAV_AirwayCount};
    const char* idents[] = {"LAM", "BPK", "TOTRI"};
    for (int k = 0; k < 3; ++k) {
      records_[k] = {};
      NAV_WidenText(records_[k].Ident, kNavIdentUnits, idents[k]);
      // A latitude of its own for each record lets a test see which one was copied: BPK, at index
      // 1, has 51000001.
      records_[k].Lat = 51000000 + k;
    }
    airways_[0] = {u"UL9", 0, nullptr};
    airways_[1] = {u"UN14", 0, nullptr};
    NAV_Records = records_;
    NAV_RecordCount = NAV_RecordCapacity = 3;
    NAV_Airways = airways_;
    NAV_AirwayCount = 2;
  }
  // All five globals go back together, since a pointer left with the count of another table would
  // let lookups run past its end.
  void TearDown() override {
    NAV_Records = saved_.records;
    NAV_RecordCount = saved_.count;
    NAV_RecordCapacity = saved_.capacity;
    NAV_Airways = saved_.airways;
    NAV_AirwayCount = saved_.airwayCount;
  }
  // The members follow the order of the braces in SetUp. Swapping the two int32_t counts in one
  // place would still compile, so change both together.
  struct Saved {
    NavRecord* records;
    int32_t count, capacity;
    AirwayRecord* airways;
    int32_t airwayCount;
  } saved_{};
  NavRecord records_[3];
  AirwayRecord airways_[2];
};

// The four texts of a row of `page`: left label, left data, right label, right data.
std::array<std::string, 4> RowTexts(const CduPage& page, int row) {
  return {Utf8(page.Label[row]), Utf8(page.Data[row]), Utf8(page.Label[row + kCduRowsPerSide]),
          Utf8(page.Data[row + kCduRowsPerSide])};
}

}  // namespace

TEST_F(CduListDatabase, AirwayRowsShowTheAirwayAndItsToFixOrBoxesToFill) {
  const CduAirwayRow rows[] = {
      {0, 2, 0},    // UL9 to TOTRI
      {1, -1, 2},   // UN14, no TO fix chosen yet
      {-1, -1, -1}, // the empty row behind the last airway
      {5, 1, 0},    // no such airway: shown as a row to fill
      {0, 9, 0},    // no such TO fix
  };
  CduPage& page = CDU_PageTable[CDU_AIRWAYS];
  for (int row = 0; row < kCduRowTexts; ++row) {
    CDU_SetText(page.Label[row], u"OLD");
    CDU_SetText(page.Data[row], u"OLD");
  }
  // Rows 1 to 5 of the page from the second entry on: four entries, then one row past the end.
  CDU_ForEachRow(1, 5, 1, 5, CDU_FillAirwayRow, rows, CDU_AIRWAYS, 0);
  using Texts = std::array<std::string, 4>;
  EXPECT_EQ(RowTexts(page, 0), (Texts{"OLD", "OLD", "OLD", "OLD"}));  // below the row offset
  EXPECT_EQ(RowTexts(page, 1), (Texts{" VIA", "UN14", "TO ", "[   ]"}));
  EXPECT_EQ(RowTexts(page, 2), (Texts{" VIA", "[   ]", "", ""}));
  // The TO fix of this entry exists, but it is not shown while the airway is unknown; the whole
  // right side stays empty.
  EXPECT_EQ(RowTexts(page, 3), (Texts{" VIA", "[   ]", "", ""}));
  // Index 9 is beyond the three records, so the fix is offered as boxes to fill, just like the -1
  // of a fix not chosen yet.
  EXPECT_EQ(RowTexts(page, 4), (Texts{" VIA", "UL9", "TO ", "[   ]"}));
  EXPECT_EQ(RowTexts(page, 5), (Texts{"", "", "", ""}));

  CDU_ForEachRow(0, 1, 0, 5, CDU_FillAirwayRow, rows, CDU_AIRWAYS, 0);
  // The call above started at the second entry; this one shows the first, where both the airway
  // and the fix are found.
  EXPECT_EQ(RowTexts(page, 0), (Texts{" VIA", "UL9", "TO ", "TOTRI"}));
}

TEST(CduListRows, ResetAirwayEntriesLeavesOneEmptyRowAndTheFirstRowShown) {
  CDU_AirwayRows[0] = {1, 2, 3};
  // The last place of the buffer lies far beyond the count set below, so the reset has to clear
  // the whole buffer and not just the rows in use.
  CDU_AirwayRows[kCduAirwayRowCapacity - 1] = {1, 2, 3};
  CDU_AirwayRowCount = 3;
  CDU_PageTable[CDU_AIRWAYS].Param = 4;
  CDU_ResetAirwayEntries();
  for (const CduAirwayRow& row : CDU_AirwayRows) {
    EXPECT_EQ(row.Airway, -1);
    EXPECT_EQ(row.ToFix, -1);
    EXPECT_EQ(row.FromFix, -1);
  }
  // An emptied list still counts one row, the blank one in which the first airway is entered.
  EXPECT_EQ(CDU_AirwayRowCount, 1);
  EXPECT_EQ(CDU_PageTable[CDU_AIRWAYS].Param, 0);

  // The FMS reset empties the list with the AIRWAYS page's template.
  CDU_AirwayRows[0] = {1, 2, 3};
  CDU_AirwayRowCount = 2;
  CDU_InitPageTable();
  EXPECT_EQ(CDU_AirwayRows[0].Airway, -1);
  EXPECT_EQ(CDU_AirwayRowCount, 1);
}

TEST(CduListRows, FileRowsShowTheNameInCapitalsWithoutItsExtension) {
  CduFileName names[kCduFileListRows] = {"route1.rte", "EGLLLFPG.flt", "a.b.c", "", "caf\xe9 state.sav"};
  // The name has 31 letters before its extension, more than a row can show.
  std::strcpy(names[3], "averyveryverylongnamethatgoeson.sav");
  CduPage& page = CDU_PageTable[CDU_PAGE_FILE_LIST];
  for (int row = 0; row < kCduRowTexts; ++row) CDU_SetText(page.Data[row], u"OLD");
  CDU_ForEachRow(0, 6, 0, 5, CDU_FormatFileRow, names, CDU_PAGE_FILE_LIST, 0);
  // The name is cut at its first dot, so a.b.c leaves A. The long name keeps 22 letters, which
  // with the leading < makes 23 characters. The byte E9 is read as an accented e and gets its
  // accented capital. The sixth row is past the five entries.
  const char* expected[] = {"<ROUTE1", "<EGLLLFPG", "<A", "<AVERYVERYVERYLONGNAMET", "<CAF\u00c9 STATE", ""};
  for (int row = 0; row < kCduRowsPerSide; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Utf8(page.Data[row]), expected[row]);
    EXPECT_EQ(Utf8(page.Data[row + kCduRowsPerSide]), "");  // the right side is emptied
  }
  // A list position beyond the six names of the buffer shows nothing.
  CDU_ForEachRow(0, 1, kCduFileListRows, 12, CDU_FormatFileRow, names, CDU_PAGE_FILE_LIST, 0);
  // Row 0 showed <ROUTE1 after the first call, so the empty text means that it was cleared.
  EXPECT_EQ(Utf8(page.Data[0]), "");
}

TEST_F(CduListDatabase, DuplicateNameChoicesOfProgressFillTheirRecordAndReturn) {
  struct Case {
    // Both routines have the same signature and the same duty, so one table drives them: copy the
    // chosen record, raise a flag and go back to the asking page.
    CduItemChosenRoutine routine;
    NavRecord* record;
    int32_t* flag;
    int32_t setTo;
  };
  const Case cases[] = {
      {CDU_ProgUpdateChosen, &CDU_PosUpdateRecord, &CDU_PosUpdateState, CDU_POS_UPDATE_OFFERED},
      {CDU_ProgNavaidChosen, &CDU_ProgressPlace, &CDU_ProgressPlaceSet, 1},
  };
  // The entries are record indexes, not records: row 1 of the choice leads to record 1, BPK.
  const int32_t candidates[kCduCandidateCapacity] = {2, 1, 7};  // 7 is no record of the table
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setTo);
    CduDuplicateRequest request;
    request.Use = CDU_DUPLICATE_PLACE;
    request.Target = c.record;
    request.ReturnPage = CDU_PAGE_PROG;
    CDU_DuplicateRequest = request;
    *c.record = {};
    *c.flag = 0;

    // Row 2 lies in the list but leads to index 7, beyond the three records; -1 and
    // kCduCandidateCapacity lie just outside the list. The page is set again for every row so that
    // one wrong jump cannot hide the next.
    for (int32_t row : {2, -1, kCduCandidateCapacity}) {  // no record: nothing changes
      CDU_GotoPage(CDU_DUPL_NAME);
      c.routine(row, candidates);
      EXPECT_EQ(CDU_CurrentPage, CDU_DUPL_NAME);
      EXPECT_EQ(*c.flag, 0);
      EXPECT_EQ(c.record->Ident[0], u'\0');
    }
    c.routine(1, candidates);
    EXPECT_EQ(Utf8(c.record->Ident), "BPK");
    EXPECT_EQ(c.record->Lat, 51000001);
    EXPECT_EQ(*c.flag, c.setTo);
    EXPECT_EQ(CDU_CurrentPage, CDU_PAGE_PROG);
  }
  EXPECT_EQ(CDU_PosUpdateRecord.Lat, 51000001);  // each choice went to its own record
}

// A process running under a comma-decimal locale still reads and writes the CDU's numbers with a
// point.
TEST(CduNumbers, EntriesAndTextsIgnoreTheProcessLocale) {
  // A failed ASSERT leaves the test at once, so a destructor puts the locale back; otherwise the
  // comma would reach the tests that run afterwards.
  struct BackToC {
    ~BackToC() { std::setlocale(LC_ALL, "C"); }
  } backToC;
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "missing locale: localedef -i de_DE -f UTF-8 de_DE.UTF-8";
  // Without a comma as the decimal sign the checks below would pass and prove nothing.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");

  int32_t hundredths = 0;
  // A conversion that obeyed the locale would stop at the point: .78 would hold no number at all,
  // and 359.9 further down would read as 359.
  EXPECT_EQ(CDU_ParseSpeedEntry(&hundredths, u".78"), 0);
  EXPECT_EQ(hundredths, 78);
  double bearing = 0.0;
  EXPECT_EQ(CDU_ParseBearingEntry(u"359.9", &bearing), 1);
  EXPECT_DOUBLE_EQ(bearing, 359.9);
  int32_t lat = 0;
  EXPECT_EQ(CDU_ParseLatitudeEntry(&lat, u"5130.5N"), 1);
  EXPECT_EQ(lat, 51508333);
  EXPECT_EQ(CDU_ParseAltitudeEntry(u"FL350"), 35000);

  char16_t text[kCduPositionTextUnits];
  // The formatters are the other half: a locale-bound one would write 5130,5N, which the entry
  // parsers could not read back.
  CDU_FormatLatitude(text, 51508333);
  EXPECT_EQ(Utf8(text), "5130.5N");
  CDU_FormatLongitude(text, -4500000);
  EXPECT_EQ(Utf8(text), "00430.0W");
  CDU_FormatCourse(text, 45.4);
  EXPECT_EQ(Utf8(text), "045");
  FlightPlanLeg leg{};
  leg.PredAltitude = 31000;
  CDU_FormatSpeedSchedule(text, std::size(text), SpeedSchedule{280, 0.70f, 29000}, leg);
  EXPECT_EQ(Utf8(text), ".70");
}
