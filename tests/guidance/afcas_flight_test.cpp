// The autoflight in the air, on the bench's cruise at FL350 heading 090: the heading knob and
// its turn direction, the VS and altitude selections against the aircraft's own, the modes a
// flight director starts with, and the beam capture of an armed V/L.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "fms/geodesy.h"
#include "fms/navdb.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/isdu.h"
#include "guidance/vor.h"
#include "host/bench.h"
#include "systems/elec.h"

using simhost::Bench;

namespace {

std::u16string Text(int field) { return std::u16string(AFCAS_FmaText(field)); }

class AutoflightInFlight : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_ = Bench::Cruise();
    ASSERT_NE(ELEC_DcBus1Powered, 0);
    ASSERT_NE(ELEC_DcBus2Powered, 0);
    ASSERT_EQ(AFCAS_ApState, AFCAS_AP_OFF);
  }
  std::array<double, 3> HdgDigits() const {
    std::array<double, 3> digits{};
    for (int i = 0; i < 3; ++i) digits[i] = bench_->var("AFCAS_HDG_Window_" + std::to_string(i + 1));
    return digits;
  }
  std::unique_ptr<Bench> bench_;
};

TEST_F(AutoflightInFlight, FlightDirectorInTheAirStartsInHeadingHoldAndVerticalSpeed) {
  bench_->aircraft().verticalSpeedFpm(-640);
  bench_->runFrames(2);
  AFCAS_SetApState(3);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_FD1);
  EXPECT_EQ(AFCAS_LateralMode, 0x10);
  EXPECT_EQ(AFCAS_VerticalMode, 0x10);
  EXPECT_EQ(AFCAS_VsSel, -600);  // cut towards zero
  EXPECT_EQ(Text(FMA_ENGAGEMENT), u"FD1");
  EXPECT_EQ(bench_->var("AFCAS_AP1_Light"), 0.0);
}

TEST_F(AutoflightInFlight, EmptyVsWindowStartsFromTheClimbCutToHundreds) {
  bench_->aircraft().verticalSpeedFpm(1290);
  bench_->runFrames(2);
  AFCAS_SetApState(7);
  EXPECT_EQ(AFCAS_VerticalMode, 0x10);
  EXPECT_EQ(AFCAS_VsSel, 1200);
  EXPECT_EQ(std::u16string(AFCAS_VsWindowText.data()), u"1200");
  EXPECT_EQ(bench_->var("AFCAS_VS_Window_1"), 253.0);
  EXPECT_EQ(AFCAS_Controllers[AFCAS_CTL_VS_PITCH].Auxiliary, 1200.0f);
}

TEST_F(AutoflightInFlight, EmptyHeadingWindowPresetsFromTheAircraftsHeadingAndWraps) {
  AFCAS_SetApState(7);
  ASSERT_EQ(AFCAS_HdgSelect, kAfcasNoSelection);
  AFCAS_SetLateralMode(4);  // +1 in heading hold: a preset
  EXPECT_EQ(AFCAS_HdgSelect, 91);
  EXPECT_EQ(Text(FMA_LATERAL_ARMED), u" HDGs");
  EXPECT_EQ(AFCAS_HdgBug, -1);  // heading hold keeps the bug off
  EXPECT_EQ(bench_->var("AFCAS_HDG_SelLight"), 0.0);
  EXPECT_EQ(HdgDigits(), (std::array<double, 3>{0, 9, 1}));

  AFCAS_SetLateralMode(1);  // off: the window empties
  bench_->aircraft().heading(359);
  bench_->runFrames(1);
  AFCAS_SetLateralMode(4);
  EXPECT_EQ(AFCAS_HdgSelect, 0);
  EXPECT_EQ(std::u16string(AFCAS_HdgWindowText.data()), u"000");
  EXPECT_EQ(HdgDigits(), (std::array<double, 3>{0, 0, 0}));
  AFCAS_SetLateralMode(5);
  EXPECT_EQ(AFCAS_HdgSelect, 359);
}

TEST_F(AutoflightInFlight, HeadingKnobSetsTheTurnDirectionBeyondFiveDegrees) {
  AFCAS_SetApState(7);
  AFCAS_SetLateralMode(3);  // heading select at the present heading, 090
  ASSERT_EQ(AFCAS_HdgSelect, 90);
  EXPECT_EQ(bench_->var("AFCAS_HDG_SelLight"), 1.0);
  struct Step {
    const char* what;
    int32_t command;  // 4 +1, 5 -1, 6 +10, 7 -10
    int times;
    int32_t selection, direction;
  };
  const Step kSteps[] = {
      {"3 degrees right keeps the shortest turn", 4, 3, 93, 0},
      {"6 degrees right turns right", 4, 3, 96, 1},
      {"on round to the right keeps the right turn", 6, 30, 36, 1},
      {"back left 54 degrees left of the heading keeps it", 5, 1, 35, 1},
      {"right again keeps it", 4, 15, 50, 1},
      {"back left within 45 degrees turns left", 5, 1, 49, -1},
      {"within 5 degrees is the shortest turn", 6, 4, 89, 0},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.what);
    for (int i = 0; i < s.times; ++i) AFCAS_SetLateralMode(s.command);
    EXPECT_EQ(AFCAS_HdgSelect, s.selection);
    EXPECT_EQ(AFCAS_TurnDirection, s.direction);
    EXPECT_EQ(AFCAS_HdgBug, s.selection);
    EXPECT_EQ(AFCAS_Controllers[AFCAS_CTL_HEADING_BANK].Auxiliary, static_cast<float>(s.selection));
  }
}

TEST_F(AutoflightInFlight, AltitudeTurnedBelowTheAircraftInAClimbHoldsTheAltitudeAhead) {
  bench_->aircraft().verticalSpeedFpm(1500);
  bench_->runFrames(2);
  for (int i = 0; i < 26; ++i) AFCAS_SetVerticalMode(9);  // 10000 + 26000 = 36000, above
  EXPECT_EQ(AFCAS_VerticalMode, 0x00);  // crossing the aircraft with nothing engaged holds nothing
  EXPECT_EQ(AFCAS_AltSel, 36000);
  AFCAS_SetApState(7);
  ASSERT_EQ(AFCAS_VerticalMode, 0x10);
  const double altitude = ADS_AirData[0].Altitude;
  const double vs = ADS_AirData[0].VerticalSpeed;
  ASSERT_LT(std::fabs(altitude - 35000.0), 100.0);

  AFCAS_SetVerticalMode(7);  // 35000: no longer above the aircraft
  AFCAS_SetVerticalMode(7);  // 34000: below it
  EXPECT_EQ(AFCAS_VerticalMode, 0x21);
  EXPECT_EQ(Text(FMA_VERTICAL_ACTIVE), u" ALT");
  const int32_t hold = static_cast<int32_t>(std::trunc((altitude + 0.2 * vs) / 100.0)) * 100;
  EXPECT_EQ(AFCAS_HoldAltitude, hold);
  EXPECT_EQ(AFCAS_VsSel, kAfcasNoSelection);
  EXPECT_EQ(bench_->var("AFCAS_VS_Window_1"), 255.0);
}

// ---------------------------------------------------------------------------------------------
// Beam capture
// ---------------------------------------------------------------------------------------------

// Cruise with a VOR 42 NM east of the aircraft (N45.205 W122.575, no variation) tuned on VOR 1,
// inbound courses around 090 and the aircraft's bearing to it as the receiver reads it.
class BeamCapture : public AutoflightInFlight {
 protected:
  void SetUp() override {
    AutoflightInFlight::SetUp();
    bench_->writeHostFile("Meridane\\NavData\\airports.txt", "")
        .writeHostFile("Meridane\\NavData\\navaids.txt", "VTS,VOR TEST,113.00,1,1,100,45.205,-122.575,0,XX\n")
        .writeHostFile("Meridane\\NavData\\waypoints.txt", "")
        .writeHostFile("Meridane\\NavData\\ats.txt", "");
    ASSERT_EQ(NAV_LoadDatabase(), 1);
    ASSERT_EQ(NAV_RecordCount, 1);
    ASSERT_EQ(NAV_Records[0].MagVar, 0.0f);
  }
  void TearDown() override { NAV_FreeDatabase(); }

  // Flies true track `trackDeg` and tunes VOR 1 to the station; the receiver reads the
  // aircraft's bearing to it. The caller sets the course.
  NavReceiver& Tune(double trackDeg) {
    bench_->aircraft().track(trackDeg);
    bench_->runFrames(2);
    const IrsRecord& irs = IRS_SideWords[0];
    float bearing = 0.0f;
    GEO_Bearing(irs[IRS_LATITUDE], irs[IRS_LONGITUDE], NAV_Records[0].Lat, NAV_Records[0].Lon, bearing, 0.0f);
    NavReceiver& vor = VOR_Receivers[0];
    vor.StationIndex = 0;
    vor.ToFrom = 2;
    vor.Dme10 = 423;
    vor.Bearing10 = bearing * 10.0f;
    bearing_ = bearing;
    return vor;
  }
  float bearing_ = 0.0f;  // about 89.65: the great circle east leaves slightly north of east
};

TEST_F(BeamCapture, LeadPointAndRadialDecideTheCapture) {
  struct Case {
    const char* name;
    double track;
    float courseFromBearing;  // course = bearing to the station + this
    int32_t expected;
  };
  const Case kCases[] = {
      {"intercepting: the lead point is across the course", 60, 5.35f, AFCAS_BEAM_START_CAPTURE},
      {"radial and lead point on one side, track towards the course", 80, -1.6f, AFCAS_BEAM_ON_BEAM},
      {"within 0.5 degree of the radial", 90, -0.35f, AFCAS_BEAM_ON_BEAM},
      {"0.75 degree off the radial, diverging", 90, -0.75f, AFCAS_BEAM_KEEP_ARMED},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NavReceiver& vor = Tune(c.track);
    vor.CourseF = bearing_ + c.courseFromBearing;
    BeamWork work{};
    EXPECT_EQ(AFCAS_CheckBeamCapture(vor, work), c.expected);
    EXPECT_NEAR(work.Track, c.track, 0.1);
  }
}

TEST_F(BeamCapture, NoSignalNoStationOrNoTrackKeepsTheBeamArmed) {
  NavReceiver& vor = Tune(60);
  vor.CourseF = bearing_ + 5.35f;  // a capture, as above
  BeamWork work{};
  ASSERT_EQ(AFCAS_CheckBeamCapture(vor, work), AFCAS_BEAM_START_CAPTURE);

  struct Case {
    const char* name;
    uint8_t toFrom;
    int32_t station;
  };
  const Case kCases[] = {
      {"nothing received", 0, 0},
      {"no station", 2, -1},
      {"beyond the spare records", 2, 1 + 255},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    NavReceiver copy = vor;
    copy.ToFrom = c.toFrom;
    copy.StationIndex = c.station;
    EXPECT_EQ(AFCAS_CheckBeamCapture(copy, work), AFCAS_BEAM_KEEP_ARMED);
  }

  // Over the DME the radial means nothing: the capture starts at once.
  NavReceiver over = vor;
  over.Dme10 = 0;
  over.CourseF = bearing_ - 0.75f;
  EXPECT_EQ(AFCAS_CheckBeamCapture(over, work), AFCAS_BEAM_START_CAPTURE);

  // Below 81 kt the inertial track has no value: no lead point, no capture.
  bench_->aircraft().groundSpeed(60);
  bench_->runFrames(2);
  ASSERT_EQ(IRS_SideWords[0][IRS_TRACK], kNoValue);
  EXPECT_EQ(AFCAS_CheckBeamCapture(vor, work), AFCAS_BEAM_KEEP_ARMED);
}

TEST_F(BeamCapture, ArmedVorLocCapturesThroughItsMonitor) {
  constexpr int kEfisModeUp = 33;  // the ND on ARC with VOR selected: a raw source for V/L
  bench_->clickCommand(kEfisModeUp, 1);
  AFCAS_SetApState(7);
  NavReceiver& vor = Tune(60);
  vor.CourseF = bearing_ + 5.35f;
  AFCAS_SetLateralMode(8);
  ASSERT_EQ(AFCAS_LateralArmedMonitor, AFCAS_LAT_MONITOR_VORLOC);
  ASSERT_EQ(Text(FMA_LATERAL_ARMED), u" VOR1");
  EXPECT_EQ(bench_->var("AFCAS_VL_Light"), 1.0);
  AFCAS_RunLateralArmedMonitor();
  EXPECT_EQ(AFCAS_LateralMode, 0x40);
  EXPECT_EQ(Text(FMA_LATERAL_ACTIVE), u"VOR1~");
  EXPECT_EQ(Text(FMA_LATERAL_ARMED), u"");
  EXPECT_EQ(AFCAS_HdgSelect, kAfcasNoSelection);
}

}  // namespace
