// The engine start: START ARM, the starters the host runs by key events, the generators, fuel
// flow and fuel used, the engine-out texts, ignition, oil and the saved block.
#include <gtest/gtest.h>

#include "core/state.h"
#include "guidance/afcas.h"
#include "systems/bleed.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fws.h"
#include "systems/sap.h"
#include "systems_bench.h"
#include "tests/state_words.h"

using systest::CountListed;
using systest::GroundBench;
using systest::kLeftClick;
using systest::SystemsBench;

namespace {

constexpr int kStarter1 = 136;
constexpr int kIgnitionUp = 138;
constexpr int kIgnitionDown = 139;
constexpr int kStartArm = 140;
constexpr int kLeftRelease = 5;  // MOUSE_LEFTRELEASE
constexpr int32_t kKeyStarter1 = 66300;
constexpr int kBattery = 91;
constexpr int kGroundPowerEpc = 107;
constexpr int kGroundAir = 262;

int gBusRecomputes = 0;
void CountRecompute() { ++gBusRecomputes; }
// Counts bus recomputes through the first power notification in place of the bleed supply's
// recompute (the starters recompute the supply themselves).
struct RecomputeCounter {
  PowerNotification saved = ELEC_PowerNotifications[0];
  RecomputeCounter() {
    gBusRecomputes = 0;
    ELEC_PowerNotifications[0].routine = CountRecompute;
  }
  ~RecomputeCounter() { ELEC_PowerNotifications[0] = saved; }
};

}  // namespace

TEST(EngineStart, StarterRunsTheHostUntilN1PassesFiveThenTheGeneratorComesOnLine) {
  GroundBench bench;
  bench.bench().aircraft().parkingBrake(true);
  bench.click(kGroundAir);
  ASSERT_EQ(BLEED_AirAvailable, 1);
  bench.click(kStartArm).click(kStarter1).click(kStarter1, kLeftRelease);
  ASSERT_EQ(ENG_StarterEngaged[0], 1);
  EXPECT_EQ(ENG_StarterEngaged[1], 0);
  EXPECT_EQ(BLEED_StarterDemand, kBleedStarterDemandStep);
  EXPECT_EQ(AFCAS_FoCalloutRequest, 2);
  EXPECT_EQ(ENG_StarterSwitch, kEngStarterCentre);  // released; the request stays
  EXPECT_EQ(bench.var("XML_Switch_ENG_STARTER"), kEngStarterCentre);

  // One starter event on each update while engaged.
  uint64_t sent = bench.host().KeyEventCount(kKeyStarter1);
  for (int i = 0; i < 3; ++i) {
    bench.frames(1);
    EXPECT_EQ(bench.host().KeyEventCount(kKeyStarter1), ++sent);
  }
  RecomputeCounter counter;
  while (ENG_StarterEngaged[0] != 0 && bench.host().FramesSinceStart() < 2000) bench.frames(1);
  EXPECT_GT(bench.bench().aircraft().engineN1Percent(0), 5.0);
  EXPECT_EQ(ENG_StartRequest[0], 0);
  EXPECT_EQ(ELEC_Gen1Available, 1);
  EXPECT_EQ(ELEC_Gen2Available, 0);
  EXPECT_EQ(BLEED_StarterDemand, 0);
  EXPECT_EQ(gBusRecomputes, 1);
  sent = bench.host().KeyEventCount(kKeyStarter1);
  bench.frames(5);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyStarter1), sent);  // the host's start goes on alone
  EXPECT_EQ(gBusRecomputes, 1);
}

TEST(EngineStart, ARequestWithoutStartAirWaitsForAirAndStartArmOffDropsIt) {
  GroundBench bench;
  bench.bench().aircraft().parkingBrake(true);
  ASSERT_EQ(BLEED_AirAvailable, 0);  // no engine, APU or ground air
  bench.click(kStartArm).click(kStarter1).frames(20);
  EXPECT_EQ(ENG_StarterEngaged[0], 0);
  EXPECT_EQ(ENG_StartRequest[0], 1);
  EXPECT_EQ(bench.host().KeyEventCount(kKeyStarter1), 0u);
  bench.click(kGroundAir).frames(1);
  EXPECT_EQ(BLEED_AirAvailable, 1);
  EXPECT_EQ(ENG_StarterEngaged[0], 1);

  // START ARM off: engaged and request cleared, the demand taken back.
  ASSERT_EQ(BLEED_StarterDemand, kBleedStarterDemandStep);
  bench.click(kStartArm).frames(1);
  EXPECT_EQ(ENG_StarterEngaged[0], 0);
  EXPECT_EQ(ENG_StartRequest[0], 0);
  EXPECT_EQ(BLEED_StarterDemand, 0);
  // Without START ARM the switch moves but nothing starts.
  bench.click(kStarter1).frames(1);
  EXPECT_EQ(ENG_StartRequest[0], 0);
  EXPECT_EQ(ENG_StarterEngaged[0], 0);
}

TEST(EngineStart, IgnitionMemoIsListedInEveryPositionButOne) {
  GroundBench bench;
  struct Case {
    int command;
    int32_t position;
    int memos;
  };
  const Case cases[] = {{kIgnitionUp, 2, 1},   {kIgnitionUp, 3, 1},   {kIgnitionUp, 3, 1},  {kIgnitionDown, 2, 1},
                        {kIgnitionDown, 1, 0}, {kIgnitionDown, 0, 1}, {kIgnitionDown, 0, 1}, {kIgnitionUp, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    bench.click(c.command);
    EXPECT_EQ(ENG_IgnitionSelector, c.position);
    EXPECT_EQ(bench.var("XML_Switch_ENG_IGNITION"), c.position);
    EXPECT_EQ(CountListed(FWS_Memos, FWS_MemoCount, u" IGNITION ON"), c.memos);
  }
}

TEST(EngineFuel, FuelUsedSumsAcrossTheTickWrap) {
  GroundBench bench;
  auto& aircraft = bench.bench().aircraft();
  // Both engines at 60 % N1: the host's 10000 lb/h taken as they are.
  for (int e = 0; e < 2; ++e) aircraft.engineN1(e, 60).engineFuelFlowPph(e, 10000);
  aircraft.hostTick(65529);
  bench.frames(1);  // tick 65530: the first sum covers everything since the last
  const int32_t before = ENG_FuelUsed[0];
  EXPECT_EQ(ENG_FuelFlow[0], 4531);  // 10000 / 2.207 kg/h
  bench.frames(20);
  EXPECT_EQ(ENG_FuelUsed[0], before);  // 20 ticks: not yet
  bench.frames(1);                     // tick 15 after the wrap: 21 ticks
  EXPECT_EQ(ENG_FuelUsed[0], before + 14);  // 10000 x 21 / 2.207 / 6480, in tenths
  EXPECT_EQ(ENG_FuelUsed[1], ENG_FuelUsed[0]);

  // START ARM on resets both.
  bench.click(kStartArm);
  EXPECT_EQ(ENG_FuelUsed, (std::array<int32_t, 2>{0, 0}));
}

TEST(EngineFuel, EngineOutIsAStatusTextInTheAirOnlyAndUnpoweredReadsMinusTwo) {
  GroundBench bench;
  auto& aircraft = bench.bench().aircraft();
  aircraft.engineN1(0, 60).engineN1(1, 60).engineFuelFlowPph(0, 2000).engineFuelFlowPph(1, 100);
  bench.frames(1);
  EXPECT_EQ(ENG_FuelFlow[1], kEngFlowLow);
  EXPECT_EQ(SAP_AnnunciatorWords[kSapEngineOut2], 1);
  EXPECT_EQ(SAP_AnnunciatorWords[kSapEngineOut1], 0);
  EXPECT_EQ(CountListed(FWS_StatusTexts, FWS_StatusTextCount, u"ENG 2 OUT"), 0);  // on the ground
  aircraft.onGround(false);
  bench.frames(3);
  EXPECT_EQ(CountListed(FWS_StatusTexts, FWS_StatusTextCount, u"ENG 2 OUT"), 1);
  EXPECT_EQ(CountListed(FWS_StatusTexts, FWS_StatusTextCount, u"ENG 1 OUT"), 0);
  aircraft.engineFuelFlowPph(1, 2000);
  bench.frames(1);
  EXPECT_EQ(CountListed(FWS_StatusTexts, FWS_StatusTextCount, u"ENG 2 OUT"), 0);

  // Neither DC bus 1 nor AC: -2, and the count goes on from -2 when power returns.
  bench.click(kGroundPowerEpc).click(kBattery).frames(1);
  ASSERT_EQ(ELEC_Dc1OrAcPowered, 0);
  EXPECT_EQ(ENG_FuelUsed, (std::array<int32_t, 2>{kEngUnpowered, kEngUnpowered}));
  EXPECT_EQ(ENG_FuelFlow, (std::array<int32_t, 2>{kEngUnpowered, kEngUnpowered}));
  EXPECT_EQ(SAP_AnnunciatorWords[kSapEngineOut2], 0);
  bench.click(kBattery).click(kGroundPowerEpc).frames(30);
  ASSERT_EQ(ELEC_Dc1OrAcPowered, 1);
  EXPECT_GT(ENG_FuelUsed[0], kEngUnpowered);
  EXPECT_LT(ENG_FuelUsed[0], 30);
}

TEST(EngineSecondary, OilFollowsItsBusesAndLowPressureLightsTheAnnunciator) {
  GroundBench bench;
  auto& aircraft = bench.bench().aircraft();
  struct Case {
    double n2, psi, tempC;
    int32_t pressure, markA, markB, temperature, low;
  };
  const Case cases[] = {
      {40, 3, 50, 3, 0, 0, 50, 1},     // below 47.9 % N2: no marks; 3 psi is low
      {90, 60, 120, 60, 20, 25, 120, 0},  // (90 - 78) x 0.4 + 16
      {60, 0, -20, 1, 16, 21, -20, 1},    // mark a at least 16, pressure at least 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n2);
    aircraft.engineN2(0, c.n2).engineOilPressurePsi(0, c.psi).engineOilTempC(0, c.tempC);
    bench.frames(1);
    EXPECT_EQ(ENG_OilPressure[0], c.pressure);
    EXPECT_EQ(ENG_OilPressureMarks[0][0], c.markA);
    EXPECT_EQ(ENG_OilPressureMarks[0][1], c.markB);
    EXPECT_EQ(ENG_OilTemperature[0], c.temperature);
    EXPECT_EQ(SAP_AnnunciatorWords[kSapLowOilPress1], c.low);
  }
}

TEST(EngineBlock, RoundTripsAndRefusesOutOfRangeSwitches) {
  GroundBench bench;
  auto& aircraft = bench.bench().aircraft();
  aircraft.engineN1(0, 60).engineN1(1, 60).engineFuelFlowPph(0, 3000).engineFuelFlowPph(1, 3000);
  bench.click(kStartArm).click(kIgnitionUp).click(kIgnitionUp).frames(60);
  ASSERT_GT(ENG_FuelUsed[0], 0);
  PanelStateFile saved;
  ENG_SaveState(saved);
  ASSERT_EQ(saved.bytes.size(), 280u);
  const std::array<int32_t, 2> used = ENG_FuelUsed;

  bench.click(kStartArm).click(kIgnitionDown).frames(1);
  PanelStateFile load{saved.bytes, 0, true, false};
  ENG_LoadState(load);
  EXPECT_FALSE(load.rejected);
  EXPECT_EQ(ENG_StartArm, 1);
  EXPECT_EQ(ENG_IgnitionSelector, 3);
  EXPECT_EQ(ENG_FuelUsed, used);

  struct Case {
    const char* what;
    size_t offset;
    int32_t value;
  };
  const Case kCases[] = {{"ignition 4", 12, 4}, {"ignition -1", 12, -1}, {"starter switch 3", 16, 3}, {"START ARM 2", 0, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    PanelStateFile bad = WithWord(saved.bytes, c.offset, c.value);
    ENG_LoadState(bad);
    EXPECT_TRUE(bad.rejected);
    EXPECT_EQ(ENG_IgnitionSelector, 3);
    EXPECT_EQ(ENG_StarterSwitch, kEngStarterCentre);
    EXPECT_EQ(ENG_StartArm, 1);
  }
}
