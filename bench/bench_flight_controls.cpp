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

constexpr int kAtsButton = 8;
constexpr int kLeftClick = 1;
constexpr int32_t kSpeedSelected = 14;
constexpr int32_t kAp1 = 7;

// The key events of the flight controls and the autoflight's levers: throttle, pitch trim, flaps,
// speed brake, parking brake, the start-up check and the brake pressure keys.
constexpr int32_t kFlightControlKeys[] = {65697, 65615, 65607, 66382, 66067, 65698, 66241, 66387, 66388};

void BM_CruiseFrameThroughTheFlightControls(benchmark::State& state) {
  auto bench = simhost::Bench::Cruise();
  bench->generatorsOn();
  // A host that answers the module's start-up check, so that nothing else is sent per frame.
  bench->host().Keys().Set(simhost::kKeyStartupCheck, simhost::StartupCheckAnswered());
  ANTIICE_TotalAirTemp = -20;
  ANTIICE_OutsideAirTemp = -50;
  // The flight model's angle of attack is that of the autopilot's feed-forward at 38 t.
  bench->aircraft().massKg(38000);
  simhost::FlightModel model(bench->host(), [&] { return simhost::SurfaceCommandsFromHost(bench->host()); });
  model.reset(simhost::LevelCruise());
  auto fly = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      model.step();
      bench->runFrames(1);
    }
  };
  fly(4);
  // AP1 in altitude hold at FL350, the autothrottle holding the speed selected on the panel.
  bench->clickCommand(kAtsButton, kLeftClick);
  AFCAS_AltSel = 35000;
  AFCAS_IasTarget = 256;
  AFCAS_SetSpeedMode(kSpeedSelected);
  AFCAS_SetApState(kAp1);
  fly(18 * 120);  // two minutes to settle
  std::map<int32_t, uint64_t> before;
  uint64_t controlKeysBefore = 0;
  for (int32_t id : kFlightControlKeys) {
    before[id] = bench->host().KeyEventCount(id);
    controlKeysBefore += before[id];
  }
  const uint64_t keysBefore = bench->host().KeyEventsSent().Total();
  for (auto _ : state) fly(1);
  const double frames = static_cast<double>(state.iterations());
  const double keys = static_cast<double>(bench->host().KeyEventsSent().Total() - keysBefore);
  uint64_t controlKeys = 0;
  for (auto& [id, count] : before) {
    const uint64_t sent = bench->host().KeyEventCount(id) - count;
    state.counters[std::to_string(id)] = static_cast<double>(sent);
    controlKeys += sent;
  }
  // All key events, with the radios' tuning cycle (the two VOR receivers share the host's
  // second receiver, re-tuned every 38 frames) and the ADF frequencies.
  state.counters["key events per frame"] = benchmark::Counter(keys / frames);
  state.counters["flight-control key events per frame"] = benchmark::Counter(static_cast<double>(controlKeys) / frames);
}
BENCHMARK(BM_CruiseFrameThroughTheFlightControls);

}  // namespace

BENCHMARK_MAIN();
