// The bench's aircraft state: what a test says in a pilot's units lands in the host's tokens and
// FSUIPC offsets in the host's units, the module reads back the values said, and the ready
// states AlignedOnGround and Cruise stand where they say.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/isdu.h"
#include "host/bench.h"
#include "platform/os/clock.h"
#include "systems/antiice.h"
#include "systems/elec.h"

using simhost::Bench;

namespace {

template <typename T>
T Offset(const Bench& bench, uint32_t offset) {
  T value{};
  bench.host().PeekOffset(offset, &value, sizeof value);
  return value;
}

}  // namespace

TEST(Aircraft, ValuesLandInTheHostsUnits) {
  Bench bench;
  bench.aircraft()
      .altitudeFt(3280.95)
      .groundElevationFt(328.095)
      .verticalSpeedFpm(-1968.57)
      .ias(250)
      .mach(0.5)
      .tas(300)
      .groundSpeed(100)
      .attitude(-5, -10)
      .heading(270)
      .wind(90, 30)
      .kohlsmanHpa(1013.25)
      .staticTempC(-20)
      .onGround(false)
      .grossWeightKg(30000)
      .massKg(14593.9029);
  const simhost::Host& host = bench.host();
  struct Case {
    int32_t token;
    double value;
  };
  const Case tokens[] = {
      {73, 1000.0},     {2, 100.0 * 256},  {65, -10.0 * 256}, {61, 250.0},  {64, 0.5 * 20480},
      {86, 300.0},      {77, -5.0},        {79, 350.0},       {81, 270.0},  {344, 90.0},
      {343, 30.0},      {348, 16212.0},    {349, -20.0},      {60, 0.0},
  };
  for (const Case& c : tokens) {
    SCOPED_TRACE(c.token);
    EXPECT_NEAR(host.Token(c.token), c.value, 1e-6 * std::max(1.0, std::abs(c.value)));
  }
  EXPECT_EQ(Offset<uint16_t>(bench, 0x02B8), 300 * 128);
  EXPECT_EQ(Offset<int32_t>(bench, 0x02B4), 3371464);  // 100 kt: 3371463.1 m/s x 65536, rounded up
  EXPECT_NEAR(Offset<double>(bench, 0x30C8), 1000.0, 1e-6);
  EXPECT_EQ(bench.var("XML_WEIGHT_GW"), 30000.0);
}

// On a day of a given deviation from the standard atmosphere the host gives the air the
// aircraft flies in: the engine page's SAT and TAT (whole degrees, truncated) and the air data's
// Mach follow the altitude and the true airspeed, the tropopause included. A temperature said
// outright, or a deviation out of range, leaves the tokens to what was said.
TEST(Aircraft, TheHostsOutsideAirFollowsAltitudeSpeedAndTheDay) {
  struct Case {
    double altitudeFt, tasKt, deviationC;
    int32_t sat, tat, machThousandths;
  };
  const Case kCases[] = {
      {0, 0, 0, 15, 15, 0},              // at the gate: no ram rise
      {10000, 296, 0, -4, 6, 463},       // FL100: -4.8 C static, +6.7 C total at M 0.464
      {5000, 250, -20, -14, -6, 399},    // a cold day: -14.9 and -6.7 C
      {35000, 460, 10, -44, -16, 780},   // ISA+10 at FL350: -44.3 and -16.5 C
      {39000, 450, -5, -61, -34, 793},   // above the tropopause the static air stays at -56.5 + dev
  };
  auto bench = Bench::Cruise();
  simhost::Host& host = bench->host();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.altitudeFt);
    host.SetIsaDeviation(c.deviationC);
    bench->aircraft().altitudeFt(c.altitudeFt).tas(c.tasKt);
    bench->runFrames(40);
    EXPECT_EQ(ANTIICE_OutsideAirTemp, c.sat);
    EXPECT_EQ(ANTIICE_TotalAirTemp, c.tat);
    EXPECT_EQ(ADS_AirData[0].Mach, c.machThousandths);
  }
  // Said outright, the temperatures stand.
  for (std::optional<double> refused : {std::optional<double>(), std::optional<double>(61.0),
                                        std::optional<double>(std::nan(""))}) {
    host.SetIsaDeviation(refused);
    EXPECT_FALSE(host.IsaDeviation().has_value());
    bench->aircraft().staticTempC(-30).totalTempC(-10).mach(0.7);
    bench->runFrames(40);
    EXPECT_EQ(ANTIICE_OutsideAirTemp, -30);
    EXPECT_EQ(ANTIICE_TotalAirTemp, -10);
    EXPECT_EQ(ADS_AirData[0].Mach, 700);
  }
}

// The module truncates the host's position and track; the bench keeps them half a unit on, so
// that the module reads the micro-degree and the tenth of a degree a test said.
TEST(Aircraft, ModuleReadsThePositionAndTrackSaid) {
  auto bench = Bench::Powered();
  struct Case {
    double lat, lon;
  };
  const Case cases[] = {
      {45.205, -123.575}, {-33.868820, 151.209296}, {0.0, 0.0}, {-0.000001, 0.000001},
      {89.999999, -179.999999}, {51.4775, -0.461389},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lat) + " " + std::to_string(c.lon));
    bench->aircraft().at(c.lat, c.lon);
    bench->runFrames(1);
    EXPECT_EQ(ADS_AircraftLat, std::lround(c.lat * 1e6));
    EXPECT_EQ(ADS_AircraftLon, std::lround(c.lon * 1e6));
  }
  for (double track : {0.0, 0.1, 90.0, 359.9}) {
    SCOPED_TRACE(track);
    bench->aircraft().track(track);
    EXPECT_EQ(static_cast<int32_t>(bench->host().Token(834) * 572.9577951), std::lround(track * 10));
  }
}

TEST(BenchClock, LocalTimeMovesWithTheBenchClockFromNoonOfAFixedDay) {
  auto bench = Bench::ColdAndDark();
  constexpr uint64_t kDayMs = 24 * 3600 * 1000;
  const auto msOfDay = [](const os::LocalTime& t) {
    return static_cast<uint64_t>(((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.millisecond);
  };
  for (uint64_t step : {0, 61500, 11 * 3600 * 1000, 3600 * 1000}) {  // the last one past midnight
    SCOPED_TRACE(step);
    bench->advanceClock(step);
    const os::LocalTime now = os::GetLocalTime();
    EXPECT_EQ(msOfDay(now), (12 * 3600 * 1000 + bench->clockMilliseconds()) % kDayMs);
    EXPECT_EQ(now.year, 2024);
    EXPECT_EQ(now.month, 6);
    EXPECT_EQ(now.day, 1);
  }
}

// Parked from the start: the autoflight's thrust field shows the green " MAN" of the ground,
// not the amber one of an aircraft in flight without its autothrottle.
TEST(ReadyStates, ColdAndDarkAndPoweredStandOnTheGround) {
  for (bool powered : {false, true}) {
    SCOPED_TRACE(powered ? "Powered" : "ColdAndDark");
    auto bench = powered ? Bench::Powered() : Bench::ColdAndDark();
    bench->pastStartup();
    EXPECT_EQ(std::u16string(AFCAS_FmaText(FMA_THRUST_ACTIVE)), u" MAN");
    EXPECT_EQ(AFCAS_FmaFields[FMA_THRUST_ACTIVE].colour, FMA_GREEN);
  }
}

TEST(ReadyStates, AlignedOnGroundNavigatesAtTheGate) {
  auto bench = Bench::AlignedOnGround();
  for (const IrsRecord& side : IRS_SideWords) {
    EXPECT_EQ(side[IRS_STATE], IRS_STATE_NAV);
    EXPECT_EQ(side[IRS_LATITUDE], 45205000);
    EXPECT_EQ(side[IRS_LONGITUDE], -123575000);
  }
  EXPECT_NE(ELEC_AcBus1Powered, 0);
  EXPECT_NE(ELEC_AcBus2Powered, 0);
  EXPECT_NEAR(ADS_AirData[0].Altitude, simhost::kGateElevationFt, 1);
  EXPECT_EQ(ADS_AirData[1].Vs, 100);  // 28 t, clean
}

TEST(ReadyStates, CruiseFliesAtFl350) {
  auto cruise = Bench::Cruise();
  cruise->runFrames(1);
  EXPECT_NEAR(ADS_AirData[0].Altitude, 35000, 1);
  EXPECT_EQ(ADS_AirData[0].Ias, 2570);
  EXPECT_EQ(ADS_AirData[1].Mach, 760);
  EXPECT_EQ(IRS_SideWords[0][IRS_STATE], IRS_STATE_NAV);
  EXPECT_EQ(IRS_SideWords[0][IRS_GROUND_SPEED], 478);
  EXPECT_EQ(IRS_SideWords[0][IRS_TRACK], 900);
  EXPECT_EQ(IRS_SideWords[1][IRS_WIND_DIRECTION], 270);
}
