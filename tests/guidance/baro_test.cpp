// The baro panels as the pilots work them: the setting knobs and their limits, the windows in
// hPa and inches of mercury, blank or dashed, the STD buttons and their callout, the window texts
// of the saved state, the settings as fields of the air-data block, and the host's baro copied in.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "core/master.h"
#include "core/state.h"
#include "guidance/afcas.h"
#include "guidance/baro.h"
#include "guidance/srcsel.h"
#include "systems/call.h"
#include "efis_panel_bench.h"

using paneltest::kLeftClick;
using paneltest::kRightClick;
using paneltest::kWheelUp;
using paneltest::PanelBench;
using paneltest::Seat;
using paneltest::Shows;

namespace {

// The tests drive a panel bench through knob and button commands, or write the module's globals
// directly, then compare the digits shown in the two windows, the STD variables, the sounds and
// the log with what is expected. A setting is held as a double in hectopascals, and the window
// text is derived from it. That text and the numeric settings are saved in separate blocks, so
// each block has its own test of restoring good bytes and refusing bad ones. Settings written
// directly reach the windows through a later click or a call that formats them.
constexpr int kCaptainUp = 282, kCaptainDown = 283, kFoUp = 284, kFoDown = 285, kStdLeft = 286, kStdRight = 287;
constexpr int kAdcButton = 58;

// The four digit variables of a window come back as one array, so a whole window is compared with
// a four-character text in a single check.
std::array<int, 4> LeftWindow(const PanelBench& bench) { return bench.digits("BARO_DispL_"); }
std::array<int, 4> RightWindow(const PanelBench& bench) { return bench.digits("BARO_DispR_"); }

// Builds the four-byte content of a settings file; the string is sized first because the word is
// written into it in place.
std::string Le32(uint32_t word) {
  std::string bytes(4, '\0');
  PutWord(bytes, 0, word);
  return bytes;
}

}  // namespace

TEST(BaroSetting, KnobsStepByAQuarterOrTwoHectopascalsWithinTheirLimits) {
  PanelBench bench;
  bench.start().allBuses();
  // One click on one knob: the setting is forced to `from`, and `to` is what must remain
  // afterwards, equal to `from` when the step is refused.
  struct Case {
    int command;
    int mouseIndex;
    double from;
    double to;
  };
  // The limit is tested before the step: a left click from 1049.75 reaches 1050, a right click
  // only from 1048 or less.
  const Case cases[] = {
      {kCaptainUp, kLeftClick, 1049.75, 1050.0},  {kCaptainUp, kLeftClick, 1050.0, 1050.0},
      {kCaptainUp, kRightClick, 1048.0, 1050.0},  {kCaptainUp, kRightClick, 1049.0, 1049.0},
      {kCaptainUp, kWheelUp, 1013.25, 1015.25},   {kCaptainDown, kLeftClick, 900.25, 900.0},
      {kCaptainDown, kLeftClick, 900.0, 900.0},   {kCaptainDown, kRightClick, 902.0, 900.0},
      {kCaptainDown, kRightClick, 901.0, 901.0},  {kFoUp, kLeftClick, 1013.25, 1013.5},
      {kFoUp, kRightClick, 1048.5, 1048.5},       {kFoDown, kRightClick, 1000.0, 998.0},
      {kFoDown, kLeftClick, 900.0, 900.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.command << " from " << c.from);
    bool captain = c.command == kCaptainUp || c.command == kCaptainDown;
    // A reference to the live setting, so the same name serves to force the start value and to
    // read the result.
    double& setting = BARO_Settings[captain ? BARO_CAPTAIN : BARO_FIRST_OFFICER];
    setting = c.from;
    bench.click(c.command, c.mouseIndex);
    // Exact comparison is sound here because quarters and whole numbers of this size have exact
    // binary doubles.
    EXPECT_EQ(setting, c.to);
    // The hectopascal window drops the fraction instead of rounding: 1013.5 shows 1013. A refused
    // step must show its setting too, as with 1048.5, which stays put and shows 1048.
    std::string shown = std::to_string(static_cast<int>(std::trunc(c.to)));
    // Right-aligns the number in four characters by cutting as many leading characters as it has
    // digits: "900" makes "    900", and dropping three leaves " 900".
    EXPECT_EQ(captain ? LeftWindow(bench) : RightWindow(bench), Shows(("    " + shown).substr(shown.size()).c_str()));
  }
  EXPECT_EQ(BARO_Settings[BARO_STANDBY], kBaroStandardHpa);  // the panels' knobs leave it
}

TEST(BaroSetting, WindowsShowHundredthsOfAnInchWhenTheSettingsFileSaysSo) {
  PanelBench bench;
  // The file is put in place before the start, and its value 1 selects inches for both windows.
  bench.file("Meridane\\Varkel\\Baro.val", Le32(1)).start().allBuses();
  EXPECT_EQ(LeftWindow(bench), Shows("2992"));  // 1013.25 x 2.953 = 2992.1
  EXPECT_EQ(RightWindow(bench), Shows("2992"));

  // Written directly, then stepped down a quarter by the click, which also brings the window up to
  // date. The result, 3099.9, tells rounding from truncation: it must show 3100, not 3099.
  BARO_Settings[BARO_CAPTAIN] = 1050.0;
  bench.click(kCaptainDown, kLeftClick);  // 1049.75 x 2.953 = 3099.9
  EXPECT_EQ(LeftWindow(bench), Shows("3100"));
  BARO_Settings[BARO_FIRST_OFFICER] = 900.25;
  bench.click(kFoDown, kLeftClick);  // 900 x 2.953 = 2657.7
  EXPECT_EQ(RightWindow(bench), Shows("2658"));
}

namespace {

// The windows on a seat: blank while cold and dark, the right one blank without AC bus 2, then
// with every bus the texts `left` and `right`, after the ADC button when `adcPressed`.
void CheckWindows(Seat seat, bool adcPressed, const char* left, const char* right) {
  // The seat decides whose air data the one ADC button command switches, so the same steps dash
  // the left window for the captain and the right one for the first officer.
  PanelBench bench(seat);
  bench.start();
  EXPECT_EQ(LeftWindow(bench), Shows("    "));
  EXPECT_EQ(RightWindow(bench), Shows("    "));
  bench.groundPower();  // the avionics bus, not AC bus 2
  EXPECT_EQ(LeftWindow(bench), Shows("1013"));
  EXPECT_EQ(RightWindow(bench), Shows("    "));
  bench.acBus2(true);
  // Pressed only once both windows have power, since a blank window could not show the dashes.
  if (adcPressed) bench.click(kAdcButton);
  EXPECT_EQ(LeftWindow(bench), Shows(left));
  EXPECT_EQ(RightWindow(bench), Shows(right));
}

}  // namespace

TEST(BaroSetting, CaptainsWindowsGoBlankWithoutTheirBuses) { CheckWindows(Seat::Captain, false, "1013", "1013"); }
TEST(BaroSetting, CaptainsWindowShowsDashesWhileHisAirDataComesFromSide2) {
  CheckWindows(Seat::Captain, true, "----", "1013");
}
TEST(BaroSetting, FirstOfficersWindowsGoBlankWithoutTheirBuses) {
  CheckWindows(Seat::FirstOfficer, false, "1013", "1013");
}
TEST(BaroSetting, FirstOfficersWindowShowsDashesWhileHisAirDataComesFromSide1) {
  CheckWindows(Seat::FirstOfficer, true, "1013", "----");
}

TEST(BaroSetting, SelectingStdAsksForTheCalloutUnlessItIsLatched) {
  PanelBench bench;
  bench.start().allBuses();

  bench.click(kStdLeft);
  EXPECT_EQ(bench.var("BARO1_Std"), 1.0);
  EXPECT_EQ(BARO_StdFlags[0], 1);
  EXPECT_EQ(AFCAS_FoCalloutRequest, 45);
  EXPECT_EQ(PanelBench::plays(paneltest::kSoundRotary), 1);
  EXPECT_EQ(LeftWindow(bench), Shows("1013"));  // the window keeps the setting

  // Clearing the request by hand means that a later 45 can come only from the click that follows.
  AFCAS_FoCalloutRequest = 0;  // the callout module took the request
  bench.click(kStdLeft, kRightClick);
  EXPECT_EQ(bench.var("BARO1_Std"), 0.0);
  EXPECT_EQ(AFCAS_FoCalloutRequest, 0);  // deselecting asks for nothing
  bench.click(kStdLeft);
  EXPECT_EQ(AFCAS_FoCalloutRequest, 45);

  AFCAS_FoCalloutRequest = 0;
  CALL_StdCalloutLatch = 1;
  // The left side is already on STD, so its two clicks switch it off and on again, while the right
  // side is selected for the first time. Neither selection may raise the request while the latch
  // is set.
  bench.click(kStdRight).click(kStdLeft).click(kStdLeft);
  EXPECT_EQ(AFCAS_FoCalloutRequest, 0);
  EXPECT_EQ(bench.var("BARO2_Std"), 1.0);
  EXPECT_EQ(bench.var("BARO1_Std"), 1.0);
  EXPECT_EQ(BARO_StdFlags, (std::array<int32_t, 2>{1, 1}));
  // The count runs from the start of the test: three clicks before the latch and three after.
  // Deselecting and latched presses sound as well.
  EXPECT_EQ(PanelBench::plays(paneltest::kSoundRotary), 6);
}

// Each window takes six bytes: four characters, a terminator and a spare zero byte, the left
// window first.
TEST(BaroSetting, BlockIsTheTwoWindowTextsAndRefusesAnythingElse) {
  PanelBench bench;
  bench.start().allBuses();
  ASSERT_EQ(paneltest::BlockBytes(BARO_SaveState).size(), 12u);
  EXPECT_EQ(paneltest::LayoutBytes("BARO"), 12u);

  BARO_Settings[BARO_CAPTAIN] = 998.5;
  BARO_Settings[BARO_FIRST_OFFICER] = 1030.75;
  // The block holds the texts, not the settings, so they must be formatted before saving; 998.5
  // becomes " 998" with its leading space.
  BARO_FormatWindows();
  const std::string saved = paneltest::BlockBytes(BARO_SaveState);
  // The length is given because the text contains zero bytes. The literal is split because "\0"
  // followed directly by "10" would be read as the single octal escape \010.
  EXPECT_EQ(saved, std::string(" 998\0\0" "1030\0\0", 12));
  // Both texts are overwritten so that the match after loading can come only from the block.
  BARO_WindowText[0] = {'1', '0', '1', '3', '\0', '\0'};
  BARO_WindowText[1] = {'1', '0', '1', '3', '\0', '\0'};
  paneltest::LoadBlock(BARO_LoadState, saved);
  EXPECT_EQ(paneltest::BlockBytes(BARO_SaveState), saved);

  // `offset` counts from the start of the 12 bytes: 0 to 5 is the left window, 6 to 11 the right.
  struct Case {
    const char* what;
    size_t offset;
    char byte;
  };
  const Case cases[] = {
      {"a letter", 1, 'A'}, {"no terminator", 4, '7'}, {"a spare byte", 11, 'x'}, {"a control character", 6, '\n'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bad = saved;
    // The changed first character turns " 998" into "9998". With the fault at offset 6 or 11, a
    // loader that stored the left field before checking the right one would be caught here.
    bad[0] = '9';  // a good field before the bad one is not taken either
    bad[c.offset] = c.byte;
    paneltest::LoadBlock(BARO_LoadState, bad);
    EXPECT_EQ(paneltest::BlockBytes(BARO_SaveState), saved);
  }
  // Eight bytes hold a complete left field and two characters of the right one; the complete field
  // must not be stored.
  paneltest::LoadBlock(BARO_LoadState, std::string("2992\0\0" "29", 8));  // cut short
  EXPECT_EQ(paneltest::BlockBytes(BARO_SaveState), saved);
  // Malformed blocks and short blocks are logged with different messages: one line for each of the
  // four bad cases, and one for the short block.
  EXPECT_EQ(bench.logLines("BARO: saved block refused, not loaded"), 4);
  EXPECT_EQ(bench.logLines("BARO: saved block cut short, not loaded"), 1);
}

TEST(BaroSetting, SettingsAndStdFlagsAreCheckedFieldsOfTheAirDataBlock) {
  PanelBench bench;
  bench.start();
  BARO_Settings = {995.0, 1020.25, 1001.0, 1013.25};
  BARO_StdFlags = {1, 0};
  const std::string saved = paneltest::BlockBytes(BARO_SettingsFields);
  // Four doubles followed by two 32-bit flags, 40 bytes in all; the helpers below compute their
  // offsets from this layout.
  ASSERT_EQ(saved.size(), 4 * 8 + 2 * 4u);

  // Moves the globals away from the saved values, so that a load that does nothing would fail the
  // checks below.
  BARO_Settings = {1013.25, 1013.25, 1013.25, 1013.25};
  BARO_StdFlags = {0, 0};
  PanelStateFile file{saved, 0, true, false};
  EXPECT_TRUE(STATE_WholeBlock(file, BARO_SettingsFields, "ADS"));
  EXPECT_EQ(BARO_Settings, (std::array<double, 4>{995.0, 1020.25, 1001.0, 1013.25}));
  EXPECT_EQ(BARO_StdFlags, (std::array<int32_t, 2>{1, 0}));

  // Replaces one double in a copy of the good block, writing its bit pattern low byte first, so
  // that exactly one field is wrong.
  auto withDouble = [&](size_t index, double value) {
    std::string bytes = saved;
    uint64_t bits = std::bit_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) bytes[index * 8 + static_cast<size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
    return bytes;
  };
  auto withFlag = [&](size_t index, uint32_t value) {
    std::string bytes = saved;
    // The flags start at byte 32, after the four doubles.
    PutWord(bytes, 32 + index * 4, value);
    return bytes;
  };
  // Every field is wrong in one case. 899.75 and 1050.25 lie a quarter outside the limits of 900
  // and 1050. NaN needs its own case because it compares false with both limits, so a test for
  // "below or above" would let it through.
  const std::string refused[] = {
      withDouble(0, std::numeric_limits<double>::quiet_NaN()), withDouble(1, std::numeric_limits<double>::infinity()),
      withDouble(2, 899.75), withDouble(3, 1050.25), withFlag(0, 2), withFlag(1, 0xFFFFFFFF),
  };
  for (const std::string& bytes : refused) {
    PanelStateFile bad{bytes, 0, true, false};
    EXPECT_FALSE(STATE_WholeBlock(bad, BARO_SettingsFields, "ADS"));
    // The globals still hold the values from the good load, so equality shows that a refused block
    // changed none of them.
    EXPECT_EQ(paneltest::BlockBytes(BARO_SettingsFields), saved);
  }
}

TEST(BaroSetting, HostBaroIsCopiedIntoThreeSettingsOrRefused) {
  PanelBench bench;
  bench.start().allBuses();
  // Not a number, below 900 and above 1050: each must leave the copy flag at 0 and add one log
  // line.
  for (double hostHpa : {std::numeric_limits<double>::quiet_NaN(), 899.0, 1050.5}) {
    BARO_CopyHostSetting(hostHpa);
    EXPECT_EQ(BARO_HostCopyFlag, 0);
  }
  EXPECT_EQ(BARO_Settings[BARO_CAPTAIN], kBaroStandardHpa);
  EXPECT_EQ(bench.logLines("host baro"), 3);

  BARO_CopyHostSetting(1001.5);
  // The fourth setting stays at standard. Both windows follow without a click, and 1001.5 shows as
  // 1001.
  EXPECT_EQ(BARO_Settings, (std::array<double, 4>{1001.5, 1001.5, 1001.5, kBaroStandardHpa}));
  EXPECT_EQ(BARO_HostCopyFlag, 1);
  EXPECT_EQ(LeftWindow(bench), Shows("1001"));
  EXPECT_EQ(RightWindow(bench), Shows("1001"));
}

TEST(BaroSetting, StateLoadRepublishesTheWindowsAndStdFlags) {
  PanelBench bench;
  bench.start().allBuses();
  bench.click(kStdRight);
  ASSERT_EQ(STATE_Save(u"BARO.dat"), 1);
  // Plants a 7 in one digit of each window and in the right STD variable. None of them should read
  // 7 for 1013 or a selected button, so the checks pass only if the values are published again.
  for (const char* name : {"BARO_DispL_0", "BARO_DispR_3", "BARO2_Std"}) bench.host().SetNamedVar(name, 7.0);

  ASSERT_EQ(STATE_Load(u"BARO.dat", true), 1);  // the refresh after the load formats the windows
  EXPECT_EQ(LeftWindow(bench), Shows("1013"));
  EXPECT_EQ(RightWindow(bench), Shows("1013"));
  // The STD variables are checked only after this callback, whereas the windows are already right
  // after the load itself.
  MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  EXPECT_EQ(bench.var("BARO2_Std"), 1.0);
  EXPECT_EQ(bench.var("BARO1_Std"), 0.0);
}
