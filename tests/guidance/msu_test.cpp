// The IRS mode select unit: the two knobs as a pilot turns them, with their rotary click, and the
// ALIGN, ON DC and DC FAIL lights.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/units.h"
#include "guidance/isdu.h"
#include "guidance/msu.h"
#include "systems/elec.h"
#include "systems/fuel.h"
#include "tests/guidance/airdata_fixture.h"
#include "tests/systems/systems_bench.h"

using systest::SystemsBench;

namespace {

constexpr int32_t kRotarySound = 47;
constexpr int kBatteryCommand = 91;
constexpr int kExternalPowerCommand = 107;

const IrsRecord& Irs(int side) { return IRS_SideWords[static_cast<size_t>(side)]; }

}  // namespace

TEST(MsuKnobs, EachKnobStepsOnlyWithItsButtonAndClicksWhenItMoves) {
  SystemsBench msu({kRotarySound});
  msu.bench().batteryOn();
  struct Case {
    const char* what;
    int command;
    int mouseIndex;
    int32_t mode;      // the knob after the click
    int32_t state;     // the IRS after it
    bool clicks;
  };
  const Case cases[] = {
      {"OFF, right click forward", airdata::kIrs1Forward, airdata::kRightClick, IRS_MODE_OFF, IRS_STATE_OFF, false},
      {"OFF, left click forward", airdata::kIrs1Forward, airdata::kLeftClick, IRS_MODE_ALIGN, IRS_STATE_ALIGNING, true},
      {"ALIGN, left click forward", airdata::kIrs1Forward, airdata::kLeftClick, IRS_MODE_NAV, IRS_STATE_ALIGNING, true},
      {"NAV, left click forward", airdata::kIrs1Forward, airdata::kLeftClick, IRS_MODE_NAV, IRS_STATE_ALIGNING, false},
      {"NAV, right click forward", airdata::kIrs1Forward, airdata::kRightClick, IRS_MODE_ATT, IRS_STATE_ALIGNING, true},
      {"ATT, right click back", airdata::kIrs1Back, airdata::kRightClick, IRS_MODE_ATT, IRS_STATE_ALIGNING, false},
      {"ATT, left click back", airdata::kIrs1Back, airdata::kLeftClick, IRS_MODE_NAV, IRS_STATE_ALIGNING, true},
      {"NAV, right click back: realign", airdata::kIrs1Back, airdata::kRightClick, IRS_MODE_ALIGN, IRS_STATE_ALIGNING, true},
      {"ALIGN, left click back", airdata::kIrs1Back, airdata::kLeftClick, IRS_MODE_OFF, IRS_STATE_OFF, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SystemsBench::forgetSounds();
    msu.click(c.command, c.mouseIndex);
    EXPECT_EQ(Irs(0)[IRS_MODE], c.mode);
    EXPECT_EQ(Irs(0)[IRS_STATE], c.state);
    EXPECT_EQ(msu.var("XML_Switch_MSU_L"), c.mode);
    EXPECT_EQ(SystemsBench::plays(kRotarySound), c.clicks ? 1 : 0);
    EXPECT_EQ(Irs(1)[IRS_MODE], IRS_MODE_OFF);  // the other knob stays
  }
  EXPECT_EQ(Irs(0)[IRS_LATITUDE], kNoValue);
  EXPECT_EQ(Irs(0)[IRS_ALIGN_TIMER], 0);
}

TEST(MsuKnobs, RealignmentTakesTheShortTimeAndTheTighterTolerance) {
  SystemsBench msu;
  msu.bench().batteryOn();
  msu.click(airdata::kIrs2Forward).click(airdata::kIrs2Forward);
  EXPECT_EQ(ISDU_Tolerance, kIsduToleranceAlign);
  EXPECT_NEAR(Irs(1)[IRS_ALIGN_TIMER], kIrsQuickAlignTicks, 2);
  EXPECT_EQ(msu.var("XML_Switch_MSU_R"), IRS_MODE_NAV);
  msu.click(airdata::kIrs2Back, airdata::kRightClick);
  EXPECT_EQ(ISDU_Tolerance, kIsduToleranceRealign);
  EXPECT_NEAR(Irs(1)[IRS_ALIGN_TIMER], kIrsQuickRealignTicks, 1);
}

TEST(MsuLights, AlignLightWhileAligningOrFlashingWithStatusCodesAndOnDcForTheTest) {
  SystemsBench msu;
  msu.bench().batteryOn().groundPower();
  msu.click(airdata::kIrs1Forward).click(airdata::kIrs1Forward);
  EXPECT_EQ(msu.var("XML_Light_MSU_L_ALIGN"), 1.0);
  EXPECT_EQ(msu.var("XML_Light_MSU_L_ON_DC"), 1.0);  // the DC test at power-up
  EXPECT_EQ(msu.var("XML_Light_MSU_R_ALIGN"), 0.0);
  msu.frames(100);
  EXPECT_EQ(msu.var("XML_Light_MSU_L_ON_DC"), 0.0);  // the test is over, AC is on
  msu.frames(kIrsQuickAlignTicks);
  ASSERT_EQ(Irs(0)[IRS_STATE], IRS_STATE_NO_POSITION);  // with code 8
  struct Case {
    int32_t blinkPhase;
    double lit;
  };
  for (const Case& c : {Case{0, 1.0}, Case{7, 1.0}, Case{8, 0.0}, Case{15, 0.0}}) {
    SCOPED_TRACE(c.blinkPhase);
    // The fuel system moves the phase on by one in the frame, before the MSU reads it.
    FUEL_BlinkPhase = (c.blinkPhase + kBlinkPhaseCount - 1) % kBlinkPhaseCount;
    msu.frames(1);
    ASSERT_EQ(FUEL_BlinkPhase, c.blinkPhase);
    EXPECT_EQ(msu.var("XML_Light_MSU_L_ALIGN"), c.lit);
  }
  // Without power every ALIGN and ON DC light is out.
  FUEL_BlinkPhase = 0;
  msu.click(kBatteryCommand).click(kExternalPowerCommand);  // BATT and EXT PWR off
  ASSERT_EQ(ELEC_EssBusPowered, 0);
  EXPECT_EQ(msu.var("XML_Light_MSU_L_ALIGN"), 0.0);
  EXPECT_EQ(msu.var("XML_Light_MSU_L_ON_DC"), 0.0);
}

TEST(MsuLights, OnDcWhileTheAircraftRunsOnItsBatteries) {
  SystemsBench msu;
  msu.bench().batteryOn();
  msu.click(airdata::kIrs1Forward).frames(100);
  ASSERT_EQ(Irs(0)[IRS_DC_TEST_TIMER], 0);
  ASSERT_NE(ELEC_BatteryDischarging, 0);
  EXPECT_EQ(msu.var("XML_Light_MSU_L_ON_DC"), 1.0);
  EXPECT_EQ(msu.var("XML_Light_MSU_R_ON_DC"), 0.0);  // IRS 2 is off
}

// Power lost and back: the IRS is cleared and aligns again toward the mode on its knob.
TEST(MsuKnobs, PowerBackStartsANewAlignmentKeepingTheKnob) {
  auto bench = simhost::Bench::AlignedOnGround();
  ASSERT_EQ(Irs(0)[IRS_STATE], IRS_STATE_NAV);
  bench->clickCommand(kBatteryCommand, airdata::kLeftClick).clickCommand(kExternalPowerCommand, airdata::kLeftClick);
  ASSERT_EQ(ELEC_EssBusPowered, 0);
  bench->runFrames(1);
  EXPECT_EQ(Irs(0)[IRS_STATE], IRS_STATE_OFF);
  EXPECT_EQ(Irs(0)[IRS_LATITUDE], kNoValue);
  EXPECT_EQ(Irs(0)[IRS_MODE], IRS_MODE_NAV);
  bench->batteryOn().runFrames(1);
  EXPECT_EQ(Irs(0)[IRS_STATE], IRS_STATE_ALIGNING);
  EXPECT_EQ(Irs(0)[IRS_MODE], IRS_MODE_NAV);
  EXPECT_GT(Irs(0)[IRS_ALIGN_TIMER], kIrsQuickAlignTicks - 3);
}
