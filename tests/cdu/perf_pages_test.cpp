// The TAKEOFF, APPROACH and GO AROUND pages through the CDU keys, read as the pilot reads them:
// the V-speeds and their marker texts, the flap speeds, the takeoff altitudes against the
// origin's elevation, T.O SHIFT, the landing configuration and wind correction.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cdu/cdu_screen.h"
#include "cdu_pages_fixture.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/geodesy.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "platform/gfx/gfx.h"

using cdupages::CduPagesTest;

namespace {

constexpr int LabelRow(int line) { return 2 * line - 1; }
constexpr int DataRow(int line) { return 2 * line; }

// A sea-level airfield beside the sample airports, so that the takeoff altitudes start at 0 ft.
constexpr const char* kSeaLevelAirport =
    "A,EGZZ,SEA LEVEL FIELD,51.000000,-1.000000,0,6000,7000\n"
    "R,09,090,4948,0,1,111.15,0,51.000000,-1.010000,0,3.00,0,0,0\n";

class PerfPages : public CduPagesTest {
 protected:
  void PrepareRoot() override { AppendToRootFile("Meridane/NavData/airports.txt", kSeaLevelAirport); }
  BenchPreset Preset() const override { return kAligned; }

  // A new city pair on INIT A, then the TAKEOFF page.
  void Route(const std::string& cityPair) {
    Keys({"INIT"});
    Enter(cityPair, "R1");
    Keys({"TO/APPR"});
  }
  // The font of a screen cell.
  static uint8_t FontAt(int row, int column) {
    CduComposedScreen screen;
    CDU_ComposeScreen(screen);
    return screen.font[row][column];
  }
  // The font of the last non-blank cell of a row (a right-side text ends there).
  static uint8_t RightFont(int row) { return FontAt(row, kCduScreenColumns - 1); }
  // Sends CLR as a scratchpad entry.
  void EnterClr(const char* lsk) {
    ClearScratchpad();
    bench_->pressCduKey("CLR");
    bench_->pressCduKey(lsk);
  }
  // An entry that is refused: the message shows, the scratchpad keeps the text once it is
  // acknowledged.
  void ExpectRefused(const std::string& text, const char* lsk, const std::string& message) {
    ClearScratchpad();
    Enter(text, lsk);
    EXPECT_EQ(ScratchRow(), message) << text;
    bench_->pressCduKey("CLR");
    EXPECT_EQ(ScratchRow(), text);
    ClearScratchpad();
  }
};

}  // namespace

TEST_F(PerfPages, VSpeedsTake90To159AndIgnoreText) {
  Route("EGKK/EGLL");
  struct Case {
    const char* lsk;
    int32_t* speed;
  };
  const Case cases[] = {{"L1", &CDU_V1Speed}, {"L2", &CDU_VRSpeed}, {"L3", &CDU_V2Speed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lsk);
    const int line = c.lsk[1] - '0';
    ExpectRefused("89", c.lsk, "ENTRY OUT OF RANGE");
    ExpectRefused("160", c.lsk, "ENTRY OUT OF RANGE");
    EXPECT_EQ(*c.speed, -1);
    EXPECT_EQ(Line(DataRow(line)).substr(0, 3), "~~~");
    Enter("90", c.lsk);
    EXPECT_EQ(*c.speed, 90);
    EXPECT_EQ(ScratchRow(), "");
    Enter("159", c.lsk);
    EXPECT_EQ(*c.speed, 159);
    EXPECT_EQ(Line(DataRow(line)).substr(0, 3), "159");
    Enter("ABC", c.lsk);
    EXPECT_EQ(*c.speed, 159);
    EXPECT_EQ(ScratchRow(), "ABC");
    ClearScratchpad();
  }
  // The V1 row carries the runway column: "---" without an origin runway.
  EXPECT_EQ(Line(DataRow(1)), "159        ---");
}

TEST_F(PerfPages, AnEmptyScratchpadCopiesVrIntoV1AndV1IntoVr) {
  Route("EGKK/EGLL");
  Keys({"L1"});  // nothing to copy yet
  EXPECT_EQ(CDU_V1Speed, -1);
  Enter("125", "L2");
  Keys({"L1"});
  EXPECT_EQ(CDU_V1Speed, 125);
  EXPECT_EQ(Line(DataRow(1)).substr(0, 3), "125");
  Enter("CLR", "L2");  // "CLR" typed as text clears too
  EXPECT_EQ(CDU_VRSpeed, -1);
  Keys({"L2"});
  EXPECT_EQ(CDU_VRSpeed, 125);
  Keys({"L3"});  // V2 copies nothing
  EXPECT_EQ(CDU_V2Speed, -1);
}

TEST_F(PerfPages, MarkerTextsFollowTheSpeeds) {
  Route("EGKK/EGLL");
  Enter("125", "L1");
  EXPECT_EQ(gfx::ToUtf8(CDU_V1Text), "125V1");
  EXPECT_EQ(gfx::ToUtf8(CDU_V2Text), "/---V2");
  Enter("140", "L3");
  EXPECT_EQ(gfx::ToUtf8(CDU_V2Text), "/140V2");
  EXPECT_EQ(FPLN_Primary.Legs[0].PredSpeed.Cas, 140);  // the first leg's speed follows V2
  EnterClr("L1");
  EXPECT_EQ(gfx::ToUtf8(CDU_V1Text), "---V1");
}

TEST_F(PerfPages, ClrForgetsTheSpeedAndTheOneRememberedAfterTheDriverClearsIt) {
  Route("EGKK/EGLL");
  Enter("130", "L1");
  Enter("140", "L3");
  // Past V2 the FMS driver takes V1 off the speed tape; the page still shows it.
  bench_->aircraft().ias(150.0);
  bench_->runFrames(4);
  ASSERT_EQ(CDU_V1Speed, -1);
  Keys({"TO/APPR"});
  EXPECT_EQ(Line(DataRow(1)).substr(0, 3), "130");
  EnterClr("L1");
  EXPECT_EQ(Line(DataRow(1)).substr(0, 3), "~~~");
  EnterClr("L3");
  EXPECT_EQ(CDU_V2Speed, -1);
  EXPECT_EQ(Line(DataRow(3)).substr(0, 3), "~~~");
}

TEST_F(PerfPages, ThrRedAndAccelStayAboveTheOriginAndBelow15000) {
  Route("EGZZ/EGLL");
  // The route gives the derived altitudes, in the small font.
  EXPECT_EQ(Line(DataRow(2)).substr(20), "1500");
  EXPECT_EQ(RightFont(DataRow(2)), CDU_CELL_SMALL);
  EXPECT_EQ(Line(DataRow(3)).substr(20), "3000");
  struct Case {
    const char* lsk;
    int32_t* altitude;
    int32_t derived;
  };
  const Case cases[] = {{"R2", &FMS_ThrRedAltitude, 1500}, {"R3", &FMS_AccelAltitude, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lsk);
    const int line = c.lsk[1] - '0';
    ExpectRefused("0", c.lsk, "ENTRY OUT OF RANGE");  // the origin's elevation itself
    ExpectRefused("15000", c.lsk, "ENTRY OUT OF RANGE");
    Enter("14999", c.lsk);
    EXPECT_EQ(*c.altitude, 14999);
    EXPECT_EQ(Line(DataRow(line)).substr(19), "14999");
    EXPECT_EQ(RightFont(DataRow(line)), CDU_CELL_LARGE);
    EnterClr(c.lsk);
    EXPECT_EQ(*c.altitude, c.derived);
    EXPECT_EQ(Line(DataRow(line)).substr(20), std::to_string(c.derived));
    EXPECT_EQ(RightFont(DataRow(line)), CDU_CELL_SMALL);
  }
}

TEST_F(PerfPages, ThrRedAndAccelAreNotAllowedWithoutAnOrigin) {
  FMS_SetThrRedAltitude(2500);
  FMS_SetAccelAltitude(4000);
  Keys({"TO/APPR"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_TO);
  for (const char* page : {"TAKEOFF", "GO AROUND"}) {
    SCOPED_TRACE(page);
    if (std::string(page) == "GO AROUND") {
      Keys({"R6", "L6"});
      ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_GO_AROUND);
    }
    for (const char* lsk : {"R2", "R3"}) {
      SCOPED_TRACE(lsk);
      ExpectRefused("5000", lsk, "NOT ALLOWED");
      EnterClr(lsk);
      EXPECT_EQ(ScratchRow(), "NOT ALLOWED");
      ClearScratchpad();
    }
    EXPECT_EQ(FMS_ThrRedAltitude, 2500);
    EXPECT_EQ(FMS_AccelAltitude, 4000);
  }
}

TEST_F(PerfPages, TakeoffShiftMovesTheReferenceHalfAMileDownTheRunwayAndBack) {
  Route("EGKK/EGLL");
  // Without an origin runway the prompt is not shown and does nothing.
  const int32_t refLat = FMS_RefLat;
  const int32_t refLon = FMS_RefLon;
  EXPECT_EQ(Line(DataRow(1)).substr(14), "");
  Keys({"R1"});
  EXPECT_EQ(FMS_TakeoffShift, 0);
  EXPECT_EQ(FMS_RefLat, refLat);
  EXPECT_EQ(FMS_RefLon, refLon);

  // Runway 26L, as the departure page inserts it: the reference stands on its threshold.
  int32_t runway = -1;
  for (int32_t i = 0; i < NAV_RunwayCount; ++i) {
    if (gfx::ToUtf8(NAV_Runways[i].AirportIdent) == "EGKK" && gfx::ToUtf8(NAV_Runways[i].RunwayId) == "26L") runway = i;
  }
  ASSERT_GE(runway, 0);
  const RunwayRecord& threshold = NAV_Runways[runway];
  FPLN_Primary.OriginRunway = runway;
  FMS_SetReferencePosition(threshold.Lat, threshold.Lon);
  Keys({"TO/APPR"});
  EXPECT_EQ(Line(DataRow(1)), "~~~        26L   SELECT*");

  Keys({"R1"});
  EXPECT_EQ(FMS_TakeoffShift, 1);
  EXPECT_EQ(Line(DataRow(1)).substr(17), "ACTIVE*");
  float distance = 0.0f;
  float bearing = 0.0f;
  GEO_DistanceBearing(threshold.Lat, threshold.Lon, FMS_RefLat, FMS_RefLon, distance, bearing,
                      NAV_MagVarAt(threshold.Lat, threshold.Lon));
  EXPECT_NEAR(distance, 0.5, 0.005);
  EXPECT_NEAR(bearing, threshold.Heading, 0.5);

  Keys({"R1"});
  EXPECT_EQ(FMS_TakeoffShift, 0);
  EXPECT_EQ(FMS_RefLat, threshold.Lat);
  EXPECT_EQ(FMS_RefLon, threshold.Lon);
  EXPECT_EQ(Line(DataRow(1)).substr(17), "SELECT*");
}

TEST_F(PerfPages, FlapRetractAndVftoTake90To209OnEveryPage) {
  Route("EGKK/EGLL");
  bench_->runFrames(2);
  ASSERT_GT(ADS_TakeoffSafetySpeed, 0);
  ASSERT_GT(ADS_AirData[0].GreenDot, 0);
  const int32_t computedSafety = ADS_TakeoffSafetySpeed;
  struct Case {
    const char* page;  // the key path from TAKEOFF
    int32_t pageId;
    const char* lsk;
    const char* prefix;
    bool flapRetract;
  };
  const Case cases[] = {
      {"TAKEOFF FLP RETR", CDU_PAGE_TO, "L4", "F=", true},
      {"TAKEOFF VFTO", CDU_PAGE_TO, "L6", "O=", false},
      {"APPROACH FLP RETR", CDU_PAGE_APPR, "R4", "F=", true},
      {"APPROACH VFTO", CDU_PAGE_APPR, "R2", "O=", false},
      {"GO AROUND FLP RETR", CDU_PAGE_GO_AROUND, "L4", "F=", true},
      {"GO AROUND VFTO", CDU_PAGE_GO_AROUND, "L6", "O=", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    CDU_GotoPage(c.pageId);
    const int line = c.lsk[1] - '0';
    const bool right = c.lsk[0] == 'R';
    auto shown = [&] {
      const std::string row = Line(DataRow(line));
      return right ? row.substr(row.find_last_of(' ') + 1) : row.substr(0, row.find(' '));
    };
    // FLP RETR shows the speed entered; VFTO goes on showing the green-dot speed.
    auto expected = [&](const char* knots) {
      return std::string(c.prefix) + (c.flapRetract ? knots : std::to_string(ADS_AirData[0].GreenDot));
    };
    ExpectRefused("89", c.lsk, "ENTRY OUT OF RANGE");
    ExpectRefused("210", c.lsk, "ENTRY OUT OF RANGE");
    Enter("ABC", c.lsk);
    EXPECT_EQ(ScratchRow(), "ABC");
    ClearScratchpad();
    for (const char* knots : {"90", "209"}) {
      Enter(knots, c.lsk);
      EXPECT_EQ(ScratchRow(), "");
      EXPECT_EQ(shown(), expected(knots)) << knots;
    }
    const int column = right ? kCduScreenColumns - 1 : 0;
    EXPECT_EQ(FontAt(DataRow(line), column), CDU_CELL_LARGE);
    if (c.flapRetract) {
      EXPECT_EQ(ADS_TakeoffSafetySpeed, 209);  // at once, not at the next update
    } else {
      EXPECT_EQ(FMS_VftoSpeed, 209);
      EXPECT_NE(ADS_AirData[0].GreenDot, 209);  // VFTO changes only the font
    }
    EnterClr(c.lsk);
    EXPECT_EQ(FontAt(DataRow(line), column), CDU_CELL_SMALL);
    if (c.flapRetract) {
      EXPECT_EQ(ADS_TakeoffSafetySpeed, computedSafety);
    }
    EXPECT_EQ(FMS_FlapRetractEntered + FMS_VftoEntered, 0);
  }
}

TEST_F(PerfPages, ApproachConfigurationAndWindCorrectionSetTheApproachSpeed) {
  Route("EGKK/EGLL");
  FMS_SetLandingWeight(50000);
  Keys({"R6"});
  ASSERT_EQ(CDU_CurrentPage, CDU_PAGE_APPR);
  EXPECT_EQ(Line(LabelRow(1)), "LANDING       LW= 50.0");
  // Configuration 42 at first: "*25" small above "42" large.
  EXPECT_EQ(Line(DataRow(2)).substr(0, 4), "*25 ");
  EXPECT_EQ(FontAt(DataRow(2), 0), CDU_CELL_SMALL);
  EXPECT_EQ(Line(DataRow(3)).substr(0, 2), "42");
  EXPECT_EQ(FontAt(DataRow(3), 0), CDU_CELL_LARGE);
  const int32_t vapp42 = FMS_Vapp;
  ASSERT_GT(vapp42, 0);
  EXPECT_EQ(Line(DataRow(4)).substr(0, 8), "VAPP=" + std::to_string(vapp42));  // " APP" small

  Keys({"L2"});
  EXPECT_EQ(FMS_LandingConfig42, 0);
  EXPECT_EQ(Line(DataRow(2)).substr(0, 2), "25");
  EXPECT_EQ(FontAt(DataRow(2), 0), CDU_CELL_LARGE);
  EXPECT_EQ(Line(DataRow(3)).substr(0, 3), "*42");
  EXPECT_EQ(FontAt(DataRow(3), 0), CDU_CELL_SMALL);
  const int32_t vapp25 = FMS_Vapp;
  EXPECT_GT(vapp25, vapp42);  // less flap, faster

  ExpectRefused("-41", "L5", "ENTRY OUT OF RANGE");
  ExpectRefused("40", "L5", "ENTRY OUT OF RANGE");
  Enter("39", "L5");
  EXPECT_EQ(FMS_Vapp, vapp25 + 39);
  EXPECT_EQ(Line(DataRow(5)), " 39");
  Enter("-40", "L5");
  EXPECT_EQ(FMS_Vapp, vapp25 - 40);
  Enter("ABC", "L5");
  EXPECT_EQ(FMS_WindCorrection, -40);
  ClearScratchpad();
  Keys({"L3"});
  EXPECT_EQ(FMS_Vapp, vapp42 - 40);
}

TEST_F(PerfPages, ToApprOpensTakeoffUpToTheTakeoffAndApproachAfter) {
  Route("EGKK/EGLL");
  EXPECT_EQ(Line(0), "         TAKEOFF");
  Keys({"R6", "L6"});
  EXPECT_EQ(Line(0), "         GO AROUND");
  Keys({"R6"});
  EXPECT_EQ(Line(0), "         APPROACH");
  FMS_SetFlightPhase(FMS_PHASE_INITIAL_CLIMB);
  Keys({"INIT", "TO/APPR"});
  EXPECT_EQ(Line(0), "         APPROACH");
}

namespace {

// Whether the PFD repainted its V-speed line (where the speed tape writes the V1 and V2 texts)
// while `change` ran or in the two frames after it (the PFD draws on every second frame).
template <typename Change>
bool VSpeedLineRepainted(simhost::Bench& bench, Change change) {
  // The line's top in the PFD gauge's device pixels on the sample panel.
  const double lineY = (14.8 - 3.2) * 328.0 * 3.38 / 205.0;
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  change();
  bench.runFrames(2);
  gfx::EnableCallLog(false);
  bool repainted = false;
  for (const gfx::CallRecord& r : gfx::CallLog()) {
    repainted |= r.op == "FillRectangle" && std::abs(r.device.y - lineY) < 0.5 && r.device.x < 0.5;
  }
  return repainted;
}

}  // namespace

TEST_F(PerfPages, TheSpeedTapeRepaintsTheVSpeedsAsTheyAreEntered) {
  Route("EGKK/EGLL");
  bench_->generatorsOn();
  bench_->runFrames(4);  // the tape is drawn and steady at the gate
  EXPECT_FALSE(VSpeedLineRepainted(*bench_, [] {}));
  EXPECT_TRUE(VSpeedLineRepainted(*bench_, [&] { Enter("125", "L1"); }));
  EXPECT_TRUE(VSpeedLineRepainted(*bench_, [&] { Enter("140", "L3"); }));
  // Above the scale at the gate, the tape writes the marker texts.
  EXPECT_EQ(gfx::ToUtf8(CDU_V1Text), "125V1");
  EXPECT_EQ(gfx::ToUtf8(CDU_V2Text), "/140V2");
}

TEST_F(PerfPages, TheSpeedKnobStepsTheVSpeedsTheTakeoffPageShows) {
  constexpr int kLeftClick = 1;
  constexpr int kSpdSourceDown = 3, kSpdSourceUp = 4, kSpdKnobUp = 7;
  Route("EGKK/EGLL");
  Enter("125", "L1");
  Enter("140", "L3");
  bench_->clickCommand(kSpdSourceDown, kLeftClick);
  ASSERT_EQ(AFCAS_SpdSource, 0);  // V1
  bench_->clickCommand(kSpdKnobUp, kLeftClick);
  EXPECT_EQ(CDU_V1Speed, 126);
  EXPECT_EQ(Line(DataRow(1)).substr(0, 3), "126");
  EXPECT_EQ(gfx::ToUtf8(CDU_V1Text), "126V1");
  bench_->clickCommand(kSpdSourceUp, kLeftClick);
  bench_->clickCommand(kSpdSourceUp, kLeftClick);
  ASSERT_EQ(AFCAS_SpdSource, 2);  // V2
  bench_->clickCommand(kSpdKnobUp, kLeftClick);
  EXPECT_EQ(Line(DataRow(3)).substr(0, 4), "141 ");
  EXPECT_EQ(gfx::ToUtf8(CDU_V2Text), "/141V2");
}
