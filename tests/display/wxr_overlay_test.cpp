// The radar's picture and annunciations on the navigation display, and the MFDU's radar page.
#include <gtest/gtest.h>

#include <algorithm>

#include "display/mfdu.h"
#include "display/wxr.h"
#include "guidance/mfds.h"
#include "mfdu_fixture.h"
#include "nd_fixture.h"

using namespace ndtest;
using displaytest::FindText;
using displaytest::Texts;

namespace {

// Sets the radar's global settings and picture pointer by hand, draws a frame of the navigation
// display or the MFDU page, and reads the result back from logged draw calls or from pixels.
// Texts, colours and the tilt arrow are checked through the log; picture placement and erasure
// through the pixels. The picture tests point WXR_PictureRef at a local bitmap, so they have to
// set it back to null before that bitmap is destroyed. Narrow stops at the first zero character
// and keeps the low byte of the others, which is enough for the plain ASCII tilt text.
std::string Narrow(const std::array<char16_t, 9>& text) {
  std::string out;
  for (char16_t c : text) {
    if (c == 0) break;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

bool Drawn(const std::string& text) { return FindText(text) != nullptr; }

// Where the arrow's head was drawn: -1 at the top (y 58 to 59), 1 at the bottom (y 60 to 61), 0 none.
int ArrowHead() {
  int head = 0;
  for (const gfx::CallRecord& r : CallsIn("DrawLine", NdColour(DU_COLOUR_GREEN))) {
    // The two strokes of the head are centred half a unit either side of x = 64; other green lines
    // are passed over.
    if (std::abs(CentreX(r) - 63.5) > 0.3 && std::abs(CentreX(r) - 64.5) > 0.3) continue;
    // A stroke from y 58 to 59 has its centre at 58.5, and one from 60 to 61 at 60.5.
    if (std::abs(CentreY(r) - 58.5) < 0.3) head = -1;
    if (std::abs(CentreY(r) - 60.5) < 0.3) head = 1;
  }
  return head;
}

// The ND with the radar display on, map page at range index `range`.
std::unique_ptr<simhost::Bench> RadarNd(int32_t range = 1) {
  auto bench = NdPowered();
  HoldPosition();
  ShowNd(ND_MODE_MAP, range);
  WXR_SetBrightness(100);
  return bench;
}

}  // namespace

TEST(WxrOverlay, TiltTextShowsTheMagnitudeWithTheHundredsDigitOrABlank) {
  struct Case {
    float tilt;
    const char* text;
  };
  // Tenths are cut off, not rounded: 9.99 shows 9.9 and 0.09 shows 0.0. The sign is dropped as
  // well, so the direction can be read only from the arrow.
  for (const Case c : {Case{-2.5f, "TILT 2.5"}, Case{12.5f, "TILT12.5"}, Case{0.0f, "TILT 0.0"}, Case{-15.0f, "TILT15.0"},
                       Case{0.09f, "TILT 0.0"}, Case{9.99f, "TILT 9.9"}, Case{-0.5f, "TILT 0.5"}}) {
    SCOPED_TRACE(c.tilt);
    EXPECT_EQ(Narrow(ND_FormatTiltText(c.tilt)), c.text);
  }
}

TEST(WxrOverlay, AnnunciationsFollowTiltGainModeAndTerrain) {
  auto bench = RadarNd();
  struct Case {
    const char* what;
    float tilt;
    int32_t gain, mode, terrain;
    std::vector<std::string> shown, hidden;
    int arrow;
  };
  // A tilt of exactly 0 puts the arrow's head at the top, as a positive tilt does. In the terrain
  // case the text and arrow show a tilt of 0 although WXR_Tilt is -4.
  const Case cases[] = {
      {"tilt down, calibrated", -2.5f, 0, 1, 0, {"WX", "TILT 2.5", "WX/T"}, {"CAL", "UNSTAB"}, 1},
      {"tilt up, gain off calibration", 12.5f, 2, 3, 0, {"WX", "TILT12.5", "MAP ", "CAL"}, {"UNSTAB"}, -1},
      {"tilt 0", 0.0f, 0, 4, 0, {"WX", "TILT 0.0", "TEST"}, {"CAL"}, -1},
      {"terrain picture", -4.0f, 0, 1, 1, {"TILT 0.0"}, {"WX", "WX/T", "TILT 4.0"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WXR_Tilt = c.tilt;
    WXR_Gain = c.gain;
    WXR_Mode = c.mode;
    WXR_TerrainMode = c.terrain;
    NdFrame();
    for (const std::string& text : c.shown) EXPECT_TRUE(Drawn(text)) << text;
    for (const std::string& text : c.hidden) EXPECT_FALSE(Drawn(text)) << text;
    EXPECT_EQ(ArrowHead(), c.arrow);
    if (Drawn("CAL")) {
      EXPECT_EQ(FindText("CAL")->argb, NdColour(DU_COLOUR_AMBER));
    }
    if (Drawn("WX")) {
      EXPECT_EQ(FindText("WX")->argb, NdColour(DU_COLOUR_GREEN));
    }
  }
  // Without the roll angle the picture is not stabilized: UNSTAB and nothing more.
  WXR_TerrainMode = 0;
  // A gain other than 0 would normally bring up CAL, so its absence below shows that the missing
  // roll angle suppresses it.
  WXR_Gain = 1;
  for (IrsRecord& irs : IRS_SideWords) irs[IRS_BANK] = kNoValue;
  NdFrame();
  EXPECT_TRUE(Drawn("UNSTAB"));
  EXPECT_TRUE(Drawn("WX"));
  EXPECT_FALSE(Drawn("CAL"));
  EXPECT_EQ(ArrowHead(), 0);
}

TEST(WxrOverlay, KnobsAskForTheAnnunciationsAndBrightnessZeroClearsThem) {
  auto bench = NdPowered();
  HoldPosition();
  ShowNd(ND_MODE_MAP, 1);
  // The annunciation rectangles as the ND shows them with the radar display never on.
  gfx::Bitmap* image = ND_Graphics->Target();
  // Samples a grid every 0.4 units, 0.2 inside the edges so that pixels on the border do not
  // count.
  auto area = [&] {
    std::vector<gfx::Argb> pixels;
    for (const gfx::RectF& r : {gfx::RectF{50, 5.5, 9, 2.6}, gfx::RectF{50, 55.5, 16, 10}}) {
      for (double y = r.y + 0.2; y < r.y + r.height - 0.2; y += 0.4) {
        for (double x = r.x + 0.2; x < r.x + r.width - 0.2; x += 0.4) pixels.push_back(image->Pixel(int(DeviceX(x)), int(DeviceY(y))));
      }
    }
    return pixels;
  };
  NdFrame();
  // This reference has to be taken before the brightness is first raised, while the areas are
  // still untouched by the radar.
  const std::vector<gfx::Argb> dark = area();

  WXR_SetBrightness(100);
  NdFrame();
  ASSERT_TRUE(Drawn("WX"));
  EXPECT_NE(area(), dark);
  // Cleared by hand so that the 1 below can only come from the knob.
  ND_WeatherRedraw = 0;
  WXR_TiltUp(nullptr, MOUSE_LEFTSINGLE);
  EXPECT_EQ(ND_WeatherRedraw, 1);

  WXR_SetBrightness(0);
  NdFrame(false);
  for (const std::string text : {"WX", "TILT 0.5", "WX  ", "CAL", "UNSTAB"}) EXPECT_FALSE(Drawn(text)) << text;
  // A text missing from the log shows only that it was not drawn again; equal pixels show that the
  // old one was erased.
  EXPECT_EQ(area(), dark);
}

TEST(WxrOverlay, PicturePixelLandsWhereTheMappingSays) {
  auto bench = RadarNd(1);
  // A synthetic picture: black with a bright block at picture (110..130, 40..60).
  gfx::Bitmap picture(kWxrPictureWidth, kWxrPictureHeight);
  picture.Clear(0xFF000000);
  {
    // The inner scope ends the drawing objects before the picture is handed to the display.
    gfx::Graphics g(&picture);
    gfx::SolidBrush brush(0xFF40C0FF);
    g.FillRectangle(brush, {110, 40, 20, 20});
  }
  WXR_PictureRef = &picture;
  NdFrame();
  // Map rose: the picture fills (11.5, 15, 55, 27.5); picture (120, 50) is world (39, 26.46).
  const double wx = 11.5 + 120.0 * 55.0 / 240.0, wy = 15.0 + 50.0 * 27.5 / 120.0;
  gfx::Bitmap* image = ND_Graphics->Target();
  // The sample is the centre of the block, about 4.6 units wide on the map, so rounding in the
  // scaling cannot move it off the colour.
  EXPECT_EQ(image->Pixel(int(DeviceX(wx)), int(DeviceY(wy))), 0xFF40C0FFu);
  // Picture (60, 50), outside the block: black.
  EXPECT_EQ(image->Pixel(int(DeviceX(11.5 + 60.0 * 55.0 / 240.0)), int(DeviceY(wy))), 0xFF000000u);

  // The arc: (1.5, 15, 75, 37.5).
  ShowNd(ND_MODE_MAP, 3);
  // In the arc the centre column stays at x = 1.5 + 37.5 = 39, but row 50 moves from y = 26.46 to
  // 30.63, so the old mapping would sample a different place.
  NdFrame();
  EXPECT_EQ(image->Pixel(int(DeviceX(1.5 + 120.0 * 75.0 / 240.0)), int(DeviceY(15.0 + 50.0 * 37.5 / 120.0))), 0xFF40C0FFu);

  // No picture drawn with the brightness at 0.
  WXR_SetBrightness(0);
  // The picture pointer is still set here, so the brightness alone has to hide the picture.
  NdFrame();
  EXPECT_NE(image->Pixel(int(DeviceX(1.5 + 120.0 * 75.0 / 240.0)), int(DeviceY(15.0 + 50.0 * 37.5 / 120.0))), 0xFF40C0FFu);
  WXR_PictureRef = nullptr;
}

TEST(WxrOverlay, MfduRadarPageShowsThePictureAcrossTheWidth) {
  auto bench = mfdutest::EnginePageOnGround();
  bench->host().ShowWindow(kMfduPopupWindow);
  bench->runFrames(3);
  bench->clickCommand(83, 1);  // WXR on the display selector
  bench->runFrames(2);
  ASSERT_EQ(MFDU_SecondaryPage, 4);
  gfx::Bitmap picture(kWxrPictureWidth, kWxrPictureHeight);
  picture.Clear(0xFF000000);
  {
    gfx::Graphics g(&picture);
    gfx::SolidBrush brush(0xFFFF0000);
    g.FillRectangle(brush, {180, 30, 20, 20});
  }
  WXR_PictureRef = &picture;
  MFDU_DrawSystemPage();
  const gfx::Bitmap* surface = MFDU_R_Elements->surface;
  ASSERT_NE(surface, nullptr);
  // One factor serves both axes, so the picture must start at the surface's top left corner and
  // keep its proportions. Picture point (190, 40) is the centre of the red block.
  const double scale = surface->Width() / 240.0;
  EXPECT_EQ(surface->Pixel(int(190 * scale), int(40 * scale)), 0xFFFF0000u);
  EXPECT_EQ(surface->Pixel(int(100 * scale), int(40 * scale)), 0xFF000000u);
  WXR_PictureRef = nullptr;
  // With no picture to draw, this pass must still replace the red block left on the surface by the
  // previous one.
  MFDU_DrawSystemPage();
  EXPECT_NE(surface->Pixel(int(190 * scale), int(40 * scale)), 0xFFFF0000u);
}
