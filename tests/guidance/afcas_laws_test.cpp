// The autoflight's control laws: the controller step worked by hand, the servo step on a
// powered bench, the heading-to-bank steering and its limits, the thrust limits of the ratings
// and the Mach target rounding.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "core/units.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "host/bench.h"
#include "systems/antiice.h"
#include "systems/eng.h"
#include "systems/hydr.h"

using simhost::Bench;

namespace {

// ---------------------------------------------------------------------------------------------
// Controller step
// ---------------------------------------------------------------------------------------------

enum class Routine { A, C, D };

float Step(Routine routine, AfcasController& c, float start) {
  switch (routine) {
    case Routine::A: return AFCAS_StepController(c, start);
    case Routine::C: return AFCAS_StepControllerFromZero(c, start);
    case Routine::D: return AFCAS_StepControllerBiased(c, start);
  }
  return 0.0f;
}

// A controller with no limits to speak of, reset pending, ramping at once.
AfcasController Plain(float gain, float integral) {
  AfcasController c{};
  c.Gain = gain;
  c.IntegralFactor = integral;
  c.OutputMin = -1000.0f;
  c.OutputMax = 1000.0f;
  c.ResetRequest = 1;
  c.FineRampFactor = -1.0f;
  c.FineRampThreshold = -1.0f;
  return c;
}

TEST(ControllerStep, WorkedByHand) {
  struct Case {
    const char* name;
    Routine routine;
    AfcasController c;
    float start;
    float x1, x2;  // measurements of the first and second step (NAN: one step only)
    float target;
    float u, reference, output;  // after the last step
  };
  auto with = [](AfcasController c, auto change) {
    change(c);
    return c;
  };
  const Case kCases[] = {
      // L = 0: the output state stays 0 after the reset; u = G e only.
      {"reset without integral", Routine::A, Plain(2, 0), 500, 3, NAN, 10, 14, 10, 0},
      // The reset starts the output state from the start value: u = 1 x 4 + 20, I = 20 + 0.5 x 4.
      {"reset from start value", Routine::A, Plain(1, 0.5f), 20, 0, NAN, 4, 24, 4, 22},
      {"start value clamped", Routine::A, with(Plain(0, 0.5f), [](auto& c) { c.OutputMax = 50; }), 100, 0, NAN, 0, 50,
       0, 50},
      // Ramp from the reference (mode 1): a far target moves it by S, a near one by fine x S.
      {"ramp far", Routine::A, with(Plain(1, 0), [](auto& c) { c.RampStep = 1; c.RampMode = 1; c.FineRampFactor = 0.5f; c.FineRampThreshold = 5; }),
       0, 0, 0, 10, 2, 2, 0},
      {"ramp near is fine", Routine::A, with(Plain(1, 0), [](auto& c) { c.RampStep = 1; c.RampMode = 1; c.FineRampFactor = 0.5f; c.FineRampThreshold = 5; }),
       0, 0, NAN, 3, 0.5f, 0.5f, 0},
      // Ramp from the measurement (mode 0): the second step starts from x = 5, not from R = 3.
      {"ramp from measurement", Routine::A, with(Plain(1, 0), [](auto& c) { c.RampStep = 1; }), 0, 2, 5, 10, 1, 6, 0},
      {"ramp down to the target", Routine::A, with(Plain(1, 0), [](auto& c) { c.RampStep = 4; }), 0, 10, NAN, 8, -2, 8, 0},
      // S = 0: the reference jumps to the target.
      {"no ramp", Routine::A, Plain(1, 0), 0, 0, NAN, 7, 7, 7, 0},
      {"error limit", Routine::A, with(Plain(1, 0), [](auto& c) { c.ErrorLimit = 2; }), 0, 0, NAN, 10, 2, 10, 0},
      {"output clamped", Routine::A, with(Plain(100, 1), [](auto& c) { c.OutputMax = 50; }), 0, 0, NAN, 10, 50, 10, 50},
      // Damping: d = 1 + 2 x (1 - 0) = 3, e = -3.
      {"damping extrapolates", Routine::A, with(Plain(1, 0), [](auto& c) { c.Damping = 2; }), 0, 0, 1, 0, -3, 0, 0},
      // Routine C: a change inside the dead band (5) is ignored, d = 3, u = 0.15 x -3.
      {"dead band inside", Routine::C, with(Plain(0.15f, 0), [](auto& c) { c.Damping = 250; c.Auxiliary = 5; c.OutputMin = -5; c.OutputMax = 7.5f; }),
       99, 3, NAN, 0, -0.45f, 0, 0},
      // Outside it the damping acts on the whole change from 0: d = 6 + 250 x 6, u at its minimum.
      {"dead band outside", Routine::C, with(Plain(0.15f, 0), [](auto& c) { c.Damping = 250; c.Auxiliary = 5; c.OutputMin = -5; c.OutputMax = 7.5f; }),
       99, 6, NAN, 0, -5, 0, 0},
      // Routine C ramps from its reference.
      {"from zero ramps from reference", Routine::C, with(Plain(1, 0), [](auto& c) { c.RampStep = 1; }), 0, 0, 0, 5, 2, 2, 0},
      // Routine D: I = 100 + 30 x (0 - 2) = 40; u = 30 x -2 + 40 = -20; I = 40 + 0.1 x (-60).
      {"biased reset", Routine::D, Plain(30, 0.1f), 100, 2, NAN, 0, -20, 0, 34},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    AfcasController c = k.c;
    c.Target = k.target;
    c.Measurement = k.x1;
    float u = Step(k.routine, c, k.start);
    if (!std::isnan(k.x2)) {
      c.Measurement = k.x2;
      u = Step(k.routine, c, k.start);
    }
    EXPECT_NEAR(u, k.u, 1e-4);
    EXPECT_NEAR(c.Reference, k.reference, 1e-4);
    EXPECT_NEAR(c.Output, k.output, 1e-4);
    EXPECT_EQ(c.ResetRequest, 0);
    EXPECT_EQ(c.Stepped, 1);
  }
}

// ---------------------------------------------------------------------------------------------
// Servo step, steering and speed on a powered bench
// ---------------------------------------------------------------------------------------------

constexpr int32_t kThrottleKey = 65697;

class ControlLaws : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_ = Bench::Powered();
    bench_->aircraft().onGround(false).altitudeFt(5000).ias(250).mach(0.4).groundSpeed(250).attitude(0, 0);
    bench_->runFrames(1);
  }
  AfcasController& Rec(int index) { return AFCAS_Controllers[static_cast<size_t>(index)]; }
  std::unique_ptr<Bench> bench_;
};

TEST_F(ControlLaws, ElevatorGainFactorFollowsTheAirspeed) {
  struct Case {
    double knots;
    int16_t elevator;
  };
  // c = 1000 (1 degree nose up asked for, gain 1000): k x c truncated.
  const Case kCases[] = {
      {75, 2330},   // (150 - 75) / 75 + 1.33
      {150, 1330},  // both branches give 1.33
      {151, 1328},  // (300 - 151) / 454 + 1
      {300, 1000},
      {454, 660},   // 0.661
      {700, 118},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.knots);
    bench_->aircraft().ias(k.knots).attitude(0, 0);
    AfcasController& pitch = Rec(AFCAS_CTL_PITCH);
    pitch.Gain = 1000;
    pitch.IntegralFactor = 0;
    pitch.RampStep = 0;
    pitch.Target = -1;  // nose up
    pitch.ResetRequest = 1;
    AFCAS_ServoStep();
    EXPECT_EQ(AFCAS_ElevatorServoCommand, k.elevator);
    EXPECT_FLOAT_EQ(AFCAS_FdPitchCommand, 1.0f);
  }
}

TEST_F(ControlLaws, RollServoFollowsTheBankCommandWithTheHostSigns) {
  // Bank 350 is 10 degrees right wing down; a wings-level target asks for a left roll.
  bench_->aircraft().attitude(0, 350);
  Rec(AFCAS_CTL_ROLL).Target = 0;
  Rec(AFCAS_CTL_ROLL).ResetRequest = 1;
  Rec(AFCAS_CTL_ROLL).RampStep = 0;
  AFCAS_ServoStep();
  EXPECT_FLOAT_EQ(AFCAS_BankAngle, -10.0f);
  EXPECT_EQ(AFCAS_AileronServoCommand, -16384);  // -2000 x 10, held at full travel
  EXPECT_FLOAT_EQ(AFCAS_BankCommand, 0.0f);
}

// The autothrottle engaged with the lever at `lever`, the engines at EPR 1.00 and the loop's
// target `eprError` above it; `lastCommand` the last lever sent.
AfcasController& EngagedThrottleLoop(Bench& bench, double lever, float eprError, int32_t lastCommand) {
  bench.aircraft().throttle(lever);
  AFCAS_ThrustEngaged = 1;
  ENG_Epr[0].exact = ENG_Epr[1].exact = 100.0;
  ENG_N1[0].value = ENG_N1[1].value = 900;
  AfcasController& epr = AFCAS_Controllers[AFCAS_CTL_EPR_THROTTLE];
  epr.Target = 100 + eprError;
  epr.RampStep = 0;
  epr.ResetRequest = 1;
  AFCAS_ThrottleCommand = lastCommand;
  return epr;
}

// The throttle loop leaves the lever at rest while the EPR lies within 0.05 of its reference,
// counts a larger error by what lies beyond that, and moves the lever only by 17 units or more.
TEST_F(ControlLaws, ThrottleIsSentOnlyWhenItMovesEnough) {
  struct Case {
    float eprError;  // hundredths, reference above the measurement
    int32_t sent;    // the lever sent, or 0 for none
  };
  const Case cases[] = {
      {0.0f, 0},
      {0.05f, 0},       // at the band's edge
      {0.0625f, 0},     // 500 x 0.0125 = 6.25 units: too small a move
      {0.125f, 8037},   // 500 x 0.075 = 37.5 units
      {-0.125f, 7962},
      {2.0f, 8975},     // 500 x 1.95
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.eprError);
    AfcasController& epr = EngagedThrottleLoop(*bench_, 8000, 0.0f, 8000);
    const uint64_t before = bench_->host().KeyEventCount(kThrottleKey);
    AFCAS_ServoStep();  // starts from the lever: u = 8000, unchanged
    EXPECT_EQ(bench_->host().KeyEventCount(kThrottleKey), before);
    epr.Target = 100 + c.eprError;
    AFCAS_ServoStep();
    bench_->runFrames(1);
    EXPECT_EQ(bench_->host().KeyEventCount(kThrottleKey), before + (c.sent != 0 ? 1 : 0));
    EXPECT_EQ(AFCAS_ThrottleCommand, c.sent != 0 ? c.sent : 8000);
  }
}

// A small move that takes the lever to its stop, or follows a void command, is sent all the same.
TEST_F(ControlLaws, ThrottleSmallMoveIsSentToTheStopOrAfterAVoidCommand) {
  struct Case {
    const char* name;
    double lever;
    float eprError;
    int32_t lastCommand;
    int32_t sent;
  };
  const Case cases[] = {
      {"to idle", 10, -1.0f, 10, 0},
      {"void command", 8000, 0.0625f, 20000, 8006},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EngagedThrottleLoop(*bench_, c.lever, c.eprError, c.lastCommand);
    const uint64_t before = bench_->host().KeyEventCount(kThrottleKey);
    AFCAS_ServoStep();
    bench_->runFrames(1);
    EXPECT_EQ(bench_->host().KeyEventCount(kThrottleKey), before + 1);
    EXPECT_EQ(AFCAS_ThrottleCommand, c.sent);
  }
}

TEST_F(ControlLaws, ThrottleLawMeasuresEngineTwoWhenEngineOneIsBelow15PercentN1) {
  ENG_Epr[0].exact = 101.0;
  ENG_Epr[1].exact = 130.0;
  for (int32_t n1 : {149, 150}) {
    SCOPED_TRACE(n1);
    ENG_N1[0].value = n1;
    ENG_N1[1].value = 900;
    AFCAS_ServoStep();
    EXPECT_FLOAT_EQ(Rec(AFCAS_CTL_EPR_THROTTLE).Measurement, n1 == 149 ? 130.0f : 101.0f);
  }
  AFCAS_ThrustEngaged = 0;
  AFCAS_ServoStep();
  EXPECT_EQ(Rec(AFCAS_CTL_EPR_THROTTLE).ResetRequest, 1);
}

TEST_F(ControlLaws, FlightPathWordsStayFiniteAndWrapAtNorth) {
  struct Case {
    const char* name;
    double groundSpeedKt, vsFpm, heading, track;
    float angle, drift;
  };
  const Case kCases[] = {
      // Standing still while the host reports a climb: no path angle, not a division by zero.
      {"still on the ground", 0, 1000, 90, 90, 0.0f, 0.0f},
      {"below 1 m/s", 1.5, -500, 90, 90, 0.0f, 0.0f},
      {"steep climb held at the limit", 120, 6000, 90, 90, 9.9f, 0.0f},
      {"drift across north", 250, 0, 359, 1, 0.0f, -2.0f},
      {"drift held at 12", 250, 0, 100, 80, 0.0f, 12.0f},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    bench_->aircraft().groundSpeed(k.groundSpeedKt).verticalSpeedFpm(k.vsFpm).heading(k.heading).track(k.track);
    AFCAS_ServoStep();
    EXPECT_NEAR(AFCAS_FpvAngle(), k.angle, 1e-4);
    EXPECT_NEAR(AFCAS_FpvDrift(), k.drift, 0.06);
  }
  // A 3 degree descent at 140 kt is about -740 ft/min.
  bench_->aircraft().groundSpeed(140).verticalSpeedFpm(-743);
  AFCAS_ServoStep();
  EXPECT_NEAR(AFCAS_FpvAngle(), -3.0f, 0.1);
}

TEST_F(ControlLaws, BankLimitOfTheHeadingSteering) {
  struct Case {
    const char* name;
    double altitudeFt, mach;
    int32_t selector, radioAltitudeFt;
    float limit;
  };
  const Case kCases[] = {
      {"10000 ft Mach 0.6", 10001, 0.6, 0, 2500, 21},
      {"9000 ft Mach 0.6", 9000, 0.6, 0, 2500, 25},
      {"selector 15", 30000, 0.8, 1, 2500, 15},
      {"selector 25", 30000, 0.8, 2, 2500, 25},
      {"below 400 ft", 30000, 0.8, 2, 399, 15},
      {"49 ft whatever the selector", 1000, 0.3, 2, 49, 5},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    bench_->aircraft().altitudeFt(k.altitudeFt).mach(k.mach);
    AFCAS_BankSelect = k.selector;
    ADS_RadioAltitude[0] = k.radioAltitudeFt;
    Rec(AFCAS_CTL_HEADING_BANK).Auxiliary = 180;  // 90 degrees right of the heading
    AFCAS_SteerHeading(90);
    EXPECT_NEAR(Rec(AFCAS_CTL_ROLL).Target, -k.limit, 1e-3);  // right wing down
  }
}

TEST_F(ControlLaws, HeadingWrapAndForcedTurn) {
  struct Case {
    int32_t turn;
    float rollTarget;  // positive left wing down
  };
  // Target 170 from 350: the raw -180 wraps to +180 (a right turn) unless a left turn is forced.
  const Case kCases[] = {{0, -25}, {1, -25}, {-1, 25}};
  ADS_RadioAltitude[0] = 2500;
  bench_->aircraft().altitudeFt(5000).mach(0.4);
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.turn);
    AFCAS_BankSelect = 0;
    AFCAS_TurnDirection = k.turn;
    Rec(AFCAS_CTL_HEADING_BANK).Auxiliary = 170;
    AFCAS_SteerHeading(350);
    EXPECT_FLOAT_EQ(Rec(AFCAS_CTL_ROLL).Target, k.rollTarget);
  }
  // A small error: the bank command is the gain times the error, no output state (L = 0).
  AFCAS_TurnDirection = 0;
  Rec(AFCAS_CTL_HEADING_BANK).Auxiliary = 95;
  AFCAS_SteerHeading(90);
  EXPECT_FLOAT_EQ(Rec(AFCAS_CTL_ROLL).Target, -10);
  EXPECT_EQ(Rec(AFCAS_CTL_HEADING_BANK).Output, 0.0);
}

TEST_F(ControlLaws, OneSidedSteeringBanksOneWayOnly) {
  ADS_RadioAltitude[0] = 2500;
  Rec(AFCAS_CTL_HEADING_BANK).Auxiliary = 180;  // a right turn asked for
  AFCAS_SteerHeadingOneSided(90, 1);            // left only: no bank at all
  EXPECT_FLOAT_EQ(Rec(AFCAS_CTL_ROLL).Target, 0);
  AFCAS_SteerHeadingOneSided(90, 0);
  EXPECT_FLOAT_EQ(Rec(AFCAS_CTL_ROLL).Target, -25);
}

// ---------------------------------------------------------------------------------------------
// Thrust limits and Mach rounding (no bench: the limits read only the module's words)
// ---------------------------------------------------------------------------------------------

TEST(ThrustLimits, TellingRowsAndEndColumns) {
  struct Case {
    const char* name;
    int32_t rating, altitudeFt, tatC;
    int32_t epr;
  };
  const Case kCases[] = {
      {"MCT hottest at 0 ft", AFCAS_RATING_MCT, 0, 60, 145},
      {"MCT coldest at 0 ft", AFCAS_RATING_MCT, 0, -70, 175},
      {"MCT below the table's coldest", AFCAS_RATING_MCT, 0, -99, 175},
      {"MCT halfway 10000-15000 ft", AFCAS_RATING_MCT, 12500, 60, 143},  // columns 2 and 5
      {"MCT above the last step", AFCAS_RATING_MCT, 45000, 60, 136},
      {"MCT last step coldest", AFCAS_RATING_MCT, 41000, -70, 181},
      {"MCT below 0 ft", AFCAS_RATING_MCT, -2000, 60, 145},
      {"TO hottest", AFCAS_RATING_TO, -1000, 60, 155},
      {"TO coldest top", AFCAS_RATING_TO, 8000, -50, 175},
      {"TO below -1000 ft", AFCAS_RATING_TO, -3000, 60, 155},
      {"TO halfway 0-1000 ft", AFCAS_RATING_TO, 500, -50, 170},  // 170 .. 171
      {"CLB hottest", AFCAS_RATING_CLB, 0, 60, 139},
      {"CLB coldest top", AFCAS_RATING_CLB, 40000, -25, 178},
      {"CLB step 3 reads column 4", AFCAS_RATING_CLB, 15000, -25, 166},
      {"GA hottest", AFCAS_RATING_GA, 0, 50, 160},
      {"GA coldest above the last step", AFCAS_RATING_GA, 12000, -10, 174},
  };
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(AFCAS_RatingEpr(k.rating, k.altitudeFt, k.tatC), k.epr);
  }
}

TEST(ThrustLimits, RatingsSetLimitAndCeiling) {
  ADS_AirData[0].Altitude = 0;
  ANTIICE_TotalAirTemp = 60;
  AFCAS_StateWord = 0;
  AFCAS_FlexTemperature = -99;  // clamps to the coldest row
  AFCAS_ThrustRating = AFCAS_RATING_FLEX;
  AFCAS_ComputeThrustLimit();
  EXPECT_EQ(AFCAS_EprLimit, 170);    // TO at 0 ft, coldest row: 170 .. 171
  EXPECT_EQ(AFCAS_EprCeiling, 154);  // TO at 0 ft, hottest row
  EXPECT_EQ(AFCAS_EprTargetShown, 1);
  AFCAS_ThrustRating = AFCAS_RATING_CRZ;
  AFCAS_ComputeThrustLimit();
  EXPECT_EQ(AFCAS_EprLimit, 168);
  EXPECT_EQ(AFCAS_EprCeiling, 154);  // unchanged
  EXPECT_EQ(AFCAS_EprTargetShown, 0);
  AFCAS_ThrustRating = AFCAS_RATING_MAN;
  AFCAS_ManualEpr = 150;
  AFCAS_ComputeThrustLimit();
  EXPECT_EQ(AFCAS_EprLimit, 150);
  AFCAS_ThrustRating = AFCAS_RATING_CLB;
  AFCAS_ComputeThrustLimit();
  EXPECT_EQ(AFCAS_EprLimit, 139);
  EXPECT_EQ(AFCAS_EprCeiling, 139);
}

TEST(ThrustLimits, UnknownAltitudeOrTemperatureKeepsTheLastLimit) {
  AFCAS_StateWord = 0;
  AFCAS_ThrustRating = AFCAS_RATING_MCT;
  ADS_AirData[0].Altitude = 0;
  ANTIICE_TotalAirTemp = -70;
  AFCAS_ComputeThrustLimit();
  ASSERT_EQ(AFCAS_EprLimit, 175);
  ADS_AirData[0].Altitude = kNoValue;
  AFCAS_ComputeThrustLimit();
  EXPECT_EQ(AFCAS_EprLimit, 175);
  ADS_AirData[0].Altitude = 0;
  ANTIICE_TotalAirTemp = kNoValue;
  AFCAS_ComputeThrustLimit();
  EXPECT_EQ(AFCAS_EprLimit, 175);
}

TEST(ThrustLimits, EprTargetShownOnTheProfilePathWithACommand) {
  AFCAS_ThrustRating = AFCAS_RATING_CLB;
  for (int32_t mode : {0x40, 0x45, 0x46, 0x41}) {
    SCOPED_TRACE(mode);
    AFCAS_VerticalMode = mode;
    AFCAS_Controllers[AFCAS_CTL_EPR_THROTTLE].Target = 101;
    AFCAS_ComputeThrustLimit();
    EXPECT_EQ(AFCAS_EprTargetShown, mode == 0x41 ? 0 : 1);
    AFCAS_Controllers[AFCAS_CTL_EPR_THROTTLE].Target = 100;
    AFCAS_ComputeThrustLimit();
    EXPECT_EQ(AFCAS_EprTargetShown, 0);
  }
}

TEST(MachTarget, RoundsToFivesWithinItsRange) {
  struct Case {
    int32_t in, out;
  };
  const Case kCases[] = {{780, 780}, {782, 780}, {783, 785}, {787, 785}, {788, 790},
                         {699, 700}, {598, 600}, {803, 800}, {798, 800}, {-5, 600}};
  for (const Case& k : kCases) {
    SCOPED_TRACE(k.in);
    EXPECT_EQ(AFCAS_RoundMachTarget(k.in), k.out);
  }
}

}  // namespace
