// The navigation display's frame through the MASTER dispatcher: set-up, power, brightness, the
// receiver selection, the compass of the arc, the range layouts and the plan page.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "cdu/cdu_engine.h"
#include "guidance/srcsel.h"
#include "nd_fixture.h"

using namespace displaytest;
using namespace ndtest;

namespace {
constexpr int kLowerBrightnessDown = 44;  // EFIS panel, lower display brightness knob
}

TEST(NdFrame, TheFirstNdFrameSetsUpAndDrawsTheFixedLegends) {
  simhost::BenchOptions options;
  options.masterParameters = "00000";
  simhost::Bench bench(options);
  bench.withCalibrationFiles().withHostFonts().start();
  EXPECT_EQ(ND_SetupPending, 1);
  EXPECT_EQ(ND_Graphics, nullptr);
  bench.batteryOn().groundPower();  // past the start-up, then powered
  EXPECT_EQ(ND_SetupPending, 0);
  ASSERT_NE(ND_Graphics, nullptr);
  EXPECT_EQ(ND_Graphics->Target(), DU_LowerImage.get());
  // The power return resets the page: cleared, with the four legends of the data boxes.
  ND_Reset(0, nullptr);
  LoggedFrames(bench, 2);
  ASSERT_NE(FindText("TAS"), nullptr);
  EXPECT_EQ(FindText("TAS")->argb, NdColour(DU_COLOUR_GREEN));
  EXPECT_EQ(FindText("GS")->argb, NdColour(DU_COLOUR_GREEN));
  EXPECT_EQ(FindText("DME")->argb, NdColour(DU_COLOUR_GREEN));
  EXPECT_EQ(FindText("CRS")->argb, NdColour(DU_COLOUR_CYAN));
  EXPECT_EQ(ND_ShownPowerState, 1);
  EXPECT_EQ(DU_RedrawMask & 0x4, 0);  // the small lower gauge took the picture
}

TEST(NdFrame, AnUnpoweredPageIsBackgroundOnlyWhateverIsRequested) {
  simhost::BenchOptions options;
  options.masterParameters = "00000";
  simhost::Bench bench(options);
  bench.withCalibrationFiles().withHostFonts().start().pastStartup();
  ASSERT_EQ(ND_PowerState, 0);
  ND_RequestFullRedraw();
  ND_InvalidateRoute();
  ND_InvalidateHeadingBug();
  LoggedFrames(bench, 2);
  for (const gfx::CallRecord& r : gfx::CallLog()) {
    EXPECT_NE(r.op, "DrawString");
    EXPECT_NE(r.op, "DrawLine");
  }
  ASSERT_NE(DU_LowerImage, nullptr);
  const gfx::Argb background = NdColour(DU_COLOUR_BACKGROUND);
  for (int y = 0; y < kDuImageHeightPx; y += 16) {
    for (int x = 0; x < kDuImageWidthPx; x += 16) ASSERT_EQ(DU_LowerImage->Pixel(x, y), background) << x << "," << y;
  }
}

TEST(NdFrame, ABrightnessChangeClearsAtOnceAndRedrawsEverythingInTheNewColours) {
  auto bench = NdPowered();
  const gfx::Argb greenBefore = NdColour(DU_COLOUR_GREEN);
  // The knob's click runs one frame; what the ND shows after it is redrawn whole.
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  bench->clickCommand(kLowerBrightnessDown, 1).runFrames(2);
  gfx::EnableCallLog(false);
  const gfx::Argb greenAfter = NdColour(DU_COLOUR_GREEN);
  ASSERT_NE(greenAfter, greenBefore);
  ASSERT_NE(FindText("TAS"), nullptr);
  EXPECT_EQ(FindText("TAS")->argb, greenAfter);
  EXPECT_EQ(ND_Brushes[ND_BRUSH_GREEN]->Color(), greenAfter);
  // The compass came back too: its labels are white in the new palette.
  bool label = false;
  for (const gfx::CallRecord& r : gfx::CallLog()) label |= r.op == "DrawString" && r.argb == NdColour(DU_COLOUR_WHITE);
  EXPECT_TRUE(label);
  EXPECT_EQ(ND_ShownPowerState, 1);
}

TEST(NdFrame, SelectNavSourceTakesTheVorOfThePanelSideOrTheIlsOfTheSource) {
  struct Case {
    int32_t appVor;
    int32_t panelSide;
    int32_t ilsSource;
    int32_t source;
  };
  const Case cases[] = {{1, 0, 1, 0}, {1, 1, 0, 1}, {0, 0, 0, 2}, {0, 1, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.appVor << c.panelSide << c.ilsSource);
    EFIS_AppVorSelect = c.appVor;
    PFD_PanelSide = c.panelSide;
    SRCSEL_IlsSource = c.ilsSource;
    NdDrawCache.fill(7);
    ND_SelectNavSource();
    EXPECT_EQ(ND_NavSource, c.source);
    for (NdCacheWord w : {ND_CACHE_COURSE, ND_CACHE_APP_VOR, ND_CACHE_DME, ND_CACHE_COURSE_BOX}) {
      EXPECT_EQ(NdDrawCache[w], kNoValue) << w;
    }
    EXPECT_EQ(NdDrawCache[ND_CACHE_HEADING], 7);
  }
}

TEST(NdCompass, TheArcAtHeadingZeroShowsTicks320To45AndLabels33To4) {
  auto bench = NdPowered();
  HoldPosition(0);
  ShowNd(ND_MODE_MAP, 3);
  NdFrame();
  // The labels 330 to 40 from left to right, in the large font.
  std::vector<std::string> labels;
  for (const gfx::CallRecord& r : gfx::CallLog()) {
    if (r.op == "DrawString" && r.text.size() == 2 && std::abs(r.size - ND_FontLarge->Size()) < 1e-9) {
      labels.push_back(r.text);
    }
  }
  EXPECT_EQ(labels, (std::vector<std::string>{"33", "34", "35", "36", " 1", " 2", " 3", " 4"}));
  // Eighteen ticks: bearing 320 (long, left) to 45 (short, right) round (39, 52.5).
  std::vector<gfx::CallRecord> ticks;
  for (const gfx::CallRecord& r : CallsIn("DrawLine", NdColour(DU_COLOUR_WHITE))) {
    const double length = std::hypot(UnitsX(r.device.width), UnitsY(r.device.height));
    const double radius = std::hypot(CentreX(r) - 39.0, CentreY(r) - 52.5);
    if (radius > 38.4 && radius < 39.5 && length > 1.2 && length < 2.8) ticks.push_back(r);
  }
  ASSERT_EQ(ticks.size(), 18u);
  const double s320 = std::sin(320.0 * M_PI / 180.0);
  const double s45 = std::sin(45.0 * M_PI / 180.0);
  EXPECT_NEAR(UnitsX(ticks.front().device.x) + 4.0, 39.0 + 40.66 * s320, 0.1);
  EXPECT_NEAR(UnitsX(ticks.back().device.x + ticks.back().device.width) + 4.0, 39.0 + 39.33 * s45, 0.1);
}

TEST(NdCompass, ASelectedHeadingOffTheArcShowsItsDigitsAtTheEndOfTheArcInstead) {
  auto bench = NdPowered();
  HoldPosition(0);
  ShowNd(ND_MODE_MAP, 3);
  AFCAS_HdgBug = 50;
  AFCAS_HdgBugText = {u'0', u'5', u'0', 0};
  NdFrame();
  const gfx::CallRecord* digits = FindText("050");
  ASSERT_NE(digits, nullptr);
  EXPECT_EQ(digits->argb, NdColour(DU_COLOUR_CYAN));
  // 35 degrees right of up on the arc's radius of 35.25: far right of the centre line.
  EXPECT_NEAR(CentreX(*digits), 39.0 + 35.25 * std::sin(35.0 * M_PI / 180.0), 1.5);
  // The bug on the compass itself, a cyan polyline near the compass edge, is not drawn.
  for (const gfx::CallRecord& r : CallsIn("DrawLines", NdColour(DU_COLOUR_CYAN))) {
    EXPECT_GT(CentreY(r), 52.5 - 37.0) << "a cyan mark on the compass edge";
  }
  // 40 degrees off it is on the arc: the bug is drawn and no digits are.
  AFCAS_HdgBug = 40;
  NdFrame();
  EXPECT_EQ(FindText("050"), nullptr);
  EXPECT_FALSE(CallsIn("DrawLines", NdColour(DU_COLOUR_CYAN)).empty());
}

TEST(NdCompass, RangeIndexOneShowsTheRoseAndTwoTheArcBothAt15Nm) {
  struct Case {
    int32_t range;
    double centreY;
    double fixY;
  };
  const Case cases[] = {{1, 42.5, -14.0}, {2, 52.5, -19.0}};
  auto bench = NdPowered();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    HoldPosition(0);
    ShowNd(ND_MODE_MAP, c.range);
    const int32_t ahead = PlaceFix(0, u"AHEAD", 7.5, 0.0);
    const int32_t far = PlaceFix(1, u"FAR", 7.6, 0.0);
    SetLegs(FPLN_Primary, {ahead, far});
    NdFrame();
    const gfx::CallRecord* label = FindText("AHEAD");
    ASSERT_NE(label, nullptr);
    // The label's rectangle starts 5.3 above the fix.
    EXPECT_NEAR(UnitsY(label->device.y) + 3.2, c.centreY + c.fixY - 5.3, 0.05);
    EXPECT_NE(FindText("  5"), nullptr);
    EXPECT_NE(FindText(" 10"), nullptr);
  }
}

TEST(NdPlan, TheAircraftSymbolStandsOffTheCentreByTheCosineOfItsLatitude) {
  auto bench = NdPowered();
  // At 60 N a quarter degree east is 7.5 NM: half the 15 NM of range index 3, 12.5 units.
  constexpr int32_t kLat60 = 60000000;
  HoldPosition(0, kLat60, 250000);
  ShowNd(ND_MODE_PLAN, 3);
  CDU_CurrentPage = CDU_AIRCRAFT_INIT_PAGE_A;
  const int32_t centre = NAV_RecordCount + NAV_USER_WAYPOINT_BLOCK;
  NAV_Records[centre] = NavRecord{};
  NAV_Records[centre].Type = NAV_TYPE_WAYPOINT;
  NAV_Records[centre].Lat = kLat60;
  NAV_Records[centre].Lon = 0;
  NAV_Records[centre].CosLat = 0.5f;
  SetLegs(FPLN_Primary, {centre, centre});
  NdFrame();
  EXPECT_FLOAT_EQ(ND_PlanCentre.Lat, float(kLat60));
  // The symbol's wing line is the only yellow line 4 units wide.
  bool found = false;
  for (const gfx::CallRecord& r : CallsIn("DrawLine", NdColour(DU_COLOUR_YELLOW))) {
    if (std::abs(UnitsX(r.device.width) - 4.0) > 0.1) continue;
    found = true;
    EXPECT_NEAR(CentreX(r), 39.0 + 12.5, 0.05);
    EXPECT_NEAR(CentreY(r), 35.5, 0.05);
  }
  EXPECT_TRUE(found);
}

namespace {

// Three plans whose fixes are told apart by their latitudes (micro-degrees): primary fixes at
// 1000 + line, missed-approach fixes at 2000 + line, alternate fixes at 3000 + line.
void SetPlanForCentre(FlightPlan& plan, int32_t lines, int32_t base, int slotBase) {
  for (int32_t i = 0; i < FPLN_LEG_SLOTS; ++i) plan.Legs[i] = FlightPlanLeg{};
  for (int32_t i = 0; i < lines; ++i) {
    const int32_t nav = NAV_RecordCount + NAV_USER_WAYPOINT_BLOCK + slotBase + i;
    NAV_Records[nav] = NavRecord{};
    NAV_Records[nav].Type = NAV_TYPE_WAYPOINT;
    NAV_Records[nav].Lat = base + i;
    NAV_Records[nav].CosLat = 1.0f;
    plan.Legs[i].Nav = nav;
    plan.Legs[i].Shown = 1;
    plan.SeqList[i] = i;
  }
  plan.LegCount = plan.SeqCount = lines;
  plan.SeqPrevPos = 0;
  plan.SeqActivePos = 1;
}

}  // namespace

TEST(NdPlan, TheCentreFollowsTheFplnPageAcrossThePrimaryMissedAndAlternatePlans) {
  auto bench = NdPowered();
  SetPlanForCentre(FPLN_Primary, 4, 1000, 0);         // P = 4
  SetPlanForCentre(FPLN_MissedApproach, 3, 2000, 8);  // M = 3
  SetPlanForCentre(FPLN_Alternate, 2, 3000, 16);      // A = 2
  struct Case {
    const char* what;
    int32_t page;
    int32_t scroll;
    float lat;  // the centre's latitude after; 5 = unchanged
  };
  constexpr float kUnchanged = 5.0f;
  const Case cases[] = {
      {"another page: the active fix", CDU_AIRCRAFT_INIT_PAGE_A, 0, 1001},
      {"second line of the primary plan", CDU_FPLAN_PAGE_A, 0, 1001},
      {"last primary line", CDU_FPLAN_PAGE_A, 2, 1003},
      {"n - P = 0: missed-approach line 1", CDU_FPLAN_PAGE_A, 3, 2001},
      {"missed-approach line M - 1 stays", CDU_FPLAN_PAGE_A, 4, kUnchanged},
      {"n - P - M = 0: alternate line 0", CDU_FPLAN_PAGE_A, 6, 3000},
      {"alternate line 1", CDU_FPLAN_PAGE_A, 7, 3001},
      {"beyond every plan stays", CDU_FPLAN_PAGE_A, 9, kUnchanged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDU_CurrentPage = c.page;
    CDU_FplnScroll = c.scroll;
    ND_PlanCentre.Lat = kUnchanged;
    ND_UpdatePlanCentre();
    EXPECT_FLOAT_EQ(ND_PlanCentre.Lat, c.lat);
  }
  // A primary line on a pseudo record steps back to the fix before it; a discontinuity stays.
  CDU_CurrentPage = CDU_FPLAN_PAGE_A;
  CDU_FplnScroll = 1;
  const int32_t pseudo = FPLN_Primary.Legs[2].Nav;
  NAV_Records[pseudo].Type = 54;
  ND_UpdatePlanCentre();
  EXPECT_FLOAT_EQ(ND_PlanCentre.Lat, 1001.0f);
  NAV_Records[pseudo].Type = NAV_TYPE_WAYPOINT;
  FPLN_Primary.Legs[2].Marker = 1;
  ND_PlanCentre.Lat = kUnchanged;
  ND_UpdatePlanCentre();
  EXPECT_FLOAT_EQ(ND_PlanCentre.Lat, kUnchanged);
}

TEST(NdPlan, ThePlanPageErasesTheSpeedBoxAtEveryFrame) {
  auto bench = NdPowered();
  HoldPosition(0);
  ShowNd(ND_MODE_PLAN, 3);
  for (int frame = 0; frame < 2; ++frame) {
    NdFrame(false);
    const auto fills = CallsIn("FillRectangle", NdColour(DU_COLOUR_BACKGROUND));
    ASSERT_FALSE(fills.empty());
    EXPECT_LE(fills.front().device.x, 0.0);
    EXPECT_LE(fills.front().device.y, 0.0);
    EXPECT_NE(FindText("360"), nullptr);
  }
}

TEST(NdFrame, ASwapWhileOnlyTheNdIsSetUpMovesItToTheUpperImage) {
  simhost::BenchOptions options;
  options.masterParameters = "00000";
  simhost::Bench bench(options);
  bench.withCalibrationFiles().withHostFonts().start();
  // The ND's frame comes first: run until it is set up and the PFD is not yet.
  for (int frame = 0; frame < 40 && ND_Graphics == nullptr; ++frame) bench.runFrames(1);
  ASSERT_NE(ND_Graphics, nullptr);
  ASSERT_EQ(PFD_Graphics, nullptr);
  DU_SwapUpperLower(1);
  bench.runFrames(2);
  ASSERT_NE(PFD_Graphics, nullptr);
  EXPECT_EQ(ND_Graphics->Target(), DU_UpperImage.get());
  EXPECT_EQ(PFD_Graphics->Target(), DU_LowerImage.get());
}

TEST(NdCompass, WithoutAHeadingTheCompassSaysHdgAndTheMapStaysClear) {
  auto bench = NdPowered();
  HoldPosition(0);
  ShowNd(ND_MODE_MAP, 3);
  const auto ahead = PlaceFix(0, u"AHEAD", 5.0, 0.0);
  SetLegs(FPLN_Primary, {ahead, ahead});
  for (IrsRecord& irs : IRS_SideWords) irs[IRS_COMPASS_HEADING] = irs[IRS_HEADING] = kNoValue;
  NdFrame();
  ASSERT_NE(FindText("HDG"), nullptr);
  EXPECT_EQ(FindText("HDG")->argb, NdColour(DU_COLOUR_AMBER));
  EXPECT_EQ(FindText("AHEAD"), nullptr);
  EXPECT_EQ(FindText("36"), nullptr);
}
