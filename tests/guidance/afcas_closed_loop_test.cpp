// The autopilot flying the stand-in host's flight model through the flight controls' surfaces:
// AP1 engaged holds wings level in heading hold, the pitch loop settles on a target without
// overshooting, and the vertical guidance flies V/S into an altitude capture and hold, holds the
// altitude through a gust, and climbs at a speed in level change; the autothrottle settles on a
// new speed in altitude hold; flown on the flight director alone the altitude alert sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "host/flight_model.h"
#include "host/key_table.h"
#include "systems/antiice.h"
#include "systems/fws.h"
#include "tests/guidance/afcas_bench.h"

using afcastest::AutoflightBench;
using simhost::FlightModel;
using simhost::FlightState;

namespace {

constexpr int kFramesPerSecond = 18;
using afcastest::kSoundAltitudeAlert;

// The flight model's angle of attack is that of the feed-forward's light aircraft: at 38 t the
// mass term of the feed-forward is 0.
constexpr double kModelMassKg = 38000.0;
constexpr int kAtsButton = 8;

// 10000 ft, 250 kt indicated, level, with the thrust that about holds the speed.
FlightState LevelAt10000() {
  FlightState s = simhost::LevelCruise();
  s.altitudeFt = 10000;
  s.tasKt = 250.0 * 250.0 / simhost::IndicatedFromTrue(250.0, 10000);
  s.pitchDeg = -2.19;  // the model's angle of attack at 250 kt: level
  s.throttle = 6360;  // the model's thrust at 10000 ft against its drag at 250 kt
  s.n1Percent = 51;
  return s;
}

class ClosedLoop : public ::testing::Test {
 protected:
  void Start(const FlightState& state, int32_t apCommand) {
    bench_->withoutDisplays();  // the flight is read off the model and the words, no picture
    bench_->aircraft().massKg(kModelMassKg);
    ANTIICE_TotalAirTemp = 0;  // the thrust limits need a temperature
    ANTIICE_OutsideAirTemp = -5;
    model_.reset(state);
    Fly(4);
    // The autothrottle holds the speed selected on the panel, 250 kt: the closed loops fly the
    // pitch laws at a steady speed.
    bench_->clickCommand(kAtsButton, afcastest::kLeftClick);
    AFCAS_IasTarget = 250;
    AFCAS_SetSpeedMode(14);
    AFCAS_SetApState(apCommand);
    Fly(18);
  }
  // Steps the model and runs one frame of the module, `frames` times.
  void Fly(int frames) {
    for (int i = 0; i < frames; ++i) {
      // Without an autopilot the pilot flies the flight director's commands on the yoke.
      if (pilotFollowsDirector_) {
        bench_->aircraft().pilotAxes(AFCAS_ElevatorServoCommand, AFCAS_AileronServoCommand, 0);
      }
      model_.step();
      bench_->runFrames(1);
    }
  }
  double Altitude() const { return model_.state().altitudeFt; }
  // V/S +1500 from 10000 ft toward ALT 12000 with the autothrottle in climb thrust, until the
  // hold follows or three minutes pass; `captureAt` and `captureTime` say where and when " ALT~"
  // showed.
  void ClimbInVsTo12000(double& captureAt, double& captureTime, int32_t apCommand = 7) {
    Start(LevelAt10000(), apCommand);
    AFCAS_SelectThrustRating(AFCAS_RATING_CLB);  // the rating panel's CLB button
    AFCAS_AltSel = 12000;
    AFCAS_VsSel = 1500;
    AFCAS_SetVerticalMode(2);
    ASSERT_EQ(AFCAS_VerticalMode, 0x10);
    alertsBeforeClimb_ = AutoflightBench::plays(kSoundAltitudeAlert, false);
    for (int i = 0; i < 3 * 60 * kFramesPerSecond && AFCAS_VerticalMode != 0x22; ++i) {
      Fly(1);
      if (alertAt_ == 0.0 && AutoflightBench::plays(kSoundAltitudeAlert, false) > alertsBeforeClimb_) alertAt_ = Altitude();
      if (captureAt == 0.0 && AFCAS_FmaText(FMA_VERTICAL_ACTIVE) == u" ALT~") {
        captureAt = Altitude();
        captureTime = model_.state().timeS;
      }
    }
  }
  AutoflightBench bench_;
  // The model flies on the surfaces the flight controls wrote to the host.
  FlightModel model_{bench_->host(), [this] { return simhost::SurfaceCommandsFromHost(bench_->host()); }};
  bool pilotFollowsDirector_ = false;
  int alertsBeforeClimb_ = 0;  // altitude alert sounds before the V/S climb began
  double alertAt_ = 0.0;       // where the first one of the climb sounded, ft
};

TEST_F(ClosedLoop, WingsLevelAndAltitudeHeldAfterEngagement) {
  Start(LevelAt10000(), 7);  // AP1
  ASSERT_EQ(AFCAS_ApState, AFCAS_AP_AP1);
  ASSERT_EQ(AFCAS_ServoLink, 0);
  const double altitude = Altitude();
  Fly(10 * kFramesPerSecond);
  EXPECT_NEAR(model_.state().bankDeg, 0.0, 0.5);
  EXPECT_NEAR(Altitude(), altitude, 50.0);
}

// The V/S law's ramp moves the pitch reference 0.035 degrees a frame (0.63 degrees a second),
// so 2 degrees take 3.2 s of ramp from a settled start; the pitch follows within a second.
TEST_F(ClosedLoop, PitchTwoDegreesUpWithinFourSecondsWithoutOvershoot) {
  Start(LevelAt10000(), 7);
  AFCAS_AltSel = 20000;       // far away: no capture starts
  AFCAS_VerticalMode = 0x00;  // no law writes the pitch target
  const double target = model_.state().pitchDeg - 2.0;  // nose up is negative
  AFCAS_Controllers[AFCAS_CTL_PITCH].Target = static_cast<float>(target);
  double furthest = model_.state().pitchDeg;
  for (int i = 0; i < 4 * kFramesPerSecond; ++i) {
    Fly(1);
    furthest = std::min(furthest, model_.state().pitchDeg);
  }
  EXPECT_NEAR(model_.state().pitchDeg, target, 0.25);
  for (int i = 0; i < 5 * kFramesPerSecond; ++i) {
    Fly(1);
    furthest = std::min(furthest, model_.state().pitchDeg);
  }
  EXPECT_GT(furthest, target - 0.5);
}

// V/S +1500 toward 12000 ft: the capture starts between 11650 and 11750 ft; the hold follows
// once within 50 ft, which the capture's 0.2-minute law reaches from 300 ft in 0.2 ln 6 minutes
// (21.5 s); 20 s into the hold the altitude is within 20 ft and stays there for two minutes.
// With an autopilot flying no altitude alert sounds.
TEST_F(ClosedLoop, VsClimbCapturesAndHoldsTheSelectedAltitude) {
  double captureAt = 0.0;
  double captureTime = 0.0;
  ClimbInVsTo12000(captureAt, captureTime);
  EXPECT_GT(captureAt, 11650.0);
  EXPECT_LT(captureAt, 11750.0);
  ASSERT_EQ(AFCAS_VerticalMode, 0x22);
  EXPECT_LT(model_.state().timeS - captureTime, 25.0);
  Fly(20 * kFramesPerSecond);
  double worst = 0.0;
  for (int i = 0; i < 2 * 60 * kFramesPerSecond; ++i) {
    Fly(1);
    worst = std::max(worst, std::fabs(Altitude() - 12000.0));
  }
  EXPECT_LT(worst, 20.0);
  EXPECT_EQ(AutoflightBench::plays(kSoundAltitudeAlert, false), 0);
  EXPECT_EQ(alertAt_, 0.0);
}

// Holding 12000 ft, a 10 s updraft of 1000 ft/min: the aircraft rises less than 150 ft, is back
// within 20 ft a minute after the gust began, and no altitude deviation alert is raised.
TEST_F(ClosedLoop, AltitudeHoldRidesOutAGust) {
  double captureAt = 0.0;
  double captureTime = 0.0;
  ClimbInVsTo12000(captureAt, captureTime);
  ASSERT_EQ(AFCAS_VerticalMode, 0x22);
  Fly(30 * kFramesPerSecond);
  auto altitudeAlerts = [] {
    int count = 0;
    for (int i = 0; i < FWS_ActiveAlertCount; ++i) count += std::u16string_view(FWS_ActiveAlerts[static_cast<size_t>(i)]->text) == u" ALTITUDE";
    return count;
  };
  double peak = 0.0;
  int alerts = 0;
  model_.setVerticalGust(1000.0);
  for (int i = 0; i < 60 * kFramesPerSecond; ++i) {
    if (i == 10 * kFramesPerSecond) model_.setVerticalGust(0.0);
    Fly(1);
    peak = std::max(peak, Altitude() - 12000.0);
    alerts += altitudeAlerts();
  }
  EXPECT_LT(peak, 150.0);
  EXPECT_GT(peak, 20.0);  // the gust did move the aircraft
  EXPECT_NEAR(Altitude(), 12000.0, 20.0);
  EXPECT_EQ(alerts, 0);
  EXPECT_EQ(AFCAS_VerticalMode, 0x22);
}

// Level change from 5000 ft toward 9000 ft at 250 kt in climb thrust: the elevator holds the
// speed until the capture. The law cannot bring it within 5 kt by 20 s: the speed law commands
// the V/S through the V/S law, whose ramp moves the pitch reference 0.035 degrees a frame
// (0.63 degrees a second), and the climb needs 9 degrees more pitch, at least 14 s of ramp,
// while climb thrust is set within 10 s; the speed runs up 11 kt (first run: 11.3 kt at 20 s,
// within 5 kt from 32 s on).
TEST_F(ClosedLoop, LevelChangeClimbHoldsTheSpeedInClimbThrust) {
  FlightState start = LevelAt10000();
  start.altitudeFt = 5000;
  start.tasKt = 250.0 * 250.0 / simhost::IndicatedFromTrue(250.0, 5000);
  Start(start, 7);
  Fly(20 * kFramesPerSecond);
  AFCAS_SelectThrustRating(AFCAS_RATING_CLB);
  AFCAS_AltSel = 9000;
  AFCAS_SetVerticalMode(11);
  ASSERT_EQ(AFCAS_VerticalMode, 0x30);
  EXPECT_EQ(AFCAS_ThrustMode, 0x30);
  double worstAfter20 = 0.0, worstAfter40 = 0.0;
  int frame = 0;
  for (; frame < 3 * 60 * kFramesPerSecond && AFCAS_VerticalMode == 0x30; ++frame) {
    Fly(1);
    const double off = std::fabs(simhost::IndicatedFromTrue(model_.state().tasKt, Altitude()) - 250.0);
    if (frame >= 20 * kFramesPerSecond) worstAfter20 = std::max(worstAfter20, off);
    if (frame >= 40 * kFramesPerSecond) worstAfter40 = std::max(worstAfter40, off);
  }
  EXPECT_GT(frame, 40 * kFramesPerSecond);  // the climb lasted past the settling
  EXPECT_NE(AFCAS_VerticalMode, 0x30);      // and ended in the capture
  EXPECT_LT(worstAfter20, 15.0);
  EXPECT_LT(worstAfter40, 5.0);
}

// Holding altitude with the autothrottle on the selected 250 kt, the speed knob asks for 20 kt
// more: the throttles reach it within 60 s (within 5 kt, and so for the last 10 s) and the
// speed never shows off target, since the threshold waits for the new target to be reached.
TEST_F(ClosedLoop, AutothrottleSettlesOnA20KtTargetChangeInAltitudeHold) {
  Start(LevelAt10000(), 7);
  AFCAS_SetVerticalMode(5);  // hold here
  ASSERT_EQ(AFCAS_VerticalMode & 0xF0, 0x20);
  ASSERT_EQ(AFCAS_SpeedMode, 0x48);
  Fly(10 * kFramesPerSecond);
  AFCAS_SetSpeedMode(9);  // the knob, +10 kt twice
  AFCAS_SetSpeedMode(9);
  ASSERT_EQ(AFCAS_IasTarget, 270);
  double worstLast10 = 0.0;
  int offTarget = 0;
  for (int i = 0; i < 60 * kFramesPerSecond; ++i) {
    Fly(1);
    if (i >= 50 * kFramesPerSecond) {
      worstLast10 = std::max(worstLast10, std::fabs(simhost::IndicatedFromTrue(model_.state().tasKt, Altitude()) - 270.0));
    }
    offTarget += AFCAS_SpeedMode == 0x49 || AFCAS_AlertIndicators[AFCAS_ALERT_TARGET] != 0;
  }
  EXPECT_LT(worstLast10, 5.0);
  EXPECT_EQ(offTarget, 0);
  EXPECT_EQ(AFCAS_SpeedMode, 0x48);
  EXPECT_NEAR(Altitude(), AFCAS_HoldAltitude, 20.0);  // held where the hold began (9900 ft)
}

// Level flight with the autothrottle holding 250 kt: once settled, the levers rest. The EPR the
// engines show moves in steps of a tenth of N1 and the speed law's EPR command wanders by about
// 0.1 as the speed does; the throttles leave both alone, so that a minute of it sends the host
// a throttle key at most every five seconds (it sent 5 a second before; 10 in the minute on the
// flight model whose induced drag makes the speed less stable at 250 kt) and the speed holds.
TEST_F(ClosedLoop, SteadySpeedOnTheThrottlesLeavesTheLeversAtRest) {
  Start(LevelAt10000(), 7);
  AFCAS_SetVerticalMode(5);
  ASSERT_NE(AFCAS_ThrustEngaged, 0);
  Fly(60 * kFramesPerSecond);
  const uint64_t before = bench_->host().KeyEventCount(simhost::kKeyThrottleSet);
  double worst = 0.0;
  for (int i = 0; i < 60 * kFramesPerSecond; ++i) {
    Fly(1);
    worst = std::max(worst, std::fabs(simhost::IndicatedFromTrue(model_.state().tasKt, Altitude()) - 250.0));
  }
  EXPECT_LE(bench_->host().KeyEventCount(simhost::kKeyThrottleSet) - before, 12u);
  EXPECT_LT(worst, 2.0);
}

// The same V/S climb into the capture flown by hand on the flight director alone (the model
// follows the pitch bars as the autopilot would): the altitude alert sounds once, as the
// aircraft comes within 750 ft of the selected altitude.
TEST_F(ClosedLoop, FlightDirectorAloneSoundsTheAltitudeAlertOnce) {
  double captureAt = 0.0;
  double captureTime = 0.0;
  pilotFollowsDirector_ = true;
  ClimbInVsTo12000(captureAt, captureTime, 3);  // FD1
  ASSERT_EQ(AFCAS_ApState, AFCAS_AP_FD1);
  EXPECT_EQ(AFCAS_VerticalMode, 0x22);
  EXPECT_EQ(AutoflightBench::plays(kSoundAltitudeAlert, false) - alertsBeforeClimb_, 1);
  EXPECT_GT(alertAt_, 11250.0);
  EXPECT_LT(alertAt_, 11300.0);  // a guidance pass every fourth frame at 25 ft/s
}

}  // namespace
