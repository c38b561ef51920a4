// The APU: its start and stop sequence, failures, bleed, the switch and the saved block.
#include <gtest/gtest.h>

#include <string>

#include "core/state.h"
#include "guidance/afcas.h"
#include "systems/apu.h"
#include "systems/call.h"
#include "systems/elec.h"
#include "systems/fire.h"
#include "systems/fuel.h"
#include "systems/fws.h"
#include "systems_bench.h"

using systest::CountListed;
using systest::GroundBench;

namespace {

constexpr int kApuOnStart = 231;
constexpr int kApuOff = 232;
constexpr int kLeftRelease = 5;  // MOUSE_LEFTRELEASE
constexpr int kBattery = 91;
constexpr int kGroundPower = 107;
// A guard against endless loops that has to exceed the longest wait asked for. From the start of
// spool-up to BLEED at 15 deg C that is 285 + 219 + 2601 = 3105 updates.
constexpr int kMaxUpdates = 5000;

// Runs updates until the APU is in `state`; returns how many it took (kMaxUpdates when never).
int UpdatesUntil(GroundBench& bench, int32_t state) {
  // The state is tested before each update, so a unit already in `state` gives 0. A state first
  // reached on update 5000 also gives kMaxUpdates, which is why callers demand a result below it.
  int updates = 0;
  while (APU_State != state && updates < kMaxUpdates) {
    bench.frames(1);
    ++updates;
  }
  return updates;
}

// Switches the APU on and waits for READY TO START.
void Ready(GroundBench& bench) {
  bench.click(kApuOnStart);
  // A failed ASSERT in a helper returns from the helper only; the calling test goes on.
  ASSERT_LT(UpdatesUntil(bench, APU_STATE_READY), kMaxUpdates);
}

// Needs the switch at ON: from there the press moves it to START and the release brings it back.
// From OFF the same press would only reach ON, as in Ready.
void Start(GroundBench& bench) {
  bench.click(kApuOnStart).click(kApuOnStart, kLeftRelease);
}

}  // namespace

TEST(ApuSequence, NormalStartOnTheGroundRunsItsTimeline) {
  GroundBench bench;
  CALL_FoCalloutOn = 0;  // no first officer takes the callout requests: the test reads them
  bench.bench().aircraft().staticTempC(15);
  bench.click(kApuOnStart);
  EXPECT_EQ(bench.var("XML_APU_Switch"), APU_SWITCH_ON);
  // Doors: one update to start them, 53 of travel, one to find them open.
  EXPECT_EQ(UpdatesUntil(bench, APU_STATE_READY), 55);
  // The request word holds its last value while nobody takes it, so each stage can be checked by
  // the number it leaves: 48, 49, 50, then 51.
  EXPECT_EQ(AFCAS_FoCalloutRequest, 48);

  Start(bench);
  EXPECT_EQ(APU_Switch, APU_SWITCH_ON);  // back from START on release
  EXPECT_EQ(AFCAS_FoCalloutRequest, 49);
  // Spool-up from 15 deg C: one degree an update to 300 (speed 100 %).
  EXPECT_NEAR(UpdatesUntil(bench, APU_STATE_ACCELERATION), 285, 2);
  EXPECT_EQ(APU_Speed, 100);
  EXPECT_EQ(ELEC_ApuGenAvailable, 0);
  // UpdatesUntil stops on the very update that enters a state, so this count starts at the
  // transition and the tolerance of the spool-up count does not carry over into it.
  EXPECT_EQ(UpdatesUntil(bench, APU_STATE_AVAILABLE), 219);
  EXPECT_EQ(ELEC_ApuGenAvailable, 1);
  EXPECT_EQ(AFCAS_FoCalloutRequest, 50);
  EXPECT_EQ(CountListed(FWS_Memos, FWS_MemoCount, u" APU AVAILABLE"), 1);
  EXPECT_EQ(bench.var("XML_APU_Light"), 1.0);
  EXPECT_EQ(APU_BleedAvailable, 0);
  EXPECT_EQ(UpdatesUntil(bench, APU_STATE_BLEED), 2601);
  EXPECT_EQ(APU_BleedAvailable, 1);
  EXPECT_EQ(AFCAS_FoCalloutRequest, 51);
  EXPECT_EQ(APU_ExhaustTemp, kApuEgtMax);
}

TEST(ApuSequence, OffShutsDownSpoolsDownAndClosesTheDoors) {
  GroundBench bench;
  Ready(bench);
  Start(bench);
  ASSERT_LT(UpdatesUntil(bench, APU_STATE_AVAILABLE), kMaxUpdates);
  bench.click(kApuOff);
  EXPECT_EQ(APU_State, APU_STATE_SHUTDOWN);
  EXPECT_EQ(ELEC_ApuGenAvailable, 0);
  EXPECT_EQ(bench.var("XML_APU_Switch"), APU_SWITCH_OFF);
  EXPECT_EQ(CountListed(FWS_Memos, FWS_MemoCount, u" APU AVAILABLE"), 0);
  // Each wait starts where the one before ended: 26 + 94 + 251 = 371 updates from the click on OFF
  // until the unit is off.
  EXPECT_EQ(UpdatesUntil(bench, APU_STATE_SPOOL_DOWN), 26);
  EXPECT_EQ(UpdatesUntil(bench, APU_STATE_DOORS_CLOSING), 94);  // 100 % down to 7 %, then the doors
  EXPECT_EQ(UpdatesUntil(bench, APU_STATE_OFF), 251);
  EXPECT_EQ(APU_Speed, 0);
}

TEST(ApuSequence, BleedFollowsTakeoffAndLandingWhileAvailableWithBleed) {
  GroundBench bench;
  Ready(bench);
  Start(bench);
  ASSERT_LT(UpdatesUntil(bench, APU_STATE_BLEED), kMaxUpdates);
  ASSERT_EQ(APU_BleedAvailable, 1);
  struct Case {
    bool onGround;
    int32_t bleed;
  };
  // The second takeoff shows that the bleed given back on landing is withdrawn again. The state
  // stays BLEED throughout; only the availability word changes.
  for (const Case& c : {Case{false, 0}, Case{true, 1}, Case{false, 0}}) {
    SCOPED_TRACE(c.onGround ? "landed" : "airborne");
    bench.bench().aircraft().onGround(c.onGround);
    bench.frames(1);
    EXPECT_EQ(APU_State, APU_STATE_BLEED);
    EXPECT_EQ(APU_BleedAvailable, c.bleed);
  }
}

TEST(ApuSequence, EssentialBusLostInSpoolUpShutsDownAndRepublishesTheSwitch) {
  GroundBench bench;
  Ready(bench);
  Start(bench);
  bench.click(kBattery).click(kGroundPower).frames(1);
  ASSERT_EQ(ELEC_EssBusPowered, 0);
  // Relies on the numeric order of the states: one numbered after SHUTDOWN passes too, so the test
  // does not fix how far the unit gets in that update.
  EXPECT_GE(APU_State, APU_STATE_SHUTDOWN);
  EXPECT_EQ(APU_Switch, APU_SWITCH_OFF);
  EXPECT_EQ(bench.var("XML_APU_Switch"), APU_SWITCH_OFF);
}

TEST(ApuSequence, EssentialBusLostBeforeTheStartTurnsTheApuOff) {
  GroundBench bench;
  // Five updates are far short of the 55 the doors need, so the power goes while they are still
  // moving.
  bench.click(kApuOnStart).frames(5);
  ASSERT_EQ(APU_State, APU_STATE_DOORS);
  bench.click(kBattery).click(kGroundPower).frames(1);
  EXPECT_EQ(APU_State, APU_STATE_OFF);
}

TEST(ApuFailure, StartBeforeTheDoorsOpenFailsAtFullSpeedWithTheFaultOfTheGroundState) {
  struct Case {
    bool onGround;
    int32_t groundFault, airFault;
  };
  for (const Case& c : {Case{true, 1, 0}, Case{false, 0, 1}}) {
    SCOPED_TRACE(c.onGround);
    GroundBench bench;
    bench.bench().aircraft().onGround(c.onGround);
    bench.click(kApuOnStart).frames(3);
    ASSERT_EQ(APU_State, APU_STATE_DOORS);
    Start(bench);
    // The early start is noted at once but does not stop the spool-up; the unit fails only later,
    // at 100 % speed.
    EXPECT_EQ(APU_FaultPending, 1);
    ASSERT_LT(UpdatesUntil(bench, APU_STATE_FAILED), kMaxUpdates);
    EXPECT_EQ(APU_Speed, 100);
    // The fault words are read one update after the unit enters FAILED.
    bench.frames(1);
    EXPECT_EQ(APU_FaultGroundActive, c.groundFault);
    EXPECT_EQ(APU_FaultAirActive, c.airFault);
    EXPECT_EQ(bench.var("XML_APU_Fail"), 1.0);

    // OFF only moves the switch; the unit stays failed until its timer has run out.
    bench.click(kApuOff);
    EXPECT_EQ(APU_Switch, APU_SWITCH_OFF);
    bench.frames(2);
    EXPECT_EQ(APU_State, APU_STATE_OFF);
    EXPECT_EQ(APU_FaultGroundActive + APU_FaultAirActive, 0);
    EXPECT_EQ(bench.var("XML_APU_Fail"), 0.0);
  }
}

TEST(ApuFailure, FirePanelFailsTheUnitAtOnceInAnyRunningState) {
  struct Case {
    int32_t discharge, bottle;
    bool fails;
  };
  // Either an operated discharge switch or a bottle just one below full is enough to fail the
  // unit. The last row is the control with neither.
  const Case cases[] = {{1, kFireApuBottleFull, true}, {0, kFireApuBottleFull - 1, true}, {0, kFireApuBottleFull, false}};
  for (int32_t state : {APU_STATE_WAITING, APU_STATE_READY, APU_STATE_ACCELERATION, APU_STATE_BLEED, APU_STATE_DOORS_CLOSING}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(state) + " discharge " + std::to_string(c.discharge) + " bottle " + std::to_string(c.bottle));
      GroundBench bench;
      APU_Switch = APU_SWITCH_ON;
      // The state is set directly instead of being reached through the sequence, which for BLEED
      // would take thousands of updates.
      APU_State = state;
      APU_Timer = 10;
      FIRE_ApuDischargeSwitch = c.discharge;
      FIRE_ApuBottle = c.bottle;
      bench.frames(1);
      // The control row only rules out FAILED; the unit may still move on to another state in this
      // update.
      EXPECT_EQ(APU_State == APU_STATE_FAILED, c.fails);
      // These words are global, so they are put back for whatever runs next.
      FIRE_ApuDischargeSwitch = 0;
      FIRE_ApuBottle = kFireApuBottleFull;
    }
  }
}

TEST(ApuBlock, TimerAndTemperatureComeBackWithinTheirStateFromOneByteFields) {
  GroundBench bench;
  bench.bench().aircraft().staticTempC(15);
  bench.frames(1);
  struct Case {
    int32_t state, timer, speed, egt;
    int32_t loadedTimer, loadedEgt;
  };
  // A byte keeps the timer modulo 256: 2600 - 10 * 256 = 40 and 1000 - 3 * 256 = 232, read back
  // unsigned. Temperatures such as 300 or 350 exceed a byte yet return whole, and 600 in AVAILABLE
  // returns as 685, so the loaded value has to fit the state and is not simply the stored byte.
  const Case cases[] = {
      {APU_STATE_DOORS, 40, 0, 15, 40, 15},
      {APU_STATE_ACCELERATION, 218, 100, 300, 218, 300},
      {APU_STATE_AVAILABLE, 2600, 100, 600, 40, 685},  // 2600 keeps its low byte, 40
      {APU_STATE_AVAILABLE, 1000, 100, 685, 232, 685},
      {APU_STATE_SPOOL_DOWN, 0, 50, 350, 0, 350},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " timer " + std::to_string(c.timer));
    APU_Switch = APU_SWITCH_ON;
    APU_State = c.state;
    APU_Timer = c.timer;
    APU_Speed = c.speed;
    APU_ExhaustTemp = c.egt;
    PanelStateFile saved;
    APU_SaveState(saved);
    ASSERT_EQ(saved.bytes.size(), 15u);
    // Cleared so that the values checked below have to come from the load.
    APU_State = APU_STATE_OFF;
    APU_Timer = 0;
    APU_ExhaustTemp = 0;
    PanelStateFile load{saved.bytes, 0, true, false};
    APU_LoadState(load);
    EXPECT_FALSE(load.rejected);
    EXPECT_EQ(APU_State, c.state);
    EXPECT_EQ(APU_Timer, c.loadedTimer);
    EXPECT_LE(APU_Timer, APU_StateTimerMax(c.state));
    EXPECT_EQ(APU_ExhaustTemp, c.loadedEgt);
    EXPECT_EQ(APU_Speed, c.speed);
  }

  // Out of range: the state (byte 1) and the switch (byte 0) are refused and nothing changes.
  PanelStateFile saved;
  // Saves the last row's valid words, so the byte changed below is the only bad one in each pass.
  APU_SaveState(saved);
  for (size_t offset : {size_t{0}, size_t{1}}) {
    SCOPED_TRACE(offset);
    std::string bytes = saved.bytes;
    bytes[offset] = 12;
    PanelStateFile bad{bytes, 0, true, false};
    // READY differs from the saved SPOOL_DOWN as well as from 12, so finding it afterwards proves
    // that neither was taken over.
    APU_State = APU_STATE_READY;
    APU_LoadState(bad);
    EXPECT_TRUE(bad.rejected);
    EXPECT_EQ(APU_State, APU_STATE_READY);
  }
}
