// Predictions over the sample London data: the recompute of a plan with its vertical profile
// (goals: 60 legs under 150 microseconds, 250 legs under 1.5 ms, no heap allocation) and the
// search for the vertical-path intercept with 300 NM to go (goal: under 0.3 ms). A counting
// operator new reports the allocations made inside the timed loops; any is an error.
#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/guidance.h"
#include "fms/navdb.h"
#include "fms/pred.h"
#include "sample_plan.h"

namespace {

constexpr int32_t kGrossWeightKg = 36000;
constexpr int32_t kCruiseFt = 31000;

// A primary plan of `legs` legs over the sample records, with a weight and a cruise altitude so
// that every recompute predicts.
bool PreparePlan(int32_t legs) {
  if (!benchplan::PrepareSamplePlan()) return false;
  FlightPlan* plan = &FPLN_Primary;
  FMS_SetWeights(8000, -1, kGrossWeightKg);
  FPLN_SetCruiseAltitude(plan, kCruiseFt);
  while (plan->LegCount > legs) FPLN_RemoveLeg(plan, plan->LegCount - 2);
  for (int32_t i = 1; plan->LegCount < legs; ++i) {
    if (FPLN_WriteLeg(plan, plan->LegCount - 1, (i * 11) % NAV_RecordCount) == 0) return false;
  }
  FPLN_Recompute(plan);
  return plan->LegCount == legs;
}

void Recompute(benchmark::State& state) {
  const auto legs = static_cast<int32_t>(state.range(0));
  if (!PreparePlan(legs)) {
    state.SkipWithError("the sample plan could not be built");
    return;
  }
  const long before = benchalloc::AllocationsSoFar();
  for (auto _ : state) {
    FPLN_Recompute(&FPLN_Primary);
    benchmark::DoNotOptimize(FPLN_Primary.TripFuel);
  }
  const long allocations = benchalloc::AllocationsSoFar() - before;
  state.counters["allocations"] = static_cast<double>(allocations);
  if (FPLN_Primary.TripFuel < 0) state.SkipWithError("the plan was not predicted");
  if (allocations != 0) state.SkipWithError("the recompute allocated");
}
BENCHMARK(Recompute)->Arg(60)->Arg(250)->Unit(benchmark::kMicrosecond);

// The intercept search from the start of a plan 300 NM long.
void PlaceLevelOffPoint(benchmark::State& state) {
  if (!PreparePlan(60)) {
    state.SkipWithError("the sample plan could not be built");
    return;
  }
  FlightPlan* plan = &FPLN_Primary;
  plan->DistanceFlown = std::max(plan->TotalDistance - 300.0f, 0.0f);
  GuidanceCockpitWords words;
  words.AutoflightAltitude = kCruiseFt;
  words.VerticalSpeed = -1500;
  words.IrsGroundSpeed = 420;
  GUID_SetCockpitWords(words);
  const int32_t record = NAV_RecordCount + FPLN_SLOT_INTERCEPT;
  for (auto _ : state) benchmark::DoNotOptimize(PRED_PlaceLevelOffPoint(record, plan));
  state.counters["NM to go"] = plan->TotalDistance - plan->DistanceFlown;
}
BENCHMARK(PlaceLevelOffPoint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
