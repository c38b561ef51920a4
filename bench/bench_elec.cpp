// The cost of one bus recompute with every module it tells: ELEC_UpdateBuses on the ground at
// the gate with ground power, both AC buses, the ground air cart and both packs running, so that
// the bleed supply, the packs, the pressure controller, the anti-ice and the other targets all
// do their whole work. Target: under 5 microseconds a recompute.
#include <benchmark/benchmark.h>

#include <memory>

#include "host/bench.h"
#include "systems/elec.h"

namespace {

constexpr int kLeftClick = 1;
constexpr int kGroundAir = 262;
constexpr int kPack1 = 162;
constexpr int kPack2 = 163;

void BM_UpdateBusesWithAllNotifications(benchmark::State& state) {
  auto bench = simhost::Bench::AlignedOnGround();
  bench->aircraft().parkingBrake(true);
  bench->clickCommand(kGroundAir, kLeftClick).clickCommand(kPack1, kLeftClick).clickCommand(kPack2, kLeftClick);
  bench->runFrames(40);
  for (auto _ : state) ELEC_UpdateBuses();
  state.counters["notification targets"] = kPowerNotificationCount;
}
BENCHMARK(BM_UpdateBusesWithAllNotifications);

}  // namespace

BENCHMARK_MAIN();
