// The SID and STAR pages read the airport's procedure file again on every entry. Goal: entering
// either page over a 500 KB procedure file takes under 5 ms. The file (40 SIDs and 40 STARs with
// their legs, then approaches) and a one-airport database are made by this program in its build
// tree.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "cdu/cdu_engine.h"
#include "cdu/cdu_proc.h"
#include "fms/flightplan.h"
#include "fms/fpln_edit.h"
#include "fms/navdb.h"
#include "platform/os/paths.h"

namespace {

constexpr size_t kProcedureFileBytes = 500 * 1024;
constexpr int kRoutes = 40;  // SIDs and STARs each: the pages' lists hold them all
const std::filesystem::path kRoot = std::filesystem::path(SKARN_HOST_ROOT).parent_path() / "cduprocroot";

// One airport with two runways, two fixes, and its procedure file of at least 500 KB.
bool Prepare() {
  static bool ready = [] {
    const std::filesystem::path navData = kRoot / "Meridane" / "NavData";
    std::filesystem::create_directories(navData / "Proc Jet");
    std::ofstream(navData / "airports.txt", std::ios::trunc)
        << "X,AIRAC,BENCH PROCEDURES,0,BENCH\n"
        << "A,BNCH,BENCH FIELD,45.000000,10.000000,100,5000,6000\n"
        << "R,09,090,10000,0,1,110.30,0,45.000000,9.990000,100,3.00,0,0,0\n"
        << "R,27,270,10000,0,1,110.30,0,45.000000,10.010000,100,3.00,0,0,0\n";
    std::ofstream(navData / "waypoints.txt", std::ios::trunc) << "FIXA,45.100000,10.100000,XX\nFIXB,45.200000,10.200000,XX\n";
    for (const char* name : {"navaids.txt", "ats.txt"}) std::ofstream(navData / name, std::ios::trunc);

    std::string file;
    const std::string leg = "TF,FIXA,45.100000,10.100000,0,FIXB,0,0,0,0,2,5000,0,1,250,0,0,0\n";
    size_t perRoute = kProcedureFileBytes / (2 * kRoutes) + 1;
    char header[64];
    for (int kind = 0; kind < 2; ++kind) {
      for (int i = 0; i < kRoutes; ++i) {
        std::snprintf(header, sizeof header, "%s,R%s%02d,%s,%d\n", kind == 0 ? "SID" : "STAR", kind == 0 ? "D" : "A", i,
                      i % 2 == 0 ? "RW09" : "ALL", kind == 0 ? (i % 2 == 0 ? 1 : 2) : 2);
        size_t start = file.size();
        file += header;
        while (file.size() - start < perRoute) file += leg;
      }
    }
    file += "FINAL,ILS27,27\nIF,FIXB,45.200000,10.200000,FIXB,0,0,0,0,0,0,0,0,0,0\n" + leg;
    std::ofstream(navData / "Proc Jet" / "BNCH.txt", std::ios::trunc | std::ios::binary) << file;

    os::SetHostRoot(kRoot);
    if (NAV_LoadDatabase() != 1) return false;
    CDU_InitPageTable();
    int32_t found[4];
    if (NAV_FindIdent(found, u"BNCH") < 1) return false;
    FPLN_Primary.Origin = FPLN_Primary.Destination = found[0];
    FPLN_ResetToOriginDestination(&FPLN_Primary);
    return true;
  }();
  return ready;
}

// Opens a page on the primary plan with no runway chosen, and enters it on every iteration.
void EnterPage(benchmark::State& state, int32_t page, int32_t (*enter)()) {
  if (!Prepare()) {
    state.SkipWithError("the bench data could not be loaded");
    return;
  }
  CDU_Page(page).Context2 = &FPLN_Primary;
  CDU_Page(page).Param = -1;
  CDU_ResetProcSelections();
  for (auto _ : state) {
    enter();
    benchmark::DoNotOptimize(CDU_Page(page).Data[0][0]);
  }
  state.counters["listed"] = page == CDU_SID_PAGE ? CDU_SidCount : CDU_StarCount;
}

void BM_SidPageEnter(benchmark::State& state) { EnterPage(state, CDU_SID_PAGE, CDU_RefreshSidPage); }
BENCHMARK(BM_SidPageEnter)->Unit(benchmark::kMillisecond);

void BM_StarPageEnter(benchmark::State& state) { EnterPage(state, CDU_STAR_PAGE, CDU_RefreshStarPage); }
BENCHMARK(BM_StarPageEnter)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
