// The autopilot flying the flight model through the flight controls' surfaces (FSUIPC 0x0BB2 and
// 0x0BB6, written by the hydraulics from the servo commands): a bank of 10 degrees is reached
// and held, and the elevator follows the pitch loop only while an autopilot drives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "guidance/afcas.h"
#include "host/flight_model.h"
#include "systems/antiice.h"
#include "systems/hydr.h"
#include "tests/guidance/afcas_bench.h"

namespace {

constexpr int kFramesPerSecond = 18;

class SurfaceLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    ANTIICE_TotalAirTemp = 0;
    ANTIICE_OutsideAirTemp = -5;
    simhost::FlightState s = simhost::LevelCruise();
    s.altitudeFt = 10000;
    s.tasKt = 250.0 * 250.0 / simhost::IndicatedFromTrue(250.0, 10000);
    s.pitchDeg = -2.19;
    model_.reset(s);
    Fly(4);
  }
  void Fly(int frames) {
    for (int i = 0; i < frames; ++i) {
      model_.step();
      bench_->runFrames(1);
    }
  }
  afcastest::AutoflightBench bench_;
  simhost::FlightModel model_{bench_->host(), [this] { return simhost::SurfaceCommandsFromHost(bench_->host()); }};
};

TEST_F(SurfaceLoop, TenDegreesOfBankReachedAndHeld) {
  AFCAS_SetApState(7);  // AP1
  Fly(kFramesPerSecond);
  ASSERT_EQ(AFCAS_ServoLink, 0);
  AFCAS_LateralMode = 0x00;  // no lateral law writes the roll target
  AFCAS_Controllers[AFCAS_CTL_ROLL].Target = 10.0f;
  int aileronSeen = 0;  // the largest aileron the host was given on the way in
  for (int i = 0; i < 10 * kFramesPerSecond; ++i) {
    Fly(1);
    aileronSeen = std::max(aileronSeen, std::abs(static_cast<int>(bench_->aircraft().surfaceCommand(1))));
  }
  EXPECT_GT(aileronSeen, 1000);
  EXPECT_NEAR(model_.state().bankDeg, 10.0, 0.5);
  double worst = 0.0;
  for (int i = 0; i < 10 * kFramesPerSecond; ++i) {
    Fly(1);
    worst = std::max(worst, std::fabs(model_.state().bankDeg - 10.0));
  }
  EXPECT_LT(worst, 0.5);
}

TEST_F(SurfaceLoop, WithoutAnAutopilotThePilotsZeroAxesLeaveTheSurfacesAtRest) {
  AFCAS_Controllers[AFCAS_CTL_ROLL].Target = 10.0f;  // no autopilot drives: the law is not applied
  Fly(5 * kFramesPerSecond);
  EXPECT_EQ(bench_->aircraft().surfaceCommand(0), 0);
  EXPECT_EQ(bench_->aircraft().surfaceCommand(1), 0);
  EXPECT_NEAR(model_.state().bankDeg, 0.0, 0.01);
}

}  // namespace
