// The lateral guidance, pass by pass on the bench's cruise: wings level into heading hold, the
// NAV intercept and capture, the VOR and localizer beams, the landing sequence and the speed
// alert, the navigation source, and the turn geometry of arcs and intercepts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "fms/geodesy.h"
#include "fms/guidance.h"
#include "fms/navdb.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/vor.h"
#include "host/bench.h"
#include "systems/fws.h"
#include "tests/guidance/afcas_lateral_bench.h"

using lateraltest::Along;
using lateraltest::LateralBench;
using lateraltest::Position;
using simhost::Bench;

namespace {

constexpr int kLeftClick = 1;
constexpr int kEfisModeUp = 33;    // the ND mode knob, one step up
constexpr int kEfisModeDown = 32;
constexpr int kEfisAppVor = 34;    // the APP/VOR button
constexpr int kLocalizerRecordOffset = 14;

std::u16string Text(int field) { return std::u16string(AFCAS_FmaText(field)); }

int ActiveCount(std::u16string_view text) {
  int count = 0;
  for (int i = 0; i < FWS_ActiveAlertCount; ++i) count += text == FWS_ActiveAlerts[static_cast<size_t>(i)]->text;
  return count;
}

// ---------------------------------------------------------------------------------------------
// Heading hold
// ---------------------------------------------------------------------------------------------

TEST(LateralHeading, WingsComeLevelBeforeTheHeadingIsHeld) {
  auto bench = Bench::Cruise();
  bench->aircraft().attitude(-2.0, 10.0).heading(123.6);
  bench->runFrames(2);
  AFCAS_SetApState(7);  // AP1 from nothing: heading hold, wings first
  bench->runFrames(1);  // the roll loop measures the bank
  ASSERT_EQ(AFCAS_LateralMode, 0x10);
  AFCAS_LateralGuidance();
  EXPECT_EQ(AFCAS_LateralMode, 0x10);
  EXPECT_EQ(AFCAS_Controllers[AFCAS_CTL_ROLL].Target, 0.0f);
  EXPECT_EQ(AFCAS_HdgBug, -1);

  bench->aircraft().attitude(-2.0, 0.4);
  bench->runFrames(1);
  AFCAS_LateralGuidance();
  EXPECT_EQ(AFCAS_LateralMode, 0x11);
  EXPECT_FLOAT_EQ(AFCAS_HeadingTarget, 123.6f);
  EXPECT_EQ(AFCAS_HdgBug, 123);
  EXPECT_EQ(std::u16string(AFCAS_HdgBugText.data()), u"123");
  EXPECT_EQ(AFCAS_SwitchWords[AFCAS_SW_ROLL_BAR], 1);
}

// ---------------------------------------------------------------------------------------------
// NAV
// ---------------------------------------------------------------------------------------------

class LateralNav : public ::testing::Test {
 protected:
  void SetUp() override {
    plan_ = LateralBench::PlanThroughBravo();
    ASSERT_EQ(plan_->LegCount, 4);
    AFCAS_SetApState(7);
  }
  // The aircraft (and the FMS position) at `p`.
  void PutAt(Position p) {
    bench_->aircraft().at(p.lat, p.lon);
    bench_->runFrames(2);
  }
  LateralBench bench_;
  FlightPlan* plan_ = nullptr;
};

// 10 degrees of intercept per NM off the track, the same cross-track the FMS shows (x 10), at
// most 30 degrees once captured; left of the track the target lies right of it.
TEST_F(LateralNav, StraightLegInterceptIsTenDegreesPerMileUpToThirty) {
  struct Case {
    const char* name;
    double northNm;  // off the eastbound track, north is left
    float intercept;
  };
  const Case kCases[] = {
      {"on the track", 0.0, 0.0f},
      {"1 NM left", 1.0, 10.0f},
      {"2 NM right", -2.0, -20.0f},
      {"4 NM left: limited to 30, not 40", 4.0, 30.0f},
  };
  const Position abeam = Along(lateraltest::kBravoLat, lateraltest::kBravoLon, 270.0, 10.0);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PutAt(Along(abeam.lat, abeam.lon, 0.0, c.northNm));
    AFCAS_SetLateralMode(12);  // NAV captured: the pass goes on to track
    AFCAS_LateralGuidance();
    ASSERT_EQ(AFCAS_LateralMode, 0x31);
    const NavReceiver& leg = VOR_Receivers[kLnavActiveLeg];
    const float offTrack = std::clamp(leg.GlideSlope, -30.0f, 30.0f);  // the FMS's cross-track x 10
    EXPECT_NEAR(offTrack, c.intercept, 0.6f);
    EXPECT_NEAR(GEO_AngleDiffSigned(AFCAS_HeadingTarget, leg.CourseF), offTrack, 0.3f);
    EXPECT_EQ(AFCAS_TurnDirection, 0);
  }
}

TEST_F(LateralNav, CaptureByTheLegsStartFixLengthAndTenMiles) {
  const Position orig = {45.205, -124.0};
  const Position bravo = {lateraltest::kBravoLat, lateraltest::kBravoLon};
  struct Case {
    const char* name;
    int32_t activeLeg;
    int32_t which;
    Position at;
    bool captured;
  };
  const Case kCases[] = {
      {"on the leg 20 NM from its start", 1, 3, Along(orig.lat, orig.lon, 90.0, 20.0), true},
      {"past the leg's end", 1, 3, Along(orig.lat, orig.lon, 90.0, 45.0), false},
      {"behind its start, 8 NM", 1, 3, Along(orig.lat, orig.lon, 270.0, 8.0), true},
      {"behind its start, 12 NM", 1, 3, Along(orig.lat, orig.lon, 270.0, 12.0), false},
      {"the next leg, 10 NM along", 1, 4, Along(bravo.lat, bravo.lon, 150.0, 10.0), true},
      {"the next leg, 12 NM behind its start", 1, 4, Along(bravo.lat, bravo.lon, 330.0, 12.0), false},
      {"the first leg within 10 NM of its fix", 0, 3, Along(orig.lat, orig.lon, 0.0, 9.5), true},
      {"the first leg 10.5 NM from its fix", 0, 3, Along(orig.lat, orig.lon, 0.0, 10.5), false},
      {"the leg after the last", 3, 4, Along(orig.lat, orig.lon, 90.0, 20.0), false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AFCAS_SetLateralMode(2);
    PutAt(c.at);
    plan_->ActiveLeg = c.activeLeg;
    AFCAS_CheckNavCapture(c.which);
    EXPECT_EQ(AFCAS_LateralMode == 0x30, c.captured);
  }
}

TEST_F(LateralNav, NoCaptureOnAOneLegPlanOrAtThirtyFiveFeet) {
  PutAt(Along(45.205, -124.0, 90.0, 20.0));
  ASSERT_GT(ADS_RadioAltitude[0], 35);
  AFCAS_SetLateralMode(11);  // NAV armed: its monitor runs with every pass
  ADS_RadioAltitude[0] = 35;
  AFCAS_LateralGuidance();
  EXPECT_EQ(AFCAS_LateralMode, 0x11);  // heading hold, the wings level
  EXPECT_EQ(AFCAS_LateralArmedMonitor, AFCAS_LAT_MONITOR_NAV);
  ADS_RadioAltitude[0] = 36;
  AFCAS_LateralGuidance();
  EXPECT_EQ(AFCAS_LateralMode, 0x31);  // captured, and on the leg at once
  EXPECT_EQ(Text(FMA_LATERAL_ACTIVE), u" NAV");

  AFCAS_SetLateralMode(2);
  AFCAS_SetLateralMode(11);
  plan_->LegCount = 1;
  AFCAS_LateralGuidance();
  plan_->LegCount = 4;
  EXPECT_EQ(AFCAS_LateralMode, 0x11);
  EXPECT_EQ(Text(FMA_LATERAL_ARMED), u" NAV");
}

TEST_F(LateralNav, PassingTheFixSequencesTheLegAndCapturesAgain) {
  PutAt(Along(lateraltest::kBravoLat, lateraltest::kBravoLon, 270.0, 5.0));
  AFCAS_SetLateralMode(12);
  AFCAS_LateralGuidance();
  ASSERT_EQ(AFCAS_LateralMode, 0x31);
  bench_->aircraft().track(lateraltest::kInboundCourse).heading(lateraltest::kInboundCourse);
  PutAt(Along(lateraltest::kBravoLat, lateraltest::kBravoLon, 90.0, 0.5));  // just past BRAVO
  AFCAS_LateralGuidance();
  EXPECT_EQ(plan_->ActiveLeg, 2);
  EXPECT_EQ(AFCAS_LateralMode, 0x30);
  EXPECT_EQ(AFCAS_LnavSnapshot.StationIndex, plan_->Legs[2].Nav);
  EXPECT_EQ(AFCAS_LnavSnapshot.StationIndex, VOR_Receivers[kLnavActiveLeg].StationIndex);
}

// ---------------------------------------------------------------------------------------------
// VOR and localizer beams
// ---------------------------------------------------------------------------------------------

// Cruise heading 090 with AP1 in heading hold and the ND on ARC: VOR 1 or the ILS receives what a
// case puts into its record.
class LateralBeam : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_ = Bench::Cruise();
    bench_->clickCommand(kEfisModeUp, kLeftClick);
    AFCAS_SetApState(7);
    ASSERT_EQ(AFCAS_IsNavSourceInvalid(), 0);
  }
  // VOR 1 on course 090 with the station at `bearing` (nothing received with `toFrom` 0).
  static NavReceiver& Vor(float bearing, uint8_t toFrom = 2) {
    NavReceiver& vor = VOR_Receivers[0];
    vor.StationIndex = 0;
    vor.CourseF = 90.0f;
    vor.Bearing10 = bearing * 10.0f;
    vor.ToFrom = toFrom;
    vor.Deviation = 0.0f;
    return vor;
  }
  // The ILS on a localizer of course 090, its station at `bearing`, the needle at `deviation`.
  static NavReceiver& Ils(float bearing, float deviation) {
    NavReceiver& ils = VOR_Receivers[kVorIlsReceiver];
    ils.StationIndex = NAV_RecordCount + kLocalizerRecordOffset;
    ils.CourseF = 90.0f;
    ils.Bearing10 = bearing * 10.0f;
    ils.Deviation = deviation;
    ils.ToFrom = 2;
    ils.GlideSlope = 0.0f;
    return ils;
  }
  std::unique_ptr<Bench> bench_;
};

TEST_F(LateralBeam, VorTrackFlies5TimesTheAngleUpTo30OrLosesTheRadial) {
  struct Case {
    const char* name;
    float bearing;
    uint8_t toFrom;
    int32_t receiverIndex;
    int32_t mode;
    float target;  // when still tracking
  };
  const Case kCases[] = {
      {"10 degrees right of the inbound course: 30 left", 80.0f, 2, 0, 0x41, 60.0f},
      {"4 degrees off: 20 degrees of intercept", 86.0f, 2, 0, 0x41, 70.0f},
      {"station behind, left of the outbound radial: turn right", 266.0f, 2, 0, 0x41, 110.0f},
      {"45 degrees off keeps the radial", 45.0f, 2, 0, 0x41, 60.0f},
      {"more than 45 degrees off: lost", 44.0f, 2, 0, 0x42, 0.0f},
      {"nothing received: lost", 90.0f, 0, 0, 0x42, 0.0f},
      {"the other side's receiver: lost", 90.0f, 2, 1, 0x42, 0.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AFCAS_SetLateralMode(2);
    AFCAS_SetLateralMode(10);  // VOR 1 tracked
    ASSERT_EQ(AFCAS_LateralMode, 0x41);
    Vor(c.bearing, c.toFrom);
    AFCAS_ReceiverIndex = c.receiverIndex;
    AFCAS_LateralGuidance();
    EXPECT_EQ(AFCAS_LateralMode, c.mode);
    if (c.mode == 0x41) {
      EXPECT_NEAR(AFCAS_HeadingTarget, c.target, 0.01f);
    }
  }
  AFCAS_SetLateralMode(10);
  Vor(88.0f);
  bench_->clickCommand(kEfisModeDown, kLeftClick);  // the ND back on MAP: no raw source
  AFCAS_LateralGuidance();
  EXPECT_EQ(AFCAS_LateralMode, 0x42);
  EXPECT_EQ(Text(FMA_LATERAL_ACTIVE), u" VOR1");
  EXPECT_EQ(ActiveCount(u" AFCAS MODE"), 1);
}

TEST_F(LateralBeam, VorCaptureWaitsForTheBearingWithinTwoAndAHalfDegrees) {
  AFCAS_SetLateralMode(9);  // V/L capture on VOR 1
  ASSERT_EQ(AFCAS_LateralMode, 0x40);
  Vor(93.0f);
  AFCAS_LateralGuidance();
  EXPECT_EQ(AFCAS_LateralMode, 0x40);
  EXPECT_FLOAT_EQ(AFCAS_HeadingTarget, 105.0f);  // 5 x 3, below the 90 of the capture
  Vor(92.4f);
  AFCAS_LateralGuidance();
  EXPECT_EQ(AFCAS_LateralMode, 0x41);
  EXPECT_EQ(Text(FMA_LATERAL_ACTIVE), u" VOR1");
}

// Within 2.5 degrees of its course the localizer is flown on the needle, beyond on the bearing.
TEST_F(LateralBeam, LocalizerNearItsCourseIsFlownOnTheNeedle) {
  bench_->clickCommand(kEfisAppVor, kLeftClick);  // APP
  Ils(90.0f, 0.0f);
  for (int command : {14, 15, 16}) AFCAS_SetLateralMode(command);  // LOC armed, captured, tracked
  ASSERT_EQ(AFCAS_LateralMode, 0x51);
  struct Case {
    const char* name;
    float bearing, deviation, target;
  };
  const Case kCases[] = {
      {"1 degree off the bearing, the needle half right", 91.0f, 63.5f, 90.0f + 12.7f * 1.25f},
      {"on the bearing, the needle a quarter left", 90.0f, -31.75f, 90.0f - 12.7f * 0.625f},
      {"3 degrees off: the bearing, limited to 30", 93.0f, 127.0f, 120.0f},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Ils(c.bearing, c.deviation);
    AFCAS_LateralGuidance();
    EXPECT_EQ(AFCAS_LateralMode, 0x51);
    EXPECT_NEAR(AFCAS_HeadingTarget, c.target, 0.01f);
    EXPECT_EQ(AFCAS_Controllers[AFCAS_CTL_ROLL].FineRampFactor, -1.0f);
  }
}

// ---------------------------------------------------------------------------------------------
// Landing sequence and speed alert
// ---------------------------------------------------------------------------------------------

// The localizer tracked on APP with G/S captured and AP1: what the landing sequence asks for.
class LateralLand : public LateralBeam {
 protected:
  void SetUp() override {
    LateralBeam::SetUp();
    bench_->clickCommand(kEfisAppVor, kLeftClick);  // APP
    Ils(90.0f, 0.0f);
    AFCAS_SetVerticalMode(18);
    ASSERT_EQ(AFCAS_VerticalMode, 0x60);
  }
  static void Localizer() {
    AFCAS_SetApState(7);
    for (int command : {14, 15, 16}) AFCAS_SetLateralMode(command);
  }
};

TEST_F(LateralLand, LandTwoArmsStrictlyBetween1000And1500FeetAndAlignsBelow171) {
  struct Case {
    const char* name;
    bool land2;  // from LAND 2, else from the localizer
    int32_t ra;
    float deviation, glideslope;
    int32_t command;
  };
  const Case kCases[] = {
      {"1000 ft: not yet", false, 1000, 0.0f, 0.0f, 0},
      {"1001 ft: LAND 2", false, 1001, 0.0f, 0.0f, 17},
      {"1499 ft: LAND 2", false, 1499, 0.0f, 0.0f, 17},
      {"1500 ft: not yet", false, 1500, 0.0f, 0.0f, 0},
      {"needle at 25", false, 1200, 25.0f, 0.0f, 0},
      {"glideslope at 42", false, 1200, 0.0f, -42.0f, 0},
      {"LAND 2 at 171 ft", true, 171, 0.0f, 0.0f, 0},
      {"LAND 2 at 170 ft: align", true, 170, 0.0f, 0.0f, 18},
      {"LAND 2 at 1601 ft: degraded", true, 1601, 0.0f, 0.0f, 24},
      {"LAND 2 at 1600 ft", true, 1600, 0.0f, 0.0f, 0},
      {"LAND 2 off the localizer", true, 800, -25.0f, 0.0f, 24},
      {"LAND 2 off the glideslope at 151 ft", true, 151, 0.0f, 42.0f, 24},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Localizer();
    if (c.land2) AFCAS_SetLateralMode(17);
    ADS_RadioAltitude[0] = c.ra;
    NavReceiver& ils = Ils(90.0f, c.deviation);
    ils.GlideSlope = c.glideslope;
    EXPECT_EQ(AFCAS_LandSequence(ils), c.command);
  }
}

TEST_F(LateralLand, LandSequenceLeavesOnVorOrWithoutAnAutopilot) {
  const NavReceiver& ils = Ils(90.0f, 0.0f);
  Localizer();
  AFCAS_SetLateralMode(17);
  AFCAS_ApState = AFCAS_AP_FD1;  // the flight director alone
  ADS_RadioAltitude[0] = 1200;
  EXPECT_EQ(AFCAS_LandSequence(ils), 16);
  bench_->clickCommand(kEfisAppVor, kLeftClick);  // VOR
  Ils(90.0f, 0.0f);  // the receiver heard nothing over the frame: on the beams again
  Localizer();
  ADS_RadioAltitude[0] = 1200;
  EXPECT_EQ(AFCAS_LandSequence(ils), 25);
  AFCAS_SetLateralMode(17);
  EXPECT_EQ(AFCAS_LandSequence(ils), 24);
}

TEST_F(LateralLand, SpeedAlertAbove160KnotsBetween401And1000Feet) {
  struct Case {
    const char* name;
    int32_t ra;
    int32_t target;
    double ias;
    int alerts;
  };
  const Case kCases[] = {
      {"160 and 160.0 at 500 ft", 500, 160, 160.0, 0},
      {"target 161", 500, 161, 160.0, 1},
      {"IAS 161", 500, 160, 161.0, 1},
      {"at 1000 ft", 1000, 161, 160.0, 1},
      {"at 1001 ft", 1001, 161, 160.0, 0},
      {"at 400 ft", 400, 161, 160.0, 0},
      {"at 401 ft", 401, 161, 160.0, 1},
  };
  Localizer();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bench_->aircraft().ias(c.ias);
    bench_->runFrames(1);
    Ils(90.0f, 0.0f);  // the receiver heard nothing over the frame: on the beams again
    ADS_RadioAltitude[0] = c.ra;
    AFCAS_IasTarget = c.target;
    AFCAS_LateralMode = 0x51;
    AFCAS_LateralGuidance();
    EXPECT_EQ(ActiveCount(u" AFCAS SPEED"), c.alerts);
  }
}

// Without a glideslope the G/S mode degrades once: its field flashes on, not restarted by every
// pass.
TEST_F(LateralLand, LostGlideslopeDegradesGsOnce) {
  Localizer();
  AFCAS_SetVerticalMode(18);
  ADS_RadioAltitude[0] = 900;
  Ils(90.0f, 0.0f).GlideSlope = kVorNoGlideslope;
  AFCAS_LateralGuidance();
  ASSERT_EQ(AFCAS_VerticalMode, 0x64);
  ASSERT_EQ(AFCAS_FmaFields[FMA_VERTICAL_ACTIVE].blink, kFmaBlinkHidden);
  AFCAS_StepFmaBlink();
  AFCAS_LateralGuidance();
  EXPECT_EQ(AFCAS_FmaFields[FMA_VERTICAL_ACTIVE].blink, kFmaBlinkHidden - 1);
  EXPECT_EQ(ActiveCount(u" AFCAS MODE"), 1);
}

// ---------------------------------------------------------------------------------------------
// Navigation source
// ---------------------------------------------------------------------------------------------

TEST(LateralSource, RawNavigationNeedsVorAndANavigationMode) {
  auto bench = Bench::Cruise();
  struct Case {
    const char* name;
    int command;  // clicked before the check, 0 none
    int32_t invalid, appVor;
  };
  const Case kCases[] = {
      {"MAP with VOR", 0, 1, 1},
      {"ARC with VOR", kEfisModeUp, 0, 1},
      {"ARC with APP", kEfisAppVor, 1, 0},
      {"ROSE with VOR", kEfisAppVor, 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    if (c.command != 0) bench->clickCommand(c.command, kLeftClick);
    if (c.command == kEfisAppVor && c.appVor == 1) bench->clickCommand(kEfisModeUp, kLeftClick);
    EXPECT_EQ(AFCAS_IsNavSourceInvalid(), c.invalid);
    EXPECT_EQ(AFCAS_ActiveAppVorSelect(), c.appVor);
    EXPECT_EQ(AFCAS_OtherAppVorSelect(), 0);  // no panel link
  }
  EXPECT_EQ(EFIS_NdMode, 3);
}

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

TEST(LateralGeometry, AbeamPointsAreTheTurnCentreAndWhereTheTurnEnds) {
  struct Case {
    const char* name;
    int32_t refLat;
    float track, x;
    int32_t side;
    int32_t lat, lon, secondLat, secondLon;
  };
  // One NM (1/60 degree) of radius; at 60 degrees north a degree of longitude is half as long.
  const Case kCases[] = {
      {"north, turning right onto 090", 0, 0.0f, 90.0f, 1, 0, 16666, 16666, 16666},
      {"north, turning left onto 270", 0, 0.0f, 270.0f, -1, 0, -16666, 16666, -16666},
      {"any negative side is left", 0, 360.0f, 270.0f, -3, 0, -16666, 16666, -16666},
      {"east at 60 north, right onto 180", 60000000, 90.0f, 180.0f, 1, 59983333, 0, 59983333, 33333},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AbeamPointRecord p{};
    p.Track = c.track;
    p.Distance = 1.0f / 60.0f;
    p.Side = c.side;
    p.RefLat = c.refLat;
    AFCAS_ComputeAbeamPoints(c.x, p);
    EXPECT_NEAR(p.Lat, c.lat, 1);
    EXPECT_NEAR(p.Lon, c.lon, 1);
    EXPECT_NEAR(p.SecondLat, c.secondLat, 1);
    EXPECT_NEAR(p.SecondLon, c.secondLon, 1);
    EXPECT_EQ(p.Side, c.side < 0 ? -1 : 1);
  }
}

// The intercept turns toward the course: left when the course lies left of the track.
TEST(LateralGeometry, InterceptPointsTurnTowardTheCourse) {
  AbeamPointRecord p{};
  p.Track = 100.0f;
  p.Distance = 1.0f / 60.0f;
  AFCAS_InterceptPoints(90.0f, p, 0.0f);
  EXPECT_EQ(p.Side, -1);
  AbeamPointRecord turned{};
  turned.Track = 350.0f;
  turned.Distance = 1.0f / 60.0f;
  AFCAS_InterceptPoints(0.0f, turned, 20.0f);  // track 010, course 020
  EXPECT_FLOAT_EQ(turned.Track, 10.0f);
  EXPECT_EQ(turned.Side, 1);
  EXPECT_NEAR(turned.Lat, -2894, 1);  // 1 NM on 100
  EXPECT_NEAR(turned.Lon, 16413, 1);
}

TEST(LateralGeometry, ArcInterceptFliesTheTangentAndTurnsInTenDegreesPerMile) {
  auto bench = Bench::Cruise();
  const int32_t lat = ADS_AircraftLat, lon = ADS_AircraftLon;
  const int32_t centreLat = lat - 10 * 1000000 / 60;  // 10 NM south: the aircraft on bearing 000
  const auto cosLat = static_cast<float>(std::cos(lat / 1e6 * M_PI / 180.0));
  struct Case {
    const char* name;
    int32_t direction;
    float radius, heading, error;
  };
  const Case kCases[] = {
      {"on a right arc", 2, 10.0f, 90.0f, 0.0f},
      {"on a left arc", 1, 10.0f, 270.0f, 0.0f},
      {"1 NM outside a right arc", 2, 9.0f, 100.0f, 1.0f},
      {"1 NM outside a left arc", 1, 9.0f, 260.0f, 1.0f},
      {"far inside a right arc: 89 at most", 2, 30.0f, 1.0f, 20.0f},
  };
  AFCAS_TrackInterceptGain = 10.0f;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    float error = -1.0f;
    EXPECT_NEAR(AFCAS_ArcInterceptHeading(centreLat, lon, cosLat, c.direction, c.radius, error), c.heading, 0.05f);
    EXPECT_NEAR(error, c.error, 0.01f);
  }
}

}  // namespace
