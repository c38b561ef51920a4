// The transponder and TCAS control panel: the power-up self-test, code and flight-ID entry, what
// goes to the host, the TCAS mode and state, and the saved block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "guidance/efis_panel_bench.h"
#include "guidance/xpndr.h"

using paneltest::PanelBench;

namespace {

// Drives the transponder panel through simulated clicks and frame steps, then checks three places
// for the outcome: the display variables, the module's own XPNDR and TCAS state, and the key
// events and offset writes recorded by the simulated host. The fixture starts the panel unpowered,
// and most tests call PoweredAndTested first because entry is exercised only after the self-test
// has run out. Time passes only as frames are run, so the frame counts decide whether an entry is
// still open, accepted or dropped.
constexpr int kSelSwitch1 = 352, kKnobUp = 354, kKnobDown = 355, kTest = 356, kRange = 357, kIdent = 359, kAtcFid = 360;
constexpr int kClr = 371, kEnter = 372;
// Digit keys are numbered in a row from 361, so Digit(7) is 368 and Digit(9) is 370, just below
// kClr.
constexpr int Digit(int key) { return 361 + key; }
constexpr int32_t kKeySetCode = 65715;
constexpr int32_t kSoundTestPassed = 38;
constexpr int32_t kSoundTcasFail = 50;

class Transponder : public ::testing::Test {
 protected:
  Transponder() {
    for (int32_t id : {kSoundTestPassed, kSoundTcasFail}) PutSound(id);
    panel_.start();
  }

  void PutSound(int32_t id) {
    const SoundIdEntry& entry = SoundIdTable[static_cast<size_t>(id)];
    soundtest::WaveShape shape;
    shape.dataBytes = 100;
    panel_.file("Meridane\\Varkel\\Sounds\\" + std::string(entry.File), soundtest::MakeWave(shape));
  }

  // The eight characters the XML display shows ('#' for a blank window, '.' for a terminator).
  std::string Shown() const {
    // Read from the panel's variables and not from XPNDR_Units, so tests run at least one frame
    // after a click before comparing.
    std::string text;
    for (int i = 0; i < 8; ++i) {
      const int c = static_cast<int>(panel_.var("XPNDR_XML_Display_" + std::to_string(i)));
      text += c == 254 ? '#' : c == 0 ? '.' : static_cast<char>(c);
    }
    return text;
  }

  // Runs frames until unit 1 is in `mode` (at most `limit`); false when it never is.
  bool RunUntilMode(int32_t mode, int limit = 400) {
    // The mode is checked before each frame, so a mode already reached costs no frame; the check
    // after the loop catches one reached on the last frame.
    for (int i = 0; i < limit; ++i) {
      if (XPNDR_Mode[0] == mode) return true;
      panel_.frames(1);
    }
    return XPNDR_Mode[0] == mode;
  }

  // Powered with the self-test over: code 1200 shown.
  void PoweredAndTested() {
    panel_.groundPower();
    ASSERT_TRUE(RunUntilMode(XPNDR_MODE_CODE));
    panel_.frames(2);
  }

  uint64_t CodeEvents() { return panel_.host().KeyEventCount(kKeySetCode); }
  int64_t LastCode() {
    // Later events overwrite earlier ones, so the newest code wins; -1 means that none was sent.
    // The value holds one digit per hex nibble: code 7700 is 0x7700.
    int64_t value = -1;
    for (const simhost::KeyEvent& e : panel_.host().KeyEventsSent()) {
      if (e.id == kKeySetCode) value = e.value;
    }
    return value;
  }
  // The last byte the module wrote to an FSUIPC offset, -1 when none.
  int LastOffsetByte(uint32_t offset) {
    // Goes through every batch in order and keeps the first byte of the last matching write; empty
    // writes are skipped.
    int value = -1;
    for (const auto& batch : panel_.host().FsuipcWrites()) {
      for (const fsuipc::WriteRecord& w : batch) {
        if (w.offset == offset && !w.bytes.empty()) value = w.bytes[0];
      }
    }
    return value;
  }

  PanelBench panel_;
};

TEST_F(Transponder, PowerUpRunsTheSelfTestThenShowsTheCode) {
  EXPECT_EQ(Shown(), "########");
  panel_.groundPower().frames(2);
  EXPECT_EQ(XPNDR_Mode[0], XPNDR_MODE_TEST_START);
  EXPECT_EQ(Shown(), "________");
  ASSERT_TRUE(RunUntilMode(XPNDR_MODE_TEST_PASS));
  panel_.frames(1);
  EXPECT_EQ(Shown(), "CP1 PASS");
  EXPECT_EQ(std::string(XPNDR_Units[1].Display.data()), "CP2 PASS");
  ASSERT_TRUE(RunUntilMode(XPNDR_MODE_TEST_SWAPPED));
  panel_.frames(1);
  EXPECT_EQ(Shown(), "CP2 PASS");
  ASSERT_TRUE(RunUntilMode(XPNDR_MODE_CODE));
  panel_.frames(2);
  EXPECT_EQ(Shown(), "  1200  ");
  EXPECT_EQ(LastCode(), 0x1200);
  EXPECT_EQ(panel_.var("XPNDR_XML_ATC_Light"), 1.0);
  EXPECT_EQ(PanelBench::plays(kSoundTcasFail), 1);  // no IRS position: the TCAS part failed
  EXPECT_EQ(PanelBench::plays(kSoundTestPassed), 0);
  panel_.frames(200);  // the last stage's timer does not fire again on the code
  EXPECT_EQ(XPNDR_Mode, (std::array<int32_t, 2>{XPNDR_MODE_CODE, XPNDR_MODE_CODE}));
  EXPECT_EQ(Shown(), "  1200  ");
}

TEST_F(Transponder, TheTestButtonPassesWithValidSources) {
  panel_.allBuses().validSources();
  ASSERT_TRUE(RunUntilMode(XPNDR_MODE_CODE));
  // Drops what the power-up test played, so the counts below belong to the button's test alone.
  PanelBench::forgetSounds();
  panel_.click(kTest).frames(1);
  EXPECT_GE(XPNDR_Mode[0], XPNDR_MODE_TEST_START);
  EXPECT_EQ(TCAS_Traffic.RaCount, 1);  // the PFD's test bands
  EXPECT_FLOAT_EQ(TCAS_VsBands[TCAS_BAND_UPPER_RED], 27.205f);
  ASSERT_TRUE(RunUntilMode(XPNDR_MODE_CODE));
  EXPECT_EQ(PanelBench::plays(kSoundTestPassed), 1);
  EXPECT_EQ(PanelBench::plays(kSoundTcasFail), 0);
  // The test bands must be gone once the test ends, or the PFD would go on showing a false
  // advisory.
  EXPECT_EQ(TCAS_Traffic.RaCount, 0);
  EXPECT_FLOAT_EQ(TCAS_PitchLimits[0], kTcasNoPitchLimit);
}

TEST_F(Transponder, FourDigitsCommitAbout100UpdatesAfterTheLastKeyThreeKeepTheOldCode) {
  PoweredAndTested();
  struct Step {
    int key;
    const char* shown;
  };
  const Step kSteps[] = {{7, "7___   ."}, {7, "77__   ."}, {0, "770_   ."}, {0, "7700   ."}};
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.shown);
    panel_.click(Digit(step.key)).frames(1);
    EXPECT_EQ(Shown(), step.shown);
  }
  // Taken as a baseline because power-up has already sent code 1200; only the increase counts.
  const uint64_t sent = CodeEvents();
  // With the frame run after the last key this makes 86 without an event; the 25 below make 111,
  // so the commit falls between the two.
  panel_.frames(85);
  EXPECT_EQ(CodeEvents(), sent);  // still entering
  panel_.frames(25);
  EXPECT_EQ(CodeEvents(), sent + 1);
  EXPECT_EQ(LastCode(), 0x7700);
  EXPECT_EQ(Shown(), "  7700  ");
  EXPECT_EQ(XPNDR_Units[1].Code, 0x7700);  // both transponders

  // Three digits left for 120 frames outlast the entry time, so the partial code is dropped and
  // 7700 stands.
  panel_.click(Digit(1)).click(Digit(2)).click(Digit(3)).frames(120);
  EXPECT_EQ(XPNDR_Units[0].Code, 0x7700);
  EXPECT_EQ(Shown(), "  7700  ");
  EXPECT_EQ(LastCode(), 0x7700);
}

TEST_F(Transponder, EightShowsInvalidOnlyWhileHeld) {
  PoweredAndTested();
  // Code digits run from 0 to 7. The 4 is kept while INVALID shows, and the digit count stays 1
  // after the release.
  panel_.click(Digit(4)).click(Digit(8)).frames(1);
  EXPECT_EQ(Shown(), "INVALID.");
  panel_.click(Digit(8), paneltest::kLeftRelease).frames(1);
  EXPECT_EQ(Shown(), "4___   .");
  EXPECT_EQ(XPNDR_Units[0].DigitCount, 1);
}

TEST_F(Transponder, TaRaWorksAsTaOnlyBelow1500FtAndTheHostRepliesAbove50Kt) {
  PoweredAndTested();
  panel_.clicks(kKnobUp, 4).frames(1);
  EXPECT_EQ(panel_.var("XPNDR_XML_TCAS_Mode"), 4.0);
  struct Case {
    double heightFt;
    double iasKt;
    int8_t effective;
    int standby;  // what 0x7B91 holds: 1 standby, 0 replying
  };
  // The pairs straddle both limits: 1400 ft gives effective mode 3 and 1600 ft gives 4, while at
  // 1600 ft 51 kt replies and exactly 50 kt does not. Ground elevation is 0, so altitude equals
  // height.
  const Case kCases[] = {{1400, 51, 3, 0}, {1600, 51, 4, 0}, {1600, 50, 4, 1}, {3000, 200, 4, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.heightFt);
    panel_.bench().aircraft().onGround(c.heightFt == 0).groundElevationFt(0).altitudeFt(c.heightFt).ias(c.iasKt);
    panel_.frames(3);
    EXPECT_EQ(XPNDR_Units[0].TcasModeEff, c.effective);
    EXPECT_EQ(LastOffsetByte(0x7B91), c.standby);
  }
  panel_.clicks(kKnobDown, 4).frames(3);  // standby: no reply whatever the speed
  EXPECT_EQ(XPNDR_Units[0].TcasModeEff, 0);
  EXPECT_EQ(LastOffsetByte(0x7B91), 1);
  EXPECT_EQ(XPNDR_ReplyActive, 0);
  panel_.click(kIdent).frames(2);
  EXPECT_EQ(LastOffsetByte(0x7B93), 1);
}

TEST_F(Transponder, TheFlightIdentificationGoesToTheHostAfterItsAirlineDesignator) {
  PoweredAndTested();
  panel_.click(kAtcFid).frames(2);
  EXPECT_EQ(XPNDR_Mode[0], XPNDR_MODE_ID);
  panel_.click(kClr).frames(35);  // held: the entry clears
  ASSERT_EQ(XPNDR_Mode[0], XPNDR_MODE_ID_ENTRY);
  EXPECT_EQ(Shown(), "_       ");
  // Repeated presses of one key step through its characters, and 50 frames without a press accept
  // the one shown.
  panel_.click(Digit(4)).click(Digit(4)).click(Digit(4)).frames(50);  // "4", "J", "K": K accepted
  panel_.click(Digit(4)).click(Digit(4)).click(Digit(4)).click(Digit(4)).frames(50);  // L
  panel_.click(Digit(5)).click(Digit(5)).frames(50);  // M
  // A different key accepts the pending character at once, so no wait is needed between 0, 1 and
  // 3; ENTER then takes the 3.
  panel_.click(Digit(0)).click(Digit(1)).click(Digit(3)).frames(1);  // 0, then 1 accepted by 3
  panel_.click(kEnter).frames(3);
  EXPECT_EQ(std::string(XPNDR_Units[0].FlightId.data()), "KLM013  ");
  EXPECT_EQ(XPNDR_Mode[0], XPNDR_MODE_ID);
  std::array<char, 6> number{};
  panel_.host().PeekOffset(0x3130, number.data(), 6);
  // Only the part after KLM goes to this offset, padded with blanks and ended by a zero; the
  // explicit length keeps that zero in the comparison.
  EXPECT_EQ(std::string(number.data(), 6), std::string("013  \0", 6));
  EXPECT_EQ(panel_.var("XPNDR_XML_FID_Light"), 1.0);
  EXPECT_EQ(panel_.var("XPNDR_XML_ATC_Light"), 0.0);
}

TEST_F(Transponder, BlockRoundTripsAndRefusesWhatIsOutOfRange) {
  ASSERT_EQ(paneltest::BlockBytes(XPNDR_SaveState).size(), 163u);
  EXPECT_EQ(paneltest::LayoutBytes("XPNDR"), 163u);
  PoweredAndTested();
  // Saves in the middle of an entry, so the block carries a half-typed code as well as the knob
  // settings.
  panel_.clicks(kKnobUp, 3).click(kRange).click(kSelSwitch1 + 1).click(Digit(5)).frames(1);
  const std::string saved = paneltest::BlockBytes(XPNDR_SaveState);
  EXPECT_EQ(saved.substr(49, 8), std::string("5___   \0", 8));  // unit 1's display
  EXPECT_EQ(saved[45 + 43], 3);                    // its TCAS knob
  EXPECT_EQ(saved[45 + 44], 2);                    // its range selector

  // Moves the state away from the saved one, and 120 frames let the open entry lapse, so the load
  // has something to restore.
  panel_.clicks(kKnobDown, 3).click(kSelSwitch1).frames(120);
  paneltest::LoadBlock(XPNDR_LoadState, saved);
  EXPECT_EQ(paneltest::BlockBytes(XPNDR_SaveState), saved);
  EXPECT_EQ(XPNDR_Units[0].TcasKnob, 3);
  EXPECT_EQ(XPNDR_Mode[0], XPNDR_MODE_CODE_ENTRY);

  struct Case {
    const char* what;
    size_t offset;
    char byte;
  };
  // Offsets from 45 on are written as 45 plus a place in unit 1's record. Many values sit just
  // past a limit, such as knob 5 where 4 is the highest position, and the last key is tried on
  // both sides of its range.
  const Case kCases[] = {
      {"mode 9", 16, 9},
      {"tap index 4", 24, 4},
      {"last key 10", 44, 10},
      {"last key -2", 44, -2},
      {"TCAS knob 5", 45 + 43, 5},
      {"TCAS range 3", 45 + 44, 3},
      {"digit count 5", 45 + 49, 5},
      {"cursor 9", 45 + 50, 9},
      {"code digit 8", 45 + 22, 0x08},
      {"a display byte 0x7F", 45 + 5, 0x7F},
      {"the mode copy 9", 159, 9},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh copy each time leaves exactly one bad byte, so a refusal can be put down to that
    // field.
    std::string bad = saved;
    bad[c.offset] = c.byte;
    paneltest::LoadBlock(XPNDR_LoadState, bad);
    EXPECT_EQ(paneltest::BlockBytes(XPNDR_SaveState), saved);
  }
  // One byte short of the full 163: a truncated block must leave the state as it was.
  paneltest::LoadBlock(XPNDR_LoadState, saved.substr(0, 162));
  EXPECT_EQ(paneltest::BlockBytes(XPNDR_SaveState), saved);
}

}  // namespace
