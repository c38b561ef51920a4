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

// Loads the sample database once and builds the plan over its records; false when it cannot.
inline bool PrepareSamplePlan() {
  static bool ready = [] {
    os::SetHostRoot(std::filesystem::path(SKARN_HOST_ROOT));
    if (NAV_LoadDatabase() != 1 || NAV_RecordCount < 2) return false;
    FPLN_InitPlans();
    FlightPlan* plan = &FPLN_Primary;
    plan->Origin = 0;
    plan->Destination = NAV_RecordCount - 1;
    FPLN_ResetToOriginDestination(plan);
    FPLN_DeleteLeg(plan, 1);
    for (int32_t i = 1; plan->LegCount < kPlanLegs; ++i) {
      if (FPLN_WriteLeg(plan, plan->LegCount - 1, (i * 7) % NAV_RecordCount) == 0) return false;
    }
    FMS_SetWeights(FMS_BlockFuel, FMS_ZeroFuelWeight, 50000);
    FPLN_Recompute(plan);
    return plan->LegCount == kPlanLegs;
  }();
  return ready;
}

}  // namespace benchplan
