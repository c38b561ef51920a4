// Terminal procedures: every leg layout of the procedure files, the listing rules of the
// departure and arrival pages, the block loaders, hostile and missing files, and the sample
// procedure files of the host folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "fms/fpln_edit.h"
#include "fms/procedures.h"
#include "fms_fixture.h"

namespace {

// EGLL of the sample data set: airport position in micro-degrees.
constexpr int32_t kAirportLat = 51477500;
constexpr int32_t kAirportLon = -461389;
constexpr double kPi = 3.141592653589793;

std::string NameText(const ProcName& name) { return WideToText(name.data(), PROC_NAME_UNITS); }

// The listing functions fill the front of a longer list and return how many names they wrote, so
// the entries from count on are left out.
std::vector<std::string> Names(const std::vector<ProcName>& names, int count) {
  std::vector<std::string> texts;
  for (int i = 0; i < count; ++i) texts.push_back(NameText(names[static_cast<size_t>(i)]));
  return texts;
}

std::string NameOf(const NavRecord& record) { return WideToText(record.Name, kNavNameUnits); }

// Blocks for the listing and loading rules.
constexpr const char* kProcedures =
    "SID,ALPHA1,RW27R,1\n"
    "CA,0,273,1,1000,0,0,0,0,0,0\n"
    "SID,BRAVO2,RW09B,4\n"
    "CA,0,093,1,1000,0,0,0,0,0,0\n"
    "SID,BRAVO2,ALL,2\n"
    "DF,BPK,51.749722,-0.106667,0,BPK,0,0,2,6000,0,0,0,0,0,0\n"
    "TF,LAM,51.646111,0.151667,0,LAM,0,0,0,0,0,0,0,0,0,0,0,0\n"
    "SID,BRAVO2,CLN,3\n"
    "TF,CLN,51.848611,1.147500,0,CLN,0,0,0,0,0,0,0,0,0,0,0,0\n"
    "SID,CHARLIE3,RW09L,5\n"
    "DF,BIG,51.330833,0.034722,0,BIG,0,0,0,0,0,0,0,0,0,0\n"
    "SID,DELTA4,RW27R,8\n"
    "DF,OCK,51.305000,-0.447222,0,OCK,0,0,0,0,0,0,0,0,0,0\n"
    "STAR,ECHO1,LOGAN,1\n"
    "IF,LOGAN,51.748889,1.611667,CLN,0,0,0,0,0,0,0,0,0,0\n"
    "STAR,ECHO1,ALL\n"
    "TF,LAM,51.646111,0.151667,0,LAM,0,0,0,0,1,7000,0,0,0,0,0,0\n"
    "TF,BPK,51.749722,-0.106667,0,BPK,0,0,0,0,0,0,0,0,0,0,0,0\n"
    "STAR,ECHO1,ALL,2\n"
    "TF,OCK,51.305000,-0.447222,0,OCK,0,0,0,0,0,0,0,0,0,0,0,0\n"
    "STAR,ECHO1,RW27L,3\n"
    "TF,BIG,51.330833,0.034722,0,BIG,0,0,0,0,0,0,0,0,0,0,0,0\n"
    "APPTR,ILS27L,IGNORED,LAM\n"
    "IF,LAM,51.646111,0.151667,LAM,0,0,0,0,0,0,0,0,0,0\n"
    "TF,LOREL,51.520000,-0.150000,0,LON,0,0,0,0,2,4000,0,0,0,0,0,0\n"
    "APPTR,ILS27L,-,BIG\n"
    "IF,BIG,51.330833,0.034722,BIG,0,0,0,0,0,0,0,0,0,0\n"
    "FINAL,ILS27L,27L\n"
    "IF,LOREL,51.520000,-0.150000,LON,0,0,1,3000,0,0,0,0,0,0\n"
    "CF,RW27L,51.464944,-0.434056,0,ILL,0,0,270,4.2,0,0,0,0,0,0,0,0\n"
    "CA,0,270,1,1000,0,0,0,0,0,0\n"
    "FINAL,09L,09L\n"
    "IF,D090L,51.480000,-0.300000,LON,0,0,1,3000,0,0,0,0,0,0\n"
    "CF,RW09L,51.477500,-0.485000,0,IRR,0,0,090,5.0,0,0,0,0,0,0,0,0\n"
    "FINAL,ILS27L,27L\n";

// The tests run on a copy of the sample database without its procedure files. Each test writes the
// procedure file it needs, so an airport has no procedures until then.
class Procedures : public HostFolder {
 protected:
  void SetUp() override {
    HostFolder::SetUp();
    const std::filesystem::path source = std::filesystem::path(SKARN_SOURCE_DIR) / "data/host/Meridane/NavData";
    // Only the database files are copied; the procedure folder stays absent, which the last test
    // relies on when it copies that folder as a whole.
    for (const char* name : {"airports.txt", "navaids.txt", "waypoints.txt", "ats.txt"}) {
      std::filesystem::copy_file(source / name, root_ / "Meridane/NavData" / name);
    }
    ASSERT_EQ(NAV_LoadDatabase(), 1);
  }

  // The airport ident is the file name, and that is the only link between an airport and its
  // procedures.
  void WriteProcedures(const std::string& ident, const std::string& text) {
    Write("Meridane/NavData/Proc Jet/" + ident + ".txt", text);
  }

  // Parses one line as a leg of procedure "PROC1" at EGLL; the record written or null.
  const NavRecord* Parse(const std::string& text) {
    // Kept in the fixture, so the text outlives this call.
    line_ = text;
    NavLine line{line_, true};
    int index = PROC_ParseLegLine(line, kAirportLat, kAirportLon, Wide("PROC1"));
    // A positive result is the index of the record; 0 is a refused line and -1 a procedure header,
    // and both come back as null.
    return index > 0 ? &NAV_Records[index] : nullptr;
  }

  // Matches ident and type together, because an ident alone can belong to records of different
  // types.
  int32_t Find(const std::string& ident, int32_t type) {
    for (int32_t i = 0; i < NAV_RecordCount; ++i) {
      if (IdentOf(NAV_Records[i]) == ident && NAV_Records[i].Type == type) return i;
    }
    return -1;
  }

  std::vector<std::string> LegIdents(const std::vector<int32_t>& indices, int count) {
    std::vector<std::string> idents;
    for (int i = 0; i < count; ++i) idents.push_back(IdentOf(NAV_Records[indices[static_cast<size_t>(i)]]));
    return idents;
  }

  std::string line_;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Leg layouts
// ---------------------------------------------------------------------------------------------

TEST_F(Procedures, EveryLegLayoutMakesItsRecord) {
  // The navaid of a leg is stored as a record index in Data[10], so the indices are looked up
  // first and the table can name them.
  const int32_t lon = Find("LON", NAV_TYPE_VORDME);
  const int32_t ill = Find("ILL", NAV_TYPE_DME);
  const int32_t epm = Find("EPMNB", NAV_TYPE_NDB);
  ASSERT_GE(lon, 0);
  ASSERT_GE(ill, 0);
  ASSERT_GE(epm, 0);
  constexpr int32_t kNone = kNoValue;
  struct Case {
    const char* line;
    int32_t type;
    const char* ident;
    const char* name;
    int32_t lat;
    // Only the words listed are compared; a word that matters but is not listed goes unchecked.
    std::vector<std::pair<int, int32_t>> words;  // {Data index, value}
  };
  // Distances are kept in tenths: the CF line's 4.2 becomes 42 in Data[8] and its course 270 goes
  // to Data[7] and into the name. Legs that end at an altitude take that altitude as ident, and
  // those without a fix have no latitude. The holds differ in their last integer: HF keeps 1.5 as
  // 15, while the 1 at the end of the HA line turns 4.0 into 4.
  const std::vector<Case> kCases = {
      {"IF,LOREL,51.52,-0.15,LON,0,0,1,3000,0,1,220,0,7,8", 10, "LOREL", "PROC1", 51520000,
       {{0, 1}, {1, 3000}, {2, 1}, {3, 220}, {5, 7}, {6, 8}, {10, lon}}},
      {"DF,BPK,51.749722,-0.106667,2,BPK,0,0,2,6000,0,1,0,0,0,0", 10, "BPK", "PROC1", 51749722,
       {{0, 2}, {1, 6000}, {2, 0}, {4, 2}}},  // a speed of 0 clears the speed kind
      {"TF,LAM,51.646111,0.151667,1,LAM,0,0,0,0,3,5000,0,2,250,0,0,0", 10, "LAM", "PROC1", 51646111,
       {{0, 3}, {2, 2}, {3, 250}, {4, 1}}},
      {"CF,RW27L,51.464944,-0.434056,0,ILL,0,0,270,4.2,0,0,0,0,0,0,0,0", 12, "RW27L", "C270\xB0", 51464944,
       {{7, 270}, {8, 42}, {10, ill}}},
      {"AF,LOREL,51.52,-0.15,2,LON,080,12.0,150,0,3000,0,0,0,0,0,0", 14, "LOREL", "12 LON", 51520000,
       {{4, 2}, {8, 120}, {9, 150}, {11, 80}, {12, 0}}},
      {"CD,D273E,51.48,-0.6,0,LON,273,6.0,273,0,0,0,0,0,0,0,0,0", 13, "LON", "C273\xB0", 51480000,
       {{7, 273}, {8, 60}, {11, 273}}},
      {"VD,D273E,51.48,-0.6,0,LON,273,6.5,275,0,0,0,0,0,0,0,0,0", 13, "LON", "C275\xB0", 51480000, {{8, 65}}},
      {"CA,0,090,1,3000,0,0,0,0,0,0", 23, "3000", "C090\xB0", kNone, {{7, 90}, {8, 5}, {1, 3000}}},
      {"VA,1,93,2,1000,0,0,0,0,0,0", 23, "1000", "C093\xB0", kNone, {{4, 1}, {8, 5}}},
      {"CI,2,LON,7,340,0,0,0,0,0,0,0,0", 18, "INTCPT", "H340\xB0", kNone, {{4, 2}, {7, 340}, {8, 5}, {9, 7}, {10, lon}}},
      {"VI,0,LON,0,5,0,0,0,0,0,0,0,0", 18, "INTCPT", "H005\xB0", kNone, {{7, 5}}},
      {"CR,2,LON,110,020,2,3000,0,0,0,0,0,0", 17, "LON", "H020\xB0", kNone, {{7, 20}, {9, 110}}},
      {"VR,0,LON,45,180,0,0,0,0,0,0,0,0", 17, "LON", "H180\xB0", kNone, {{7, 180}, {9, 45}}},
      {"FA,RW27L,51.464944,-0.434056,0,ILL,0,0,270,1,2000,0,0,0,0,0,0", 20, "2000", "ILL270", 51464944, {{7, 270}}},
      {"FC,GWD1,51.82,-0.25,0,LON,0,0,060,8.0,2,3000,0,0,0,0,0,0", 22, "GWD1", "PROC1", 51820000, {{7, 60}, {8, 80}}},
      {"FD,D300L,51.4,-0.2,0,LON,100,12.0,300,12.0,3,4000,0,0,0,0,0,0", 22, "LON/12", "C300\xB0", 51400000,
       {{7, 300}, {8, 120}}},
      {"PI,D090L,51.48,-0.3,2,LON,270,0,4,10.0,1,3000,0,0,0,0,0,0", 11, "INTCPT", "PROC T", 51480000,
       {{4, 2}, {6, 1}, {7, 270}, {8, 100}, {9, 4}}},
      {"HF,LAM,51.646111,0.151667,2,LAM,0,0,3,1.5,0,0,0,0,0,0,0,0,0", 16, "LAM", "HOLD  R", 51646111,
       {{6, 1}, {7, 0}, {8, 15}, {9, 3}, {11, 0}, {14, 0}}},
      {"HA,LAM,51.646111,0.151667,1,LAM,0,0,0,4.0,1,5000,0,0,0,0,0,0,1", 16, "LAM", "HOLD  L", 51646111,
       {{7, 1}, {8, 4}, {11, 1}}},  // the integer after the tail divides the distance by 10
      {"HM,EPM,51.319167,-0.371667,2,EPM,0,0,0,1.0,1,3000,0,0,0,0,0,1,0", 16, "EPMNB", "HOLD  R", 51319167,
       {{6, 1}, {10, epm}, {11, 2}}},  // a short fix ident at an NDB and no VOR: "NB" appended
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    // The cases share one leg block and it is not emptied between them, so each record is expected
    // in the slot right after those already taken.
    int32_t before = NAV_ProcLegCount;
    const NavRecord* record = Parse(c.line);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record - NAV_Records, NAV_RecordCount + NAV_PROC_LEG_BLOCK + before);
    EXPECT_EQ(NAV_ProcLegCount, before + 1);
    EXPECT_EQ(record->Type, c.type);
    EXPECT_EQ(IdentOf(*record), c.ident);
    EXPECT_EQ(NameOf(*record), c.name);
    EXPECT_EQ(record->Lat, c.lat);
    // A parsed leg belongs to no flight plan until one takes it in.
    EXPECT_EQ(record->InPlan, 0);
    if (c.lat != kNone) {
      // The divisor is the number of micro-degrees in a radian: 51464944 gives 0.898 rad and a
      // cosine of 0.623.
      EXPECT_NEAR(record->CosLat, std::cos(c.lat / 57295779.51), 1e-6);
    } else {
      // A leg without a fix has neither coordinate, so the longitude must be without a value too.
      EXPECT_EQ(record->Lon, kNone);
    }
    for (auto [word, value] : c.words) EXPECT_EQ(record->Data[word], value) << "Data[" << word << "]";
  }
}

TEST_F(Procedures, FixToDistancePlacesThePointFromTheNavaid) {
  // The line holds two pairs of bearing and distance. The first, 100 and 12.0, places the point
  // from the navaid; the second, 300 and 12.0, is the course and length of the leg.
  const NavRecord* record = Parse("FD,D300L,51.4,-0.2,0,LON,100,12.0,300,12.0,3,4000,0,0,0,0,0,0");
  ASSERT_NE(record, nullptr);
  // 12 NM from LON (51.487222 N, 0.466667 W) on a true bearing of 100 degrees.
  EXPECT_NEAR(record->Data[PROC_DATA_POINT_LAT] / 1e6, 51.487222 + 12.0 * std::cos(100 * kPi / 180) / 60.0, 0.002);
  // The offset east is divided by the cosine of the latitude, because a degree of longitude is
  // shorter there than 60 NM. 12 NM on 100 degrees come to about 0.316 degrees east and 0.035
  // degrees south.
  EXPECT_NEAR(record->Data[PROC_DATA_POINT_LON] / 1e6,
              -0.466667 + 12.0 * std::sin(100 * kPi / 180) / (60.0 * std::cos(51.48 * kPi / 180)), 0.003);
  // An unknown navaid leaves the point without a value.
  record = Parse("FD,D300L,51.4,-0.2,0,ZZZZ,100,12.0,300,12.0,3,4000,0,0,0,0,0,0");
  ASSERT_NE(record, nullptr);
  // The line is still accepted: the record exists, but its navaid index is -1.
  EXPECT_EQ(record->Data[PROC_DATA_NAVAID], -1);
  EXPECT_EQ(record->Data[PROC_DATA_POINT_LAT], kNoValue);
}

TEST_F(Procedures, HeadersSkippedAndBrokenLinesWriteNoRecord) {
  struct Case {
    const char* line;
    // -1 tells a loader that a new procedure header has come, 0 that the line is passed over;
    // neither takes up a slot of the leg block.
    int expected;
  };
  const Case kCases[] = {
      {"SID,ALPHA1,RW27R,1", -1},
      {"FINAL,ILS27L,27L", -1},
      {"APPTR", -1},
      {"FM,LAM,51.6,0.15,0,LAM,0,0,0,0,0,0,0,0,0,0,0,0", 0},
      {"RF,LAM,51.6,0.15,0,LAM,0,0,0,0,0,0,0,0,0,0,0,0", 0},
      {"VM,0,090,0,0,0,0,0,0,0,0", 0},
      {"XX,1,2,3", 0},
      {"CA,0,090,1,3000,0,0,0,0,0", 0},                                   // tail one short
      {"TF,LAM,,0.151667,0,LAM,0,0,0,0,0,0,0,0,0,0,0,0", 0},             // empty field
      {"TF,LAM,95.0,0.151667,0,LAM,0,0,0,0,0,0,0,0,0,0,0,0", 0},         // latitude beyond 90
      {"TF,LAM,1e300,1e300,0,LAM,0,0,0,0,0,0,0,0,0,0,0,0", 0},
      {"HF,LAM,51.646111,0.151667,2,LAM,0,0,3,1.5,0,0,0,0,0,0,0,0", 0},  // no integer after the tail
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    // The parser is called directly here, since Parse would turn both results into the same null.
    line_ = c.line;
    NavLine line{line_, true};
    EXPECT_EQ(PROC_ParseLegLine(line, kAirportLat, kAirportLon, Wide("PROC1")), c.expected);
    // A refused line must give back or never take its slot, so the count stays at zero through all
    // the cases.
    EXPECT_EQ(NAV_ProcLegCount, 0);
  }
  EXPECT_NE(Log().find("leg skipped"), std::string::npos);
}

TEST_F(Procedures, NumberFieldsWithoutAFiniteNumberRefuseTheLine) {
  // Each line is complete and has one bad number, placed in a different field of the layouts, so a
  // check missing for a single field would show. Besides nan and inf there is plain text, and
  // 1e999, which no double can hold.
  const char* kLines[] = {
      "TF,LAM,nan,0.151667,0,LAM,0,0,0,0,0,0,0,0,0,0,0,0",                    // latitude
      "TF,LAM,51.646111,-inf,0,LAM,0,0,0,0,0,0,0,0,0,0,0,0",                 // longitude
      "CF,FI27L,51.466,-0.33,0,ILL,0,0,270,nan,1,2500,0,1,160,0,0,0",         // distance
      "CF,FI27L,51.466,-0.33,0,ILL,0,0,270,abc,1,2500,0,1,160,0,0,0",
      "AF,LOREL,51.52,-0.15,0,LON,080,inf,150,0,3000,0,0,0,0,0,0",             // arc radius
      "FD,D300L,51.4,-0.2,0,LON,nan,12.0,300,12.0,3,4000,0,0,0,0,0,0",        // bearing of the point
      "PI,D090L,51.48,-0.3,2,LON,090,0,315,1e999,1,3000,0,0,0,0,0,0",         // beyond a double
      "HF,LAM,51.646111,0.151667,2,LAM,0,0,263,nan,0,0,0,0,0,0,0,1,1",        // leg time
      "HF,LAM,51.646111,0.151667,2,LAM,0,0,263,60.0,0,0,0,0,0,0,0,1,inf",     // time flag
      "HA,LAM,51.646111,0.151667,nan,LAM,0,0,263,60.0,1,5000,0,0,0,0,0,1,1",  // turn
      "CA,0,inf,1,1000,0,0,0,0,0,0",                                          // course
      "CA,0,090,1,1000,0,nan,0,0,0,0",                                        // speed of the tail
  };
  for (const char* text : kLines) {
    SCOPED_TRACE(text);
    line_ = text;
    NavLine line{line_, true};
    EXPECT_EQ(PROC_ParseLegLine(line, kAirportLat, kAirportLon, Wide("PROC1")), 0);
    // Checked after each line, because a leg refused late, at the speed of its tail for example,
    // must not leave a half-filled record counted.
    EXPECT_EQ(NAV_ProcLegCount, 0);
  }
  EXPECT_NE(Log().find("leg skipped (a number field holds no finite number)"), std::string::npos) << Log();
}

TEST_F(Procedures, AFullLegBlockRefusesFurtherLegs) {
  // The sample data set leaves room behind the spare blocks; the leg block keeps to its own.
  const int32_t room = FPLN_PROC_LEG_SLOTS;
  // The first record after the leg block, the one that a leg too many would overwrite.
  const int32_t behind = NAV_RecordCount + NAV_PROC_LEG_BLOCK + room;
  // The test writes to that record itself, so it must still lie inside the record array.
  ASSERT_LT(behind, NAV_RecordCapacity);
  // A marker type that must be unchanged at the end.
  NAV_Records[behind].Type = 1234;
  NAV_ProcLegCount = room - 1;  // every slot but the last taken, none of them free
  // Takes the last slot; the same line is then refused, so only the lack of room can be the cause.
  ASSERT_NE(Parse("CA,0,090,1,3000,0,0,0,0,0,0"), nullptr);
  EXPECT_EQ(Parse("CA,0,090,1,3000,0,0,0,0,0,0"), nullptr);
  EXPECT_EQ(NAV_ProcLegCount, room);
  EXPECT_EQ(NAV_Records[behind].Type, 1234);
  EXPECT_NE(Log().find("leg block full"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Listing
// ---------------------------------------------------------------------------------------------

TEST_F(Procedures, SidsForARunwayThenCommonRoutes) {
  WriteProcedures("EGLL", kProcedures);
  // The runway is given without the RW of the file. firstPass is the number of names that the
  // first pass found; those after it come from the second pass over the common routes.
  struct Case {
    const char16_t* runway;
    int firstPass;
    std::vector<std::string> names;
  };
  // For 09L the first pass finds BRAVO2 through RW09B and CHARLIE3 through its own RW09L, and the
  // second adds DELTA4, so firstPass is 2 of 3 names. For 09R CHARLIE3 no longer matches the
  // runway and moves to the second pass. BRAVO2 has three blocks but is listed once. Without a
  // runway all names come in the first pass.
  const Case kCases[] = {
      // RW27R: ALPHA1 and DELTA4 for the runway, BRAVO2's ALL route; CHARLIE3 is a common
      // route (type 5) added by the second pass.
      {u"27R", 3, {"ALPHA1", "BRAVO2", "DELTA4", "CHARLIE3"}},
      {u"09L", 2, {"BRAVO2", "CHARLIE3", "DELTA4"}},  // RW09B stands for 09L and 09R
      {u"09R", 1, {"BRAVO2", "CHARLIE3", "DELTA4"}},
      {u"24", 1, {"BRAVO2", "CHARLIE3", "DELTA4"}},   // ALPHA1 (type 1, RW27R) is not listed
      {nullptr, 4, {"ALPHA1", "BRAVO2", "CHARLIE3", "DELTA4"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.runway == nullptr ? "none" : "runway");
    std::vector<ProcName> names(16);
    // Starts at a value that no listing returns, so the check proves that the function wrote it.
    int firstPass = -1;
    int count = PROC_ListSids(names, firstPass, Wide("EGLL"), c.runway);
    EXPECT_EQ(firstPass, c.firstPass);
    EXPECT_EQ(Names(names, count), c.names);
  }
  // A list that holds fewer names than the file has stops at its end.
  std::vector<ProcName> two(2);
  int firstPass = 0;
  EXPECT_EQ(PROC_ListSids(two, firstPass, Wide("EGLL"), nullptr), 2);
}

TEST_F(Procedures, StarsTransitionsAndApproaches) {
  WriteProcedures("EGLL", kProcedures);
  std::vector<ProcName> names(16);
  int firstPass = 0;
  // Names takes the list by reference and reads it only after the listing has filled it, so list
  // and count can be given in one call. The list is used again for each query and only the
  // returned count tells which names are new.
  EXPECT_EQ(Names(names, PROC_ListStars(names, firstPass, Wide("EGLL"), u"27L")), std::vector<std::string>{"ECHO1"});
  EXPECT_EQ(firstPass, 1);

  // Only the block headed CLN is a transition; the RW09B and ALL blocks of the same SID are left
  // out.
  EXPECT_EQ(Names(names, PROC_ListSidTransitions(names, Wide("EGLL"), Wide("BRAVO2"))), std::vector<std::string>{"CLN"});
  EXPECT_EQ(Names(names, PROC_ListStarTransitions(names, Wide("EGLL"), Wide("ECHO1"))),
            std::vector<std::string>{"LOGAN"});
  // The transition is field 4; field 3 is not read.
  EXPECT_EQ(Names(names, PROC_ListApproachTransitions(names, Wide("EGLL"), Wide("ILS27L"))),
            (std::vector<std::string>{"LAM", "BIG"}));
  // FINAL names once each in file order, then every runway of the airport, 09L again included.
  EXPECT_EQ(Names(names, PROC_ListApproaches(names, Wide("EGLL"))),
            (std::vector<std::string>{"ILS27L", "09L", "09L", "27R", "09R", "27L"}));

  ProcName runway{};
  // The runway comes from the third field of the FINAL header.
  EXPECT_EQ(PROC_GetApproachRunway(runway, Wide("EGLL"), Wide("ILS27L")), 1);
  EXPECT_EQ(NameText(runway), "27L");
  // 27R has no FINAL block in the file; it is accepted because the airport has a runway of that
  // name.
  EXPECT_EQ(PROC_GetApproachRunway(runway, Wide("EGLL"), Wide("27R")), 1);  // a runway-only approach
  EXPECT_EQ(NameText(runway), "27R");
  EXPECT_EQ(PROC_GetApproachRunway(runway, Wide("EGLL"), Wide("VOR99")), 0);

  int32_t egll = Find("EGLL", NAV_TYPE_AIRPORT);
  ASSERT_GE(egll, 0);
  // Takes the airport as a record index and returns an index into NAV_Runways, not into
  // NAV_Records.
  int found = PROC_FindApproachRunway(egll, Wide("ILS27L"));
  ASSERT_GE(found, 0);
  EXPECT_EQ(WideToText(NAV_Runways[found].RunwayId, 21), "27L");
  found = PROC_FindApproachRunway(egll, Wide("09R"));
  ASSERT_GE(found, 0);
  EXPECT_EQ(WideToText(NAV_Runways[found].RunwayId, 21), "09R");
  EXPECT_EQ(PROC_FindApproachRunway(egll, Wide("VOR99")), -1);
  // An airport index below or beyond the records must give -1, with no record read.
  EXPECT_EQ(PROC_FindApproachRunway(-1, Wide("ILS27L")), -1);
  EXPECT_EQ(PROC_FindApproachRunway(NAV_RecordCount + 5000, Wide("ILS27L")), -1);
}

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

TEST_F(Procedures, LoadersTakeTheirBlock) {
  WriteProcedures("EGLL", kProcedures);
  struct Case {
    const char* what;
    // All the loaders have the same parameters, so one table can run them: the list to fill, the
    // airport ident, the key, the procedure, and the airport position.
    int (*load)(std::span<int32_t>, const char16_t*, const char16_t*, const char16_t*, int32_t, int32_t);
    // What the key means depends on the loader: a runway with RW for the runway legs, a bare
    // runway for the common legs, the transition's name, or for a final approach the ident of the
    // IF to start from.
    const char16_t* key;
    const char16_t* procedure;
    std::vector<std::string> idents;
  };
  // ECHO1 has two ALL blocks and the first one, without a route type, is the one taken, so OCK
  // does not appear. With no key given, the first block of the procedure is used, LAM for the
  // approach transitions. The final approach leaves out the IF itself and begins with the leg
  // after it.
  const Case kCases[] = {
      {"SID runway", PROC_LoadSidRunwayLegs, u"RW27R", u"ALPHA1", {"1000"}},
      {"SID runway, route type 4", PROC_LoadSidRunwayLegs, u"RW09B", u"BRAVO2", {"1000"}},
      {"SID runway, both parallels", PROC_LoadSidRunwayLegs, u"RW09R", u"BRAVO2", {"1000"}},
      // RW09B names the runway but is BRAVO2's runway transition: its ALL route is the common one.
      {"SID common, not the runway transition", PROC_LoadSidCommonLegs, u"09R", u"BRAVO2", {"BPK", "LAM"}},
      {"SID common, for its runway", PROC_LoadSidCommonLegs, u"09L", u"CHARLIE3", {"BIG"}},
      {"SID common, ALL", PROC_LoadSidCommonLegs, u"27L", u"BRAVO2", {"BPK", "LAM"}},
      {"SID transition", PROC_LoadSidTransitionLegs, u"CLN", u"BRAVO2", {"CLN"}},
      {"STAR transition", PROC_LoadStarTransitionLegs, u"LOGAN", u"ECHO1", {"LOGAN"}},
      {"STAR common, route type missing", PROC_LoadStarCommonLegs, u"27L", u"ECHO1", {"LAM", "BPK"}},
      {"STAR runway", PROC_LoadStarRunwayLegs, u"RW27L", u"ECHO1", {"BIG"}},
      {"STAR runway, none given", PROC_LoadStarRunwayLegs, nullptr, u"ECHO1", {"BIG"}},
      {"approach transition", PROC_LoadApproachTransitionLegs, u"BIG", u"ILS27L", {"BIG"}},
      {"approach transition, none given", PROC_LoadApproachTransitionLegs, nullptr, u"ILS27L", {"LAM", "LOREL"}},
      {"final from its IF", PROC_LoadFinalApproachLegs, u"LOREL", u"ILS27L", {"RW27L", "1000"}},
      // The IF is searched on across later headers: D090L belongs to the FINAL 09L block.
      {"final, IF in a later block", PROC_LoadFinalApproachLegs, u"D090L", u"ILS27L", {"RW09L"}},
      {"final, IF not in the file", PROC_LoadFinalApproachLegs, u"NOWHERE", u"ILS27L", {}},
      {"unknown procedure", PROC_LoadSidCommonLegs, u"27L", u"ZULU9", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Filled with a value that is no record index, so a count higher than the number of legs
    // written would lead to an invalid index and not to a plausible leg.
    std::vector<int32_t> indices(16, -7);
    int count = c.load(indices, Wide("EGLL"), c.key, c.procedure, kAirportLat, kAirportLon);
    EXPECT_EQ(LegIdents(indices, count), c.idents);
  }
  // The legs carry the name they were loaded under.
  std::vector<int32_t> indices(4);
  // Two legs are expected, BPK and LAM of the ALL block, as in the table above.
  ASSERT_EQ(PROC_LoadSidCommonLegs(indices, Wide("EGLL"), u"27L", u"BRAVO2", kAirportLat, kAirportLon), 2);
  EXPECT_EQ(NameOf(NAV_Records[indices[0]]), "BRAVO2");
  // A caller's list shorter than the block takes what fits.
  std::vector<int32_t> one(1);
  // The second leg of the block is dropped and the count is what went into the list.
  EXPECT_EQ(PROC_LoadSidCommonLegs(one, Wide("EGLL"), u"27L", u"BRAVO2", kAirportLat, kAirportLon), 1);
}

// A large airport's file runs to hundreds of kilobytes; one past the bound is refused whole.
TEST_F(Procedures, ALargeFileIsReadAndATooLargeOneRefused) {
  std::string file;
  // The size is tested before each block is added, so the file ends up just past 600 KB.
  for (int i = 0; file.size() < 600 * 1024; ++i) {
    file += "STAR,PAD" + std::to_string(i) + ",ALL,2\n";
    for (int leg = 0; leg < 20; ++leg) file += "TF,OCK,51.305000,-0.447222,0,OCK,0,0,0,0,0,0,0,0,0,0,0,0\n";
  }
  // The wanted procedure stands at the very end, so it is found only if the whole file has been
  // read.
  file += "SID,LAST1,ALL,2\nDF,BPK,51.749722,-0.106667,0,BPK,0,0,2,6000,0,0,0,0,0,0\n";
  WriteProcedures("EGLL", file);
  std::vector<int32_t> indices(4);
  EXPECT_EQ(PROC_LoadSidCommonLegs(indices, Wide("EGLL"), u"27L", u"LAST1", kAirportLat, kAirportLon), 1);

  // Adds 4 MB of blank lines. They change nothing in the procedures, so the size alone is the
  // reason for the refusal.
  file.append(4u * 1024u * 1024u, '\n');
  WriteProcedures("EGLL", file);
  // LAST1 still stands before the blank lines, so a load of the first part of the file would
  // return 1 here; refused whole means 0.
  EXPECT_EQ(PROC_LoadSidCommonLegs(indices, Wide("EGLL"), u"27L", u"LAST1", kAirportLat, kAirportLon), 0);
  EXPECT_NE(Log().find("EGLL.txt not read"), std::string::npos) << Log();
}

TEST_F(Procedures, AMissingFileOrAnUnsafeIdentListsAndLoadsNothing) {
  struct Case {
    std::u16string airport;
  };
  // EGXX is a well-formed ident that has no file. Several of the others contain path separators or
  // a letter outside ASCII: the ident becomes part of a file name, so such an ident could name a
  // file in another folder.
  const Case kCases[] = {{u"EGXX"}, {u"../Varkel/VEK"}, {u"..\\x"}, {u"A/B"}, {u""}, {u"EG\u0141L"}};
  for (const Case& c : kCases) {
    std::vector<ProcName> names(8);
    std::vector<int32_t> indices(8);
    // Starts at 9 so that the check below proves it is set to 0 even when there is nothing to
    // list.
    int firstPass = 9;
    EXPECT_EQ(PROC_ListSids(names, firstPass, c.airport.c_str(), nullptr), 0);
    EXPECT_EQ(firstPass, 0);
    EXPECT_EQ(PROC_ListApproaches(names, c.airport.c_str()), 0);
    EXPECT_EQ(PROC_LoadSidCommonLegs(indices, c.airport.c_str(), u"27L", u"BRAVO2", kAirportLat, kAirportLon), 0);
  }
  // None of the calls may have taken a slot of the leg block.
  EXPECT_EQ(NAV_ProcLegCount, 0);
  // Both reasons must be in the log: a file that is not there, and an ident that was refused
  // before any file was looked for.
  EXPECT_NE(Log().find("Procedure file Meridane\\NavData\\Proc Jet\\EGXX.txt not found"), std::string::npos);
  EXPECT_NE(Log().find("airport ident refused"), std::string::npos);
}

TEST_F(Procedures, ABrokenFileSkipsItsBadLinesAndKeepsTheRest) {
  // Two headers without a name, then GOLF1 with a short leg, a line of bytes that are no text, a
  // good leg and a line of 300 characters. The good leg comes after bad lines, so it is found only
  // if those do not end the block.
  WriteProcedures("EGLL",
                  "SID\n"
                  "SID,,RW27R,1\n"
                  "SID,GOLF1,ALL,2\n"
                  "TF,LAM,51.646111\n"
                  "\xff\xfe,,,\n"
                  "TF,BPK,51.749722,-0.106667,0,BPK,0,0,0,0,0,0,0,0,0,0,0,0\n" +
                      std::string(300, 'X') + "\n");
  std::vector<ProcName> names(4);
  int firstPass = 0;
  // The nameless headers add no entry, not even a blank one.
  EXPECT_EQ(Names(names, PROC_ListSids(names, firstPass, Wide("EGLL"), nullptr)), std::vector<std::string>{"GOLF1"});
  std::vector<int32_t> indices(4);
  // One leg is left of the GOLF1 block: LAM lacks its fields and is passed over.
  int count = PROC_LoadSidCommonLegs(indices, Wide("EGLL"), u"27L", u"GOLF1", kAirportLat, kAirportLon);
  EXPECT_EQ(LegIdents(indices, count), std::vector<std::string>{"BPK"});
  EXPECT_NE(Log().find("procedure header without a name"), std::string::npos);
  EXPECT_NE(Log().find("leg skipped"), std::string::npos);
}

TEST_F(Procedures, SkippedLegLinesNameTheirFileAndLine) {
  WriteProcedures("EGLL",
                  "SID,GOLF1,ALL,2\n"
                  "TF,BPK,51.749722,-0.106667,0,BPK,0,0,0,0,0,0,0,0,0,0,0,0\n"
                  "TF,LAM,51.646111\n"
                  "CA,0,nan,1,1000,0,0,0,0,0,0\n");
  std::vector<int32_t> indices(4);
  int count = PROC_LoadSidCommonLegs(indices, Wide("EGLL"), u"27L", u"GOLF1", kAirportLat, kAirportLon);
  EXPECT_EQ(LegIdents(indices, count), std::vector<std::string>{"BPK"});
  // Lines are counted from 1 through the whole file, good ones included, and the message gives the
  // procedure, the leg type and the reason as well.
  EXPECT_NE(Log().find("EGLL.txt line 3: Procedure GOLF1: TF leg skipped (missing field)"), std::string::npos)
      << Log();
  EXPECT_NE(Log().find("EGLL.txt line 4: Procedure GOLF1: CA leg skipped (a number field holds no finite number)"),
            std::string::npos)
      << Log();
}

// ---------------------------------------------------------------------------------------------
// Sample files
// ---------------------------------------------------------------------------------------------

TEST_F(Procedures, TheSampleProcedureFilesLoadWithoutASkippedLine) {
  const std::filesystem::path source = std::filesystem::path(SKARN_SOURCE_DIR) / "data/host/Meridane/NavData/Proc Jet";
  // The target folder does not exist yet, since SetUp copies only the database files, so the copy
  // creates it.
  std::filesystem::copy(source, root_ / "Meridane/NavData/Proc Jet");
  int airports = 0;
  for (int32_t a = 0; a < NAV_RecordCount; ++a) {
    if (NAV_Records[a].Type != NAV_TYPE_AIRPORT) continue;
    std::string ident = IdentOf(NAV_Records[a]);
    SCOPED_TRACE(ident);
    // Every airport of the sample database must have a procedure file; the test stops at the first
    // one without.
    ASSERT_TRUE(std::filesystem::exists(source / (ident + ".txt")));
    ++airports;
    std::vector<ProcName> names(32), transitions(32);
    int firstPass = 0;
    int sids = PROC_ListSids(names, firstPass, Wide(ident), nullptr);
    EXPECT_GT(sids, 0);
    for (int s = 0; s < sids; ++s) {
      std::vector<int32_t> indices(32);
      std::u16string sid(names[static_cast<size_t>(s)].data());
      // Summed over all runways, because a SID need not have legs for each of them; it fails only
      // if no runway yields any.
      int legs = 0;
      // Data[0] of an airport record is its number of runways, and the words from Data[1] on are
      // their indices in NAV_Runways.
      for (int32_t r = 1; r <= NAV_Records[a].Data[0]; ++r) {
        std::u16string rw = u"RW" + std::u16string(NAV_Runways[NAV_Records[a].Data[r]].RunwayId);
        legs += PROC_LoadSidRunwayLegs(indices, Wide(ident), rw.c_str(), sid.c_str(), NAV_Records[a].Lat, NAV_Records[a].Lon);
        // The common legs take the runway without its prefix, so the pointer skips the two letters
        // RW.
        legs += PROC_LoadSidCommonLegs(indices, Wide(ident), rw.c_str() + 2, sid.c_str(), NAV_Records[a].Lat,
                                       NAV_Records[a].Lon);
      }
      EXPECT_GT(legs, 0);
    }
    int approaches = PROC_ListApproaches(names, Wide(ident));
    // The list always holds the airport's runways, so only a count above their number proves that
    // the file has a final approach.
    EXPECT_GT(approaches, NAV_Records[a].Data[0]) << "a final approach besides the runways";
    int stars = PROC_ListStars(names, firstPass, Wide(ident), nullptr);
    EXPECT_GT(stars, 0);
    for (int s = 0; s < stars; ++s) {
      std::vector<int32_t> indices(32);
      std::u16string star(names[static_cast<size_t>(s)].data());
      // No runway is given, so every STAR must have a common block that loads on its own.
      EXPECT_GT(PROC_LoadStarCommonLegs(indices, Wide(ident), nullptr, star.c_str(), NAV_Records[a].Lat,
                                        NAV_Records[a].Lon),
                0);
    }
  }
  // Guards against a loop that finds no airports and so passes without testing anything.
  EXPECT_EQ(airports, 5);
  // Leg lines that are refused do not make a loader fail, so the log is the only place where a bad
  // line in the sample files would show.
  EXPECT_EQ(Log().find("skipped"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("not found"), std::string::npos) << Log();
}
