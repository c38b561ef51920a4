// Navigation database on a synthetic world-size data set (tools/gen_world_navdata.py, written
// into the build tree on first use): the load at module start (goal: under 300 ms and under
// 150 MB resident) and a nearest-facility search (goal: under 50 microseconds).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "fms/geodesy.h"
#include "fms/navdb.h"
#include "platform/os/paths.h"

namespace {

const std::filesystem::path kWorldRoot = std::filesystem::path(SKARN_HOST_ROOT).parent_path() / "worldroot";

// Writes the world data set once (the generator skips work that is up to date).
bool PrepareWorld() {
  static bool ready = [] {
    std::string command = "/usr/bin/python3 \"" SKARN_SOURCE_DIR "/tools/gen_world_navdata.py\" --root \"" +
                          kWorldRoot.string() + "\"";
    if (std::system(command.c_str()) != 0) return false;
    std::filesystem::create_directories(kWorldRoot / "Meridane" / "Varkel");
    os::SetHostRoot(kWorldRoot);
    return true;
  }();
  return ready;
}

// Resident set size now, in MB.
double ResidentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Peak resident set size of the process so far, in MB.
double PeakResidentMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_LoadWorldDatabase(benchmark::State& state) {
  if (!PrepareWorld()) {
    state.SkipWithError("the world data set could not be written");
    return;
  }
  for (auto _ : state) {
    if (NAV_LoadDatabase() != 1) {
      state.SkipWithError("load failed");
      return;
    }
    benchmark::DoNotOptimize(NAV_Records);
  }
  state.counters["records"] = NAV_RecordCount;
  state.counters["airways"] = NAV_AirwayCount;
  state.counters["resident_MB"] = ResidentMb();
  state.counters["peak_resident_MB"] = PeakResidentMb();
}
BENCHMARK(BM_LoadWorldDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

// The nearest record of an ident to a position, over idents and positions drawn from the data
// set (three-letter navaid idents are shared by several stations).
void BM_NearestFacility(benchmark::State& state) {
  if (!PrepareWorld() || (NAV_Records == nullptr && NAV_LoadDatabase() != 1)) {
    state.SkipWithError("load failed");
    return;
  }
  std::mt19937 random(7);
  struct Query {
    std::u16string ident;
    int32_t lat, lon;
  };
  std::vector<Query> queries;
  for (int i = 0; i < 1024; ++i) {
    const NavRecord& record = NAV_Records[random() % static_cast<uint32_t>(NAV_RecordCount)];
    size_t length = 0;
    while (length < kNavIdentUnits && record.Ident[length] != 0) ++length;
    queries.push_back({std::u16string(record.Ident, length), static_cast<int32_t>(random() % 150000000) - 75000000,
                       static_cast<int32_t>(random() % 360000000) - 180000000});
  }
  size_t next = 0;
  for (auto _ : state) {
    const Query& q = queries[next++ & 1023];
    benchmark::DoNotOptimize(NAV_FindNearestIdent(q.lat, q.lon, q.ident.c_str()));
  }
}
BENCHMARK(BM_NearestFacility)->Unit(benchmark::kMicrosecond);

// The nearest airports to a position: the latitude band of the position scanned and sorted by
// flat distance, as the closest-airports page does.
void BM_NearestAirportsByDistance(benchmark::State& state) {
  if (!PrepareWorld() || (NAV_Records == nullptr && NAV_LoadDatabase() != 1)) {
    state.SkipWithError("load failed");
    return;
  }
  std::vector<int32_t> candidates;
  candidates.reserve(8192);
  int32_t lat = 51000000, lon = 0;
  int band = lat / 10000000 + 9;
  for (auto _ : state) {
    candidates.clear();
    int32_t end = band + 1 < 19 && NavLatBandIndex[band + 1] > 0 ? NavLatBandIndex[band + 1] : NAV_RecordCount;
    for (int32_t i = NavLatBandIndex[band]; i < end; ++i) {
      if (NAV_Records[i].Type == NAV_TYPE_AIRPORT) candidates.push_back(i);
    }
    GEO_SortByDistance(candidates.data(), static_cast<int>(candidates.size()), static_cast<float>(lat),
                       static_cast<float>(lon));
    benchmark::DoNotOptimize(candidates.data());
  }
  state.counters["candidates"] = static_cast<double>(candidates.size());
}
BENCHMARK(BM_NearestAirportsByDistance)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
