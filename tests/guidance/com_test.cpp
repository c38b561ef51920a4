// The two COM control units and the ELT panel: the standby arithmetic of the knobs, the active
// window's host step events, the transfer switch, the windows with and without power, and the
// guarded ELT switch with its test light.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guidance/cockpit_radio_bench.h"
#include "guidance/com.h"

using paneltest::kLeftClick;
using paneltest::kRightClick;
using radiotest::PanelBench;
using radiotest::Sent;

namespace {

// XML commands: per radio (+8 for COM 2) and window (+4 for R) fraction down, up, whole down, up.
int Knob(int radio, int window, int group, bool up) { return 333 + radio * 8 + window * 4 + group * 2 + (up ? 1 : 0); }
// These two are the group argument of Knob, which adds 0 for the fraction and 2 for the whole MHz:
// COM 2, R window, whole up is 333 + 8 + 4 + 2 + 1 = 348, the last knob command before the
// transfer buttons at 349.
constexpr int kFraction = 0, kWhole = 1;
constexpr int kL = 0, kR = 1;
constexpr int kXfr[2] = {349, 350};
constexpr int kEltSwitch = 435, kEltTest = 436;
constexpr int32_t kSetStandby[2] = {66371, 66443};
constexpr int32_t kSwap[2] = {66372, 66444};
// Holds the eight step events as well as both standby sets and both swaps, so a test can count
// them one by one and catch an event sent by mistake beside the expected one.
constexpr int32_t kComEvents[] = {65636, 65637, 65638, 65639, 66371, 66372, 66436, 66437, 66438, 66440, 66443, 66444};

// Starts with both units powered and four different frequencies, so a window or event that belongs
// to the wrong radio or side shows up as a wrong number.
class ComPanel : public ::testing::Test {
 protected:
  ComPanel() : panel_(radiotest::PanelWithSounds()) {
    panel_->start();
    radiotest::PowerEveryBus(*panel_);
    aircraft().comFrequencies(0, 122.800, 121.500).comFrequencies(1, 131.725, 119.100);
    // The windows are worked out in the module's frame, so one frame must pass after the host's
    // frequencies change before a test reads the digits.
    panel_->frames(1);
  }
  simhost::Aircraft& aircraft() { return panel_->bench().aircraft(); }
  // The five digits of one window, "COM1_L_Freq_Disp_0".."_4".
  std::vector<int> Window(int radio, int window) const {
    // The window has room for two decimals, so the last 5 of a 25 kHz step is not seen: 122.825
    // reads 1 2 2 8 2.
    const std::string prefix = "COM" + std::to_string(radio + 1) + (window == kL ? "_L" : "_R") + "_Freq_Disp_";
    std::vector<int> shown;
    for (int i = 0; i < 5; ++i) shown.push_back(static_cast<int>(panel_->var(prefix + std::to_string(i))));
    return shown;
  }
  double Var(int radio, const std::string& suffix) const { return panel_->var("COM" + std::to_string(radio + 1) + suffix); }
  std::unique_ptr<PanelBench> panel_;
};

// The band runs from 118.000 to 136.975, and each knob wraps in its own part: whole down from
// 118.000 gives 136.000, and whole up from 136.500 gives 118.500 with the fraction kept.
TEST_F(ComPanel, StandbyKnobsStepWithinTheBandAndWrap) {
  struct Case {
    int radio;
    double from;
    int group;
    bool up;
    double to;
  };
  const Case kCases[] = {
      {0, 136.975, kFraction, true, 136.000},  // the fraction wraps without a carry into the MHz
      {0, 118.000, kFraction, false, 118.975},
      {0, 118.000, kWhole, false, 136.000},
      {0, 136.500, kWhole, true, 118.500},
      {0, 121.075, kFraction, true, 121.100},  // .x75 up is the next .x00
      {0, 121.100, kFraction, false, 121.075},
      {0, 121.000, kFraction, true, 121.025},
      {0, 121.025, kFraction, true, 121.050},
      {0, 121.050, kFraction, true, 121.075},
      {0, 121.050, kFraction, false, 121.025},
      {0, 121.025, kFraction, false, 121.000},
      {0, 119.350, kWhole, true, 120.350},  // BCD carry and borrow of the MHz units
      {0, 120.350, kWhole, false, 119.350},
      {1, 129.975, kWhole, true, 130.975},
      {1, 118.000, kFraction, false, 118.975},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << "COM" << c.radio + 1 << " " << c.from << (c.up ? " up" : " down"));
    // Gives the host the case's start value directly; the click then has to step what the host
    // holds, not what an earlier case left behind.
    aircraft().comFrequencies(c.radio, 122.800, c.from);
    const uint64_t sets = Sent(*panel_, kSetStandby[c.radio]);
    panel_->click(Knob(c.radio, kR, c.group, c.up));
    // The event count runs on from the module's start, so the check is on the difference: one
    // click must give one set event.
    EXPECT_EQ(Sent(*panel_, kSetStandby[c.radio]), sets + 1);
    EXPECT_DOUBLE_EQ(aircraft().comStandbyMhz(c.radio), c.to);
    // The active frequency was set to 122.800 for each case and must stay there, as the R window
    // works on the standby side here.
    EXPECT_DOUBLE_EQ(aircraft().comActiveMhz(c.radio), 122.800);
  }
}

// For the active window the module sends a step event and leaves the arithmetic to the host,
// unlike the standby side, where it sends the finished frequency.
TEST_F(ComPanel, TheActiveWindowSendsOnlyTheHostsStepEvent) {
  struct Case {
    int radio, group;
    bool up;
    int32_t event;
    double active;  // after the host's step from the set-up's active frequency
  };
  const Case kCases[] = {
      {0, kFraction, false, 65638, 122.775}, {0, kFraction, true, 65639, 122.825},
      {0, kWhole, false, 65636, 121.800},    {0, kWhole, true, 65637, 123.800},
      {1, kFraction, false, 66438, 131.700}, {1, kFraction, true, 66440, 131.750},
      {1, kWhole, false, 66436, 130.725},    {1, kWhole, true, 66437, 132.725},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.event);
    // The previous case moved an active frequency; without this reset the expected values, each
    // one step from the set-up, would no longer hold.
    aircraft().comFrequencies(0, 122.800, 121.500).comFrequencies(1, 131.725, 119.100);
    std::vector<uint64_t> before;
    // A count of each event before the click, in the order of kComEvents, so that both arrays can
    // be walked with one index.
    for (int32_t event : kComEvents) before.push_back(Sent(*panel_, event));
    panel_->click(Knob(c.radio, kL, c.group, c.up));
    for (size_t i = 0; i < before.size(); ++i) {
      // The expected event must rise by one and the other eleven must not move.
      EXPECT_EQ(Sent(*panel_, kComEvents[i]), before[i] + (kComEvents[i] == c.event ? 1 : 0)) << kComEvents[i];
    }
    EXPECT_DOUBLE_EQ(aircraft().comActiveMhz(c.radio), c.active);
    EXPECT_DOUBLE_EQ(aircraft().comStandbyMhz(0), 121.500);
  }
}

// Two changes cancel out in the digits: the host swaps active and standby, and the panel swaps
// which of them each window shows. L showed the active 122.800 and afterwards shows the standby,
// which is 122.800 again.
TEST_F(ComPanel, TransferSwapsTheHostsFrequenciesAndMovesTheLightButNotTheDigits) {
  EXPECT_EQ(Window(0, kL), (std::vector<int>{1, 2, 2, 8, 0}));
  EXPECT_EQ(Window(0, kR), (std::vector<int>{1, 2, 1, 5, 0}));
  EXPECT_EQ(Var(0, "_L_Select_Light"), 1.0);
  EXPECT_EQ(Var(0, "_R_Select_Light"), 0.0);

  // The click's frame sends the swap; the extra frame lets the panel read the frequencies the host
  // has swapped.
  panel_->click(kXfr[0]).frames(1);
  EXPECT_EQ(Sent(*panel_, kSwap[0]), 1u);
  EXPECT_DOUBLE_EQ(aircraft().comActiveMhz(0), 121.500);
  EXPECT_EQ(Window(0, kL), (std::vector<int>{1, 2, 2, 8, 0}));
  EXPECT_EQ(Window(0, kR), (std::vector<int>{1, 2, 1, 5, 0}));
  EXPECT_EQ(Var(0, "_L_Select_Light"), 0.0);
  EXPECT_EQ(Var(0, "_R_Select_Light"), 1.0);
  EXPECT_EQ(Var(0, "_XFR_Switch"), 1.0);
  EXPECT_EQ(PanelBench::plays(48), 1);
  EXPECT_EQ(panel_->logLines("COM1 XFR 1"), 1);
  EXPECT_EQ(Var(1, "_L_Select_Light"), 1.0);  // COM 2 is not touched

  // The L window now shows the standby frequency: its knob sets the standby word.
  panel_->click(Knob(0, kL, kFraction, true)).frames(1);
  // The swap left 122.800 on standby, so one fraction step up gives 122.825, although the L knob
  // was turned.
  EXPECT_DOUBLE_EQ(aircraft().comStandbyMhz(0), 122.825);
  EXPECT_EQ(Window(0, kL), (std::vector<int>{1, 2, 2, 8, 2}));

  // A second press takes the selection back to the L window, so the switch variable works as a
  // toggle and not as a momentary button.
  panel_->click(kXfr[0]);
  EXPECT_EQ(panel_->logLines("COM1 XFR 0"), 1);
  EXPECT_EQ(Var(0, "_XFR_Switch"), 0.0);
}

TEST_F(ComPanel, WindowsGoBlankWithoutAFrequency) {
  aircraft().comFrequencies(1, 0.0, 119.100);  // no active frequency on COM 2
  panel_->frames(1);
  // 254 is the digit value for a blank, the same code Shows uses.
  const std::vector<int> blank(5, 254);
  EXPECT_EQ(Window(1, kL), blank);
  EXPECT_EQ(Window(1, kR), (std::vector<int>{1, 1, 9, 1, 0}));
  // The decimal point stays lit because the unit has power; compare the unpowered test, where it
  // is out as well.
  EXPECT_EQ(Var(1, "_L_Freq_Disp_DP"), 1.0);

  // A standby word the knobs cannot step is left alone.
  aircraft().comFrequencies(0, 122.800, 0.0);
  panel_->click(Knob(0, kR, kFraction, true));
  // No knob was turned earlier in this test, so the count since the start must still be zero.
  EXPECT_EQ(Sent(*panel_, kSetStandby[0]), 0u);
  EXPECT_EQ(panel_->logLines("COM1: host standby frequency"), 1);
}

// Valid frequencies are given to COM 1 here, so its blank windows can only come from the missing
// power.
TEST(ComPanelUnpowered, ShowsNothing) {
  auto dark = radiotest::PanelWithSounds();
  dark->start();
  dark->bench().aircraft().comFrequencies(0, 122.800, 121.500);
  dark->frames(1);
  for (int radio = 0; radio < 2; ++radio) {
    SCOPED_TRACE(radio);
    for (const char* side : {"_L", "_R"}) {
      for (int i = 0; i < 5; ++i) EXPECT_EQ(dark->var("COM" + std::to_string(radio + 1) + side + "_Freq_Disp_" + std::to_string(i)), 254.0);
      EXPECT_EQ(dark->var("COM" + std::to_string(radio + 1) + side + "_Freq_Disp_DP"), 0.0);
      EXPECT_EQ(dark->var("COM" + std::to_string(radio + 1) + side + "_Select_Light"), 0.0);
    }
  }
  // Guard, switch and test button are worked in that order: the switch needs the open guard, and
  // it moves without power while both lights stay out.
  dark->click(kEltSwitch, kRightClick).click(kEltSwitch, kLeftClick).click(kEltTest);
  EXPECT_EQ(dark->var("XML_ELT_Switch"), 1.0);
  EXPECT_EQ(dark->var("XML_ELT_Light_ON"), 0.0);
  EXPECT_EQ(dark->var("XML_ELT_Light_ELT"), 0.0);
}

TEST_F(ComPanel, EltSwitchMovesOnlyWithItsGuardOpenAndTheTestLightLasts36Updates) {
  // With the guard closed the click is ignored entirely: neither the switch nor the sound may
  // react.
  panel_->click(kEltSwitch, kLeftClick);
  EXPECT_EQ(panel_->var("XML_ELT_Switch"), 0.0);  // guard closed
  EXPECT_EQ(PanelBench::plays(48), 0);
  panel_->click(kEltSwitch, kRightClick);
  EXPECT_EQ(panel_->var("XML_ELT_Guard"), 1.0);
  EXPECT_EQ(PanelBench::plays(48), 1);
  panel_->click(kEltSwitch, kLeftClick).frames(1);
  EXPECT_EQ(panel_->var("XML_ELT_Switch"), 1.0);
  EXPECT_EQ(panel_->var("XML_ELT_Light_ON"), 1.0);
  panel_->click(kEltSwitch, kRightClick);
  EXPECT_EQ(panel_->var("XML_ELT_Guard"), 0.0);
  EXPECT_EQ(panel_->var("XML_ELT_Switch"), 1.0);  // closing the guard leaves the switch

  panel_->click(kEltTest);
  int lit = 0;
  // The light is read before each frame is run, and 60 frames outlast the lamp's time, so the loop
  // counts all its remaining updates and the check after it finds it out.
  for (int i = 0; i < 60; ++i) {
    if (panel_->var("XML_ELT_Light_ELT") != 0.0) ++lit;
    panel_->frames(1);
  }
  EXPECT_EQ(lit, kComEltTestUpdates - 1);  // the click's own update counted the first
  EXPECT_EQ(panel_->var("XML_ELT_Light_ELT"), 0.0);
}

}  // namespace
