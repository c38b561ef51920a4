// The landing gear on the bench: the pilot moves the host's gear handle with the host's gear
// keys, the module answers with the key the aircraft allows, the host's legs travel, and the
// lever, lights, alerts and status texts follow.
#include <gtest/gtest.h>

#include <string>

#include "core/state.h"
#include "host/key_table.h"
#include "systems/fws.h"
#include "systems/elec.h"
#include "systems/hydr.h"
#include "systems/lgs.h"
#include "tests/state_words.h"
#include "tests/systems/systems_bench.h"

using systest::CountListed;
using systest::SystemsBench;

namespace {

constexpr int kPumpSys1Elec = 110;
constexpr int32_t kKeyGearUp = simhost::kKeyGearUp;
constexpr int32_t kKeyGearDown = simhost::kKeyGearDown;
// Frames for the legs to travel all the way and the module to see them settled.
constexpr int kSettleFrames = simhost::kGearTravelFrames + 3;

bool AlertActive(std::u16string_view text) {
  for (int i = 0; i < FWS_ActiveAlertCount; ++i) {
    if (FWS_ActiveAlerts[static_cast<size_t>(i)]->text == text) return true;
  }
  return false;
}

// How many of the three leg alerts of each kind are active.
int LegDownAlerts() {
  return AlertActive(u" L MAIN LG") + AlertActive(u" NOSE LG") + AlertActive(u" R MAIN LG");
}
int LegUnsafeAlerts() {
  return AlertActive(u" L MAIN LG UNSAFE") + AlertActive(u" NOSE LG UNSAFE") + AlertActive(u" R MAIN LG UNSAFE");
}

// Battery and ground power with both AC buses: hydraulic system 1 pressurised by its electric
// pump. setPower then turns the transformer-rectifiers (both DC buses) and the pump on or off.
struct GearBench : SystemsBench {
  static constexpr int kTru1 = 97;
  static constexpr int kTru2 = 98;
  GearBench() {
    batteryOn().groundPower();
    bench().acCrossTiesOn();
    setPower(true, true);
  }
  GearBench& setPower(bool dc, bool pressure) {
    if ((ELEC_SwitchFlags[ELEC_SW_TRU1] != 0) != dc) click(kTru1);
    if ((ELEC_SwitchFlags[ELEC_SW_TRU2] != 0) != dc) click(kTru2);
    if ((HYDR_Sys1Pressure != 0) != pressure) click(kPumpSys1Elec);
    frames(2);
    return *this;
  }
  // The pilot's gear key, then the frame that delivers it.
  GearBench& pilotKey(int32_t key) {
    host().PressKeyEvent(key, 0);
    frames(1);
    return *this;
  }
  // Powered, in the air, the gear down or up with the lever agreeing.
  GearBench& gearSettled(bool down) {
    setPower(true, true);
    bench().aircraft().onGround(false);
    // Down and up once: from wherever the last case left the lever, the handle and the legs.
    pilotKey(kKeyGearDown).frames(kSettleFrames);
    pilotKey(kKeyGearUp).frames(kSettleFrames);
    if (down) pilotKey(kKeyGearDown).frames(kSettleFrames);
    return *this;
  }
  double leg(int index) { return bench().aircraft().gearLegPosition(index); }
};

TEST(LandingGear, TheModuleAnswersThePilotsHandleAsTheAircraftAllows) {
  struct Case {
    const char* what;
    bool gearDownBefore, onGround, dc, pressure;
    int32_t pilotKey, answer;
    int32_t leverUp;
    double legsAfter;
    int downAlerts, unsafeAlerts;
  };
  const Case kCases[] = {
      {"lowered with pressure and DC", false, false, true, true, kKeyGearDown, kKeyGearDown, 0, 16383, 0, 0},
      {"lowered without pressure", false, false, true, false, kKeyGearDown, kKeyGearUp, 0, 0, 0, 3},
      {"lowered without DC", false, false, false, true, kKeyGearDown, kKeyGearUp, 0, 0, 0, 3},
      {"raised on the ground", true, true, true, true, kKeyGearUp, kKeyGearDown, 0, 16383, 0, 0},
      {"raised in the air", true, false, true, true, kKeyGearUp, kKeyGearUp, 1, 0, 0, 0},
      {"raised in the air without DC", true, false, false, true, kKeyGearUp, kKeyGearDown, 1, 16383, 3, 0},
      {"raised in the air without pressure", true, false, true, false, kKeyGearUp, kKeyGearDown, 1, 16383, 3, 0},
  };
  GearBench bench;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    bench.gearSettled(c.gearDownBefore);
    ASSERT_EQ(LGS_LeverUp, c.gearDownBefore ? 0 : 1);
    ASSERT_EQ(LGS_GearDownLocked, c.gearDownBefore ? 1 : 0);
    ASSERT_EQ(LegDownAlerts() + LegUnsafeAlerts(), 0);
    bench.setPower(c.dc, c.pressure);
    bench.bench().aircraft().onGround(c.onGround);
    bench.frames(1);
    const uint64_t answersBefore = bench.host().KeyEventCount(c.answer);
    bench.pilotKey(c.pilotKey);
    EXPECT_EQ(bench.host().KeyEventCount(c.answer), answersBefore + 1);
    EXPECT_EQ(LGS_LeverUp, c.leverUp);
    EXPECT_EQ(LGS_GearLever, c.leverUp != 0 ? 0 : kGearLeverDown);
    EXPECT_EQ(bench.var("XML_LGS_Lever"), c.leverUp != 0 ? 0.0 : 1.0);
    bench.frames(kSettleFrames);
    EXPECT_EQ(bench.bench().aircraft().gearHandlePosition(), c.legsAfter);
    for (int leg = 0; leg < LGS_LEG_COUNT; ++leg) EXPECT_EQ(bench.leg(leg), c.legsAfter);
    EXPECT_EQ(LGS_GearDownLocked, c.legsAfter == 16383 ? 1 : 0);
    EXPECT_EQ(LegDownAlerts(), c.downAlerts);
    EXPECT_EQ(LegUnsafeAlerts(), c.unsafeAlerts);
    // The gear stays where it was sent: no further answer.
    const uint64_t settledUp = bench.host().KeyEventCount(kKeyGearUp);
    const uint64_t settledDown = bench.host().KeyEventCount(kKeyGearDown);
    bench.frames(5);
    EXPECT_EQ(bench.host().KeyEventCount(kKeyGearUp), settledUp);
    EXPECT_EQ(bench.host().KeyEventCount(kKeyGearDown), settledDown);
  }
}

// Lowered without pressure the gear goes back up and the unsafe alerts come once it has settled;
// lowered again with pressure they stay while the legs travel and go once the gear is locked.
TEST(LandingGear, DisagreementAlertsChangeOnlyOnceTheLegsSettle) {
  GearBench bench;
  bench.gearSettled(false).setPower(true, false);
  bench.pilotKey(kKeyGearDown);
  int transitFrames = 0;
  while (LGS_GearInTransit != 0 && transitFrames < kSettleFrames) {
    EXPECT_EQ(LegUnsafeAlerts(), 0);
    EXPECT_EQ(bench.var("XML_LGS_Lever_Light"), 1.0);  // the lever is down
    bench.frames(1);
    ++transitFrames;
  }
  EXPECT_GT(transitFrames, 0);
  EXPECT_EQ(LegUnsafeAlerts(), 3);
  EXPECT_EQ(bench.var("XML_LGS_Lever_Light"), 2.0);

  bench.setPower(true, true);
  bench.pilotKey(kKeyGearDown);
  ASSERT_EQ(LGS_HandleCommand, kGearLeverDown);
  bench.frames(2);
  ASSERT_EQ(LGS_GearInTransit, 1);
  EXPECT_EQ(LegUnsafeAlerts(), 3);
  bench.frames(kSettleFrames);
  EXPECT_EQ(LegUnsafeAlerts(), 0);
  EXPECT_EQ(LGS_GearDownLocked, 1);
}

TEST(LandingGear, GreenLightsNeedTheEssentialBusAndTextsTheirPower) {
  auto expect = [](SystemsBench& bench, double greenLights, int normGearListed, int steeringListed) {
    for (const char* light : {"XML_LGS_Light_Left", "XML_LGS_Light_Nose", "XML_LGS_Light_Right"}) {
      EXPECT_EQ(bench.var(light), greenLights) << light;
    }
    EXPECT_EQ(CountListed(FWS_StatusTexts, FWS_StatusTextCount, u"NORM GEAR INOP"), normGearListed);
    EXPECT_EQ(CountListed(FWS_StatusTexts, FWS_StatusTextCount, u"NW STEERING INOP"), steeringListed);
  };
  {
    SCOPED_TRACE("cold and dark");
    SystemsBench cold;
    cold.bench().aircraft().gearDown(true);
    cold.frames(1);
    expect(cold, 0, 1, 1);
  }
  struct Case {
    const char* what;
    bool dc, pressure;
    double greenLights;
    int normGearListed, steeringListed;
  };
  const Case kCases[] = {
      {"powered and pressurised", true, true, 1, 0, 0},
      {"powered without pressure", true, false, 1, 1, 1},
      {"pressurised without DC", false, true, 1, 1, 1},
  };
  GearBench bench;
  bench.bench().aircraft().gearDown(true);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    bench.setPower(c.dc, c.pressure).frames(1);
    expect(bench, c.greenLights, c.normGearListed, c.steeringListed);
  }
}

TEST(LandingGear, SavedBlockRoundTripsAndRefusesOutOfRangeWords) {
  GearBench bench;
  bench.bench().aircraft().onGround(false);
  bench.pilotKey(kKeyGearDown).frames(2);  // lever down, handle commanded down, legs moving
  ASSERT_EQ(LGS_GearInTransit, 1);
  PanelStateFile saved;
  LGS_SaveState(saved);
  ASSERT_EQ(saved.bytes.size(), 36u);

  // Back to the start values, then the block read again.
  LGS_LeverUp = 1;
  LGS_GearLever = 0;
  LGS_GearInTransit = 0;
  LGS_HandleCommand = 0;
  PanelStateFile load{saved.bytes, 0, true, false};
  LGS_LoadState(load);
  EXPECT_FALSE(load.rejected);
  EXPECT_EQ(LGS_LeverUp, 0);
  EXPECT_EQ(LGS_GearLever, kGearLeverDown);
  EXPECT_EQ(LGS_GearInTransit, 1);
  EXPECT_EQ(LGS_HandleCommand, kGearLeverDown);
  PanelStateFile again;
  LGS_SaveState(again);
  EXPECT_EQ(again.bytes, saved.bytes);

  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  const Case kCases[] = {
      {"lever up 2", 0, 2},
      {"transit -1", 4, -1},
      {"handle command between the positions", 32, 8000},
      {"handle command past down", 32, 16384},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PanelStateFile bad = WithWord(saved.bytes, c.offset, c.value);
    LGS_LoadState(bad);
    EXPECT_TRUE(bad.rejected);
    PanelStateFile after;
    LGS_SaveState(after);
    EXPECT_EQ(after.bytes, saved.bytes);
  }
}

}  // namespace
