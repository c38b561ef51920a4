// The flight controls' cost and their quietness: one whole frame of the module in steady cruise
// with AP1 engaged, flown by the flight model on the surfaces the flight controls write, and
// the key events the module sends a frame there, in all and by id (the throttle, trim, flap,
// speed-brake, start-up check and brake keys). Targets: the frame well inside the host's frame
// budget; no key event of the flight controls in a steady frame.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "guidance/afcas.h"
#include "host/bench.h"
#include "host/flight_model.h"
#include "host/key_table.h"
#include "systems/antiice.h"

namespace {

void BM_CruiseFrameThroughTheFlightControls(benchmark::State& state) {
  auto bench = simhost::Bench::Cruise();
  bench->generatorsOn();
  // A host that answers the module's start-up check, so that nothing else is sent per frame.
  bench->host().Keys().Set(simhost::kKeyStartupCheck, simhost::StartupCheckAnswered());
  ANTIICE_TotalAirTemp = -20;
  ANTIICE_OutsideAirTemp = -50;
  simhost::FlightModel model(bench->host(), [&] { return simhost::SurfaceCommandsFromHost(bench->host()); });
  model.reset(simhost::LevelCruise());
  bench->runFrames(4);
  AFCAS_SetApState(7);
  for (int i = 0; i < 18 * 20; ++i) {  // 20 s to settle
    model.step();
    bench->runFrames(1);
  }
  const uint64_t keysBefore = bench->host().KeyEventsSent().Total();
  std::map<int32_t, uint64_t> before;
  for (int32_t id : {65697, 65615, 65607, 66382, 66067, 65698, 66241, 66387, 66388}) before[id] = bench->host().KeyEventCount(id);
  for (auto _ : state) {
    model.step();
    bench->runFrames(1);
  }
  const double keys = static_cast<double>(bench->host().KeyEventsSent().Total() - keysBefore);
  state.counters["key events per frame"] = benchmark::Counter(keys / static_cast<double>(state.iterations()));
  for (auto& [id, count] : before) state.counters[std::to_string(id)] = static_cast<double>(bench->host().KeyEventCount(id) - count);
}
BENCHMARK(BM_CruiseFrameThroughTheFlightControls);

}  // namespace

BENCHMARK_MAIN();
