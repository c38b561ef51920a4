// Whole pictures of the navigation display for people to look at, kept in the build tree
// (nd_rose_traffic.png, nd_plan.png beside the host folder), each probed where a symbol must be.
#include <gtest/gtest.h>

#include <filesystem>

#include "nd_fixture.h"

using namespace displaytest;
using namespace ndtest;

namespace {

std::filesystem::path PicturePath(const char* name) {
  return std::filesystem::path(SKARN_HOST_ROOT).parent_path() / name;
}

gfx::Argb NdPixel(double x, double y) {
  return DU_LowerImage->Pixel(static_cast<int>(DeviceX(x)), static_cast<int>(DeviceY(y)));
}

}  // namespace

TEST(NdPictures, TheRoseShowsItsTrafficAroundTheAircraft) {
  auto bench = NdPowered();
  RoseWithTcas(300, true);
  Target(TCAS_CLASS_OTHER, 0, 6.0, -4.0, u"+10", 0);
  Target(TCAS_CLASS_PROXIMATE, 1, -3.0, 5.0, u"-05", -1);
  Target(TCAS_CLASS_TA, 2, 4.0, 2.0, u"+02", 1);
  Target(TCAS_CLASS_RA, 3, 0.0, -3.0, u"-01", 1);
  NdFrame();
  ASSERT_TRUE(DU_LowerImage->SavePng(PicturePath("nd_rose_traffic.png")));
  // The TA's circle: 4 NM north and 2 east on 9 NM to 19.25 units, turned for heading 30.
  const double n = -4.0 * 19.25 / 9.0, e = 2.0 * 19.25 / 9.0, h = 30.0 * M_PI / 180.0;
  EXPECT_EQ(NdPixel(39.0 + e * std::cos(h) + n * std::sin(h), 34.0 - e * std::sin(h) + n * std::cos(h)),
            NdColour(DU_COLOUR_AMBER));
}

TEST(NdPictures, ThePlanShowsThePrimaryAndAlternateRoutesRoundTheirCentre) {
  auto bench = NdPowered();
  HoldPosition(450);
  ShowNd(ND_MODE_PLAN, 3);
  const int32_t a = PlaceFix(0, u"ALPHA", -6.0, -6.0);
  const int32_t b = PlaceFix(1, u"BRAVO", 2.0, -1.0);
  const int32_t c = PlaceFix(2, u"CHARL", 6.0, 5.0);
  const int32_t d = PlaceFix(3, u"DELTA", 3.0, 11.0);
  const int32_t e = PlaceFix(4, u"ECHO", -5.0, 8.0);
  SetLegs(FPLN_Primary, {a, b, c, d});
  SetLegs(FPLN_Alternate, {d, e});
  FPLN_Alternate.SeqActivePos = -1;
  NdFrame();
  ASSERT_TRUE(DU_LowerImage->SavePng(PicturePath("nd_plan.png")));
  // The centre is the active fix BRAVO; the aircraft symbol's middle lies 2 NM south and 1 NM
  // east of it, at 25 units for 15 NM.
  EXPECT_EQ(ND_PlanCentre.Lat, float(NAV_Records[b].Lat));
  EXPECT_EQ(NdPixel(39.0 + 25.0 / 15.0, 35.5 + 2.0 * 25.0 / 15.0), NdColour(DU_COLOUR_YELLOW));
  EXPECT_NE(FindText("CHARL"), nullptr);
  EXPECT_FALSE(CallsIn("DrawLines", NdColour(DU_COLOUR_YELLOW)).empty());  // the alternate, dashed
}
