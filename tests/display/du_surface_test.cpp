// The display-unit gauges on the bench: which gauge copies which picture when, the pop-up window
// that blanks the small ones, the click that toggles it, panel open, and the frame split of the
// upper unit.
#include <gtest/gtest.h>

#include "core/master.h"
#include "core/units.h"
#include "display_fixture.h"

using namespace displaytest;

namespace {

// Makes the PFD repaint one area (the baro box) on its next frame, which sets the upper bits.
void RepaintOneArea() { PfdDrawCache[PFD_CACHE_BARO] = kNoValue; }

// Runs until the MASTER gauge forwards its first draw (the start-up delay is over).
void RunToFirstDraw(simhost::Bench& bench) {
  for (int i = 0; i < 40 && MASTER_StartupDelay != 0; ++i) bench.runFrames(1);
}

}  // namespace

TEST(DisplaySurfaces, EachGaugeCopiesItsUnitsPictureByItsBitImageAndPopups) {
  struct Case {
    const char* what;
    std::string upperBit;
    int32_t popup;             // window shown, 0 none
    gfx::Argb upperShows;      // what DU_U_DISP shows
    gfx::Argb largeUpperShows; // what DU_LG_U_DISP shows (only while 5025 is shown)
  };
  // Stands for the upper image's own centre pixel (the sky of the level sphere).
  constexpr gfx::Argb picture = 0x12345678;
  const Case cases[] = {
      {"bit 1 copies", "1", 0, picture, kUntouched},
      {"bit 0 never copies", "0", 0, kUntouched, kUntouched},
      {"no number never copies", "x", 0, kUntouched, kUntouched},
      {"5025 blanks the small gauge, the large one copies", "1", kDuPopupWindow, kBlanked, picture},
      {"5028 blanks the small gauge too", "1", kDuLargePopupWindow, kBlanked, kUntouched},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto bench = PoweredOn(DisplayPanel(c.upperBit));
    if (c.popup != 0) bench->host().ShowWindow(c.popup);
    RepaintOneArea();
    bench->runFrames(2);
    const gfx::Argb centre = DU_UpperImage->Pixel(kDuImageWidthPx / 2, kDuImageHeightPx / 2);
    ASSERT_NE(centre, kUntouched);
    ASSERT_NE(centre, kBlanked);
    auto expected = [&](gfx::Argb shows) { return shows == picture ? centre : shows; };
    EXPECT_EQ(SurfaceCentre(DU_U_DISP_Elements), expected(c.upperShows));
    if (c.popup == kDuPopupWindow) {
      EXPECT_EQ(SurfaceCentre(DU_LG_U_DISP_Elements), expected(c.largeUpperShows));
    }
    // The lower unit's gauge copies the ND's picture by its own bit.
    ASSERT_NE(DU_LowerImage, nullptr);
    if (c.popup == 0) {
      EXPECT_EQ(SurfaceCentre(DU_L_DISP_Elements), DU_LowerImage->Pixel(kDuImageWidthPx / 2, kDuImageHeightPx / 2));
      EXPECT_EQ(DU_RedrawMask & 4, 0);
    }
  }
}

TEST(DisplaySurfaces, TwoGaugesWithOneBitTakeTurnsTheFirstDrawnCopies) {
  auto bench = PoweredOn(DisplayPanel("1", "4", "1"));
  bench->host().ShowWindow(kDuPopupWindow);
  bench->runFrames(6);
  gfx::EnableCallLog(true);
  gfx::ClearCallLog();
  // One repaint sets the upper bits once: the small gauge, drawn first on the main window, takes
  // bit 1 (and shows black under the pop-up); the large one keeps its picture.
  RepaintOneArea();
  bench->runFrames(2);
  std::vector<gfx::CallRecord> blanks = Calls("Clear");
  std::vector<gfx::CallRecord> copies = Calls("DrawImage");
  gfx::EnableCallLog(false);
  ASSERT_EQ(blanks.size(), 1u);
  EXPECT_EQ(blanks[0].argb, kBlanked);
  EXPECT_NEAR(blanks[0].device.width, 426.0, 0.5);
  EXPECT_TRUE(copies.empty());
}

TEST(DisplaySurfaces, PanelOpenMakesTheLargeSurfaceAgainAndCopiesTheWholePicture) {
  auto bench = PoweredOn(DisplayPanel());
  bench->host().ShowWindow(kDuPopupWindow);
  bench->runFrames(6);
  ASSERT_NE(SurfaceCentre(DU_LG_U_DISP_Elements), kUntouched);
  gfx::EnableCallLog(true);
  gfx::ClearCallLog();
  bench->runFrames(2);
  EXPECT_TRUE(Calls("DrawImage").empty());  // nothing changed, nothing copied

  bench->host().SendMessage("DU_LG_U_DISP", PANEL_SERVICE_PANEL_OPEN, 0);
  bench->host().SendMessage("DU_U_DISP", PANEL_SERVICE_PANEL_OPEN, 0);
  bench->runFrames(1);
  std::vector<gfx::CallRecord> blanks = Calls("Clear");
  std::vector<gfx::CallRecord> copies = Calls("DrawImage");
  gfx::EnableCallLog(false);
  // Both take the picture again: the small one black under the pop-up, the large one copied onto
  // its new surface.
  ASSERT_EQ(blanks.size(), 1u);
  EXPECT_NEAR(blanks[0].device.width, 426.0, 0.5);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_NEAR(copies[0].device.width, 852.0, 0.5);
  const std::vector<std::string> log = bench->logLines();
  EXPECT_NE(std::find(log.begin(), log.end(), "DU LG DISP  PANEL_SERVICE_PANEL_OPEN..."), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "DU UPPER DISP PANEL_SERVICE_PANEL_OPEN..."), log.end());
}

TEST(DisplaySurfaces, AClickTogglesThePopupOrClosesTheLargeWindow) {
  auto bench = PoweredOn(DisplayPanel());
  simhost::Host& host = bench->host();
  ASSERT_TRUE(host.ClickGauge("DU_U_DISP", 0, MOUSE_LEFTSINGLE));
  EXPECT_EQ(DU_PopupToggleRequest, 1);
  bench->runFrames(1);
  EXPECT_EQ(DU_PopupToggleRequest, 0);
  EXPECT_TRUE(host.IsWindowVisible(kDuPopupWindow));
  // The toggle also asks the ND to repaint its radar annunciations, which the ND's next draw
  // takes (within the frame above, on its half of the frames): asked here without a draw between.
  ND_WeatherRedraw = 0;
  DU_TogglePopupWindow();
  EXPECT_EQ(ND_WeatherRedraw, 1);
  EXPECT_FALSE(host.IsWindowVisible(kDuPopupWindow));
  DU_TogglePopupWindow();
  ASSERT_TRUE(host.IsWindowVisible(kDuPopupWindow));

  ASSERT_TRUE(host.ClickGauge("DU_LG_L_DISP", 0, MOUSE_LEFTSINGLE));
  bench->runFrames(1);
  EXPECT_FALSE(host.IsWindowVisible(kDuPopupWindow));

  // With 5028 shown a click closes it and never opens 5025.
  host.ShowWindow(kDuLargePopupWindow);
  ASSERT_TRUE(host.ClickGauge("DU_L_DISP", 0, MOUSE_LEFTSINGLE));
  bench->runFrames(1);
  EXPECT_FALSE(host.IsWindowVisible(kDuLargePopupWindow));
  EXPECT_FALSE(host.IsWindowVisible(kDuPopupWindow));
}

TEST(DisplaySurfaces, TheFirstDrawIsTheLowerUnitsTheSecondSetsThePfdUpOnce) {
  simhost::BenchOptions options;
  options.panelText = DisplayPanel();
  simhost::Bench bench(options);
  bench.withCalibrationFiles().start();
  EXPECT_EQ(PFD_SetupPending, 1);
  RunToFirstDraw(bench);
  ASSERT_EQ(MASTER_StartupDelay, 0);
  EXPECT_EQ(DU_HalfRateToggle, 1);
  EXPECT_EQ(PFD_SetupPending, 1);
  EXPECT_EQ(PFD_Graphics, nullptr);

  bench.runFrames(1);
  EXPECT_EQ(DU_HalfRateToggle, 0);
  EXPECT_EQ(PFD_SetupPending, 0);
  const gfx::Graphics* graphics = PFD_Graphics.get();
  ASSERT_NE(graphics, nullptr);
  EXPECT_EQ(graphics->Target(), DU_UpperImage.get());
  bench.runFrames(5);
  EXPECT_EQ(PFD_Graphics.get(), graphics);  // set up once

  bench.stop();
  EXPECT_EQ(DU_UpperImage, nullptr);
  EXPECT_EQ(PFD_Graphics, nullptr);
  const std::vector<std::string> log = bench.logLines();
  for (const char* line : {"DU_U install...", "DU UPPER DISP install...", "DU L DISP  install...",
                           "DU U PANEL_SERVICE_PRE_KILL...", "DU U DISP PANEL_SERVICE_PRE_KILL..."}) {
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
  }
}
