// Golden pictures of the PFD and the ND: the PFD in cruise and on an ILS approach flown in the
// bench, the ND's navigation rose and arc on the same approach. Each picture is drawn whole from
// a bench state and compared with its kept PNG within a tolerance; a few probes pin what each
// must show.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "core/units.h"
#include "display_fixture.h"
#include "fms/guidance.h"
#include "golden.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"
#include "mfdu_fixture.h"
#include "nd_fixture.h"
#include "systems/antiice.h"
#include "systems/apu.h"
#include "systems/call.h"
#include "systems/eng.h"
#include "tests/guidance/ils_approach.h"

using namespace displaytest;

namespace {

// The ILS approach to runway 09 of ILSA flown in the bench: from 4 NM out, 0.2 NM south of the
// centreline at 1200 ft and 160 kt, heading 075 (just below the glide path, a 15-degree
// intercept), AP1 and the autothrottle, LAND pressed; flown until both the localizer and the
// glideslope are captured and LAND 2 is engaged (the glideslope's capture first flies the
// aircraft onto the beam), and then 5 s more. The bench starts in a cruise, where the first
// officer has already selected STD and TCAS ABOVE as for a climb through the transition altitude
// (the ND shows "ABOVE"); his actions are then switched off, as the CDU's option does, so that he
// leaves the gear to the crew on the approach.
class Approach {
 public:
  Approach() {
    CALL_ToggleOption(CALL_OPTION_FO_ACTIONS);
    lateraltest::StartIlsApproach(*bench_, model_, lateraltest::LevelBeforeIlsa(4.0, 0.2, 1200.0, 160.0, 75.0), 160,
                                  [this](int frames) { Fly(frames); });
    EFIS_DecisionHeight = 200;
    EFIS_DhText = {u'2', u'0', u'0', u'\0'};
    PFD_InvalidateMinimums();
    bench_->clickCommand(lateraltest::kLandButton, lateraltest::kIlsLeftClick);
    auto captured = [] { return (AFCAS_VerticalMode & 0xF0) == 0x60 && AFCAS_LateralMode == 0x54; };
    for (int i = 0; i < 60 * lateraltest::kIlsFramesPerSecond && !captured(); ++i) Fly(1);
    EXPECT_TRUE(captured());
    Fly(5 * lateraltest::kIlsFramesPerSecond);
  }
  void Fly(int frames) {
    for (int i = 0; i < frames; ++i) {
      model_.step();
      bench_->runFrames(1);
    }
  }

 private:
  lateraltest::LateralBench bench_{true};
  simhost::FlightModel model_{bench_->host(), [this] { return simhost::SurfaceCommandsFromHost(bench_->host()); }};
};

// The whole PFD drawn again from the bench's present state, the speed trend held at zero.
const gfx::Bitmap& DrawPfd() {
  ADS_AirData[static_cast<size_t>(SRCSEL_AdcSource)].SpeedTrend = 0;
  PFD_Reset(1, nullptr);
  PFD_Draw(nullptr);
  return *PFD_Graphics->Target();
}

// The whole ND drawn again in `mode` at range index 2.
const gfx::Bitmap& DrawNd(int32_t mode) {
  ndtest::ShowNd(mode, 2);
  ND_RequestFullRedraw();
  ND_Draw(nullptr);
  return *ND_Graphics->Target();
}

gfx::Argb Colour(const DuPalette* palette, int slot) { return palette->colours[static_cast<size_t>(slot)]; }

}  // namespace

TEST(Pictures, PfdInCruise) {
  auto bench = PfdInCruise();
  PastTransponderSelfTest(*bench);
  bench->runFrames(20);
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  const gfx::Bitmap& image = DrawPfd();
  gfx::EnableCallLog(false);
  // FL350 at 280 kt and Mach 0.78.
  EXPECT_NE(FindText("M.780"), nullptr);
  EXPECT_NE(FindText("280"), nullptr);
  ExpectMatchesGolden(image, "pfd_cruise.png");
}

TEST(Pictures, PfdOnTheIlsApproach) {
  Approach approach;
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  const gfx::Bitmap& image = DrawPfd();
  gfx::EnableCallLog(false);
  // LAND 2 on the localizer and the glideslope, the ILS's ident, the decision height.
  EXPECT_NE(FindText("LAND 2"), nullptr);
  EXPECT_NE(FindText("ILS"), nullptr);
  EXPECT_NE(FindText("DH  "), nullptr);
  // The localizer and glideslope diamonds.
  std::vector<gfx::CallRecord> diamonds;
  for (const gfx::CallRecord& r : Calls("DrawPolygon")) {
    if (r.argb == Colour(PFD_Palette, DU_COLOUR_MAGENTA)) diamonds.push_back(r);
  }
  EXPECT_EQ(diamonds.size(), 2u);
  ExpectMatchesGolden(image, "pfd_ils_approach.png");
}

TEST(Pictures, NdNavigationRoseAndArcWithTheIls) {
  Approach approach;
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  const gfx::Bitmap& rose = DrawNd(ND_MODE_NAV_ROSE);
  gfx::EnableCallLog(false);
  EXPECT_NE(FindText("ILS"), nullptr);
  EXPECT_NE(FindText("090"), nullptr);  // the localizer's course
  ExpectMatchesGolden(rose, "nd_nav_rose_ils.png");
  const gfx::Bitmap& arc = DrawNd(ND_MODE_NAV_ARC);
  ExpectMatchesGolden(arc, "nd_nav_arc_ils.png");
}

// An attitude failure on the approach paints its flags over the sphere and its surroundings; when
// the attitude returns, the picture is the one before the failure: the glide-slope scale, the
// speed index and the minimums label stand again, not only the attitude.
TEST(Pictures, PfdAttitudeFailedAndBack) {
  Approach approach;
  PFD_Reset(0, nullptr);  // a clean picture: the arcs not drawn over themselves by earlier frames
  const gfx::Bitmap before = DrawPfd().Clone();
  IrsRecord& irs = IRS_SideWords[SRCSEL_AttSource == 1 ? 1 : 0];
  const IrsRecord kept = irs;
  irs[IRS_BANK] = kNoValue;
  irs[IRS_PITCH] = kNoValue;
  for (int frame = 0; frame < 3; ++frame) PFD_Draw(nullptr);
  ExpectMatchesGolden(*PFD_Graphics->Target(), "pfd_attitude_failed.png");
  irs = kept;
  for (int frame = 0; frame < 3; ++frame) PFD_Draw(nullptr);
  ExpectSamePicture(before, *PFD_Graphics->Target(), "pfd_attitude_back", kPfdSphereEdgePixels);
}

// The MFDU engine page on the ground with every readout at its widest: TGT 1005 and N1 and N2
// above 106 % in their red alert state, EPR 1.88, TAT and SAT at -55 and -56.
TEST(Pictures, MfduEnginePageAtItsWidestReadouts) {
  auto bench = mfdutest::EnginePageOnGround();
  ENG_DisplayJitter.fill(0);
  for (int e = 0; e < kEngineCount; ++e) {
    ENG_Epr[e].epr = 188;
    ENG_Tgt[e] = {1005, 1035, 1020, ENG_ALERT_RED, 0};
    ENG_N1[e] = {1061 + e, 1035, 1020, ENG_ALERT_RED, 0};
    ENG_N2[e] = {1063 + e, 1035, 1020, ENG_ALERT_RED, 0};
  }
  ANTIICE_TotalAirTemp = -55;
  ANTIICE_OutsideAirTemp = -56;
  MFDU_InvalidateEngineCache();
  MFDU_DrawEnginePage();
  ExpectMatchesGolden(*MFDU_EngineSet.element->surface, "mfdu_engine_widest.png");
}

// The right MFDU's engine secondary and APU pages, each chosen while the radar page was up, with
// their readouts at their widest.
TEST(Pictures, MfduSystemPagesAfterTheRadarPage) {
  constexpr int kEngButton = 80, kApuButton = 82, kWxrButton = 83, kLeftClick = 1;
  auto bench = mfdutest::EnginePageOnGround();
  bench->host().ShowWindow(kMfduPopupWindow);
  bench->runFrames(3);
  struct Page {
    int button;
    const char* picture;
  };
  for (const Page& page : {Page{kEngButton, "mfdu_engine_secondary.png"}, Page{kApuButton, "mfdu_apu.png"}}) {
    SCOPED_TRACE(page.picture);
    bench->clickCommand(kWxrButton, kLeftClick);
    bench->runFrames(3);
    ASSERT_EQ(MFDU_SecondaryPage, 4);
    bench->clickCommand(page.button, kLeftClick);
    bench->runFrames(3);
    // The values the engines and the APU would give, drawn between frames.
    ENG_OilPressureMarks = {{{16, 21}, {16, 21}}};
    ENG_FuelFlow = {9999, 9998};
    ENG_FuelUsed = {99990, 99980};
    ENG_OilPressure = {15, 14};
    ENG_OilTemperature = {125, -40};
    ENG_Vibration = {1600, 1500};
    APU_State = APU_STATE_AVAILABLE;
    APU_ExhaustTemp = 685;
    APU_Speed = 100;
    MFDU_DrawSystemPage();
    ExpectMatchesGolden(*MFDU_R_Elements->surface, page.picture);
  }
}
