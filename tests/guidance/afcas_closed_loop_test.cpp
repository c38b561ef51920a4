// The autopilot flying the stand-in host's flight model: AP1 engaged holds wings level in
// heading hold, the pitch loop settles on a target without overshooting, and the vertical guidance flies V/S into an altitude capture and hold, holds the
// altitude through a gust, and climbs at a speed in level change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "host/flight_model.h"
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

simhost::ServoCommands Servos() { return {AFCAS_AileronServoCommand, AFCAS_ElevatorServoCommand}; }

// 10000 ft, 250 kt indicated, level, with the thrust that about holds the speed.
FlightState LevelAt10000() {
  FlightState s = simhost::LevelCruise();
  s.altitudeFt = 10000;
  s.tasKt = 250.0 * 250.0 / simhost::IndicatedFromTrue(250.0, 10000);
  s.pitchDeg = -3.0;
  return s;
}

class ClosedLoop : public ::testing::Test {
 protected:
  void Start(const FlightState& state, int32_t apCommand) {
    bench_->aircraft().massKg(kModelMassKg);
    ANTIICE_TotalAirTemp = 0;  // the thrust limits need a temperature
    ANTIICE_OutsideAirTemp = -5;
    model_.reset(state);
    Fly(4);
    AFCAS_SetApState(apCommand);
    Fly(18);
  }
  // Steps the model and runs one frame of the module, `frames` times.
  void Fly(int frames) {
    for (int i = 0; i < frames; ++i) {
      model_.step();
      bench_->runFrames(1);
    }
  }
  double Altitude() const { return model_.state().altitudeFt; }
  // V/S +1500 from 10000 ft toward ALT 12000 with the autothrottle in climb thrust, until the
  // hold follows or three minutes pass; `captureAt` and `captureTime` say where and when " ALT~"
  // showed.
  void ClimbInVsTo12000(double& captureAt, double& captureTime) {
    Start(LevelAt10000(), 7);
    AFCAS_SelectThrustRating(AFCAS_RATING_CLB);  // the rating panel's CLB button
    bench_->clickCommand(kAtsButton, afcastest::kLeftClick);
    AFCAS_IasTarget = 250;
    AFCAS_AltSel = 12000;
    AFCAS_VsSel = 1500;
    AFCAS_SetVerticalMode(2);
    ASSERT_EQ(AFCAS_VerticalMode, 0x10);
    for (int i = 0; i < 3 * 60 * kFramesPerSecond && AFCAS_VerticalMode != 0x22; ++i) {
      Fly(1);
      if (captureAt == 0.0 && AFCAS_FmaText(FMA_VERTICAL_ACTIVE) == u" ALT~") {
        captureAt = Altitude();
        captureTime = model_.state().timeS;
      }
    }
  }
  AutoflightBench bench_;
  FlightModel model_{bench_->host(), Servos};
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

TEST_F(ClosedLoop, PitchTwoDegreesUpWithinThreeSecondsWithoutOvershoot) {
  Start(LevelAt10000(), 7);
  AFCAS_AltSel = 20000;       // far away: no capture starts
  AFCAS_VerticalMode = 0x00;  // no law writes the pitch target
  const double target = model_.state().pitchDeg - 2.0;  // nose up is negative
  AFCAS_Controllers[AFCAS_CTL_PITCH].Target = static_cast<float>(target);
  double furthest = model_.state().pitchDeg;
  for (int i = 0; i < 3 * kFramesPerSecond; ++i) {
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

}  // namespace
