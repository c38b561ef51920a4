// The PFD's resources: the world mapping onto the image, the palette by brightness and before the
// set-up, the unit swap, the power reset.
#include <gtest/gtest.h>

#include "core/units.h"
#include "display_fixture.h"
#include "guidance/afcas.h"
#include "host/bench.h"

using namespace displaytest;

namespace {

// Repaints the baro box on the next PFD frame.
void RepaintBaroBox() { PfdDrawCache[PFD_CACHE_BARO] = kNoValue; }

}  // namespace

TEST(PfdResources, WorldUnitsLandOnTheImageByTheFixedMapping) {
  auto bench = PfdOnGround();
  RepaintBaroBox();
  LoggedFrames(*bench, 2);
  // The baro box (61.0, 57.0, 12.0, 3.0) is the first fill of the frame.
  std::vector<gfx::CallRecord> fills = Calls("FillRectangle");
  ASSERT_FALSE(fills.empty());
  EXPECT_NEAR(fills[0].device.x, DeviceX(61.0), 0.01);
  EXPECT_NEAR(fills[0].device.y, DeviceY(57.0), 0.01);
  EXPECT_NEAR(fills[0].device.width, DeviceX(73.0) - DeviceX(61.0), 0.01);
  EXPECT_NEAR(fills[0].device.height, DeviceY(60.0) - DeviceY(57.0), 0.01);
  // The visible space ends about x 74.7 and y 63.85 on the 426 x 328 image.
  EXPECT_NEAR(DeviceX(74.7), 426.0, 0.5);
  EXPECT_NEAR(DeviceY(63.85), 328.0, 0.5);
  EXPECT_EQ(PFD_Width, 426);
  EXPECT_EQ(PFD_Height, 328);
}

TEST(PfdResources, BrightnessScalesEveryColourButTheBackground) {
  struct Case {
    uint8_t brightness;
    std::array<gfx::Argb, kDuPaletteSlots> colours;
  };
  const Case cases[] = {
      {0, {0xFF010101, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000,
           0xFF000000, 0xFF000000, 0xFF000000}},
      {1, {0xFF010101, 0xFF000100, 0xFF010000, 0xFF010000, 0xFF000101, 0xFF010101, 0xFF010100, 0xFF010000,
           0xFF010001, 0xFF000000, 0xFF000000}},
      {128, {0xFF010101, 0xFF008000, 0xFF804000, 0xFF800000, 0xFF408080, 0xFF808080, 0xFF808000, 0xFF80552A,
             0xFF800080, 0xFF174973, 0xFF573A0C}},
      {255, {0xFF010101, 0xFF00FF00, 0xFFFF7F00, 0xFFFF0000, 0xFF7FFFFF, 0xFFFFFFFF, 0xFFFFFF00, 0xFFFFAA55,
             0xFFFF00FF, 0xFF2D93E6, 0xFFAD7519}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.brightness));
    auto bench = PfdOnGround();
    PFD_SetBrightness(c.brightness);
    EXPECT_EQ(PFD_Palette->colours, c.colours);
    EXPECT_EQ(DU_PaletteB.colours, kDuPaletteStart.colours);  // the ND's palette is its own
    // The brushes are made again from the new colours, and the next frame redraws everything.
    ASSERT_NE(PFD_Brushes[PFD_BRUSH_CYAN], nullptr);
    EXPECT_EQ(PFD_Brushes[PFD_BRUSH_CYAN]->Color(), c.colours[DU_COLOUR_CYAN]);
    EXPECT_EQ(PFD_ShownPowerState, -1);
    LoggedFrames(*bench, 2);
    EXPECT_EQ(PFD_ShownPowerState, 1);
    const gfx::CallRecord* baro = FindText("1013MB");
    ASSERT_NE(baro, nullptr);
    EXPECT_EQ(baro->argb, c.colours[DU_COLOUR_CYAN]);
  }
}

TEST(PfdResources, BrightnessBeforeTheSetUpOnlyChangesThePalette) {
  simhost::BenchOptions options;
  options.masterParameters = "00000";
  simhost::Bench bench(options);
  bench.withCalibrationFiles().withHostFonts().start();
  ASSERT_EQ(PFD_Graphics, nullptr);
  PFD_SetBrightness(128);
  EXPECT_EQ(PFD_Palette->colours[DU_COLOUR_WHITE], 0xFF808080u);
  EXPECT_EQ(PFD_Brushes[PFD_BRUSH_WHITE], nullptr);  // made at the set-up, not here
  EXPECT_EQ(PFD_ShownPowerState, 0);
  bench.batteryOn().groundPower().acCrossTiesOn().runFrames(4);
  ASSERT_NE(PFD_Brushes[PFD_BRUSH_WHITE], nullptr);
  EXPECT_EQ(PFD_Brushes[PFD_BRUSH_WHITE]->Color(), 0xFF808080u);
}

TEST(PfdResources, TwoSwapsRestoreTheImagesAndPalettes) {
  auto bench = PfdOnGround();
  ASSERT_NE(DU_LowerImage, nullptr);
  PFD_SetBrightness(200);
  const gfx::Argb pfdWhite = PFD_Palette->colours[DU_COLOUR_WHITE];

  DU_SwapUpperLower(1);
  ASSERT_NE(PFD_Graphics, nullptr);
  EXPECT_EQ(PFD_Graphics->Target(), DU_LowerImage.get());
  EXPECT_EQ(PFD_Palette, &DU_PaletteB);
  EXPECT_EQ(ND_Palette->colours[DU_COLOUR_WHITE], pfdWhite);  // the colours stay with the display
  EXPECT_EQ(PFD_ShownPowerState, -1);
  EXPECT_EQ(ND_ShownPowerState, -1);
  // Swapped, the PFD's repaints reach the lower gauges, not the upper ones.
  bench->runFrames(4);
  constexpr gfx::Argb kMarked = 0xFF00FF00;
  DU_L_DISP_Elements->surface->Clear(kMarked);
  DU_U_DISP_Elements->surface->Clear(kMarked);
  RepaintBaroBox();
  LoggedFrames(*bench, 2);
  EXPECT_NE(FindText("1013MB"), nullptr);
  EXPECT_NE(SurfaceCentre(DU_L_DISP_Elements), kMarked);
  EXPECT_EQ(SurfaceCentre(DU_U_DISP_Elements), kMarked);

  DU_SwapUpperLower(0);
  EXPECT_EQ(PFD_Graphics->Target(), DU_UpperImage.get());
  EXPECT_EQ(PFD_Palette, &DU_PaletteA);
  EXPECT_EQ(PFD_Palette->colours[DU_COLOUR_WHITE], pfdWhite);
  EXPECT_EQ(ND_Palette, &DU_PaletteB);
}

TEST(PfdResources, ASwapBeforeTheSetUpIsHonouredByTheSetUp) {
  simhost::BenchOptions options;
  options.masterParameters = "00000";
  simhost::Bench bench(options);
  bench.withCalibrationFiles().withHostFonts().start();
  DU_LowerImage = std::make_unique<gfx::Bitmap>(kDuImageWidthPx, kDuImageHeightPx);
  DU_SwapUpperLower(1);
  EXPECT_EQ(PFD_Graphics, nullptr);
  bench.batteryOn().groundPower().acCrossTiesOn().runFrames(4);
  ASSERT_NE(PFD_Graphics, nullptr);
  EXPECT_EQ(PFD_Graphics->Target(), DU_LowerImage.get());
  EXPECT_EQ(PFD_Palette, &DU_PaletteB);
}

TEST(PfdResources, PowerLossClearsThePictureAndAsksEveryGaugeForIt) {
  auto bench = PfdOnGround();
  ASSERT_EQ(PFD_ShownPowerState, 1);
  // The baro text lies in the upper image's box before the loss.
  const int x = static_cast<int>(DeviceX(64.0));
  const int y = static_cast<int>(DeviceY(58.5));
  bool lit = false;
  for (int dx = 0; dx < 40 && !lit; ++dx) lit = DU_UpperImage->Pixel(x + dx, y) != kDuPaletteStart.colours[0];
  ASSERT_TRUE(lit);

  bench->clickCommand(107, 1).clickCommand(91, 1).clickCommand(261, 1);  // EXT PWR, BATT, EXT off
  bench->runFrames(2);
  ASSERT_EQ(PFD_PowerState, 0);
  EXPECT_EQ(PFD_ShownPowerState, 0);
  for (int dx = 0; dx < 40; ++dx) EXPECT_EQ(DU_UpperImage->Pixel(x + dx, y), kDuPaletteStart.colours[0]) << dx;
  // Set for every gauge: the large ones, their window hidden, still wait with theirs.
  constexpr int32_t kLargeGaugeBits = 0x2 | 0x8;
  EXPECT_EQ(DU_RedrawMask & kLargeGaugeBits, kLargeGaugeBits);
  EXPECT_EQ(AFCAS_FmaChanged, 1);
  // Every area redraws once power is back (both markers mean "redraw"); the blank display still
  // watches the traffic mode.
  for (int word = 0; word < kPfdCacheWords; ++word) {
    if (word == PFD_CACHE_TCAS_MODE) continue;
    EXPECT_TRUE(PfdDrawCache[word] == kPfdCacheReset || PfdDrawCache[word] == kNoValue) << word;
  }
}
