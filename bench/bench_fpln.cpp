// Flight plans over the sample London data: the recompute of a 60-leg plan (goal: under 150
// microseconds) and the per-frame sequencing work (goal: under 5 microseconds): the turn point
// of the active leg at the present speed that the passed-fix test asks for every frame, and one
// sequencing step when a fix is passed.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "fms/flightplan.h"
#include "fms/fpln_edit.h"
#include "fms/geodesy.h"
#include "fms/leg_geometry.h"
#include "fms/navdb.h"
#include "platform/os/paths.h"
#include "sample_plan.h"

namespace {

using benchplan::kPlanLegs;

bool PreparePlan() { return benchplan::PrepareSamplePlan(); }

void BM_RecomputeSixtyLegs(benchmark::State& state) {
  if (!PreparePlan()) {
    state.SkipWithError("the sample plan could not be built");
    return;
  }
  for (auto _ : state) {
    FPLN_Recompute(&FPLN_Primary);
    benchmark::DoNotOptimize(FPLN_Primary.TotalDistance);
  }
}
BENCHMARK(BM_RecomputeSixtyLegs)->Unit(benchmark::kMicrosecond);

void BM_TurnPointPerFrame(benchmark::State& state) {
  if (!PreparePlan()) {
    state.SkipWithError("the sample plan could not be built");
    return;
  }
  const FlightPlan* plan = &FPLN_Primary;
  int32_t leg = 1;
  for (auto _ : state) {
    int32_t lat = 0, lon = 0;
    float distance = 0.0f, bearing = 0.0f;
    GUID_TurnPoint(lat, lon, plan, leg, 280.0f);
    GEO_DistanceBearing(NAV_FmsLat, NAV_FmsLon, lat, lon, distance, bearing, 0.0f);
    benchmark::DoNotOptimize(distance);
    leg = leg + 1 < kPlanLegs - 1 ? leg + 1 : 1;
  }
}
BENCHMARK(BM_TurnPointPerFrame)->Unit(benchmark::kMicrosecond);

void BM_SequenceOneFix(benchmark::State& state) {
  if (!PreparePlan()) {
    state.SkipWithError("the sample plan could not be built");
    return;
  }
  FlightPlan* plan = &FPLN_Primary;
  int32_t leg = 1;
  for (auto _ : state) {
    plan->ActiveLeg = leg;
    benchmark::DoNotOptimize(FPLN_SequenceLegs(plan));
    leg = leg + 1 < kPlanLegs - 1 ? leg + 1 : 1;
  }
}
BENCHMARK(BM_SequenceOneFix)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
