// The display selector and the thrust rating panel on a powered bench, clicked by their XML
// command numbers: the page selection, the brightness knobs and the swap, the rating buttons and
// the flex or manual EPR knob, and the lights without AC power.
#include <gtest/gtest.h>

#include <string>

#include "display/mfdu.h"
#include "guidance/afcas.h"
#include "guidance/mfds.h"
#include "host/bench.h"
#include "systems/antiice.h"
#include "systems/elec.h"

using simhost::Bench;

namespace {

constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kEng = 80, kSts = 81, kApu = 82, kWxr = 83, kBrightADown = 84, kBrightAUp = 85, kBrightBDown = 86,
              kXfr = 88, kFlex = 129, kToga = 130, kClb = 131, kMct = 133, kManFlex = 134, kKnobUp = 135,
              kKnobDown = 265;

class Selector : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_ = Bench::Powered();
    bench_->aircraft().onGround(true);
    for (int command : {102, 103, 99, 100, 106, 95, 97, 96, 98}) bench_->clickCommand(command, kLeft);
    bench_->runFrames(2);
    ASSERT_NE(ELEC_AcPowerOnline, 0);
  }
  double Var(const std::string& name) { return bench_->var(name); }
  std::unique_ptr<Bench> bench_;
};

TEST_F(Selector, EngTwiceReturnsToTheSystemPageAndApuTakesTheSelection) {
  bench_->clickCommand(kEng, kLeft);
  EXPECT_EQ(MFDS_PageRequest, 2);
  EXPECT_EQ(Var("MFDS_ENG_Sel"), 1.0);
  bench_->clickCommand(kApu, kLeft);
  EXPECT_EQ(MFDS_PageRequest, 3);
  EXPECT_EQ(Var("MFDS_ENG_Sel"), 0.0);
  EXPECT_EQ(Var("MFDS_APU_Sel"), 1.0);
  bench_->clickCommand(kEng, kLeft);
  bench_->clickCommand(kEng, kLeft);
  EXPECT_EQ(MFDS_PageRequest, 1);
  EXPECT_EQ(Var("MFDS_ENG_Sel"), 0.0);
  EXPECT_EQ(Var("MFDS_APU_Sel"), 0.0);
}

TEST_F(Selector, StatusWhileTheWeatherPageShowsReturnsToTheSystemPage) {
  bench_->clickCommand(kWxr, kLeft);
  ASSERT_EQ(MFDS_PageRequest, 4);
  bench_->clickCommand(kSts, kLeft);
  EXPECT_EQ(MFDS_PageRequest, 1);
  EXPECT_EQ(MFDS_StatusSelected, 1);
  EXPECT_EQ(Var("MFDS_STS_Sel"), 1.0);
}

// Steps of 5 (left) and 20 (right) stop at 0 and 239 without wrapping in the byte; A at 0 moves
// the pages to the other unit and turning it up swaps them back.
TEST_F(Selector, BrightnessStopsAtItsEndsAndAAtZeroSwaps) {
  MFDS_LeftMfduBrightness = 235;
  bench_->clickCommand(kBrightAUp, kRight);
  EXPECT_EQ(MFDS_LeftMfduBrightness, 239);
  MFDS_LeftMfduBrightness = 15;
  ASSERT_EQ(MFDU_DisplaysSwapped, 0);
  bench_->clickCommand(kBrightADown, kRight);
  EXPECT_EQ(MFDS_LeftMfduBrightness, 0);
  EXPECT_NE(MFDU_DisplaysSwapped, 0);
  bench_->clickCommand(kBrightAUp, kLeft);
  EXPECT_EQ(MFDS_LeftMfduBrightness, 5);
  EXPECT_EQ(MFDU_DisplaysSwapped, 0);
  MFDS_RightMfduBrightness = 3;
  bench_->clickCommand(kBrightBDown, kLeft);
  EXPECT_EQ(MFDS_RightMfduBrightness, 0);
  EXPECT_EQ(MFDS_StatusSelected, 1);
}

TEST_F(Selector, XfrFromTheSystemPageSelectsTheEnginePage) {
  bench_->clickCommand(kEng, kLeft);
  bench_->clickCommand(kEng, kLeft);
  ASSERT_EQ(MFDS_PageRequest, 1);
  bench_->clickCommand(kXfr, kLeft);
  EXPECT_NE(MFDU_DisplaysSwapped, 0);
  EXPECT_EQ(MFDS_PageRequest, 2);
  EXPECT_EQ(Var("MFDS_XFR_Sel"), 1.0);
}

TEST_F(Selector, RatingButtonsLightOneLamp) {
  struct Case {
    int command;
    const char* lit;
  };
  for (const Case& c : {Case{kClb, "MFDS_TRP_CLB_Sel"}, Case{kMct, "MFDS_TRP_MCT_Sel"}, Case{kToga, "MFDS_TRP_TOGA_Sel"}}) {
    SCOPED_TRACE(c.lit);
    bench_->clickCommand(c.command, kLeft);
    for (const char* name : {"MFDS_TRP_FLEX_Sel", "MFDS_TRP_TOGA_Sel", "MFDS_TRP_CLB_Sel", "MFDS_TRP_CRZ_Sel",
                             "MFDS_TRP_MCT_Sel", "MFDS_TRP_MAN_Sel"}) {
      EXPECT_EQ(Var(name), std::string(name) == c.lit ? 1.0 : 0.0) << name;
    }
  }
}

// The flex temperature never goes below the outside air; the manual EPR stays within 110..190.
TEST_F(Selector, FlexNeverBelowTheOutsideAirAndManualEprWithinItsRange) {
  ANTIICE_OutsideAirTemp = 12;
  bench_->clickCommand(kToga, kLeft);
  bench_->clickCommand(kFlex, kLeft);
  EXPECT_EQ(AFCAS_FlexTemperature, 12);
  bench_->clickCommand(kKnobDown, kLeft);
  bench_->clickCommand(kKnobDown, kRight);
  EXPECT_EQ(AFCAS_FlexTemperature, 12);
  bench_->clickCommand(kKnobUp, kRight);
  bench_->clickCommand(kKnobUp, kLeft);
  EXPECT_EQ(AFCAS_FlexTemperature, 23);

  bench_->clickCommand(kManFlex, kLeft);
  ASSERT_EQ(AFCAS_ThrustRating, AFCAS_RATING_MAN);
  EXPECT_EQ(Var("MFDS_TRP_MANFLX"), 1.0);
  AFCAS_ManualEpr = 185;
  for (int i = 0; i < 8; ++i) bench_->clickCommand(kKnobUp, kLeft);
  EXPECT_EQ(AFCAS_ManualEpr, 190);
  AFCAS_ManualEpr = 115;
  bench_->clickCommand(kKnobDown, kRight);
  for (int i = 0; i < 8; ++i) bench_->clickCommand(kKnobDown, kLeft);
  EXPECT_EQ(AFCAS_ManualEpr, 110);
}

// Without AC power every rating light is dark, MAN and MAN FLX too, and the flex reads -99.
TEST_F(Selector, NoAcPowerDarkensAllSevenLightsAndTheFlex) {
  bench_->clickCommand(kManFlex, kLeft);
  ASSERT_EQ(Var("MFDS_TRP_MAN_Sel"), 1.0);
  ASSERT_EQ(Var("MFDS_TRP_MANFLX"), 1.0);
  ELEC_AcPowerOnline = 0;
  MFDS_RefreshTrpLights();
  for (const char* name : {"MFDS_TRP_FLEX_Sel", "MFDS_TRP_TOGA_Sel", "MFDS_TRP_CLB_Sel", "MFDS_TRP_CRZ_Sel",
                           "MFDS_TRP_MCT_Sel", "MFDS_TRP_MAN_Sel", "MFDS_TRP_MANFLX"}) {
    EXPECT_EQ(Var(name), 0.0) << name;
  }
  EXPECT_EQ(AFCAS_FlexTemperature, -99);
}

}  // namespace
