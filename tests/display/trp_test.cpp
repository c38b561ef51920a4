// The TRP gauge: its window formats with the blinking past the red lines, its power (the
// essential bus and its own switch) and what the host shows in its eight windows.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "display/mfdu.h"
#include "host/bench.h"
#include "systems/eng.h"
#include "systems/fuel.h"

using simhost::Bench;

namespace {

std::string Text(const TrpString& s) { return std::string(s.data(), s.size()); }

// The eight windows' texts as the host last plotted them.
std::vector<std::string> Windows(const Bench& bench) {
  const simhost::PlacedGauge* trp = bench.host().FindPlaced("TRP");
  if (trp == nullptr) return {};
  if (trp->texts.size() < 9) return {};
  return std::vector<std::string>(trp->texts.begin() + 1, trp->texts.begin() + 9);  // after the panel art
}

}  // namespace

TEST(TrpFormats, EprSpeedAndTemperatureFillFourCharacters) {
  struct Case {
    const char* what;
    TrpString shown;
    const char* expected;
  };
  FUEL_BlinkPhase = 0;
  const Case cases[] = {
      {"EPR 1.52", TRP_FormatEpr(152), "1.52"},
      {"EPR below 0", TRP_FormatEpr(-5), "0.00"},
      {"EPR past the format", TRP_FormatEpr(1000), "9.99"},
      {"N1 96.5", TRP_FormatSpeed(965, 965), "96.5"},
      {"N1 4.5", TRP_FormatSpeed(45, 965), "04.5"},
      {"N2 100.3", TRP_FormatSpeed(1003, 1035), "100 "},
      {"N2 below 0", TRP_FormatSpeed(-20, 1035), "00.0"},
      {"speed past the format", TRP_FormatSpeed(12345, 20000), "999 "},
      {"TGT 612", TRP_FormatTemperature(612, 800), "612 "},
      {"TGT below 0", TRP_FormatTemperature(-40, 800), "000 "},
      {"TGT past the format", TRP_FormatTemperature(1000, 2000), "999 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Text(c.shown), c.expected);
  }
}

TEST(TrpFormats, ValuesPastTheirLimitsBlinkWithTheFuelPhase) {
  struct Case {
    const char* what;
    int32_t value, limit;
    bool temperature;
    int firstBlankPhase;  // 16: never blank
  };
  const Case cases[] = {
      {"N1 966", 966, 965, false, 9},
      {"N1 965", 965, 965, false, 16},
      {"N2 1035", 1035, 1035, false, 16},
      {"TGT 800", 800, 800, true, 8},
      {"TGT 799", 799, 800, true, 16},
  };
  for (const Case& c : cases) {
    for (int32_t phase = 0; phase < kBlinkPhaseCount; ++phase) {
      SCOPED_TRACE(std::string(c.what) + " phase " + std::to_string(phase));
      FUEL_BlinkPhase = phase;
      const TrpString s = c.temperature ? TRP_FormatTemperature(c.value, c.limit) : TRP_FormatSpeed(c.value, c.limit);
      EXPECT_EQ(Text(s) == "    ", phase >= c.firstBlankPhase);
    }
  }
}

TEST(TrpGauge, WindowsShowTheEnginesWithPowerAndBlankWithoutIt) {
  auto bench = Bench::Powered();
  bench->aircraft().engineN1(0, 60.05).engineN1(1, 61.05).engineN2(0, 70.05).engineN2(1, 71.05);
  bench->aircraft().engineTgtC(0, 500).engineTgtC(1, 510).engineThrust(0, 0).engineThrust(1, 0);
  ENG_DisplayJitterSide = 0;
  ENG_FuelFlowPph = {0, 0};  // no display offsets
  bench->runFrames(2);
  const std::vector<std::string> blank(8, "    ");
  EXPECT_EQ(Windows(*bench), blank);  // the switch is off

  ASSERT_TRUE(bench->host().ClickGauge("TRP", 0, MOUSE_LEFTSINGLE));
  EXPECT_EQ(TRP_PowerOn, 1);
  bench->runFrames(1);
  const std::vector<std::string> shown = {"1.00", "1.00", "60.0", "61.0", "70.0", "71.0", "500 ", "510 "};
  EXPECT_EQ(Windows(*bench), shown);
  EXPECT_EQ(Text(TRP_Strings[7]), "510 ");

  bench->clickCommand(91, 1);  // battery off: ground power alone leaves the essential bus dark
  bench->clickCommand(107, 1);
  bench->runFrames(1);
  EXPECT_EQ(Windows(*bench), blank);
  EXPECT_EQ(Text(TRP_Strings[7]), "510 ");  // the windows keep their last strings
}

// The switch's icon shows TRP_PowerOn, and the windows' digits are drawn in the panel's light
// grey (176, 172, 165) on the main window's picture.
TEST(TrpGauge, ThePowerIconFollowsTheSwitchAndTheDigitsAreLightGrey) {
  constexpr int32_t kMainWindow = 5000;
  constexpr size_t kIconElement = 9;  // after the panel art and the eight windows
  auto bench = Bench::Powered();
  bench->runFrames(1);
  const simhost::PlacedGauge* trp = bench->host().FindPlaced("TRP");
  ASSERT_NE(trp, nullptr);
  ASSERT_GT(trp->texts.size(), kIconElement);
  EXPECT_EQ(trp->texts[kIconElement], "0");
  ASSERT_TRUE(bench->host().ClickGauge("TRP", 0, MOUSE_LEFTSINGLE));
  bench->runFrames(1);
  EXPECT_EQ(trp->texts[kIconElement], "1");

  const std::optional<gfx::Bitmap> picture = bench->host().WindowPicture(kMainWindow);
  ASSERT_TRUE(picture.has_value());
  int grey = 0;
  for (int y = trp->y; y < trp->y + trp->height; ++y) {
    for (int x = trp->x; x < trp->x + trp->width; ++x) {
      if (picture->Pixel(x, y) == 0xFFB0ACA5u) ++grey;
    }
  }
  EXPECT_GT(grey, 0);
}
