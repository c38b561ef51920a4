// The PROGRESS, DES FORECAST and FUEL PREDICTION pages through the CDU's keys: the title by speed
// mode and phase, the vertical deviation, the cruise level, the VOR preselection, the position
// freeze and update, the descent winds in their order, and the fuel entries in flight.
#include <gtest/gtest.h>

#include <cstring>

#include "cdu/cdu_latrev.h"
#include "cdu/cdu_progress.h"
#include "cdu_pages_fixture.h"
#include "core/units.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/guidance.h"
#include "guidance/ads.h"
#include "guidance/vor.h"
#include "systems/fuel.h"

using cdupages::CduPagesTest;

namespace {

constexpr int DataRow(int line) { return 2 * line; }
constexpr int LabelRow(int line) { return 2 * line - 1; }

class Progress : public CduPagesTest {
 protected:
  BenchPreset Preset() const override { return kAligned; }
  void SetUp() override {
    CduPagesTest::SetUp();
    Keys({"PROGRESS"});
    ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_PROG);
  }
};

class DesForecast : public CduPagesTest {
 protected:
  void SetUp() override {
    CduPagesTest::SetUp();
    Keys({"PROGRESS", "R5"});
    ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_DESCENT_FORECAST);
  }
};

// In the air with 4.8 t in the tanks, on the FUEL PREDICTION page.
class FuelPred : public CduPagesTest {
 protected:
  void SetUp() override {
    CduPagesTest::SetUp();
    // 1600 kg in each tank: the fuel system reads the host's gallons at 6.7 lb a gallon and
    // 2.207 lb a kilogram (its rounding down keeps the half kilogram off).
    const double gallons = 1600.5 * 2.207 / 6.7;
    bench_->aircraft().fuelTankGallons(gallons, gallons, gallons).onGround(false);
    bench_->runFrames(40);
    ASSERT_EQ(FUEL_TankQuantity, (std::array<int32_t, 3>{1600, 1600, 1600}));
    Keys({"PROGRESS", "R2"});
    ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_FUEL_PRED);
  }
};

}  // namespace

TEST_F(Progress, TitleFollowsTheSpeedModeAndPhase) {
  struct Case {
    int32_t mode;
    int32_t phase;
    const char* title;
  };
  const Case cases[] = {
      {3, FMS_PHASE_CRUISE, "       MAX END CRZ"}, {3, FMS_PHASE_CLIMB, "       MAX CLB"},
      {0, FMS_PHASE_PREFLIGHT, "       ECON CLB"},   {6, FMS_PHASE_APPROACH, "       IMM DES"},
      {7, FMS_PHASE_DESCENT, "       DECEL DES"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    FMS_SetSpeedMode(c.mode);
    FMS_SetFlightPhase(c.phase);
    CDU_GotoPage(CDU_PAGE_PROG);
    EXPECT_EQ(Line(0), c.title);
  }
}

TEST_F(Progress, VerticalDeviationIsCutTowardZeroToFiftyFeetAndLimited) {
  struct Case {
    int32_t aboveFt;
    const char* text;
  };
  const Case cases[] = {{149, "+100"}, {-149, "-100"}, {20000, "+9999"}, {-20000, "-9999"}, {49, "  +0"}};
  FMS_SetFlightPhase(FMS_PHASE_DESCENT);
  VNAV_ProfileAltitude = 20000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.aboveFt);
    ADS_AirData[0].Altitude = VNAV_ProfileAltitude + c.aboveFt;
    CDU_GotoPage(CDU_PAGE_PROG);
    EXPECT_EQ(Line(LabelRow(1)).substr(20), "VDEV");
    EXPECT_EQ(Line(DataRow(1)).substr(24 - std::strlen(c.text)), c.text);
  }
}

// Past the descent the profile altitude the descent left is gone: in the air in the approach
// (and back in the descent with no profile to fly) an update later the page shows the cruise
// levels, not a deviation from the old profile.
TEST_F(Progress, NoVerticalDeviationFromTheDescentsLastProfile) {
  bench_->aircraft().onGround(false).altitudeFt(3000.0);
  for (int32_t phase : {FMS_PHASE_APPROACH, FMS_PHASE_DESCENT}) {
    SCOPED_TRACE(phase);
    FMS_SetFlightPhase(phase);
    VNAV_ProfileAltitude = 20000;  // the last one the descent computed
    bench_->runFrames(1);
    ASSERT_NE(FMS_FlightPhase, FMS_PHASE_LANDED);
    CDU_GotoPage(CDU_PAGE_PROG);
    EXPECT_EQ(VNAV_ProfileAltitude, kNoValue);
    EXPECT_EQ(Line(LabelRow(1)).substr(21), "OPT");
  }
}

TEST_F(Progress, CruiseLevelEntries) {
  struct Case {
    const char* entry;
    int32_t cruiseFt;  // 0: refused
  };
  const Case cases[] = {{"FL250", 25000}, {"25000", 25000}, {"250", 25000}, {"5000", 5000},
                        {"4999", 0},      {"FL2", 0},       {"36000", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    CDU_SetCruiseAltitude(&FPLN_Primary, 31000);
    Enter(c.entry, "L1");
    if (c.cruiseFt == 0) {
      EXPECT_EQ(ScratchRow(), "NOT ALLOWED");
      EXPECT_EQ(FPLN_Primary.CruiseAltitude, 31000);
    } else {
      EXPECT_EQ(FPLN_Primary.CruiseAltitude, c.cruiseFt);
      EXPECT_EQ(ScratchRow(), "");
    }
    ClearScratchpad();
  }
}

TEST_F(Progress, VorPreselectionRoundsToTheKilohertzAndKeepsToTheRaster) {
  struct Case {
    const char* entry;
    int32_t word;  // -1: refused
  };
  const Case cases[] = {{"113.9", 11390}, {"112.7", 11270}, {"112.70", 11270}, {"108", 10800}, {"117.95", 11795},
                        {"113.92", -1},   {"118.00", -1},   {"107.95", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    FMS_SetVorPreselect(0, 0);
    Enter(c.entry, "L6");
    if (c.word < 0) {
      EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
      EXPECT_EQ(FMS_VorPreselect[0], 0);
    } else {
      EXPECT_EQ(FMS_VorPreselect[0], c.word);
      EXPECT_EQ(ScratchRow(), "");
    }
    ClearScratchpad();
  }

  Enter("BIG", "R6");  // an ident: the nearest VOR of that ident
  EXPECT_EQ(FMS_VorPreselect[1], 11510);
  VOR_Receivers[1].Autotune = 1;
  CDU_GotoPage(CDU_PAGE_PROG);
  EXPECT_EQ(Screen()[LabelRow(6)].substr(16, 2), " R");
  bench_->holdCduClr(0);
  Keys({"R6"});
  EXPECT_EQ(FMS_VorPreselect[1], 0);
  VOR_Receivers[1].Autotune = 1;
  CDU_GotoPage(CDU_PAGE_PROG);
  EXPECT_EQ(Screen()[LabelRow(6)].substr(16, 2), " A");
}

TEST_F(Progress, PositionFreezesReleasesAndUpdatesOntoATypedPlace) {
  const int32_t lat = NAV_FmsLat;
  const int32_t lon = NAV_FmsLon;
  ASSERT_GE(FMS_PositionMode, FMS_POSITION_IRS);
  Keys({"L4"});
  EXPECT_EQ(CDU_PosUpdateState, CDU_POS_UPDATE_FROZEN);
  EXPECT_EQ(Line(LabelRow(4)), "   POS FROZEN");
  Keys({"R4"});  // nothing to update onto
  EXPECT_EQ(FMS_PositionBiasLat, 0);
  Keys({"L4"});
  EXPECT_EQ(CDU_PosUpdateState, CDU_POS_UPDATE_NONE);

  Enter("5130.0N/00010.0W", "L4");
  EXPECT_EQ(CDU_PosUpdateState, CDU_POS_UPDATE_OFFERED);
  EXPECT_EQ(Line(DataRow(4)), "5130.0N/00010.0W UPDATE*");
  Keys({"R4"});
  bench_->runFrames(2);
  EXPECT_EQ(CDU_PosUpdateState, CDU_POS_UPDATE_NONE);
  EXPECT_NEAR(NAV_FmsLat, 51500000, 1);
  EXPECT_NEAR(NAV_FmsLon, -166666, 1);
  EXPECT_NE(NAV_FmsLat, lat);
  EXPECT_NE(NAV_FmsLon, lon);

  // Across the date line the bias stays a longitude.
  Enter("0000.0N/17959.0E", "L4");
  Keys({"R4"});
  bench_->runFrames(2);
  EXPECT_GE(FMS_PositionBiasLon, -180000000);
  EXPECT_LT(FMS_PositionBiasLon, 180000000);
  EXPECT_NEAR(NAV_FmsLon, 179983333, 1);
}

// Before the IRS give a position the FMS has none: PROGRESS shows dashes, not 0000.0N.
TEST_F(CduPagesTest, ProgressShowsNoPositionWithoutOne) {
  Keys({"PROGRESS"});
  ASSERT_EQ(FMS_PositionMode, FMS_POSITION_NONE);
  EXPECT_EQ(Line(DataRow(4)), "----.--/-----.--");
}

TEST_F(Progress, BearingAndDistanceToAChosenPlace) {
  Enter("NOSUCH", "R3");
  EXPECT_EQ(ScratchRow(), "NOT IN DATABASE");
  ClearScratchpad();
  Enter("BIG/090/5", "R3");
  ASSERT_EQ(CDU_ProgressPlaceSet, 1);
  EXPECT_EQ(gfx::ToUtf8(CDU_ProgressPlace.Ident), "PBD01");
  EXPECT_EQ(CDU_ProgressPlace.Type, NAV_TYPE_PLACE_BEARING_DISTANCE);
  EXPECT_EQ(CDU_ProgressPlace.Data[NAV_DATA_USER_DISTANCE], 50);  // tenths of NM
  Enter("BIG/090/120", "R3");  // a distance beyond 99 NM is passed over without a message
  EXPECT_EQ(ScratchRow(), "BIG/090/120");
  ClearScratchpad();
  Enter("BIG/360/5", "R3");
  EXPECT_EQ(ScratchRow(), "NOT ALLOWED");
  ClearScratchpad();

  Enter("BIG", "R3");
  EXPECT_EQ(Line(DataRow(3)).substr(22), "BIG");  // the degree sign takes two bytes
  EXPECT_NE(Line(DataRow(3)).find("\u00B0/"), std::string::npos);
  // "TO" in cells 16 and 17: a six-character ident (cells 18 to 23) keeps its first letter.
  EXPECT_EQ(Line(DataRow(3)).substr(17, 8), "TO   BIG");
  std::memcpy(CDU_ProgressPlace.Ident, u"LAMBOR", sizeof(u"LAMBOR"));
  Keys({"PROGRESS"});
  EXPECT_EQ(Line(DataRow(3)).substr(17, 8), "TOLAMBOR");
  bench_->holdCduClr(0);
  Keys({"R3"});
  EXPECT_EQ(CDU_ProgressPlaceSet, 0);
  EXPECT_EQ(Line(DataRow(3)), "      ---\u00B0/---- TO[    ]");
}

TEST_F(DesForecast, LevelsStayHighestFirstAndIndexTheDescent) {
  Enter("FL300/270/050", "L2");
  Enter("FL200/250/040", "L3");
  EXPECT_EQ(FMS_DescentWindLevels[0][0], 30000);
  EXPECT_EQ(FMS_DescentWindLevels[1][0], 20000);
  EXPECT_EQ(FMS_DescentWindLevels[2][0], kNoValue);
  for (int i = 0; i < FMS_DESCENT_WIND_INDEX_COUNT; ++i) {
    int32_t altitude = 2000 + 1000 * i;
    SCOPED_TRACE(altitude);
    EXPECT_EQ(FMS_DescentWindIndex[i], altitude < 20000 ? 1 : altitude < 30000 ? 0 : -1);
  }
  EXPECT_EQ(Line(DataRow(2)), "FL300/270\u00B0/050");
  EXPECT_EQ(Line(DataRow(3)), "FL200/250\u00B0/040");

  Enter("090/030", "L5");
  EXPECT_EQ(FMS_DescentWindLevels[3][0], FMS_DESTINATION_WIND_ALTITUDE);
  EXPECT_EQ(FMS_DescentWindLevels[3][1], 90);

  struct Case {
    const char* entry;
    const char* message;
  };
  const Case cases[] = {{"250", "FORMAT ERROR"},        {"/270/050", "FORMAT ERROR"},
                        {"FL100//050", "FORMAT ERROR"}, {"FL100/270/251", "ENTRY OUT OF RANGE"},
                        {"FL100/360/050", "ENTRY OUT OF RANGE"}, {"5/5/5/5", "FORMAT ERROR"},
                        {"FL100/27O/050", "FORMAT ERROR"},       {"FL100/270/05O", "FORMAT ERROR"},
                        {"270/050", "NOT ALLOWED"}};  // a wind on a row without a level
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Enter(c.entry, "L4");
    EXPECT_EQ(ScratchRow(), c.message);
    ClearScratchpad();
  }
  EXPECT_EQ(FMS_DescentWindLevels[2][0], kNoValue);
  // Four parts on the FL300 row leave its level and wind as they were.
  Enter("5/5/5/5", "L2");
  EXPECT_EQ(ScratchRow(), "FORMAT ERROR");
  EXPECT_EQ(FMS_DescentWindLevels[0][0], 30000);
  EXPECT_EQ(FMS_DescentWindLevels[0][1], 270);
}

TEST_F(DesForecast, OneLevelOnTheSecondRowStaysThere) {
  Enter("100/180/020", "L3");
  EXPECT_EQ(FMS_DescentWindLevels[1][0], 10000);
  EXPECT_EQ(FMS_DescentWindLevels[0][0], kNoValue);
  EXPECT_EQ(FMS_DescentWindIndex[0], 1);
}

TEST_F(FuelPred, FuelOnBoardEntrySetsTheCorrectionInTheAir) {
  Enter("5.0", "R3");
  EXPECT_EQ(FMS_FuelCorrection, 200);
  EXPECT_EQ(FMS_BlockFuel, 5000);
  EXPECT_EQ(Line(DataRow(3)).substr(13), " 5.00/FF+FQ");

  Enter("FQ", "R3");  // a left part that is no number: nothing
  EXPECT_EQ(FMS_FobSource, FMS_FOB_FF_FQ);
  ClearScratchpad();
  Enter("/FQ", "R3");
  EXPECT_EQ(FMS_FobSource, FMS_FOB_FQ);
  EXPECT_EQ(FMS_FuelCorrection, 0);
  Enter("5/FQ", "R3");
  EXPECT_EQ(ScratchRow(), "NOT ALLOWED");
  ClearScratchpad();
  Enter("/XX", "R3");
  EXPECT_EQ(ScratchRow(), "NOT ALLOWED");
  ClearScratchpad();
  Enter("10.48", "R3");
  EXPECT_EQ(ScratchRow(), "ENTRY OUT OF RANGE");
}

TEST_F(FuelPred, RefusedEntriesStoreNothing) {
  struct Case {
    const char* entry;
    const char* lsk;
    const char* message;
  };
  const Case cases[] = {
      {"400/50", "R6", "ENTRY OUT OF RANGE"}, {"270/250", "R6", "ENTRY OUT OF RANGE"},
      {"270", "R6", "NOT ALLOWED"},           {"-71", "R5", "ENTRY OUT OF RANGE"},
      {"44.46", "L3", "ENTRY OUT OF RANGE"},  {"24.2", "L3", "ENTRY OUT OF RANGE"},
      {"11/", "L4", "ENTRY OUT OF RANGE"},    {"-1/", "L5", "ENTRY OUT OF RANGE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    Enter(c.entry, c.lsk);
    EXPECT_EQ(ScratchRow(), c.message);
    ClearScratchpad();
  }
  EXPECT_EQ(FMS_CruiseWindDir, 0);  // the direction waits for a good speed
  EXPECT_EQ(FMS_CruiseWindSpeed, 0);
  EXPECT_EQ(FMS_GrossWeight, -1);
  EXPECT_EQ(FMS_ReserveAsFuel, 0);

  Enter("270/050", "R6");
  EXPECT_EQ(FMS_CruiseWindDir, 270);
  Enter("30.0", "L3");
  EXPECT_EQ(FMS_GrossWeight, 30000);
  EXPECT_EQ(FMS_CurrentWeight, 30000);
  EXPECT_EQ(FMS_BlockFuel, 4800);
  EXPECT_EQ(FMS_TaxiFuel, 0);
}

TEST_F(FuelPred, WithoutARouteTheDestinationReadsNone) {
  EXPECT_EQ(Line(DataRow(1)), "NONE                --.-");
  EXPECT_EQ(Line(DataRow(2)), "NONE                --.-");
}
