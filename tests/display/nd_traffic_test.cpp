// The navigation display's traffic: where a target is drawn, its tag, the test picture, the TCAS
// mode legend and the off-scale annunciation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "nd_fixture.h"

using namespace displaytest;
using namespace ndtest;

namespace {

// The cases of a loop share one bench, so this runs before a case places its own target, and the
// picture then holds that target alone.
void NoTraffic() {
  TCAS_ClearCounts(true);
}

// The map at range index 3 (30 NM on the arc's radius 38) with traffic shown.
void TrafficMap(int32_t heading10 = 0) {
  // The heading is in tenths of a degree, so 900 is heading 90. With 30 NM on 38 units, a mile
  // measures about 1.27 units in the positions the tests expect.
  HoldPosition(heading10);
  ShowNd(ND_MODE_MAP, 3);
  EFIS_TrafficOption = 1;
  XPNDR_TcasMode = 1;
}

}  // namespace

TEST(NdTraffic, ATargetExactlyOneRadiusNorthIsLeftOutOneJustInsideIsDrawnTurnedWithTheMap) {
  auto bench = NdPowered();
  struct Case {
    double northUnits;
    bool drawn;
  };
  for (const Case& c : {Case{38.0, false}, Case{37.99, true}}) {
    SCOPED_TRACE(c.northUnits);
    TrafficMap(900);  // heading 90: north lies to the left
    NoTraffic();
    // Units are turned back into miles at this range: 38.0 units gives exactly 30 NM, which must
    // already count as outside, and 37.99 gives about 29.99 NM, just inside.
    Target(TCAS_CLASS_PROXIMATE, 0, c.northUnits * 30.0 / 38.0, 0.0, u"+05");
    NdFrame();
    std::vector<gfx::CallRecord> diamonds = CallsIn("FillPath", NdColour(DU_COLOUR_CYAN));
    ASSERT_EQ(diamonds.size(), c.drawn ? 1u : 0u);
    if (c.drawn) {
      // With east at the top, a target due north is offset in x alone: 39 - 37.99 puts the diamond
      // at 1.01, while y stays at the aircraft's 52.5.
      EXPECT_NEAR(CentreX(diamonds[0]), 39.0 - c.northUnits, 0.05);
      EXPECT_NEAR(CentreY(diamonds[0]), 52.5, 0.05);
    }
  }
}

TEST(NdTraffic, APlusTagIsWrittenAboveTheSymbolAMinusTagBelow) {
  auto bench = NdPowered();
  TrafficMap();
  NoTraffic();
  // The two distances are miles north and east, so this target lies 10 NM ahead and 5 NM to the
  // left; the next lies as far ahead on the right. Both symbols share one height, and only the
  // tag's sign can move the text.
  Target(TCAS_CLASS_OTHER, 3, 10.0, -5.0, u"+05", 1);
  Target(TCAS_CLASS_TA, 7, 10.0, 5.0, u"-03", -1);
  NdFrame();
  // 10 NM is 12.67 units, so the symbols' middle is at y 39.83. The checks below then expect 36.63
  // for the plus tag and 40.73 for the minus tag.
  const double symbolY = 52.5 - 10.0 * 38.0 / 30.0;
  const gfx::CallRecord* above = FindText("+05");
  const gfx::CallRecord* below = FindText("-03");
  ASSERT_NE(above, nullptr);
  ASSERT_NE(below, nullptr);
  EXPECT_NEAR(UnitsY(above->device.y) + 3.2, symbolY - 3.2, 0.05);
  EXPECT_NEAR(UnitsY(below->device.y) + 3.2, symbolY + 0.9, 0.05);
  EXPECT_EQ(above->argb, NdColour(DU_COLOUR_CYAN));
  EXPECT_EQ(below->argb, NdColour(DU_COLOUR_AMBER));
  // Each has its trend arrow in its colour.
  EXPECT_FALSE(CallsIn("DrawPath", NdColour(DU_COLOUR_AMBER)).empty());
}

TEST(NdTraffic, TheTestPictureIsDrawnAtEveryFrameWhateverTheListsHold) {
  auto bench = NdPowered();
  TrafficMap();
  NoTraffic();
  // This target is in the lists but must not appear: while the self test runs, its tag +01 may not
  // be drawn among the test picture's four.
  Target(TCAS_CLASS_RA, 0, 5.0, 0.0, u"+01");
  XPNDR_Mode[0] = kXpndrTcasTestRunning;
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    // Only the first frame is a full redraw. The later two start from the picture already there,
    // so finding the tags in their logs proves that the test picture is drawn anew each time.
    NdFrame(frame == 0);
    for (const char* tag : {"+10", "+02", "-02", "-10"}) EXPECT_NE(FindText(tag), nullptr) << tag;
    EXPECT_EQ(FindText("+01"), nullptr);
  }
}

TEST(NdTraffic, TheModeLegendSaysOffTaOnlyFailedAndAboveOrBelow) {
  auto bench = NdPowered();
  // The selector value aboveBelow adds a last line BELOW for 0 and ABOVE for 2, and none for 1. In
  // the TA/RA row nothing is drawn, so its colour is not looked at.
  struct Case {
    const char* what;
    int8_t mode;
    int8_t effective;
    int32_t taCount;
    int32_t aboveBelow;
    std::vector<std::string> texts;
    int colour;  // of the first text
  };
  const Case cases[] = {
      {"off", 0, 0, 0, 1, {"TCAS", "OFF"}, DU_COLOUR_WHITE},
      {"TA only", 1, 3, 0, 1, {" TA ", "ONLY"}, DU_COLOUR_WHITE},
      {"TA only with an advisory", 2, 3, 1, 1, {" TA ", "ONLY"}, DU_COLOUR_AMBER},
      {"TA/RA: no legend", 1, 4, 0, 1, {}, 0},
      {"failed", 4, 4, 0, 1, {"TCAS"}, DU_COLOUR_AMBER},
      {"below", 0, 0, 0, 0, {"TCAS", "OFF", "BELOW"}, DU_COLOUR_WHITE},
      {"above", 0, 0, 0, 2, {"TCAS", "OFF", "ABOVE"}, DU_COLOUR_WHITE},
  };
  ASSERT_NE(ND_Graphics, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XPNDR_TcasMode = c.mode;
    XPNDR_Units[0].TcasModeEff = c.effective;
    TCAS_TaCount = c.taCount;
    XPNDR_Units[0].TcasRange = c.aboveBelow;
    gfx::ClearCallLog();
    gfx::EnableCallLog(true);
    // The legend is drawn directly, without an ND frame, so the call log has to be cleared and
    // switched on by hand around it.
    ND_DrawTcasModeLegend(*ND_Graphics, 10.0, 50.2, *ND_Brushes[ND_BRUSH_WHITE], *ND_Brushes[ND_BRUSH_AMBER],
                          *ND_Brushes[ND_BRUSH_CYAN], true, ND_FontMedium.get());
    gfx::EnableCallLog(false);
    EXPECT_EQ(Texts(), c.texts);
    if (!c.texts.empty()) {
      EXPECT_EQ(FindText(c.texts[0])->argb, NdColour(c.colour));
    }
    // The selector's line is checked as the last text, in cyan whatever the colour of the mode. A
    // row with a selector other than 1 must therefore list at least that line, as back() on an
    // empty list is undefined.
    if (c.aboveBelow != 1) {
      EXPECT_EQ(FindText(c.texts.back())->argb, NdColour(DU_COLOUR_CYAN));
    }
  }
}

TEST(NdTraffic, TheLegendLeavesTestWhenTheSelfTestEnds) {
  auto bench = NdPowered();
  TrafficMap();
  XPNDR_TcasMode = 0;
  NoTraffic();
  XPNDR_Mode[0] = XPNDR_MODE_CODE;
  NdFrame();
  EXPECT_NE(FindText("OFF"), nullptr);
  struct Step {
    int32_t unitMode;
    std::vector<std::string> legend;
  };
  // The order matters, because each frame continues from the picture of the step before. An empty
  // legend means that the frame draws no TCAS text, not that the screen shows none.
  for (const Step& s : {Step{kXpndrTcasTestRunning, {"TCAS", "TEST"}},
                        Step{XPNDR_MODE_TEST_END, {}}, Step{XPNDR_MODE_CODE, {"TCAS", "OFF"}}}) {
    SCOPED_TRACE(s.unitMode);
    XPNDR_Mode[0] = s.unitMode;
    NdFrame(false);
    for (const std::string& text : s.legend) {
      EXPECT_NE(FindText(text), nullptr) << text;
    }
    if (s.legend.empty()) {
      EXPECT_EQ(FindText("TCAS"), nullptr);  // still the test: not drawn again
    }
  }
}

// The legend follows what it shows, not only the traffic mode: TA ONLY goes once the knob's
// TA/RA takes effect (climbing through 1500 ft) and comes back below it, and the above/below
// selector's line follows the selector, while the TCAS keeps operating throughout.
TEST(NdTraffic, TheLegendFollowsTheEffectiveModeAndTheAboveBelowSelector) {
  auto bench = NdPowered();
  TrafficMap();
  NoTraffic();
  XPNDR_Mode[0] = XPNDR_MODE_CODE;
  XPNDR_Units[0].TcasModeEff = kXpndrKnobTaOnly;
  XPNDR_Units[0].TcasRange = 1;
  NdFrame();
  EXPECT_NE(FindText("ONLY"), nullptr);
  struct Step {
    const char* what;
    int8_t effective;
    int32_t range;
    std::vector<std::string> legend;
  };
  const Step steps[] = {
      {"TA/RA above 1500 ft", kXpndrKnobTaRa, 1, {}},
      {"above selected", kXpndrKnobTaRa, 2, {"ABOVE"}},
      {"back below 1500 ft", kXpndrKnobTaOnly, 2, {" TA ", "ONLY", "ABOVE"}},
      {"normal range", kXpndrKnobTaOnly, 1, {" TA ", "ONLY"}},
  };
  // Each step changes either the effective mode or the selector from the step before, never both,
  // so a missing repaint points to the one that was not followed. Reordering the steps can lose
  // this.
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    XPNDR_Units[0].TcasModeEff = s.effective;
    XPNDR_Units[0].TcasRange = s.range;
    NdFrame(false);
    // The legend's area (9 x 8.55) is cleared and drawn again with what it now says.
    const std::vector<gfx::CallRecord> fills = CallsIn("FillRectangle", NdColour(DU_COLOUR_BACKGROUND));
    EXPECT_TRUE(std::any_of(fills.begin(), fills.end(), [](const gfx::CallRecord& r) {
      return std::abs(UnitsX(r.device.width) - 9.0) < 0.05 && std::abs(UnitsY(r.device.height) - 8.55) < 0.05;
    }));
    // All three texts are checked both ways, so a line that should have gone fails the step just
    // as a missing one does.
    for (const std::string& text : {std::string(" TA "), std::string("ONLY"), std::string("ABOVE")}) {
      const bool wanted = std::find(s.legend.begin(), s.legend.end(), text) != s.legend.end();
      EXPECT_EQ(FindText(text) != nullptr, wanted) << text;
    }
  }
}

TEST(NdTraffic, AnAdvisoryBeyondTheRangeShownIsOffScaleOneWithinItIsNot) {
  auto bench = NdPowered();
  struct Case {
    double rangeParts;
    int32_t offScale;
  };
  // On the 30 NM map the advisory lies at 36 NM, beyond the range, and then at 15 NM, within it.
  for (const Case& c : {Case{1.2, 1}, Case{0.5, 0}}) {
    SCOPED_TRACE(c.rangeParts);
    TrafficMap();
    NoTraffic();
    Target(TCAS_CLASS_RA, 0, 30.0 * c.rangeParts, 0.0, u"-01");
    // The flag starts at the opposite of the expected value, so the check passes only if the frame
    // itself sets it.
    ND_RaOffScale = 1 - c.offScale;
    NdFrame();
    EXPECT_EQ(ND_RaOffScale, c.offScale);
    EXPECT_EQ(ND_TaOffScale, 0);
  }
  // The navigation arc, which draws no symbols, annunciates what the map left.
  ShowNd(ND_MODE_NAV_ARC, 3);
  // The loop ended with the flag at 0, so it is raised by hand here.
  ND_RaOffScale = 1;
  NdFrame();
  ASSERT_NE(FindText("OFF SCALE"), nullptr);
  EXPECT_EQ(FindText("TRAFFIC")->argb, NdColour(DU_COLOUR_RED));
}

TEST(NdTraffic, TheRoseShowsTrafficAtNineMilesWithItsRangeLegendAndRingMarks) {
  auto bench = NdPowered();
  RoseWithTcas(0, true);
  NoTraffic();
  Target(TCAS_CLASS_TA, 0, 4.5, 0.0, u"+02", 1);
  NdFrame();
  // 4.5 of 9 NM on the rose's radius of 19.25, above its centre (39, 34).
  const auto circles = CallsIn("FillPath", NdColour(DU_COLOUR_AMBER));
  ASSERT_EQ(circles.size(), 1u);
  // Half the range is half the radius, 9.625 units, which puts the circle's middle at y 24.375.
  EXPECT_NEAR(CentreY(circles[0]), 34.0 - 19.25 / 2.0, 0.05);
  EXPECT_NE(FindText("RANGE"), nullptr);
  EXPECT_NE(FindText(" 9NM "), nullptr);
  // The count is exact, so any other yellow line added to the rose breaks it.
  EXPECT_EQ(CallsIn("DrawLine", NdColour(DU_COLOUR_YELLOW)).size(), 12u + 3u);  // marks and aircraft
}

TEST(NdTraffic, TheMapDrawsTheAircraftOfTheHostsTrafficAsTheTrafficComputerClassedThem) {
  auto bench = NdPowered();
  bench->aircraft().onGround(false).groundElevationFt(0).altitudeFt(10000).ias(250);
  PastTransponderSelfTest(*bench);
  for (int i = 0; i < 4; ++i) bench->clickCommand(354, 1);  // the TCAS knob to TA/RA
  simhost::TrafficWorld::Object o;
  o.name = "Above";
  // A minute of latitude is about one nautical mile, so the object is 10 NM north of the gate. It
  // flies 500 ft above the aircraft's 10000 ft, which the tag gives in hundreds of feet as +05.
  o.latDeg = simhost::kGateLat + 10.0 / 60.0;
  o.lonDeg = simhost::kGateLon;
  o.altitudeFt = 10500.0;
  bench->host().Traffic().Add(o);
  bench->runFrames(18 * 4);
  ASSERT_EQ(XPNDR_TcasMode, 1);
  // The traffic must already be classed and listed before the ND is looked at, so a failure here
  // lies ahead of the drawing.
  ASSERT_EQ(TCAS_ListCount(TCAS_CLASS_OTHER), 1);
  ShowNd(ND_MODE_MAP, 3);
  EFIS_TrafficOption = 1;
  NdFrame();
  const gfx::CallRecord* tag = FindText("+05");
  ASSERT_NE(tag, nullptr);
  EXPECT_NEAR(UnitsY(tag->device.y) + 3.2, 52.5 - 10.0 * 38.0 / 30.0 - 3.2, 0.1);
  EXPECT_EQ(tag->argb, NdColour(DU_COLOUR_CYAN));
}
