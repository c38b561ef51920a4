// The weather radar's station scan: the search window, the listing, the weather requests and
// what a station keeps of the host's cloud layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/weather.h"
#include "wxr_fixture.h"

using namespace wxrtest;

namespace {

// Runs scan steps until the scan reaches `state` (at most `limit` frames).
void RunUntilState(simhost::Bench& bench, int32_t state, int limit = 20) {
  for (int i = 0; i < limit && WXR_ScanState != state; ++i) bench.runFrames(1);
}

bool Listed(int32_t station) {
  return std::find(WXR_StationList.begin(), WXR_StationList.begin() + WXR_StationCount, station) !=
         WXR_StationList.begin() + WXR_StationCount;
}

// Writes one layer record into the weather block.
void PutLayer(int k, uint16_t upper, uint16_t lower, uint8_t coverage, uint8_t type, uint8_t turbulence, uint8_t p,
              uint8_t q) {
  uint8_t* r = WXR_WeatherBlock.data() + 4 + k * kWxrLayerRecordBytes;
  std::memcpy(r, &upper, 2);
  std::memcpy(r + 2, &lower, 2);
  r[6] = coverage;
  r[7] = type;
  r[8] = turbulence;
  r[12] = p;
  r[13] = q;
}

void PutCount(int32_t count) { std::memcpy(WXR_WeatherBlock.data(), &count, 4); }

}  // namespace

TEST(WxrScan, WindowAt179EastWrapsAcrossTheMeridianAndListsTheStationsBeyond) {
  auto bench = BenchWithDatabase();
  bench->aircraft().at(0.0, 179.9);
  bench->start();
  RunUntilState(*bench, 1);
  ASSERT_EQ(WXR_ScanState, 1);
  const WxrSearchWindow w = WXR_Window;
  EXPECT_NEAR(w.lo, -5666666, 1);
  EXPECT_NEAR(w.hi, 5666666, 1);
  EXPECT_EQ(w.e1, 179950000);
  const int32_t halfWidth = w.e2 + 360000000 - 179900000;  // e2 = the east edge less a full circle
  EXPECT_NEAR(halfWidth, 11333333 / (2 * std::cos(5.666666 / 57.29578)), 2);
  EXPECT_EQ(w.w2, kWxrNoSecondWest);
  EXPECT_NEAR(w.w1, 179900000 - halfWidth, 2);

  RunUntilState(*bench, 3);
  ASSERT_EQ(WXR_ScanState, 3);
  // The edge cells beyond the meridian bring their stations in.
  int beyond = 0;
  for (int32_t i = 0; i < WXR_StationCount; ++i) beyond += WXR_Stations[WXR_StationList[i]].longitude < -170000000;
  EXPECT_GT(beyond, 0);
}

TEST(WxrScan, ListsTheStationsOfTheWindowAndKeepsNoMoreThan2047) {
  auto bench = BenchWithDatabase();
  // 2100 stations in a tight cluster around N 10 E 20, then one east of the window.
  std::vector<std::pair<int32_t, int32_t>> stations;
  for (int i = 0; i < 2100; ++i) stations.emplace_back(9000000 + i * 900, 20000000 + (i % 40) * 10000);
  stations.emplace_back(11000000, 40000000);
  WriteStations(*bench, stations);
  bench->aircraft().at(10.0, 20.0);
  bench->start();
  RunUntilState(*bench, 1);
  const int32_t first = static_cast<int32_t>(WXR_Stations.size()) - 2101;
  EXPECT_EQ(WXR_StationCount, kWxrStationListCapacity);
  // The 2048th station and those after it are marked but not kept.
  const int32_t south = first + 2046;
  EXPECT_TRUE(Listed(south));
  EXPECT_FALSE(Listed(south + 1));
  EXPECT_EQ(WXR_Stations[south + 1].listed, 1);
  EXPECT_EQ(WXR_Stations[first + 2099].listed, 1);
  EXPECT_EQ(WXR_Stations[first + 2100].listed, 0);  // east of the window
  EXPECT_EQ(WXR_ScanStart, first);  // the first station inside the window, for the next scan
  EXPECT_EQ(WXR_Stations[first - 1].listed, 0);
  // A full list asks for its stations one after another, each update.
  RunUntilState(*bench, 3);
  EXPECT_EQ(WXR_RequestReload, 1);
}

TEST(WxrScan, ScanStartFollowsTheAircraftAndWrapsPastTheLastStation) {
  auto bench = BenchWithDatabase();
  bench->aircraft().at(45.2, -123.6);
  bench->start();
  RunUntilState(*bench, 1);
  const int32_t atGate = WXR_ScanStart;
  ASSERT_GT(atGate, 0);
  EXPECT_LT(WXR_Stations[atGate].latitude, static_cast<int32_t>(45.2e6 + 5666666));
  EXPECT_GE(WXR_Stations[atGate].latitude, WXR_Window.lo);
  EXPECT_LT(WXR_Stations[atGate - 1].latitude, WXR_Window.lo);

  // A start past the last station begins again at the first.
  WXR_ScanState = 0;
  WXR_ScanStart = static_cast<int32_t>(WXR_Stations.size());
  bench->aircraft().at(-60.0, 10.0);
  bench->runFrames(1);
  EXPECT_EQ(WXR_ScanState, 1);
  EXPECT_GE(WXR_Stations[WXR_ScanStart].latitude, WXR_Window.lo);
  EXPECT_LT(WXR_Stations[WXR_ScanStart - 1].latitude, WXR_Window.lo);
  EXPECT_GT(WXR_StationCount, 0);
}

TEST(WxrScan, WindowOverAPoleStaysInsideTheBandIndex) {
  auto bench = BenchWithDatabase();
  bench->aircraft().at(89.9, 0.0);
  bench->start();
  RunUntilState(*bench, 3);
  EXPECT_EQ(WXR_ScanState, 3);
  EXPECT_GT(WXR_StationCount, 0);
}

TEST(WxrScan, EmptyListStartsAgainWithoutARequest) {
  auto bench = BenchWithDatabase();
  bench->start();
  for (auto& slot : WXR_Stations) slot.listed = 1;
  WXR_StationCount = 0;
  WXR_ScanState = 2;
  const uint64_t processes = bench->host().FsuipcProcessCount();
  const int64_t requests = bench->host().Weather().Requests();
  WXR_ScanStations();
  EXPECT_EQ(WXR_ScanState, 0);
  EXPECT_EQ(bench->host().FsuipcProcessCount(), processes);
  EXPECT_EQ(bench->host().Weather().Requests(), requests);
}

TEST(WxrScan, WeatherArrivesOnceTheHostEchoesThePosition) {
  auto bench = BenchWithDatabase();
  bench->aircraft().at(45.2, -123.6);
  simhost::CloudLayer cb;
  cb.lowerMetres = 600;
  cb.upperMetres = 9000;
  cb.coverage = 6;
  cb.cloudType = 9;
  cb.turbulence = 2;
  cb.precipitationType = 1;
  cb.precipitationRate = 6;
  bench->host().Weather().SetLayers({cb});
  bench->host().Weather().SetEchoDelay(1000000);  // no echo yet
  bench->start();
  RunUntilState(*bench, 3);
  ASSERT_EQ(WXR_ScanState, 3);
  const int32_t first = WXR_StationList[0];
  EXPECT_EQ(WXR_RequestReload, std::max(540 / WXR_StationCount, 1));
  EXPECT_EQ(WXR_RequestWait, WXR_RequestReload);
  EXPECT_DOUBLE_EQ(WXR_WeatherRequest.latitude, WXR_Stations[first].latitude / 1e6);
  EXPECT_EQ(std::memcmp(WXR_WeatherRequest.code, "    ", 4), 0);

  // Without the echo the same request goes out on every update once the wait is over.
  bench->runFrames(WXR_RequestReload + 3);
  EXPECT_EQ(WXR_RequestIndex, 0);
  EXPECT_EQ(WXR_Stations[first].layerCount, 0);
  EXPECT_EQ(bench->host().Weather().Requests(), 1);
  int requestWrites = 0;
  for (const auto& batch : bench->host().FsuipcWrites()) {
    for (const auto& write : batch) requestWrites += write.offset == kWxrRequestOffset;
  }
  EXPECT_GE(requestWrites, 3);

  // The host echoes on the second process after a request: the next updates see the position
  // and take the layers.
  bench->host().Weather().SetEchoDelay(2);
  WXR_WeatherRequest.latitude += 1.0;  // a new position restarts the host's wait
  WXR_Stations[first].latitude += 1000000;
  bench->runFrames(4);
  EXPECT_EQ(WXR_RequestIndex, 1);
  ASSERT_EQ(WXR_Stations[first].layerCount, 1);
  const WxrLayer& layer = WXR_Stations[first].layers[0];
  EXPECT_EQ(layer.tile, 6);
  EXPECT_EQ(layer.turbulence, 2);
  EXPECT_EQ(layer.base, static_cast<uint8_t>(600 * 3.28 / 125));
}

TEST(WxrScan, LayersConvertByCloudType) {
  WXR_Stations.assign(1, WxrStationSlot{});
  WXR_WeatherBlock.fill(0);
  // lower 1000 m, upper 4000 m: d = 3000.
  PutLayer(0, 4000, 1000, 3, 1, 0, 2, 5);   // type 1 with precipitation
  PutLayer(1, 4000, 1000, 3, 8, 1, 2, 5);   // type 8 with precipitation
  PutLayer(2, 4000, 1000, 3, 9, 0, 0, 7);   // type 9
  PutLayer(3, 4000, 1000, 3, 10, 0, 0, 7);  // type 10
  PutLayer(4, 4000, 1000, 9, 1, 0, 0, 0);   // type 1 without precipitation; coverage 9
  PutLayer(5, 4000, 1000, 3, 8, 0, 5, 2);   // type 8, rate below the type: divisor 0
  PutLayer(6, 4000, 1000, 3, 4, 0, 3, 3);   // type 4: no return
  PutCount(7);
  WXR_Stations[0].layers[4].divisors = {7.0f, 7.0f, 7.0f};  // kept from before
  WXR_StoreWeather(0);
  const WxrStationSlot& s = WXR_Stations[0];
  ASSERT_EQ(s.layerCount, 7);
  struct Case {
    int layer;
    std::array<int32_t, 3> t;
    std::array<float, 3> f;
  };
  const Case cases[] = {
      {0, {234, 234, 234}, {1.0f, 1.0f, 1.0f}},
      {1, {214, 214, 214}, {2.0f, 2.0f, 2.0f}},
      {2, {254 - 150, 254 - 50, 254 - 25}, {7.0f, 7.0f, 2.0f}},
      {3, {254 - 33, 254 - 28, 254 - 25}, {8.0f, 8.0f, 2.0f}},
      {4, {255, 255, 255}, {7.0f, 7.0f, 7.0f}},
      {5, {254 - 6, 254 - 6, 254 - 6}, {0.0f, 0.0f, 0.0f}},
      {6, {255, 255, 255}, {0.0f, 0.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.layer);
    EXPECT_EQ(s.layers[c.layer].thresholds, c.t);
    EXPECT_EQ(s.layers[c.layer].divisors, c.f);
  }
  const WxrLayer& l = s.layers[0];
  EXPECT_EQ(l.base, 26);        // 1000 m x 3.28 / 125
  EXPECT_EQ(l.third, 52);       // 2000 m
  EXPECT_EQ(l.twoThirds, 78);   // 3000 m
  EXPECT_EQ(l.top, 104);        // 4000 m
  EXPECT_EQ(s.layers[1].turbulence, 1);
  EXPECT_EQ(s.layers[4].tile, 7);  // a coverage past the tiles takes the last

  // Heights beyond 125-ft unit 255 keep their low eight bits; counts outside 0..24 are held.
  PutLayer(0, 12000, 10000, 0, 9, 0, 0, 0);
  PutCount(31);
  WXR_StoreWeather(0);
  EXPECT_EQ(WXR_Stations[0].layerCount, 24);
  EXPECT_EQ(WXR_Stations[0].layers[0].base, static_cast<uint8_t>(262));
  PutCount(-4);
  WXR_StoreWeather(0);
  EXPECT_EQ(WXR_Stations[0].layerCount, 0);
  WXR_Stations.clear();
}
