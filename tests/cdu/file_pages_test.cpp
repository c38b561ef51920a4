// SELECT FILE, CLOSEST AIRPORTS and the company-route list through the CDU's keys: a folder
// paged six names at a time with the names a load would refuse left out, the nearest airports
// around the gate, and the routes of a city pair stepped through and loaded.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "cdu/cdu_files.h"
#include "cdu_pages_fixture.h"
#include "core/state.h"
#include "fms/flightplan.h"

using cdupages::CduPagesTest;

namespace {

constexpr int DataRow(int line) { return 2 * line; }

// SELECT FILE opened on the saved states from MAINTENANCE 1/4.
class SelectFile : public CduPagesTest {
 protected:
  void PrepareRoot() override {
    std::filesystem::create_directories(root_ / "Meridane" / "Varkel");
    for (int i = 0; i < 14; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "s%02d.dat", 13 - i);  // written out of order, small letters
      Write(name);
    }
    Write("ABCDEFGHIJKLMNOPQRSTUVW.dat");  // 27 characters: a state load refuses it
    Write(".hidden.dat");                  // not a plain file name
    Write("notes.txt");                    // another pattern
  }
  void Write(const std::string& name) { std::ofstream(root_ / "Meridane" / "Varkel" / name) << "x"; }
  void SetUp() override {
    CduPagesTest::SetUp();
    Keys({"REF", "R5", "L3"});
    ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_FILE_LIST);
  }
  // The six left data rows.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int line = 1; line <= 6; ++line) names.push_back(Line(DataRow(line)));
    return names;
  }
  // The scroll arrows at the end of the scratchpad row: '{' up, '|' down.
  std::string Arrows() const {
    std::string row = Screen()[13];
    return std::string(1, row[21]) + row[22];
  }
};

}  // namespace

TEST_F(SelectFile, FourteenStatesPageSixSixTwoAndBackWithTheRightArrows) {
  struct Case {
    std::vector<std::string> names;
    const char* arrows;
  };
  const Case pages[] = {
      {{"<S00", "<S01", "<S02", "<S03", "<S04", "<S05"}, " |"},
      {{"<S06", "<S07", "<S08", "<S09", "<S10", "<S11"}, "{|"},
      {{"<S12", "<S13", "", "", "", ""}, "{ "},
      {{"<S00", "<S01", "<S02", "<S03", "<S04", "<S05"}, " |"},
  };
  int page = 0;
  for (const Case& c : pages) {
    SCOPED_TRACE(page++);
    EXPECT_EQ(Names(), c.names);
    EXPECT_EQ(Arrows(), c.arrows);
    Keys({"NEXT PAGE"});
  }
  Keys({"SLEW FORWARD"});
  EXPECT_EQ(Line(DataRow(1)), "<S07");
  Keys({"SLEW BACK", "SLEW BACK"});
  EXPECT_EQ(Line(DataRow(1)), "<S05");
}

TEST_F(SelectFile, EveryOpeningStartsAtTheFirstName) {
  Keys({"NEXT PAGE"});
  ASSERT_EQ(Line(DataRow(1)), "<S06");
  Keys({"REF", "R5", "L3"});
  EXPECT_EQ(Line(DataRow(1)), "<S00");
}

TEST_F(SelectFile, ChoosingAStateThatCannotBeReadLoadsNothingAndSaysSo) {
  Keys({"L1"});  // s00.dat holds one byte: no saved state
  EXPECT_EQ(ScratchRow(), "OPERATION FAILED");
}

namespace {

// Eight airports around the gate: one 1.5 NM away, five within 50 NM, one just south of 40 N
// (another latitude band) and one farther still.
class ClosestAirports : public CduPagesTest {
 protected:
  BenchPreset Preset() const override { return kAligned; }
  void PrepareRoot() override {
    std::ofstream airports(root_ / "Meridane" / "NavData" / "airports.txt", std::ios::trunc);
    airports << "X,AIRAC,SAMPLE GATE,0,WMM2020\n";
    auto add = [&](const char* ident, double lat, double lon) {
      airports << "A," << ident << ",TEST," << std::to_string(lat) << "," << std::to_string(lon) << ",100,6000,7000\n";
    };
    const double lat = simhost::kGateLat;
    const double lon = simhost::kGateLon;
    add("NEAR", lat + 1.5 / 60.0, lon);
    add("AP10", lat + 10.2 / 60.0, lon);
    add("AP20", lat - 20.2 / 60.0, lon);
    add("AP30", lat + 30.2 / 60.0, lon);
    add("AP40", lat - 40.2 / 60.0, lon);
    add("AP50", lat + 50.2 / 60.0, lon);
    add("EDGE", 39.999, lon);
    add("FAR", 35.0, lon);
  }
};

}  // namespace

TEST_F(ClosestAirports, SixNearestBeyondTwoMilesAcrossALatitudeBand) {
  ASSERT_NE(NAV_FmsLat, 0);
  Keys({"REF", "L3"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_CLOSEST_AIRPORTS);
  const char* expected[] = {"AP10      000\u00B0/10", "AP20      180\u00B0/20", "AP30      000\u00B0/30",
                            "AP40      180\u00B0/40", "AP50      000\u00B0/50", "EDGE      180\u00B0/312"};
  for (int line = 1; line <= 6; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Line(DataRow(line)), expected[line - 1]);
  }
}

namespace {

// Three company routes for EGLL/EGKK.
class CoRouteList : public CduPagesTest {
 protected:
  void PrepareRoot() override {
    const std::filesystem::path jets = root_ / "Meridane" / "Flightplans" / "Jets";
    for (const char* copy : {"EGLL_EGKK1.rte", "EGLL_EGKK2.rte"}) std::filesystem::copy_file(jets / "EGLL_EGKK.rte", jets / copy);
  }
  void SetUp() override {
    CduPagesTest::SetUp();
    Keys({"INIT"});
  }
};

}  // namespace

TEST_F(CoRouteList, ThreeRoutesWrapAndTheChosenOneLoads) {
  Enter("EGLL/EGKK", "R1");
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_CO_RTE_LIST);
  EXPECT_EQ(Line(0), "        EGLL/EGKK  1/3");
  EXPECT_EQ(Line(DataRow(6)), "*INSERT          RETURN>");
  Keys({"SLEW BACK"});
  EXPECT_EQ(Line(0), "        EGLL/EGKK  3/3");
  Keys({"SLEW FORWARD"});
  EXPECT_EQ(Line(0), "        EGLL/EGKK  1/3");
  Keys({"SLEW FORWARD", "L6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_AIRCRAFT_INIT_PAGE_A);
  EXPECT_GT(FPLN_Primary.LegCount, 2);
  EXPECT_EQ(NAV_Records[FPLN_Primary.Destination].InPlan, 1);
}

TEST_F(CoRouteList, NoRouteShowsNoneAndInsertDoesNothing) {
  Enter("EGKK/EGSS", "R1");
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_CO_RTE_LIST);
  EXPECT_EQ(Line(0), "        EGKK/EGSS");
  EXPECT_EQ(Line(DataRow(1)), "NONE");
  const int32_t legs = FPLN_Primary.LegCount;
  Keys({"L6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_PAGE_CO_RTE_LIST);
  EXPECT_EQ(FPLN_Primary.LegCount, legs);
  Keys({"R6"});
  EXPECT_EQ(CDU_CurrentPage, CDU_AIRCRAFT_INIT_PAGE_A);
}
