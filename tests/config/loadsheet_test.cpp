// The load sheet: placeholders, units, where the page is written and what is refused.
#include <gtest/gtest.h>

#include "config/model/conversion.h"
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

// While the planner warns, its total is 0: the take-off fuel is not printed as minus the taxi
// fuel, and the take-off weight gets no negative fuel.
TEST_F(LoadSheetTest, NoNegativeFuelFigure) {
  planner.setSlider(kSliderTaxi, 2);   // no fuel table: no trip figure, a warning
  ASSERT_GT(planner.TaxiFuel(), 0.0f);
  ASSERT_EQ(planner.FuelTotalLbs(), 0.0f);
  std::string page = sheet(0, "\\loadsheet\\t.txt",
                           "varTakeOffFuel varTripFuel varTakeOffWeightAct varLandingWeight");
  std::string withoutFuel = FormatWhole(shortBody.TakeOffWeight());
  EXPECT_EQ(page, "0 0 " + withoutFuel + " " +
                      FormatWhole(shortBody.TakeOffWeight() + planner.LandingFuel()));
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
