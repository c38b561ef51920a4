// CDU list pages: CLOSEST AIRPORTS over a database of 40,000 airports, all within the page's
// latitude window of the position (goal: under 0.5 ms a refresh), and SELECT FILE over a folder
// of 1,000 saved states (goal: under 5 ms a page). Both data sets are made by this program in
// its build tree.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cdu/cdu_engine.h"
#include "cdu/cdu_files.h"
#include "fms/navdb.h"
#include "platform/os/paths.h"

namespace {

constexpr int kAirports = 40000;
constexpr int kStateFiles = 1000;
const std::filesystem::path kRoot = std::filesystem::path(SKARN_HOST_ROOT).parent_path() / "cdufilesroot";

// 40,000 airports between 20 and 70 degrees north (all inside the 33.3-degree window of a
// position at 45 N) and 1,000 state files; the database loaded from them.
bool Prepare() {
  static bool ready = [] {
    const std::filesystem::path navData = kRoot / "Meridane" / "NavData";
    const std::filesystem::path varkel = kRoot / "Meridane" / "Varkel";
    std::filesystem::create_directories(navData);
    std::filesystem::create_directories(varkel);
    std::ofstream airports(navData / "airports.txt", std::ios::trunc);
    airports << "X,AIRAC,BENCH AIRPORTS,0,BENCH\n";
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return (seed >> 8) / 16777216.0;
    };
    char line[128];
    for (int i = 0; i < kAirports; ++i) {
      std::snprintf(line, sizeof line, "A,%c%c%c%c,BENCH FIELD,%.6f,%.6f,100,5000,0\n", 'A' + i % 26, 'A' + i / 26 % 26,
                    'A' + i / 676 % 26, 'A' + i / 17576 % 26, 20.0 + 50.0 * next(), -180.0 + 359.9 * next());
      airports << line;
    }
    airports.close();
    for (const char* name : {"navaids.txt", "waypoints.txt", "ats.txt"}) std::ofstream(navData / name, std::ios::trunc);
    for (int i = 0; i < kStateFiles; ++i) {
      std::snprintf(line, sizeof line, "STATE%04d.dat", kStateFiles - 1 - i);
      std::ofstream(varkel / line) << "x";
    }
    os::SetHostRoot(kRoot);
    return NAV_LoadDatabase() == 1;
  }();
  return ready;
}

void BM_ClosestAirports(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("the bench data could not be loaded");
    return;
  }
  CDU_InitClosestAirportsPage();
  NAV_SetFmsPosition(45000000, 10000000);
  for (auto _ : state) {
    CDU_EnterClosestAirportsPage();
    benchmark::DoNotOptimize(CDU_PageTable[CDU_PAGE_CLOSEST_AIRPORTS].Data[0][0]);
  }
}
BENCHMARK(BM_ClosestAirports)->Unit(benchmark::kMicrosecond);

void ChooseNothing(const char16_t*) {}

void BM_SelectFilePage(benchmark::State& state) {
  if (!Prepare()) {
    state.SkipWithError("the bench data could not be loaded");
    return;
  }
  CDU_InitFileListPage();
  CDU_OpenFileList("Meridane\\Varkel\\*.dat", ChooseNothing, CDU_IsStateFileName, CDU_PAGE_MAINT);
  CDU_FileListFirst = 500;  // a page in the middle: every name before it is counted
  for (auto _ : state) {
    CDU_EnterFileListPage();
    benchmark::DoNotOptimize(CDU_FileListShown);
  }
}
BENCHMARK(BM_SelectFilePage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
