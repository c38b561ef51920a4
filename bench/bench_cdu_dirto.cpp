// DIR TO on a long primary plan: L4 (the third line after the FROM waypoint) on the DIR TO page
// of a 255-leg plan predicted at FL310 (the turn point fills it to 256 legs before the legs
// between go), with the plan recomputed and F-PLN A entered (goal: under 10 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "cdu/cdu.h"
#include "cdu/cdu_dirto.h"
#include "cdu/cdu_engine.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/pred.h"
#include "sample_plan.h"

namespace {

constexpr int32_t kLegs = FPLN_MAX_LEGS - 1;

bool PrepareLongPlan() {
  if (!benchplan::PrepareSamplePlan()) return false;
  CDU_InitPageTable();
  FlightPlan* primary = &FPLN_Primary;
  if (!benchplan::FillCycledPlan(primary, 0, NAV_RecordCount - 1, kLegs, 7)) return false;
  FMS_SetWeights(6000, 30000, -1);
  FMS_SetZfwEntered(1);
  PERF_UpdateWeights();
  CDU_SetCruiseAltitude(primary, 31000);
  FPLN_RecomputeAll();
  const NavRecord& origin = NAV_Records[primary->Legs[0].Nav];
  NAV_SetFmsPosition(origin.Lat + 20000, origin.Lon + 20000);
  return primary->LegCount == kLegs;
}

// The primary plan as it was before a DIR TO, put back between the timed keys.
struct SavedPlan {
  FlightPlan Plan{};
  std::vector<FlightPlanLeg> Legs;
  std::vector<int32_t> Sequence;

  void Save() {
    Plan = FPLN_Primary;
    Legs.assign(FPLN_Primary.Legs, FPLN_Primary.Legs + FPLN_LEG_SLOTS);
    Sequence.assign(FPLN_Primary.SeqList, FPLN_Primary.SeqList + FPLN_LEG_SLOTS);
  }
  void Restore() const {
    std::copy(Legs.begin(), Legs.end(), FPLN_Primary.Legs);
    std::copy(Sequence.begin(), Sequence.end(), FPLN_Primary.SeqList);
    FPLN_Primary = Plan;
  }
};

void BM_DirToOnLongPlan(benchmark::State& state) {
  if (!PrepareLongPlan()) {
    state.SkipWithError("the long plan could not be built over the sample data");
    return;
  }
  SavedPlan saved;
  saved.Save();
  constexpr int32_t kFourthRowKey = CDU_KEY_L1 + 3;
  for (auto _ : state) {
    state.PauseTiming();
    saved.Restore();
    CDU_FplnScroll = 0;
    CDU_GotoPage(CDU_DIR_TO_PAGE);
    state.ResumeTiming();
    CDU_DirToPageLsk(kFourthRowKey, 0);
  }
  const FlightPlan& plan = FPLN_Primary;
  bool turnPoint = plan.Legs[plan.EtaRefLeg].Nav == NAV_RecordCount + FPLN_SLOT_TURN_POINT;
  if (CDU_CurrentPage != CDU_FPLAN_PAGE_A || !turnPoint || plan.ActiveLeg != plan.EtaRefLeg + 1 ||
      plan.LegCount > kLegs) {
    state.SkipWithError("the DIR TO did not put the turn point in place of the legs before the fix");
  }
}
BENCHMARK(BM_DirToOnLongPlan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
