// CDU in-flight pages: the periodic re-entry of PROGRESS and of FUEL PREDICTION in cruise, and
// of TACTICAL in the climb with a PRED TO level, over the sample London data (goals: under 50
// microseconds each, no heap allocation). A counting
// operator new reports the allocations made inside the timed loops; any is an error.
// F-PLN A: a constraint typed on a waypoint of a full 256-leg primary plan with an alternate,
// the key ending in the recompute of both plans and the page entered again (goal: under 2 ms).
#include <benchmark/benchmark.h>

#include "allocation_counter.h"
#include "cdu/cdu.h"
#include "cdu/cdu_fpln.h"
#include "cdu/cdu_progress.h"
#include "cdu/cdu_strat.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/guidance.h"
#include "fms/pred.h"
#include "sample_plan.h"
#include "systems/fuel.h"

namespace {

// Cruise at FL310 on the sample plan with a weight, a fuel plan, tanks, a flight number, a
// bearing/distance place and a VOR preselection, so that every line of both pages is written.
bool PrepareCruise() {
  if (!benchplan::PrepareSamplePlan()) return false;
  FMS_SetFlightPhase(FMS_PHASE_CRUISE);
  FMS_SetSpeedMode(0);
  FMS_SetPositionMode(FMS_POSITION_RADIO);
  FMS_SetWeights(6000, 30000, -1);
  FMS_SetZfwEntered(1);
  FMS_SetCurrentWeight(35000);
  FUEL_TankQuantity = {1600, 1600, 1600};
  FMS_SetVorPreselect(0, 11390);
  CDU_SetText(CDU_FlightNumber, u"AB12");
  const NavRecord& place = NAV_Records[NAV_RecordCount / 2];
  CDU_ProgressPlace = place;
  CDU_ProgressPlaceSet = 1;
  NAV_SetFmsPosition(place.Lat + 100000, place.Lon + 100000);
  CDU_SetCruiseAltitude(&FPLN_Primary, 31000);
  return true;
}

template <int32_t (*Refresh)()>
void BM_PeriodicReentry(benchmark::State& state) {
  if (!PrepareCruise()) {
    state.SkipWithError("sample data not found; build the host folder first");
    return;
  }
  Refresh();  // the first entry may size what it keeps
  long before = benchalloc::AllocationsSoFar();
  for (auto _ : state) benchmark::DoNotOptimize(Refresh());
  long allocations = benchalloc::AllocationsSoFar() - before;
  state.counters["allocations"] = static_cast<double>(allocations);
  if (allocations != 0) state.SkipWithError("the page allocated on the heap");
}

// TACTICAL in the climb, with a stored selected speed and a PRED TO level, so that every row
// is written.
int32_t EnterTacticalInClimb() {
  FMS_SetFlightPhase(FMS_PHASE_CLIMB);
  FMS_SetLevelMarkerAltitude(25000);
  CDU_SelectedSpeed = {250, 0.65f, 29000};
  return CDU_EnterTacticalPage();
}

void BM_ProgressReentry(benchmark::State& state) { BM_PeriodicReentry<CDU_RefreshProgressPage>(state); }
void BM_TacticalReentry(benchmark::State& state) { BM_PeriodicReentry<EnterTacticalInClimb>(state); }
void BM_FuelPredictionReentry(benchmark::State& state) { BM_PeriodicReentry<CDU_RefreshFuelPredPage>(state); }
BENCHMARK(BM_ProgressReentry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FuelPredictionReentry)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TacticalReentry)->Unit(benchmark::kMicrosecond);

// A full primary plan (256 legs over the sample records, cycled) and an alternate of a few legs,
// predicted at FL310. Runs after the benchmarks above: it resets the FMS and their sample plan.
bool PrepareFullPlans() {
  if (!benchplan::PrepareSamplePlan()) return false;
  CDU_InitPageTable();
  FlightPlan* primary = &FPLN_Primary;
  if (!benchplan::FillCycledPlan(primary, 0, NAV_RecordCount - 1, FPLN_MAX_LEGS, 7)) return false;
  FlightPlan* alternate = &FPLN_Alternate;
  if (!benchplan::FillCycledPlan(alternate, primary->Destination, NAV_RecordCount / 2, 10, 5)) return false;
  FMS_SetWeights(6000, 30000, -1);
  FMS_SetZfwEntered(1);
  PERF_UpdateWeights();
  CDU_SetCruiseAltitude(primary, 31000);
  FPLN_RecomputeAll();
  return primary->LegCount == FPLN_MAX_LEGS && alternate->LegCount > 2;
}

// R2 of F-PLN A with "/FL120" typed: the constraint, the recompute of the primary and alternate
// plans, F-PLN A entered again.
void BM_FplnConstraintKeyRecomputesAll(benchmark::State& state) {
  if (!PrepareFullPlans()) {
    state.SkipWithError("the full plans could not be built over the sample data");
    return;
  }
  CDU_FplnScroll = 0;
  CDU_GotoPage(CDU_FPLAN_PAGE_A);
  for (auto _ : state) {
    CDU_SetText(CDU_Scratchpad, u"/FL120");
    CDU_FplnPageALsk(CDU_KEY_R1 + 1, 0);
  }
  if (FPLN_Primary.LegCount != FPLN_MAX_LEGS) state.SkipWithError("the key changed the plan's legs");
}
BENCHMARK(BM_FplnConstraintKeyRecomputesAll)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
