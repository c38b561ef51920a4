// The engine indications: EPR, reversers and limits, the N1, N2 and TGT alerts with their
// procedures, fuel pressure, the EMUX alerts and the display offsets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "guidance/afcas.h"
#include "host/bench.h"
#include "platform/os/clock.h"
#include "systems/bleed.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fuel.h"
#include "systems/fws.h"
#include "systems/hydr.h"
#include "systems/sap.h"

using simhost::Bench;

namespace {

constexpr int kDcBus2Tru = 98;  // TRU 2 switch: DC bus 2 follows it on ground power
// These three commands together make a real start of engine 1, so the limits test gets its engaged
// starter from the start logic instead of writing the flag.
constexpr int kStarter1 = 136;
constexpr int kStartArm = 140;
constexpr int kGroundAir = 262;

// A powered bench on the ground with both engines at idle: N1 60 %, N2 70 %, TGT 400 deg C, no
// thrust, levers forward of reverse; the warning phase lets every engine alert through.
class Engines : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_ = Bench::Powered();
    // The indications hold tenths with the rest cut off, so 60.05 reads as 600. The extra 0.05
    // keeps a rounding error from turning it into 599.
    for (int e = 0; e < 2; ++e) bench_->aircraft().engineN1(e, 60.05).engineN2(e, 70.05).engineTgtC(e, 400).engineThrust(e, 0);
    bench_->aircraft().throttleLevers(0, 0).altitudeFt(0);
    // Climb is a rating without amber tolerance, so a value over its amber limit raises its alert
    // at once. Tests of the delay choose another rating.
    AFCAS_ThrustRating = AFCAS_RATING_CLB;
    FWS_FlightPhase = FWS_PHASE_ABOVE_1000FT;
    // Two updates, because EPR works with the N1 taken in the update before.
    bench_->runFrames(2);
  }

  static bool Listed(const MfduMessage& message) {
    // Looks for the message object by address, so two procedures with equal text would still count
    // as different.
    return std::find(FWS_Messages.begin(), FWS_Messages.begin() + FWS_MessageCount, &message) !=
           FWS_Messages.begin() + FWS_MessageCount;
  }
  // The alerts of the two engines lie next to each other, so adding engine 0 or 1 to the engine 1
  // number picks the right one.
  static int32_t Active(int alert, int engine = 0) { return ENG_AlertActive[static_cast<size_t>(alert + engine)]; }

  std::unique_ptr<Bench> bench_;
};

}  // namespace

TEST(EngineEpr, ReferenceFollowsTheBandsAndStaysWithinTheTable) {
  struct Case {
    double altitudeFt;
    int option;
    double reference;
  };
  // Entries lie 5000 ft apart with straight lines between: 2500 ft is halfway from 178.66 to
  // 159.78, so 169.22. Below 0 ft and above 40000 ft the end entries hold, and 39999.9 ft checks
  // that there is no jump at the last one.
  const Case cases[] = {
      {0, 0, 178.66},      {2500, 0, (178.66 + 159.78) / 2},  {5000, 0, 159.78}, {39999.9, 0, 53.54},
      {40000, 0, 53.54},   {60000, 0, 53.54},                  {-1000, 0, 178.66}, {0, 1, 186.94},
      {12500, 1, (132.52 + 116.24) / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.altitudeFt);
    ENG_EprTableOption = c.option;
    EXPECT_NEAR(ENG_EprReference(c.altitudeFt), c.reference, 1e-3);
  }
}

TEST_F(Engines, EprReadsOneAt18PercentIsContinuousAt60AndCapsAt200) {
  struct Case {
    double n1Percent;  // the N1 of the update before
    double thrust;
    double epr;
  };
  const double ref = ENG_EprReferenceTable[0][0];
  // N1 in tenths scales the thrust between 180 and 600. At 599 the factor is 419 / 420, so a
  // thrust of 1000 gives 100 + 0.9976 x 5.597, about 105.58. Thrust 30000 would give about 268 and
  // is held at 200.
  const Case cases[] = {
      {18.05, 5000, 100.0},                  // (180 - 180) x thrust
      {59.95, 1000, 100.0 + 419.0 / 420.0 * 1000 / ref},
      {60.05, 1000, 100.0 + 1000 / ref},     // whole thrust from 600 on
      {95.05, 30000, 200.0},                 // capped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n1Percent);
    bench_->aircraft().engineN1(0, c.n1Percent).engineThrust(0, c.thrust);
    bench_->runFrames(2);  // the first takes the N1 that the second's EPR uses
    EXPECT_NEAR(ENG_Epr[0].exact, c.epr, 1e-3);
    // The displayed value cuts the fraction off: 105.58 shows as 105.
    EXPECT_EQ(ENG_Epr[0].epr, static_cast<int32_t>(c.epr));
  }
}

TEST(EngineEpr, SecondTableFollowsTheMasterOption) {
  simhost::BenchOptions options;
  // Handed to the bench before power-up, so the table choice is made by the start itself and not
  // set by the test.
  options.masterParameters = "10100";
  auto bench = Bench::Powered(options);
  EXPECT_EQ(ENG_EprTableOption, 1);
  bench->aircraft().engineN1(0, 70).engineThrust(0, 1869.4).altitudeFt(0);
  bench->runFrames(2);
  // The thrust is chosen to tell the tables apart: the first table's 178.66 would give about
  // 110.46.
  EXPECT_NEAR(ENG_Epr[0].exact, 110.0, 1e-3);  // 1869.4 / 186.94
}

TEST_F(Engines, LimitsFollowReverserAndStarter) {
  struct Case {
    double lever;
    int32_t starter;
    EngineLimitRecord tgt, n2;  // red and amber limits only
    double revLever;
  };
  // An amber limit of 2000 is out of reach and so switches amber off. With the reverser out and
  // the starter on, TGT takes the starter's 700 and not the reverser's 685; the last row gets the
  // same limits from the starter alone.
  const Case cases[] = {
      {0, 0, {0, 800, 735, 0, 0}, {0, 1035, 1005, 0, 0}, 0.0},
      {-2000, 0, {0, 685, 2000, 0, 0}, {0, 850, 2000, 0, 0}, 5.0},
      {-2000, 1, {0, 700, 2000, 0, 0}, {0, 850, 2000, 0, 0}, 5.0},
      {1000, 1, {0, 700, 2000, 0, 0}, {0, 850, 2000, 0, 0}, 0.0},
  };
  HYDR_Sys1Pressure = 1;  // with the essential bus: the model's reversers move
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lever);
    bench_->aircraft().throttleLevers(c.lever, 0);
    if (c.starter != 0) {  // a start of engine 1 below 5 % N1: START ARM, ground air, the switch
      bench_->aircraft().engineN1(0, 2).parkingBrake(true);
      // Ground air and START ARM are toggles and two rows in turn need them on, so each is clicked
      // only when it is off.
      if (BLEED_ExtAir == 0) bench_->clickCommand(kGroundAir, 1);
      if (ENG_StartArm == 0) bench_->clickCommand(kStartArm, 1);
      bench_->clickCommand(kStarter1, 1);
    } else {
      // N1 above 5 % ends a start, which gives the rows without a starter a running engine.
      bench_->aircraft().engineN1(0, 60.05);  // a running engine: its starter is off
    }
    bench_->runFrames(1);
    // Checks the precondition first: a start that failed would otherwise show up as a wrong limit.
    ASSERT_EQ(ENG_StarterEngaged[0], c.starter);
    EXPECT_EQ(ENG_Epr[0].reverserDeployed, c.lever < 0 ? 1 : 0);
    EXPECT_EQ(ENG_Tgt[0].redLimit, c.tgt.redLimit);
    EXPECT_EQ(ENG_Tgt[0].amberLimit, c.tgt.amberLimit);
    EXPECT_EQ(ENG_N2[0].redLimit, c.n2.redLimit);
    EXPECT_EQ(ENG_N2[0].amberLimit, c.n2.amberLimit);
    EXPECT_DOUBLE_EQ(bench_->var("xmlRevLeverL"), c.revLever);
    EXPECT_DOUBLE_EQ(bench_->var("ReverseL"), c.lever < 0 ? 1.0 : 0.0);
    // The second lever stays at 0, so engine 2 must keep its normal limit whatever engine 1 does.
    EXPECT_EQ(ENG_Tgt[1].redLimit, 800);  // engine 2 stays stowed
  }
}

TEST_F(Engines, N1HighTurnsIntoOverspeedAfter360UpdatesAndClearsBelow966) {
  // 96.65 reads as 966, the lowest value that raises the alert.
  bench_->aircraft().engineN1(0, 96.65);
  bench_->runFrames(1);
  EXPECT_EQ(ENG_N1[0].value, 966);
  EXPECT_EQ(Active(ENG_ALERT_N1_HI), 1);
  EXPECT_EQ(ENG_N1[0].alertState, ENG_ALERT_AMBER);
  EXPECT_TRUE(Listed(ENG_Messages[ENG_ALERT_N1_HI]));

  // With the update above this makes 360 updates at high N1, still without overspeed. The next one
  // changes the alert.
  bench_->runFrames(359);
  EXPECT_EQ(Active(ENG_ALERT_N1_OVSPD), 0);
  bench_->runFrames(1);
  EXPECT_EQ(Active(ENG_ALERT_N1_HI), 0);
  EXPECT_EQ(Active(ENG_ALERT_N1_OVSPD), 1);
  EXPECT_EQ(ENG_N1[0].alertState, ENG_ALERT_RED);
  // The overspeed procedure takes the place of this one, so it leaves the list altogether.
  EXPECT_FALSE(Listed(ENG_Messages[ENG_ALERT_N1_HI]));  // removed, not cancelled
  EXPECT_TRUE(Listed(ENG_Messages[ENG_ALERT_N1_OVSPD]));

  // 965 is one tenth under the threshold. It clears the overspeed at once and sets the counter to
  // 0, so a later excess waits the full time again.
  bench_->aircraft().engineN1(0, 96.55);
  bench_->runFrames(1);
  EXPECT_EQ(Active(ENG_ALERT_N1_HI), 0);
  EXPECT_EQ(Active(ENG_ALERT_N1_OVSPD), 0);
  EXPECT_EQ(ENG_N1[0].alertState, ENG_ALERT_NORMAL);
  EXPECT_EQ(ENG_N1[0].counter, 0);
  EXPECT_EQ(Active(ENG_ALERT_N1_HI, 1), 0);
}

TEST_F(Engines, TgtAboveAmberRaisesHiAtOnceUnlessTheRatingTolerates) {
  struct Case {
    int32_t rating;
    int updatesBeforeHi;
  };
  // The number is the update on which HI appears: the test runs one fewer, sees nothing, then runs
  // one more. 760 lies between amber 735 and red 800, so overlimit stays out of it.
  const Case cases[] = {{AFCAS_RATING_CLB, 1}, {AFCAS_RATING_CRZ, 1}, {AFCAS_RATING_TO, 5400}, {AFCAS_RATING_MCT, 5400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rating);
    AFCAS_ThrustRating = c.rating;
    // Starts each rating from zero, so updates counted in an earlier case can't shorten the wait.
    ENG_Tgt[0].counter = 0;
    bench_->aircraft().engineTgtC(0, 760);
    bench_->runFrames(c.updatesBeforeHi - 1);
    EXPECT_EQ(Active(ENG_ALERT_TGT_HI), 0);
    bench_->runFrames(1);
    EXPECT_EQ(Active(ENG_ALERT_TGT_HI), 1);
    EXPECT_EQ(ENG_Tgt[0].alertState, ENG_ALERT_AMBER);
    bench_->aircraft().engineTgtC(0, 700);
    bench_->runFrames(1);
    EXPECT_EQ(Active(ENG_ALERT_TGT_HI), 0);
  }
}

TEST_F(Engines, TgtHiHoldsWhileAboveAmberInATolerantRating) {
  AFCAS_ThrustRating = AFCAS_RATING_TO;
  bench_->aircraft().engineTgtC(0, 760);
  bench_->runFrames(kEngAmberToleranceUpdates);
  ASSERT_EQ(Active(ENG_ALERT_TGT_HI), 1);
  // Taken once the alert stands. If it dropped and came back, or were entered twice, the loop or
  // the final count would show it.
  const int32_t raises = FWS_ActiveAlertCount;
  for (int i = 0; i < 20; ++i) {
    bench_->runFrames(1);
    ASSERT_EQ(Active(ENG_ALERT_TGT_HI), 1) << "update " << i;
  }
  EXPECT_EQ(FWS_ActiveAlertCount, raises);
}

TEST_F(Engines, TgtAboveRedRaisesOverlimitAndRemovesTheHiProcedure) {
  bench_->aircraft().engineTgtC(0, 760);
  bench_->runFrames(1);
  ASSERT_EQ(Active(ENG_ALERT_TGT_HI), 1);
  // One degree over the red limit of 800. The alert changes on the next update, with no tolerance
  // time for red.
  bench_->aircraft().engineTgtC(0, 801);
  bench_->runFrames(1);
  EXPECT_EQ(Active(ENG_ALERT_TGT_HI), 0);
  EXPECT_EQ(Active(ENG_ALERT_TGT_OVLM), 1);
  EXPECT_EQ(ENG_Tgt[0].alertState, ENG_ALERT_RED);
  EXPECT_FALSE(Listed(ENG_Messages[ENG_ALERT_TGT_HI]));
  EXPECT_TRUE(Listed(ENG_Messages[ENG_ALERT_TGT_OVLM]));
}

TEST_F(Engines, DeployedReverserLowersTheRedLimitsAndSuppressesAmber) {
  // The second lever deploys engine 2's reverser, which brings red down to 685 for TGT and 850 for
  // N2. 690 and 860 are over these, though both would be normal with the reverser stowed.
  bench_->aircraft().throttleLevers(0, -4000).engineTgtC(1, 690).engineN2(1, 86.05);
  bench_->runFrames(1);
  EXPECT_EQ(Active(ENG_ALERT_TGT_OVLM, 1), 1);
  EXPECT_EQ(Active(ENG_ALERT_N2_OVSPD, 1), 1);
  bench_->aircraft().engineTgtC(1, 680).engineN2(1, 84.05);
  bench_->runFrames(1);
  EXPECT_EQ(Active(ENG_ALERT_TGT_OVLM, 1), 0);
  EXPECT_EQ(Active(ENG_ALERT_TGT_HI, 1), 0);  // amber 2000: nothing between
  EXPECT_EQ(Active(ENG_ALERT_N2_OVSPD, 1), 0);
  EXPECT_EQ(Active(ENG_ALERT_N2_HI, 1), 0);
}

TEST_F(Engines, N2AboveAmberWaitsInATolerantRatingAndHoldsOnceRaised) {
  AFCAS_ThrustRating = AFCAS_RATING_GA;
  bench_->aircraft().engineN2(0, 101.05);
  bench_->runFrames(kEngAmberToleranceUpdates);
  // N2 needs one update more than TGT: after this same number of updates the TGT alert is already
  // up, while this one is still waiting.
  EXPECT_EQ(Active(ENG_ALERT_N2_HI), 0);
  bench_->runFrames(1);
  EXPECT_EQ(Active(ENG_ALERT_N2_HI), 1);
  bench_->runFrames(10);
  EXPECT_EQ(Active(ENG_ALERT_N2_HI), 1);
  // 990 is below amber 1005, so the alert clears and the counter starts again from 0.
  bench_->aircraft().engineN2(0, 99.05);
  bench_->runFrames(1);
  EXPECT_EQ(Active(ENG_ALERT_N2_HI), 0);
  EXPECT_EQ(ENG_N2[0].counter, 0);
}

TEST_F(Engines, FuelPressureAlertWantsFlowAnOpenValveAndNoFeed) {
  // The right side feeds while its tank holds fuel and pump R1 runs.
  constexpr int kPumpR1 = 242;
  bench_->aircraft().fuelTankGallons(0, 1000, 1000);
  struct Case {
    double flow;
    int32_t feed;
    bool valve;
    int32_t raised;
  };
  // The first row meets all the conditions, and each later row breaks one: flow of 30 and not
  // above it, a side that is fed, a closed valve.
  const Case cases[] = {{31, 0, true, 1}, {30, 0, true, 0}, {31, 1, true, 0}, {31, 0, false, 0}};
  for (const Case& c : cases) {
    // Packs the three inputs into one number for the failure text: flow 31, no feed and an open
    // valve print as 131.
    SCOPED_TRACE(c.flow + c.feed * 10 + c.valve * 100);
    // The pump switch toggles, so it is clicked only when it differs from what the row wants.
    if (FUEL_PumpSwitch[FUEL_SW_R1] != c.feed) bench_->clickCommand(kPumpR1, 1);
    bench_->aircraft().engineFuelFlowPph(1, c.flow).engineFuelValve(1, c.valve);
    bench_->runFrames(1);
    ASSERT_EQ(FUEL_FeedAvailable[1], c.feed);
    EXPECT_EQ(Active(ENG_ALERT_FUEL_PRESS, 1), c.raised);
    EXPECT_EQ(Active(ENG_ALERT_FUEL_PRESS, 0), 0);
  }
}

// " VIB HI ENG n" lists its engine's VIBRATION HIGH procedure; when it clears the procedure
// stays listed, cancelled, as the other engine alerts' do.
TEST_F(Engines, VibrationHighListsItsProcedure) {
  for (int e = 0; e < 2; ++e) {
    SCOPED_TRACE(e);
    // A reference and not a copy, because the priority is read again after the alert clears and
    // must show the live entry.
    const MfduMessage& procedure = ENG_Messages[static_cast<size_t>(kEngMessageVib + e)];
    ASSERT_FALSE(Listed(procedure));
    bench_->aircraft().engineVibration(e, 4.0);  // 1200 against the limit of 1000
    bench_->runFrames(1);
    ASSERT_GT(ENG_Vibration[static_cast<size_t>(e)], kEngVibrationHigh);
    EXPECT_TRUE(Listed(procedure));
    EXPECT_EQ(procedure.priority, kAlertLevelCaution1);
    EXPECT_EQ(std::u16string_view(procedure.title), u"        VIBRATION HIGH       ");
    EXPECT_EQ(procedure.lineCount, 8);
    EXPECT_EQ(std::u16string_view(procedure.lines[0]), u" VIB..............................ALTN");
    bench_->aircraft().engineVibration(e, 1.0);
    bench_->runFrames(1);
    // Clearing changes the entry's priority and leaves it in the list, unlike N1 HI, whose
    // procedure is removed when overspeed replaces it.
    EXPECT_EQ(procedure.priority, kMessagePriorityCancelled);
  }
}

TEST_F(Engines, EmuxAlertsFollowDcBus2) {
  ASSERT_EQ(ELEC_DcBus2Powered, 0);  // ground power alone: TRU 2 is off
  EXPECT_EQ(Active(ENG_ALERT_EMUX, 0), 1);
  EXPECT_EQ(Active(ENG_ALERT_EMUX, 1), 1);
  // TRU 2 feeds DC bus 2 but needs AC itself, so the cross ties come first.
  bench_->acCrossTiesOn().clickCommand(kDcBus2Tru, 1);
  bench_->runFrames(1);
  ASSERT_EQ(ELEC_DcBus2Powered, 1);
  EXPECT_EQ(Active(ENG_ALERT_EMUX, 0), 0);
  EXPECT_EQ(Active(ENG_ALERT_EMUX, 1), 0);
  // The second click turns TRU 2 off again, which shows that both alerts come back and don't just
  // clear once.
  bench_->clickCommand(kDcBus2Tru, 1);
  bench_->runFrames(1);
  EXPECT_EQ(Active(ENG_ALERT_EMUX, 0), 1);
  EXPECT_EQ(Active(ENG_ALERT_EMUX, 1), 1);
}

TEST_F(Engines, DisplayOffsetsArmBelowFlow20AndTakeTheMillisecondOnce) {
  ENG_DisplayJitterSide = 1;
  int millisecond = 998;
  // The source holds a reference to the local variable, so changing it below moves the clock, and
  // the source must be taken out before the test returns.
  os::SetLocalTimeSource([&millisecond] {
    os::LocalTime t;
    t.millisecond = millisecond;
    return t;
  });
  // Both engines at 60 % N1: the host's flows are taken as they are.
  bench_->aircraft().engineFuelFlowPph(0, 500).engineFuelFlowPph(1, 19.9);
  bench_->runFrames(1);
  // A flow of 19.9 is under the limit, so the offsets are armed but stay at 0.
  EXPECT_EQ(ENG_DisplayJitter, (std::array<int32_t, 6>{}));

  bench_->aircraft().engineFuelFlowPph(1, 20);
  bench_->runFrames(1);
  // Side 1 fills the odd places. The value used is the millisecond plus one: 998 gives 999.
  EXPECT_EQ(ENG_DisplayJitter, (std::array<int32_t, 6>{0, 7, 0, 7, 0, 7}));  // 999: & 7, & 15 and & 31 all give 7

  millisecond = 2;  // set once per arming: a new time changes nothing
  bench_->runFrames(1);
  EXPECT_EQ(ENG_DisplayJitter[1], 7);

  // Falling below 20 clears the offsets and arms them again, so the next rise takes the new time:
  // 2 + 1 = 3, which all three masks leave as 3.
  bench_->aircraft().engineFuelFlowPph(1, 0);
  bench_->runFrames(1);
  EXPECT_EQ(ENG_DisplayJitter, (std::array<int32_t, 6>{}));
  bench_->aircraft().engineFuelFlowPph(1, 400);
  bench_->runFrames(1);
  EXPECT_EQ(ENG_DisplayJitter, (std::array<int32_t, 6>{0, 3, 0, 3, 0, 3}));  // 3
  // Puts the normal clock back before the captured variable goes out of scope, so later tests
  // don't call a source that reads a dead local.
  os::SetLocalTimeSource(nullptr);
}
