// A host flight plan ("<documents>\<flight-plan folder>\FUZZ.PLN") over the sample navigation
// data, read into the primary plan. A load keeps the plan within the room the loaders leave for
// procedures, with every leg a record of the table and a cruise altitude in range; a refused one
// leaves the plan as it was.
#include <string>

#include "fms/coroute.h"
#include "fms/flightplan.h"
#include "fuzz_support.h"
#include "platform/os/folders.h"

namespace {

void LoadSampleDatabase() {
  fuzz::HostFolder();
  fuzz::CopySourceFolder("data/host/Meridane/NavData", "Meridane/NavData");
  fuzz::Check(NAV_LoadDatabase() == 1, "the sample navigation data loads");
  os::SetDocumentsFolder("Documents");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool loaded = (LoadSampleDatabase(), true);
  (void)loaded;
  FPLN_InitPlans();
  std::string folder;
  fuzz::Check(FPLN_GetHostFlightPlanFolder(folder) == 1, "the documents folder gives a flight-plan folder");
  fuzz::WriteHostFile("Documents/Flight Simulator Files/FUZZ.PLN", fuzz::Text(data, size));
  const int32_t legsBefore = FPLN_Primary.LegCount;
  const int32_t cruiseBefore = FPLN_Primary.CruiseAltitude;
  if (FPLN_LoadHostFlightPlan(&FPLN_Primary, "FUZZ.PLN") == 1) {
    const FlightPlan& plan = FPLN_Primary;
    fuzz::Check(plan.LegCount >= 2 && plan.LegCount <= FPLN_MAX_LEGS - FPLN_ROUTE_LEG_RESERVE,
                "a loaded plan keeps within the loaders' room");
    for (int32_t i = 0; i < plan.LegCount; ++i) {
      fuzz::Check(FPLN_ValidRecord(plan.Legs[i].Nav), "every loaded leg is a record of the table");
    }
    fuzz::Check(plan.CruiseAltitude >= 0 && plan.CruiseAltitude <= 60000, "the cruise altitude is in range");
  } else {
    fuzz::Check(FPLN_Primary.LegCount == legsBefore && FPLN_Primary.CruiseAltitude == cruiseBefore,
                "a refused file leaves the plan as it was");
  }
  return 0;
}
