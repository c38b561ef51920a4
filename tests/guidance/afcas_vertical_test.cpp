// The vertical guidance's laws and tests on the autoflight bench: the pitch feed-forward, the
// altitude capture start and the change to hold, the flare's sink command, the Mach cap of the
// speed on pitch, the altitude alert and the descent speed management.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fms/fms.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "systems/hydr.h"
#include "tests/guidance/afcas_bench.h"

using afcastest::AutoflightBench;
using afcastest::kSoundAltitudeAlert;

namespace {

constexpr double kKnotsToRaw = 1852.0 / 3600.0 * 65536.0;  // FSUIPC 0x02B4: m/s x 65536

class VerticalGuidance : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_->aircraft().mach(0.60).ias(250).attitude(-3.0, 0.0).massKg(50000);
    bench_->runFrames(2);
    HYDR_FlapIndex = {0, 0};
    HYDR_FlapFraction = 0.0f;
  }
  // The air data's altitude and vertical speed, as the guidance reads them this pass.
  static void At(int32_t altitude, int32_t vs) {
    for (AirDataRecord& r : ADS_AirData) {
      r.Altitude = altitude;
      r.VerticalSpeed = vs;
    }
  }
  AutoflightBench bench_;
};

TEST_F(VerticalGuidance, FeedForwardOfTheLevelCleanAircraft) {
  ADS_GroundSpeedRaw = static_cast<int32_t>(250.0 * kKnotsToRaw);
  ASSERT_NEAR(ADS_MassSlugs * 32.174049 * 0.00045359, 50.0, 0.01);
  EXPECT_NEAR(AFCAS_PitchForVs(0.0f), -3.43f, 0.005f);
  EXPECT_NEAR(AFCAS_PitchForVs(1000.0f), -5.71f, 0.005f);
}

// A stopped or slewed aircraft has no ground speed: the law divides by 1 kt, not by 0.
TEST_F(VerticalGuidance, FeedForwardStaysFiniteWithoutGroundSpeed) {
  ADS_GroundSpeedRaw = 0;
  const float pitch = AFCAS_PitchForVs(1000.0f);
  EXPECT_TRUE(std::isfinite(pitch));
  EXPECT_NEAR(pitch, AFCAS_PitchForVs(0.0f) - 570.0f, 0.01f);
}

TEST_F(VerticalGuidance, CaptureStartsAFifthOfAMinuteAhead) {
  struct Case {
    int32_t altitude, vs;
    bool starts;
  };
  const Case kCases[] = {
      {9699, 1500, false}, {9701, 1500, true}, {9999, 0, false},
      {10301, -1500, false}, {10299, -1500, true}, {10001, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.altitude) + " at " + std::to_string(c.vs));
    AFCAS_SetVerticalMode(1);
    AFCAS_AltSel = 10000;
    At(c.altitude, c.vs);
    AFCAS_CheckAltCapture();
    EXPECT_EQ(AFCAS_VerticalMode == 0x20, c.starts);
    EXPECT_EQ(AFCAS_VerticalDirection, c.altitude < 10000 ? -1 : 1);
  }
}

TEST_F(VerticalGuidance, CaptureBecomesHoldWithin50Ft) {
  AFCAS_SetApState(7);
  AFCAS_AltSel = 10000;
  AFCAS_VsSel = 1500;
  At(9600, 1500);
  AFCAS_SetVerticalMode(2);  // V/S toward the selected altitude
  At(9710, 1500);
  AFCAS_CheckAltCapture();
  ASSERT_EQ(AFCAS_VerticalMode, 0x20);
  At(9940, 300);
  AFCAS_VerticalGuidance();
  EXPECT_EQ(AFCAS_VerticalMode, 0x20);
  At(9951, 250);
  AFCAS_VerticalGuidance();
  EXPECT_EQ(AFCAS_VerticalMode, 0x22);
  EXPECT_EQ(AFCAS_FmaText(FMA_VERTICAL_ACTIVE), u" ALT");
}

TEST_F(VerticalGuidance, FlareSinkCommandFollowsTheRadioAltitudeDownTo200) {
  AFCAS_SetApState(7);
  struct Case {
    int32_t radio;
    float sink;
  };
  for (const Case& c : {Case{25, -250.0f}, Case{10, -200.0f}, Case{40, -400.0f}}) {
    SCOPED_TRACE(c.radio);
    AFCAS_VerticalMode = 0x62;
    ADS_RadioAltitude = {c.radio, c.radio};
    AFCAS_VerticalGuidance();
    EXPECT_EQ(AFCAS_Controllers[AFCAS_CTL_FLARE_PITCH].Auxiliary, c.sink);
  }
}

TEST_F(VerticalGuidance, MachSpeedOnPitchFlies780As765) {
  AFCAS_SpeedMode = 0x28;
  AFCAS_VerticalMode = 0x30;
  AFCAS_Controllers[AFCAS_CTL_MACH_VS].Auxiliary = 780.0f;
  AFCAS_SpeedOnPitch();
  EXPECT_EQ(AFCAS_Controllers[AFCAS_CTL_MACH_VS].Target, 765.0f);
  const float pitch = AFCAS_Controllers[AFCAS_CTL_PITCH].Target;
  EXPECT_GE(pitch, -18.0f);
  EXPECT_LE(pitch, 10.0f);
}

// Within 749 ft the alert sounds once (with no autopilot) and asks for callout 41; at 750 ft it
// re-arms.
TEST_F(VerticalGuidance, AltitudeAlertLatchesAt749AndReArmsAt750) {
  AFCAS_SetApState(3);  // FD1 alone
  ASSERT_EQ(AFCAS_ApState, AFCAS_AP_FD1);
  AFCAS_VerticalMode = 0x53;
  AFCAS_AltSel = 12000;
  const int before = AutoflightBench::plays(kSoundAltitudeAlert, false);
  for (int32_t altitude : {11250, 11251, 11300}) {
    At(altitude, 0);
    AFCAS_VerticalGuidance();
  }
  EXPECT_EQ(AutoflightBench::plays(kSoundAltitudeAlert, false), before + 1);
  EXPECT_EQ(AFCAS_AltAlertLatched, 1);
  EXPECT_EQ(AFCAS_FoCalloutRequest, CALLOUT_ALTITUDE_ALERT);
  EXPECT_EQ(AFCAS_AltitudeAlertTimer, 90);
  At(11250, 0);
  AFCAS_VerticalGuidance();
  EXPECT_EQ(AFCAS_AltAlertLatched, 0);
  AFCAS_AltitudeAlertTimer = 0;
  AFCAS_FoCalloutRequest = 0;
  At(11251, 0);
  AFCAS_VerticalGuidance();
  EXPECT_EQ(AFCAS_AltAlertLatched, 1);
  EXPECT_EQ(AFCAS_AltitudeAlertTimer, 90);
  EXPECT_EQ(AFCAS_FoCalloutRequest, CALLOUT_ALTITUDE_ALERT);
}

TEST_F(VerticalGuidance, NoAltitudeAlertSoundWithAnAutopilot) {
  AFCAS_SetApState(7);
  AFCAS_VerticalMode = 0x53;
  AFCAS_AltSel = 12000;
  const int before = AutoflightBench::plays(kSoundAltitudeAlert, false);
  At(11300, 0);
  AFCAS_VerticalGuidance();
  EXPECT_EQ(AFCAS_AltAlertLatched, 1);
  EXPECT_EQ(AutoflightBench::plays(kSoundAltitudeAlert, false), before);
}

// The descent speed management on the path: P is the profile target, S the IAS.
TEST_F(VerticalGuidance, DescentSpeedStates) {
  AFCAS_SetApState(7);
  FMS_FlightPhase = 40;
  FMS_DescentSpeed = {280, 0.76f, 30000};
  FMS_SpeedLimit = 250;
  FMS_SpeedLimitAlt = 10000;
  struct Case {
    int32_t state;
    double ias;
    int32_t speedBrake;
    int32_t next;
  };
  const Case kCases[] = {
      {0, 265, 1, 2},  {0, 265, 0, 0},   {0, 305, 0, 1}, {1, 284, 0, 0},
      {1, 290, 0, 1},  {2, 276, 1, 0},   {2, 260, 0, 0}, {-1, 284, 0, 0}, {-1, 270, 0, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.state) + " at " + std::to_string(c.ias));
    ADS_AirData[0].Ias = static_cast<int32_t>(c.ias * 10);
    ADS_AirData[1].Ias = ADS_AirData[0].Ias;
    At(20000, -1500);
    HYDR_SpeedBrakePosition = c.speedBrake;
    AFCAS_VerticalMode = 0x46;
    AFCAS_Controllers[AFCAS_CTL_IAS_EPR].Target = 260.0f;  // the target the last pass set
    AFCAS_DescentSpeedState = c.state;
    AFCAS_VerticalGuidance();
    EXPECT_EQ(AFCAS_DescentSpeedState, c.next);
    EXPECT_EQ(AFCAS_IasTarget, 260);
  }
  HYDR_SpeedBrakePosition = 0;
}

}  // namespace
