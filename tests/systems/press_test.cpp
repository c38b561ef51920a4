// The cabin pressure controller: the atmosphere tables, the automatic schedule in a climb, the
// landing-altitude floor, the leak without packs, manual mode, " CABIN ALT", the once-a-tick
// rule with the host tick's wrap, the panel's commands and the saved block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/state.h"
#include "guidance/ads.h"
#include "systems/bleed.h"
#include "systems/fws.h"
#include "systems/press.h"
#include "systems/sap.h"
#include "systems_bench.h"
#include "tests/state_words.h"

using systest::CountListed;
using systest::GroundBench;
using systest::kLeftClick;
using systest::kRightClick;

namespace {

constexpr int kGroundAir = 262;
constexpr int kPack1 = 162;
constexpr int kPack2 = 163;
constexpr int kLandingUp = 144;
constexpr int kRateDown = 145;
constexpr int kRateUp = 146;
constexpr int kLeverClimb = 147;
constexpr int kLeverHold = 148;
constexpr int kLeverDescend = 149;
constexpr int kManSwitch = 150;
constexpr int kAutoShut = 151;
constexpr int kRamSwitch = 152;
constexpr int32_t kSoundLever = 48;
constexpr double kFeetPerMetre = 3.28095;  // the host's own conversion

int InopListed() { return CountListed(FWS_StatusTexts, FWS_StatusTextCount, u"CABIN PRESS INOP"); }

int CabinAltRaised() {
  return static_cast<int>(std::count_if(FWS_ActiveAlerts.begin(), FWS_ActiveAlerts.begin() + FWS_ActiveAlertCount,
                                        [](const AlertRecord* a) { return std::u16string_view(a->text) == u" CABIN ALT"; }));
}

// On the ground at the gate with every bus, the ground air cart connected and both packs
// running (or not), the host at standard baro.
struct PressBench : GroundBench {
  explicit PressBench(bool packs = true) : GroundBench({kSoundLever}) {
    bench().aircraft().kohlsmanHpa(1013.25).parkingBrake(true).altitudeFt(500);
    click(kGroundAir);
    if (packs) click(kPack1).click(kPack2);
    frames(2 * kPressStepTicks);
  }
  // Airborne at `feet`; the ground air stays connected (the parking brake stays set).
  PressBench& airborne(double feet) {
    bench().aircraft().onGround(false).altitudeFt(feet);
    return *this;
  }
  // Runs to the frame right after the next step.
  PressBench& toNextStep() {
    for (int i = 0; i < kPressStepTicks; ++i) {
      frames(1);
      if (PRESS_StepCountdown == kPressStepTicks - 1) break;
    }
    return *this;
  }
};

}  // namespace

TEST(PressTables, HoldTheStandardAtmosphereTruncatedTowardZero) {
  EXPECT_EQ(PRESS_PressureFromAltitude(0), 10132);
  EXPECT_EQ(PRESS_PressureFromAltitude(1000), 9771);  // 9771.66
  EXPECT_EQ(PRESS_PressureFromAltitude(1099), 9771);  // the 100 ft grid
  EXPECT_EQ(PRESS_PressureFromAltitude(-5000), PRESS_PressureFromAltitude(-1000));
  EXPECT_EQ(PRESS_PressureFromAltitude(90000), PRESS_PressureFromAltitude(38000));
  EXPECT_EQ(PRESS_AltitudeFromPressure(20000), PRESS_AltitudeFromPressure(10500));
  EXPECT_EQ(PRESS_AltitudeFromPressure(0), PRESS_AltitudeFromPressure(2020));
  // Every entry against the library's power function: the compile-time series must not drift.
  const auto ratio = [](double feet) { return std::pow(1.0 - 6.8755856e-6 * feet, 5.2558797); };
  for (int feet = -1000; feet <= 38000; feet += 100) {
    EXPECT_EQ(PRESS_PressureFromAltitude(feet), static_cast<int32_t>(std::trunc(10132.5 * ratio(feet)))) << feet;
  }
  for (int tenths = 10500; tenths >= 2020; tenths -= 20) {
    const double feet = (1.0 - std::pow(tenths / 10132.5, 1.0 / 5.2558797)) / 6.8755856e-6;
    EXPECT_EQ(PRESS_AltitudeFromPressure(tenths), static_cast<int32_t>(std::trunc(feet))) << tenths;
  }
  EXPECT_LT(PRESS_AltitudeFromPressure(10500), 0);  // below sea level, truncated toward zero
}

TEST(PressController, ClimbHoldsFieldAltitudeThenFollowsTheScheduleWithinTheDifferential) {
  PressBench bench;
  EXPECT_EQ(PRESS_DiffPressure, 0);
  const int32_t field = PRESS_CabinAltitude;
  EXPECT_EQ(PRESS_FieldMark, field);
  EXPECT_NEAR(field, 500, 60);

  bench.airborne(500);
  double feet = 500;
  const double top = 11000 * kFeetPerMetre;
  int32_t previous = PRESS_CabinAltitude;
  bool left = false;
  int steps = 0;
  while (feet < top || steps < 40) {
    feet = std::min(top, feet + 400);
    bench.bench().aircraft().altitudeFt(feet);
    bench.toNextStep();
    ++steps;
    const int32_t schedule = static_cast<int32_t>(std::trunc(feet / kFeetPerMetre * 0.7216));
    ASSERT_LE(PRESS_DiffPressure, kPressMaxDiffAuto) << feet;
    if (!left) {
      if (schedule < field) {
        EXPECT_EQ(PRESS_CabinAltitude, field) << feet;
      } else {
        left = true;
        EXPECT_EQ(PRESS_FieldMark, kPressFieldPassed);
      }
    }
    if (left && PRESS_DiffPressure < kPressMaxDiffAuto) {
      const int32_t change = PRESS_CabinAltitude - previous;
      EXPECT_TRUE(change == 50 || change == 0) << feet << " " << change;
    }
    previous = PRESS_CabinAltitude;
  }
  EXPECT_TRUE(left);
  EXPECT_EQ(PRESS_DiffPressure, kPressMaxDiffAuto);
  EXPECT_EQ(PRESS_CabinAltitude, PRESS_AltitudeFromPressure(PRESS_CabinPressure));
  EXPECT_EQ(bench.var("PRESS_XML_PressDiff"), kPressMaxDiffAuto);
  EXPECT_EQ(bench.var("PRESS_XML_CabAlt"), PRESS_CabinAltitude);
  EXPECT_EQ(InopListed(), 0);
  EXPECT_EQ(CabinAltRaised(), 0);
}

TEST(PressController, CabinNeverDescendsBelowTheReachedLandingAltitude) {
  PressBench bench;
  bench.click(kLandingUp, kRightClick).click(kLandingUp, kLeftClick);  // 1000 + 100 ft
  EXPECT_EQ(PRESS_LandingAltitude, 1100);
  bench.airborne(15000);  // the schedule asks for 3299 ft
  for (int i = 0; i < 120; ++i) bench.toNextStep();
  EXPECT_EQ(PRESS_LandingReached, 1);
  EXPECT_GT(PRESS_CabinAltitude, 3000);

  bench.airborne(2000);  // the schedule now asks for 440 ft
  int32_t lowest = PRESS_CabinAltitude;
  for (int i = 0; i < 120; ++i) {
    bench.toNextStep();
    lowest = std::min(lowest, PRESS_CabinAltitude);
  }
  EXPECT_EQ(lowest, 1100);
  EXPECT_EQ(PRESS_CabinAltitude, 1100);
  EXPECT_EQ(PRESS_CabinPressure, PRESS_PressureFromAltitude(1100));

  // Moving the selector forgets the floor.
  bench.click(kLandingUp, kLeftClick);
  EXPECT_EQ(PRESS_LandingReached, 0);
}

TEST(PressController, WithoutPacksTheCabinLeaksAndCabinAltIsRaisedOnce) {
  PressBench bench(false);
  bench.airborne(30000).toNextStep();
  EXPECT_EQ(InopListed(), 1);
  // A cabin just below 10000 ft: the leak carries it over.
  PRESS_CabinPressure = 7000;
  bench.toNextStep();
  int32_t pressure = PRESS_CabinPressure;
  EXPECT_EQ(pressure, 6995);
  for (int i = 0; i < 12; ++i) {
    bench.toNextStep();
    EXPECT_EQ(PRESS_CabinPressure, pressure - 5);
    EXPECT_EQ(PRESS_DiffPressure, PRESS_CabinPressure - static_cast<int32_t>(std::trunc(ADS_StaticPressure * 10)));
    pressure = PRESS_CabinPressure;
  }
  EXPECT_GT(PRESS_CabinAltitude, 10000);
  EXPECT_EQ(CabinAltRaised(), 1);
  EXPECT_EQ(SAP_AnnunciatorWords[kSapCabinAlt], 1);
  EXPECT_EQ(InopListed(), 1);

  // The packs come back: the text goes, the cabin descends and the alert clears at 10000 ft.
  bench.click(kPack1);
  bench.toNextStep();
  EXPECT_EQ(InopListed(), 0);
  for (int i = 0; i < 40 && PRESS_CabinAltitude > 10000; ++i) bench.toNextStep();
  EXPECT_LE(PRESS_CabinAltitude, 10000);
  EXPECT_EQ(CabinAltRaised(), 0);
  EXPECT_EQ(SAP_AnnunciatorWords[kSapCabinAlt], 0);
}

TEST(PressController, ManualModeClimbsAtTheRateAndKeepsItsOwnDifferential) {
  PressBench bench;
  bench.click(kManSwitch).click(kRateUp, kRightClick).click(kRateUp, kRightClick);  // 2000 ft/min
  EXPECT_EQ(PRESS_ManRate, 2000);
  EXPECT_EQ(bench.var("PRESS_XML_Switch_MAN"), 1.0);
  bench.airborne(15000).toNextStep();
  bench.click(kLeverClimb);
  EXPECT_EQ(PRESS_ManLever, kPressLeverClimb);
  bench.toNextStep();
  int32_t before = PRESS_CabinAltitude;
  bench.toNextStep();
  EXPECT_EQ(PRESS_CabinAltitude - before, 33);  // 2000 / 60

  // Descending the cabin at 36000 ft runs into 526.9 hPa.
  bench.airborne(36000).click(kLeverDescend).click(kLeverDescend);
  EXPECT_EQ(PRESS_ManLever, kPressLeverDescend);
  for (int i = 0; i < 400 && PRESS_DiffPressure < kPressMaxDiffManual; ++i) {
    bench.toNextStep();
    ASSERT_LE(PRESS_DiffPressure, kPressMaxDiffManual);
  }
  EXPECT_EQ(PRESS_DiffPressure, kPressMaxDiffManual);
  bench.toNextStep();
  EXPECT_EQ(PRESS_DiffPressure, kPressMaxDiffManual);
}

TEST(PressController, StepsOnceATickEveryNineteenTicksAcrossTheTickWrap) {
  PressBench bench;
  bench.bench().aircraft().hostTick(65400);
  bench.airborne(30000);
  for (int i = 0; i < 6; ++i) bench.toNextStep();
  ASSERT_EQ(PRESS_CabinVS, 2000);  // 50 ft a step of 19 ticks is 2800 ft/min, limited

  // A second update in the same tick changes nothing.
  const int32_t countdown = PRESS_StepCountdown;
  const int32_t cabin = PRESS_CabinAltitude;
  PRESS_Update();
  PRESS_Update();
  EXPECT_EQ(PRESS_StepCountdown, countdown);
  EXPECT_EQ(PRESS_CabinAltitude, cabin);

  // Across the wrap the steps still come 19 ticks apart and the rate stays 2800 ft/min.
  int stepsSeen = 0;
  int frames = 0;
  for (; frames < 60 * kPressStepTicks && stepsSeen < 4; ++frames) {
    bench.frames(1);
    if (PRESS_StepCountdown == kPressStepTicks - 1) {
      ++stepsSeen;
      EXPECT_EQ(PRESS_CabinVS, 2000);
      EXPECT_EQ(PRESS_StepTick, static_cast<int32_t>(bench.bench().host().Token(1)));
    }
  }
  EXPECT_EQ(stepsSeen, 4);
  EXPECT_LT(PRESS_StepTick, 65400);  // the tick wrapped
  // The shown rate moves one a tick toward it, published doubled.
  EXPECT_EQ(bench.var("PRESS_XML_CabVS"), 2 * PRESS_CabinVSShown);
}

TEST(PressPanel, SelectorsLeverAndSwitchesStayInTheirRanges) {
  PressBench bench;
  for (int i = 0; i < 20; ++i) bench.click(kLandingUp, kRightClick);
  EXPECT_EQ(PRESS_LandingAltitude, 14000);
  bench.click(kLandingUp, kLeftClick);
  EXPECT_EQ(PRESS_LandingAltitude, 14000);
  for (int i = 0; i < 3; ++i) bench.click(kRateUp, kRightClick);
  EXPECT_EQ(PRESS_ManRate, 2000);
  bench.click(kRateDown, kRightClick).click(kRateDown, kRightClick);
  EXPECT_EQ(PRESS_ManRate, 0);
  bench.click(kRateUp, kLeftClick).click(kRateDown, kLeftClick);
  EXPECT_EQ(PRESS_ManRate, 100);  // a left click stops at 100
  EXPECT_EQ(bench.var("PRESS_XML_MAN_RATE"), 100.0);

  systest::SystemsBench::forgetSounds();
  bench.click(kLeverHold);  // already at hold: no sound
  bench.click(kLeverDescend).click(kLeverDescend).click(kLeverDescend);
  EXPECT_EQ(PRESS_ManLever, kPressLeverDescend);
  EXPECT_EQ(bench.var("PRESS_XML_MAN_LVR"), 2.0);
  EXPECT_EQ(systest::SystemsBench::plays(kSoundLever), 1);

  // AIRCON AUTO SHUT's light shows the switch off; the RAM valve opens at the next step.
  bench.frames(1);
  EXPECT_EQ(bench.var("PRESS_XML_Light_AIRCON_AUTO_SHUT"), 1.0);
  bench.click(kAutoShut).click(kRamSwitch).frames(1);
  EXPECT_EQ(bench.var("PRESS_XML_Light_AIRCON_AUTO_SHUT"), 0.0);
  EXPECT_EQ(bench.var("PRESS_XML_Light_RAM"), 1.0);
  EXPECT_EQ(PRESS_RamOpen, 0);
  bench.toNextStep();
  EXPECT_EQ(PRESS_RamOpen, 1);
  EXPECT_EQ(bench.var("PRESS_XML_Light_RAM_OPEN"), 1.0);
}

TEST(PressBlock, RoundTripsAndRefusesOutOfRangeValues) {
  PressBench bench;
  bench.click(kRamSwitch).click(kManSwitch).click(kLeverClimb).click(kRateUp, kRightClick);
  bench.click(kLandingUp, kRightClick).click(kLandingUp, kRightClick);
  bench.airborne(30000);
  for (int i = 0; i < 5; ++i) bench.toNextStep();
  bench.frames(3);
  PanelStateFile saved;
  PRESS_SaveState(saved);
  ASSERT_EQ(saved.bytes.size(), 60u);
  const int32_t pressure = PRESS_CabinPressure;
  const int32_t diff = PRESS_DiffPressure;
  const int32_t cabin = PRESS_CabinAltitude;
  const int32_t vs = PRESS_CabinVS;
  const int32_t countdown = PRESS_StepCountdown;
  const int32_t tick = PRESS_StepTick;
  const int32_t fieldMark = PRESS_FieldMark;
  ASSERT_NE(vs, 0);
  ASSERT_NE(countdown, 0);

  PRESS_RamSwitch = PRESS_ManSwitch = PRESS_LandingReached = 0;
  PRESS_ManLever = kPressLeverHold;
  PRESS_ManRate = PRESS_LandingAltitude = PRESS_CabinVS = PRESS_StepCountdown = PRESS_StepTick = 0;
  PRESS_CabinPressure = kPressSeaLevelPressure;
  PRESS_DiffPressure = PRESS_CabinAltitude = 0;
  PRESS_FieldMark = 123;
  PanelStateFile load{saved.bytes, 0, true, false};
  PRESS_LoadState(load);
  EXPECT_FALSE(load.rejected);
  EXPECT_EQ(PRESS_RamSwitch, 1);
  EXPECT_EQ(PRESS_ManSwitch, 1);
  EXPECT_EQ(PRESS_ManLever, kPressLeverClimb);
  EXPECT_EQ(PRESS_ManRate, 1000);
  EXPECT_EQ(PRESS_LandingAltitude, 2000);
  EXPECT_EQ(PRESS_CabinPressure, pressure);
  EXPECT_EQ(PRESS_DiffPressure, diff);
  EXPECT_EQ(PRESS_CabinAltitude, cabin);
  EXPECT_EQ(PRESS_CabinVS, vs);
  EXPECT_EQ(PRESS_StepCountdown, countdown);
  EXPECT_EQ(PRESS_StepTick, tick);
  EXPECT_EQ(PRESS_FieldMark, fieldMark);

  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  const Case kCases[] = {
      {"RAM switch 2", 0, 2},          {"countdown 19", 4, 19},         {"cabin pressure -1", 8, -1},
      {"vertical speed 2001", 20, 2001}, {"tick 65536", 24, 65536},    {"landing 14100", 28, 14100},
      {"landing -1100", 28, -1100},    {"reached 2", 32, 2},            {"MAN 2", 40, 2},
      {"lever 3", 44, 3},              {"rate 2100", 48, 2100},         {"progress 13", 52, 13},
  };
  for (const Case& c : kCases) {
    PanelStateFile bad = WithWord(saved.bytes, c.offset, c.value);
    PRESS_ManLever = kPressLeverHold;
    PRESS_LoadState(bad);
    EXPECT_TRUE(bad.rejected) << c.what;
    EXPECT_EQ(PRESS_ManLever, kPressLeverHold) << c.what;  // the whole block is kept
  }
}
