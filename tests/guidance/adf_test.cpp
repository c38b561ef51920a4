// The two ADF receivers: the preset knobs and their windows, the transfer switch, what goes to
// the host and when, the needles from the host's ADF and from the XML gauges, power, and the
// saved block.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "core/state.h"
#include "guidance/adf.h"
#include "guidance/vor_bench.h"

using vortest::RadioBench;

namespace {

// An NDB 352.0 kHz about 11 NM east of 51 N 0 E.
constexpr char kNavaids[] = "NDA,NDB ALPHA,352.0,0,0,50,51.000000,0.300000,0,XX\n";

// XML commands of one preset: units down, units up, tens down, tens up, hundreds down, up.
int Command(int receiver, int preset, int group, bool up) { return 300 + receiver * 12 + preset * 6 + group * 2 + (up ? 1 : 0); }
// Values for Command's `group`. Command(1, 1, kHundreds, true) is 300 + 12 + 6 + 4 + 1 = 323, the
// highest knob command; 324 and 325 are the transfer switches of ADF 1 and ADF 2.
constexpr int kUnits = 0, kTens = 1, kHundreds = 2;

// The four texts lie receiver by receiver, L before R, so ADF 2's L preset (1, 0) is text 2.
std::string Text(int receiver, int preset) {
  return std::string(ADF_FreqText[static_cast<size_t>(receiver * 2 + preset)].data());
}

class AdfReceivers : public ::testing::Test {
 protected:
  AdfReceivers() : radio_(kNavaids) {}
  // Clicks the knob of `group` `times` times.
  void Turn(int receiver, int preset, int group, bool up, int times = 1) {
    // Runs no frame: the preset and its text change with the click, but the windows follow only on
    // the next update.
    radio_.panel().clicks(Command(receiver, preset, group, up), times);
  }
  // The five digits of one window, where 254 stands for a blank digit.
  std::vector<int> Windows(const std::string& prefix) const { return radio_.digits(prefix, 5); }
  uint64_t Sent(int32_t id) { return radio_.bench().host().KeyEventCount(id); }
  // Goes through the whole log and keeps the latest match; -1 means that the event was never sent.
  int64_t Last(int32_t id) {
    int64_t value = -1;
    for (const simhost::KeyEvent& e : radio_.bench().host().KeyEventsSent()) {
      if (e.id == id) value = e.value;
    }
    return value;
  }
  RadioBench radio_;
};

TEST_F(AdfReceivers, KnobsStepOneDigitGroupAndNeverCarry) {
  EXPECT_EQ(Windows("ADF1_L_Freq_Disp_"), (std::vector<int>{254, 2, 0, 0, 0}));  // 0200.0: the leading zero blank
  Turn(0, 0, kHundreds, false);
  EXPECT_EQ(Text(0, 0), "1600.0");  // 200.0 down: 1600.0
  // The tens go from 0 down to 9, giving 1690.0, and the units go down one step of 0.5 from 0.0 to
  // 9.5, giving 1699.5. Neither borrows from the group above.
  Turn(0, 0, kTens, false);
  Turn(0, 0, kUnits, false);
  ASSERT_EQ(Text(0, 0), "1699.5");
  radio_.bench().runFrames(1);  // the windows show it on the next update
  EXPECT_EQ(Windows("ADF1_L_Freq_Disp_"), (std::vector<int>{1, 6, 9, 9, 5}));
  struct Case {
    int group;
    const char* to;
  };
  // 1699.5 is the top of all three groups, so one step up wraps each of them: units 9.5 to 0.0,
  // tens 9 to 0, hundreds 16 to 2. The other digits must stay.
  const Case kCases[] = {{kUnits, "1690.0"}, {kTens, "1609.5"}, {kHundreds, "0299.5"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.to);
    Turn(0, 0, c.group, true);
    EXPECT_EQ(Text(0, 0), c.to);
    Turn(0, 0, c.group, false);  // and back
    EXPECT_EQ(Text(0, 0), "1699.5");
  }
  // The preset holds one decimal digit in each four bits, tenths last: 1699.5 is 0x16995.
  EXPECT_EQ(ADF_Receivers[0].PresetL, 0x16995);
  EXPECT_EQ(Last(66479), 0x16995 << 12);  // the active preset goes to the host at once
}

TEST_F(AdfReceivers, TheInactivePresetSendsNothingUntilTheTransfer) {
  const uint64_t before = Sent(66556);
  Turn(1, 1, kHundreds, true, 2);  // ADF 2 R: 400.0
  EXPECT_EQ(Text(1, 1), "0400.0");
  EXPECT_EQ(Sent(66556), before);
  EXPECT_EQ(radio_.panel().var("ADF2_L_Select_Light"), 1.0);
  EXPECT_EQ(radio_.panel().var("ADF2_R_Select_Light"), 0.0);

  // 325 is ADF 2's transfer switch. It makes R the active preset, and only then does 400.0, held
  // as 0x04000, go to the host.
  radio_.panel().click(325);
  radio_.bench().runFrames(1);
  EXPECT_EQ(Sent(66556), before + 1);
  EXPECT_EQ(Last(66556), 0x4000 << 12);
  EXPECT_EQ(ADF_PresetSelect[1], 1);
  EXPECT_EQ(radio_.panel().var("ADF2_XFR_Switch"), 1.0);
  EXPECT_EQ(radio_.panel().var("ADF2_L_Select_Light"), 0.0);
  EXPECT_EQ(radio_.panel().var("ADF2_R_Select_Light"), 1.0);
  EXPECT_EQ(paneltest::PanelBench::plays(48), 1);
  EXPECT_EQ(Windows("ADF2_R_Freq_Disp_"), (std::vector<int>{254, 4, 0, 0, 0}));
}

TEST_F(AdfReceivers, TheFrequenciesAreSentAgainEvery361Updates) {
  const uint64_t before1 = Sent(66479), before2 = Sent(66556);
  // Exactly one more event for each receiver, twice in a row, shows both that the sending repeats
  // and that it does not happen more often.
  radio_.bench().runFrames(361);
  EXPECT_EQ(Sent(66479), before1 + 1);
  EXPECT_EQ(Sent(66556), before2 + 1);
  radio_.bench().runFrames(361);
  EXPECT_EQ(Sent(66479), before1 + 2);
  EXPECT_EQ(Sent(66556), before2 + 2);
}

TEST_F(AdfReceivers, ReceiverOneTakesTheHostsAdf) {
  // From 200.0: one step of 100, five of 10 and four of 0.5 make 352.0, the station's frequency.
  Turn(0, 0, kHundreds, true);
  Turn(0, 0, kTens, true, 5);
  Turn(0, 0, kUnits, true, 4);
  ASSERT_EQ(Text(0, 0), "0352.0");
  radio_.place({51.0, 0.0}, 3000.0, 0.0).bench().runFrames(2);
  // The needle is in tenths of a degree with a full turn of 3600 added. The station bears 90
  // degrees, so heading 0 gives 900 + 3600 and heading 45 gives 450 + 3600, each within one
  // degree.
  EXPECT_NEAR(ADF_Receivers[0].Needle, 900 + 3600, 10);  // the station due east, heading north
  radio_.place({51.0, 0.0}, 3000.0, 45.0).bench().runFrames(2);
  EXPECT_NEAR(ADF_Receivers[0].Needle, 450 + 3600, 10);
  Turn(0, 0, kUnits, true);  // 352.5: nothing there
  radio_.bench().runFrames(2);
  EXPECT_EQ(ADF_Receivers[0].Needle, kAdfNeedleNoSignal);
  // A missing signal is kept apart from missing power: the needle shows no signal while the
  // receiver still counts as powered.
  EXPECT_EQ(ADF_Unpowered[0], 0);
}

TEST_F(AdfReceivers, ReceiverTwoTakesTheXmlGaugesAndHoldsItsNeedleWithoutPower) {
  radio_.bench().host().SetNamedVar("XML_ADF2_SSR", 500.0);
  radio_.bench().host().SetNamedVar("XML_ADF2_RADIAL", 45.0);
  radio_.bench().runFrames(2);
  EXPECT_NEAR(ADF_Receivers[1].Needle, 450 + 3600, 20);

  radio_.panel().acBus2(false);
  radio_.bench().runFrames(1);
  // Read after a frame without power, so the new radial of 180 set next can move the needle only
  // if the unpowered receiver still listens.
  const int32_t held = ADF_Receivers[1].Needle;
  radio_.bench().host().SetNamedVar("XML_ADF2_RADIAL", 180.0);
  radio_.bench().runFrames(2);
  EXPECT_EQ(ADF_Receivers[1].Needle, held);
  EXPECT_EQ(ADF_Unpowered[1], 1);
  EXPECT_EQ(Windows("ADF2_L_Freq_Disp_"), (std::vector<int>{254, 254, 254, 254, 254}));
  EXPECT_EQ(radio_.panel().var("ADF2_L_Freq_Disp_DP"), 0.0);
  EXPECT_EQ(radio_.panel().var("ADF2_L_Select_Light"), 0.0);

  radio_.panel().acBus2(true);
  // With power back, a signal of 0 must replace the held needle by the no-signal value. The signal
  // that is not a number further down must count as none too.
  radio_.bench().host().SetNamedVar("XML_ADF2_SSR", 0.0);
  radio_.bench().runFrames(2);
  EXPECT_EQ(ADF_Unpowered[1], 0);
  EXPECT_EQ(ADF_Receivers[1].Needle, kAdfNeedleNoSignal);
  radio_.bench().host().SetNamedVar("XML_ADF2_SSR", std::numeric_limits<double>::quiet_NaN());
  radio_.bench().runFrames(2);
  EXPECT_EQ(ADF_Receivers[1].Needle, kAdfNeedleNoSignal);
}

TEST_F(AdfReceivers, BlockRoundTripsRefusesWhatIsOutOfRangeAndSendsThePresetsAfterALoad) {
  ASSERT_EQ(paneltest::BlockBytes(ADF_SaveState).size(), 96u);
  EXPECT_EQ(paneltest::LayoutBytes("ADF"), 96u);
  Turn(0, 1, kTens, true, 3);
  Turn(1, 0, kHundreds, false);
  radio_.panel().click(324);
  ADF_SpareWords = {1, 2, 3, 4};
  const std::string saved = paneltest::BlockBytes(ADF_SaveState);
  // The literal is split because "\0" followed directly by "02" would be read as one octal escape.
  // The 14 bytes are two texts of seven, the last byte being the literal's own terminator.
  EXPECT_EQ(saved.substr(0, 14), std::string("0200.0\0" "0230.0", 14));
  // The four texts take bytes 0 to 27, so byte 28 is ADF 1's preset selection, now R.
  EXPECT_EQ(saved[28], 1);

  // Undoes most of the changes so that the load has something to restore. The event counts are
  // taken after these clicks, which may send events themselves.
  radio_.panel().click(324);
  Turn(0, 1, kTens, false, 3);
  ADF_SpareWords = {0, 0, 0, 0};
  const uint64_t sent1 = Sent(66479), sent2 = Sent(66556);
  paneltest::LoadBlock(ADF_LoadState, saved);
  EXPECT_EQ(paneltest::BlockBytes(ADF_SaveState), saved);
  EXPECT_EQ(Sent(66479), sent1 + 1);
  EXPECT_EQ(Last(66479), 0x2300 << 12);  // ADF 1's active preset, R
  EXPECT_EQ(Sent(66556), sent2 + 1);
  EXPECT_EQ(Last(66556), 0x16000 << 12);

  struct Case {
    const char* what;
    size_t offset;
    char byte;
  };
  // Each row spoils a single byte of a good block. In the last one, byte 68 is the second lowest
  // of the preset, where 0x60 becomes 0x70.
  const Case kCases[] = {
      {"a preset selection of 2", 29, 2},
      {"a text with a letter", 2, 'x'},
      {"a preset with tenths 7", 46, 0x07},
      {"a preset of 1700.0 kHz", 68, 0x70},  // ADF 2's L preset 0x16000 made 0x17000
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh copy each time, so that only this row's byte can be the reason for the refusal.
    std::string bad = saved;
    bad[c.offset] = c.byte;
    paneltest::LoadBlock(ADF_LoadState, bad);
    EXPECT_EQ(paneltest::BlockBytes(ADF_SaveState), saved);
  }
  paneltest::LoadBlock(ADF_LoadState, saved.substr(0, 95));
  EXPECT_EQ(paneltest::BlockBytes(ADF_SaveState), saved);
}

}  // namespace
