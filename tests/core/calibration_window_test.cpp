// The calibration window "THRUST_L": its four value texts, "Calibrate Inputs" and "Skip
// calibration", and the references they store.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "core/calibration.h"
#include "core/state.h"
#include "host/bench.h"

namespace {

constexpr int kSkipButton = 0;
constexpr int kCalibrateButton = 1;

// A started module without calibration files, its calibration window shown.
class CalibrationWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_.start();
    bench_.host().ShowWindow(kCalibrationWindow);
    bench_.runFrames(1);
  }

  // Runs a frame and reads the window's texts as the host plotted them for the pilot, in the
  // order of the gauge's element list: the background image (no text), then the four values.
  std::vector<std::string> ShownTexts() {
    bench_.runFrames(1);
    const simhost::PlacedGauge* gauge = bench_.host().FindPlaced("THRUST_L");
    return gauge != nullptr ? gauge->texts : std::vector<std::string>{};
  }
  void SetRestValues(double throttle1, double throttle2, double brakeLeft, double brakeRight) {
    bench_.host().SetToken(128, throttle1);
    bench_.host().SetToken(163, throttle2);
    bench_.host().SetToken(320, brakeLeft);
    bench_.host().SetToken(321, brakeRight);
  }
  bool Exists(const char* name) const {
    return std::filesystem::exists(bench_.root() / "Meridane" / "Varkel" / name);
  }

  simhost::Bench bench_;
};

TEST_F(CalibrationWindow, ShowsTheFourRawAxisValues) {
  SetRestValues(-5, 300.6, 12, -16383);
  EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"", "   -5", "  301", "   12", "-16383"}));

  // What a string callback returns the host ignores; each returns 0.0.
  GaugeHeader* gauge = bench_.host().FindGauge("THRUST_L");
  ASSERT_NE(gauge, nullptr);
  for (ElementHeader* element = *gauge->elementList; element != nullptr; element = element->next) {
    if (element->stringCallback != nullptr) {
      EXPECT_EQ(element->stringCallback(element), 0.0);
    }
  }
}

TEST_F(CalibrationWindow, CalibrateStoresTheShownRestValuesPlusOneAndCloses) {
  ASSERT_LT(CAL_FilesFound, 2);
  SetRestValues(-5, 300, -5, 250.4);
  ASSERT_EQ(ShownTexts(), (std::vector<std::string>{"", "   -5", "  300", "   -5", "  250"}));
  bench_.host().SetToken(128, 9000);  // moved after the last draw: the shown value counts

  ASSERT_TRUE(bench_.host().ClickGauge("THRUST_L", kCalibrateButton, MOUSE_LEFTSINGLE));

  EXPECT_EQ(CAL_FilesFound, 2);
  EXPECT_EQ(CAL_ThrustCalib, -4);      // -5 + 1, not clamped
  EXPECT_EQ(CAL_BrakeCalibLeft, 0);    // -5 + 1 = -4, clamped
  EXPECT_EQ(CAL_BrakeCalibRight, 251);
  EXPECT_FALSE(bench_.host().IsWindowVisible(kCalibrationWindow));

  // The next start reads the references back from both files and keeps the window closed.
  CAL_ThrustCalib = CAL_BrakeCalibLeft = CAL_BrakeCalibRight = 77;
  STATE_Load(nullptr, false);
  EXPECT_EQ(CAL_FilesFound, 2);
  EXPECT_EQ(CAL_ThrustCalib, -4);
  EXPECT_EQ(CAL_BrakeCalibLeft, 0);
  EXPECT_EQ(CAL_BrakeCalibRight, 251);
}

TEST_F(CalibrationWindow, SkipStoresNothingAndTheWindowReturnsAtTheNextStart) {
  SetRestValues(700, 700, 800, 800);
  bench_.runFrames(1);  // the window shows them

  ASSERT_TRUE(bench_.host().ClickGauge("THRUST_L", kSkipButton, MOUSE_LEFTSINGLE));

  EXPECT_EQ(CAL_FilesFound, 2);
  EXPECT_FALSE(bench_.host().IsWindowVisible(kCalibrationWindow));
  EXPECT_EQ(CAL_ThrustCalib, 1);
  EXPECT_EQ(CAL_BrakeCalibLeft, 1);
  EXPECT_FALSE(Exists("thrust.val"));
  EXPECT_FALSE(Exists("brake.val"));

  bench_.stop();
  bench_.start().runFrames(1);
  EXPECT_LT(CAL_FilesFound, 2);
  EXPECT_TRUE(bench_.host().IsWindowVisible(kCalibrationWindow));
}

TEST(ClosedCalibrationWindow, StaysClosedWhenALoadFindsTheFilesStillMissing) {
  // After either button the settings files may still be missing (skipped, or not writable);
  // a state load from the CDU reads them again and must not bring the window back.
  struct Case {
    const char* what;
    int button;
    bool filesWritable;
  };
  const Case kCases[] = {
      {"skipped", kSkipButton, true},
      {"calibrated, files not written", kCalibrateButton, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    simhost::Bench bench;
    const std::filesystem::path folder = bench.root() / "Meridane" / "Varkel";
    if (!c.filesWritable) {
      std::filesystem::create_directories(folder / "thrust.val");
      std::filesystem::create_directories(folder / "brake.val");
    }
    bench.start().runFrames(1);
    ASSERT_TRUE(bench.host().IsWindowVisible(kCalibrationWindow));
    ASSERT_TRUE(bench.host().ClickGauge("THRUST_L", c.button, MOUSE_LEFTSINGLE));
    ASSERT_FALSE(bench.host().IsWindowVisible(kCalibrationWindow));

    STATE_Load(u"NOSUCH.dat", true);
    bench.host().SetToken(323, 1.0);  // parking brake set
    auto calibrationKeys = [&bench] {
      const auto& keys = bench.host().KeyEventsSent();
      return std::count_if(keys.begin(), keys.end(), [](const simhost::KeyEvent& e) { return e.id == 65752; });
    };
    const auto keysBefore = calibrationKeys();
    bench.runFrames(3);

    EXPECT_EQ(CAL_FilesFound, 2);
    EXPECT_FALSE(bench.host().IsWindowVisible(kCalibrationWindow));
    EXPECT_EQ(calibrationKeys(), keysBefore);
    bench.stop();
  }
}

TEST(CalibrationReference, RawValuePlusOneTruncatedTowardZeroBrakesNeverNegative) {
  struct Case {
    double raw;
    int32_t thrust, brake;
  };
  const Case kCases[] = {
      {-5, -4, 0},          {-5.7, -4, 0},       {-1.5, 0, 0},
      {-0.2, 0, 0},         {0, 1, 1},           {250.4, 251, 251},
      {16383, 16384, 16384}, {1e12, INT32_MAX, INT32_MAX}, {-1e12, INT32_MIN, 0},
  };
  simhost::Bench bench;  // a host folder of its own
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(CAL_StoreThrottleIdle(c.raw), 1);
    EXPECT_EQ(CAL_StoreBrakeIdle(c.raw, c.raw), 1);
    EXPECT_EQ(CAL_ThrustCalib, c.thrust);
    EXPECT_EQ(CAL_BrakeCalibLeft, c.brake);
    EXPECT_EQ(CAL_BrakeCalibRight, c.brake);
  }
}

}  // namespace
