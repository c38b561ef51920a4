// The PFD's frame: the annunciations inside the sphere, the flap, drag and baro boxes, and that
// a frame in which nothing changed paints nothing.
#include <gtest/gtest.h>

#include "core/state.h"
#include "core/units.h"
#include "display_fixture.h"
#include "fms/fms.h"
#include "guidance/ads.h"
#include "guidance/baro.h"
#include "guidance/efis.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"
#include "systems/hydr.h"
#include "guidance/xpndr.h"
#include "systems/hydr.h"

using namespace displaytest;

// Checks the texts, colours and number of paints of the radio altitude, the annunciations in the
// sphere and the flap, drag and baro boxes. Formatting and annunciations are tested by calling
// their functions directly; the boxes are tested by running the bench, where two frames give one
// PFD frame. One bench serves all the cases of a test, so their order matters: a box's expected
// texts depend on what the case before it left on the display.
TEST(PfdFrame, RadioAltitudeTextsRoundDownAndAlignRight) {
  struct Case {
    int32_t feet;
    const char16_t* text;
  };
  // The step grows with height: 2499 goes down to 2450 and 1049 to 1000 in fifties, 999 to 990 in
  // tens, 47 to 45 in fives, while 3 and 4 stay as they are. Leading spaces fill the text to four
  // characters.
  const Case cases[] = {{1234, u"1200"}, {47, u"  45"}, {3, u"   3"}, {2499, u"2450"}, {0, u"   0"},
                        {4, u"   4"},    {5, u"   5"},  {50, u"  50"}, {999, u" 990"}, {1000, u"1000"},
                        {1049, u"1000"}, {100, u" 100"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feet);
    EXPECT_EQ(PFD_FormatRadioAltitude(c.feet), c.text);
  }
}

TEST(PfdFrame, RadioAltitudeShowsBelow2500InTheDecisionHeightsColour) {
  struct Case {
    int32_t feet;
    int32_t decisionHeight;
    const char* text;  // null: nothing drawn
    PfdBrush colour;
  };
  // Yellow starts 100 ft above the decision height, that height included: with 200 set, 300 is
  // yellow and 301 green. A decision height of 0 means none is set, so 100 ft stays green.
  const Case cases[] = {
      {300, 200, " 300", PFD_BRUSH_YELLOW}, {301, 200, " 300", PFD_BRUSH_GREEN}, {100, 0, " 100", PFD_BRUSH_GREEN},
      {2499, 600, "2450", PFD_BRUSH_GREEN}, {2500, 200, nullptr, PFD_BRUSH_GREEN},
      {kNoValue, 200, "RA", PFD_BRUSH_AMBER},
  };
  auto bench = PfdOnGround();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.feet);
    ADS_RadioAltitude[static_cast<size_t>(SRCSEL_RaSource)] = c.feet;
    EFIS_DecisionHeight = c.decisionHeight;
    gfx::ClearCallLog();
    gfx::EnableCallLog(true);
    PFD_DrawAnnunciations();
    gfx::EnableCallLog(false);
    std::vector<std::string> texts = Texts();
    if (c.text == nullptr) {
      EXPECT_TRUE(std::find(texts.begin(), texts.end(), "FT") == texts.end());
      EXPECT_TRUE(std::find(texts.begin(), texts.end(), "RA") == texts.end());
      continue;
    }
    const gfx::CallRecord* value = FindText(c.text);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->argb, PFD_Brushes[c.colour]->Color());
    // The amber RA flag stands without a unit, so FT is looked for only beside a number.
    if (c.feet != kNoValue) {
      EXPECT_EQ(FindText("FT")->argb, PFD_Brushes[c.colour]->Color());
    }
  }
}

TEST(PfdFrame, SphereAnnunciationsShowDhIlsMarkerAndTraffic) {
  struct Case {
    const char* what;
    float marker;
    std::vector<std::string> expected;  // beside the radio altitude
  };
  const Case cases[] = {
      {"outer marker", 1.0f, {"OM"}},
      {"middle marker", 2.0f, {"MM"}},
      {"inner marker", 3.0f, {"M"}},
      {"no marker for 4", 4.0f, {}},
  };
  auto bench = PfdOnGround();
  // At 2500 ft and above no radio altitude is drawn, so 2600 leaves only the marker's text to
  // compare.
  ADS_RadioAltitude.fill(2600);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VOR_MarkerState[static_cast<size_t>(PFD_PanelSide)] = c.marker;
    gfx::ClearCallLog();
    gfx::EnableCallLog(true);
    PFD_DrawAnnunciations();
    gfx::EnableCallLog(false);
    EXPECT_EQ(Texts(), c.expected);
  }
  VOR_MarkerState.fill(0.0f);
  ADS_MinimumsPulse.fill(1);
  EFIS_AppVorSelect = 0;
  TCAS_RaCount = 2;
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  PFD_DrawAnnunciations();
  gfx::EnableCallLog(false);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"DH", "ILS", "TRAFFIC"}));
  EXPECT_EQ(FindText("TRAFFIC")->argb, PFD_Brushes[PFD_BRUSH_RED]->Color());
  EXPECT_EQ(FindText("ILS")->argb, PFD_Brushes[PFD_BRUSH_MAGENTA]->Color());
}

TEST(PfdFrame, FlapAndDragBoxesReachTheGaugesWheneverTheyChange) {
  // 15 degrees of flap is a handle position of about 5851.
  constexpr double kHandlePerDegree = 16384.0 / 42.0;  // the host's flap handle
  struct Case {
    const char* what;
    int32_t flapAngle;
    int32_t drag;
    std::vector<std::string> texts;
    PfdBrush colour;
  };
  // The drag box's repaint draws the TCAS legend beside it again (TCAS off).
  const Case cases[] = {
      {"flaps 15", 15, 0, {"FLAP", "15", "TCAS", "OFF"}, PFD_BRUSH_WHITE},
      {"flaps 25", 25, 0, {"FLAP", "25"}, PFD_BRUSH_WHITE},
      {"flaps up", 0, 0, {}, PFD_BRUSH_WHITE},
      {"add drag", 0, 1, {"TCAS", "OFF", "ADD", "DRAG"}, PFD_BRUSH_WHITE},
      {"less drag", 0, 2, {"TCAS", "OFF", "LESS", "DRAG"}, PFD_BRUSH_WHITE},
      {"no advisory", 0, 0, {"TCAS", "OFF"}, PFD_BRUSH_WHITE},
  };
  auto bench = PfdOnGround();
  // Standing on its gear, lowered by hydraulic system 1 (its electric pump) with DC power (the
  // transformer-rectifiers): no gear warning comes and goes with the flaps on the engine page.
  constexpr int kPumpSys1ElecCommand = 110, kTru1Command = 97, kTru2Command = 98;
  for (int command : {kTru1Command, kTru2Command}) bench->clickCommand(command, 1);
  // Clicked only when system 1 has no pressure yet. The check two frames later makes sure of it
  // before the gear is lowered.
  if (HYDR_Sys1Pressure == 0) bench->clickCommand(kPumpSys1ElecCommand, 1);
  bench->runFrames(2);
  ASSERT_NE(HYDR_Sys1Pressure, 0);
  bench->host().PressKeyEvent(simhost::kKeyGearDown, 0);
  // Lets the gear finish its travel before anything is logged.
  bench->runFrames(simhost::kGearTravelFrames + 3);
  bench->host().Keys().Remove(simhost::kKeyFlapsSet);  // the flaps stay where the test puts them
  // Flaps 20 and advisory 3 differ from the first case, so both boxes change there. That is why
  // its texts hold the TCAS legend, while flaps 25, with the drag unchanged, repaints the flap box
  // alone.
  bench->aircraft().flapHandle(20 * kHandlePerDegree);
  FMS_DragAdvisory = 3;
  bench->runFrames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bench->aircraft().flapHandle(c.flapAngle * kHandlePerDegree);
    FMS_DragAdvisory = c.drag;
    LoggedFrames(*bench, 2);
    EXPECT_EQ(Texts(), c.texts);
    if (!c.texts.empty()) {
      EXPECT_EQ(FindText(c.texts[0])->argb, PFD_Brushes[c.colour]->Color());
    }
    // Also holds for flaps up, which draws no text: emptying the box is a change the gauge has to
    // copy too.
    EXPECT_EQ(Calls("DrawImage").size(), 1u);  // the small upper gauge copied the change
  }
}

TEST(PfdFrame, BaroBoxShowsTheSettingInItsUnitOrStd) {
  struct Case {
    double hpa;
    int32_t inHg;
    int32_t standard;
    const char* text;
  };
  // Hectopascals are cut to whole ones, so 998.9 reads 998, while inches are rounded to
  // hundredths: about 29.497 reads 2950. STD replaces the figures, and spaces fill each text to
  // six characters.
  const Case cases[] = {{1013.25, 0, 0, "1013MB"}, {1013.25, 1, 0, "2992IN"}, {1013.25, 0, 1, "  STD"},
                        {998.9, 0, 0, " 998MB"},   {998.9, 1, 0, "2950IN"}};
  auto bench = PfdOnGround();
  const size_t side = static_cast<size_t>(SRCSEL_AdcSource);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BARO_Settings[side] = c.hpa;
    BARO_StdFlags[side] = c.standard;
    SET_BaroUnitInHg = c.inHg;
    // Several cases share a setting, so the cached one is forgotten to make the box paint for
    // each.
    PfdDrawCache[PFD_CACHE_BARO] = kNoValue;
    LoggedFrames(*bench, 2);
    // The box's texts (a new setting also moves the altitude scale above it).
    std::vector<std::string> texts;
    for (const gfx::CallRecord& r : Calls("DrawString")) {
      if (r.device.y >= DeviceY(57.0) && r.device.x >= DeviceX(61.0)) texts.push_back(r.text);
    }
    EXPECT_EQ(texts, std::vector<std::string>{c.text});
    EXPECT_EQ(FindText(c.text)->argb, PFD_Brushes[PFD_BRUSH_CYAN]->Color());
  }
}

TEST(PfdFrame, AnUnchangedFrameDrawsNothingEvenWithAFractionalBaroSetting) {
  auto bench = PfdOnGround();
  // 1013.257 x 100 is 101325.7. Compared unrounded with a whole number kept from the last paint,
  // it would differ on each frame and the box would repaint without end.
  BARO_Settings[static_cast<size_t>(SRCSEL_AdcSource)] = 1013.257;  // x 100 is not whole
  // Lets the new setting be painted before logging starts; the six frames after it hold three PFD
  // frames.
  bench->runFrames(4);
  LoggedFrames(*bench, 6);
  // The message is evaluated only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(gfx::CallLog().empty()) << gfx::CallLog().front().op << " " << gfx::CallLog().front().text;
}
