// The PFD's attitude area: the pitch scale, the ladder in sight, the unusual-attitude latch, the
// roll sign pinned by sky and ground, and the failure flags.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/units.h"
#include "display_fixture.h"
#include "golden.h"
#include "guidance/isdu.h"
#include "guidance/srcsel.h"

using namespace displaytest;

namespace {

gfx::Argb Sky() { return PFD_Palette->colours[DU_COLOUR_SKY]; }
gfx::Argb Ground() { return PFD_Palette->colours[DU_COLOUR_BROWN]; }

}  // namespace

TEST(PfdAttitude, PitchScaleIsClosestNearLevel) {
  struct Case {
    double pitch;
    double p;
  };
  const Case cases[] = {{0, 0},       {10, 11},      {30, 33},        {40, 35.2},     {-10, -11},
                        {-20, -19.45}, {-25, -21.8}, {-30, -24.15},   {-40, -29.45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitch);
    EXPECT_NEAR(PFD_PitchScale(c.pitch), c.p, 1e-9);
  }
}

TEST(PfdAttitude, At25DegreesNoseUpTheLadderShowsTwentyAndThirtyAndOneChevron) {
  auto bench = PfdInCruise();
  bench->aircraft().attitude(-25.0, 0.0);
  LoggedFrames(*bench, 2);
  // The ladder's labels, then the TCAS legend the attitude area's repaint draws again (the speed
  // scale's texts, left of x 14, aside).
  std::vector<std::string> texts;
  for (const gfx::CallRecord& r : Calls("DrawString")) {
    if (r.device.x >= DeviceX(14.0)) texts.push_back(r.text);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"30", "30", "20", "20", "TCAS", "OFF"}));
  std::vector<gfx::CallRecord> chevrons;
  for (const gfx::CallRecord& r : Calls("FillPolygon")) {
    if (r.argb == PFD_Brushes[PFD_BRUSH_RED]->Color()) chevrons.push_back(r);
  }
  ASSERT_EQ(chevrons.size(), 1u);
  // Chevron 1 spans -46.28 to -39.57 above the horizon, the horizon 27.5 below the centre.
  EXPECT_NEAR(chevrons[0].device.y, DeviceY(35.0 + 27.5 - 46.28), 0.5);
  EXPECT_NEAR(chevrons[0].device.height, DeviceY(46.28) - DeviceY(39.57), 0.5);
}

TEST(PfdAttitude, UnusualAttitudeLatchesBeyond65AndClearsWithin47AndAHalf) {
  struct Step {
    double bank;
    int32_t latched;
  };
  const Step steps[] = {{60, 0}, {66, 1}, {50, 1}, {-50, 1}, {47, 0}, {-66, 1}, {-47, 0}};
  auto bench = PfdInCruise();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.bank);
    bench->aircraft().attitude(0.0, s.bank);
    LoggedFrames(*bench, 2);
    EXPECT_EQ(PFD_UnusualAttitude, s.latched);
    // The latch hides the horizon line, the only line 42 world units long.
    bool horizon = false;
    for (const gfx::CallRecord& r : Calls("DrawLine")) {
      const double w = r.device.width / (DeviceX(1.0) - DeviceX(0.0));
      const double h = r.device.height / (DeviceY(1.0) - DeviceY(0.0));
      horizon |= std::hypot(w, h) > 41.0;
    }
    EXPECT_EQ(horizon, s.latched == 0);
  }
}

TEST(PfdAttitude, SkyAndGroundPinTheRollSign) {
  struct Case {
    const char* what;
    double bank;
    double skyX, skyY, groundX, groundY;
  };
  const Case cases[] = {
      {"level: sky above, ground below", 0.0, 47.0, 30.0, 47.0, 40.0},
      {"left bank 90 (the host's +90): sky on the right, ground on the left", 90.0, 46.0, 39.0, 25.0, 39.0},
      {"right bank 90: sky on the left, ground on the right", -90.0, 25.0, 39.0, 46.0, 39.0},
  };
  auto bench = PfdInCruise();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bench->aircraft().attitude(0.0, c.bank);
    bench->runFrames(2);
    EXPECT_EQ(PfdPixel(c.skyX, c.skyY), Sky());
    EXPECT_EQ(PfdPixel(c.groundX, c.groundY), Ground());
  }
}

TEST(PfdAttitude, NoAttitudeShowsAmberAttAndHdgOnEveryFrame) {
  auto bench = PfdOnGround(false);  // the inertial references are off
  bench->host().Keys().Remove(simhost::kKeyFlapsSet);  // the flaps stay where the test puts them
  bench->aircraft().flapHandle(5851);                  // flaps 15: the flap box shows
  ASSERT_EQ(IRS_SideWords[static_cast<size_t>(SRCSEL_AttSource)][IRS_BANK], kNoValue);
  LoggedFrames(*bench, 4);
  int att = 0;
  int hdg = 0;
  for (const gfx::CallRecord& r : Calls("DrawString")) {
    if (r.text == "ATT" || r.text == "HDG") {
      EXPECT_EQ(r.argb, PFD_Brushes[PFD_BRUSH_AMBER]->Color());
    }
    att += r.text == "ATT";
    hdg += r.text == "HDG";
  }
  EXPECT_EQ(att, 2);  // two PFD frames
  EXPECT_EQ(hdg, 2);
  EXPECT_EQ(PfdDrawCache[PFD_CACHE_ROLL], kNoValue);
  EXPECT_EQ(PfdPixel(35.5, 25.0), kDuPaletteStart.colours[DU_COLOUR_BACKGROUND]);  // no sky
  // The failure area reaches into the flap box, which is drawn again after it.
  const std::vector<std::string> texts = Texts();
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "FLAP"), 2);
}

TEST(PfdAttitude, AHeadingWithoutValueDrawsNoTicksAndKeepsItsFlagThroughRepaints) {
  auto bench = PfdInCruise();
  IrsRecord& irs = IRS_SideWords[static_cast<size_t>(SRCSEL_AttSource)];
  irs[IRS_COMPASS_HEADING] = kNoValue;
  for (int32_t pitch : {0, -20}) {
    SCOPED_TRACE(pitch);
    irs[IRS_PITCH] = pitch;
    gfx::ClearCallLog();
    gfx::EnableCallLog(true);
    PFD_DrawAttitudeArea(PfdAutoflight{});
    gfx::EnableCallLog(false);
    EXPECT_NE(FindText("HDG"), nullptr);
    // The heading ticks are the short vertical lines one world unit high on the horizon.
    for (const gfx::CallRecord& r : Calls("DrawLine")) {
      EXPECT_FALSE(r.device.width < 1.0 && std::abs(r.device.height - (DeviceY(1.0) - DeviceY(0.0))) < 0.1);
    }
  }
}

TEST(PfdAttitude, SelectedHeadingMarkShowsWithin19UnitsAndNeverWithoutASelection) {
  struct Case {
    int32_t headingTenths;
    int32_t selectedDeg;
    bool shown;
  };
  const Case cases[] = {{900, 270, false}, {900, 109, true}, {900, 71, true}, {900, 120, false},
                        {3550, 5, true},   {0, -1, false},   {900, 90, true}};
  auto bench = PfdInCruise();
  IrsRecord& irs = IRS_SideWords[static_cast<size_t>(SRCSEL_AttSource)];
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.headingTenths) + " " + std::to_string(c.selectedDeg));
    irs[IRS_COMPASS_HEADING] = c.headingTenths;
    PfdDrawCache[PFD_CACHE_ROLL] = kNoValue;
    PfdAutoflight af;
    af.selectedHeadingDeg = c.selectedDeg;
    gfx::ClearCallLog();
    gfx::EnableCallLog(true);
    PFD_DrawAttitudeArea(af);
    gfx::EnableCallLog(false);
    int marks = 0;
    for (const gfx::CallRecord& r : Calls("DrawLines")) marks += r.argb == PFD_Palette->colours[DU_COLOUR_CYAN];
    EXPECT_EQ(marks, c.shown ? 1 : 0);
  }
}

TEST(PfdAttitude, FlightDirectorPitchBarStaysWithinTheSphere) {
  struct Case {
    float pitchCommandDeg;
    double barY;  // world units below the centre, level: 1.1 a degree, held within -20 to 15
  };
  const Case cases[] = {{0.0f, 0.0}, {2.0f, 2.2}, {-5.0f, -5.5}, {20.0f, 15.0}, {-30.0f, -20.0}};
  auto bench = PfdInCruise();
  bench->aircraft().attitude(0.0, 0.0);
  bench->runFrames(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pitchCommandDeg);
    PfdDrawCache[PFD_CACHE_ROLL] = kNoValue;
    PfdAutoflight af;
    af.fdSwitch = {1, 1};
    af.pitchBarShown = 1;
    af.fdPitchCommandDeg = c.pitchCommandDeg;
    PFD_FdShown = 1;
    gfx::ClearCallLog();
    gfx::EnableCallLog(true);
    PFD_DrawAttitudeArea(af);
    gfx::EnableCallLog(false);
    std::vector<gfx::CallRecord> bars;
    for (const gfx::CallRecord& r : Calls("DrawLine")) {
      if (r.argb == PFD_Palette->colours[DU_COLOUR_MAGENTA]) bars.push_back(r);
    }
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_NEAR(bars[0].device.y, DeviceY(35.0 + c.barY), 0.5);
  }
}

// The aircraft symbol's wing tips stand out of the sphere: ten repaints of the attitude leave
// them as one paint does, their edges not brightened by strokes drawn over strokes.
TEST(PfdAttitude, TheWingTipsLookTheSameAfterManyRepaints) {
  auto bench = PfdInCruise();
  PastTransponderSelfTest(*bench);
  IrsRecord& irs = IRS_SideWords[SRCSEL_AttSource == 1 ? 1 : 0];
  const int32_t bank = irs[IRS_BANK];
  PFD_Reset(0, nullptr);
  PFD_Reset(1, nullptr);
  PFD_Draw(nullptr);
  const gfx::Bitmap once = PFD_Graphics->Target()->Clone();
  for (int repaint = 0; repaint < 10; ++repaint) {
    irs[IRS_BANK] = bank + (repaint % 2 == 0 ? 1 : 0);
    PFD_Draw(nullptr);
  }
  ASSERT_EQ(irs[IRS_BANK], bank);
  ExpectSamePicture(once, *PFD_Graphics->Target(), "pfd_wing_tips", kPfdSphereEdgePixels);
}
