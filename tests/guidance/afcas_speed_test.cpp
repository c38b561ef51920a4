// The speed and autothrottle modes in flight on the autoflight bench: the speed knob and its
// presets, the off-target cycle of the throttle speed modes, the thrust-rating refusals near the
// ground, the autothrottle's drop-outs, the idle reference and the managed speed target.
#include <gtest/gtest.h>

#include <string>

#include "fms/atmosphere.h"
#include "fms/fms.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/fac.h"
#include "systems/eng.h"
#include "tests/guidance/afcas_bench.h"

using afcastest::AutoflightBench;

namespace {

constexpr int kAtsButton = 8;

std::u16string Text(int field) { return std::u16string(AFCAS_FmaText(field)); }

class SpeedModes : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_->aircraft().mach(0.72).ias(250);
    bench_->runFrames(2);
  }
  // The air data's IAS after `knots` is flown for a frame.
  void FlyAt(double knots) {
    bench_->aircraft().ias(knots);
    bench_->runFrames(1);
  }
  void AutothrottleOn() {
    bench_->clickCommand(kAtsButton, afcastest::kLeftClick);
    ASSERT_NE(AFCAS_ThrustMode, 0);
  }
  AutoflightBench bench_;
};

TEST_F(SpeedModes, KnobStopsAtItsLimitsAndStepsMachInFives) {
  struct Case {
    int32_t machSelected, start, command, expected;
  };
  const Case kCases[] = {
      {0, 399, 7, 399}, {0, 100, 8, 100}, {0, 250, 9, 260}, {0, 105, 10, 100},
      {1, 800, 7, 800}, {1, 600, 8, 600}, {1, 780, 7, 785}, {1, 760, 9, 800},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.start) + " command " + std::to_string(c.command));
    AFCAS_MachSelected = c.machSelected;
    int32_t& target = c.machSelected == 1 ? AFCAS_MachTarget : AFCAS_IasTarget;
    target = c.start;
    const int32_t command = AFCAS_SpeedCommand;
    AFCAS_SetSpeedMode(c.command);
    EXPECT_EQ(target, c.expected);
    EXPECT_EQ(AFCAS_SpeedCommand, command);
    EXPECT_EQ(AFCAS_SpeedDeviationThreshold, kAfcasDeviationReset);
  }
}

TEST_F(SpeedModes, EmptyMachTargetPresetsToTheNearestFive) {
  struct Case {
    double mach;
    int32_t preset;
  };
  for (const Case& c : {Case{0.782, 780}, Case{0.784, 785}, Case{0.788, 790}}) {
    SCOPED_TRACE(c.mach);
    bench_->aircraft().mach(c.mach);
    bench_->runFrames(1);
    AFCAS_MachSelected = 1;
    AFCAS_MachTarget = kAfcasNoSelection;
    AFCAS_SetSpeedMode(11);
    EXPECT_EQ(AFCAS_MachTarget, c.preset);
    EXPECT_EQ(Text(FMA_SPEED_ARMED), u"  M ");
  }
}

// After a target change the off-target test waits until the speed was once within 5 kt; then
// 15 kt off flashes the mode and raises " AFCAS TARGET", and within 10 kt ends it.
TEST_F(SpeedModes, OffTargetCycleOfTheSelectedThrottleSpeed) {
  AutothrottleOn();
  AFCAS_IasTarget = 250;
  AFCAS_SetSpeedMode(14);
  ASSERT_EQ(AFCAS_SpeedMode, 0x48);
  AFCAS_IasTarget = 280;  // the knob moves the target 30 kt away
  AFCAS_SetSpeedMode(11);
  AFCAS_SpeedModeMonitor();
  EXPECT_EQ(AFCAS_SpeedMode, 0x48);
  EXPECT_EQ(AFCAS_SpeedDeviationThreshold, kAfcasDeviationReset);

  FlyAt(276);
  AFCAS_SpeedModeMonitor();
  EXPECT_EQ(AFCAS_SpeedDeviationThreshold, kAfcasDeviationArmed);
  EXPECT_EQ(AFCAS_SpeedMode, 0x48);

  FlyAt(264);
  AFCAS_SpeedModeMonitor();
  EXPECT_EQ(AFCAS_SpeedMode, 0x49);
  EXPECT_EQ(AFCAS_FmaFields[FMA_SPEED_ACTIVE].blink, kFmaBlinkShown);
  EXPECT_NE(AFCAS_AlertIndicators[AFCAS_ALERT_TARGET], 0);
  EXPECT_EQ(AFCAS_ThrustMode, 0x90);
  EXPECT_EQ(AFCAS_FmaFields[FMA_THRUST_ACTIVE].colour, FMA_MAGENTA);

  FlyAt(271);
  AFCAS_SpeedModeMonitor();
  EXPECT_EQ(AFCAS_SpeedMode, 0x48);
  EXPECT_EQ(AFCAS_FmaFields[FMA_SPEED_ACTIVE].blink, kFmaSteady);
  EXPECT_EQ(AFCAS_AlertIndicators[AFCAS_ALERT_TARGET], 0);
}

TEST_F(SpeedModes, ThrustCommand18ShowsIdleAboveTheTargetAndTheBareRatingBelow) {
  AutothrottleOn();
  AFCAS_SelectThrustRating(AFCAS_RATING_CLB);
  for (auto [target, text] : {std::pair{240.0f, std::u16string(u"  LL")}, std::pair{260.0f, std::u16string(u"CLB")}}) {
    AFCAS_Controllers[AFCAS_CTL_IAS_EPR].Target = target;
    AFCAS_SetThrustMode(18);
    EXPECT_EQ(Text(FMA_THRUST_ACTIVE), text);
    EXPECT_EQ(AFCAS_FmaFields[FMA_THRUST_ACTIVE].colour, FMA_MAGENTA);
    EXPECT_EQ(AFCAS_ThrustMode, 0x90);
  }
}

TEST_F(SpeedModes, ManualSpeedInFlightWithTheAutothrottleBecomesIasSelected) {
  AutothrottleOn();
  ASSERT_EQ(AFCAS_ApState, AFCAS_AP_OFF);
  AFCAS_SetSpeedMode(1);
  EXPECT_EQ(AFCAS_SpeedMode, 0x48);
  EXPECT_EQ(AFCAS_SpeedCommand, 14);
}

// Airborne below 400 ft above the ground only GA is taken; at 400 ft of height but below 400 ft
// of radio altitude the other ratings are refused.
TEST_F(SpeedModes, RatingRefusalsNearTheGround) {
  struct Case {
    double height;
    int32_t radio;
    int32_t index, expected;
  };
  const Case kCases[] = {
      {399, 399, AFCAS_RATING_CLB, AFCAS_RATING_MCT}, {399, 399, AFCAS_RATING_GA, AFCAS_RATING_GA},
      {400, 399, AFCAS_RATING_CLB, AFCAS_RATING_MCT}, {400, 399, AFCAS_RATING_GA, AFCAS_RATING_GA},
      {400, 400, AFCAS_RATING_CLB, AFCAS_RATING_CLB}, {5000, 2500, AFCAS_RATING_MAN, AFCAS_RATING_MAN},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.height) + " " + std::to_string(c.radio) + " " + std::to_string(c.index));
    AFCAS_SelectThrustRating(AFCAS_RATING_MCT);
    ASSERT_EQ(AFCAS_ThrustRating, AFCAS_RATING_MCT);
    ADS_HeightAboveGround = c.height;
    ADS_RadioAltitude = {c.radio, c.radio};
    AFCAS_SelectThrustRating(c.index);
    EXPECT_EQ(AFCAS_ThrustRating, c.expected);
    ADS_HeightAboveGround = 30000;
    ADS_RadioAltitude = {2500, 2500};
  }
}

TEST_F(SpeedModes, TakeoffThrustKeepsFlexAndSelectsToOtherwise) {
  bench_->aircraft().onGround(true);
  bench_->runFrames(1);
  AutothrottleOn();
  AFCAS_SelectThrustRating(AFCAS_RATING_FLEX);
  AFCAS_SetThrustMode(4);
  EXPECT_EQ(AFCAS_ThrustRating, AFCAS_RATING_FLEX);
  EXPECT_EQ(std::u16string(AFCAS_ThrustRatingText.data()), u"TO");
  EXPECT_EQ(AFCAS_ThrustMode, 0x20);
  AFCAS_SelectThrustRating(AFCAS_RATING_CLB);
  AFCAS_SetThrustMode(4);
  EXPECT_EQ(AFCAS_ThrustRating, AFCAS_RATING_TO);
}

// A deployed reverser in take-off thrust, the ground in rating thrust and the last 50 ft.
TEST_F(SpeedModes, ThrustDropOuts) {
  AutothrottleOn();
  AFCAS_SelectThrustRating(AFCAS_RATING_CLB);
  AFCAS_SetThrustMode(4);
  ENG_Epr[0].reverserDeployed = 1;
  AFCAS_ThrustModeMonitor();
  EXPECT_EQ(AFCAS_ThrustMode, 0x00);
  ENG_Epr[0].reverserDeployed = 0;

  AutothrottleOn();
  AFCAS_SetThrustMode(5);
  ASSERT_EQ(AFCAS_ThrustMode, 0x30);
  ADS_RadioAltitude = {49, 49};
  AFCAS_ThrustModeMonitor();
  EXPECT_EQ(AFCAS_ThrustMode, 0x60);
  EXPECT_EQ(Text(FMA_THRUST_ACTIVE), u" RET");

  AFCAS_SetThrustMode(5);
  bench_->aircraft().onGround(true);
  bench_->runFrames(1);
  AFCAS_SetThrustMode(5);
  ADS_RadioAltitude = {0, 0};
  AFCAS_ThrustMode = 0x80;
  AFCAS_ThrustModeMonitor();
  EXPECT_NE(AFCAS_ThrustMode, 0x80);
}

TEST_F(SpeedModes, ManualThrustInFlightReissuesTheLastCommandOnTheNextPass) {
  AutothrottleOn();
  AFCAS_SetThrustMode(5);
  AFCAS_SetThrustMode(2);
  EXPECT_EQ(AFCAS_ThrustMode, 0x10);
  EXPECT_EQ(AFCAS_ThrustReapply, 1);
  AFCAS_ThrustModeMonitor();
  EXPECT_EQ(AFCAS_ThrustMode, 0x30);
  EXPECT_EQ(AFCAS_ThrustReapply, 0);
}

TEST(IdleReference, RisesBetween25000And29000Ft) {
  struct Case {
    int32_t altitude, epr;
  };
  for (const Case& c : {Case{24999, 100}, Case{25000, 100}, Case{27000, 103}, Case{28999, 106}, Case{29000, 108}}) {
    SCOPED_TRACE(c.altitude);
    EXPECT_EQ(AFCAS_IdleEprReference(c.altitude), c.epr);
  }
}

// The managed target from the FMS schedules: the climb schedule's CAS, its Mach above the
// crossover, the speed limit below its altitude and green dot while decelerating.
TEST_F(SpeedModes, ManagedTargetFollowsTheFmsSchedules) {
  FMS_FlightPhase = 20;
  FMS_ClimbSpeed = {300, 0.78f, 29000};
  FMS_CruiseSpeed = {280, 0.76f, 30000};
  FMS_SpeedLimit = 250;
  FMS_SpeedLimitAlt = 10000;
  FMS_ThrRedAltitude = 1500;
  struct Case {
    int32_t altitude, decel, expected, mach;
  };
  const int32_t machCas = static_cast<int32_t>(PERF_MachToCas(0.78, 33000));
  const Case kCases[] = {
      {20000, 0, 300, 0}, {9900, 0, 250, 0}, {33000, 0, machCas, 1}, {20000, 2, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.altitude);
    ADS_AirData[0].Altitude = c.altitude;
    ADS_AirData[0].GreenDot = 210;
    AFCAS_DecelState = c.decel;
    const int32_t expected = c.decel == 2 ? 210 : c.expected;
    EXPECT_EQ(AFCAS_ComputeProfileSpeedTarget(), expected);
    EXPECT_EQ(AFCAS_ProfileMach, c.mach);
    EXPECT_EQ(AFCAS_SpeedTarget, expected);
  }
}

}  // namespace
