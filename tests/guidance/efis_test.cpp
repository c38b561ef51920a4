// The EFIS control panel as the captain works it: the range, mode and minimums selectors and
// their clicks, the minimums knob and its window, the APP/VOR and option lights, the momentary
// traffic button, the brightness knobs, the panel's power, the VOR receivers handed to the FMS or
// the pilot, and the panel's block of the saved state.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "core/master.h"
#include "core/state.h"
#include "guidance/afcas.h"
#include "guidance/efis.h"
#include "guidance/vor.h"
#include "efis_panel_bench.h"

using paneltest::kLeftClick;
using paneltest::kLeftRelease;
using paneltest::kRightClick;
using paneltest::kSoundRotary;
using paneltest::PanelBench;
using paneltest::Seat;
using paneltest::Shows;

namespace {

// The numbers matter beyond the clicks: the option buttons run from kCstr to kTfc without a gap,
// and the tests below step through them by adding to kCstr.
constexpr int kWxrDown = 27, kWxrUp = 28, kRangeDown = 29, kTraffic = 30, kRangeUp = 31, kModeDown = 32,
              kModeUp = 33, kAppVor = 34, kCstr = 35, kTfc = 39, kSelectorDown = 40, kKnobDown = 41, kKnobUp = 42,
              kSelectorUp = 43, kLowerDown = 44, kUpperDown = 45, kUpperUp = 46, kLowerUp = 47;

// The minimums window: its four digits, decimal point and mode.
struct Window {
  // Comparing the three members together catches a window whose digits are right but whose point
  // or mode belongs to another selector position.
  std::array<int, 4> digits;
  double point;
  double mode;
  bool operator==(const Window&) const = default;
};
// The digit variables of this window count from 1, not from 0 as those of the clock do, hence the
// second argument.
Window MinimumsWindow(const PanelBench& bench) {
  return {bench.digits("EFIS_DH_Disp_", 1), bench.var("EFIS_DH_Disp_DP"), bench.var("EFIS_DH_DispMode")};
}

// Reads up to the terminator and ignores what is behind it in the buffer, so the text must be
// terminated.
std::u16string Text(std::span<const char16_t> text) { return std::u16string(text.data()); }
// Widening char by char is enough because std::to_string gives plain digits and a minus sign.
std::u16string Wide(int32_t value) {
  std::string narrow = std::to_string(value);
  return std::u16string(narrow.begin(), narrow.end());
}

// The panel's block offsets: 5 unused bytes, then the record.
constexpr size_t kRecord = 5;
// The 5 leading bytes and a record of 68; within the record the DH text starts at 50 and the MDA
// text at 58.
constexpr size_t kBlockBytes = 73;

}  // namespace

// A click at the stop must be silent, so the number of sounds equals the number of real moves and
// not the number of clicks.
TEST(EfisPanel, RangeAndModeKnobsStopAtTheirEndsAndClickOnlyWhenTheyMove) {
  PanelBench bench;
  bench.start().allBuses();
  EXPECT_EQ(bench.var("EFIS_Range_Sel"), 3.0);
  EXPECT_EQ(bench.var("EFIS_Mode_Sel"), 1.0);
  struct Case {
    int command;
    int clicks;
    const char* variable;
    double ends;
    int sounds;
  };
  // The rows build on each other. The range starts at 3, so 5 clicks down give 3 moves to 0, and 8
  // up then give 6 moves to 6; the mode goes from 1 to 0 and then to 3.
  const Case cases[] = {
      {kRangeDown, 5, "EFIS_Range_Sel", 0.0, 3}, {kRangeUp, 8, "EFIS_Range_Sel", 6.0, 6},
      {kModeDown, 3, "EFIS_Mode_Sel", 0.0, 1},   {kModeUp, 5, "EFIS_Mode_Sel", 3.0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Clears the sounds of the row before, so each row counts its own.
    PanelBench::forgetSounds();
    bench.clicks(c.command, c.clicks);
    EXPECT_EQ(bench.var(c.variable), c.ends);
    EXPECT_EQ(PanelBench::plays(kSoundRotary), c.sounds);
  }
  // The module's own words must agree with the variables the gauge reads.
  EXPECT_EQ(EFIS_RangeIndex, 6);
  EXPECT_EQ(EFIS_NdMode, 3);
}

// A left click steps DH by 1 and MDA by 10, a right click by 10 and 100. A step that would pass a
// limit is dropped whole, not cut short: DH 595 stays 595 on a right click up.
TEST(EfisPanel, MinimumsKnobStepsWithinItsLimits) {
  PanelBench bench;
  bench.start().allBuses();
  struct Case {
    uint8_t selector;
    int32_t from;  // ft, or tenths of a degree for the path angle
    int command;
    int mouseIndex;
    int32_t to;
    Window shown;
  };
  // The mode number is not the selector position: the window gives 1 for DH, 2 for MDA and 0 for
  // the path angle, while EFIS_DH_Sel reads 2 for DH and 0 for the path angle.
  const Window dh596 = {Shows(" 596"), 0.0, 1.0};
  // A right click up must also end below the upper limit: DH 590 does not go to 600, nor MDA 8090
  // to 8190, though 589 goes to 599. A left click does reach the top, as MDA 8180 to 8190 shows.
  // Downwards a right click may land on 0.
  const Case cases[] = {
      {EFIS_MIN_DH, 600, kKnobUp, kLeftClick, 600, {Shows(" 600"), 0.0, 1.0}},
      {EFIS_MIN_DH, 595, kKnobUp, kLeftClick, 596, dh596},
      {EFIS_MIN_DH, 595, kKnobUp, kRightClick, 595, {Shows(" 595"), 0.0, 1.0}},
      {EFIS_MIN_DH, 589, kKnobUp, kRightClick, 599, {Shows(" 599"), 0.0, 1.0}},
      {EFIS_MIN_DH, 590, kKnobUp, kRightClick, 590, {Shows(" 590"), 0.0, 1.0}},
      {EFIS_MIN_DH, 1, kKnobDown, kLeftClick, 0, {Shows("   0"), 0.0, 1.0}},
      {EFIS_MIN_DH, 0, kKnobDown, kLeftClick, 0, {Shows("   0"), 0.0, 1.0}},
      {EFIS_MIN_DH, 9, kKnobDown, kRightClick, 9, {Shows("   9"), 0.0, 1.0}},
      {EFIS_MIN_DH, 10, kKnobDown, kRightClick, 0, {Shows("   0"), 0.0, 1.0}},
      {EFIS_MIN_MDA, 8090, kKnobUp, kRightClick, 8090, {Shows("8090"), 0.0, 2.0}},
      {EFIS_MIN_MDA, 8090, kKnobUp, kLeftClick, 8100, {Shows("8100"), 0.0, 2.0}},
      {EFIS_MIN_MDA, 8180, kKnobUp, kLeftClick, 8190, {Shows("8190"), 0.0, 2.0}},
      {EFIS_MIN_MDA, 8190, kKnobUp, kLeftClick, 8190, {Shows("8190"), 0.0, 2.0}},
      {EFIS_MIN_MDA, 90, kKnobDown, kRightClick, 90, {Shows("  90"), 0.0, 2.0}},
      {EFIS_MIN_MDA, 100, kKnobDown, kRightClick, 0, {Shows("   0"), 0.0, 2.0}},
      {EFIS_MIN_PATH_ANGLE, -99, kKnobDown, kLeftClick, -99, {Shows(" -99"), 1.0, 0.0}},
      {EFIS_MIN_PATH_ANGLE, -98, kKnobDown, kRightClick, -99, {Shows(" -99"), 1.0, 0.0}},
      {EFIS_MIN_PATH_ANGLE, 99, kKnobUp, kLeftClick, 99, {Shows("  99"), 1.0, 0.0}},
      {EFIS_MIN_PATH_ANGLE, -1, kKnobUp, kLeftClick, 0, {Shows("  00"), 1.0, 0.0}},
      {EFIS_MIN_PATH_ANGLE, 4, kKnobUp, kLeftClick, 5, {Shows("  05"), 1.0, 0.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "selector " << int{c.selector} << " from " << c.from << " command "
                                    << c.command);
    // The state is written directly, which saves hundreds of clicks; the two values not under test
    // get fixed ones, so nothing is left over from the row before.
    EFIS_MinimumsSelector = c.selector;
    EFIS_DecisionHeight = c.selector == EFIS_MIN_DH ? c.from : 0;
    EFIS_MdaValue = c.selector == EFIS_MIN_MDA ? c.from : 0;
    EFIS_FpaTarget = c.selector == EFIS_MIN_PATH_ANGLE ? static_cast<float>(c.from / 10.0) : -3.0f;
    // The click also runs a frame, so the value, its text and the window can be read straight
    // after it.
    bench.click(c.command, c.mouseIndex);
    if (c.selector == EFIS_MIN_DH) {
      EXPECT_EQ(EFIS_DecisionHeight, c.to);
      // The text is a separate copy of the number and has to follow each change, also when the
      // click left the value alone.
      EXPECT_EQ(Text(EFIS_DhText), Wide(c.to));
    } else if (c.selector == EFIS_MIN_MDA) {
      EXPECT_EQ(EFIS_MdaValue, c.to);
      EXPECT_EQ(Text(EFIS_MdaText), Wide(c.to));
    } else {
      // Exact equality is meant: the result must be the float nearest to the tenth, made the same
      // way as here, and not a sum of steps with rounding error.
      EXPECT_EQ(EFIS_FpaTarget, static_cast<float>(c.to / 10.0));
    }
    EXPECT_EQ(MinimumsWindow(bench), c.shown);
  }
}

// The angle is kept as a float, where a tenth has no exact value, so many steps in a row are the
// way to see whether errors build up.
TEST(EfisPanel, PathAngleShowsItsSignAndTenthsAndStepsWithoutDrift) {
  PanelBench bench;
  bench.start().allBuses();
  EXPECT_EQ(bench.var("EFIS_DH_Sel"), 2.0);
  // Three clicks with two positions to go: the last one meets the stop and makes no sound, hence 2
  // plays.
  bench.clicks(kSelectorDown, 3);  // DH, MDA, path angle, and no further
  EXPECT_EQ(bench.var("EFIS_DH_Sel"), 0.0);
  EXPECT_EQ(PanelBench::plays(kSoundRotary), 2);
  EXPECT_EQ(MinimumsWindow(bench), (Window{Shows(" -30"), 1.0, 0.0}));  // blank, minus, 3, 0

  bench.clicks(kKnobUp, 30);
  // Thirty steps of 0.1 from -3.0 must land on zero exactly; a tiny remainder would fail here.
  EXPECT_EQ(EFIS_FpaTarget, 0.0f);
  EXPECT_EQ(MinimumsWindow(bench), (Window{Shows("  00"), 1.0, 0.0}));
  // Right clicks count as single tenths for the angle, so it takes 99 of them to get from 0.0 to
  // 9.9.
  bench.clicks(kKnobUp, 99, kRightClick);
  EXPECT_EQ(EFIS_FpaTarget, 9.9f);
  EXPECT_EQ(MinimumsWindow(bench), (Window{Shows("  99"), 1.0, 0.0}));
  // Twelve tenths down from 9.9 is 8.7, shown as 87 with the decimal point lit.
  bench.clicks(kKnobDown, 12);
  EXPECT_EQ(MinimumsWindow(bench), (Window{Shows("  87"), 1.0, 0.0}));

  bench.clicks(kSelectorUp, 3);
  EXPECT_EQ(bench.var("EFIS_DH_Sel"), 2.0);
  // DH was never turned in this test, so coming back to it shows 0: the knob has changed the angle
  // alone.
  EXPECT_EQ(MinimumsWindow(bench), (Window{Shows("   0"), 0.0, 1.0}));
}

// The APP light follows the selection, whereas the VOR light also needs mode 2 or 3; with VOR
// selected in mode 0 or 1 neither is lit.
TEST(EfisPanel, ApproachAndVorLightsFollowTheSelectionAndTheNdMode) {
  PanelBench bench;
  bench.start().allBuses();
  struct Case {
    bool app;
    int mode;
    double appLight;
    double vorLight;
  };
  const Case cases[] = {
      {true, 0, 1.0, 0.0},  {true, 3, 1.0, 0.0},  {false, 0, 0.0, 0.0},
      {false, 1, 0.0, 0.0}, {false, 2, 0.0, 1.0}, {false, 3, 0.0, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.app ? "APP" : "VOR") << " in mode " << c.mode);
    // A select word of 0 means APP. The button toggles, so it is clicked only when the selection
    // differs from the case; the loops below bring the mode knob to its place one position at a
    // time.
    if ((EFIS_AppVorSelect == 0) != c.app) bench.click(kAppVor);
    while (EFIS_NdMode < c.mode) bench.click(kModeUp);
    while (EFIS_NdMode > c.mode) bench.click(kModeDown);
    // The pressed variable shows the selection itself in any mode, so it reads 1 for VOR even when
    // the VOR light is out.
    EXPECT_EQ(bench.var("EFIS_APPVOR_pressed"), c.app ? 0.0 : 1.0);
    EXPECT_EQ(bench.var("EFIS_APPVOR_APP_Light"), c.appLight);
    EXPECT_EQ(bench.var("EFIS_APPVOR_VOR_Light"), c.vorLight);
  }
}

// Both conditions are needed to free the receivers, VOR selected and arc mode; the test takes them
// away one at a time, first the mode and then the selection.
TEST(EfisPanel, VorInANavigationModeLeavesTheVorReceiversToThePilot) {
  PanelBench bench;
  bench.start().allBuses();
  // VOR selected in map mode: the FMS tunes both receivers.
  EXPECT_EQ(EFIS_NavSourceFlags & kEfisNavSourceFmsBit, 1);
  EXPECT_EQ(VOR_Receivers[0].Autotune, 1);
  EXPECT_EQ(VOR_Receivers[1].Autotune, 1);

  // Cleared first so that the 1 checked below can only come from the mode change.
  AFCAS_FmaChanged = 0;
  bench.click(kModeUp);  // arc
  EXPECT_EQ(EFIS_NavSourceFlags & kEfisNavSourceFmsBit, 0);
  EXPECT_EQ(VOR_Receivers[0].Autotune, 0);
  EXPECT_EQ(VOR_Receivers[1].Autotune, 0);
  EXPECT_EQ(AFCAS_FmaChanged, 1);

  // The mode is still arc here, so it is the selection alone that gives the receivers back to the
  // FMS.
  bench.click(kAppVor);  // APP
  EXPECT_EQ(EFIS_NavSourceFlags & kEfisNavSourceFmsBit, 1);
  EXPECT_EQ(VOR_Receivers[0].Autotune, 1);
  EXPECT_EQ(VOR_Receivers[1].Autotune, 1);
  EXPECT_EQ(VOR_Receivers[2].Autotune, 0);  // the ILS is not the FMS's
}

// The press and the release are two mouse events on the same command, and the word stays at 1
// between them.
TEST(EfisPanel, TrafficButtonIsHeldFromPressToRelease) {
  PanelBench bench;
  bench.start().allBuses();
  bench.click(kTraffic, kLeftClick);
  EXPECT_EQ(EFIS_TrafficButtonHeld, 1);
  // Several frames without a mouse event show that the button does not drop out by itself.
  bench.frames(5);
  EXPECT_EQ(EFIS_TrafficButtonHeld, 1);
  bench.click(kTraffic, kLeftRelease);
  EXPECT_EQ(EFIS_TrafficButtonHeld, 0);
  // A right click must not count as a press, since the word would then stay set until some later
  // release.
  bench.click(kTraffic, kRightClick);
  EXPECT_EQ(EFIS_TrafficButtonHeld, 0);
  EXPECT_EQ(EFIS_TrafficOption, 0);  // the TFC option is a button of its own
}

TEST(EfisPanel, OptionButtonsToggleTheirLights) {
  PanelBench bench;
  bench.start().allBuses();
  // The order must be that of the commands kCstr to kTfc, because one index picks both the button
  // and its light.
  const char* lights[] = {"EFIS_CSTR_Light", "EFIS_WPT_Light", "EFIS_STA_Light", "EFIS_ARPT_Light", "EFIS_TFC_Light"};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(lights[i]);
    bench.click(kCstr + i);
    // The earlier buttons stay on, so after click i the lights 0 to i are lit and the rest dark;
    // this also shows that no button touches a neighbour's light.
    for (int j = 0; j < 5; ++j) EXPECT_EQ(bench.var(lights[j]), j <= i ? 1.0 : 0.0) << lights[j];
  }
  // The second click on the same button turns it off again.
  bench.click(kTfc);
  EXPECT_EQ(bench.var("EFIS_TFC_Light"), 0.0);
  EXPECT_EQ(EFIS_TrafficOption, 0);
}

// Left clicks step by 5 and right clicks by 20. The display knobs cover 0 to 255, the radar knob 0
// to 125.
TEST(EfisPanel, BrightnessKnobsStepWithinTheirRanges) {
  PanelBench bench;
  bench.start().allBuses();
  struct Case {
    int command;
    int mouseIndex;
    int from;
    int to;
  };
  // A step that does not fit is dropped at both ends: 19 stays 19 on a right click down, and 236
  // stays 236 on a right click up, as 256 would not fit the byte.
  const Case display[] = {
      {kUpperDown, kRightClick, 20, 0},  {kUpperDown, kRightClick, 19, 19}, {kUpperDown, kLeftClick, 5, 0},
      {kUpperDown, kLeftClick, 4, 4},    {kUpperUp, kLeftClick, 250, 255},  {kUpperUp, kLeftClick, 251, 251},
      {kUpperUp, kRightClick, 235, 255}, {kUpperUp, kRightClick, 236, 236},
  };
  for (const Case& c : display) {
    SCOPED_TRACE(testing::Message() << "upper from " << c.from << " by " << c.mouseIndex);
    EFIS_BrightnessUpper = static_cast<uint8_t>(c.from);
    bench.click(c.command, c.mouseIndex);
    EXPECT_EQ(EFIS_BrightnessUpper, c.to);
    // The lower knob is the same knob on the other byte.
    EFIS_BrightnessLower = static_cast<uint8_t>(c.from);
    // Picks the lower knob's command for the same direction, so one table serves both knobs.
    bench.click(c.command == kUpperDown ? kLowerDown : kLowerUp, c.mouseIndex);
    EXPECT_EQ(EFIS_BrightnessLower, c.to);
  }
  // The radar knob differs at the lower end, where it stops at 0 instead of dropping the step: 3
  // less 5 and 15 less 20 both give 0. At the top the step is dropped as before, so 121 stays 121.
  const Case radar[] = {
      {kWxrDown, kLeftClick, 0, 0},     {kWxrDown, kLeftClick, 3, 0},     {kWxrDown, kRightClick, 125, 105},
      {kWxrDown, kRightClick, 15, 0},   {kWxrUp, kLeftClick, 120, 125},   {kWxrUp, kLeftClick, 121, 121},
      {kWxrUp, kRightClick, 105, 125},  {kWxrUp, kRightClick, 106, 106},
  };
  for (const Case& c : radar) {
    SCOPED_TRACE(testing::Message() << "radar from " << c.from << " by " << c.mouseIndex);
    // This brightness is a signed byte, which holds the knob's whole range up to 125.
    EFIS_WxrBrightness = static_cast<int8_t>(c.from);
    bench.click(c.command, c.mouseIndex);
    EXPECT_EQ(EFIS_WxrBrightness, c.to);
  }
}

// Loss of power darkens the panel but does not disable its buttons: the two clicks made in the
// dark show their effect once the bus is up.
TEST(EfisPanel, CaptainsPanelIsDarkWithoutTheAvionicsBus) {
  PanelBench bench;
  bench.start();
  bench.click(kCstr).click(kAppVor);
  EXPECT_EQ(MinimumsWindow(bench).digits, Shows("    "));
  EXPECT_EQ(bench.var("EFIS_CSTR_Light"), 0.0);
  EXPECT_EQ(bench.var("EFIS_APPVOR_APP_Light"), 0.0);
  // Ground power without the cross-ties brings up the avionics bus but neither AC bus, so the
  // captain's panel is shown to need no AC bus.
  bench.groundPower();
  EXPECT_EQ(MinimumsWindow(bench), (Window{Shows("   0"), 0.0, 1.0}));
  EXPECT_EQ(bench.var("EFIS_CSTR_Light"), 1.0);
  EXPECT_EQ(bench.var("EFIS_APPVOR_APP_Light"), 1.0);
}

// On this seat the panel depends on AC bus 2; only that bus is switched, and the avionics bus is
// not enough to keep the window lit.
TEST(EfisPanel, FirstOfficersPanelIsDarkWithoutAcBus2) {
  PanelBench bench(Seat::FirstOfficer);
  bench.start().allBuses();
  EXPECT_EQ(MinimumsWindow(bench), (Window{Shows("   0"), 0.0, 1.0}));
  bench.acBus2(false);  // the avionics bus stays
  // Two selector clicks take the setting from DH to the path angle while the panel is dark, to be
  // seen when the bus returns.
  bench.clicks(kSelectorDown, 2).click(kCstr);
  EXPECT_EQ(MinimumsWindow(bench), (Window{Shows("    "), 0.0, 1.0}));  // the mode stays as it was
  EXPECT_EQ(bench.var("EFIS_CSTR_Light"), 0.0);
  bench.acBus2(true);
  // The mode, held at 1 in the dark, now catches up with the selector, and the angle appears with
  // its starting value -3.0.
  EXPECT_EQ(MinimumsWindow(bench), (Window{Shows(" -30"), 1.0, 0.0}));
  EXPECT_EQ(bench.var("EFIS_CSTR_Light"), 1.0);
}

// A block is taken whole or not at all: one field out of range, or a missing byte, must leave the
// panel as it was before the load.
TEST(EfisPanel, BlockRoundTripsAndRefusesFieldsOutOfRange) {
  PanelBench bench;
  bench.start().allBuses();
  // An assertion and not an expectation, because the offsets used below index into this string.
  ASSERT_EQ(paneltest::BlockBytes(EFIS_SaveState).size(), kBlockBytes);
  EXPECT_EQ(paneltest::LayoutBytes("EFIS"), kBlockBytes);
  // Serves twice: as a known state to load before each case, and as the result expected after a
  // refused one.
  const std::string defaults = paneltest::BlockBytes(EFIS_SaveState);

  // Every field away from its start value, as the pilot sets them.
  bench.click(kModeUp).click(kRangeDown).click(kAppVor).click(kTraffic, kLeftClick);
  // 25 right clicks of 10 from 0; the MDA below is 12 right clicks of 100.
  bench.clicks(kKnobUp, 25, kRightClick);  // DH 250
  bench.click(kSelectorDown).clicks(kKnobUp, 12, kRightClick);  // MDA 1200
  bench.click(kSelectorDown).click(kKnobUp);  // path angle -2.9
  bench.click(kUpperDown).click(kLowerUp, kRightClick).clicks(kWxrUp, 2);
  for (int option = kCstr; option <= kTfc; ++option) bench.click(option);
  std::string saved = paneltest::BlockBytes(EFIS_SaveState);
  saved.replace(0, kRecord, "\x01\x02\x03\x04\x05");  // kept as read
  PutWord(saved, kRecord + 23, 0xCAFE);      // the reserved word, kept as read
  EXPECT_EQ(saved[kRecord + 0], 2);                     // arc
  // The fields lie one behind the other without padding, so these words start at odd offsets and
  // are read through WordAt rather than through a cast pointer.
  EXPECT_EQ(WordAt(saved, kRecord + 11), 250);
  EXPECT_EQ(WordAt(saved, kRecord + 15), 1200);
  EXPECT_EQ(std::bit_cast<float>(WordAt(saved, kRecord + 19)), -2.9f);

  // The defaults go in first, as otherwise the panel would still hold the clicked values and the
  // next load could do nothing and pass.
  paneltest::LoadBlock(EFIS_LoadState, defaults);
  EXPECT_EQ(EFIS_DecisionHeight, 0);
  paneltest::LoadBlock(EFIS_LoadState, saved);
  // Comparing the written bytes checks the fields, both texts, the leading bytes and the reserved
  // word in one go.
  EXPECT_EQ(paneltest::BlockBytes(EFIS_SaveState), saved);

  // The helpers change a single field in a copy of a good block, so a refusal can only be due to
  // that field.
  auto withByte = [&](size_t offset, uint8_t value) {
    std::string bytes = saved;
    bytes[kRecord + offset] = static_cast<char>(value);
    return bytes;
  };
  auto withWord = [&](size_t offset, uint32_t value) {
    std::string bytes = saved;
    PutWord(bytes, kRecord + offset, value);
    return bytes;
  };
  // Stores the float's bit pattern, which also lets a value that is not a number into the block.
  auto withFloat = [&](float value) { return withWord(19, std::bit_cast<uint32_t>(value)); };
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string unterminated = saved;
  // Sets the low byte of all four UTF-16 units of the DH text to '1', so the terminator after
  // \"250\" is gone and the text runs through its whole field.
  for (size_t i = 0; i < 4; ++i) unterminated[kRecord + 50 + 2 * i] = '1';
  // Limits are tested just outside: DH 601, MDA 8200, radar 126. Others lie within the range but
  // off the knob's grid, such as MDA 1205, which is no multiple of 10, and -3.05, which is no
  // whole tenth.
  const Case cases[] = {
      {"ND mode 4", withByte(0, 4)},
      {"ND mode -1", withByte(0, 0xFF)},
      {"range index 7", withByte(1, 7)},
      {"APP/VOR 2", withWord(2, 2)},
      {"traffic button 2", withWord(6, 2)},
      {"minimums selector 3", withByte(10, 3)},
      {"decision height 601", withWord(11, 601)},
      {"decision height -1", withWord(11, 0xFFFFFFFF)},
      {"MDA 8200", withWord(15, 8200)},
      {"MDA 1205", withWord(15, 1205)},
      {"path angle 10", withFloat(10.0f)},
      {"path angle not a number", withFloat(std::numeric_limits<float>::quiet_NaN())},
      {"path angle -3.05", withFloat(-3.05f)},
      {"radar brightness 126", withByte(29, 126)},
      {"radar brightness -1", withByte(29, 0xFF)},
      {"CSTR option 2", withWord(30, 2)},
      {"TFC option -1", withWord(46, 0xFFFFFFFF)},
      {"DH text with a letter", withByte(50, 'A')},
      {"DH text without a terminator", unterminated},
      {"MDA text empty", withByte(58, 0)},
      {"cut short", saved.substr(0, kBlockBytes - 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Good values are loaded before each case, so a field taken from the bad block before the
    // refusal would show as a difference from the defaults.
    paneltest::LoadBlock(EFIS_LoadState, defaults);
    paneltest::LoadBlock(EFIS_LoadState, c.bytes);
    EXPECT_EQ(paneltest::BlockBytes(EFIS_SaveState), defaults);
  }
  // Twenty cases have the full length and a bad field, and the last one is a byte short. The exact
  // count also shows that the loads of good blocks were not refused.
  EXPECT_EQ(bench.logLines("EFIS: saved block refused, not loaded"), 20);
  EXPECT_EQ(bench.logLines("EFIS: saved block cut short, not loaded"), 1);
}

// Goes through a file, as a user's save and load does, and checks that the variables, texts and
// receivers follow the loaded words.
TEST(EfisPanel, StateLoadShowsTheLoadedMinimumsAndRepublishesThePanel) {
  PanelBench bench;
  bench.start().allBuses();
  // DH is 20 right clicks of 10; mode and range go one up from their starts, 1 to 2 and 3 to 4.
  bench.clicks(kKnobUp, 20, kRightClick).click(kModeUp).click(kRangeUp);  // DH 200, arc, range 4
  ASSERT_EQ(STATE_Save(u"EFIS.dat"), 1);
  // Moves the saved settings away again, so that what is read after the load must come from the
  // file. The selector ends on MDA.
  bench.clicks(kKnobDown, 20, kRightClick).click(kModeDown).click(kRangeDown).click(kSelectorDown);
  // Makes sure the text really changed; if it still read 200, the check after the load would prove
  // nothing.
  ASSERT_EQ(Text(EFIS_DhText), u"0");

  ASSERT_EQ(STATE_Load(u"EFIS.dat", true), 1);  // the refresh after the load republishes the panel
  EXPECT_EQ(MinimumsWindow(bench), (Window{Shows(" 200"), 0.0, 1.0}));
  // The window is already right after the refresh; the texts are checked after this call, which
  // tells the module that a state was loaded.
  MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  EXPECT_EQ(Text(EFIS_DhText), u"200");  // the PFD's minimums box shows what was set
  EXPECT_EQ(Text(EFIS_MdaText), u"0");
  EXPECT_EQ(bench.var("EFIS_DH_Sel"), 2.0);
  EXPECT_EQ(bench.var("EFIS_Mode_Sel"), 2.0);
  EXPECT_EQ(bench.var("EFIS_Range_Sel"), 4.0);
  // Going back to map mode had given the receivers to the FMS, so the 0 here shows that the tuning
  // was worked out again from the loaded mode.
  EXPECT_EQ(VOR_Receivers[0].Autotune, 0);  // VOR in arc: the pilot tunes
}
