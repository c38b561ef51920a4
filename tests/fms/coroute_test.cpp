// Company routes and host flight plans over the sample London data: saving, numbering, finding,
// listing, display lines and loading, the position text, and the names a file may have.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cdu/cdu.h"
#include "fms/coroute.h"
#include "flightplan_fixture.h"
#include "platform/os/folders.h"

namespace {

// Both folders are relative to the fixture's root. The plan folder is the documents folder and the
// host string given in SetUp joined together, so a change to one has to be made in the other.
constexpr const char* kRouteFolder = "Meridane/Flightplans/Jets/";
constexpr const char* kPlanFolder = "Documents/Plans Here/";

// Runs every route test on the sample data, with the documents folder and the host's folder string
// pointing into the test's own tree. Both settings outlive a test, so TearDown removes them before
// the base fixture goes. The helpers build one sample route, read legs back as idents, and check
// that spoilt files are refused.
class CompanyRoutes : public SamplePlanFixture {
 protected:
  void SetUp() override {
    // The base comes first because root_ has to be ready before a folder is made below it.
    SamplePlanFixture::SetUp();
    std::filesystem::create_directories(root_ / kRouteFolder);
    os::SetDocumentsFolder("Documents");
    os::SetHostString(FPLN_HOST_FOLDER_STRING, std::string("Plans Here"));
  }
  void TearDown() override {
    os::SetDocumentsFolder("");
    os::ClearHostStrings();
    SamplePlanFixture::TearDown();
  }

  // Returns the first record of that ident, or -1 when there is none. The sample fixes are looked
  // up this way, so an ident with several matches would silently take the first.
  static int32_t Rec(const char* ident) {
    int32_t found[4];
    return NAV_FindIdent(found, Wide(ident)) > 0 ? found[0] : -1;
  }

  // EGLL, OCK, BIG by airway M185, EPM, EGKK, with the alternate EGKK to EGSS.
  static void SampleRoute() {
    FlightPlan* plan = &FPLN_Primary;
    plan->Origin = Airport("EGLL");
    plan->Destination = Airport("EGKK");
    // Both ends have to be set before this call. It leaves three legs: origin, discontinuity,
    // destination.
    FPLN_ResetToOriginDestination(plan);
    int32_t position = 1;  // the first replaces the discontinuity
    for (const char* fix : {"OCK", "BIG", "EPMNB"}) FPLN_InsertLegAndMark(plan, position++, Rec(fix), 0);
    // Leg 0 is the origin and leg 1 OCK, so leg 2 is BIG. A kind beyond FPLN_VIA_APPROACH goes
    // with an airway name, which is stored on the leg the airway leads to.
    plan->Legs[2].ViaKind = FPLN_VIA_APPROACH + 1;
    NAV_WidenText(plan->Legs[2].ViaName, FPLN_VIA_UNITS, "M185");
    FPLN_Alternate.Origin = Airport("EGKK");
    FPLN_Alternate.Destination = Airport("EGSS");
    FPLN_ResetToOriginDestination(&FPLN_Alternate);
  }

  // One edit of a good file: `From` replaced by `To`.
  struct Edit {
    const char* Name;
    std::string From, To;
  };
  // Each edit of the good file written at `relative` makes `load` fail and leaves the primary
  // plan's legs as they were.
  template <typename Load>
  void ExpectEachEditRefused(const std::string& good, std::initializer_list<Edit> edits, const std::string& relative,
                             Load load) {
    // Taken once before the first edit, so that damage done by any of the loads shows in the
    // comparison.
    const std::vector<std::string> before = PlanIdents(&FPLN_Primary);
    for (const Edit& edit : edits) {
      SCOPED_TRACE(edit.Name);
      // Each edit starts from the good text again, so a refusal can only come from that one
      // change.
      std::string text = good;
      // Only the first occurrence is replaced. If the text to replace were missing, find would
      // give npos and replace would throw, so a stale edit cannot pass unnoticed.
      text.replace(text.find(edit.From), edit.From.size(), edit.To);
      Write(relative, text);
      EXPECT_EQ(load(), 0);
      EXPECT_EQ(PlanIdents(&FPLN_Primary), before);
    }
  }

  static std::string FixtureText(const std::string& name) {
    // Binary mode keeps the line ends as stored, which the byte-for-byte comparison needs. A
    // missing file reads as empty text, so callers comparing whole files check for that first.
    std::ifstream in(std::filesystem::path(SKARN_SOURCE_DIR) / "tests/fms/fixtures" / name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // The idents of a plan's legs in order; a discontinuity reads "--".
  static std::vector<std::string> PlanIdents(const FlightPlan* plan) {
    std::vector<std::string> idents;
    for (int32_t i = 0; i < plan->LegCount; ++i) {
      const NavRecord* record = FPLN_LegRecord(plan, i);
      // The marker is tested before the record because a discontinuity has no fix to name. A leg
      // without a record reads "?".
      idents.push_back(plan->Legs[i].Marker != 0 ? "--" : record != nullptr ? IdentOf(*record) : "?");
    }
    return idents;
  }
};

TEST_F(CompanyRoutes, ACityPairSavedTwiceGetsANumberedSecondFile) {
  SampleRoute();
  ASSERT_EQ(FPLN_SaveRouteFile("LLKK1", "123"), 1);
  // The second save has to find a free name instead of writing over the first file; the contents
  // are the same, only the name differs.
  ASSERT_EQ(FPLN_SaveRouteFile("LLKK1", "123"), 1);
  const std::string golden = FixtureText("EGLL_EGKK.rte");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(Read(std::string(kRouteFolder) + "EGLL_EGKK.rte"), golden);
  EXPECT_EQ(Read(std::string(kRouteFolder) + "EGLL_EGKK1.rte"), golden);

  std::array<FplnCityPairName, FPLN_CITY_PAIR_SLOTS> names{};
  // The file without a number comes first, followed by number 1.
  ASSERT_EQ(FPLN_ListCityPairRouteFiles(names, "EGLL", "EGKK"), 2);
  EXPECT_EQ(WideToText(names[0].data(), FPLN_CITY_PAIR_UNITS), "EGLL_EGKK.rte");
  EXPECT_EQ(WideToText(names[1].data(), FPLN_CITY_PAIR_UNITS), "EGLL_EGKK1.rte");
}

TEST_F(CompanyRoutes, CityPairNumbersAndTheirListAreBounded) {
  SampleRoute();
  // The contents can be anything, because both the search for a free number and the listing go by
  // file name.
  Write(std::string(kRouteFolder) + "EGLL_EGKK.rte", "x");
  for (int n = 1; n <= FPLN_MAX_ROUTE_NUMBER; ++n) {
    Write(std::string(kRouteFolder) + "EGLL_EGKK" + std::to_string(n) + ".rte", "x");
  }
  // The plain name and all numbers up to FPLN_MAX_ROUTE_NUMBER are taken, so the save has to fail
  // and log why, not overwrite one of them.
  EXPECT_EQ(FPLN_SaveRouteFile("LLKK1", "1"), 0);
  EXPECT_NE(Log().find("no free number for EGLL_EGKK"), std::string::npos);
  // Fifteen are counted; the later ones pass through the sixteenth slot.
  std::array<FplnCityPairName, FPLN_CITY_PAIR_SLOTS> names{};
  // Of 100 matching files the first 15 keep their slots. Each later one overwrites slot 15, which
  // ends with number 99, so callers have to go by the returned count and not by which slots are
  // filled.
  EXPECT_EQ(FPLN_ListCityPairRouteFiles(names, "EGLL", "EGKK"), 15);
  EXPECT_EQ(WideToText(names[14].data(), FPLN_CITY_PAIR_UNITS), "EGLL_EGKK14.rte");
  EXPECT_EQ(WideToText(names[15].data(), FPLN_CITY_PAIR_UNITS), "EGLL_EGKK99.rte");
}

TEST_F(CompanyRoutes, RouteNamesAndPlansThatCannotBeSaved) {
  SampleRoute();
  struct Case {
    const char* RouteName;
    const char* FlightNumber;
  };
  // The refused inputs are a name of eight characters, an empty name, a name that is a path, and a
  // flight number whose line break would add a second CoRoute line to the file.
  for (const Case& c : {Case{"LONGNAME", "1"}, Case{"", "1"}, Case{"../x", "1"}, Case{"AB", "1\nCoRoute=X"}}) {
    SCOPED_TRACE(c.RouteName);
    EXPECT_EQ(FPLN_SaveRouteFile(c.RouteName, c.FlightNumber), 0);
  }
  EXPECT_FALSE(std::filesystem::exists(root_ / kRouteFolder / "EGLL_EGKK.rte"));
  // Seven characters still fit, and an empty flight number is allowed.
  EXPECT_EQ(FPLN_SaveRouteFile("SEVEN77", ""), 1);
}

TEST_F(CompanyRoutes, ASavedRouteLoadsBackIntoBothPlans) {
  SampleRoute();
  ASSERT_EQ(FPLN_SaveRouteFile("LLKK1", "123"), 1);
  const std::vector<std::string> saved = PlanIdents(&FPLN_Primary);
  // Empties both plans, so everything checked after the load must have come from the file.
  FPLN_InitPlans();
  std::string found;
  ASSERT_EQ(FPLN_FindRouteFileByCoRoute(found, "LLKK1"), 1);
  EXPECT_EQ(found, "EGLL_EGKK.rte");
  EXPECT_EQ(FPLN_FindRouteFileByCoRoute(found, "llkk1"), 0);  // names are compared exactly
  ASSERT_EQ(FPLN_LoadRouteFile(found), 1);
  EXPECT_EQ(PlanIdents(&FPLN_Primary), saved);
  EXPECT_EQ(WideToText(FPLN_Primary.Legs[2].ViaName, FPLN_VIA_UNITS), "M185");
  // The airway belongs to the leg it leads to, so OCK before it has to come back without one.
  EXPECT_EQ(WideToText(FPLN_Primary.Legs[1].ViaName, FPLN_VIA_UNITS), "");
  EXPECT_EQ(PlanIdents(&FPLN_Alternate), (std::vector<std::string>{"EGKK", "--", "EGSS"}));
  EXPECT_EQ(WideToText(CDU_CoRouteText, kCduCoRouteChars + 1), "LLKK1");
}

TEST_F(CompanyRoutes, ABadHeaderLeavesThePlansAsTheyWere) {
  SampleRoute();
  // Every header line has to be there, even one whose value may be empty: SaveRouteFile accepts an
  // empty flight number, but a file without the FltNo line is refused.
  ExpectEachEditRefused(FixtureText("EGLL_EGKK.rte"),
                        {{"no section", "[Flightplan]", "[Plan]"},
                         {"unknown origin", "DepICAO=EGLL", "DepICAO=ZZZZ"},
                         {"unknown destination", "ArrICAO=EGKK", "ArrICAO=QQQQ"},
                         {"origin out of a path", "DepICAO=EGLL", "DepICAO=../EGLL"},
                         {"no flight number line", "FltNo=123", "Flight=123"},
                         {"no waypoint section", "[Waypoints]", "[Points]"}},
                        std::string(kRouteFolder) + "BAD.rte", [] { return FPLN_LoadRouteFile("BAD.rte"); });
  // A name that climbs out of the route folder is refused before its content matters.
  EXPECT_EQ(FPLN_LoadRouteFile("../Varkel/VEK_Skarn.log"), 0);
}

TEST_F(CompanyRoutes, AListedNameWithAnUnderscoreLoadsAndTheRouteNameIsCutToItsText) {
  std::string text = FixtureText("EGLL_EGKK.rte");
  // The name put in has 16 characters, more than SaveRouteFile would accept. The load takes it all
  // the same and cuts the displayed text to its first nine.
  text.replace(text.find("LLKK1"), 5, "ABCDEFGHIJKLMNOP");
  Write(std::string(kRouteFolder) + "EGLL_EGKK1.rte", text);
  std::string names[4];
  // The pattern uses backslashes and an upper-case extension, yet has to find the lower-case .rte
  // file. The listed name then goes to the load unchanged.
  ASSERT_EQ(FPLN_ListFiles("Meridane\\Flightplans\\Jets\\*.RTE", names, 0), 1);
  ASSERT_EQ(FPLN_LoadRouteFile(names[0]), 1);
  EXPECT_EQ(PlanIdents(&FPLN_Primary), (std::vector<std::string>{"EGLL", "OCK", "BIG", "EPMNB", "EGKK"}));
  EXPECT_EQ(WideToText(CDU_CoRouteText, kCduCoRouteChars + 1), "ABCDEFGHI");
}

TEST_F(CompanyRoutes, TheRouteShowsAsItemsTwoToALineWithAirwaysCollapsed) {
  std::string text = FixtureText("EGLL_EGKK.rte");
  const std::string after = "Waypoint.1=BIG,M185,@,0,0,51.330833,0.034722,0,@,0.0,0.0,0,0.0,0,3,0\n";
  // DET continues airway M185 right after BIG, so the two collapse into one item that names the
  // last fix, DET. The line is numbered 9 but stands second, which shows that the order of the
  // lines counts, not their numbers.
  text.insert(text.find(after) + after.size(),
              "Waypoint.9=DET,M185,@,0,0,51.304000,0.597222,0,@,0.0,0.0,0,0.0,0,3,0\n");
  Write(std::string(kRouteFolder) + "EGLL_EGKK.rte", text);
  std::array<FplnRouteLine, 8> lines{};
  ASSERT_EQ(FPLN_ReadRouteFileText(lines, "EGLL_EGKK.rte", "EGLL", "EGKK"), 3);
  // An item is the way in and the fix, each padded to six characters, so a line is 24 wide. The
  // route has five items and therefore fills three lines, the last one half blank.
  EXPECT_EQ(WideToText(lines[0].data(), FPLN_ROUTE_LINE_UNITS), "IF    EGLL  DIR   OCK   ");
  EXPECT_EQ(WideToText(lines[1].data(), FPLN_ROUTE_LINE_UNITS), "M185  DET   DIR   EPMNB ");
  EXPECT_EQ(WideToText(lines[2].data(), FPLN_ROUTE_LINE_UNITS), "DIR   EGKK              ");
  EXPECT_EQ(FPLN_ReadRouteFileText(lines, "NONE.rte", "EGLL", "EGKK"), 0);
}

// ---------------------------------------------------------------------------------------------
// Host flight plans
// ---------------------------------------------------------------------------------------------

TEST(PositionText, WholeDegreesTruncatedAndMinutesCarried) {
  struct Case {
    int32_t Lat, Lon, Elevation;
    const char* Text;
  };
  // The sign is carried by the letter, so -0.9 degrees reads W0* 54.00' although its whole degrees
  // are 0. Minutes that round to 60.00 carry into the degrees: 51.999999 becomes N52* 0.00'. An
  // elevation of 20000 and a missing one are both written as 0.
  const Case cases[] = {
      {52308333, 4754167, 150, " N52* 18.50', E4* 45.25', +000150.00"},
      {52900000, -900000, 20000, " N52* 54.00', W0* 54.00', +000000.00"},  // 52.9 is 52 degrees
      {51999999, 0, kNoValue, " N52* 0.00', E0* 0.00', +000000.00"},         // 59.99994' carries
      {-33933333, -151175000, 21, " S33* 56.00', W151* 10.50', +000021.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    NavRecord record{};
    record.Lat = c.Lat;
    record.Lon = c.Lon;
    record.Elevation = c.Elevation;
    std::string text = PLN_FormatPosition(record);
    EXPECT_EQ(text, c.Text);
    int32_t lat = 0, lon = 0, altitude = 0;
    // The parser is given the text without its leading blank.
    ASSERT_EQ(NAV_ParsePositionText(text.substr(1), lat, lon, altitude), 1);
    // The text resolves a hundredth of a minute, about 167 millionths of a degree, so 200 covers
    // the rounding.
    EXPECT_NEAR(lat, c.Lat, 200);
    EXPECT_NEAR(lon, c.Lon, 200);
  }
}

TEST_F(CompanyRoutes, AHostPlanRoundTripsThroughItsFolder) {
  SampleRoute();
  FPLN_SetCruiseAltitude(&FPLN_Primary, 24000);
  ASSERT_EQ(FPLN_SaveHostFlightPlan(&FPLN_Primary, "LLKK"), 1);
  std::string text = Read(std::string(kPlanFolder) + "LLKK.PLN");
  EXPECT_NE(text.find("departure_id=EGLL, N51* 28.65', W0* 27.68', +000083.00\n"), std::string::npos) << text;
  // The origin is waypoint 0, which makes EPMNB number 3. The letter after the ident gives the
  // kind of the fix.
  EXPECT_NE(text.find("waypoint.3=EPMNB, N, N51* 19.15', W0* 22.30', +000300.00,\n"), std::string::npos) << text;
  EXPECT_NE(text.find("departure_position=09L\n"), std::string::npos);
  const std::vector<std::string> saved = PlanIdents(&FPLN_Primary);
  FPLN_InitPlans();
  ASSERT_EQ(FPLN_LoadHostFlightPlan(&FPLN_Primary, "LLKK.PLN"), 1);
  // The discontinuities have to match too, as PlanIdents shows each of them as "--".
  EXPECT_EQ(PlanIdents(&FPLN_Primary), saved);
  EXPECT_EQ(FPLN_Primary.CruiseAltitude, 24000);
}

TEST_F(CompanyRoutes, HostPlanFormsWithAirwaysAndNdbKinds) {
  Write(std::string(kPlanFolder) + "MY PLAN.PLN",
        "[flightplan]\ncruising_altitude=31000\n"
        "departure_id=EGLL, N51* 28.65', W0* 27.68', +000083.00\n"
        "destination_id=EGKK, N51* 8.88', W0* 11.42', +000202.00\n"
        "waypoint.0=EGLL, A, N51* 28.65', W0* 27.68', +000083.00,\n"
        "waypoint.1=x, y, z, OCK, V, N51* 18.30', W0* 26.83', +000200.00, M185\n"
        "waypoint.2=BIG, V, N51* 19.85', E0* 2.08', +000600.00,\n"
        "waypoint.3=EPM, N, N51* 19.15', W0* 22.30', +000300.00\n"
        "waypoint.4=BAD, V, nowhere, W0* 22.30', +000300.00,\n"
        "waypoint.5=EGKK, A, N51* 8.88', W0* 11.42', +000202.00,\n"
        "waypoint.6=DVR, V, N51* 9.77', E1* 21.58', +000400.00,\n");
  std::string names[4];
  // A lower-case pattern finds the upper-case .PLN, and a name with a blank can be listed and
  // loaded, although SaveHostFlightPlan refuses to write one.
  ASSERT_EQ(FPLN_ListFiles("Documents\\Plans Here\\*.pln", names, 0), 1);
  ASSERT_EQ(FPLN_LoadHostFlightPlan(&FPLN_Primary, names[0]), 1);
  // Waypoint 1 loads although three extra fields stand before its ident, and EPM with kind N is
  // found as EPMNB. BAD, whose position cannot be read, and DVR, which follows the destination,
  // are left out without failing the load.
  EXPECT_EQ(PlanIdents(&FPLN_Primary), (std::vector<std::string>{"EGLL", "OCK", "BIG", "EPMNB", "EGKK"}));
  // The airway is the optional field after the elevation; the line for BIG has none, so its name
  // stays empty.
  EXPECT_EQ(WideToText(FPLN_Primary.Legs[1].ViaName, FPLN_VIA_UNITS), "M185");
  EXPECT_EQ(WideToText(FPLN_Primary.Legs[2].ViaName, FPLN_VIA_UNITS), "");
  EXPECT_EQ(FPLN_Primary.CruiseAltitude, 31000);
}

TEST_F(CompanyRoutes, HostPlanHeadersAndNamesThatAreRefused) {
  SampleRoute();
  const std::vector<std::string> before = PlanIdents(&FPLN_Primary);
  const std::string good =
      "[flightplan]\ncruising_altitude=31000\n"
      "departure_id=EGLL, N51* 28.65', W0* 27.68', +000083.00\n"
      "destination_id=EGKK, N51* 8.88', W0* 11.42', +000202.00\n"
      "waypoint.0=EGLL, A, N51* 28.65', W0* 27.68', +000083.00,\n";
  // The header has to be complete before the plan is touched. The oversized altitude, 99999999999,
  // would not fit in 32 bits, so it has to be refused and not wrapped.
  ExpectEachEditRefused(good,
                        {{"no cruise altitude", "cruising_altitude=31000", "altitude=31000"},
                         {"cruise altitude out of range", "=31000", "=99999999999"},
                         {"origin position unreadable", "N51* 28.65', W0* 27.68', +000083.00\nd", "N51\nd"},
                         {"no destination", "destination_id", "destination"},
                         {"destination unknown", "EGKK, N51", "ZZZZ, N51"},
                         {"no first waypoint line", "waypoint.0", "point.0"}},
                        std::string(kPlanFolder) + "BAD.PLN",
                        [] { return FPLN_LoadHostFlightPlan(&FPLN_Primary, "BAD.PLN"); });
  // A good plan is put where the paths below really lead, so the refusals are due to the name and
  // not to the content. Both kinds of slash are tried.
  Write("Meridane/x.PLN", good);
  EXPECT_EQ(FPLN_LoadHostFlightPlan(&FPLN_Primary, "../../Meridane/x.PLN"), 0);
  EXPECT_EQ(FPLN_LoadHostFlightPlan(&FPLN_Primary, "..\\..\\Meridane\\x.PLN"), 0);
  EXPECT_EQ(FPLN_SaveHostFlightPlan(&FPLN_Primary, "../x"), 0);
  // A blank in the name is refused on saving.
  EXPECT_EQ(FPLN_SaveHostFlightPlan(&FPLN_Primary, "MY PLAN"), 0);
  EXPECT_EQ(PlanIdents(&FPLN_Primary), before);
}

TEST_F(CompanyRoutes, TheFlightPlanFolderFallsBackWithoutTheHostsString) {
  std::string folder;
  ASSERT_EQ(FPLN_GetHostFlightPlanFolder(folder), 1);
  EXPECT_EQ(folder, "Documents\\Plans Here\\");
  // Without the host's string, and with one that climbs upwards, the default folder name below the
  // documents folder is used.
  for (std::optional<std::string> text : {std::optional<std::string>{}, std::optional<std::string>{"..\\up"}}) {
    os::SetHostString(FPLN_HOST_FOLDER_STRING, text);
    ASSERT_EQ(FPLN_GetHostFlightPlanFolder(folder), 1);
    EXPECT_EQ(folder, "Documents\\Flight Simulator Files\\");
  }
  // The fallback still needs the documents folder. Without it there is no path at all, and saving
  // fails as well.
  os::SetDocumentsFolder("");
  EXPECT_EQ(FPLN_GetHostFlightPlanFolder(folder), 0);
  EXPECT_EQ(FPLN_SaveHostFlightPlan(&FPLN_Primary, "X"), 0);
}

TEST_F(CompanyRoutes, ALongHostPlanStopsAtTheLegLimit) {
  std::string text =
      "[flightplan]\ncruising_altitude=31000\n"
      "departure_id=EGLL, N51* 28.65', W0* 27.68', +000083.00\n"
      "destination_id=EGKK, N51* 8.88', W0* 11.42', +000202.00\n"
      "waypoint.0=EGLL, A, N51* 28.65', W0* 27.68', +000083.00,\n";
  // OCK and BIG alternate, so neighbouring waypoints are never the same fix and all 300 count
  // towards the limit.
  for (int i = 1; i <= 300; ++i) {
    text += "waypoint." + std::to_string(i) + (i % 2 ? "=OCK, V, N51* 18.30', W0* 26.83', +000200.00,\n"
                                                     : "=BIG, V, N51* 19.85', E0* 2.08', +000600.00,\n");
  }
  Write(std::string(kPlanFolder) + "LONG.PLN", text);
  ASSERT_EQ(FPLN_LoadHostFlightPlan(&FPLN_Primary, "LONG.PLN"), 1);
  // Loading stops short of FPLN_MAX_LEGS by the reserve, which leaves room for legs added
  // afterwards.
  EXPECT_EQ(FPLN_Primary.LegCount, FPLN_MAX_LEGS - FPLN_ROUTE_LEG_RESERVE);
  // The waypoints are cut, not the end of the route: the destination has to remain the last leg.
  EXPECT_EQ(PlanIdents(&FPLN_Primary).back(), "EGKK");
  EXPECT_NE(Log().find("waypoints left out at the plan's limit"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(CompanyRoutes, TheSampleRoutesLoadEveryFixOverTheSampleData) {
  const std::filesystem::path samples = std::filesystem::path(SKARN_SOURCE_DIR) / "data/host/Meridane/Flightplans/Jets";
  // SetUp has already made the target folder, so the copy goes into an existing one.
  std::filesystem::copy(samples, root_ / kRouteFolder,
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  std::string names[8];
  int count = FPLN_ListFiles("Meridane\\Flightplans\\Jets\\*.rte", names, 0);
  // A floor on the count, so the loop below cannot pass by finding nothing to load.
  ASSERT_GE(count, 3);
  for (int k = 0; k < count; ++k) {
    SCOPED_TRACE(names[k]);
    std::string text = Read(std::string(kRouteFolder) + names[k]);
    size_t waypoints = 0;
    // The search text ends in a dot, so the section heading "[Waypoints]" is not counted.
    for (size_t at = text.find("Waypoint."); at != std::string::npos; at = text.find("Waypoint.", at + 1)) ++waypoints;
    ASSERT_EQ(FPLN_LoadRouteFile(names[k]), 1);
    // Origin and destination are the two legs added to the waypoints. A fix missing from the
    // sample data would leave the plan short.
    EXPECT_EQ(static_cast<size_t>(FPLN_Primary.LegCount), waypoints + 2);
    // Origin, discontinuity and destination.
    EXPECT_EQ(FPLN_Alternate.LegCount, 3);
    std::string found;
    // Skips the eight characters of "CoRoute=" and takes five, so the route names of the samples
    // have to be exactly five long.
    std::string route = text.substr(text.find("CoRoute=") + 8, 5);
    // The search has to lead back to this same file, so no two samples may share a route name.
    EXPECT_EQ(FPLN_FindRouteFileByCoRoute(found, route), 1);
    EXPECT_EQ(found, names[k]);
  }
}

}  // namespace
