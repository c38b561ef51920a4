// The autoflight's modes on a powered bench: engagement, the lateral and vertical transitions,
// the mode alerts, the annunciation fields, the window digits and the saved block.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "core/state.h"
#include "fms/fms.h"
#include "fms/guidance.h"
#include "guidance/afcas.h"
#include "guidance/srcsel.h"
#include "host/bench.h"
#include "systems/elec.h"
#include "systems/fws.h"
#include "tests/state_words.h"

using simhost::Bench;

namespace {

// The copy makes the expectations compare characters and keeps the text as it was at the call,
// whatever a later command writes into the field.
std::u16string Text(int field) { return std::u16string(AFCAS_FmaText(field)); }

constexpr int kEfisModeUp = 33;  // the EFIS panel's ND mode knob, one step up

// How many times the alert with this text is in the warning system's active list.
int ActiveCount(std::u16string_view text) {
  int count = 0;
  for (int i = 0; i < FWS_ActiveAlertCount; ++i) {
    // Matches the whole text, leading space included. An alert entered twice counts twice, so a
    // result of 1 also proves that repeated triggers added no second entry.
    if (text == FWS_ActiveAlerts[static_cast<size_t>(i)]->text) ++count;
  }
  return count;
}

// Each test gets a newly built bench, held in bench_, which is empty until SetUp has run. The
// AFCAS, FWS and ELEC state lies in globals outside the fixture, so SetUp ends by asserting the
// starting point the tests rely on. A fatal failure there keeps the test body from running.
class Autoflight : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_ = Bench::Powered();
    // The crew's electrical switches that put ground power on both DC buses.
    constexpr int kLeftClick = 1;
    for (int command : {102, 103, 99, 100, 106, 95, 97, 96, 98}) bench_->clickCommand(command, kLeftClick);
    // The bus flags are read only after these frames, in which the systems get to work on the new
    // switch positions.
    bench_->runFrames(2);
    ASSERT_NE(ELEC_DcBus1Powered, 0);
    ASSERT_NE(ELEC_DcBus2Powered, 0);
    ASSERT_EQ(AFCAS_ApState, AFCAS_AP_OFF);
  }
  // Element 0 is the variable ending in _1, element 4 the one ending in _5.
  std::array<double, 5> VsDigits() const {
    std::array<double, 5> digits{};
    for (int i = 0; i < 5; ++i) digits[i] = bench_->var("AFCAS_VS_Window_" + std::to_string(i + 1));
    return digits;
  }
  // Takes the middle part of the variable name: "ALT" reads AFCAS_ALT_Window_1 to _3. The altitude
  // window's fourth variable is not part of the result and is read by name where it matters.
  std::array<double, 3> Digits(const std::string& window) const {
    std::array<double, 3> digits{};
    for (int i = 0; i < 3; ++i) digits[i] = bench_->var("AFCAS_" + window + "_Window_" + std::to_string(i + 1));
    return digits;
  }
  std::unique_ptr<Bench> bench_;
};

// ---------------------------------------------------------------------------------------------
// Engagement
// ---------------------------------------------------------------------------------------------

TEST_F(Autoflight, EngagementCommandsMoveStateSideFieldAndServoLink) {
  // One row is one transition: everything is switched off, the path leads to the starting state,
  // the FD switches are set, and then the single command under test is sent.
  struct Case {
    const char* name;
    std::array<int32_t, 3> path;  // commands to reach the row's state (0 ends the path)
    int32_t fd1, fd2;             // FD switches of side 1 and 2
    int32_t command;
    int32_t state, side;
    std::u16string field0;
    // Checked apart from the state because the state does not determine it: most rows ending in
    // state 4 expect 0, but command 6 sent while AP1 flies leaves state 4 with the link at 1.
    int32_t servoLink;
  };
  const Case kCases[] = {
      {"AP1 from nothing", {0, 0, 0}, 0, 0, 7, 4, 0, u"AP1", 0},
      {"AP2 from nothing", {0, 0, 0}, 0, 0, 5, 3, 1, u"AP2", 0},
      {"FD2 from nothing", {0, 0, 0}, 0, 0, 1, 1, 1, u"FD2", 1},
      {"FD1 from nothing", {0, 0, 0}, 0, 0, 3, 2, 0, u"FD1", 1},
      {"FD1 takes over from FD2", {1, 0, 0}, 0, 0, 3, 2, 0, u"FD1", 1},
      {"FD1 off hands over to FD2", {3, 0, 0}, 0, 1, 4, 1, 1, u"FD2", 1},
      {"FD1 off with FD2 off", {3, 0, 0}, 0, 0, 4, 0, 0, u"", 1},
      {"AP1 and 9 give both", {7, 0, 0}, 0, 0, 9, 6, 0, u"AP", 0},
      {"AP2 and 10 give both on side 1", {5, 0, 0}, 0, 0, 10, 5, 0, u"AP", 0},
      {"9 needs AP1", {5, 0, 0}, 0, 0, 9, 3, 1, u"AP2", 0},
      {"7 takes both back to AP1", {7, 9, 0}, 0, 0, 7, 4, 0, u"AP1", 0},
      {"5 takes both back to AP2", {5, 10, 0}, 0, 0, 5, 3, 1, u"AP2", 0},
      {"7 refused from AP2", {5, 0, 0}, 0, 0, 7, 3, 1, u"AP2", 0},
      {"AP1 off keeps FD1", {7, 0, 0}, 1, 0, 8, 2, 0, u"FD1", 1},
      {"AP1 off falls to FD2", {7, 0, 0}, 0, 1, 8, 1, 1, u"FD2", 1},
      {"AP1 off with no FD", {7, 0, 0}, 0, 0, 8, 0, 0, u"", 1},
      {"AP2 off leaves an AP1 it does not own", {7, 0, 0}, 0, 0, 6, 4, 0, u"AP1", 1},
      {"FD2 off", {1, 0, 0}, 0, 0, 2, 0, 0, u"", 1},
      {"unknown command", {7, 0, 0}, 0, 0, 11, 4, 0, u"AP1", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The rows share one bench, so whatever the last row left engaged is taken off first: both
    // autopilots, then FD2.
    AFCAS_SetApState(8);
    AFCAS_SetApState(6);
    AFCAS_SetApState(2);
    AFCAS_SetFdSwitches(0, 0, 0);
    AFCAS_SetFdSwitches(1, 0, 0);
    // FD1 goes off only after both switches are cleared. With FD2's switch still on, command 4
    // would hand over to FD2 and end in state 1 instead of 0, as one of the rows shows.
    AFCAS_SetApState(4);
    // Fatal on purpose: a row that does not start from nothing would make its own result and those
    // of the following rows meaningless.
    ASSERT_EQ(AFCAS_ApState, AFCAS_AP_OFF);
    for (int32_t step : c.path) {
      // For the path {7, 9, 0}, 7 gives state 4, 9 gives state 6 and the 0 is skipped; the row's
      // own command 7 then has to bring state 6 back to 4.
      if (step != 0) AFCAS_SetApState(step);
    }
    // Set after the path, so that the path runs with both switches off and only the command under
    // test sees them. In "AP1 off falls to FD2", 7 engages AP1, side 1's switch comes on, and 8
    // then finds FD2 to fall back to.
    AFCAS_SetFdSwitches(0, c.fd1, c.fd1);
    AFCAS_SetFdSwitches(1, c.fd2, c.fd2);
    AFCAS_SetApState(c.command);
    EXPECT_EQ(AFCAS_ApState, c.state);
    EXPECT_EQ(AFCAS_StateWord, c.side);
    EXPECT_EQ(Text(FMA_ENGAGEMENT), c.field0);
    EXPECT_EQ(AFCAS_ServoLink, c.servoLink);
  }
}

// Engaging with no mode active has to supply one on each axis.
TEST_F(Autoflight, AutopilotFromNothingSelectsHeadingHoldAndVerticalSpeed) {
  AFCAS_SetApState(7);
  EXPECT_EQ(AFCAS_LateralMode, 0x10);
  // Only the high digit, the mode group, is fixed here; the mask drops the low digit, so any value
  // from 0x10 to 0x1F passes.
  EXPECT_EQ(AFCAS_VerticalMode & 0xF0, 0x10);
  EXPECT_EQ(Text(FMA_LATERAL_ACTIVE), u" HDG");
  EXPECT_EQ(Text(FMA_VERTICAL_ACTIVE), u" V/S");
  EXPECT_EQ(Text(FMA_ENGAGEMENT), u"AP1");
  // No frame runs between the command and these reads, so the command itself has to publish the
  // lights.
  EXPECT_EQ(bench_->var("AFCAS_AP1_Light"), 1.0);
  EXPECT_EQ(bench_->var("AFCAS_AP2_Light"), 0.0);
}

TEST_F(Autoflight, DisengagementResetsTheModesAndClearsOnlyActiveAlerts) {
  // Taken before anything is raised and compared again at the end: an equal count shows that the
  // two alerts raised here are gone and that disengaging took none of the others with them.
  const int othersActive = FWS_ActiveAlertCount;  // the other systems' alerts on the ground
  AFCAS_SetApState(7);
  AFCAS_SetLateralMode(27);  // NAV degraded: " AFCAS MODE"
  AFCAS_SetVerticalMode(43);  // altitude deviation: " ALTITUDE"
  ASSERT_EQ(ActiveCount(u" AFCAS MODE"), 1);
  ASSERT_EQ(ActiveCount(u" ALTITUDE"), 1);
  // The target alert is deliberately not active, so the disengagement below also meets an alert it
  // has nothing to clear for.
  ASSERT_EQ(AFCAS_AlertIndicators[AFCAS_ALERT_TARGET], 0);

  AFCAS_SetApState(8);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_OFF);
  EXPECT_EQ(AFCAS_LateralMode, 0);
  EXPECT_EQ(AFCAS_VerticalMode, 0);
  EXPECT_EQ(AFCAS_SpeedMode, 0x00);  // manual speed
  EXPECT_EQ(Text(FMA_SPEED_ACTIVE), u" MAN");
  EXPECT_EQ(Text(FMA_ENGAGEMENT), u"");
  EXPECT_EQ(ActiveCount(u" AFCAS MODE"), 0);
  EXPECT_EQ(ActiveCount(u" ALTITUDE"), 0);
  EXPECT_EQ(AFCAS_AlertIndicators[AFCAS_ALERT_MODE], 0);
  EXPECT_EQ(AFCAS_AltitudeAlertIndicator, 0);
  EXPECT_EQ(FWS_ActiveAlertCount, othersActive);
}

// A lateral command alone changes the engagement here: 17 brings in the second autopilot and 26
// releases it again, without any call of AFCAS_SetApState in between.
TEST_F(Autoflight, LandTwoEngagesBothAutopilotsAndTheLocalizerReturnsToOne) {
  AFCAS_SetApState(7);
  AFCAS_SetLateralMode(17);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_DUAL_FROM_AP1);
  EXPECT_EQ(Text(FMA_ENGAGEMENT), u"AP");
  EXPECT_EQ(Text(FMA_LATERAL_ACTIVE), u"LAND 2");
  // There is one request variable, so this checks the last callout asked for; an earlier one would
  // have been overwritten.
  EXPECT_EQ(AFCAS_FoCalloutRequest, CALLOUT_LAND2);

  AFCAS_SetLateralMode(26);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_AP1);
  EXPECT_EQ(Text(FMA_ENGAGEMENT), u"AP1");
  EXPECT_EQ(AFCAS_LateralMode, 0x52);
}

// Starts from AP2 because the dual state has to remember which autopilot came first. A fixed
// return to AP1 would go unnoticed when starting from command 7.
TEST_F(Autoflight, LevelCommandLeavesDualAutopilot) {
  AFCAS_SetApState(5);
  AFCAS_SetLateralMode(17);
  ASSERT_EQ(AFCAS_ApState, AFCAS_AP_DUAL_FROM_AP2);
  AFCAS_SetVerticalMode(4);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_AP2);
  EXPECT_EQ(Text(FMA_ENGAGEMENT), u"AP2");
}

TEST_F(Autoflight, ModeCommandsWriteTheirModeTextsAndCallouts) {
  struct Case {
    const char* name;
    bool vertical;
    // Vertical rows leave this at zeros and start straight from the modes that engagement selects.
    std::array<int32_t, 2> before;  // lateral commands first (0 none)
    int32_t command;
    int32_t mode;
    // A trailing ~ marks the capture phase and goes away with tracking or hold: command 12 shows "
    // NAV~", and 13 then shows " NAV".
    std::u16string active, armed;
    // Can depend on how the mode was reached: command 12 asks for the captured callout after NAV
    // was armed with 11, but for none when nothing was armed.
    int32_t callout;  // 0: none asked for
  };
  const Case kCases[] = {
      {"NAV armed", false, {0, 0}, 11, 0x10, u" HDG", u" NAV", CALLOUT_NAV_ARMED},
      {"NAV captured from armed", false, {11, 0}, 12, 0x30, u" NAV~", u"", CALLOUT_NAV_CAPTURED},
      {"NAV captured with nothing armed", false, {0, 0}, 12, 0x30, u" NAV~", u"", 0},
      {"NAV track", false, {11, 12}, 13, 0x31, u" NAV", u"", 0},
      {"V/L armed on VOR 1", false, {0, 0}, 8, 0x10, u" HDG", u" VOR1", CALLOUT_VOR1_ARMED},
      {"V/L captured", false, {8, 0}, 9, 0x40, u"VOR1~", u"", 0},
      {"V/L tracked", false, {8, 9}, 10, 0x41, u" VOR1", u"", CALLOUT_VOR1_TRACKED},
      {"LAND: localizer armed", false, {0, 0}, 14, 0x10, u" HDG", u" LOC", CALLOUT_LAND_ARMED},
      {"localizer captured", false, {14, 0}, 15, 0x50, u" LOC~", u"", 0},
      {"localizer tracked", false, {14, 15}, 16, 0x51, u" LOC", u"", CALLOUT_LOC_TRACKED},
      {"align armed", false, {17, 0}, 18, 0x56, u"LAND 2", u" ALN", 0},
      {"rollout", false, {17, 18}, 19, 0x57, u"ROLLOUT", u"", 0},
      {"disarm", false, {11, 0}, 20, 0x10, u" HDG", u"", 0},
      {"altitude capture", true, {0, 0}, 3, 0x20, u" ALT~", u"", CALLOUT_ALT_CAPTURE},
      {"altitude hold at the selection", true, {0, 0}, 4, 0x22, u" ALT", u"", 0},
      {"level change", true, {0, 0}, 11, 0x30, u"", u"", 0},
      {"G/S captured", true, {0, 0}, 18, 0x60, u"  G/S", u"", CALLOUT_GS_CAPTURED},
      {"go-around", true, {0, 0}, 26, 0x70, u"  GA", u"", CALLOUT_GO_AROUND},
      {"PROF descent", true, {0, 0}, 33, 0x45, u"  DES", u"  ALT", CALLOUT_PROF_DESCENT},
      {"immediate descent", true, {0, 0}, 42, 0x47, u"  DES", u"  ALT", 0},
      {"flare", true, {0, 0}, 21, 0x62, u"", u" FLR", 0},
  };
  bench_->clickCommand(kEfisModeUp, 1);  // ND on ARC with VOR: a raw source for V/L
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Off and on again puts each row back to the modes an autopilot engaged from nothing selects.
    // That is why rows that only arm something still expect 0x10 and " HDG" as the active mode.
    AFCAS_SetApState(8);
    AFCAS_SetApState(7);
    for (int32_t step : c.before) {
      if (step != 0) AFCAS_SetLateralMode(step);
    }
    // Without this the row "NAV track" would fail: 12 in its preparation asks for the captured
    // callout, while 13, the command under test, asks for nothing and expects 0.
    AFCAS_FoCalloutRequest = 0;  // the callout module took what was asked before
    if (c.vertical) {
      AFCAS_SetVerticalMode(c.command);
      EXPECT_EQ(AFCAS_VerticalMode, c.mode);
      EXPECT_EQ(Text(FMA_VERTICAL_ACTIVE), c.active);
      EXPECT_EQ(Text(FMA_VERTICAL_ARMED), c.armed);
    } else {
      AFCAS_SetLateralMode(c.command);
      EXPECT_EQ(AFCAS_LateralMode, c.mode);
      EXPECT_EQ(Text(FMA_LATERAL_ACTIVE), c.active);
      EXPECT_EQ(Text(FMA_LATERAL_ARMED), c.armed);
    }
    EXPECT_EQ(AFCAS_FoCalloutRequest, c.callout);
  }
}

// ---------------------------------------------------------------------------------------------
// Degraded modes and alerts
// ---------------------------------------------------------------------------------------------

TEST_F(Autoflight, DegradedModeRaisesTheModeAlertOnceAndFlashesAmber) {
  AFCAS_SetApState(7);
  // Three degradations follow one another without a recovery in between, so that the count below
  // shows whether a further one adds a second entry.
  AFCAS_SetLateralMode(23);
  AFCAS_SetLateralMode(27);
  AFCAS_SetLateralMode(25);  // localizer degraded, which degrades the glideslope too
  EXPECT_EQ(ActiveCount(u" AFCAS MODE"), 1);
  EXPECT_EQ(AFCAS_FmaFields[FMA_LATERAL_ACTIVE].colour, FMA_AMBER);
  EXPECT_EQ(AFCAS_FmaFields[FMA_LATERAL_ACTIVE].blink, kFmaBlinkHidden);
  // No vertical command was given in this test; the localizer's degradation alone moved the
  // vertical axis to 0x64.
  EXPECT_EQ(AFCAS_VerticalMode, 0x64);
  EXPECT_EQ(AFCAS_ModeAlertFlags[1], 1);

  // Leaving the lateral degradation keeps the alert while the vertical one stays.
  AFCAS_SetLateralMode(16);
  EXPECT_EQ(ActiveCount(u" AFCAS MODE"), 1);
  // Both axes share one alert, so it can go only now, when the vertical axis leaves its degraded
  // mode as the last of the two.
  AFCAS_SetVerticalMode(4);
  EXPECT_EQ(ActiveCount(u" AFCAS MODE"), 0);
}

TEST_F(Autoflight, LandTwoDegradedPublishesNoAutoland) {
  AFCAS_SetApState(7);
  AFCAS_SetLateralMode(17);
  AFCAS_SetLateralMode(24);
  EXPECT_EQ(bench_->var("FWS_NO_ALAND"), 1.0);
  EXPECT_EQ(AFCAS_LateralMode, 0x55);
  EXPECT_EQ(AFCAS_FmaFields[FMA_LATERAL_ACTIVE].colour, FMA_AMBER);
}

// ---------------------------------------------------------------------------------------------
// Annunciations, windows and lights
// ---------------------------------------------------------------------------------------------

TEST_F(Autoflight, FlashingFieldAlternatesPerDrawAndSteadyOrHiddenFieldsStay) {
  // The three fields cover the three kinds of blink value: flashing and at present hidden,
  // steadily shown, and 0 for steadily hidden. Stepping may move only the first.
  AFCAS_SetFmaBlink(FMA_ENGAGEMENT, kFmaBlinkHidden);
  AFCAS_SetFmaBlink(FMA_AUTOTHROTTLE, kFmaSteady);
  AFCAS_SetFmaBlink(FMA_THRUST_ARMED, 0);
  std::array<bool, 4> shown{};
  for (bool& s : shown) {
    // Bit 0 is the visible phase. It is read before the step, so the first entry is the starting
    // value: hidden, then shown, hidden and shown after one, two and three steps.
    s = (AFCAS_FmaFields[FMA_ENGAGEMENT].blink & 1u) != 0;
    // Cleared in each round, so that every step has to ask for the redraw itself.
    AFCAS_FmaChanged = 0;
    EXPECT_EQ(AFCAS_StepFmaBlink(), 1);
    EXPECT_EQ(AFCAS_FmaChanged, 1);
  }
  EXPECT_EQ(shown, (std::array<bool, 4>{false, true, false, true}));
  EXPECT_EQ(AFCAS_FmaFields[FMA_AUTOTHROTTLE].blink, kFmaSteady);
  EXPECT_EQ(AFCAS_FmaFields[FMA_THRUST_ARMED].blink, 0u);

  // With nothing flashing a draw changes nothing and asks for no redraw.
  AFCAS_SetFmaBlink(FMA_ENGAGEMENT, kFmaSteady);
  // Cleared after the setter, so that only what the step does is measured.
  AFCAS_FmaChanged = 0;
  AFCAS_StepFmaBlink();
  EXPECT_EQ(AFCAS_FmaChanged, 0);
}

TEST_F(Autoflight, WindowDigitsFollowTheirFormats) {
  struct VsCase {
    int32_t vs;
    std::array<double, 5> digits;
  };
  // The first position is 253 for zero and positive values and 255 for negative ones. -800 has no
  // thousands, so its second position is -16, followed by 8, 0, 0; a value of zero shows real
  // zeros instead. No selection puts 255 in all five.
  const VsCase kVs[] = {
      {-800, {255, -16, 8, 0, 0}},
      {0, {253, 0, 0, 0, 0}},
      {kAfcasNoSelection, {255, 255, 255, 255, 255}},
      {4000, {253, 4, 0, 0, 0}},
      {-8000, {255, 8, 0, 0, 0}},
  };
  for (const VsCase& c : kVs) {
    SCOPED_TRACE(c.vs);
    AFCAS_PublishVsWindow(c.vs);
    EXPECT_EQ(VsDigits(), c.digits);
  }

  struct ThreeCase {
    const char* window;
    int32_t value;
    // Decides what stands before the first significant digit: 5 with leading zeros gives 0, 0, 5,
    // while 1 without them gives -16, -16, 1.
    bool leadingZeros;
    std::array<double, 3> digits;
  };
  const ThreeCase kThree[] = {
      {"ALT", 100 / 100, false, {-16, -16, 1}},
      {"ALT", 5000 / 100, false, {-16, 5, 0}},
      {"ALT", 10000 / 100, false, {1, 0, 0}},
      {"HDG", 5, true, {0, 0, 5}},
      {"HDG", kAfcasNoSelection, true, {255, 255, 255}},
  };
  const int first[] = {AFCAS_VAR_ALT_WINDOW_1, AFCAS_VAR_HDG_WINDOW_1};
  for (const ThreeCase& c : kThree) {
    SCOPED_TRACE(std::string(c.window) + " " + std::to_string(c.value));
    // Picks the window by the first letter, H for heading and anything else for altitude, so a
    // third window in the table needs a new choice here. The function gets only the first
    // variable's index and fills all three.
    AFCAS_PublishThreeDigits(first[c.window[0] == 'H'], c.value, c.leadingZeros);
    EXPECT_EQ(Digits(c.window), c.digits);
  }
}

TEST_F(Autoflight, AltitudeWindowMarksTheStandardSettingOfTheAirDataInUse) {
  // The bench's seat is the first officer's: side 1 flies on the air data the source selection
  // names for the captain's instruments, air-data computer 2, set with the right baro panel.
  ASSERT_EQ(SRCSEL_AdcSource, 1);
  constexpr int kLeftClick = 1, kLeftStd = 286, kRightStd = 287;
  EXPECT_EQ(bench_->var("AFCAS_ALT_Window_4"), 0.0);
  bench_->clickCommand(kLeftStd, kLeftClick);
  EXPECT_EQ(bench_->var("AFCAS_ALT_Window_4"), 0.0);
  bench_->clickCommand(kRightStd, kLeftClick);
  EXPECT_EQ(bench_->var("AFCAS_ALT_Window_4"), 31.0);
  // The mark leaves the digits alone: 1, 0, 0 is 100 hundreds, or 10000 ft.
  EXPECT_EQ(Digits("ALT"), (std::array<double, 3>{1, 0, 0}));
  // The same button switches back, so a second press has to remove the mark.
  bench_->clickCommand(kRightStd, kLeftClick);
  EXPECT_EQ(bench_->var("AFCAS_ALT_Window_4"), 0.0);
}

TEST_F(Autoflight, SpeedWindowShowsTheSelectedTargetOnlyWithTheSelectorAtSpd) {
  struct Case {
    int32_t source, machSelected, ias, mach;
    std::array<double, 3> digits;
  };
  // The digits come from the target that the Mach flag chooses, and there is no falling back to
  // the other one: the last row has a Mach target of 680 but stays at 255 because IAS is chosen
  // and has no selection.
  const Case kCases[] = {
      {1, 0, 250, kAfcasNoSelection, {2, 5, 0}},
      {1, 1, 250, 680, {6, 8, 0}},
      {0, 0, 250, 680, {255, 255, 255}},
      {2, 1, 250, 680, {255, 255, 255}},
      {1, 0, kAfcasNoSelection, 680, {255, 255, 255}},
  };
  for (const Case& c : kCases) {
    // Reads as source then Mach flag, so 11 is the second row; the first and the last row both
    // print 10.
    SCOPED_TRACE(c.source * 10 + c.machSelected);
    AFCAS_SpdSource = c.source;
    AFCAS_MachSelected = c.machSelected;
    AFCAS_IasTarget = c.ias;
    AFCAS_MachTarget = c.mach;
    AFCAS_PublishSpeedWindow();
    // The selector position is published in all rows, also in those whose digits are 255.
    EXPECT_EQ(bench_->var("AFCAS_SPD_SrcSel"), c.source);
    EXPECT_EQ(Digits("SPD"), c.digits);
  }
}

TEST_F(Autoflight, SpeedTargetTextIsThreeCharactersOfTheSixDecimalPrint) {
  AFCAS_SetSpeedTargetText(250.0f, false);
  EXPECT_EQ(AFCAS_SpeedTarget, 250);
  EXPECT_EQ(std::u16string(AFCAS_SpeedTargetText.data()), u"250");
  // 99.7f prints as 99.699997, whose first three characters are "99."; the number beside it is cut
  // to 99, not rounded to 100.
  AFCAS_SetSpeedTargetText(99.7f, false);
  EXPECT_EQ(AFCAS_SpeedTarget, 99);
  EXPECT_EQ(std::u16string(AFCAS_SpeedTargetText.data()), u"99.");
}

TEST_F(Autoflight, LightsFollowTheModesAndGoDarkWithoutDcPower) {
  AFCAS_SetApState(7);
  AFCAS_SetLateralMode(3);
  EXPECT_EQ(bench_->var("AFCAS_HDG_SelLight"), 1.0);
  AFCAS_SetLateralMode(11);  // NAV armed keeps heading select
  EXPECT_EQ(bench_->var("AFCAS_NAV_Light"), 1.0);
  EXPECT_EQ(bench_->var("AFCAS_HDG_SelLight"), 1.0);
  AFCAS_SetLateralMode(2);
  EXPECT_EQ(bench_->var("AFCAS_HDG_SelLight"), 0.0);
  AFCAS_SetVerticalMode(17);  // G/S armed
  EXPECT_EQ(bench_->var("AFCAS_APP_Light"), 1.0);
  // Arming PROF replaces the armed G/S, so one light comes on as the other goes out.
  AFCAS_SetVerticalMode(28);  // PROF armed
  EXPECT_EQ(bench_->var("AFCAS_PROF_Light"), 1.0);
  EXPECT_EQ(bench_->var("AFCAS_APP_Light"), 0.0);
  AFCAS_SetVerticalMode(11);
  EXPECT_EQ(bench_->var("AFCAS_LVLCH_Light"), 1.0);

  // Ground power and the battery off: both DC buses go dark.
  constexpr int kLeftClick = 1, kBattery = 91, kExtPowerConnect = 261;
  bench_->clickCommand(kExtPowerConnect, kLeftClick).clickCommand(kBattery, kLeftClick).runFrames(2);
  ASSERT_EQ(ELEC_DcBus1Powered, 0);
  ASSERT_EQ(ELEC_DcBus2Powered, 0);
  // The same command as in the last check with power, so the light is published again and only the
  // dark buses can account for the different result.
  AFCAS_SetVerticalMode(11);
  EXPECT_EQ(bench_->var("AFCAS_LVLCH_Light"), 0.0);
}

TEST_F(Autoflight, VerticalCommandsClearTheFmsIndicationButTheKnobDoesNot) {
  // Any value other than -1 would do, since -1 is what a clearing command leaves behind.
  FMS_PfdIndication = 3;
  AFCAS_SetVerticalMode(8);  // altitude knob on the ground: no reversal
  EXPECT_EQ(FMS_PfdIndication, 3);
  AFCAS_SetVerticalMode(20);  // a number without a row
  EXPECT_EQ(FMS_PfdIndication, 3);
  AFCAS_SetVerticalMode(4);
  EXPECT_EQ(FMS_PfdIndication, -1);
}

TEST_F(Autoflight, AltitudeSelectionStopsAtItsLimits) {
  // Deliberately more steps than the range needs, so that the last ones push against the limit,
  // which has to hold without overshooting or wrapping round.
  for (int i = 0; i < 50; ++i) AFCAS_SetVerticalMode(9);
  EXPECT_EQ(AFCAS_AltSel, 40000);
  EXPECT_EQ(std::u16string(AFCAS_AltWindowText.data()), u"40000");
  for (int i = 0; i < 50; ++i) AFCAS_SetVerticalMode(7);
  // The second downward command is tried as well, so that it too has to respect the lower limit.
  // 100 ft is 1 in hundreds and shows as -16, -16, 1.
  for (int i = 0; i < 3; ++i) AFCAS_SetVerticalMode(6);
  EXPECT_EQ(AFCAS_AltSel, 100);
  EXPECT_EQ(Digits("ALT"), (std::array<double, 3>{-16, -16, 1}));
}

TEST_F(Autoflight, VerticalSpeedSelectionStopsAtItsLimits) {
  AFCAS_SetVerticalMode(14);
  for (int i = 0; i < 50; ++i) AFCAS_SetVerticalMode(14);
  EXPECT_EQ(AFCAS_VsSel, 4000);
  // The way from 4000 down to -8000 is 12000, so 130 steps reach the limit only if each is at
  // least 93: 130 times 92 is 11960. A finer step would need a larger count here.
  for (int i = 0; i < 130; ++i) AFCAS_SetVerticalMode(15);
  EXPECT_EQ(AFCAS_VsSel, -8000);
  EXPECT_EQ(std::u16string(AFCAS_VsWindowText.data()), u"-8000");
  // The V/S controller has to receive the limited selection too, not only the window.
  EXPECT_EQ(AFCAS_Controllers[AFCAS_CTL_VS_PITCH].Auxiliary, -8000.0f);
}

// PROF descent takes the FMS's descent vertical speed as the path law's reference and the
// present vertical speed as the V/S controller's target.
TEST_F(Autoflight, ProfDescentStartsThePathLawFromTheFmsDescentRate) {
  AFCAS_SetApState(7);
  VNAV_TargetVs = -1850;  // what the FMS's vertical guidance computed for the descent path
  // Zeroed first, so that the -1850 expected below can only have come from the command.
  AFCAS_Controllers[AFCAS_CTL_PROFILE_PITCH].Auxiliary = 0.0f;
  AFCAS_SetVerticalMode(33);
  EXPECT_EQ(AFCAS_VerticalMode, 0x45);
  EXPECT_EQ(Text(FMA_VERTICAL_ACTIVE), u"  DES");
  EXPECT_EQ(AFCAS_Controllers[AFCAS_CTL_PROFILE_PITCH].Auxiliary, -1850.0f);
  EXPECT_EQ(AFCAS_Controllers[AFCAS_CTL_PROFILE_PITCH].ResetRequest, 1);
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

constexpr size_t kBlockBytes = 2502;
// The first four terms, 4 + 1512 + 12 + 32 = 1560, are where the state block starts, the same sum
// as kStateBlock further down; the monitor words follow 870 bytes into it, at 2430. A change of
// the saved layout has to be carried into both sums.
constexpr size_t kLateralMonitorOffset = 4 + 18 * 84 + 12 + 32 + 870;
// Skips three 4-byte words: the lateral monitor, the receiver and the vertical monitor. The
// colours start at 2442, one word per field, which leaves 60 bytes or 15 words up to the end of
// the block.
constexpr size_t kColourOffset = kLateralMonitorOffset + 12;

// Saves into memory. Comparing two such strings checks the whole saved state at once, but says
// nothing about state that is not saved.
std::string SavedBlock() {
  PanelStateFile file;
  AFCAS_SaveState(file);
  return file.bytes;
}

// Any outcome of the load has to be read from the module's state afterwards, which is why the
// tests below compare that state before and after.
void LoadBlock(const std::string& bytes) {
  PanelStateFile file{bytes, 0, true, false};
  AFCAS_LoadState(file);
}

TEST_F(Autoflight, SavedBlockRestoresModesTextsColoursAndMonitors) {
  bench_->clickCommand(kEfisModeUp, 1);  // ND on ARC with VOR: V/L can be armed
  AFCAS_SetApState(7);
  AFCAS_SetLateralMode(3);
  AFCAS_SetLateralMode(8);   // V/L armed
  AFCAS_SetVerticalMode(17);  // G/S armed
  AFCAS_SetVerticalMode(43);  // flashing amber ALT
  AFCAS_SetFmaColour(FMA_THRUST_ACTIVE, FMA_MAGENTA);
  const std::string saved = SavedBlock();
  ASSERT_EQ(saved.size(), kBlockBytes);
  // Copied by value, since the commands below overwrite the live fields.
  const auto fields = AFCAS_FmaFields;
  const int32_t lateral = AFCAS_LateralMode, vertical = AFCAS_VerticalMode, hdg = AFCAS_HdgSelect;

  AFCAS_SetApState(8);
  AFCAS_SetLateralMode(1);
  // Makes sure the monitor really changed; otherwise the check after loading would pass without
  // the load doing anything.
  ASSERT_NE(AFCAS_LateralArmedMonitor, AFCAS_LAT_MONITOR_VORLOC);
  LoadBlock(saved);

  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_AP1);
  EXPECT_EQ(AFCAS_LateralMode, lateral);
  EXPECT_EQ(AFCAS_VerticalMode, vertical);
  EXPECT_EQ(AFCAS_HdgSelect, hdg);
  EXPECT_EQ(AFCAS_LateralArmedMonitor, AFCAS_LAT_MONITOR_VORLOC);
  EXPECT_EQ(AFCAS_NavReceiver, AFCAS_RECEIVER_VOR1);
  EXPECT_EQ(AFCAS_VerticalArmedMonitor, AFCAS_VERT_MONITOR_GS);
  for (int i = 0; i < kFmaFieldCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Text(i), std::u16string(fields[static_cast<size_t>(i)].text.data()));
    EXPECT_EQ(AFCAS_FmaFields[static_cast<size_t>(i)].blink, fields[static_cast<size_t>(i)].blink);
    // Magenta does not survive the block: the thrust field was set to it above and comes back
    // white. The second save still equals the first, so the difference is already lost when
    // saving.
    int32_t expected = i == FMA_THRUST_ACTIVE ? FMA_WHITE : fields[static_cast<size_t>(i)].colour;
    EXPECT_EQ(AFCAS_FmaFields[static_cast<size_t>(i)].colour, expected);
  }
  EXPECT_EQ(SavedBlock(), saved);
}

TEST_F(Autoflight, SavedBlockWithUnknownIndicesLoadsThemAsNone) {
  bench_->clickCommand(kEfisModeUp, 1);
  // Arms both axes first, so that the monitors and the receiver are set when the block is loaded
  // and the NONE values below must come from the load.
  AFCAS_SetApState(7);
  AFCAS_SetLateralMode(8);
  AFCAS_SetVerticalMode(17);
  std::string saved = SavedBlock();
  // The three words get a number that is too high, a negative one and the largest possible one, so
  // that both ends of the index check are exercised.
  PutWord(saved, kLateralMonitorOffset, 5);
  PutWord(saved, kLateralMonitorOffset + 4, -1);
  PutWord(saved, kLateralMonitorOffset + 8, 0x7FFFFFFF);
  PutWord(saved, kColourOffset + 4 * FMA_LATERAL_ACTIVE, 4);
  LoadBlock(saved);
  EXPECT_EQ(AFCAS_LateralArmedMonitor, AFCAS_LAT_MONITOR_NONE);
  EXPECT_EQ(AFCAS_NavReceiver, AFCAS_RECEIVER_NONE);
  EXPECT_EQ(AFCAS_VerticalArmedMonitor, AFCAS_VERT_MONITOR_NONE);
  EXPECT_EQ(AFCAS_FmaFields[FMA_LATERAL_ACTIVE].colour, FMA_WHITE);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_AP1);  // the rest of the block is taken
  // No expectation follows: with no monitor set, both calls simply have to return.
  AFCAS_RunLateralArmedMonitor();
  AFCAS_RunVerticalArmedMonitor();
}

// Unlike an unknown monitor or colour index, which is replaced by a default, one bad word of this
// kind makes the load refuse the whole block.
TEST_F(Autoflight, SavedBlockWithAnOutOfRangeWordChangesNothing) {
  constexpr size_t kStateBlock = 4 + 18 * 84 + 12 + 32;
  struct Case {
    const char* name;
    size_t offset;
    int32_t value;
  };
  // Several values lie one step past a limit, such as 360 for a heading, 4100 against 4000 and
  // 40100 against 40000. 0x7FC00000 and 0x7F800000 are the bit patterns of a float NaN and of
  // infinity.
  const Case kCases[] = {
      {"AP state 7", kStateBlock + 0, 7},
      {"heading selection 360", kStateBlock + 104, 360},
      {"VS selection 4100", kStateBlock + 388, 4100},
      {"altitude selection 40100", kStateBlock + 392, 40100},
      {"roll gain not a number", 4, 0x7FC00000},
      {"flight-path angle infinite", kStateBlock + 810, 0x7F800000},
      {"lateral mode 0x5F", kStateBlock + 12, 0x5F},
      {"vertical mode -7", kStateBlock + 24, -7},
      {"speed mode 0x42", kStateBlock + 32, 0x42},
      {"remembered vertical mode 0x99", kStateBlock + 420, 0x99},
      {"remembered VS selection 9000", kStateBlock + 424, 9000},
      {"IAS selection 0x7FFFFFFF", kStateBlock + 436, 0x7FFFFFFF},
      {"Mach selection 1000", kStateBlock + 440, 1000},
      {"speed deviation threshold 7", kStateBlock + 460, 7},
      {"thrust mode 0x12345", kStateBlock + 742, 0x12345},
  };
  AFCAS_SetApState(7);
  AFCAS_SetLateralMode(3);
  const std::string good = SavedBlock();
  // The good block has AP1 engaged while the live state is off, so even a partly taken block would
  // show.
  AFCAS_SetApState(8);
  const std::string before = SavedBlock();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // A fresh copy for each row, so that exactly one word is bad at a time.
    std::string bad = good;
    PutWord(bad, c.offset, c.value);
    LoadBlock(bad);
    EXPECT_EQ(AFCAS_ApState, AFCAS_AP_OFF);
    // Words ahead of the bad one must not have been taken either. The thrust mode lies at 1560 +
    // 742 = 2302, so a loader storing values as it read them would already have changed most of
    // the state.
    EXPECT_EQ(SavedBlock(), before);
  }
  // The unaltered block does load, so the refusals above were due to the single changed word.
  LoadBlock(good);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_AP1);
}

TEST_F(Autoflight, ShortSavedBlockChangesNothing) {
  AFCAS_SetApState(7);
  AFCAS_SetLateralMode(3);
  std::string saved = SavedBlock();
  AFCAS_SetApState(8);
  const std::string before = SavedBlock();
  // Cuts off only the last word, leaving 2498 bytes. Everything before it is valid, and the block
  // still has to be refused as a whole.
  saved.resize(kBlockBytes - 4);
  LoadBlock(saved);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_OFF);
  EXPECT_EQ(SavedBlock(), before);
}

}  // namespace
