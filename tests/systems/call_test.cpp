// The cabin crew and the first officer on the bench: the pre-taxi call and its answer, the
// engine-start and take-off callouts, the gear raised as the pilot would, the options, requests
// that name no step, and the saved options.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "cdu/cdu_engine.h"
#include "core/ic.h"
#include "core/ic_link.h"
#include "core/state.h"
#include "guidance/afcas.h"
#include "guidance/baro.h"
#include "guidance/xpndr.h"
#include "host/host.h"
#include "systems/call.h"
#include "systems/light.h"
#include "systems/press.h"
#include "tests/state_words.h"
#include "tests/systems/systems_bench.h"

using systest::GroundBench;

namespace {

constexpr int kAnswer = 411;
constexpr int kMaxFrames = 3000;
constexpr int32_t kKeyGearUp = 66079;

constexpr int32_t kKeyGearDown = 66080;
constexpr int32_t kKeyFlapsUp = 65595;
constexpr int32_t kKeyFlapsOneUp = 65759;
constexpr int32_t kKeySpeedBrakesIn = 66065;

// Runs frames until `done` holds; returns how many it took (maxFrames when never).
int FramesUntil(GroundBench& bench, const std::function<bool()>& done, int maxFrames = kMaxFrames) {
  int frames = 0;
  while (!done() && frames < maxFrames) {
    bench.frames(1);
    ++frames;
  }
  return frames;
}

// Key events `id` the module triggered as the pilot's (not those it sent for itself).
int Triggered(GroundBench& bench, int32_t id) {
  const auto& sent = bench.host().KeyEventsSent();
  return static_cast<int>(std::count_if(sent.begin(), sent.end(), [id](const simhost::KeyEvent& k) {
    return k.id == id && k.source == simhost::KeyEvent::Source::Trigger;
  }));
}

// In the air over ground at sea level, and a few ticks for the air data to follow.
void Airborne(GroundBench& bench, double feet, double knots) {
  bench.bench().aircraft().onGround(false).groundElevationFt(0.0).altitudeFt(feet).ias(knots);
  bench.frames(5);
}

// Moves a three-position light switch (commands 253 to 259) to its top position.
void SwitchUp(GroundBench& bench, int command) {
  bench.click(command, systest::kRightClick).click(command, systest::kRightClick);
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

// A single callout waits while its own sound plays, not while another first-officer sound
// (here the one of request 48) is still playing.
TEST(FirstOfficer, SingleCalloutWaitsOnlyForItsOwnSound) {
  constexpr int32_t kPrevious = 113, kCallout = 80;  // request 48's sound; callout 19's
  GroundBench bench({kPrevious, kCallout});
  AFCAS_FoCalloutRequest = 48;
  bench.frames(2);
  ASSERT_EQ(GroundBench::plays(kPrevious), 1);
  CALL_FoState = 19;  // callout 19 comes up while sound 113 still plays
  bench.frames(1);
  EXPECT_EQ(GroundBench::plays(kCallout), 1);
  EXPECT_EQ(CALL_FoState, 1);
  CALL_FoState = 19;  // again while its own sound plays: it waits
  bench.frames(3);
  EXPECT_EQ(GroundBench::plays(kCallout), 1);
  EXPECT_EQ(CALL_FoState, 19);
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


TEST(CabinCalls, TurbulenceWithTheSeatBeltsOffCallsTheAftStationOncePerLoad) {
  constexpr int kSeatBelts = 263;
  GroundBench bench({51, 58});
  Airborne(bench, 20000.0, 280.0);
  ASSERT_EQ(CALL_CabinState, 6);
  bench.click(kSeatBelts);
  ASSERT_EQ(FWS_SeatBeltSign, 1);
  bench.bench().aircraft().loadFactorG(1.32);
  bench.frames(100);  // the belts on: nobody calls
  EXPECT_EQ(GroundBench::plays(51), 0);

  bench.click(kSeatBelts);
  EXPECT_LE(FramesUntil(bench, [] { return CALL_CabinState == 14; }), 33);
  EXPECT_EQ(GroundBench::plays(51), 1);
  bench.frames(1);
  EXPECT_EQ(bench.var("XML_CALL_Light_AFT"), 1.0);
  EXPECT_EQ(bench.var("XML_CALL_Light_FWD"), 0.0);

  bench.click(kAnswer);
  EXPECT_EQ(CALL_CabinState, 18);
  EXPECT_EQ(GroundBench::plays(58), 1);
  EXPECT_LT(FramesUntil(bench, [] { return CALL_CabinState == 6; }), 200);
  bench.frames(1);
  EXPECT_EQ(bench.var("XML_CALL_Light_AFT"), 0.0);

  // Still rough air, the belts still off: the cabin does not call again.
  bench.frames(300);
  EXPECT_EQ(GroundBench::plays(51), 1);
  EXPECT_EQ(CALL_CabinState, 6);
}

TEST(CabinCalls, SmoothAirAndAnUnreadableLoadFactorCallNobody) {
  GroundBench bench({51});
  Airborne(bench, 20000.0, 280.0);
  // Within a quarter g of 1 g, and readings no aircraft flies (refused).
  for (double g : {1.24, 0.76, 1.0e6, -1.0e6}) {
    SCOPED_TRACE(g);
    bench.bench().aircraft().loadFactorG(g);
    bench.frames(70);
    EXPECT_EQ(GroundBench::plays(51), 0);
    EXPECT_EQ(CALL_CabinState, 6);
  }
}

TEST(CabinCalls, CabinAboveItsLimitCallsAtOnceOnTheFirstTickAndIsAnswered) {
  GroundBench bench({51, 57});
  auto& aircraft = bench.bench().aircraft();
  // A field at 9000 ft: the cabin stands at the field's altitude, above the 8500 ft limit.
  aircraft.groundElevationFt(9000.0).altitudeFt(9000.0);
  bench.frames(40);
  ASSERT_GE(PRESS_CabinAltitude, 8500);
  ASSERT_EQ(CALL_CabinState, 1);
  // The take-off roll passes 40 kt: the cabin machine starts its in-flight watch, whose
  // pressurisation timer starts at 1 and overrides the other calls of the same tick.
  aircraft.ias(50.0);
  EXPECT_LE(FramesUntil(bench, [] { return CALL_CabinState == 13; }), 3);
  EXPECT_GE(GroundBench::plays(51), 1);
  aircraft.onGround(false).altitudeFt(9500.0);  // lift-off (on the ground the call is dropped)
  bench.frames(1);
  EXPECT_EQ(bench.var("XML_CALL_Light_FWD"), 1.0);
  bench.click(kAnswer);
  EXPECT_EQ(CALL_CabinState, 17);
  EXPECT_EQ(GroundBench::plays(57), 1);
  EXPECT_LT(FramesUntil(bench, [] { return CALL_CabinState == 6; }), 200);
  bench.frames(1);
  EXPECT_EQ(bench.var("XML_CALL_Light_FWD"), 0.0);
}

TEST(CabinCalls, PanelLinkStopsBothMachinesWithoutTheCabinOptionOrWithoutControls) {
  struct Case {
    const char* what;
    int32_t linkState, cabinOption, noControls;
    bool runs;
  };
  const Case kCases[] = {
      {"no link, cabin option off", 0, 0, 0, true},
      {"link up, cabin option off", 106, 0, 0, false},
      {"link up, this seat without controls", 106, 1, 1, false},
      {"link up, option on, controls", 106, 1, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    GroundBench bench({113});
    CALL_CabinState = 0;
    CALL_CabinCallsOn = c.cabinOption;
    IC_State = c.linkState;
    IC_NoControls = c.noControls;
    AFCAS_FoCalloutRequest = 48;
    bench.frames(5);
    EXPECT_EQ(GroundBench::plays(113), c.runs ? 1 : 0);
    EXPECT_EQ(CALL_CabinState, c.runs ? 1 : 0);
    IC_State = 0;
    IC_NoControls = 0;
    CALL_CabinCallsOn = 1;
    AFCAS_FoCalloutRequest = 0;
    bench.frames(5);
  }
}

TEST(FirstOfficer, GearDownOnTheApproachThenTheLiftDumpersArmed) {
  GroundBench bench({98, 99});
  ASSERT_EQ(LIGHT_Taxi, 0);
  Airborne(bench, 3000.0, 150.0);  // above 2250 ft radio: the gear-down check is armed
  EXPECT_EQ(CALL_FoState, 0);
  const int gearDown = Triggered(bench, kKeyGearDown);
  bench.bench().aircraft().altitudeFt(1200.0);
  EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 36; }), 10);
  EXPECT_EQ(GroundBench::plays(98), 1);
  EXPECT_EQ(Triggered(bench, kKeyGearDown), gearDown + 1);
  EXPECT_EQ(LIGHT_Taxi, 2);  // two steps up
  EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 0; }), 200);
  EXPECT_EQ(GroundBench::plays(99), 1);
  EXPECT_EQ(HYDR_LiftDumperState, HYDR_LD_ARMED_FLIGHT);
  // Once done, the approach goes on without a second call.
  bench.frames(200);
  EXPECT_EQ(GroundBench::plays(98), 1);
  EXPECT_EQ(CALL_FoState, 0);
}

TEST(FirstOfficer, GearDownWaitsBelow195KtAndIsNotCheckedWithoutActions) {
  struct Case {
    const char* what;
    double knots;
    int32_t actions;
    int32_t stateSeen;  // the gear-down step, or only idle
  };
  const Case kCases[] = {{"too fast", 210.0, 1, 35}, {"actions off", 150.0, 0, 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    GroundBench bench({98, 99});
    CALL_FoActionsOn = c.actions;
    const int32_t taxi = LIGHT_Taxi;
    Airborne(bench, 3000.0, c.knots);
    const int gearDown = Triggered(bench, kKeyGearDown);
    bench.bench().aircraft().altitudeFt(1200.0);
    bench.frames(3);
    EXPECT_EQ(CALL_FoState, c.stateSeen);
    bench.frames(200);  // a wait ends with its timer
    EXPECT_EQ(CALL_FoState, 0);
    EXPECT_EQ(GroundBench::plays(98) + GroundBench::plays(99), 0);
    EXPECT_EQ(Triggered(bench, kKeyGearDown), gearDown);
    EXPECT_EQ(LIGHT_Taxi, taxi);
  }
}

TEST(FirstOfficer, LightsOffClimbingThrough10000FtAndOnDescendingThroughIt) {
  constexpr int kLandingLeft = 253;
  constexpr int kLandingRight = 254;
  constexpr int kTaxi = 255;
  GroundBench bench({96, 97});
  SwitchUp(bench, kLandingLeft);
  SwitchUp(bench, kLandingRight);
  SwitchUp(bench, kTaxi);
  Airborne(bench, 9000.0, 250.0);

  // With the callouts off no check runs.
  CALL_ToggleOption(CALL_OPTION_FO_CALLOUT);
  bench.bench().aircraft().altitudeFt(10500.0);
  bench.frames(20);
  EXPECT_EQ(CALL_FoState, 0);
  bench.bench().aircraft().altitudeFt(9000.0);
  bench.frames(20);
  CALL_ToggleOption(CALL_OPTION_FO_CALLOUT);

  bench.bench().aircraft().altitudeFt(10500.0);
  EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 39; }), 20);
  // The actions option switched off before he acts: the step waits for it.
  CALL_ToggleOption(CALL_OPTION_FO_ACTIONS);
  bench.frames(50);
  EXPECT_EQ(CALL_FoState, 39);
  EXPECT_EQ(GroundBench::plays(96), 0);
  EXPECT_EQ(LIGHT_LandingLeft, 2);
  CALL_ToggleOption(CALL_OPTION_FO_ACTIONS);
  bench.frames(2);
  EXPECT_EQ(GroundBench::plays(96), 1);
  EXPECT_EQ(LIGHT_LandingLeft, 0);
  EXPECT_EQ(LIGHT_LandingRight, 0);
  EXPECT_EQ(LIGHT_Taxi, 0);

  EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 0; }), 200);
  bench.bench().aircraft().altitudeFt(9500.0);
  EXPECT_LT(FramesUntil(bench, [] { return GroundBench::plays(97) == 1; }), 20);
  EXPECT_EQ(LIGHT_LandingLeft, 2);
  EXPECT_EQ(LIGHT_LandingRight, 2);
  EXPECT_EQ(LIGHT_Taxi, 0);
}

TEST(FirstOfficer, TaxiOutCleanupOnceAndAfterLandingOnceTheAircraftTurnsOff) {
  constexpr int kControlLock = 351;
  constexpr int kStrobe = 259;
  constexpr int kTcasKnobUp = 354;
  GroundBench bench({106, 109});
  auto& aircraft = bench.bench().aircraft();
  bench.click(kControlLock);
  ASSERT_EQ(HYDR_ControlLock, 1);
  aircraft.engineN1(0, 20.0).groundSpeed(2.0);  // 1 m/s: not yet taxiing
  bench.frames(20);
  EXPECT_EQ(GroundBench::plays(106), 0);
  aircraft.groundSpeed(10.0);
  EXPECT_LT(FramesUntil(bench, [] { return GroundBench::plays(106) == 1; }), 10);
  EXPECT_EQ(HYDR_ControlLock, 0);
  EXPECT_EQ(LIGHT_Taxi, 2);
  EXPECT_EQ(HYDR_LiftDumperState, HYDR_LD_ARMED_GROUND);
  bench.frames(300);
  EXPECT_EQ(GroundBench::plays(106), 1);

  // The flight, and the landing at 60 kt on runway heading 090 with the lights and the TCAS on.
  SwitchUp(bench, 253);
  SwitchUp(bench, 254);
  SwitchUp(bench, kStrobe);
  for (int i = 0; i < 3; ++i) bench.click(kTcasKnobUp);
  ASSERT_GT(XPNDR_Units[0].TcasKnob, 0);
  Airborne(bench, 2000.0, 200.0);
  aircraft.heading(90.0);
  bench.frames(5);
  aircraft.onGround(true).altitudeFt(0.0).ias(60.0);
  bench.frames(40);
  EXPECT_EQ(GroundBench::plays(109), 0);  // still fast on the runway
  aircraft.ias(20.0).heading(110.0);
  bench.frames(20);
  EXPECT_EQ(GroundBench::plays(109), 0);  // a turn of 20 degrees is not the turn-off
  aircraft.heading(135.0);
  EXPECT_LT(FramesUntil(bench, [] { return GroundBench::plays(109) == 1; }), 10);
  EXPECT_EQ(LIGHT_LandingLeft, 0);
  EXPECT_EQ(LIGHT_LandingRight, 0);
  EXPECT_EQ(LIGHT_Strobe, 0);
  EXPECT_EQ(HYDR_ControlLock, 1);
  EXPECT_EQ(Triggered(bench, kKeyFlapsUp), 1);
  EXPECT_EQ(Triggered(bench, kKeySpeedBrakesIn), 1);
  EXPECT_EQ(XPNDR_Units[0].TcasKnob, 0);
  bench.frames(300);
  EXPECT_EQ(GroundBench::plays(109), 1);
  EXPECT_EQ(GroundBench::plays(106), 1);
}

TEST(FirstOfficer, PassingTheTransitionAltitudeSetsStdClimbThrustAndTcasAboveOnce) {
  GroundBench bench({107});
  const size_t side = 0;  // the bench's panel: the third MASTER parameter '1', side 1
  Airborne(bench, 17000.0, 280.0);
  bench.frames(20);
  EXPECT_EQ(GroundBench::plays(107), 0);
  ASSERT_EQ(BARO_StdFlags[side], 0);
  bench.bench().aircraft().altitudeFt(19000.0);
  EXPECT_LT(FramesUntil(bench, [] { return GroundBench::plays(107) == 1; }), 10);
  EXPECT_EQ(BARO_StdFlags[side], 1);
  EXPECT_EQ(AFCAS_ThrustRating, AFCAS_RATING_CLB);
  EXPECT_EQ(XPNDR_Units[0].TcasRange, 2);
  // His own STD selection asks for no second callout, and the check is done for the flight.
  bench.frames(300);
  EXPECT_EQ(GroundBench::plays(107), 1);
  EXPECT_EQ(CALL_FoState, 0);
  EXPECT_EQ(CALL_StdCalloutLatch, 0);
}

TEST(FirstOfficer, GoAroundCallsTheFlapsAndGoesOnToGearAndFlapsUp) {
  struct Case {
    const char* what;
    int32_t flapKey;  // the pilot's flap selection before the go-around
    int32_t sound;
    int flapsUp, oneStepUp;
  };
  const Case kCases[] = {{"flaps short of full", simhost::kKeyFlaps2, 100, 1, 0},
                         {"full flaps", simhost::kKeyFlapsDown, 101, 0, 2}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    GroundBench bench({78, 79, 100, 101});
    auto& aircraft = bench.bench().aircraft();
    Airborne(bench, 300.0, 140.0);
    bench.host().PressKeyEvent(c.flapKey, 0);
    bench.frames(5);
    ASSERT_EQ(HYDR_FlapIndex[0] == 4, c.sound == 101);
    const int flapsUp = Triggered(bench, kKeyFlapsUp);
    const int oneUp = Triggered(bench, kKeyFlapsOneUp);
    AFCAS_FoCalloutRequest = 37;
    EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 15; }), 5);
    EXPECT_EQ(GroundBench::plays(c.sound), 1);
    EXPECT_EQ(Triggered(bench, kKeyFlapsUp) - flapsUp, c.flapsUp);
    EXPECT_EQ(Triggered(bench, kKeyFlapsOneUp) - oneUp, c.oneStepUp);

    const int gearUp = Triggered(bench, kKeyGearUp);
    aircraft.verticalSpeedFpm(1500.0);
    EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 16; }), 200);
    EXPECT_EQ(Triggered(bench, kKeyGearUp), gearUp + 1);
    EXPECT_EQ(GroundBench::plays(78), 1);
    aircraft.altitudeFt(1000.0);
    EXPECT_LT(FramesUntil(bench, [] { return GroundBench::plays(79) == 1; }), 200);
    EXPECT_EQ(Triggered(bench, kKeyFlapsUp) - flapsUp, c.flapsUp + 1);
    aircraft.verticalSpeedFpm(0.0);
  }
}

TEST(FirstOfficer, RuleBWaitEndsWithItsTimerAbove40KtAndAtOnceBelow) {
  struct Case {
    double knots;
    int minFrames, maxFrames;
  };
  // Request 38 (climb after a go-around) while the aircraft does not climb.
  const Case kCases[] = {{100.0, 85, 100}, {30.0, 1, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.knots);
    GroundBench bench({78, 112});
    Airborne(bench, 1000.0, c.knots);
    AFCAS_FoCalloutRequest = 38;
    ASSERT_LT(FramesUntil(bench, [] { return CALL_FoState == 38; }), 3);
    const int frames = FramesUntil(bench, [] { return CALL_FoState != 38; });
    EXPECT_GE(frames, c.minFrames);
    EXPECT_LE(frames, c.maxFrames);
    EXPECT_EQ(GroundBench::plays(78) + GroundBench::plays(112), 0);
  }
}

TEST(FirstOfficer, ClimbThrustAndTakeoffConfigurationActOnlyWithActions) {
  struct Case {
    const char* what;
    int32_t request, actions, sound;
  };
  const Case kCases[] = {
      {"climb thrust, actions off", 43, 0, 104},
      {"climb thrust, actions on", 43, 1, 104},
      {"take-off configuration normal, actions off", 46, 0, 108},
      {"take-off configuration normal, actions on", 46, 1, 108},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    GroundBench bench({104, 108});
    CALL_FoActionsOn = c.actions;
    Airborne(bench, 3000.0, 200.0);
    const int32_t rating = AFCAS_ThrustRating;
    const int32_t strobe = LIGHT_Strobe;
    const int32_t landing = LIGHT_LandingLeft;
    if (c.request == 43) {
      ASSERT_NE(rating, AFCAS_RATING_CLB);
    }
    ASSERT_EQ(landing, 0);
    AFCAS_FoCalloutRequest = c.request;
    bench.frames(3);
    const bool acted = c.actions != 0;
    EXPECT_EQ(GroundBench::plays(c.sound), acted ? 1 : 0);
    EXPECT_EQ(AFCAS_ThrustRating, acted && c.request == 43 ? AFCAS_RATING_CLB : rating);
    EXPECT_EQ(LIGHT_Strobe, acted && c.request == 46 ? 2 : strobe);
    EXPECT_EQ(LIGHT_LandingLeft, acted && c.request == 46 ? 2 : landing);
    EXPECT_EQ(LIGHT_LandingRight, acted && c.request == 46 ? 2 : landing);
    EXPECT_LT(FramesUntil(bench, [] { return CALL_FoState == 0; }), 200);
  }
}
