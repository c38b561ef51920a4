// Weather-radar figures: one ray of 72 cells through stations of 24 layers each, traced, looked
// up, coloured and painted (goal: under 50 microseconds); the station scan's latitude scan over
// 10,000 stations inside the window (under 0.5 ms); the load of a full-size database, a 130 MB
// cell file and a 100 MB terrain file written at run time (under 300 ms); a 20,000-frame flight
// with the radar and 95 traffic targets on the map, the navigation display drawn after every
// frame (p99 of the draws under 3 ms, counter p99_us) with no memory growth after frame 1,000
// (counter growth_kb, the resident size at the end less that at frame 1,000). The heading turns
// a whole circle in the first 7,200 frames, and the texts' caches (the laid-out compass labels,
// the outlines of turned glyphs) fill up with what comes into view until then; counter
// growth_after_turn_kb is the resident size at the end less that at frame 8,000, when they are
// full and the heap stays level.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "display/nd.h"
#include "display/wxr.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/xpndr.h"
#include "sample_traffic.h"
#include "host/bench.h"
#include "platform/os/paths.h"

namespace {

constexpr int kScanStations = 10000;

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4;
}

// Every station with 24 layers of storm cloud over the whole height.
void FillStormLayers() {
  for (WxrStationSlot& slot : WXR_Stations) {
    slot.layerCount = kWxrMaxLayers;
    for (int k = 0; k < kWxrMaxLayers; ++k) {
      // The first 23 layers lie above the beam, so that every cell searches them all.
      const uint8_t base = static_cast<uint8_t>(k < kWxrMaxLayers - 1 ? 240 : 0);
      slot.layers[static_cast<size_t>(k)] = {static_cast<uint8_t>(k % 8), base, static_cast<uint8_t>(base + 3),
                                             static_cast<uint8_t>(base + 6), static_cast<uint8_t>(base + 9),
                                             {120, 110, 100}, {4.0f, 4.0f, 2.0f}, 1};
    }
  }
}

// A powered bench with the generated database, the radar on at the gate; null when the host
// folder has no database.
std::unique_ptr<simhost::Bench> RadarBench(benchmark::State& state) {
  simhost::BenchOptions options;
  options.masterParameters = "00000";
  auto bench = std::make_unique<simhost::Bench>(options);
  bench->withCalibrationFiles().withHostFonts().withWeatherDatabase().start();
  bench->batteryOn().groundPower().acCrossTiesOn().alignAtGate();
  bench->aircraft().altitudeFt(12000).heading(90.0);
  WXR_SetBrightness(100);
  bench->runFrames(4);
  if (WXR_DatabaseFailed != 0 || WXR_PictureRef == nullptr) {
    state.SkipWithError("the radar database is missing or the radar does not run; build the host folder first");
    return nullptr;
  }
  return bench;
}

void BM_WxrRay72Cells24Layers(benchmark::State& state) {
  auto bench = RadarBench(state);
  if (!bench) return;
  WXR_SetRange(6);  // 70 bands, one sub-cell each: 72 cells a ray
  FillStormLayers();
  WXR_Mode = 1;
  WXR_SweepState = 0;
  WXR_SweepStep();
  for (auto _ : state) {
    WXR_RayIndex = 80;  // straight ahead: 72 cells
    WXR_SweepStep();
  }
}

void BM_WxrScanWindow10000Stations(benchmark::State& state) {
  auto bench = RadarBench(state);
  if (!bench) return;
  std::vector<WxrStationSlot> stations(kScanStations);
  for (int i = 0; i < kScanStations; ++i) {
    stations[static_cast<size_t>(i)].latitude = static_cast<int32_t>(40.0e6 + i * 1000);
    stations[static_cast<size_t>(i)].longitude = static_cast<int32_t>(-123.6e6 + (i % 100) * 50000);
  }
  WXR_Stations.swap(stations);
  for (auto _ : state) {
    WXR_ScanState = 0;
    WXR_ScanStart = 0;
    WXR_ScanStations();
    benchmark::DoNotOptimize(WXR_StationCount);
  }
  WXR_Stations.swap(stations);
}

// A full-size database written into a folder of its own: every band with columns of 0.05 degrees
// of its own cells, 4.7 million terrain records.
std::filesystem::path WriteFullSizeDatabase() {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / "vek_wxr_full_db";
  const std::filesystem::path folder = root / "Meridane" / "DB" / "FP_WXR";
  std::filesystem::create_directories(folder);
  constexpr int32_t kColumns = 7226;
  constexpr int32_t kWidth = 360000000 / kColumns + 1;
  constexpr int64_t kCells = int64_t{kWxrBandCount} * kColumns;
  constexpr int64_t kTerrain = 100 * 1000 * 1000 / kWxrTerrainRecordBytes;
  constexpr int32_t kStations = 60000;
  {
    std::string bytes(kStations * 8, '\0');
    for (int32_t i = 0; i < kStations; ++i) {
      const int32_t lat = -89000000 + static_cast<int32_t>(int64_t{i} * 178000000 / kStations);
      const int32_t lon = -179000000 + (i % 358) * 1000000;
      std::memcpy(bytes.data() + i * 8, &lat, 4);
      std::memcpy(bytes.data() + i * 8 + 4, &lon, 4);
    }
    std::ofstream(folder / "Vesk_DB0.dat", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  {
    std::string bytes(kWxrBandCount * kWxrBandRecordBytes, '\0');
    for (int32_t k = 0; k < kWxrBandCount; ++k) {
      const int32_t record[3] = {k * kColumns, kWidth, kColumns};
      std::memcpy(bytes.data() + k * kWxrBandRecordBytes, record, sizeof record);
    }
    std::ofstream(folder / "Vesk_DB2.dat", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  {
    std::string bytes(static_cast<size_t>(kCells) * kWxrCellBytes, '\0');
    for (int64_t c = 0; c < kCells; ++c) {
      const uint16_t station = static_cast<uint16_t>(c % kStations);
      const uint32_t terrain = static_cast<uint32_t>(c % kTerrain);
      char* cell = bytes.data() + c * kWxrCellBytes;
      std::memcpy(cell, &station, 2);
      const uint16_t low = static_cast<uint16_t>(terrain & 0xFFFF);
      std::memcpy(cell + 2, &low, 2);
      cell[4] = static_cast<char>(terrain >> 16);
    }
    std::ofstream(folder / "Vesk_DB5.dat", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  {
    std::string bytes(static_cast<size_t>(kTerrain) * kWxrTerrainRecordBytes, '\x21');
    std::ofstream(folder / "Vesk_DB4.dat", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const std::string tile(kWxrTileBytes, '\x40');
  for (int t = 1; t <= kWxrTileCount; ++t) {
    std::ofstream(folder / ("Vesk_DB3_" + std::to_string(t) + ".dat"), std::ios::binary).write(tile.data(), kWxrTileBytes);
  }
  return root;
}

void BM_WxrLoadFullSizeDatabase(benchmark::State& state) {
  const std::filesystem::path root = WriteFullSizeDatabase();
  const std::filesystem::path previous = os::HostRoot();
  os::SetHostRoot(root);
  for (auto _ : state) {
    if (WXR_LoadDatabase() != 1) {
      state.SkipWithError("the full-size database was refused");
      break;
    }
    state.PauseTiming();
    WXR_FreeDatabase();
    state.ResumeTiming();
  }
  state.counters["cells_mb"] = static_cast<double>(std::filesystem::file_size(root / "Meridane/DB/FP_WXR/Vesk_DB5.dat")) / 1e6;
  os::SetHostRoot(previous);
  std::filesystem::remove_all(root);
}

// The flight: the map in the arc layout with the radar picture and the traffic, a sweep step and
// a scan step every frame; each frame's ND draw timed on its own.
void BM_WxrFlightWithRadarAndTraffic(benchmark::State& state) {
  auto bench = RadarBench(state);
  if (!bench) return;
  FillStormLayers();
  EFIS_NdMode = ND_MODE_MAP;
  EFIS_RangeIndex = 3;
  WXR_SetRange(3);
  EFIS_TrafficOption = 1;
  XPNDR_TcasMode = 2;
  benchtraffic::FillTraffic();
  for (auto _ : state) {
    // Written through before the flight, so that the growth counted is the module's, not the
    // pages of this list the frames after 1,000 would touch.
    std::vector<double> micros(20000, 0.0);
    long residentAt1000 = 0, residentAfterTurn = 0;
    for (int frame = 0; frame < 20000; ++frame) {
      bench->aircraft().heading(std::fmod(90.0 + frame * 0.05, 360.0));
      bench->runFrames(1);
      const auto start = std::chrono::steady_clock::now();
      ND_Draw(nullptr);
      micros[static_cast<size_t>(frame)] = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      if (frame == 1000) residentAt1000 = ResidentKb();
      if (frame == 8000) residentAfterTurn = ResidentKb();
    }
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    const long residentAtEnd = ResidentKb();
    state.counters["growth_kb"] = static_cast<double>(residentAtEnd - residentAt1000);
    state.counters["growth_after_turn_kb"] = static_cast<double>(residentAtEnd - residentAfterTurn);
  }
}

}  // namespace

BENCHMARK(BM_WxrRay72Cells24Layers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WxrScanWindow10000Stations)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WxrLoadFullSizeDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WxrFlightWithRadarAndTraffic)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
