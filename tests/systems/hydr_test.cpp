// Hydraulic power and flight controls on the bench: pumps and pressures, the surfaces written to
// the host, the flaps and their disagree alert, the throttle under the control lock, the lift
// dumpers and the speed brakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "core/fs.h"
#include "core/state.h"
#include "guidance/afcas.h"
#include "systems/antiice.h"
#include "systems/brake.h"
#include "systems/elec.h"
#include "systems/fire.h"
#include "systems/fws.h"
#include "systems/hydr.h"
#include "systems/sap.h"
#include "tests/state_words.h"
#include "systems/system_common.h"
#include "tests/systems/systems_bench.h"

using systest::SystemsBench;

namespace {

// Commands of the hydraulic panel.
constexpr int kPumpSys1Eng1 = 108;
constexpr int kPumpSys1Elec = 110;
constexpr int kPumpSys2Elec = 113;
constexpr int kElevatorSys1 = 114;
constexpr int kElevatorSys2 = 118;
constexpr int kControlLock = 351;
constexpr int kLiftDumperArm = 406;
constexpr int kFlapStepUp = 421;
// Key events.
constexpr int32_t kKeyAccumulator = 66310;
constexpr int32_t kKeyThrottle = 65697;
constexpr int32_t kKeySpeedBrakeSet = 66382;
constexpr int32_t kKeyFlapsIncrement = 65758;
constexpr int32_t kKeySpeedBrakeOut = 66064;

bool Listed(const auto& list, int32_t count, std::u16string_view text) {
  return std::count_if(list.begin(), list.begin() + count, [&](const char16_t* t) { return t != nullptr && t == text; }) > 0;
}
int CountListed(const auto& list, int32_t count, std::u16string_view text) {
  return static_cast<int>(std::count_if(list.begin(), list.begin() + count, [&](const char16_t* t) { return t != nullptr && t == text; }));
}
bool AlertActive(std::u16string_view text) {
  for (int i = 0; i < FWS_ActiveAlertCount; ++i) {
    if (FWS_ActiveAlerts[static_cast<size_t>(i)]->text == text) return true;
  }
  return false;
}

// Ground power, then the generators (which stay when the aircraft rolls), on both AC and both DC
// buses: the electric pumps pressurise both systems.
struct PoweredBench : SystemsBench {
  PoweredBench() {
    batteryOn().groundPower();
    bench().acCrossTiesOn();
    bench().generatorsOn();
    frames(2);
  }
};

TEST(HydraulicPumps, EnginePumpsNeedTheirEngineSwitchAndStowedHandleTheElectricPumpItsAcBus) {
  struct Case {
    const char* what;
    double n1;
    bool pumpSwitchOn, handlePulled, acPower;
    int32_t pressure1, pressure2;  // system 2 has an engine-1 pump of its own
  };
  const Case kCases[] = {
      {"engine 1 running", 20, true, false, false, 1, 1},
      {"engine 1 at 15 %", 15, true, false, false, 0, 0},
      {"fire handle pulled", 20, true, true, false, 0, 0},
      {"system 1 pump switch off", 20, false, false, false, 0, 1},
      {"electric pumps on their AC buses", 0, true, false, true, 1, 1},
  };
  SystemsBench bench;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.acPower) {  // the last case
      bench.batteryOn().groundPower();
      bench.bench().acCrossTiesOn();
    }
    if (!c.pumpSwitchOn) bench.click(kPumpSys1Eng1);
    FIRE_HandleState[0] = c.handlePulled ? 1 : 0;
    bench.bench().aircraft().engineN1(0, c.n1);
    HYDR_UpdatePumps();  // as every bus recompute does
    EXPECT_EQ(HYDR_Sys1Pressure, c.pressure1);
    EXPECT_EQ(HYDR_Sys2Pressure, c.pressure2);
    if (!c.pumpSwitchOn) bench.click(kPumpSys1Eng1);
  }
}

TEST(HydraulicPumps, PressureDisplaysRampAHundredAnUpdateAndGoBlankWithoutTheirDcBus) {
  PoweredBench bench;
  // From the moment both systems have pressure again.
  bench.click(kPumpSys1Elec).click(kPumpSys2Elec).frames(400);
  ASSERT_EQ(HYDR_DisplayedPressure[0], 0);
  ASSERT_EQ(HYDR_DisplayedPressure[1], 0);
  bench.click(kPumpSys1Elec).click(kPumpSys2Elec);  // on again
  for (int i = 0; i < 4 && HYDR_DisplayedPressure[1] == 0; ++i) bench.frames(1);
  ASSERT_EQ(HYDR_DisplayedPressure[1], 100);  // the first update with pressure
  bench.frames(298);                          // 299 updates
  EXPECT_EQ(HYDR_DisplayedPressure[1], 29900);
  auto shown = [&](const char* prefix) {
    double value = 0.0;
    for (int d = 1; d <= 4; ++d) value = value * 10 + bench.var(prefix + std::to_string(d));
    return value;
  };
  EXPECT_EQ(shown("XML_Disp_HYDR_PRESS2_"), 2990.0);
  EXPECT_EQ(SAP_AnnunciatorWords[kSapHydrLowPress2], 0);
  bench.frames(2);  // 301 updates
  EXPECT_EQ(shown("XML_Disp_HYDR_PRESS2_"), 3010.0);
  EXPECT_EQ(shown("XML_Disp_HYDR_PRESS1_"), 2990.0);
  bench.frames(5);
  EXPECT_EQ(HYDR_DisplayedPressure[1], 30100);
}

TEST(HydraulicPumps, PressureDigitsAreBlankWithoutDcPower) {
  SystemsBench bench;  // cold and dark
  bench.bench().aircraft().engineN1(0, 30);
  HYDR_UpdatePumps();
  bench.frames(50);
  ASSERT_EQ(ELEC_DcBus1Powered, 0);
  EXPECT_EQ(HYDR_DisplayedPressure[0], 5000);
  for (const char* digit : {"XML_Disp_HYDR_PRESS1_1", "XML_Disp_HYDR_PRESS1_4", "XML_Disp_HYDR_QTY1_1"}) {
    EXPECT_EQ(bench.var(digit), kDigitWindowBlank) << digit;
  }
}

TEST(HydraulicPumps, ASteadyFrameWritesNoWindowOrAnimationAndTheHostsResetIsShownAgain) {
  PoweredBench bench;
  bench.frames(400);  // the pressures at their end
  systest::ExpectWrittenOnlyWhereTheHostDiffers(
      bench.bench(), {"XML_Disp_HYDR_PRESS1_1", "XML_Disp_HYDR_PRESS2_2", "XML_Disp_HYDR_QTY1_1", "Elevator", "Ailerons",
                      "Flaps", "ElevTrim"});
}

TEST(HydraulicPumps, AccumulatorChargesOnceWithTheFirstPressure) {
  PoweredBench bench;
  EXPECT_EQ(BRAKE_AccumulatorPressure, kBrakeAccumulatorCharged);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyAccumulator), 1u);
  for (int i = 0; i < 3; ++i) HYDR_UpdatePumps();
  bench.frames(2);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyAccumulator), 1u);
}

TEST(HydraulicPumps, ElevatorManualListedOnceWithBothSystemsUpAndBothSwitchesOff) {
  PoweredBench bench;
  bench.click(kElevatorSys1).click(kElevatorSys2).frames(3);
  EXPECT_EQ(CountListed(FWS_StatusTexts, FWS_StatusTextCount, u"EL MANUAL"), 1);
  EXPECT_EQ(HYDR_SurfacePowered[HYDR_ELEVATOR], 0);
  bench.click(kPumpSys2Elec).frames(2);  // system 2 unpressurised
  EXPECT_FALSE(Listed(FWS_StatusTexts, FWS_StatusTextCount, u"EL MANUAL"));
}

// The elevator surface the host gets and the axes the module holds, by who flies, the axis option,
// channel power and tail ice.
TEST(FlightControls, ElevatorSurfaceAndTakenOverAxes) {
  struct Case {
    const char* what;
    bool autopilot;
    int32_t elevatorOption;
    bool channelsOff;
    int32_t tailIce;
    double axis;
    int16_t servo;
    int16_t surface;
    uint8_t bits;
  };
  const Case kCases[] = {
      {"pilot", false, 0, false, 0, 8000, 0, 8000, 7},
      {"pilot, elevator left to the host", false, 1, false, 0, 8000, 0, 0, 6},  // surface: not written
      {"autopilot despite the option", true, 1, false, 0, 8000, 4000, 4000, 7},
      {"unpowered channel halves it", false, 0, true, 0, 8000, 0, 4000, 7},
      {"ice 250 halves it twice", false, 0, false, 250, 8000, 0, 2000, 7},
      {"ice 5000 leaves nothing", false, 0, false, 5000, 8000, 0, 0, 7},
      {"ice 5000 on a negative command", false, 0, false, 5000, -8000, 0, -1, 7},
      {"autopilot on an unpowered channel", true, 0, true, 0, 0, 4000, 0, 7},
  };
  PoweredBench bench;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    if (c.channelsOff) bench.click(kElevatorSys1).click(kElevatorSys2);
    SET_ControlSelect[0] = c.elevatorOption;
    ANTIICE_TailIce = c.tailIce;
    AFCAS_ServoLink = c.autopilot ? 0 : 1;
    AFCAS_ElevatorServoCommand = c.servo;
    bench.bench().aircraft().pilotAxes(c.axis, 0, 0);
    bench.frames(2);  // the axis read in one update is applied in the next
    if (c.bits & 1) {
      EXPECT_EQ(bench.bench().aircraft().surfaceCommand(0), c.surface);
    }
    EXPECT_EQ(bench.bench().aircraft().controlsTakenOver(), c.bits);
    EXPECT_EQ(HYDR_ControlOutput[HYDR_ELEVATOR], c.surface == 0 && !(c.bits & 1) ? 8000 : c.surface);
    if (c.channelsOff) bench.click(kElevatorSys1).click(kElevatorSys2);
  }
}

TEST(FlightControls, ControlLockLatchesTheElevatorDownAndHoldsTheThrottle) {
  PoweredBench bench;
  bench.click(kControlLock).frames(1);
  EXPECT_EQ(HYDR_ControlLock, 1);
  EXPECT_EQ(HYDR_ControlLockLatch, 0);
  EXPECT_EQ(ELEC_BatNotOnActive, 0);  // the battery is on
  bench.bench().aircraft().pilotAxes(-13000, 0, 0);
  bench.frames(3);
  EXPECT_EQ(HYDR_ControlLockLatch, 1);
  bench.bench().aircraft().pilotAxes(0, 0, 0);
  bench.frames(2);
  EXPECT_EQ(bench.bench().aircraft().surfaceCommand(0), -16383);  // held down

  // The throttle: 5462 and above are not sent; a lever above 4096 is pulled back.
  const uint64_t before = bench.host().KeyEventCount(kKeyThrottle);
  HYDR_SetThrottle(6000);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyThrottle), before);
  HYDR_SetThrottle(3000);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyThrottle), before + 1);
  bench.bench().aircraft().throttle(8000);
  bench.frames(1);
  EXPECT_EQ(bench.bench().aircraft().throttlePosition(), 4096.0);

  // Off again: the latch goes with the lock.
  bench.click(kControlLock).frames(1);
  EXPECT_EQ(HYDR_ControlLockLatch, 0);
}

TEST(FlightControls, BatNotOnFollowsTheLocksLatch) {
  SystemsBench bench;  // the battery off
  bench.frames(1);
  EXPECT_EQ(ELEC_BatNotOnActive, 1);
  bench.click(kControlLock).frames(1);
  EXPECT_EQ(ELEC_BatNotOnActive, 1);  // the lock alone
  bench.bench().aircraft().pilotAxes(-16000, 0, 0);
  bench.frames(3);
  EXPECT_EQ(HYDR_ControlLockLatch, 1);
  EXPECT_EQ(ELEC_BatNotOnActive, 0);
}

TEST(Flaps, IndexFollowsTheHostsFlapHandleDetents) {
  SystemsBench bench;
  bench.host().Keys().Remove(simhost::kKeyFlapsSet);  // the flaps stay where the test puts them
  struct Case {
    double handle;
    int32_t index;
  };
  const Case kCases[] = {{0, 0},    {1, 1},      {3120.8, 1}, {3121, 2},
                         {4096, 2}, {5851.5, 2}, {9752.4, 3}, {16383, 4}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.handle);
    bench.bench().aircraft().flapHandle(c.handle);
    bench.frames(1);
    EXPECT_EQ(HYDR_FlapIndex[0], c.index);
  }
}

TEST(Flaps, DisagreeComesAfter180UpdatesWhenTheLeverMovesWithoutSystem1) {
  SystemsBench bench;  // no hydraulic pressure: the flaps cannot follow
  bench.batteryOn().frames(1);
  bench.host().PressKeyEvent(kKeyFlapsIncrement, 0);  // the pilot's flap key
  bench.frames(1);
  EXPECT_EQ(HYDR_FlapLever, 1);
  EXPECT_EQ(HYDR_FlapIndex[0], 0);
  bench.frames(178);
  EXPECT_FALSE(AlertActive(u" FLAP DISAGREE"));
  bench.frames(2);
  EXPECT_TRUE(AlertActive(u" FLAP DISAGREE"));
  EXPECT_EQ(SAP_AnnunciatorWords[kSapFlapDisagree], 1);
}

// A step request moves the host's flaps; the lever follows them and the flag clears, so a flap
// that later runs away from the lever is seen.
TEST(Flaps, StepRequestIsFollowedByTheLeverAndDisagreeStillComes) {
  PoweredBench bench;
  bench.click(kFlapStepUp).frames(3);
  EXPECT_EQ(HYDR_FlapIndex[0], 1);
  EXPECT_EQ(HYDR_FlapLever, 1);
  EXPECT_EQ(bench.var("XML_HYDR_FlapLever"), 1.0);
  EXPECT_EQ(HYDR_FlapKeySent, 0);
  // The flaps run back up on their own and stay (the host no longer answers flap commands).
  bench.host().Keys().Remove(simhost::kKeyFlapsSet);
  bench.bench().aircraft().flapHandle(0);
  bench.frames(185);
  EXPECT_TRUE(AlertActive(u" FLAP DISAGREE"));
}

TEST(Flaps, StepRequestAtTheLastDetentLeavesTheLeverWithTheFlaps) {
  PoweredBench bench;
  bench.host().PressKeyEvent(65603, 0);  // flaps full
  bench.frames(3);
  ASSERT_EQ(HYDR_FlapIndex[0], 4);
  bench.click(kFlapStepUp).frames(2);
  EXPECT_EQ(HYDR_FlapKeySent, 0);
  EXPECT_EQ(HYDR_FlapLever, 4);
}

TEST(LiftDumpers, DeployOnTheGroundRollWithTheMemoAndStowWithThrust) {
  PoweredBench bench;
  bench.bench().aircraft().onGround(true).throttle(0).groundSpeed(0);
  bench.click(kLiftDumperArm).frames(1);
  EXPECT_EQ(HYDR_LiftDumperState, HYDR_LD_ARMED_GROUND);
  EXPECT_EQ(bench.var("XML_FCTL_LIFTD_Light_ARM"), 1.0);
  bench.bench().aircraft().groundSpeed(60);  // knots: above 26 m/s
  bench.frames(1);
  EXPECT_EQ(HYDR_LiftDumperState, HYDR_LD_DEPLOYED);
  bench.frames(18);
  EXPECT_EQ(bench.var("LiftDumper"), 16383.0);
  EXPECT_TRUE(Listed(FWS_Memos, FWS_MemoCount, u" LIFT DUMPER OUT"));
  bench.bench().aircraft().throttle(8000);
  bench.frames(20);
  EXPECT_EQ(HYDR_LiftDumperState, HYDR_LD_OFF);
  EXPECT_EQ(bench.var("LiftDumper"), 0.0);
  EXPECT_FALSE(Listed(FWS_Memos, FWS_MemoCount, u" LIFT DUMPER OUT"));
}

TEST(SpeedBrakes, HostIsToldOnlyWhileItsHandleDiffers) {
  PoweredBench bench;
  bench.bench().aircraft().ias(150);
  bench.frames(5);
  const uint64_t steady = bench.host().KeyEventCount(kKeySpeedBrakeSet);
  bench.frames(20);
  EXPECT_EQ(bench.host().KeyEventCount(kKeySpeedBrakeSet), steady);  // in and agreed: nothing sent
  bench.host().PressKeyEvent(kKeySpeedBrakeOut, 0);
  bench.frames(60);  // 342 an update: out in 48
  EXPECT_EQ(HYDR_SpeedBrakePosition, 16383);
  EXPECT_EQ(bench.bench().aircraft().speedBrakeHandlePosition(), 16383.0);
  const uint64_t out = bench.host().KeyEventCount(kKeySpeedBrakeSet);
  bench.frames(20);
  EXPECT_EQ(bench.host().KeyEventCount(kKeySpeedBrakeSet), out);
  // The host's handle moved by itself: one event brings it back.
  bench.bench().aircraft().speedBrakeHandle(0);
  bench.frames(3);
  EXPECT_EQ(bench.host().KeyEventCount(kKeySpeedBrakeSet), out + 1);
}

// The parking-brake word follows the host's brake, and TOGA on the ground releases the brake.
TEST(ParkingBrake, FollowsTheHostAndTogaReleasesIt) {
  constexpr int kFd1Switch = 51, kToga = 9;
  PoweredBench bench;
  bench.bench().aircraft().parkingBrake(true);
  bench.frames(1);
  EXPECT_EQ(HYDR_ParkingBrake, 1);
  bench.bench().aircraft().parkingBrake(false);
  bench.frames(1);
  EXPECT_EQ(HYDR_ParkingBrake, 0);

  bench.bench().aircraft().parkingBrake(true);
  bench.click(kFd1Switch).frames(1);
  ASSERT_EQ(AFCAS_ApState, AFCAS_AP_FD1);
  ASSERT_EQ(HYDR_ParkingBrake, 1);
  bench.click(kToga).frames(2);
  EXPECT_FALSE(bench.bench().aircraft().parkingBrakeSet());
  EXPECT_EQ(HYDR_ParkingBrake, 0);
}

TEST(HydraulicBlock, RoundTripsAndRefusesOutOfRangeStates) {
  PoweredBench bench;
  bench.host().PressKeyEvent(65603, 0);
  bench.click(kLiftDumperArm).click(kControlLock).frames(3);
  PanelStateFile saved;
  HYDR_SaveState(saved);
  ASSERT_EQ(saved.bytes.size(), 250u);
  // In range, other than the defaults: comes back as it was.
  bench.click(kControlLock).click(kLiftDumperArm).frames(1);
  PanelStateFile load{saved.bytes, 0, true, false};
  HYDR_LoadState(load);
  EXPECT_FALSE(load.rejected);
  EXPECT_EQ(HYDR_FlapLever, 4);
  EXPECT_EQ(HYDR_ControlLock, 1);
  EXPECT_NE(HYDR_LiftDumperState, HYDR_LD_OFF);
  // Out of range: the flap lever (field 14, second word) and the lift-dumper state keep theirs.
  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  const Case kCases[] = {{"flap lever 5", 238, 5}, {"lift dumper state 7", 206, 7}, {"flap lever -1", 238, -1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PanelStateFile bad = WithWord(saved.bytes, c.offset, c.value);
    HYDR_LoadState(bad);
    EXPECT_TRUE(bad.rejected);
    EXPECT_EQ(HYDR_FlapLever, 4);
    EXPECT_GE(HYDR_LiftDumperState, 0);
    EXPECT_LE(HYDR_LiftDumperState, HYDR_LD_SPARE);
  }
}

}  // namespace
