// The INIT A and INIT B pages through the CDU's keys: the cruise level, temperature, wind and
// cost index entries, the company route and flight number, a new city pair and the company
// route loaded by name, the fuel plan and weights with their limits, and the A/C STATUS page.
#include <gtest/gtest.h>

#include "cdu/cdu_init.h"
#include "cdu_pages_fixture.h"
#include "core/state.h"
#include "fms/flightplan.h"
#include "fms/fpln_edit.h"
#include "fms/fms.h"
#include "fms/perf.h"
#include "systems/fuel.h"

using cdupages::CduPagesTest;

namespace {

// Screen rows: label row of line n is 2n - 1, its data row 2n.
constexpr int DataRow(int line) { return 2 * line; }

class InitA : public CduPagesTest {
 protected:
  void SetUp() override {
    CduPagesTest::SetUp();
    Keys({"INIT"});
  }
  // An old route EGLL/EGSS in the primary plan, its records marked.
  void MarkOldRoute() {
    FlightPlan* plan = &FPLN_Primary;
    plan->Origin = Airport(u"EGLL");
    plan->Destination = Airport(u"EGSS");
    FPLN_ResetToOriginDestination(plan);
    FPLN_MarkPlanRecords(plan, 1);
    ASSERT_EQ(NAV_Records[plan->Destination].InPlan, 1);
  }
};

class InitB : public CduPagesTest {
 protected:
  void SetUp() override {
    CduPagesTest::SetUp();
    Keys({"INIT", "NEXT PAGE"});
    ASSERT_EQ(CDU_CurrentPage, CDU_AIRCRAFT_INIT_PAGE_B);
  }
};

}  // namespace

TEST_F(InitA, CruiseLevelEntriesAreFlightLevelsFeetOrRefused) {
  struct Case {
    const char* entry;
    const char* message;  // empty: taken
    int32_t cruiseFt;
  };
  const Case cases[] = {
      {"310", "", 31000},  {"31000", "", 31000},           {"FL310", "", 31000},
      {"5000", "NOT ALLOWED", 0}, {"36000", "NOT ALLOWED", 0}, {"FL1", "NOT ALLOWED", 0},
      {"FL3", "NOT ALLOWED", 0},  {"ABC", "NOT ALLOWED", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    CDU_SetCruiseAltitude(&FPLN_Primary, 20000);
    CDU_RefreshCruiseLevelTexts();
    Enter(c.entry, "L5");
    if (c.message[0] == '\0') {
      EXPECT_EQ(FPLN_Primary.CruiseAltitude, c.cruiseFt);
      EXPECT_EQ(Screen()[DataRow(5)].substr(0, 5), "FL310");
      EXPECT_EQ(ScratchRow(), "");
    } else {
      EXPECT_EQ(FPLN_Primary.CruiseAltitude, 20000);
      EXPECT_EQ(ScratchRow(), c.message);
      bench_->pressCduKey("CLR");
      EXPECT_EQ(ScratchRow(), c.entry);  // a refused entry stays for correction
    }
    ClearScratchpad();
  }
}

TEST_F(InitA, TemperatureWindAndCostIndexEntries) {
  struct Case {
    const char* entry;
    const char* lsk;
    const char* message;
  };
  const Case cases[] = {
      {"-71", "R5", "ENTRY OUT OF RANGE"}, {"-19", "R5", "ENTRY OUT OF RANGE"}, {"X", "R5", "NOT ALLOWED"},
      {"360/50", "R6", "ENTRY OUT OF RANGE"}, {"270/200", "R6", "ENTRY OUT OF RANGE"},
      {"270", "R6", "NOT ALLOWED"},       {"/50", "R6", "NOT ALLOWED"},
      {"0", "L4", "NOT ALLOWED"},         {"101", "L4", "NOT ALLOWED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Enter(c.entry, c.lsk);
    EXPECT_EQ(ScratchRow(), c.message);
    ClearScratchpad();
  }
  EXPECT_EQ(FMS_CruiseTempEntered, 0);
  EXPECT_EQ(FMS_CruiseWindDir, 0);
  EXPECT_EQ(FMS_CostIndex, 50);

  Enter("-20", "R5");
  EXPECT_EQ(FMS_CruiseTemp, -20);
  EXPECT_EQ(FMS_CruiseTempEntered, 1);
  EXPECT_EQ(Line(DataRow(5)).substr(14), "-20\u00B0/36090");
  bench_->holdCduClr(0);  // a short CLR on an empty scratchpad types the clear marker
  Keys({"R5"});
  EXPECT_EQ(FMS_CruiseTempEntered, 0);
  EXPECT_EQ(FMS_CruiseTemp, -54);  // ISA at the default 35000 ft, truncated

  Enter("359/199", "R6");
  EXPECT_EQ(FMS_CruiseWindDir, 359);
  EXPECT_EQ(FMS_CruiseWindSpeed, 199);
  EXPECT_EQ(Line(DataRow(6)).substr(16), "359\u00B0/199");

  for (int32_t costIndex : {1, 100}) {
    Enter(std::to_string(costIndex), "L4");
    EXPECT_EQ(FMS_CostIndex, costIndex);
    EXPECT_EQ(FMS_StrategicMode, 0);
  }
  EXPECT_EQ(Screen()[DataRow(4)].substr(0, 3), "100");
}

TEST_F(InitA, FlightNumberSetsBothFlightPlanTitlesAndClrRestores) {
  Enter("/ABCDE", "L1");
  EXPECT_EQ(ScratchRow(), "OPERATION FAILED");
  ClearScratchpad();

  Enter("/AB12", "L1");
  EXPECT_EQ(ScratchRow(), "");
  EXPECT_EQ(Line(DataRow(1)).substr(0, 12), "~~~~~~~/AB12");
  // Both titles end in the NEXT PAGE arrow on the last cell of the 23.
  for (int page : {CDU_FPLAN_PAGE_A, CDU_FPLAN_PAGE_B}) {
    EXPECT_EQ(gfx::ToUtf8(CDU_PageTable[page].Title), "               AB12   }");
  }
  bench_->holdCduClr(0);
  Keys({"L1"});
  EXPECT_EQ(Line(DataRow(1)).substr(0, 12), "~~~~~~~/~~~~");
  EXPECT_EQ(CDU_PageTable[CDU_FPLAN_PAGE_A].Title[0], u'\0');
}

TEST_F(InitA, NewCityPairResetsTheFmsAndOpensTheCompanyRoutes) {
  ASSERT_NO_FATAL_FAILURE(MarkOldRoute());
  FlightPlan* plan = &FPLN_Primary;
  const int32_t oldOrigin = plan->Origin;
  const int32_t oldDestination = plan->Destination;
  Enter("55", "L4");
  ASSERT_EQ(FMS_CostIndex, 55);

  Enter("EGKK/XXXX", "R1");
  EXPECT_EQ(ScratchRow(), "NOT IN DATABASE");
  ClearScratchpad();
  Enter("EGKK", "R1");
  EXPECT_EQ(ScratchRow(), "NOT IN DATABASE");
  ClearScratchpad();
  EXPECT_EQ(plan->Origin, oldOrigin);

  Enter("EGKK/EGLL", "R1");
  const int32_t egkk = Airport(u"EGKK");
  EXPECT_EQ(NAV_Records[oldDestination].InPlan, 0);  // the old route's marks are gone
  EXPECT_EQ(NAV_Records[egkk].InPlan, 1);
  EXPECT_EQ(plan->Origin, egkk);
  EXPECT_EQ(plan->Destination, Airport(u"EGLL"));
  EXPECT_EQ(FPLN_Alternate.Origin, Airport(u"EGLL"));
  EXPECT_EQ(FMS_InitLat, NAV_Records[egkk].Lat);
  EXPECT_EQ(FMS_InitLon, NAV_Records[egkk].Lon);
  EXPECT_EQ(FMS_ThrRedAltitude, 202 + 1500);
  EXPECT_EQ(FMS_AccelAltitude, 202 + 3000);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_PREFLIGHT);
  EXPECT_EQ(FMS_CostIndex, 50);
  EXPECT_EQ(CDU_CurrentPage, CDU_PAGE_CO_RTE_LIST);
  EXPECT_EQ(CDU_PageTable[CDU_PAGE_CO_RTE_LIST].ReturnPage, CDU_AIRCRAFT_INIT_PAGE_A);

  Keys({"INIT"});
  EXPECT_EQ(Line(DataRow(1)), "       /~~~~   EGKK/EGLL");
  EXPECT_EQ(Line(DataRow(2)), "~~~~~~~            ~~~~~");
  EXPECT_EQ(Line(DataRow(3)), "5108.9N  {|     00011.4W");
  EXPECT_EQ(Line(DataRow(4)).substr(0, 3), "~~~");
  EXPECT_EQ(Line(DataRow(5)).substr(0, 5), "~~~~~");
}

// The company route and the flight number are data of the FMS like any other: a power cycle
// empties them with the city pair, and a new city pair (which resets the FMS) starts without
// the old flight number.
TEST_F(InitA, TheFmsResetEmptiesTheCompanyRouteAndTheFlightNumber) {
  constexpr int kExtPowerSwitch = 107;
  Enter("KKLL1/AB12", "L1");
  ASSERT_EQ(Line(DataRow(1)), "KKLL1/AB12     EGKK/EGLL");
  bench_->clickCommand(kExtPowerSwitch, 1).runFrames(2);
  ASSERT_EQ(FMS_FlightPhase, FMS_PHASE_UNPOWERED);
  bench_->groundPower().runFrames(3);
  Keys({"INIT"});
  EXPECT_EQ(Line(DataRow(1)), "~~~~~~~/~~~~ ~~~~~/~~~~~");

  Enter("/AB12", "L1");
  Enter("EGKK/EGLL", "R1");
  Keys({"INIT"});
  EXPECT_EQ(Line(DataRow(1)), "       /~~~~   EGKK/EGLL");
  EXPECT_EQ(CDU_PageTable[CDU_FPLAN_PAGE_A].Title[0], u'\0');
}

TEST_F(InitA, CompanyRouteByNameLoadsAsANewCityPairAndAFailedLoadKeepsTheMarks) {
  // The load takes the old route's marks off.
  ASSERT_NO_FATAL_FAILURE(MarkOldRoute());
  FlightPlan* plan = &FPLN_Primary;
  const int32_t oldDestination = plan->Destination;

  Enter("KKLL1", "L1");
  EXPECT_EQ(ScratchRow(), "");
  EXPECT_EQ(NAV_Records[oldDestination].InPlan, 0);
  const int32_t egkk = Airport(u"EGKK");
  EXPECT_EQ(plan->Origin, egkk);
  EXPECT_EQ(plan->Destination, Airport(u"EGLL"));
  EXPECT_EQ(FPLN_Alternate.Destination, Airport(u"EGLC"));
  EXPECT_EQ(FMS_ThrRedAltitude, 202 + 1500);
  EXPECT_EQ(FMS_InitLat, NAV_Records[egkk].Lat);
  EXPECT_EQ(CDU_CurrentPage, CDU_AIRCRAFT_INIT_PAGE_A);
  EXPECT_EQ(Line(DataRow(1)), "KKLL1/~~~~     EGKK/EGLL");
  EXPECT_EQ(Line(DataRow(2)).substr(20), "EGLC");
  const int32_t big = Record(u"BIG");
  EXPECT_EQ(NAV_Records[big].InPlan, 1);

  Enter("NOSUCH", "L1");
  EXPECT_EQ(ScratchRow(), "OPERATION FAILED");

  // A route file that names the route but cannot be read past its header: the load fails and
  // the marks of the plan in use stay.
  bench_->writeHostFile("Meridane\\Flightplans\\Jets\\EGSS_EGLL.rte",
                        "[Flightplan]\nDepICAO=EGSS\nDepRwy=\nArrICAO=EGLL\nArrRwy=\nAlternate=\nCoRoute=BROKEN\n");
  EXPECT_EQ(CDU_LoadFlightPlanFile(CDU_PLAN_COMPANY_ROUTE, "EGSS_EGLL.rte", CDU_AIRCRAFT_INIT_PAGE_A), 0);
  EXPECT_EQ(NAV_Records[big].InPlan, 1);
  EXPECT_EQ(NAV_Records[egkk].InPlan, 1);
  EXPECT_EQ(plan->Origin, egkk);
}

TEST_F(InitA, SlewKeysMoveTheChosenCoordinateByATenthOfAMinute) {
  Keys({"SLEW FORWARD"});
  EXPECT_EQ(FMS_InitLat, kNoValue);  // nothing to move yet
  Enter("8959.9N", "L3");
  Keys({"SLEW FORWARD", "SLEW FORWARD"});
  EXPECT_EQ(FMS_InitLat, 89999999);  // the slew stops short of the pole
  Keys({"SLEW BACK", "SLEW BACK"});
  EXPECT_EQ(Line(DataRow(3)).substr(0, 7), "8959.8N");

  Enter("17959.9E", "R3");
  EXPECT_EQ(FMS_InitSlewLon, 1);
  Keys({"SLEW FORWARD", "SLEW FORWARD"});
  EXPECT_EQ(Line(DataRow(3)).substr(13), "{| 17959.9W");
  EXPECT_EQ(FMS_InitLon, -179998333);  // across the date line
}

TEST_F(InitB, WeightEntriesAgainstTheirLimitsInWholeKilograms) {
  Enter("36.75", "R2");
  EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
  EXPECT_EQ(FMS_ZeroFuelWeight, -1);
  ClearScratchpad();

  // Without block fuel a zero-fuel weight is kept and shown, the gross weight unknown; one
  // over the variant's MZFW (32.655 t) is kept under the message.
  Enter("30.0", "R2");
  EXPECT_EQ(ScratchRow(), "");
  EXPECT_EQ(FMS_ZeroFuelWeight, 30000);
  EXPECT_EQ(Line(DataRow(2)).substr(20), "30.0");
  EXPECT_EQ(Line(DataRow(3)).substr(20), "~~.~");
  Enter("36.74", "R2");
  EXPECT_EQ(FMS_ZeroFuelWeight, 36740);
  EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
  bench_->pressCduKey("CLR");
  EXPECT_EQ(ScratchRow(), "36.74");
  ClearScratchpad();

  Enter("10.48", "R1");
  EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
  ClearScratchpad();
  Enter("-1", "R1");
  EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
  ClearScratchpad();
  EXPECT_EQ(FMS_BlockFuel, -1);

  // With block fuel the variant's MZFW (32.655 t) is exceeded: stored, and the scratchpad
  // kept under the message.
  Enter("30.0", "R2");
  Enter("5.0", "R1");
  EXPECT_EQ(ScratchRow(), "");
  EXPECT_EQ(FMS_BlockFuel, 5000);
  Enter("36.74", "R2");
  EXPECT_EQ(FMS_ZeroFuelWeight, 36740);
  EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
  bench_->pressCduKey("CLR");
  EXPECT_EQ(ScratchRow(), "36.74");
  EXPECT_EQ(Line(3), "TRIP/TIME    MZFW    ZFW");
  EXPECT_EQ(Line(DataRow(2)).substr(14), "32.7  36.7");
}

// The taxi fuel comes out of the block fuel: a block fuel below it (0 among them) or a taxi
// fuel above the block would put the take-off weight below the zero-fuel weight.
TEST_F(InitB, BlockFuelBelowTheTaxiFuelIsRefused) {
  Enter("30.0", "R2");
  for (const char* block : {"0", "0.1"}) {
    SCOPED_TRACE(block);
    Enter(block, "R1");
    EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
    EXPECT_EQ(FMS_BlockFuel, -1);
    ClearScratchpad();
  }
  Enter("0.2", "R1");
  EXPECT_EQ(ScratchRow(), "");
  EXPECT_EQ(FMS_BlockFuel, 200);
  Enter("0.3", "L1");
  EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
  EXPECT_EQ(FMS_TaxiFuel, FMS_DEFAULT_TAXI_FUEL_KG);
  ClearScratchpad();
  Enter("5.0", "R1");
  EXPECT_GE(FMS_GrossWeight, FMS_ZeroFuelWeight);
  EXPECT_EQ(FMS_GrossWeight, 30000 + 5000 - FMS_DEFAULT_TAXI_FUEL_KG);
}

TEST_F(InitB, FuelPlanEntriesOutOfRangeAreRefused) {
  struct Case {
    const char* entry;
    const char* lsk;
  };
  const Case cases[] = {{"10.5", "L1"}, {"-0.1", "L1"}, {"11/", "L3"}, {"/101", "L3"},
                        {"/-1", "L3"}, {"-1/", "L5"},  {"/1000", "L5"}, {"/-1", "L5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Enter(c.entry, c.lsk);
    EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
    ClearScratchpad();
  }
  EXPECT_EQ(FMS_TaxiFuel, FMS_DEFAULT_TAXI_FUEL_KG);
  EXPECT_EQ(FMS_ReserveAsFuel, 0);
  EXPECT_EQ(FMS_FinalFuel, -1);

  Enter("0.3", "L1");
  EXPECT_EQ(FMS_TaxiFuel, 300);
  Enter("1.2/", "L3");
  EXPECT_EQ(FMS_ReserveFuel, 1200.0f);
  EXPECT_EQ(FMS_ReserveAsFuel, 1);
  Enter("/45", "L5");
  EXPECT_EQ(FMS_FinalTime, 45);
  EXPECT_EQ(FMS_FinalAsFuel, 0);
}

TEST_F(InitB, PoundEntriesAreDividedBeforeTheLimits) {
  SET_WeightUnitLbs = 1;
  Enter("5", "R1");
  Enter("81.1", "R2");  // 36.75 t
  EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
  ClearScratchpad();
  Enter("81.0", "R2");
  EXPECT_EQ(FMS_ZeroFuelWeight, 36701);
}

TEST_F(CduPagesTest, StatusPageNamesTheVariantAndTheDatabase) {
  struct Case {
    int32_t variant;
    const char* title;
    const char* engine;
  };
  for (const Case& c : {Case{0, "      VESK MODEL1", "RX-3 MOD-A15"}, Case{2, "      ZARN MODEL2", "RX-3 MOD-B15"}}) {
    SCOPED_TRACE(c.variant);
    CDU_ApplyVariantDefaults(c.variant);
    bench_->runFrames(1);
    EXPECT_EQ(Line(0), c.title);
    EXPECT_EQ(Line(1), "  ENG");
    EXPECT_EQ(Line(2).substr(12), c.engine);
    EXPECT_EQ(Line(9), "  PRODUCT VERSION");
    EXPECT_EQ(Line(10).substr(19), "0.9.2");
    EXPECT_EQ(Line(12).substr(20), "+1.0");
  }
}
