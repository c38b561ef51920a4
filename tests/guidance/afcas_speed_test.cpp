// The speed and autothrottle modes in flight on the autoflight bench: the speed knob and its
// presets, the off-target cycle of the throttle speed modes, the thrust-rating refusals near the
// ground, the autothrottle's drop-outs, the idle reference and the managed speed target.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "cdu/cdu_engine.h"
#include "core/state.h"
#include "fms/atmosphere.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/fac.h"
#include "guidance/srcsel.h"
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

// The managed target by the part of the flight: the strategic climb schedule up to the top of
// descent (the cruise too, as the predictions fly it), the descent schedule after; each
// replaced by that phase's tactical schedule when it has one (a CAS above 90).
TEST_F(SpeedModes, ManagedTargetTakesThePhasesSchedule) {
  FMS_ClimbSpeedDefault = {270, 0.70f, 29000};
  FMS_DescentSpeedDefault = {300, 0.75f, 29000};
  FMS_SpeedLimitAlt = 10000;
  struct Case {
    const char* name;
    int32_t phase, altitude;
    SpeedSchedule climb, cruise, descent;  // the tactical schedules
    int32_t expected, mach;
  };
  constexpr SpeedSchedule kNone = {0, 0.0f, 0};
  const int32_t descentMach = static_cast<int32_t>(PERF_MachToCas(0.75, 31000));
  const Case kCases[] = {
      {"climb", 30, 15000, kNone, kNone, kNone, 270, 0},
      {"cruise without a cruise speed", 40, 15000, kNone, kNone, kNone, 270, 0},
      {"descent", 50, 15000, kNone, kNone, kNone, 300, 0},
      {"approach", 60, 15000, kNone, kNone, kNone, 300, 0},
      {"descent above the crossover", 50, 31000, kNone, kNone, kNone, descentMach, 1},
      {"tactical climb", 30, 15000, {230, 0.7f, 29000}, {250, 0.7f, 29000}, {310, 0.7f, 29000}, 230, 0},
      {"tactical cruise", 40, 15000, {230, 0.7f, 29000}, {250, 0.7f, 29000}, {310, 0.7f, 29000}, 250, 0},
      {"tactical descent", 50, 15000, {230, 0.7f, 29000}, {250, 0.7f, 29000}, {310, 0.7f, 29000}, 310, 0},
      {"tactical 90 is none", 50, 15000, kNone, kNone, {90, 0.7f, 29000}, 300, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FMS_FlightPhase = c.phase;
    ADS_AirData[0].Altitude = c.altitude;
    FMS_ClimbSpeed = c.climb;
    FMS_CruiseSpeed = c.cruise;
    FMS_DescentSpeed = c.descent;
    EXPECT_EQ(AFCAS_ComputeProfileSpeedTarget(), c.expected);
    EXPECT_EQ(AFCAS_ProfileMach, c.mach);
  }
}

// Below the thrust-reduction altitude the take-off speed max(V2 + 10, IAS) is recorded; below
// the acceleration altitude it caps the target.
TEST_F(SpeedModes, ManagedTargetHoldsTheTakeoffSpeedUpToTheAccelerationAltitude) {
  FMS_FlightPhase = 20;
  FMS_ThrRedAltitude = 1500;
  FMS_AccelAltitude = 3000;
  CDU_V2Speed = 140;
  struct Case {
    int32_t altitude, iasKt, expected;
  };
  const Case kCases[] = {
      {1000, 130, 150},   // V2 + 10 above the IAS
      {1400, 160, 160},   // the IAS above V2 + 10
      {2000, 175, 160},   // recorded no more: the last take-off speed caps
      {3000, 180, 250},   // at the acceleration altitude: the speed limit
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.altitude);
    ADS_AirData[0].Altitude = c.altitude;
    ADS_AirData[0].Ias = c.iasKt * 10;
    EXPECT_EQ(AFCAS_ComputeProfileSpeedTarget(), c.expected);
    EXPECT_EQ(AFCAS_ProfileMach, 0);
  }
}

// The next leg with a speed constraint applies in its own part of the flight: in the climb and
// the cruise only when it lowers the target, in the descent in its place; its Mach above
// 20000 ft when the aircraft is above the leg's altitude constraint.
TEST_F(SpeedModes, ManagedTargetObeysTheNextSpeedConstraint) {
  FMS_ClimbSpeedDefault = {280, 0.70f, 29000};
  FMS_DescentSpeedDefault = {280, 0.70f, 29000};
  struct Leg {
    int32_t segment, cas;
    float mach;
    int32_t altitude;  // the altitude constraint, 0 none
  };
  struct Case {
    const char* name;
    int32_t phase, altitude;
    Leg next, after;  // legs 2 and 3; a CAS of 0 has no speed constraint
    int32_t expected, mach;
  };
  const int32_t machCas = static_cast<int32_t>(PERF_MachToCas(0.72, 30000));
  const Case kCases[] = {
      {"climb, lower", 30, 15000, {0, 220, 0.7f, 0}, {0, 0, 0.0f, 0}, 220, 0},
      {"climb, higher", 30, 15000, {0, 300, 0.7f, 0}, {0, 0, 0.0f, 0}, 280, 0},
      {"descent, higher", 50, 15000, {2, 300, 0.7f, 0}, {0, 0, 0.0f, 0}, 300, 0},
      {"descent, Mach above the constraint", 50, 30000, {2, 300, 0.72f, 25000}, {0, 0, 0.0f, 0}, machCas, 1},
      {"descent, IAS below 20000 ft", 50, 30000, {2, 300, 0.72f, 19000}, {0, 0, 0.0f, 0}, 300, 0},
      {"a descent leg while climbing", 30, 15000, {2, 220, 0.7f, 0}, {0, 0, 0.0f, 0}, 280, 0},
      {"only the next constrained leg", 30, 15000, {2, 220, 0.7f, 0}, {0, 200, 0.7f, 0}, 280, 0},
      {"past an unconstrained leg", 30, 15000, {0, 0, 0.0f, 0}, {0, 200, 0.7f, 0}, 200, 0},
  };
  FPLN_Primary.LegCount = 4;
  FPLN_Primary.ActiveLeg = 1;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FMS_FlightPhase = c.phase;
    ADS_AirData[0].Altitude = c.altitude;
    const Leg legs[] = {{0, 0, 0.0f, 0}, c.next, c.after};
    for (int i = 0; i < 3; ++i) {
      FlightPlanLeg& leg = FPLN_Primary.Legs[i + 1];
      leg.Segment = legs[i].segment;
      leg.HasSpeedConstraint = legs[i].cas > 0 ? 1 : 0;
      leg.SpeedConstraint = {legs[i].cas, legs[i].mach, 29000};
      leg.HasAltConstraint = legs[i].altitude > 0 ? 1 : 0;
      leg.AltConstraint = legs[i].altitude;
    }
    EXPECT_EQ(AFCAS_ComputeProfileSpeedTarget(), c.expected);
    EXPECT_EQ(AFCAS_ProfileMach, c.mach);
  }
}

// The low-speed monitor compares side 1's IAS (250 kt) with the limits of the air data that the
// captain's source selection names: below Vls - 5 it presses TOGA (the GA rating) and engages
// the autothrottle, above Vmax it engages the autothrottle alone.
TEST_F(SpeedModes, LowSpeedMonitorReadsTheLimitsOfTheSelectedAirData) {
  struct Case {
    const char* name;
    int32_t adcSource;
    int32_t vls1, vmax1, vls2, vmax2;
    bool engaged;
    int32_t rating;
  };
  const Case kCases[] = {
      {"side 1 within its limits", 0, 200, 300, 270, 240, false, AFCAS_RATING_CLB},
      {"side 2 slow", 1, 200, 300, 270, 300, true, AFCAS_RATING_GA},
      {"side 2 fast", 1, 200, 300, 150, 240, true, AFCAS_RATING_CLB},
      {"side 1 fast", 0, 200, 240, 200, 300, true, AFCAS_RATING_CLB},
  };
  ASSERT_TRUE(FAC_At1Engaged != 0 || FAC_At2Engaged != 0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AFCAS_SetThrustMode(1);
    AFCAS_SelectThrustRating(AFCAS_RATING_CLB);
    SRCSEL_AdcSource = c.adcSource;
    ADS_AirData[0].Ias = 2500;
    ADS_AirData[0].Vls = c.vls1;
    ADS_AirData[0].Vmax = c.vmax1;
    ADS_AirData[1].Vls = c.vls2;
    ADS_AirData[1].Vmax = c.vmax2;
    AFCAS_LowSpeedMonitor();
    EXPECT_EQ(AFCAS_ThrustMode != 0, c.engaged);
    EXPECT_EQ(AFCAS_ThrustRating, c.rating);
  }
}

// The rating's text and the panel's refresh flag travel in the autoflight's saved block (the
// text where the state block has 4 wide characters at 96, the flag in the word at 464); a
// block whose text is no rating's or whose flag is not 0 or 1 is refused whole.
TEST(ThrustRatingSavedBlock, TextAndRefreshFlagRoundTripAndBadOnesKeepTheDefaults) {
  constexpr size_t kStateBlock = 4 + 18 * 84 + 12 + 32;
  constexpr size_t kTextOffset = kStateBlock + 96, kFlagOffset = kStateBlock + 464;
  auto save = [] {
    PanelStateFile file;
    AFCAS_SaveState(file);
    return file.bytes;
  };
  auto load = [](const std::string& bytes) {
    PanelStateFile file{bytes, 0, true, false};
    AFCAS_LoadState(file);
  };
  auto setRating = [](std::u16string_view text, int32_t refresh) {
    AFCAS_ThrustRatingText.fill(u'\0');
    std::copy(text.begin(), text.end(), AFCAS_ThrustRatingText.begin());
    AFCAS_ThrustRatingRefresh = refresh;
  };
  auto rating = [] { return std::u16string(AFCAS_ThrustRatingText.data()); };
  setRating(u"MCT", 1);
  const std::string saved = save();
  setRating(u"", 0);
  load(saved);
  EXPECT_EQ(rating(), u"MCT");
  EXPECT_EQ(AFCAS_ThrustRatingRefresh, 1);
  EXPECT_EQ(save(), saved);

  struct Case {
    const char* name;
    size_t offset;
    std::string bytes;
  };
  const Case kCases[] = {
      {"text XYZ", kTextOffset, std::string("X\0Y\0Z\0", 6)},
      {"text CL", kTextOffset, std::string("C\0L\0\0\0", 6)},
      {"flag 2", kFlagOffset, std::string("\2\0\0\0", 4)},
      {"flag -1", kFlagOffset, std::string("\xFF\xFF\xFF\xFF", 4)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    setRating(u"", 0);
    std::string bad = saved;
    bad.replace(c.offset, c.bytes.size(), c.bytes);
    load(bad);
    EXPECT_EQ(rating(), u"");
    EXPECT_EQ(AFCAS_ThrustRatingRefresh, 0);
  }
}

}  // namespace
