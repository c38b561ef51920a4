// The lateral guidance flying the stand-in host's flight model: heading select turns on the
// side the knob asks for at the full bank and settles, NAV flies a 60-degree turn at a fix onto
// the next leg, and LAND flies an ILS from a 30-degree intercept down to 200 ft.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "fms/flightplan.h"
#include "fms/geodesy.h"
#include "fms/navdb.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/vor.h"
#include "host/flight_model.h"
#include "systems/antiice.h"
#include "systems/fws.h"
#include "tests/guidance/afcas_lateral_bench.h"
#include "tests/guidance/ils_approach.h"

using lateraltest::Along;
using lateraltest::LateralBench;
using simhost::FlightModel;
using simhost::FlightState;

namespace {

constexpr int kFramesPerSecond = 18;
constexpr int kLeft = 1, kRight = 2;
constexpr int kHdgKnobUp = 16, kHdgButton = 15, kNavButton = 54;
using lateraltest::kAtsButton;
using lateraltest::kEfisAppVor;
using lateraltest::kLandButton;
constexpr double kModelMassKg = 38000.0;  // the feed-forward's mass term is 0 at 38 t

// 10000 ft, 250 kt indicated, level: below Mach 0.5, where the bank limit is 25 degrees.
FlightState LevelAt10000(double headingDeg, double latDeg, double lonDeg) {
  FlightState s = simhost::LevelCruise();
  s.altitudeFt = 10000;
  s.tasKt = 250.0 * 250.0 / simhost::IndicatedFromTrue(250.0, 10000);
  s.pitchDeg = -2.19;  // the angle of attack at 250 kt: level
  s.throttle = 6360;  // about the thrust that holds 250 kt there
  s.n1Percent = 51;
  s.headingDeg = headingDeg;
  s.latDeg = latDeg;
  s.lonDeg = lonDeg;
  return s;
}

// Degrees of `heading` right of `from`, in (-180, 180].
double RightOf(double heading, double from) { return GEO_AngleDiffSigned(static_cast<float>(heading), static_cast<float>(from)); }

class LateralClosedLoop : public ::testing::Test {
 protected:
  // AP1 engaged in heading hold and V/S on the model flying `state`.
  void Start(const FlightState& state) {
    bench_->aircraft().massKg(kModelMassKg);
    ANTIICE_TotalAirTemp = 0;
    ANTIICE_OutsideAirTemp = -5;
    model_.reset(state);
    Fly(4);
    // The autothrottle holds 250 kt, so that the turns are flown at a steady speed.
    bench_->clickCommand(kAtsButton, kLeft);
    AFCAS_IasTarget = 250;
    AFCAS_SetSpeedMode(14);
    AFCAS_SetApState(7);
    Fly(2 * kFramesPerSecond);
    ASSERT_EQ(AFCAS_LateralMode, 0x11);
  }
  void Fly(int frames) {
    for (int i = 0; i < frames; ++i) {
      model_.step();
      bench_->runFrames(1);
    }
  }
  // Heading select at the present heading, then the knob turned right `tens` times by 10.
  void SelectHeadingRight(int tens) {
    bench_->clickCommand(kHdgButton, kRight);
    ASSERT_EQ(AFCAS_LateralMode, 0x20);
    for (int i = 0; i < tens; ++i) bench_->clickCommand(kHdgKnobUp, kRight);
  }
  double Heading() const { return model_.state().headingDeg; }
  double RightBank() const { return -model_.state().bankDeg; }  // the host's bank is positive left

  LateralBench bench_;
  // The model flies on the surfaces the flight controls wrote to the host.
  FlightModel model_{bench_->host(), [this] { return simhost::SurfaceCommandsFromHost(bench_->host()); }};
};

// HDG 000 to 090: a right turn at 25 degrees of bank, within 1 degree of 090 after 70 s and
// never more than 3 degrees past it.
TEST_F(LateralClosedLoop, HeadingSelectTurnsRightAtFullBankAndSettles) {
  Start(LevelAt10000(0.0, 45.0, -123.0));
  SelectHeadingRight(9);
  ASSERT_EQ(AFCAS_HdgSelect, 90);
  double widestBank = 0.0, furthestLeft = 0.0, furthestRight = 0.0;
  for (int i = 0; i < 70 * kFramesPerSecond; ++i) {
    Fly(1);
    widestBank = std::max(widestBank, std::fabs(model_.state().bankDeg));
    furthestLeft = std::min(furthestLeft, RightOf(Heading(), 0.0));
    furthestRight = std::max(furthestRight, RightOf(Heading(), 90.0));
    if (i < 20 * kFramesPerSecond) {
      EXPECT_GE(RightBank(), -0.5) << "a left bank at " << i / kFramesPerSecond << " s";
    }
  }
  EXPECT_NEAR(widestBank, 25.0, 1.0);
  EXPECT_GT(furthestLeft, -0.5);  // never left of 000
  EXPECT_LT(furthestRight, 3.0);  // overshoot
  EXPECT_NEAR(Heading(), 90.0, 1.0);
  EXPECT_NEAR(model_.state().bankDeg, 0.0, 1.0);
}

// The knob turned right from 000 to 200 turns right through 090 and 180, the long way round.
TEST_F(LateralClosedLoop, KnobTurnedRightPastTheReciprocalTurnsTheLongWayRight) {
  Start(LevelAt10000(0.0, 45.0, -123.0));
  SelectHeadingRight(20);
  ASSERT_EQ(AFCAS_HdgSelect, 200);
  ASSERT_EQ(AFCAS_TurnDirection, 1);
  bool through090 = false, through180 = false, leftOfNorth = false;
  for (int i = 0; i < 150 * kFramesPerSecond; ++i) {
    Fly(1);
    through090 = through090 || std::fabs(RightOf(Heading(), 90.0)) < 2.0;
    through180 = through180 || std::fabs(RightOf(Heading(), 180.0)) < 2.0;
    leftOfNorth = leftOfNorth || (RightOf(Heading(), 0.0) < -5.0 && !through180);
  }
  EXPECT_TRUE(through090);
  EXPECT_TRUE(through180);
  EXPECT_FALSE(leftOfNorth);
  EXPECT_NEAR(Heading(), 200.0, 1.0);
}

// NAV toward BRAVO, where the plan turns 60 degrees right: the active leg moves on once, and a
// minute after the turn the aircraft is within 0.3 NM of the new leg.
TEST_F(LateralClosedLoop, NavFliesTheTurnAtAFixOntoTheNextLeg) {
  FlightPlan* plan = LateralBench::PlanThroughBravo();
  const lateraltest::Position start = Along(lateraltest::kBravoLat, lateraltest::kBravoLon, 270.0, 8.0);
  Start(LevelAt10000(plan->Legs[1].Course, start.lat, start.lon));
  bench_->clickCommand(kNavButton, kLeft);
  ASSERT_EQ(AFCAS_LateralArmedMonitor, AFCAS_LAT_MONITOR_NAV);
  const NavRecord& bravo = NAV_Records[plan->Legs[1].Nav];
  const float outbound = plan->Legs[2].Course;

  int changes = 0, active = plan->ActiveLeg, frames = 0;
  auto FlyCounting = [&](int count) {
    for (int i = 0; i < count; ++i, ++frames) {
      Fly(1);
      if (plan->ActiveLeg != active) ++changes;
      active = plan->ActiveLeg;
    }
  };
  while (plan->ActiveLeg == 1 && frames < 4 * 60 * kFramesPerSecond) FlyCounting(1);
  ASSERT_EQ(plan->ActiveLeg, 2);
  EXPECT_EQ(AFCAS_LateralMode & 0xF0, 0x30);
  while (std::fabs(RightOf(Heading(), outbound)) > 2.0 && frames < 6 * 60 * kFramesPerSecond) FlyCounting(1);
  FlyCounting(60 * kFramesPerSecond);

  float distance = 0.0f, bearing = 0.0f;
  GEO_DistanceBearing(bravo.Lat, bravo.Lon, model_.state().latDeg * 1e6, model_.state().lonDeg * 1e6, distance,
                      bearing, 0.0f);
  const double crossTrack = distance * std::sin(RightOf(bearing, outbound) * M_PI / 180.0);
  EXPECT_LT(std::fabs(crossTrack), 0.3);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(plan->ActiveLeg, 2);
  EXPECT_EQ(AFCAS_LateralMode, 0x31);
}

// ---------------------------------------------------------------------------------------------
// ILS
// ---------------------------------------------------------------------------------------------

// The aircraft on the ILS of runway 09 of ILSA as the stand-in host's radio world answers its
// first receiver.
class IlsClosedLoop : public LateralClosedLoop {
 protected:
  // 12 NM from the threshold and 2 NM south of the centreline at 3000 ft and 160 kt, heading 060:
  // a 30-degree intercept from below the glide path; AP1 holding the altitude, the autothrottle
  // on the speed, the ILS tuned to 110.30 on course 090, EFIS APP.
  void StartApproach() {
    lateraltest::StartIlsApproach(*bench_, model_, lateraltest::LevelBeforeIlsa(12.0, 2.0, 3000.0, 160.0, 60.0), 160,
                                  [this](int frames) { Fly(frames); });
  }
  void FlyIls(int frames) { Fly(frames); }
};

// LAND pressed 12 NM out: " LOC" armed, then captured (1.1 degrees off its course, a needle of
// 56) without passing the centre by more than 10 and within 10 from 30 s after the capture on;
// the glideslope captured from below; LAND 2 with both autopilots ("AP") between 1500 and 1000
// ft; at 200 ft the needle within 10 and the glideslope within 20.
TEST_F(IlsClosedLoop, LandCapturesTheLocalizerAndGlideslopeAndArmsLandTwo) {
  StartApproach();
  bench_->clickCommand(kLandButton, kLeft);
  ASSERT_EQ(AFCAS_LateralArmedMonitor, AFCAS_LAT_MONITOR_LOC);
  EXPECT_EQ(std::u16string(AFCAS_FmaText(FMA_LATERAL_ARMED)), u" LOC");
  const NavReceiver& ils = VOR_Receivers[kVorIlsReceiver];
  bool captured = false, gsFromBelow = false;
  int land2At = -1;
  double capturedAt = 0.0, farSide = 0.0, widestSettled = 0.0;
  float side = 0.0f, gsBeforeCapture = 0.0f;
  std::u16string land2Engagement;
  for (int i = 0; i < 8 * 60 * kFramesPerSecond && ADS_RadioAltitude[0] > 200; ++i) {
    FlyIls(1);
    const double t = model_.state().timeS;
    if (!captured && (AFCAS_LateralMode == 0x51 || AFCAS_LateralMode == 0x54)) {
      captured = true;
      capturedAt = t;
      side = ils.Deviation < 0.0f ? -1.0f : 1.0f;  // the side the beam was flown onto from
    }
    if (captured) farSide = std::max(farSide, double{-side * ils.Deviation});
    if (captured && t > capturedAt + 30.0) widestSettled = std::max(widestSettled, std::fabs(double{ils.Deviation}));
    if ((AFCAS_VerticalMode & 0xF0) != 0x60) gsBeforeCapture = ils.GlideSlope;
    if (!gsFromBelow && (AFCAS_VerticalMode & 0xF0) == 0x60) gsFromBelow = gsBeforeCapture < 0.0f;
    if (land2At < 0 && AFCAS_LateralMode == 0x54) {
      land2At = ADS_RadioAltitude[0];
      land2Engagement = std::u16string(AFCAS_FmaText(FMA_ENGAGEMENT));
    }
  }
  EXPECT_TRUE(captured);
  EXPECT_LT(farSide, 10.0);
  EXPECT_LT(widestSettled, 10.0);
  EXPECT_TRUE(gsFromBelow);
  EXPECT_GT(land2At, 1000);
  EXPECT_LT(land2At, 1500);
  EXPECT_EQ(land2Engagement, u"AP");
  ASSERT_LE(ADS_RadioAltitude[0], 200);
  EXPECT_EQ(AFCAS_LateralMode, 0x54);
  EXPECT_LT(std::fabs(ils.Deviation), 10.0f);
  EXPECT_LT(std::fabs(ils.GlideSlope), 20.0f);
}

TEST_F(IlsClosedLoop, VorOnTheEfisPanelDisarmsTheLocalizer) {
  StartApproach();
  bench_->clickCommand(kLandButton, kLeft);
  ASSERT_EQ(AFCAS_LateralArmedMonitor, AFCAS_LAT_MONITOR_LOC);
  bench_->clickCommand(kEfisAppVor, kLeft);  // VOR
  FlyIls(kFramesPerSecond);
  EXPECT_EQ(AFCAS_LateralArmedMonitor, AFCAS_LAT_MONITOR_NONE);
  EXPECT_EQ(std::u16string(AFCAS_FmaText(FMA_LATERAL_ARMED)), u"");
  EXPECT_EQ(AFCAS_LateralMode, 0x11);
}

}  // namespace
