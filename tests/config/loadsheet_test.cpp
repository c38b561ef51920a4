// The load sheet: placeholders, units, where the page is written and what is refused.
#include <gtest/gtest.h>

#include <sstream>

#include "config/model/conversion.h"
#include "config/model/loadsheet.h"
#include "cload_fixture.h"
#include "platform/os/clock.h"

using namespace quenloft;

namespace {

class LoadSheetTest : public quenloft_test::LoadFilesTest {
 protected:
  void SetUp() override {
    LoadFilesTest::SetUp();
    os::SetLocalTimeSource([] {
      os::LocalTime time;
      time.year = 2024, time.month = 3, time.day = 9, time.hour = 14, time.minute = 5,
      time.second = 33;
      return time;
    });
    shortBody.defaultLoad();   // 7/18/23/11 passengers
    longBody.defaultLoad();
  }
  void TearDown() override {
    os::SetLocalTimeSource(nullptr);
    LoadFilesTest::TearDown();
  }
  // The sample short-body fuel table, with the short body's tank capacity.
  void UseSampleFuelTable() {
    std::filesystem::create_directories(mFolder / "fuel");
    std::filesystem::copy_file(
        std::filesystem::path(SKARN_SOURCE_DIR) / "data" / "quenloft" / "fuel" / "Vesk_fuel.ini",
        mFolder / "fuel" / "Vesk_fuel.ini");
    planner.setUnitLbs(true);
    planner.setFuelFile("\\fuel\\Vesk_fuel.ini");
    planner.setMaxFuelTank(13922);
    planner.setSlider(kSliderDistance, 12);   // 400 NM, at a level the table has
  }
  std::string sheet(int16_t type, const std::string& storedTemplate, const std::string& text) {
    vars.gPlanetype = type;
    vars.gLoadSheetPath[type] = storedTemplate;
    WriteFile("loadsheet/t.txt", text);
    load.generateLoadSheet(error);
    return ReadFile("loadsheet/t.htm");
  }
};

}  // namespace

TEST_F(LoadSheetTest, PlaceholdersOfTheShortBodyInPounds) {
  std::string page = sheet(0, "\\loadsheet\\t.txt",
                           "varDateTime|VARPAXTOTAL|varpaxtotal|varPaxDistribution1|"
                           "varPaxDistribution2|varUnit|varPaxWeight|varCargo1|varCargo3|"
                           "varZeroFuelWeightAct|varTotalLoad|varMacTow");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(page, "2024-03-09 14:05:33|59|59|7/18/23/11|OA 7 OB 18 OC 23 OD 11|POUNDS|11482|" +
                      FormatWhole(shortBody.Cargo(0)) + "|varCargo3|68707|" +
                      FormatWhole(shortBody.TakeOffWeight() - 51918.332f) + "|19.2%");
}

TEST_F(LoadSheetTest, LongBodyInKilograms) {
  vars.gUnit = true;
  std::string page = sheet(1, "\\loadsheet\\t.txt",
                           "varUnit varPaxDistribution2 varPaxWeight varZeroFuelWeightAct "
                           "varCargo4");
  EXPECT_EQ(error, 0);
  // 90 passengers and 3 crew: 17222.34 lb = 7812 kg; 79054 lb = 35859 kg.
  EXPECT_EQ(page, "KILOS OA 7 OB 18 OC 23 OD 22 OE 15 OF 5 7812 " +
                      FormatWhole(CConversion::lb2kg(longBody.ZeroFuel())) + " " +
                      FormatWhole(CConversion::lb2kg(longBody.Cargo(3))));
  EXPECT_EQ(FormatWhole(CConversion::lb2kg(longBody.ZeroFuel())), "35859");
}

// A planned flight: the take-off weight less the landing weight is the trip fuel, and the
// landing weight is the zero-fuel weight and the fuel left at landing.
TEST_F(LoadSheetTest, FuelFiguresOfAPlanAgree) {
  UseSampleFuelTable();
  planner.setMaxFuelLoad(shortBody.MaxFuelLoad());
  ASSERT_EQ(planner.warningCode(), 0);
  std::string page = sheet(0, "\\loadsheet\\t.txt",
                           "varTakeOffFuel varTripFuel varTakeOffWeightAct varLandingWeight varZeroFuelWeightAct");
  EXPECT_EQ(error, 0);
  std::istringstream figures(page);
  int takeOffFuel = 0, trip = 0, takeOff = 0, landing = 0, zeroFuel = 0;
  figures >> takeOffFuel >> trip >> takeOff >> landing >> zeroFuel;
  ASSERT_TRUE(figures) << page;
  EXPECT_EQ(takeOffFuel, planner.FuelTotalLbs() - planner.TaxiFuel());
  EXPECT_EQ(trip, planner.TripFuel());
  EXPECT_EQ(takeOff, zeroFuel + takeOffFuel);
  EXPECT_NEAR(takeOff - landing, trip, 1);
  EXPECT_GT(takeOff, landing);
}

// While the planner warns, its total is no plan (it reads 0): the sheet leaves every fuel
// figure out rather than print a take-off weight without fuel above a landing weight with
// it, and says so with its own error number.
TEST_F(LoadSheetTest, FuelFiguresOfAWarningPlanAreLeftOutAndSaid) {
  UseSampleFuelTable();
  struct Case {
    const char* name;
    float maxFuelLoadLb;
    int taxi;
    const char* fuelFile;
    int warning;
  };
  const Case kCases[] = {
      {"weight limit", 1000.0f, 2, "\\fuel\\Vesk_fuel.ini", 2},
      {"tank and weight", 1000.0f, 16, "\\fuel\\Vesk_fuel.ini", 3},
      {"no trip figure", 60000.0f, 2, "\\fuel\\none.ini", 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    error = 0;
    planner.setFuelFile(c.fuelFile);
    planner.setMaxFuelLoad(c.maxFuelLoadLb);
    planner.setSlider(kSliderTaxi, c.taxi);
    planner.setSlider(kSliderHolding, c.taxi == 16 ? 25 : 10);
    planner.setSlider(kSliderLanding, c.taxi == 16 ? 25 : 10);
    ASSERT_EQ(planner.warningCode(), c.warning);
    std::string page = sheet(0, "\\loadsheet\\t.txt",
                             "varTakeOffFuel|varTripFuel|varTakeOffWeightAct|varLandingWeight|"
                             "varZeroFuelWeightAct");
    EXPECT_EQ(page, "----|----|----|----|68707");
    EXPECT_EQ(error, kErrorSheetWithoutFuel);
  }
  // A failure of the sheet itself is the one reported.
  error = 0;
  vars.gLoadSheetPath[0] = "\\loadsheet\\gone.txt";
  load.generateLoadSheet(error);
  EXPECT_EQ(error, 1);
  // So is any earlier failure of the same Save.
  error = kErrorStationWrite;
  sheet(0, "\\loadsheet\\t.txt", "varTakeOffFuel");
  EXPECT_EQ(error, kErrorStationWrite);
}

TEST_F(LoadSheetTest, PageNeverReplacesItsTemplateNorLeavesTheFolder) {
  struct Case {
    const char* storedTemplate;
  };
  const Case kCases[] = {{"\\loadsheet\\t.htm"}, {"\\loadsheet\\t.HTM"}, {"\\..\\t.txt"},
                         {"htm"}, {""}};
  WriteFile("loadsheet/t.htm", "template varPaxTotal");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.storedTemplate);
    error = 0;
    vars.gLoadSheetPath[0] = c.storedTemplate;
    load.generateLoadSheet(error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ(ReadFile("loadsheet/t.htm"), "template varPaxTotal");
  }
  EXPECT_FALSE(std::filesystem::exists(mFolder.parent_path() / "t.htm"));
  EXPECT_EQ(LoadSheetName("\\loadsheet\\sheet.txt"), "\\loadsheet\\sheet.htm");
}

TEST_F(LoadSheetTest, MissingTemplateGivesAnEmptyPageAndErrorOne) {
  WriteFile("loadsheet/gone.htm", "last sheet");
  vars.gLoadSheetPath[2] = "\\loadsheet\\gone.txt";
  vars.gPlanetype = 2;
  load.generateLoadSheet(error);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(ReadFile("loadsheet/gone.htm"), "");
}

TEST(LoadSheetText, PlaceholderReplacedEverywhereWithoutCase) {
  std::string text = "a varX b VARx c varx";
  ReplacePlaceholder(text, "varX", "1varX");   // the value itself is not searched again
  EXPECT_EQ(text, "a 1varX b 1varX c 1varX");
  ReplacePlaceholder(text, "none", "z");
  EXPECT_EQ(text, "a 1varX b 1varX c 1varX");
}
