// One whole frame of the module spine: the MASTER update and draw with their 35 forwards and
// the exchange step. Target: under 2 microseconds a frame.
#include <benchmark/benchmark.h>

#include "core/master.h"
#include "host/bench.h"

namespace {

void BM_MasterFrame(benchmark::State& state) {
  auto bench = simhost::Bench::ColdAndDark();
  bench->runFrames(20);  // past the start-up delay
  GaugeHeader* master = bench->host().FindGauge("MASTER");
  for (auto _ : state) {
    MASTER_Callback(master, PANEL_SERVICE_PRE_UPDATE, 1);
    MASTER_Callback(master, PANEL_SERVICE_PRE_DRAW, 0);
  }
}
BENCHMARK(BM_MasterFrame);

// The same without draws: every update runs the shared-state exchange and the exchange step.
void BM_MasterUpdateWithoutDraw(benchmark::State& state) {
  auto bench = simhost::Bench::ColdAndDark();
  bench->host().HideWindow(5000);
  bench->runFrames(20);
  GaugeHeader* master = bench->host().FindGauge("MASTER");
  for (auto _ : state) MASTER_Callback(master, PANEL_SERVICE_PRE_UPDATE, 1);
}
BENCHMARK(BM_MasterUpdateWithoutDraw);

}  // namespace

BENCHMARK_MAIN();
