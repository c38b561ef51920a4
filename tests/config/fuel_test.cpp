// Fuel table lookup and the fuel planner over hand-made tables in a fixture folder: columns
// and keys, wind interpolation, gaps in the table, missing tables (bounded, with the warning),
// the tank and weight checks and the settings per plane type.
#include <gtest/gtest.h>

#include <string>

#include "config/model/fuelplanner.h"
#include "config/model/fuelsettings.h"
#include "fixture.h"

using namespace quenloft;

namespace {

// A row of twelve cells FL130..FL350 from a figure per column.
std::string Row(int (*figure)(int column), int columns = 12) {
  std::string row;
  for (int k = 0; k < columns; ++k) {
    char cell[8];
    std::snprintf(cell, sizeof cell, "%04d", figure(k));
    row += (k ? " " : "") + std::string(cell);
  }
  return row;
}

// Every distance the planner asks for, with gaps: 150 NM has no FL350 figure, 1000 NM no
// FL130 figure, 125 NM has no figure at any level; alternates up to 500 NM are complete.
std::string PlannerTable() {
  std::string text;
  for (const char* section : {"Wind_0", "Wind_Tail40", "Wind_Head40"}) {
    text += "[" + std::string(section) + "]\r\n";
    for (int position = 0; position <= 41; ++position) {
      int distance = TripDistanceNm(position);
      char key[8];
      std::snprintf(key, sizeof key, "%04d", distance);
      std::string row;
      if (distance == 125) {
        row = Row([](int) { return 0; });
      } else if (distance == 150) {
        row = Row([](int k) { return 600 - k; }, 11);
      } else if (distance == 1000) {
        row = Row([](int k) { return k == 0 ? 0 : 4000 - k; });
      } else {
        static int sDistance;
        sDistance = distance;
        row = Row([](int k) { return 300 + sDistance - 5 * k; });
      }
      text += std::string(distance < 1000 ? key : std::to_string(distance)) + "=" + row + "\r\n";
    }
  }
  return text;
}

class FuelTest : public quenloft_test::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    planner.fuelChange = [this] { ++fuelChanges; };
    planner.setUnitLbs(true);
    planner.setWindWords("Head", "Tail");
  }
  Veskfuel planner;
  int fuelChanges = 0;
  int16_t error = 0;
};

}  // namespace

TEST(FuelPlanner, SliderPositionsGiveTheirDistances) {
  const int kTrip[][2] = {{0, 100}, {15, 475}, {16, 500}, {29, 1150}, {30, 1200}, {41, 2300}};
  for (const auto& c : kTrip) EXPECT_EQ(TripDistanceNm(c[0]), c[1]) << c[0];
  EXPECT_EQ(AltDistanceNm(15), 475);
  EXPECT_EQ(AltDistanceNm(16), 500);
}

TEST_F(FuelTest, ReadsTheColumnOfTheLevelUnderTheDistanceKey) {
  WriteFile("fuel.ini",
            "[Wind_0]\n"
            "0475=1111 2222 3333 4444 5555 6666 7777 8888 9999 1234 2345 3456\n"
            "1000=0100 0200\n"
            "0200=0500 0500 0500 0500 0500 0500 0500\n"
            "0300=2000\n"
            "0400=0001   12 abcd      0020\n"
            "0250=0100\n"
            "[Wind_Tail40]\n0300=1800\n0250=-100\n"
            "[Wind_Head40]\n0300=2200\n0250=0100\n");
  planner.setFuelFile("\\fuel.ini");
  struct Case {
    float level;
    int distance;
    int wind;
    int expected;
  };
  const Case kCases[] = {
      {13000, 475, 0, 2449},    // characters 1 to 4: 1111 kg
      {35000, 475, 0, 7619},    // characters 56 to 59: 3456 kg
      {15000, 1000, 0, 441},    // key without a leading zero from 1000 on
      {25000, 200, 0, 1102},    // the last cell of the row
      {27000, 200, 0, 0},       // beyond the end of the row: no figure, no error
      {35000, 200, 0, 0},
      {15000, 400, 0, 26},      // leading blanks allowed inside the row: 12 kg
      {17000, 400, 0, 0},       // not a number: no figure
      {19000, 400, 0, 0},       // blanks: no figure
      {21000, 400, 0, 44},
      {13000, 300, 0, 4409},    // 2000 kg
      {13000, 300, 40, 3968},   // 1800 kg
      {13000, 300, 20, 4188},   // 4409 + (3968 - 4409) / 40 x 20 = 4188.5, halves to even
      {13000, 300, -40, 4850},  // 2200 kg
      {13000, 300, -20, 4630},  // 4409 + (4850 - 4409) / -40 x -20 = 4629.5
      {13000, 250, 20, -1},     // a negative figure
      {13000, 300, 45, 0},      // beyond the tables' winds
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.distance) + " NM at " + std::to_string(c.level) + " ft, wind " +
                 std::to_string(c.wind));
    int16_t code = 0;
    EXPECT_EQ(planner.interpolateWind(c.level, c.distance, c.wind, code), c.expected);
    EXPECT_EQ(code, 0);
  }
  int16_t code = 0;
  EXPECT_EQ(planner.readFuelTable(13000, 500, 0, code), 0);
  EXPECT_EQ(code, 6);
}

TEST_F(FuelTest, MissingTablesGiveErrorSixAndNoFigure) {
  struct Case {
    const char* storedName;
  };
  WriteFile("fuel.ini", "[Wind_0]\n0300=2000\n");
  const Case kCases[] = {{"\\none.ini"}, {""}, {"\\..\\fuel.ini"}, {"C:\\fuel.ini"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.storedName);
    planner.setFuelFile(c.storedName);
    int16_t code = 0;
    EXPECT_EQ(planner.interpolateWind(13000, 300, 20, code), 0);
    EXPECT_EQ(code, 6);
  }
}

TEST_F(FuelTest, SliderFuelsAndReadOuts) {
  WriteFile("fuel.ini", PlannerTable());
  planner.setFuelFile("\\fuel.ini");
  planner.setSlider(kSliderTaxi, 1);
  EXPECT_EQ(planner.TaxiFuel(), 220.0f);
  EXPECT_EQ(planner.view().txtTaxi, "220");
  planner.setSlider(kSliderTaxi, 16);
  EXPECT_EQ(planner.TaxiFuel(), 3527.0f);
  planner.setSlider(kSliderLanding, 25);
  EXPECT_EQ(planner.view().txtLanding, "5512");
  planner.setSlider(kSliderTaxi, 99);   // cut to the slider's end
  EXPECT_EQ(planner.slider(kSliderTaxi), 16);

  planner.setSlider(kSliderWind, -3);
  EXPECT_EQ(planner.view().lblWind, "Head 15 kt");
  planner.setSlider(kSliderWind, 0);
  EXPECT_EQ(planner.view().lblWind, "0 kt");
  planner.setSlider(kSliderWind, 2);
  EXPECT_EQ(planner.view().lblWind, "Tail 10 kt");
  planner.setSlider(kSliderHeight, 11);
  EXPECT_EQ(planner.view().lblHeight, "13000 ft");

  planner.setSlider(kSliderTaxi, 1);
  planner.setUnitLbs(false);
  EXPECT_EQ(planner.view().txtTaxi, "100");
  EXPECT_EQ(fuelChanges, 9);   // one per slider write, none for the unit
}

TEST_F(FuelTest, TripWithoutFigureAtTheTopLevelGoesDownUntilTheTableHasOne) {
  WriteFile("fuel.ini", PlannerTable());
  planner.setFuelFile("\\fuel.ini");
  planner.setSlider(kSliderDistance, 2);   // 150 NM at FL350
  EXPECT_EQ(planner.slider(kSliderHeight), 1);
  EXPECT_EQ(planner.view().lblHeight, "33000 ft");
  EXPECT_FALSE(planner.view().warning3);
  EXPECT_EQ(planner.TripFuel(), 1301.0f);  // 590 kg

  planner.setSlider(kSliderHeight, 11);
  planner.setSlider(kSliderDistance, 26);  // 1000 NM at FL130
  EXPECT_EQ(planner.slider(kSliderHeight), 10);
  EXPECT_FALSE(planner.view().warning3);
}

TEST_F(FuelTest, TripWithoutAnyFigureStopsAtTheSlidersEndWithTheWarning) {
  WriteFile("fuel.ini", PlannerTable());
  planner.setFuelFile("\\fuel.ini");
  planner.setSlider(kSliderDistance, 1);   // 125 NM: zeros at every level
  EXPECT_EQ(planner.slider(kSliderHeight), 11);
  EXPECT_TRUE(planner.view().warning3);
  EXPECT_EQ(planner.view().txtFuel, "Warning3");
  EXPECT_EQ(planner.FuelTotalLbs(), 0.0f);
  EXPECT_TRUE(planner.view().warningColour);
}

TEST_F(FuelTest, MissingOrIncompleteTableNeverHangsAndShowsTheWarning) {
  struct Case {
    const char* name;
    std::string table;
  };
  const Case kCases[] = {
      {"no file", ""},
      {"empty file", "\n"},
      {"no alternate rows", "[Wind_0]\n0300=2000 2000 2000 2000 2000 2000 2000 2000 2000 2000 2000 2000\n"},
      {"zeros only", "[Wind_0]\n0100=0000 0000\n0300=0000\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(mFolder / "fuel.ini");
    if (!c.table.empty()) WriteFile("fuel.ini", c.table);
    Veskfuel fresh;
    fresh.setFuelFile("\\fuel.ini");
    fresh.setMaxFuelTank(20000);
    for (int position = 0; position <= 41; ++position) fresh.setSlider(kSliderDistance, position);
    fresh.setSlider(kSliderHeight, 0);
    fresh.setSlider(kSliderDistance, 8);   // 300 NM
    EXPECT_TRUE(fresh.view().warning3);
    EXPECT_EQ(fresh.FuelTotalLbs(), 0.0f);
    EXPECT_EQ(fresh.view().txtFuel.rfind("Warning", 0), 0u);
  }
}

TEST_F(FuelTest, AlternateSearchGoesDownToTheFirstLevelWithAFigure) {
  WriteFile("fuel.ini",
            "[Wind_0]\n"
            "0300=2000 2000 2000 2000 2000 2000 2000 2000 2000 2000 2000 2000\n"
            "0100=0400 0400 0400 0400 0400 0400 0400 0400 0400 0300\n");   // ends at FL310
  planner.setFuelFile("\\fuel.ini");
  planner.setSlider(kSliderDistance, 8);
  EXPECT_EQ(planner.alternateFuel(), 661);   // 300 kg at FL310
  EXPECT_FALSE(planner.view().warning3);
  EXPECT_EQ(planner.LandingFuel(), 661.0f);
  EXPECT_EQ(planner.FuelTotalLbs(), 4409.0f + 661.0f);
}

TEST_F(FuelTest, TankAndWeightChecksRunOnlyWithATankCapacity) {
  WriteFile("fuel.ini", PlannerTable());
  planner.setFuelFile("\\fuel.ini");
  planner.setMaxFuelLoad(-100.0f);   // no capacity yet: no checks
  EXPECT_FALSE(planner.view().warning1 || planner.view().warning2);
  planner.setSlider(kSliderHolding, 5);
  int16_t total = static_cast<int16_t>(planner.FuelTotalLbs());
  ASSERT_GT(total, 0);

  planner.setMaxFuelTank(total);   // equal: full gauge, no warning
  planner.setMaxFuelLoad(30000.0f);
  EXPECT_EQ(planner.view().gaugePercent, 100.0f);
  EXPECT_FALSE(planner.view().warning1);
  EXPECT_EQ(planner.view().txtFuel, std::to_string(total));
  EXPECT_FALSE(planner.view().warningColour);

  planner.setMaxFuelTank(static_cast<int16_t>(total - 1));
  planner.setMaxFuelLoad(30000.0f);
  EXPECT_TRUE(planner.view().warning1);
  EXPECT_EQ(planner.view().gaugePercent, 100.0f);
  EXPECT_EQ(planner.view().txtFuel, "Warning1");
  EXPECT_EQ(planner.FuelTotalLbs(), 0.0f);

  int changes = fuelChanges;
  planner.setMaxFuelTank(30000);
  planner.setMaxFuelLoad(total - 1.0f);
  EXPECT_EQ(planner.view().txtFuel, "Warning2");
  EXPECT_TRUE(planner.view().warning2);
  EXPECT_FALSE(planner.view().warning1);
  planner.setMaxFuelTank(static_cast<int16_t>(total - 1));
  planner.setMaxFuelLoad(total - 1.0f);
  EXPECT_EQ(planner.view().txtFuel, "Warning3");
  EXPECT_EQ(fuelChanges, changes);   // capacity and maximum load raise no fuelChange
}

// A fuel table with a negative figure (found by the fuel table's fuzz target): the trip has no
// figure, and its negative value in the total must not drive the tank gauge below empty.
TEST_F(FuelTest, NegativeTableFigureLeavesTheGaugeWithinItsRange) {
  WriteFile("fuel.ini", "[Wind_0]\n0100=-600 -600 -600 -600 -600 -600 -600 -600 -600 -600 -600 -600\n");
  planner.setFuelFile("\\fuel.ini");
  planner.setMaxFuelTank(30000);
  planner.setMaxFuelLoad(30000.0f);
  planner.setSlider(kSliderDistance, 0);
  EXPECT_EQ(planner.view().txtFuel, "Warning3");
  EXPECT_GE(planner.view().gaugePercent, 0.0f);
  EXPECT_LE(planner.view().gaugePercent, 100.0f);
}

// ---------------------------------------------------------------------------------------------
// Settings per plane type
// ---------------------------------------------------------------------------------------------

namespace {
const char kSetup[] =
    "[Vesk]\r\nFuelFile=\\fuel.ini\r\nSliderDistance=12\r\nSliderAltDistance=4\r\nSliderHeight=2\r\n"
    "SliderWind=-8\r\nSliderTaxi=2\r\nSliderHolding=10\r\nSliderLanding=9\r\n"
    "[Zarn]\r\nFuelFile=\\fuel.ini\r\nSliderDistance=40\r\nSliderAltDistance=6\r\nSliderHeight=1\r\n"
    "SliderWind=4\r\nSliderTaxi=3\r\nSliderHolding=12\r\nSliderLanding=11\r\n"
    "[Tolk]\r\nFuelFile=\\fuel.ini\r\n"
    "[Zarnex]\r\nFuelFile=\\fuel.ini\r\n";
}  // namespace

TEST_F(FuelTest, InitSetsCapacityRangeAndSavedPositions) {
  WriteFile("setup.ini", kSetup);
  WriteFile("fuel.ini", PlannerTable());
  planner.setFuelFile("\\fuel.ini");
  cFuel fuel(planner);
  fuel.Init(0, error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(planner.TankCapacity(), 13922.0f);
  EXPECT_EQ(planner.sliderMax(kSliderDistance), 31);
  const int kSaved[] = {12, 4, 2, -8, 2, 10, 9};
  for (int s = 0; s < kFuelSliderCount; ++s) EXPECT_EQ(planner.slider(FuelSlider(s)), kSaved[s]) << s;
  EXPECT_EQ(planner.view().lblWind, "Head 40 kt");

  // Type 1 after type 0: a saved distance beyond type 0's range is kept.
  fuel.Init(1, error);
  EXPECT_EQ(planner.slider(kSliderDistance), 40);
  EXPECT_EQ(planner.TankCapacity(), 22635.0f);
  EXPECT_EQ(error, 0);

  // Type 2 has no positions: error 4, the sliders stay.
  fuel.Init(2, error);
  EXPECT_EQ(error, 4);
  EXPECT_EQ(planner.slider(kSliderDistance), 40);
  EXPECT_EQ(planner.TankCapacity(), 23677.0f);
}

TEST_F(FuelTest, TypesOneAndThreeShareTheirPositions) {
  WriteFile("setup.ini", kSetup);
  cFuel fuel(planner);
  fuel.Init(3, error);
  planner.setSlider(kSliderWind, -8);
  planner.setSlider(kSliderAltDistance, 16);
  fuel.saveSetup(3, error);
  EXPECT_EQ(error, 0);
  EXPECT_NE(ReadFile("setup.ini").find("[Zarn]\r\nFuelFile=\\fuel.ini\r\nSliderDistance=40\r\n"
                                       "SliderAltDistance=16\r\nSliderHeight=1\r\nSliderWind=-8\r\n"),
            std::string::npos);
  Veskfuel other;
  cFuel otherFuel(other);
  otherFuel.Init(1, error);
  EXPECT_EQ(other.slider(kSliderWind), -8);
  EXPECT_EQ(other.slider(kSliderAltDistance), 16);
}

TEST_F(FuelTest, SaveWritesNothingForPositionsThatWereNeverLoaded) {
  WriteFile("setup.ini", kSetup);
  cFuel fuel(planner);
  fuel.saveSetup(0, error);   // a start-up that never ran Init
  EXPECT_EQ(ReadFile("setup.ini"), kSetup);
  fuel.Init(0, error);
  fuel.saveSetup(1, error);   // another type's section
  EXPECT_EQ(ReadFile("setup.ini"), kSetup);
  fuel.saveSetup(0, error);   // unchanged positions written back unchanged
  EXPECT_EQ(ReadFile("setup.ini"), kSetup);
  EXPECT_EQ(error, 0);
}

TEST_F(FuelTest, BadPositionsAndMissingFuelFilesAreReported) {
  WriteFile("setup.ini", "[Vesk]\nSliderDistance=abc\nSliderAltDistance=2.5\nSliderHeight=3.5\n");
  cFuel fuel(planner);
  planner.setSlider(kSliderDistance, 7);
  fuel.Init(0, error);
  EXPECT_EQ(error, 4);
  EXPECT_EQ(planner.slider(kSliderDistance), 7);
  EXPECT_EQ(planner.slider(kSliderAltDistance), 2);   // halves to even
  EXPECT_EQ(planner.slider(kSliderHeight), 4);
  error = 0;
  EXPECT_EQ(fuel.getFuelFile(0, error), "");
  EXPECT_EQ(error, 6);
}
