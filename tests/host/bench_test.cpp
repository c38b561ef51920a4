// The real module on the bench's sample panel: the ready-state presets, panel open reaching the
// CDU views, and the calibration window drawn by the host and calibrated from what it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unistd.h>
#include <string>
#include <vector>

#include "cdu/cdu.h"
#include "cdu/cdu_engine.h"
#include "cdu/cdu_screen.h"
#include "core/calibration.h"
#include "core/fs.h"
#include "core/state.h"
#include "host/bench.h"
#include "platform/gfx/calllog.h"
#include "systems/elec.h"

using simhost::Bench;

namespace {

const char* const kCduViews[] = {"CDU_DISP", "CDU_DISP_2", "CDU_DISP_M", "CDU_DISP_VCP"};

// True when the surface shows some of the CDU's green text.
bool ShowsCduText(const ElementHeader* element) {
  if (element == nullptr || element->surface == nullptr) return false;
  const gfx::Bitmap& picture = *element->surface;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      uint32_t pixel = picture.Pixel(x, y);
      if (((pixel >> 8) & 0xFF) > 0x80 && ((pixel >> 16) & 0xFF) < 0x40) return true;
    }
  }
  return false;
}

const ElementHeader* FirstElementOf(const Bench& bench, const char* gauge) {
  const simhost::PlacedGauge* placed = bench.host().FindPlaced(gauge);
  return placed != nullptr && placed->header->elementList != nullptr ? *placed->header->elementList : nullptr;
}

}  // namespace

TEST(BenchPresets, PoweredIsCalibratedPastTheStartupPopupsWithBatteryAndGroundPower) {
  auto bench = Bench::Powered();
  EXPECT_EQ(CAL_FilesFound, kCalFilesBothFound);
  EXPECT_FALSE(bench->host().IsWindowVisible(5027));
  EXPECT_EQ(ELEC_SwitchFlags[ELEC_SW_BATT], 1);
  EXPECT_EQ(ELEC_ExtPowerAvailable, 1);
  EXPECT_EQ(ELEC_SwitchFlags[ELEC_SW_EPC], 1);
  EXPECT_NE(ELEC_AcPowerOnline, 0);
  // The start-up pop-up sequence completed as on the sample panel: 5001 came up so that its
  // gauges installed, then every pop-up closed and the main window stayed.
  EXPECT_EQ(FS_StartupWindowFlags, 0u);
  EXPECT_TRUE(bench->host().FindPlaced("MFDU_R")->installed);
  EXPECT_FALSE(bench->host().IsWindowVisible(5001));
  EXPECT_TRUE(bench->host().IsWindowVisible(5000));
  bench->runFrames(3);
  EXPECT_EQ(FMS_FlightPhase, FMS_PHASE_PREFLIGHT);

  // The steps leave alone what is already so: a second battery step does not switch it off.
  bench->batteryOn().groundPower();
  EXPECT_EQ(ELEC_SwitchFlags[ELEC_SW_BATT], 1);
  EXPECT_EQ(ELEC_SwitchFlags[ELEC_SW_EPC], 1);
}

TEST(BenchPresets, AColdAndDarkModuleFindsEveryHostValueItReadsInRange) {
  auto bench = Bench::ColdAndDark();
  bench->pastStartup().runFrames(5);
  for (const std::string& line : bench->logLines()) EXPECT_EQ(line.find("host token"), std::string::npos) << line;
}

TEST(BenchPresets, ShowCduWindowsOpensEveryCduViewAndEachShowsTheScreen) {
  auto bench = std::make_unique<Bench>();
  bench->withCalibrationFiles().withHostFonts().batteryOn().groundPower().showCduWindows().runFrames(2);
  for (const char* view : kCduViews) {
    SCOPED_TRACE(view);
    const simhost::PlacedGauge* gauge = bench->host().FindPlaced(view);
    ASSERT_NE(gauge, nullptr);
    EXPECT_TRUE(gauge->installed);
    EXPECT_GE(bench->host().MessagesSent(view, PANEL_SERVICE_PANEL_OPEN), 1u);
    EXPECT_TRUE(ShowsCduText(FirstElementOf(*bench, view)));
  }
}

// A view whose window opens copies the CDU screen on that frame's draw even when nothing on the
// screen changed: the panel open asks for it.
TEST(BenchPanelOpen, ReachesTheCduViewOfAWindowThatOpens) {
  auto bench = std::make_unique<Bench>();
  bench->withCalibrationFiles().withHostFonts().batteryOn().groundPower().runFrames(3);
  bench->host().ShowWindow(5050);
  bench->runFrames(2);
  EXPECT_EQ(bench->host().MessagesSent("CDU_DISP_M", PANEL_SERVICE_PANEL_OPEN), 1u);
  const ElementHeader* view = FirstElementOf(*bench, "CDU_DISP_M");
  ASSERT_TRUE(ShowsCduText(view));

  bench->host().HideWindow(5050);
  bench->runFrames(3);
  EXPECT_EQ(bench->host().MessagesSent("CDU_DISP_M", PANEL_SERVICE_PANEL_CLOSE), 1u);
  view->surface->Clear(0xFF0000FF);
  ASSERT_EQ(CDU_DrawMask & 4, 0);  // nothing asks the view for a copy
  ASSERT_EQ(CDU_Redraw, 0);        // and the screen has nothing new to draw

  bench->host().ShowWindow(5050);
  bench->runFrames(1);
  EXPECT_EQ(bench->host().MessagesSent("CDU_DISP_M", PANEL_SERVICE_PANEL_OPEN), 2u);
  EXPECT_TRUE(ShowsCduText(view));
  EXPECT_EQ(CDU_DrawMask & 4, 0);
}

// Without calibration files the module opens the calibration window; the host plots its four
// string elements each frame and draws their texts where they stand, and "Calibrate Inputs"
// stores the values last shown, not the ones the axes moved to since.
TEST(BenchCalibrationWindow, ShowsTheFourAxesWhereTheyStandAndCalibratesFromWhatItShowed) {
  Bench bench;
  bench.start();
  simhost::Host& host = bench.host();
  host.SetToken(128, -5);
  host.SetToken(163, 300.6);
  host.SetToken(320, 12);
  host.SetToken(321, -16383);
  bench.runFrames(3);
  ASSERT_TRUE(host.IsWindowVisible(kCalibrationWindow));
  const simhost::PlacedGauge* window = host.FindPlaced("THRUST_L");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->texts, (std::vector<std::string>{"", "   -5", "  301", "   12", "-16383"}));

  struct Drawn {
    const char* text;
    double x, y;
  };
  const Drawn drawn[] = {{"   -5", 69, 3}, {"  301", 77, 30}, {"   12", 20, 57}, {"-16383", 27, 84}};
  gfx::EnableCallLog(true);
  gfx::ClearCallLog();
  std::optional<gfx::Bitmap> picture = host.WindowPicture(kCalibrationWindow);
  gfx::EnableCallLog(false);
  ASSERT_TRUE(picture.has_value());
  EXPECT_EQ(picture->Width(), 485);
  EXPECT_EQ(picture->Height(), 314);
  for (const Drawn& d : drawn) {
    SCOPED_TRACE(d.text);
    const auto& log = gfx::CallLog();
    auto it = std::find_if(log.begin(), log.end(), [&](const gfx::CallRecord& r) {
      return r.op == "DrawString" && r.text == d.text;
    });
    ASSERT_NE(it, log.end());
    EXPECT_EQ(it->device.x, d.x);
    EXPECT_EQ(it->device.y, d.y);
  }

  host.SetToken(128, 9000);  // moved after the last draw
  // The buttons take a left click only: a right click or a wheel turn is not delivered.
  EXPECT_FALSE(host.ClickGauge("THRUST_L", 1, MOUSE_RIGHTSINGLE));
  EXPECT_FALSE(host.ClickGauge("THRUST_L", 1, MOUSE_WHEEL_UP));
  EXPECT_FALSE(std::filesystem::exists(bench.root() / "Meridane" / "Varkel" / "thrust.val"));
  ASSERT_TRUE(host.ClickGauge("THRUST_L", 1, MOUSE_LEFTSINGLE));
  EXPECT_EQ(CAL_ThrustCalib, -4);
  EXPECT_EQ(CAL_BrakeCalibLeft, 13);
  EXPECT_EQ(CAL_BrakeCalibRight, 0);  // -16382 clamped
  EXPECT_TRUE(std::filesystem::exists(bench.root() / "Meridane" / "Varkel" / "thrust.val"));
  bench.runFrames(2);
  EXPECT_FALSE(host.IsWindowVisible(kCalibrationWindow));
  EXPECT_EQ(host.MessagesSent("THRUST_L", PANEL_SERVICE_PANEL_OPEN), 0u);  // it has no callback
}

TEST(BenchClock, TheClockAndTheTickMoveWithTheFramesAtTheChosenRate) {
  simhost::BenchOptions options;
  options.framesPerSecond = 20;
  auto bench = Bench::ColdAndDark(options);
  const uint64_t start = bench->clockMilliseconds();
  bench->runFrames(40);
  EXPECT_EQ(bench->clockMilliseconds() - start, 2000u);
  EXPECT_EQ(bench->host().Token(1), 40.0);
}

TEST(BenchPanels, APanelThatCannotBePlacedFailsTheTestAndLeavesNoFolderBehind) {
  const std::filesystem::path temporary =
      std::filesystem::temp_directory_path() / ("skarn-bench-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(temporary);
  setenv("TMPDIR", temporary.c_str(), 1);  // the bench makes its own folder in here
  simhost::BenchOptions options;
  options.panelText = "[Window00]\nident=5000\nvisible=1\ngauge00=VEK_Skarn!NO_SUCH_GAUGE, 0, 0, 1, 1\n";
  EXPECT_THROW(Bench bench(options), std::runtime_error);
  EXPECT_TRUE(std::filesystem::is_empty(temporary));
  unsetenv("TMPDIR");
  std::filesystem::remove_all(temporary);
}
