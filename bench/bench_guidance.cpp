// One update of the air data and panel modules of guidance, as the MASTER update forwards it
// (pre- and post-update message to each module callback, in its order): the air data system
// with both IRS, the ISDU, the mode select unit, the baro setting, source selection, the EFIS
// control panel and the FAC panel. Target: under 15 microseconds, the budget of all guidance
// modules together.
//
// The aircraft is in cruise with both IRS navigating and the ISDU's window shown, so every step
// runs: both air-data records with their speed limits, the IRS outputs, the radio altitude
// cycle, and the ISDU's display every 19th update.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "guidance/ads.h"
#include "guidance/baro.h"
#include "guidance/efis.h"
#include "guidance/fac.h"
#include "guidance/isdu.h"
#include "guidance/msu.h"
#include "guidance/srcsel.h"
#include "host/bench.h"

namespace {

using ModuleCallback = int32_t (*)(GaugeHeader*, uint32_t, uint32_t);
constexpr std::array<ModuleCallback, 7> kModules = {
    ADS_ModuleCallback, ISDU_ModuleCallback, MSU_ModuleCallback, BARO_ModuleCallback,
    SRCSEL_ModuleCallback, EFIS_ModuleCallback, FAC_ModuleCallback,
};

void BM_GuidanceUpdate(benchmark::State& state) {
  auto bench = simhost::Bench::Cruise();
  bench->showIsduWindow();
  double ias = 280.0;
  for (auto _ : state) {
    // A changing airspeed keeps the speed trend and the limits working.
    ias = ias < 300.0 ? ias + 0.01 : 280.0;
    bench->aircraft().ias(ias);
    for (ModuleCallback callback : kModules) callback(nullptr, PANEL_SERVICE_PRE_UPDATE, 0);
    for (ModuleCallback callback : kModules) callback(nullptr, PANEL_SERVICE_POST_UPDATE, 0);
  }
  state.counters["budget_us"] = 15.0;
}
BENCHMARK(BM_GuidanceUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
