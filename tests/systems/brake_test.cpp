// Brakes, autobrake and the key-event hook on the bench: the hook's routing of the crew's and the
// module's own events, the autobrake's take-off and landing modes, the accumulator without
// hydraulics and the brake temperatures.
#include <gtest/gtest.h>

#include "core/fs.h"
#include "core/ic.h"
#include "core/state.h"
#include "guidance/afcas.h"
#include "guidance/fac.h"
#include "systems/antiice.h"
#include "systems/brake.h"
#include "systems/elec.h"
#include "systems/hydr.h"
#include "tests/state_words.h"
#include "tests/systems/systems_bench.h"

using systest::SystemsBench;

namespace {

constexpr int kSelectorAnticlockwise = 48;
constexpr int kSelectorClockwise = 49;
constexpr int32_t kKeyBrakeLeft = 66387;
constexpr int32_t kKeyBrakePulse = 65588;
constexpr int32_t kKeyAccumulator = 66310;

// Ground power, then the generators (which stay when the aircraft rolls), on both AC and both DC
// buses: both hydraulic systems pressurised by their electric pumps.
struct PoweredBench : SystemsBench {
  PoweredBench() {
    batteryOn().groundPower();
    bench().acCrossTiesOn();
    bench().generatorsOn();
    frames(2);
  }
};

// One event through the hook: the crew's (pressed) or the module's own (sent marked).
void Deliver(SystemsBench& bench, int32_t id, uint32_t value, bool own) {
  if (own) {
    FS_SendOwnKeyEvent(id, value);
  } else {
    bench.host().PressKeyEvent(id, value);
  }
  bench.frames(1);
}

TEST(KeyEventHook, RoutesEachEventByWhoSentItAndWhatTheAircraftAllows) {
  struct Case {
    const char* what;
    int32_t id;
    int32_t value;
    bool own;
    std::vector<int> clicks;  // channel switches turned off first
    int32_t compensation;     // the event the hook sends back, 0 for none
    int32_t flapLever;        // the lever after the event, -1 not looked at
  };
  const std::vector<Case> kCases = {
      {"own trim key is only unmarked", 65607, 0, true, {}, 0, -1},
      {"crew trim key without a stabiliser channel", 65607, 0, false, {117, 121}, 65615, -1},
      {"crew trim key with the channels and trim engaged", 65607, 0, false, {}, 0, -1},
      {"flap axis at 0 sets lever 2", 66534, 0, false, {}, 0, 2},
      {"own flap axis is only unmarked", 66534, 0, true, {}, 0, 0},
      {"aileron key without aileron power", 66276, 0, false, {115, 119}, 66277, -1},
      {"rudder key with rudder power", 66278, 0, false, {}, 0, -1},
  };
  PoweredBench bench;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    HYDR_SetFlapLever(0);
    bench.frames(2);
    FAC_TrimChannels = {1, 1};
    for (int command : c.clicks) bench.click(command);
    bench.frames(1);
    const uint64_t before = c.compensation != 0 ? bench.host().KeyEventCount(c.compensation) : 0;
    Deliver(bench, c.id, static_cast<uint32_t>(c.value), c.own);
    if (c.compensation != 0) {
      EXPECT_EQ(bench.host().KeyEventCount(c.compensation), before + 1);
    }
    EXPECT_EQ(FS_SelfSentKeys[static_cast<size_t>(c.id)], 0);
    if (c.flapLever >= 0) {
      EXPECT_EQ(HYDR_FlapLever, c.flapLever);
    }
    for (int command : c.clicks) bench.click(command);  // back on
  }
}

TEST(KeyEventHook, OnlyTheCrewsEventsReachTheLinkOnceItExchanges) {
  PoweredBench bench;
  constexpr int32_t kSharedKey = 65700;  // an event both seats share
  Deliver(bench, kSharedKey, 0, false);
  EXPECT_EQ(IC_SendEventBufCnt, 0);  // the link is down
  IC_State = IC_STATE_EXCHANGING;
  Deliver(bench, kSharedKey, 0, true);
  EXPECT_EQ(IC_SendEventBufCnt, 0);  // the module's own
  Deliver(bench, 65615, 0, false);
  EXPECT_EQ(IC_SendEventBufCnt, 0);  // the trim switch stays on its seat
  Deliver(bench, kSharedKey, 0, false);
  ASSERT_EQ(IC_SendEventBufCnt, 1);
  EXPECT_EQ(IC_SendEventBuf[0].id, kSharedKey);
}

TEST(KeyEventHook, SpeedBrakeOutIsPutBackWithClimbThrustAndTheGearUp) {
  PoweredBench bench;
  bench.bench().aircraft().throttle(16000);
  Deliver(bench, 66064, 0, false);
  EXPECT_EQ(HYDR_SpeedBrakeLever, 0);
  bench.bench().aircraft().throttle(0);
  Deliver(bench, 66064, 0, false);
  EXPECT_EQ(HYDR_SpeedBrakeLever, 1);
}

// Selector to RTO on the ground: armed, or refused with the fault light; leaving the ground
// clears either to off.
TEST(Autobrake, TakeOffArmingOnTheGround) {
  struct Case {
    const char* what;
    double throttle;
    bool parkingBrake;
    double pedal;
    int32_t state;
    double faultLight;
  };
  const Case kCases[] = {
      {"idle, no brakes", 0, false, 0, BRAKE_AB_ARMED_TAKEOFF, 0},
      {"throttle advanced", 8000, false, 0, BRAKE_AB_FAULT, 1},
      {"pedal pressed", 0, false, 8000, BRAKE_AB_FAULT, 1},
      {"pedal pressed with the parking brake", 0, true, 8000, BRAKE_AB_ARMED_TAKEOFF, 0},
  };
  PoweredBench bench;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    bench.bench().aircraft().onGround(true).throttle(c.throttle).parkingBrake(c.parkingBrake).brakePedals(c.pedal, 0);
    bench.frames(1);
    bench.click(kSelectorAnticlockwise).frames(1);
    EXPECT_EQ(BRAKE_AutobrakeSelector, kAutobrakeRto);
    EXPECT_EQ(BRAKE_AutobrakeState, c.state);
    EXPECT_EQ(bench.var("ADS_Fail_Light"), c.faultLight);
    bench.bench().aircraft().onGround(false);
    bench.frames(1);
    EXPECT_EQ(BRAKE_AutobrakeState, BRAKE_AB_OFF);
    EXPECT_EQ(bench.var("ADS_Switch_Pos"), 1.0);
  }
}

TEST(Autobrake, RejectedTakeOffBrakesFullyOnceBothThrottlesClose) {
  PoweredBench bench;
  bench.bench().aircraft().onGround(true).throttle(0).groundSpeed(0);
  bench.frames(1);
  bench.click(kSelectorAnticlockwise).frames(1);
  ASSERT_EQ(BRAKE_AutobrakeState, BRAKE_AB_ARMED_TAKEOFF);
  bench.bench().aircraft().groundSpeed(100);  // knots: above 44 m/s
  bench.frames(1);
  EXPECT_EQ(BRAKE_AutobrakeState, BRAKE_AB_BRAKING);
  const auto& sent = bench.host().KeyEventsSent();
  bool fullBrake = false;
  for (size_t i = 0; i < sent.size(); ++i) fullBrake = fullBrake || (sent[i].id == kKeyBrakeLeft && sent[i].value == 16300);
  EXPECT_TRUE(fullBrake);
}

// Landing: armed in the air, on the ground at touchdown, braking with the position's value at
// idle above 44 m/s, and disarmed by the crew's brakes.
TEST(Autobrake, LandingModeBrakesAtTouchdownUntilThePilotBrakes) {
  struct Case {
    int clicks;
    int32_t selector;
    int32_t value;
  };
  const Case kCases[] = {{1, 2, 4096}, {2, 3, 10000}, {3, 4, 16300}};
  PoweredBench bench;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.selector);
    bench.bench().aircraft().onGround(false).throttle(0).groundSpeed(140);
    bench.frames(1);
    for (int i = 0; i < c.clicks; ++i) bench.click(kSelectorClockwise);
    EXPECT_EQ(BRAKE_AutobrakeSelector, c.selector);
    EXPECT_EQ(BRAKE_AutobrakeState, BRAKE_AB_ARMED_LANDING);
    bench.bench().aircraft().onGround(true);
    bench.frames(1);
    EXPECT_EQ(BRAKE_AutobrakeState, BRAKE_AB_ARMED_LANDING_GROUND);
    bench.frames(1);
    EXPECT_EQ(BRAKE_AutobrakeState, BRAKE_AB_BRAKING);
    const auto& sent = bench.host().KeyEventsSent();
    ASSERT_GT(sent.size(), 1u);
    EXPECT_EQ(sent[sent.size() - 2].id, kKeyBrakeLeft);
    EXPECT_EQ(static_cast<int32_t>(sent[sent.size() - 2].value), c.value);
    Deliver(bench, kKeyBrakeLeft, 8000, false);  // the pilot's pedal
    bench.frames(1);
    EXPECT_EQ(BRAKE_AutobrakeState, BRAKE_AB_OFF);
    EXPECT_EQ(BRAKE_AutobrakeSelector, kAutobrakeOff);
  }
}

TEST(Autobrake, PulseModeBrakesPositionTwoEveryFourthCallAndThreeEveryThird) {
  PoweredBench bench;
  SET_AbsSetting = 1;
  struct Case {
    int32_t value;
    int calls;
    uint64_t pulses;
  };
  const Case kCases[] = {{16300, 5, 5}, {4096, 8, 2}, {10000, 9, 3}, {0x2000, 6, 2}, {0x3000, 8, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    BRAKE_ApplyBrakes(-16384);  // the counter reset
    const uint64_t before = bench.host().KeyEventCount(kKeyBrakePulse);
    for (int i = 0; i < c.calls; ++i) BRAKE_ApplyBrakes(c.value);
    EXPECT_EQ(bench.host().KeyEventCount(kKeyBrakePulse) - before, c.pulses);
  }
  SET_AbsSetting = 0;
}

TEST(Brakes, WithoutHydraulicsSixApplicationsLeave2900AndTheSeventhEmptiesTheAccumulator) {
  SystemsBench bench;
  bench.batteryOn().groundPower();
  bench.bench().acCrossTiesOn();
  bench.frames(1);
  ASSERT_EQ(BRAKE_AccumulatorPressure, kBrakeAccumulatorCharged);
  bench.click(110).click(113).frames(1);  // both electric pumps off: no pressure
  ASSERT_EQ(HYDR_Sys1Pressure + HYDR_Sys2Pressure, 0);
  const uint64_t before = bench.host().KeyEventCount(kKeyAccumulator);
  for (int i = 0; i < 6; ++i) {
    bench.bench().aircraft().brakePedals(10000, 10000);
    bench.frames(2);
    bench.bench().aircraft().brakePedals(0, 0);
    bench.frames(1);
  }
  EXPECT_EQ(BRAKE_AccumulatorPressure, 2900);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyAccumulator), before);
  bench.bench().aircraft().brakePedals(10000, 0);
  bench.frames(2);
  EXPECT_EQ(BRAKE_AccumulatorPressure, 0);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyAccumulator), before + 1);
  bench.frames(3);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyAccumulator), before + 1);
}

TEST(Brakes, TemperaturesStayBetweenTheOutsideAirAndSixHundred) {
  PoweredBench bench;
  bench.bench().aircraft().staticTempC(12);
  bench.frames(17);  // the anti-ice reads the outside air every 16th update
  ASSERT_EQ(ANTIICE_OutsideAirTemp, 12);
  EXPECT_EQ(BRAKE_Temperature[0], 12.0);  // risen to the outside air at once
  bench.bench().aircraft().onGround(true).groundSpeed(160).grossWeightKg(60000).brakePedals(16000, 0);
  bench.frames(3000);
  EXPECT_EQ(BRAKE_Temperature[0], kBrakeTemperatureMax);
  EXPECT_EQ(BRAKE_Temperature[1], 12.0);  // the right pedal stayed up
  EXPECT_EQ(bench.var("XML_BRAKE_TEMP_L"), kBrakeTemperatureMax);
  bench.bench().aircraft().brakePedals(0, 0).groundSpeed(0).gearDown(true).ias(200);
  bench.frames(2000);
  EXPECT_GE(BRAKE_Temperature[0], 12.0);
  EXPECT_LT(BRAKE_Temperature[0], kBrakeTemperatureMax);
}

TEST(BrakeBlock, RoundTripsAndRefusesAnOutOfRangeSelectorOrState) {
  PoweredBench bench;
  bench.bench().aircraft().onGround(false);
  bench.click(kSelectorClockwise).click(kSelectorClockwise);  // 3, armed for landing
  PanelStateFile saved;
  BRAKE_SaveState(saved);
  ASSERT_EQ(saved.bytes.size(), 40u);
  bench.click(kSelectorAnticlockwise).click(kSelectorAnticlockwise);
  ASSERT_EQ(BRAKE_AutobrakeSelector, kAutobrakeOff);
  PanelStateFile load{saved.bytes, 0, true, false};
  BRAKE_LoadState(load);
  EXPECT_EQ(BRAKE_AutobrakeSelector, 3);
  EXPECT_EQ(BRAKE_AutobrakeState, BRAKE_AB_ARMED_LANDING);
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  const Case kCases[] = {{"state 6", 4, 6}, {"selector 5", 8, 5}, {"selector -1", 8, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PanelStateFile bad = WithWord(saved.bytes, c.offset, c.value);
    BRAKE_LoadState(bad);
    EXPECT_TRUE(bad.rejected);
    EXPECT_EQ(BRAKE_AutobrakeSelector, 3);
    EXPECT_EQ(BRAKE_AutobrakeState, BRAKE_AB_ARMED_LANDING);
  }
}

}  // namespace
