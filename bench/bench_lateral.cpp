// One update of all the guidance modules with AP1 flying NAV on a 50-leg plan: the four steps of
// the frame driver's round robin (thrust monitor, lateral guidance in NAV, vertical guidance,
// speed monitor), each iteration timed alone. Goal: median under 15 and 99th percentile under
// 60 microseconds (the counters median_us and p99_us).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/navdb.h"
#include "guidance/afcas.h"
#include "host/bench.h"
#include "systems/antiice.h"

namespace {

constexpr int kPlanLegs = 50;
constexpr int kWaypoints = kPlanLegs - 2;  // between the origin and the destination
constexpr double kSpacingDeg = 0.1;        // about 4 NM of longitude at 45 north

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

// A host folder with a line of waypoints east of the bench's gate and an airport at each end.
std::filesystem::path MakeHostFolder() {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("bench-lateral-" + std::to_string(::getpid()));
  const std::filesystem::path data = root / "Meridane" / "NavData";
  std::filesystem::create_directories(data);
  const double lat = simhost::kGateLat, lon = simhost::kGateLon;
  std::ofstream(data / "airports.txt") << "A,ORIG,ORIGIN," << Number(lat) << "," << Number(lon - 0.2)
                                       << ",100,5000,6000\nA,DEST,DESTINATION," << Number(lat) << ","
                                       << Number(lon + kSpacingDeg * (kWaypoints + 1)) << ",100,5000,6000\n";
  std::ofstream waypoints(data / "waypoints.txt");
  for (int i = 0; i < kWaypoints; ++i) {
    waypoints << "WP" << i << "," << Number(lat) << "," << Number(lon + kSpacingDeg * (i + 1)) << ",XX\n";
  }
  std::ofstream(data / "navaids.txt") << "";
  std::ofstream(data / "ats.txt") << "";
  return root;
}

int32_t Nav(const std::string& ident) {
  std::u16string wide(ident.begin(), ident.end());
  int32_t found[4];
  return NAV_FindIdent(found, wide.c_str()) > 0 ? found[0] : -1;
}

void BM_GuidanceUpdateNav50Legs(benchmark::State& state) {
  const std::filesystem::path root = MakeHostFolder();
  simhost::BenchOptions options;
  options.root = root;
  auto bench = simhost::Bench::Cruise(options);
  bench->generatorsOn();
  ANTIICE_TotalAirTemp = -20;
  FlightPlan* plan = &FPLN_Primary;
  plan->Origin = Nav("ORIG");
  plan->Destination = Nav("DEST");
  FPLN_ResetToOriginDestination(plan);
  for (int i = 0; i < kWaypoints; ++i) FPLN_InsertLegAndRecompute(plan, i + 1, Nav("WP" + std::to_string(i)), 0);
  FPLN_Recompute(plan);
  plan->ActiveLeg = 1;
  FPLN_BuildSequence(plan);
  FMS_SetFlightPhase(FMS_PHASE_CRUISE);
  AFCAS_SetApState(7);
  AFCAS_SetLateralMode(11);  // NAV armed: on the first leg it captures at once
  bench->runFrames(8);
  if (plan->LegCount != kPlanLegs || AFCAS_LateralMode != 0x31) {
    state.SkipWithError("the 50-leg plan or NAV did not come up");
    return;
  }
  std::vector<double> micros;
  micros.reserve(1 << 20);
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < 4; ++step) AFCAS_FrameDriver();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    if (micros.size() < micros.capacity()) micros.push_back(took.count() * 1e6);
    benchmark::DoNotOptimize(AFCAS_Controllers[AFCAS_CTL_ROLL].Target);
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
  bench.reset();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_GuidanceUpdateNav50Legs)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
