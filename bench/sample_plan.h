// A 60-leg primary plan over the sample London data, built once, for the flight-plan and
// guidance benchmarks.
#pragma once

#include <filesystem>

#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/navdb.h"
#include "platform/os/paths.h"

namespace benchplan {

constexpr int32_t kPlanLegs = 60;

// Makes `plan` run from record `origin` to record `destination` through the sample records
// step, 2 x step, ... (cycled) until it has `legs` legs, without predictions; false when a leg is
// refused.
inline bool FillCycledPlan(FlightPlan* plan, int32_t origin, int32_t destination, int32_t legs, int32_t step) {
  plan->Origin = origin;
  plan->Destination = destination;
  FPLN_ResetToOriginDestination(plan);
  FPLN_DeleteLeg(plan, 1);
  for (int32_t i = 1; plan->LegCount < legs; ++i) {
    if (FPLN_WriteLeg(plan, plan->LegCount - 1, (i * step) % NAV_RecordCount) == 0) return false;
  }
  return true;
}

// Loads the sample database once and builds the plan over its records; false when it cannot.
inline bool PrepareSamplePlan() {
  static bool ready = [] {
    os::SetHostRoot(std::filesystem::path(SKARN_HOST_ROOT));
    if (NAV_LoadDatabase() != 1 || NAV_RecordCount < 2) return false;
    FPLN_InitPlans();
    FlightPlan* plan = &FPLN_Primary;
    if (!FillCycledPlan(plan, 0, NAV_RecordCount - 1, kPlanLegs, 7)) return false;
    FMS_SetWeights(FMS_BlockFuel, FMS_ZeroFuelWeight, 50000);
    FPLN_Recompute(plan);
    return plan->LegCount == kPlanLegs;
  }();
  return ready;
}

}  // namespace benchplan
