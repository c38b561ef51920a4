// The air data system through the bench: altitudes over the baro settings, the speed limits,
// the radio altitude and its DH pulse, the speed trend, static pressure, the standby instruments,
// refused host values, and the ADS block of the saved state.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/log.h"
#include "core/master.h"
#include "core/state.h"
#include "core/units.h"
#include "fms/atmosphere.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/baro.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/msu.h"
#include "host/bench.h"
#include "systems/antiice.h"
#include "systems/hydr.h"
#include "systems/lgs.h"
#include "tests/guidance/airdata_fixture.h"

using simhost::Bench;
using namespace airdata;

namespace {

bool Logged(const Bench& bench, const std::string& text) {
  for (const std::string& line : bench.logLines()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Altitudes and pressure
// ---------------------------------------------------------------------------------------------

TEST(AirData, AltitudeFollowsTheBaroSettingAndStdGivesPressureAltitude) {
  struct Case {
    double altitudeFt;
    double hostBaroHpa;   // the host's Kohlsman: the QNH of the day
    double settingHpa;    // the captain's setting
    bool standard;
    int32_t expectedFt;
  };
  const Case cases[] = {
      {10000, 1013.25, 1013.25, false, 10000},
      {10000, 1020.0, 1020.0, false, 10000},   // QNH set: the true altitude
      {10000, 1020.0, 1013.25, false, 9800},   // 6.75 hPa too low a setting: 199 ft too low
      {10000, 1020.0, 1000.0, true, 9800},     // STD: the pressure altitude, whatever the setting
      {3000, 1000.0, 1000.0, false, 3000},
      {3000, 1000.0, 1000.0, true, 3391},      // low pressure: the pressure altitude is higher
      {5000, 1013.25, 1014.25, false, 5029},   // one hectopascal is 29.5 ft
      {35000, 1013.25, 1013.25, true, 35000},
  };
  auto bench = Bench::Powered();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.altitudeFt) + " ft, QNH " + std::to_string(c.hostBaroHpa));
    bench->aircraft().altitudeFt(c.altitudeFt).kohlsmanHpa(c.hostBaroHpa);
    BARO_Settings[0] = c.settingHpa;
    BARO_StdFlags[0] = c.standard ? 1 : 0;
    bench->runFrames(2);
    EXPECT_NEAR(ADS_AirData[0].Altitude, c.expectedFt, 1);
  }
}

// The QNH difference of the host's baro is the same wherever it is changed: setting it at
// altitude does not move the altimeters.
TEST(AirData, HostBaroChangedInFlightKeepsTheAltitude) {
  auto bench = Bench::Powered();
  bench->aircraft().altitudeFt(0).kohlsmanHpa(1013.25);
  bench->runFrames(2);
  bench->aircraft().altitudeFt(20000).kohlsmanHpa(1013.0);
  BARO_Settings[0] = 1013.0;
  bench->runFrames(2);
  EXPECT_NEAR(ADS_AirData[0].Altitude, 20000, 1);
  EXPECT_NEAR(ADS_PressureAltitude, 20007, 1);
}

TEST(AirData, StaticPressureIsStandardAtPressureAltitudeZeroAndFallsWithAltitude) {
  auto bench = Bench::ColdAndDark();
  EXPECT_EQ(ADS_StaticPressure, 1023.25);  // before the first update
  bench->aircraft().altitudeFt(0).kohlsmanHpa(1013.25);
  bench->pastStartup().runFrames(2);
  EXPECT_EQ(ADS_PressureAltitude, 0);
  EXPECT_DOUBLE_EQ(ADS_StaticPressure, 1013.25);
  bench->aircraft().altitudeFt(18000);
  bench->runFrames(1);
  EXPECT_NEAR(ADS_StaticPressure, 506.0, 1.0);  // half an atmosphere near 18000 ft
}

TEST(AirData, DensityAltitudeFollowsTheOutsideTemperatureAndHasNoValueWithoutOne) {
  auto bench = Bench::Powered();
  // ISA at 5000 ft is 5.1 deg C: 20 degrees warmer.
  bench->aircraft().altitudeFt(5000).kohlsmanHpa(1013.25).staticTempC(25);
  bench->runFrames(17);  // the anti-ice reads the outside air every 16th update
  ASSERT_EQ(ANTIICE_OutsideAirTemp, 25);
  EXPECT_NEAR(ADS_DensityAltitude, ADS_PressureAltitude + 2360, 3);
  // Without an outside temperature (an update on which the anti-ice reads none) there is none.
  while (ANTIICE_Countdown % 16 == 0) bench->runFrames(1);
  ANTIICE_OutsideAirTemp = kNoValue;
  bench->runFrames(1);
  EXPECT_EQ(ADS_DensityAltitude, kNoValue);
}

// ---------------------------------------------------------------------------------------------
// Speed limits
// ---------------------------------------------------------------------------------------------

class SpeedLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_ = Bench::AlignedOnGround();
    bench_->host().Keys().Remove(simhost::kKeyFlapsSet);  // the flaps stay where a test puts them
    bench_->aircraft().altitudeFt(10000).kohlsmanHpa(1013.25).grossWeightKg(28000);
    bench_->runFrames(2);
  }
  const AirDataRecord& Side1() const { return ADS_AirData[0]; }
  std::unique_ptr<Bench> bench_;
};

TEST_F(SpeedLimits, CleanAt28TonnesAnd10000Feet) {
  EXPECT_EQ(Side1().Vs, 100);
  EXPECT_EQ(Side1().Vls, 130);  // ratio 1.3
  EXPECT_EQ(Side1().Vmin, 130);
  EXPECT_EQ(Side1().Vmax, 320);  // Mach 0.77 is faster at 10000 ft
  EXPECT_EQ(Side1().GreenDot, 142);
  EXPECT_EQ(Side1().TakeoffSpeed, -1);
  EXPECT_EQ(ADS_TakeoffSafetySpeed, 119);
  EXPECT_EQ(ADS_AirData[1].Vls, 130);
}

TEST_F(SpeedLimits, WeightFlapsGearAndAltitude) {
  struct Case {
    const char* what;
    double weightKg;
    double altitudeFt;
    double flapHandle;  // 0 up, 4486 half way from flaps 1 to 2, 16383 full
    bool gearDown;
    int32_t vs, vls, vmax, greenDot;
  };
  const Case cases[] = {
      {"44 t clean", 44000, 10000, 0, false, 125, 162, 320, 184},
      {"36 t clean", 36000, 10000, 0, false, 112, 145, 320, 164},
      {"gear down", 28000, 10000, 0, true, 100, 130, 200, 142},
      {"half way from flaps 1 to 2", 28000, 10000, 4486.15, false, 95, 123, 235, 142},
      {"full flaps", 28000, 3000, 16383, false, 84, 109, 180, 142},
      {"36 t at 25000 ft", 36000, 25000, 0, false, 112, 171, 320, 178},
      {"28 t at 35000 ft", 28000, 35000, 0, false, 100, 162, -1, 164},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bench_->aircraft().grossWeightKg(c.weightKg).altitudeFt(c.altitudeFt).flapHandle(c.flapHandle);
    LGS_GearLever = c.gearDown ? kGearLeverDown : 0;
    bench_->runFrames(1);
    EXPECT_EQ(Side1().Vs, c.vs);
    EXPECT_EQ(Side1().Vls, c.vls);
    EXPECT_EQ(Side1().GreenDot, c.greenDot);
    if (c.vmax >= 0) {
      EXPECT_EQ(Side1().Vmax, c.vmax);
    } else {
      // High up, Mach 0.77 is slower than 320 kt.
      EXPECT_EQ(Side1().Vmax, static_cast<int32_t>(PERF_MachToIas(0.77, ADS_PressureAltitude)));
      EXPECT_LT(Side1().Vmax, 320);
    }
  }
}

TEST_F(SpeedLimits, TakeoffRatioHoldsFor360TicksAfterTheModeEnds) {
  AFCAS_VerticalMode = 0x51;  // a take-off mode
  bench_->aircraft().altitudeFt(1000);
  bench_->runFrames(1);
  EXPECT_EQ(Side1().Vls, 120);  // ratio 1.2
  AFCAS_VerticalMode = 0x30;
  bench_->runFrames(358);
  EXPECT_EQ(Side1().Vls, 120);
  bench_->runFrames(3);
  EXPECT_EQ(Side1().Vls, 130);
}

TEST_F(SpeedLimits, TakeoffSpeedWithFlapsOutInTakeoffOrGoAroundComesFromTheTableOrTheEntry) {
  bench_->aircraft().grossWeightKg(30500).flapHandle(3000);  // flaps 1
  AFCAS_VerticalMode = 0x72;  // go-around
  bench_->runFrames(1);
  EXPECT_EQ(ADS_TakeoffSafetySpeed, 124);  // between 123 (30 t) and 126 (31 t)
  EXPECT_EQ(Side1().TakeoffSpeed, 124);
  FMS_FlapRetractEntered = 1;
  FMS_FlapRetractSpeed = 150;
  bench_->runFrames(1);
  EXPECT_EQ(Side1().TakeoffSpeed, 150);
  AFCAS_VerticalMode = 0x30;
  bench_->runFrames(1);
  EXPECT_EQ(Side1().TakeoffSpeed, -1);
  EXPECT_EQ(ADS_TakeoffSafetySpeed, 150);
}

TEST_F(SpeedLimits, NoneWithoutTheSidesBankAngle) {
  bench_->clickCommand(kIrs1Back, kRightClick);  // IRS 1 realigns: no bank angle
  bench_->runFrames(1);
  EXPECT_EQ(IRS_SideWords[0][IRS_BANK], kNoValue);
  EXPECT_EQ(Side1().Vmax, 320);
  EXPECT_EQ(Side1().Vs, -1);
  EXPECT_EQ(Side1().Vls, -1);
  EXPECT_EQ(Side1().GreenDot, -1);
  EXPECT_EQ(ADS_AirData[1].Vs, 100);  // IRS 2 still gives one
  EXPECT_EQ(ADS_AirData[1].Vls, 130);
  EXPECT_EQ(ADS_TakeoffSafetySpeed, 119);  // side 2's, computed after side 1's was cleared
  bench_->clickCommand(kIrs2Back, kRightClick).runFrames(1);
  EXPECT_EQ(ADS_AirData[1].Vs, 100);  // side 2 keeps its stall speed
  EXPECT_EQ(ADS_AirData[1].Vls, -1);
  EXPECT_EQ(ADS_TakeoffSafetySpeed, -1);
}

// ---------------------------------------------------------------------------------------------
// Power
// ---------------------------------------------------------------------------------------------

TEST(AirData, WithoutPowerEveryWordHasNoValueAndTheHorizonTumbles) {
  auto bench = Bench::ColdAndDark();
  bench->aircraft().altitudeFt(2000).groundElevationFt(0).ias(120);
  bench->pastStartup().runFrames(4);
  for (const AirDataRecord& side : ADS_AirData) {
    EXPECT_EQ(side.Altitude, kNoValue);
    EXPECT_EQ(side.Ias, kNoValue);
    EXPECT_EQ(side.Tas, kNoValue);
    EXPECT_EQ(side.VerticalSpeed, kNoValue);
    EXPECT_EQ(side.Vmax, 320);
  }
  EXPECT_EQ(ADS_RadioAltitude[0], kNoValue);
  EXPECT_EQ(ADS_RadioAltitude[1], kNoValue);
  EXPECT_EQ(ADS_MinimumsPulse[0], 0);
  EXPECT_EQ(bench->var("ADS_AtiFail"), 1.0);

  bench->batteryOn().runFrames(1);  // the essential bus from the batteries: no AC
  EXPECT_EQ(bench->var("ADS_AtiFail"), 0.0);
  EXPECT_NEAR(ADS_AirData[0].Altitude, 2000, 1);
  EXPECT_EQ(ADS_AirData[1].Altitude, kNoValue);
  EXPECT_EQ(ADS_RadioAltitude[0], kNoValue);
}

// ---------------------------------------------------------------------------------------------
// Radio altitude
// ---------------------------------------------------------------------------------------------

TEST(RadioAltitude, HighAboveGroundReads2500AndArmsTheMinimums) {
  auto bench = Bench::Powered();
  bench->acCrossTiesOn();  // side 2 on AC bus 2
  // The altimeter reads 9 ft less than the height (its offset from the install on).
  bench->aircraft().groundElevationFt(500).altitudeFt(500 + 2609);
  bench->runFrames(3);
  EXPECT_EQ(ADS_RadioAltitude[0], 2500);
  EXPECT_EQ(ADS_RadioAltitude[1], 2500);
  EXPECT_NEAR(ADS_RadioHeight, 2600, 1);
  EXPECT_NEAR(ADS_HeightAboveGround, 2600.0, 0.01);
  EXPECT_EQ(ADS_MinimumsArmed[0], 1);
  EXPECT_EQ(ADS_MinimumsPulse[0], 0);
}

TEST(RadioAltitude, ReachingTheDecisionHeightGivesOnePulseHeld13Measurements) {
  auto bench = Bench::Powered();
  EFIS_DecisionHeight = 200;
  bench->aircraft().groundElevationFt(0).altitudeFt(1009);
  bench->runFrames(3);
  ASSERT_EQ(ADS_MinimumsArmed[0], 1);
  // Side 1 is measured every third update (side 1, side 2, a pause).
  bench->aircraft().altitudeFt(209);
  int measurementsWithPulse = 0;
  for (int measurement = 0; measurement < 20; ++measurement) {
    bench->runFrames(3);
    if (ADS_MinimumsPulse[0] == 1) ++measurementsWithPulse;
  }
  EXPECT_EQ(measurementsWithPulse, 12);  // set by the 1st measurement, ended by the 13th
  EXPECT_EQ(ADS_MinimumsArmed[0], 0);
  EXPECT_NEAR(ADS_RadioAltitude[0], 200, 1);
  // No second pulse while it stays below 700 ft.
  bench->aircraft().altitudeFt(109);
  bench->runFrames(9);
  EXPECT_EQ(ADS_MinimumsPulse[0], 0);
}

// ---------------------------------------------------------------------------------------------
// Airspeeds and the speed trend
// ---------------------------------------------------------------------------------------------

TEST(AirData, AirspeedsAreBiasedByPitotIceAndStaticTemperatureFrozenByStaticIce) {
  auto bench = Bench::Powered();
  bench->acCrossTiesOn();  // side 2 on AC bus 2
  bench->aircraft().ias(250).mach(0.5).tas(300).staticTempC(-10);
  bench->runFrames(2);
  EXPECT_EQ(ADS_AirData[0].Ias, 2500);
  EXPECT_EQ(ADS_AirData[0].Mach, 500);
  EXPECT_EQ(ADS_AirData[0].Tas, 3000);
  EXPECT_EQ(ADS_AirData[0].StaticTemp, -10);
  ANTIICE_ProbeIce[1] = 50;   // side 1 pitot: 10 tenths of a knot low
  ANTIICE_ProbeIce[4] = 100;  // side 1 static port: frozen
  bench->aircraft().staticTempC(-20).ias(40);
  bench->runFrames(2);
  EXPECT_EQ(ADS_AirData[0].Ias, 390);
  EXPECT_EQ(ADS_AirData[0].StaticTemp, -10);
  EXPECT_EQ(ADS_AirData[1].StaticTemp, -20);
  bench->aircraft().ias(10);
  bench->runFrames(1);
  EXPECT_EQ(ADS_AirData[0].Ias, 300);  // never below 30 kt
}

// The trend is sampled every fifth update over the monotonic clock. At five frames a second
// the samples lie exactly one second apart, where a millisecond field would repeat itself.
TEST(AirData, SpeedTrendOfSamplesOneSecondApartIsTheAcceleration) {
  simhost::BenchOptions options;
  options.framesPerSecond = 5;
  auto bench = Bench::Powered(options);
  double ias = 150.0;
  for (int frame = 0; frame < 200; ++frame) {
    ias += 0.2;  // 1 kt a second
    bench->aircraft().ias(ias);
    bench->runFrames(1);
  }
  EXPECT_NEAR(ADS_AirData[0].SpeedTrend, 1000, 15);
}

// Samples in the same millisecond give no interval: they are skipped, the trend stays where it
// was (about 0) instead of racing toward an endless rise.
TEST(AirData, SpeedTrendSkipsASampleTakenInTheSameMillisecond) {
  simhost::BenchOptions options;
  options.framesPerSecond = 1000000;  // a thousand frames take one millisecond
  auto bench = Bench::Powered(options);
  for (int frame = 0; frame < 60; ++frame) {
    bench->aircraft().ias(150.0 + frame);
    bench->runFrames(1);
  }
  EXPECT_LE(std::abs(ADS_AirData[0].SpeedTrend), 15);
}

// ---------------------------------------------------------------------------------------------
// Refused host values
// ---------------------------------------------------------------------------------------------

TEST(AirData, HostValuesOutOfRangeAreRefusedAndTheLastGoodOnesKept) {
  auto bench = Bench::Powered();
  bench->aircraft().altitudeFt(8000).ias(200).kohlsmanHpa(1013.25).grossWeightKg(30000);
  bench->runFrames(2);
  const int32_t altitude = ADS_AirData[0].Altitude;
  struct Case {
    int32_t token;
    double value;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Refusal {
    Case token;
    const char* logged;
  };
  const Refusal cases[] = {
      {{73, nan}, "ADS: host token 73 value nan refused"},
      {{73, 1e9}, "ADS: host token 73 value 1e+09 refused"},
      {{348, inf}, "ADS: host token 348 value inf refused"},
      {{61, -inf}, "ADS: host token 61 value -inf refused"},
      {{61, 5000.0}, "ADS: host token 61 value 5000 refused"},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.logged);
    bench->host().SetToken(c.token.token, c.token.value);
    bench->runFrames(2);
    EXPECT_TRUE(Logged(*bench, c.logged));
    EXPECT_EQ(ADS_AirData[0].Altitude, altitude);
    EXPECT_EQ(ADS_AirData[0].Ias, 2000);
    bench->aircraft().altitudeFt(8000).ias(200).kohlsmanHpa(1013.25);
    bench->runFrames(1);  // a good value again: the next refusal is logged anew
  }
  bench->aircraft().grossWeightKg(nan);
  bench->runFrames(1);
  EXPECT_TRUE(Logged(*bench, "ADS: gross weight nan refused, kept 30000"));
}

// ---------------------------------------------------------------------------------------------
// Standby instruments and compass
// ---------------------------------------------------------------------------------------------

TEST(StandbyInstruments, BaroKnobStepsAQuarterWithTheLeftButtonAndTwoWithTheOther) {
  auto bench = Bench::Powered();
  struct Case {
    double from;
    int command;
    int mouseIndex;
    double to;
  };
  const Case cases[] = {
      {1049.75, kStandbyBaroUp, kLeftClick, 1050.0},  {1050.0, kStandbyBaroUp, kLeftClick, 1050.0},
      {1048.0, kStandbyBaroUp, kRightClick, 1050.0},  {1049.0, kStandbyBaroUp, kRightClick, 1049.0},
      {900.25, kStandbyBaroDown, kLeftClick, 900.0},  {900.0, kStandbyBaroDown, kLeftClick, 900.0},
      {902.0, kStandbyBaroDown, kRightClick, 900.0},  {901.0, kStandbyBaroDown, kRightClick, 901.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " command " + std::to_string(c.command));
    BARO_Settings[BARO_STANDBY] = c.from;
    bench->clickCommand(c.command, c.mouseIndex);
    EXPECT_EQ(BARO_Settings[BARO_STANDBY], c.to);
    EXPECT_EQ(bench->var("ADS_StbyKohlsMB"), c.to);
    EXPECT_DOUBLE_EQ(bench->var("ADS_StbyKohlsHG"), c.to * 29.53 / 1000.0);
  }
}

TEST(StandbyInstruments, AltimeterReadsWithItsOwnSettingAndFreezesWhenItsPortIces) {
  auto bench = Bench::Powered();
  bench->aircraft().altitudeFt(4000).kohlsmanHpa(1013.25);
  BARO_Settings[BARO_STANDBY] = 1023.25;
  bench->runFrames(2);
  EXPECT_NEAR(bench->var("ADS_StbyAltitude"), 4295, 1);
  ANTIICE_ProbeIce[3] = 100;
  bench->aircraft().altitudeFt(6000);
  bench->runFrames(2);
  EXPECT_NEAR(bench->var("ADS_StbyAltitude"), 4295, 1);
  EXPECT_NEAR(ADS_AirData[0].Altitude, 6000, 1);
}

TEST(StandbyInstruments, CagedHorizonShowsLevelAndReerectsTowardTheAttitude) {
  auto bench = Bench::Powered();
  bench->runFrames(1200);  // erected: the horizon shows the attitude
  bench->aircraft().attitude(-5, 20);
  bench->runFrames(1);
  EXPECT_NEAR(bench->var("ADS_StbyBank"), 20.0 * M_PI / 180.0, 1e-9);
  EXPECT_NEAR(bench->var("ADS_StbyPitch"), -5.0, 1e-9);
  bench->clickCommand(kCageStandbyHorizon, kLeftClick).runFrames(1);
  EXPECT_NEAR(bench->var("ADS_StbyBank"), 0.055 * M_PI / 180.0, 1e-9);  // level, one step back
  EXPECT_NEAR(bench->var("ADS_StbyPitch"), -0.055, 1e-9);
  bench->runFrames(400);
  EXPECT_NEAR(bench->var("ADS_StbyBank"), 20.0 * M_PI / 180.0, 1e-9);
  EXPECT_NEAR(bench->var("ADS_StbyPitch"), -5.0, 1e-9);

  bench->aircraft().attitude(0, -10);  // a right bank is 350 on the host
  bench->clickCommand(kCageStandbyHorizon, kLeftClick);
  bench->runFrames(400);
  EXPECT_NEAR(bench->var("ADS_StbyBank"), 350.0 * M_PI / 180.0, 1e-9);
}

TEST(StandbyInstruments, CompassSwingsWithTheBallAndItsLightNeedsTheEssentialBus) {
  auto bench = Bench::Powered();
  bench->aircraft().heading(90).slipBall(25);
  bench->clickCommand(kCompassLight, kLeftClick).runFrames(1);
  EXPECT_EQ(ADS_CompassValue, 95);
  EXPECT_EQ(bench->var("ADS_Kompass"), 95.0);
  EXPECT_EQ(bench->var("ADS_KompassLight"), 1.0);
  bench->clickCommand(kCompassLight, kLeftClick).runFrames(1);
  EXPECT_EQ(bench->var("ADS_KompassLight"), 0.0);
}

// ---------------------------------------------------------------------------------------------
// Neighbours
// ---------------------------------------------------------------------------------------------

TEST(AirData, FlightPlanCodeIsHandedSideOneAirDataAndIrsOneWind) {
  auto bench = Bench::Cruise();
  bench->runFrames(1);
  EXPECT_NEAR(FPLN_AirData.Adc1Altitude, 35000, 1);
  EXPECT_EQ(FPLN_AirData.Adc1Speed, 2570);
  EXPECT_EQ(FPLN_AirData.IrsWindDir, 270);
  EXPECT_EQ(FPLN_AirData.IrsWindSpeed, 40);
}

TEST(AirData, RelativeBearingIsTheTrackOverTheGround) {
  struct Case {
    double windSpeed, heading, windDirection, tas;
    double trackDeg;
  };
  const Case cases[] = {
      {0, 90, 0, 400, 90},        // no wind
      {40, 90, 270, 400, 90},     // a tail wind
      {50, 0, 270, 400, 7.125},   // wind from the west drifts a northbound aircraft east
      {50, 0, 90, 400, 352.875},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trackDeg);
    double track = ADS_RelativeBearing(c.windSpeed, c.heading, c.windDirection, c.tas * 1280.0);
    EXPECT_NEAR(track * 180.0 / M_PI, c.trackDeg, 0.01);
    EXPECT_GE(track, 0.0);
    EXPECT_LT(track, 2.0 * M_PI + 1e-6);
  }
  EXPECT_EQ(ADS_RelativeBearing(std::numeric_limits<double>::quiet_NaN(), 0, 0, 400), 0.0);
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

// A value for every field of the ADS block, each in range and unlike the start values.
std::string NonDefaultAdsBlock(std::string bytes) {
  bytes = Patched(bytes, 0, -12.5);     // standby bank offset
  bytes = Patched(bytes, 8, 3.25);      // standby pitch offset
  bytes = Patched(bytes, 16, 1.5);      // bank rest
  bytes = Patched(bytes, 24, -0.5);     // pitch rest
  bytes = Patched(bytes, 32, int32_t{123456});  // last milliseconds
  bytes = Patched(bytes, 36, int32_t{7000000});  // ground speed raw
  bytes = Patched(bytes, 40, int32_t{40000});    // TAS raw
  bytes = Patched(bytes, 44, 181.5);            // previous IAS
  bytes = Patched(bytes, 52, int32_t{7});       // ISDU divider
  bytes = Patched(bytes, 56, int32_t{-450});    // trend
  bytes = Patched(bytes, 60, int32_t{-900});    // trend target
  bytes = Patched(bytes, 64, int32_t{3});       // trend divider
  bytes = Patched(bytes, 68, int32_t{3});       // radio altitude phase
  bytes = Patched(bytes, 72, int32_t{5});       // minimums counters
  bytes = Patched(bytes, 76, int32_t{13});
  bytes = Patched(bytes, 80, int32_t{1});       // minimums latches
  bytes = Patched(bytes, 84, int32_t{1});
  for (size_t word = 0; word < 26; ++word) bytes = Patched(bytes, 88 + 4 * word, static_cast<int32_t>(1000 + word));
  bytes = Patched(bytes, 192, 1020.0 * 16);     // last host Kohlsman
  bytes = Patched(bytes, 200, 6.75);            // QNH difference
  bytes = Patched(bytes, 208, 1020.0);          // host baro
  bytes = Patched(bytes, 216, 1001.5);          // baro settings
  bytes = Patched(bytes, 224, 1030.25);
  bytes = Patched(bytes, 232, 998.0);
  bytes = Patched(bytes, 240, 1013.0);
  bytes = Patched(bytes, 248, int32_t{1});      // STD flags
  bytes = Patched(bytes, 252, int32_t{1});
  const int32_t irs[24] = {90, 45, IRS_STATE_ALIGNING, IRS_MODE_NAV, 0, 1234, 300, 45205000, -123575000, 270,
                           40, 905, 905, 25, -100, 4600, 1500, -2500, 1200, 7, 8, -12, 9, 10};
  for (size_t side = 0; side < 2; ++side) {
    for (size_t word = 0; word < 24; ++word) bytes = Patched(bytes, 256 + 96 * side + 4 * word, irs[word] + static_cast<int32_t>(side));
  }
  bytes = Patched(bytes, 448, int32_t{5650625});   // alignment start positions
  bytes = Patched(bytes, 452, int32_t{5650626});
  bytes = Patched(bytes, 456, int32_t{-15446875});
  bytes = Patched(bytes, 460, int32_t{-15446874});
  bytes = Patched(bytes, 464, int32_t{1200});      // radio altitudes
  bytes = Patched(bytes, 468, int32_t{1195});
  bytes = Patched(bytes, 472, int32_t{1});         // pulses
  bytes = Patched(bytes, 476, int32_t{1});
  bytes = Patched(bytes, 480, 1203.75);            // height above ground
  bytes = Patched(bytes, 488, int32_t{2400});      // pressure and density altitudes
  bytes = Patched(bytes, 492, int32_t{3100});
  bytes = Patched(bytes, 496, int32_t{200});       // ratio countdown and its tick
  bytes = Patched(bytes, 500, int32_t{4321});
  bytes = Patched(bytes, 504, int32_t{2350});      // standby altitude and its metric copy
  bytes = Patched(bytes, 508, int32_t{716});
  return bytes;
}

}  // namespace

TEST(AdsBlock, RoundTripsByteForByteWithValuesUnlikeTheStart) {
  const std::string start = BlockBytes(ADS_SaveState);
  ASSERT_EQ(start.size(), kAdsBlockBytes);
  ASSERT_EQ(kAdsBlockBytes, 512u);
  const std::string saved = NonDefaultAdsBlock(start);
  ReadBlock(ADS_LoadState, saved);
  EXPECT_EQ(BlockBytes(ADS_SaveState), saved);
  EXPECT_EQ(BARO_Settings[BARO_STANDBY], 998.0);
  EXPECT_EQ(BARO_StdFlags[1], 1);
  EXPECT_EQ(IRS_SideWords[1][IRS_LATITUDE], 45205001);
  EXPECT_EQ(MSU_AlignLon[1], -15446874);
  EXPECT_EQ(ADS_RadioAltitude[1], 1195);
  ReadBlock(ADS_LoadState, start);
  EXPECT_EQ(BlockBytes(ADS_SaveState), start);
}

TEST(AdsBlock, ShortOrOutOfRangeBlocksAreRefusedWhole) {
  const std::string start = BlockBytes(ADS_SaveState);
  const std::string good = NonDefaultAdsBlock(start);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ExpectRefusedWhole(ADS_SaveState, ADS_LoadState, start, {
      {"short", good.substr(0, 511)},
      {"radio altitude phase 4", Patched(good, 68, int32_t{4})},
      {"minimums counter 14", Patched(good, 72, int32_t{14})},
      {"baro setting 1051", Patched(good, 216, 1051.0)},
      {"baro setting not a number", Patched(good, 224, nan)},
      {"STD flag 2", Patched(good, 248, int32_t{2})},
      {"IRS state 6", Patched(good, 264, int32_t{6})},
      {"IRS 2 mode 4", Patched(good, 364, int32_t{4})},
      {"IRS state -1", Patched(good, 360, int32_t{-1})},
      {"radio altitude 2600", Patched(good, 464, int32_t{2600})},
      {"height above ground infinite", Patched(good, 480, std::numeric_limits<double>::infinity())},
  });
}

TEST(AdsBlock, LoadedStateIsRepublished) {
  auto bench = Bench::Powered();
  BARO_Settings[BARO_STANDBY] = 1001.0;
  bench->clickCommand(kCompassLight, kLeftClick).runFrames(1);
  ASSERT_EQ(STATE_Save(u"ADS.dat"), 1);
  bench->clickCommand(kCompassLight, kLeftClick).clickCommand(kStandbyBaroUp, kRightClick).runFrames(1);
  ASSERT_EQ(bench->var("ADS_StbyKohlsMB"), 1003.0);
  ASSERT_EQ(bench->var("ADS_KompassLight"), 0.0);
  bench->host().SetNamedVar("ADS_Kompass", -1);

  ASSERT_EQ(STATE_Load(u"ADS.dat", true), 1);
  MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0);
  EXPECT_EQ(bench->var("ADS_StbyKohlsMB"), 1001.0);
  EXPECT_DOUBLE_EQ(bench->var("ADS_StbyKohlsHG"), 1001.0 * 29.53 / 1000.0);
  EXPECT_EQ(bench->var("ADS_Kompass"), ADS_CompassValue);
}
