// Golden pictures of the PFD and the ND: the PFD in cruise and on an ILS approach, the ND's
// navigation rose and arc on the same approach. Each picture is drawn whole from a bench state
// and compared with its kept PNG within a tolerance; a few probes pin what each must show.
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
#include "nd_fixture.h"

using namespace displaytest;

namespace {

// The EFIS panel's APP/VOR button.
constexpr int kEfisAppVorCommand = 34;

// A bench on final approach: 1500 ft over the runway's plane at 140 kt, heading 270 and
// descending at 700 ft/min, the approach selected with a decision height of 200 ft. The ILS
// receiver's record is filled as on the approach: on the localizer's course 270, a little right
// of it and above the glideslope, 5.2 NM from the DME.
std::unique_ptr<simhost::Bench> OnTheApproach() {
  auto bench = PfdOnGround();
  bench->generatorsOn();
  bench->aircraft().onGround(false).groundElevationFt(0).altitudeFt(1500).ias(140).mach(0.215).tas(145).groundSpeed(
      135).heading(270).track(268).verticalSpeedFpm(-700).attitude(-2.5, 0.0).wind(300, 15);
  if (EFIS_AppVorSelect != 0) bench->clickCommand(kEfisAppVorCommand, 1);
  PastTransponderSelfTest(*bench);
  bench->runFrames(20);
  EFIS_DecisionHeight = 200;
  EFIS_DhText = {u'2', u'0', u'0', u'\0'};
  PFD_InvalidateMinimums();
  AFCAS_AltSel = 3000;
  AFCAS_SetSpeedTargetText(137.0f, false);
  NavReceiver& ils = VOR_Receivers[kVorIlsReceiver];
  ils.Course = 270;
  ils.CourseF = 270.0f;
  ils.Deviation = 20.0f;
  VOR_LocDeviation = ils.Deviation;
  ils.GlideSlope = 30.0f;
  ils.Dme10 = 52;
  ils.ToFrom = 2;
  return bench;
}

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
  auto bench = OnTheApproach();
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  const gfx::Bitmap& image = DrawPfd();
  gfx::EnableCallLog(false);
  EXPECT_NE(FindText(" 5.2NM"), nullptr);
  EXPECT_NE(FindText("DH  "), nullptr);
  EXPECT_NE(FindText("07"), nullptr);
  // The localizer and glideslope diamonds.
  std::vector<gfx::CallRecord> diamonds;
  for (const gfx::CallRecord& r : Calls("DrawPolygon")) {
    if (r.argb == Colour(PFD_Palette, DU_COLOUR_MAGENTA)) diamonds.push_back(r);
  }
  EXPECT_EQ(diamonds.size(), 2u);
  ExpectMatchesGolden(image, "pfd_ils_approach.png");
}

TEST(Pictures, NdNavigationRoseAndArcWithTheIls) {
  auto bench = OnTheApproach();
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  const gfx::Bitmap& rose = DrawNd(ND_MODE_NAV_ROSE);
  gfx::EnableCallLog(false);
  EXPECT_NE(FindText("ILS"), nullptr);
  EXPECT_NE(FindText("5.2"), nullptr);
  EXPECT_NE(FindText("270"), nullptr);
  ExpectMatchesGolden(rose, "nd_nav_rose_ils.png");
  const gfx::Bitmap& arc = DrawNd(ND_MODE_NAV_ARC);
  ExpectMatchesGolden(arc, "nd_nav_arc_ils.png");
}
