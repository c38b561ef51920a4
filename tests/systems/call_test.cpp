// The cabin crew and the first officer on the bench: the pre-taxi call and its answer, the
// engine-start and take-off callouts, the gear raised as the pilot would, the options, requests
// that name no step, and the saved options.
#include <gtest/gtest.h>

#include <functional>

#include "cdu/cdu_engine.h"
#include "core/state.h"
#include "guidance/afcas.h"
#include "host/host.h"
#include "systems/call.h"
#include "tests/state_words.h"
#include "tests/systems/systems_bench.h"

using systest::GroundBench;

namespace {

constexpr int kAnswer = 411;
constexpr int kMaxFrames = 3000;
constexpr int32_t kKeyGearUp = 66079;

// Runs frames until `done` holds; returns how many it took (kMaxFrames when never).
int FramesUntil(GroundBench& bench, const std::function<bool()>& done) {
  int frames = 0;
  while (!done() && frames < kMaxFrames) {
    bench.frames(1);
    ++frames;
  }
  return frames;
}

}  // namespace

TEST(CabinCalls, PreTaxiCallWaitsForAnEngineAndTheBrakeReleasedAndIsAnswered) {
  GroundBench bench({51, 52}, true);
  bench.bench().aircraft().parkingBrake(true).engineN1(0, 20.0);
  bench.frames(5);
  ASSERT_EQ(CALL_CabinState, 1);
  bench.frames(2500);  // the brake set: the delay does not run
  EXPECT_EQ(CALL_CabinState, 1);
  EXPECT_EQ(GroundBench::plays(51), 0);

  bench.bench().aircraft().parkingBrake(false);
  EXPECT_LT(FramesUntil(bench, [] { return CALL_CabinState == 2; }), 2100);
  EXPECT_EQ(GroundBench::plays(51), 1);
  bench.frames(1);
  EXPECT_EQ(bench.var("XML_CALL_Light_FWD"), 1.0);

  bench.click(kAnswer);
  EXPECT_EQ(CALL_CabinState, 4);
  EXPECT_EQ(GroundBench::plays(52), 1);
  // The answer plays out, then the light goes off and the cabin waits for the announcement.
  EXPECT_GT(FramesUntil(bench, [] { return CALL_CabinState == 5; }), 60);
  bench.frames(1);
  EXPECT_EQ(bench.var("XML_CALL_Light_FWD"), 0.0);
}

TEST(CabinCalls, CallLightsFollowTheSwitchesOnlyWithDcBus2) {
  GroundBench bench;
  bench.click(413, systest::kLeftClick).frames(1);
  EXPECT_EQ(bench.var("XML_CALL_Switch_FWD"), 1.0);
  EXPECT_EQ(bench.var("XML_CALL_Light_FWD"), 1.0);
  EXPECT_EQ(bench.var("XML_CALL_Light_AFT"), 0.0);
  bench.click(413, 5).frames(1);  // the release
  EXPECT_EQ(bench.var("XML_CALL_Switch_FWD"), 0.0);
  EXPECT_EQ(bench.var("XML_CALL_Light_FWD"), 0.0);
}

TEST(FirstOfficer, EngineStartSequenceFromRequest2) {
  GroundBench bench({67, 68, 69, 70});
  AFCAS_FoCalloutRequest = 2;
  bench.frames(3);
  EXPECT_EQ(GroundBench::plays(67), 1);
  EXPECT_EQ(CALL_FoState, 3);
  bench.bench().aircraft().engineN1(0, 5.0);
  EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 4; }), 200);
  EXPECT_EQ(GroundBench::plays(68), 1);
  bench.bench().aircraft().engineFuelFlowPph(0, 400.0);
  EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 5; }), 200);
  EXPECT_EQ(GroundBench::plays(69), 1);
  bench.bench().aircraft().engineN2(0, 25.0);
  EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 1; }), 200);
  EXPECT_EQ(GroundBench::plays(70), 1);
  // The last callout plays out, then the request is cleared.
  EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 0; }), 200);
  EXPECT_EQ(AFCAS_FoCalloutRequest, 0);
}

TEST(FirstOfficer, EngineStartStepTimesOutWhenTheEngineDoesNotTurn) {
  GroundBench bench({67});
  AFCAS_FoCalloutRequest = 2;
  bench.frames(3);
  ASSERT_EQ(CALL_FoState, 3);
  // Rule A: 89 ticks with no N1 end the sequence.
  EXPECT_NEAR(FramesUntil(bench, [] { return CALL_FoState != 3; }), 89 + 90, 92);
  EXPECT_NE(CALL_FoState, 4);
}

TEST(FirstOfficer, TakeOffCalloutsWithAndWithoutVSpeedsAndTheGearRaisedAsThePilots) {
  struct Case {
    const char* what;
    int32_t v1, vr, v2;
    int vCallouts;
    int32_t actions;
  };
  const Case kCases[] = {
      {"V-speeds, actions on", 120, 125, 130, 3, 1},
      {"no V-speeds, actions off", 0, 0, 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    GroundBench bench({73, 74, 75, 76, 77, 78, 112});
    CALL_FoActionsOn = c.actions;
    CDU_V1Speed = c.v1;
    CDU_VRSpeed = c.vr;
    CDU_V2Speed = c.v2;
    auto& aircraft = bench.bench().aircraft();
    AFCAS_FoCalloutRequest = 10;
    bench.frames(3);
    EXPECT_EQ(GroundBench::plays(73), 1);
    aircraft.ias(90.0);
    EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 12; }), 200);
    EXPECT_EQ(GroundBench::plays(74), 1);
    aircraft.ias(135.0);
    EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 15; }), 400);
    EXPECT_EQ(GroundBench::plays(75) + GroundBench::plays(76) + GroundBench::plays(77), c.vCallouts);
    const uint64_t gearKeys = bench.host().KeyEventCount(kKeyGearUp);
    aircraft.onGround(false).altitudeFt(200.0).verticalSpeedFpm(1500.0);
    EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 16; }), 200);
    EXPECT_EQ(bench.host().KeyEventCount(kKeyGearUp), gearKeys + (c.actions != 0 ? 1u : 0u));
    EXPECT_EQ(GroundBench::plays(c.actions != 0 ? 78 : 112), 1);
  }
}

TEST(FirstOfficer, OptionOffLeavesRequestsUnanswered) {
  GroundBench bench({67});
  CALL_FoCalloutOn = 0;
  AFCAS_FoCalloutRequest = 2;
  bench.frames(20);
  EXPECT_EQ(GroundBench::plays(67), 0);
  EXPECT_EQ(AFCAS_FoCalloutRequest, 2);
  CALL_ToggleOption(CALL_OPTION_FO_CALLOUT);
  bench.frames(3);
  EXPECT_EQ(GroundBench::plays(67), 1);
}

TEST(FirstOfficer, RequestNamingNoStepIsDroppedAndCleared) {
  for (int32_t request : {53, -1, 1000}) {
    SCOPED_TRACE(request);
    GroundBench bench({113});
    AFCAS_FoCalloutRequest = request;
    bench.frames(3);
    EXPECT_EQ(AFCAS_FoCalloutRequest, 0);
    EXPECT_EQ(CALL_FoState, 0);
    // The machine still answers the next valid request.
    AFCAS_FoCalloutRequest = 48;
    bench.frames(2);
    EXPECT_EQ(GroundBench::plays(113), 1);
  }
}

TEST(CallState, SavedOptionsRoundTripAndRefuseOutOfRangeWords) {
  GroundBench bench;
  CALL_CabinCallsOn = 0;
  CALL_FoCalloutOn = 1;
  CALL_FoActionsOn = 0;
  PanelStateFile saved;
  CALL_SaveState(saved);
  ASSERT_EQ(saved.bytes.size(), 12u);
  CALL_CabinCallsOn = 1;
  CALL_FoActionsOn = 1;
  PanelStateFile load{saved.bytes, 0, true, false};
  CALL_LoadState(load);
  EXPECT_FALSE(load.rejected);
  EXPECT_EQ(CALL_CabinCallsOn, 0);
  EXPECT_EQ(CALL_FoCalloutOn, 1);
  EXPECT_EQ(CALL_FoActionsOn, 0);
  for (size_t offset : {0u, 4u, 8u}) {
    for (int32_t value : {2, -1}) {
      SCOPED_TRACE(offset);
      ExpectWordRefused(saved.bytes, offset, value, CALL_LoadState, CALL_SaveState);
    }
  }
}
