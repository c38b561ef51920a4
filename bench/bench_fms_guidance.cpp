// The FMS driver's per-update work:
//   - the guidance of one frame over a 60-leg plan of the sample London data: the lateral
//     records, the passed-fix test and the vertical profile (goal: under 10 microseconds);
//   - the nearby-facility scan over a synthetic world of 250,000 records at the largest display
//     range (goal: the worst batch of a pass under 0.5 ms; the counter worst_batch_us, each
//     batch position's time averaged over the passes; max_seen_us is the slowest single batch).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fms/flightplan.h"
#include "fms/fpln_edit.h"
#include "fms/guidance.h"
#include "fms/navdb.h"
#include "fms/nearby.h"
#include "platform/os/paths.h"
#include "sample_plan.h"

namespace {

// The sample plan with the FMS position a little off the leg to the fifth fix.
bool PreparePlan() {
  static bool ready = [] {
    if (!benchplan::PrepareSamplePlan()) return false;
    FlightPlan* plan = &FPLN_Primary;
    plan->ActiveLeg = 5;
    FPLN_BuildSequence(plan);
    const NavRecord& to = NAV_Records[plan->Legs[5].Nav];
    NAV_SetFmsPosition(to.Lat - 150000, to.Lon - 150000);
    FPLN_SetAirData(20000, 2800, 270, 40);
    GuidanceCockpitWords cockpit;
    cockpit.AircraftLat = NAV_FmsLat;
    cockpit.AircraftLon = NAV_FmsLon;
    cockpit.AutoflightAltitude = 20000;
    cockpit.IrsGroundSpeed = 420;
    GUID_SetCockpitWords(cockpit);
    return true;
  }();
  return ready;
}

void BM_GuidancePerFrame(benchmark::State& state) {
  if (!PreparePlan()) {
    state.SkipWithError("the sample plan could not be built");
    return;
  }
  for (auto _ : state) {
    GUID_UpdateLateral();
    benchmark::DoNotOptimize(FPLN_CheckWaypointPassed(&FPLN_Primary));
    GUID_UpdateVertical();
    benchmark::DoNotOptimize(VNAV_ProfileAltitude);
  }
}
BENCHMARK(BM_GuidancePerFrame)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// The scan over a synthetic world
// ---------------------------------------------------------------------------------------------

constexpr int kWorldRecords = 250000;
constexpr int kWorldAirports = 10000;
constexpr int kWorldNavaids = 20000;
constexpr double kLargestRangeNm = 240.0;
constexpr int32_t kLargestRangeIndex = 6;

std::string Ident(int n) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string ident(5, 'A');
  for (int k = 4; k >= 0; --k) {
    ident[static_cast<size_t>(k)] = kDigits[n % 36];
    n /= 36;
  }
  return ident;
}

// Writes and loads a world of airports with a runway each, VOR/DMEs and waypoints, spread evenly
// between 60 S and 72 N, once.
bool PrepareWorld() {
  static bool ready = [] {
    std::filesystem::path root = std::filesystem::temp_directory_path() / "skarn_bench_world";
    std::filesystem::create_directories(root / "Meridane/NavData");
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> lat(-60.0, 72.0);
    std::uniform_real_distribution<double> lon(-180.0, 179.999);
    std::ofstream airports(root / "Meridane/NavData/airports.txt");
    std::ofstream navaids(root / "Meridane/NavData/navaids.txt");
    std::ofstream waypoints(root / "Meridane/NavData/waypoints.txt");
    std::ofstream airways(root / "Meridane/NavData/ats.txt");
    char line[160];
    for (int i = 0; i < kWorldRecords; ++i) {
      double a = lat(random);
      double o = lon(random);
      if (i < kWorldAirports) {
        std::snprintf(line, sizeof line, "A,%s,AIRPORT,%.6f,%.6f,100,5000,6000\n", Ident(i).c_str(), a, o);
        airports << line;
        std::snprintf(line, sizeof line, "R,09,090,%d,0,1,110.30,0,%.6f,%.6f,100,3.00,0,0,0\n", 3000 + i % 9000, a, o);
        airports << line;
      } else if (i < kWorldAirports + kWorldNavaids) {
        std::snprintf(line, sizeof line, "%s,NAVAID,113.00,1,1,%d,%.6f,%.6f,100,XX\n", Ident(i).c_str(), 40 + i % 200,
                      a, o);
        navaids << line;
      } else {
        std::snprintf(line, sizeof line, "%s,%.6f,%.6f,XX\n", Ident(i).c_str(), a, o);
        waypoints << line;
      }
    }
    airports.close();
    navaids.close();
    waypoints.close();
    airways.close();
    os::SetHostRoot(root);
    bool loaded = NAV_LoadDatabase() == 1 && NAV_RecordCount >= kWorldRecords;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return loaded;
  }();
  return ready;
}

void BM_NearbyScanPass(benchmark::State& state) {
  if (!PrepareWorld()) {
    state.SkipWithError("the synthetic world could not be loaded");
    return;
  }
  // Every pass runs the same batches: the time of each batch position is averaged over the
  // passes, so that the worst batch is the scan's and not a moment the machine was busy.
  std::vector<double> totalUs;
  double maxSeenUs = 0.0;
  int64_t passes = 0;
  for (auto _ : state) {
    FMS_RestartNearbyScan();
    for (size_t batch = 0; batch < 100000; ++batch) {
      auto start = std::chrono::steady_clock::now();
      FMS_ScanNearbyBatch(45000000, 0, kLargestRangeNm, kLargestRangeIndex);
      double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
      if (totalUs.size() <= batch) totalUs.push_back(0.0);
      totalUs[batch] += us;
      maxSeenUs = std::max(maxSeenUs, us);
      if (!FMS_NearbyScanRunning()) break;
    }
    ++passes;
    benchmark::DoNotOptimize(FMS_NearbyWaypoints.Count);
  }
  double worstUs = 0.0;
  for (double total : totalUs) worstUs = std::max(worstUs, total / static_cast<double>(passes));
  state.counters["worst_batch_us"] = worstUs;
  state.counters["max_seen_us"] = maxSeenUs;
  state.counters["batches_per_pass"] = static_cast<double>(totalUs.size());
  state.counters["waypoints_listed"] = FMS_NearbyWaypoints.Count;
}
BENCHMARK(BM_NearbyScanPass)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
