// Navigation database on a synthetic world-size data set (tools/gen_world_navdata.py, written
// into the build tree on first use): the load at module start (goal: under 300 ms, within three
// times the floor pass over the same files, at no more than 83 MB resident) and a
// nearest-facility search (goal: under 50 microseconds).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fms/geodesy.h"
#include "fms/navdb.h"
#include "platform/os/paths.h"
#include "world_data.h"

namespace {

using benchworld::kWorldRoot;
using benchworld::PrepareWorld;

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

// CPU time of this thread, in ms.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Scans one field that begins like a number with the readers' own scanners: a real when it
// holds a point, else an integer. Returns 0 for any other field.
double ScanField(std::string_view field) {
  if (field.empty()) return 0.0;
  char c = field[0];
  if (!((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) return 0.0;
  if (field.find('.') != std::string_view::npos) {
    double real = 0.0;
    return NAV_ScanReal(field, real) ? real : 0.0;
  }
  int32_t integer = 0;
  return NAV_ScanInt(field, integer) ? integer : 0.0;
}

// The floor of the load: what any reader of the four files must do at the least. Each file is
// read whole through the same guard, split into lines and comma-separated fields, and every
// number is scanned. Returns the sum of the numbers (so that none is skipped), NaN when a file
// cannot be read.
double FloorPass() {
  double sum = 0.0;
  for (const char* name : {"airports.txt", "navaids.txt", "waypoints.txt", "ats.txt"}) {
    std::string bytes;
    if (os::ReadWholeFile(kWorldRoot / "Meridane" / "NavData" / name, bytes, std::numeric_limits<size_t>::max()) !=
        os::ReadStatus::Ok) {
      return std::numeric_limits<double>::quiet_NaN();
    }
    std::string_view text(bytes);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = std::min(text.find('\n', start), text.size());
      std::string_view line = text.substr(start, end - start);
      start = end + 1;
      for (size_t field = 0; field <= line.size();) {
        size_t comma = std::min(line.find(',', field), line.size());
        sum += ScanField(line.substr(field, comma - field));
        field = comma + 1;
      }
    }
  }
  return sum;
}

// The load, and in the same run the floor pass over the same files; the counters give the
// least CPU time of each over the iterations and their ratio.
void BM_LoadWorldDatabase(benchmark::State& state) {
  if (!PrepareWorld()) {
    state.SkipWithError("the world data set could not be written");
    return;
  }
  double loadMs = std::numeric_limits<double>::infinity();
  double floorMs = std::numeric_limits<double>::infinity();
  for (auto _ : state) {
    double started = ThreadCpuMs();
    if (NAV_LoadDatabase() != 1) {
      state.SkipWithError("load failed");
      return;
    }
    benchmark::DoNotOptimize(NAV_Records);
    loadMs = std::min(loadMs, ThreadCpuMs() - started);

    state.PauseTiming();
    started = ThreadCpuMs();
    double sum = FloorPass();
    floorMs = std::min(floorMs, ThreadCpuMs() - started);
    benchmark::DoNotOptimize(sum);
    if (sum != sum) {
      state.SkipWithError("the floor pass could not read the files");
      return;
    }
    state.ResumeTiming();
  }
  state.counters["load_cpu_ms"] = loadMs;
  state.counters["floor_cpu_ms"] = floorMs;
  state.counters["load_per_floor"] = loadMs / floorMs;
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
