// The autopilot flying the stand-in host's flight model: AP1 engaged at cruise holds the
// attitude its guidance asks for, and the roll and pitch loops settle on a new target without
// overshooting. The lateral and vertical guidance are not simulated yet, so each test writes the
// roll or pitch target where the guidance will.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "guidance/afcas.h"
#include "host/flight_model.h"
#include "tests/guidance/afcas_bench.h"

using afcastest::AutoflightBench;
using simhost::FlightModel;
using simhost::FlightState;

namespace {

simhost::ServoCommands Servos() { return {AFCAS_AileronServoCommand, AFCAS_ElevatorServoCommand}; }

class ClosedLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.reset(simhost::LevelCruise());
    Fly(4);
    AFCAS_SetApState(7);  // AP1
    Fly(18);
    ASSERT_EQ(AFCAS_ApState, AFCAS_AP_AP1);
    ASSERT_EQ(AFCAS_ServoLink, 0);
  }
  // Steps the model and runs one frame of the module, `frames` times.
  void Fly(int frames) {
    for (int i = 0; i < frames; ++i) {
      model_.step();
      bench_->runFrames(1);
    }
  }
  AutoflightBench bench_;
  FlightModel model_{bench_->host(), Servos};
};

TEST_F(ClosedLoop, WingsLevelAndPitchHeldAfterEngagement) {
  const double pitch = model_.state().pitchDeg;
  Fly(5 * 18);
  EXPECT_NEAR(model_.state().bankDeg, 0.0, 0.5);
  EXPECT_NEAR(model_.state().pitchDeg, pitch, 0.5);
}

TEST_F(ClosedLoop, LeftBankOfTenDegreesWithinFiveSeconds) {
  const double heading = model_.state().headingDeg;
  AFCAS_Controllers[AFCAS_CTL_ROLL].Target = 10.0f;  // left wing down
  Fly(5 * 18);
  EXPECT_NEAR(model_.state().bankDeg, 10.0, 1.0);
  EXPECT_LT(model_.state().headingDeg, heading);
  EXPECT_NEAR(AFCAS_BankAngle, 10.0f, 1.0f);
}

TEST_F(ClosedLoop, PitchTwoDegreesUpWithinThreeSecondsWithoutOvershoot) {
  const double target = model_.state().pitchDeg - 2.0;  // nose up is negative
  AFCAS_Controllers[AFCAS_CTL_PITCH].Target = static_cast<float>(target);
  double furthest = model_.state().pitchDeg;
  for (int i = 0; i < 3 * 18; ++i) {
    Fly(1);
    furthest = std::min(furthest, model_.state().pitchDeg);
  }
  EXPECT_NEAR(model_.state().pitchDeg, target, 0.25);
  for (int i = 0; i < 5 * 18; ++i) {
    Fly(1);
    furthest = std::min(furthest, model_.state().pitchDeg);
  }
  EXPECT_GT(furthest, target - 0.5);
}

}  // namespace
