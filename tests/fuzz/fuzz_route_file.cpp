// A company-route file ("Meridane\Flightplans\Jets\FUZZ.rte") over the sample navigation data,
// read the ways the INIT A and company-route pages read it: the search by route name, the
// display lines and the load into the plans. The display fills at most its lines; a load leaves
// both plans within their leg limit with every leg a record of the table, the primary plan
// within the room the loaders keep for procedures.
#include <array>
#include <string>

#include "fms/coroute.h"
#include "fms/flightplan.h"
#include "fms/fpln_edit.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kRouteFile = "Meridane/Flightplans/Jets/FUZZ.rte";

void LoadSampleDatabase() {
  fuzz::HostFolder();
  fuzz::CopySourceFolder("data/host/Meridane/NavData", "Meridane/NavData");
  fuzz::Check(NAV_LoadDatabase() == 1, "the sample navigation data loads");
}

void CheckPlan(const FlightPlan& plan, int32_t limit) {
  fuzz::Check(plan.LegCount >= 0 && plan.LegCount <= limit, "a loaded plan keeps within its leg limit");
  for (int32_t i = 0; i < plan.LegCount; ++i) {
    fuzz::Check(FPLN_ValidRecord(plan.Legs[i].Nav), "every loaded leg is a record of the table");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool loaded = (LoadSampleDatabase(), true);
  (void)loaded;
  FPLN_InitPlans();
  fuzz::WriteHostFile(kRouteFile, fuzz::Text(data, size));
  std::string found;
  FPLN_FindRouteFileByCoRoute(found, "LLKK1");
  std::array<FplnRouteLine, FPLN_MAX_ROUTE_LINES> lines{};
  int count = FPLN_ReadRouteFileText(lines, "FUZZ.rte", "EGLL", "EGKK");
  fuzz::Check(count >= 0 && count <= FPLN_MAX_ROUTE_LINES, "the display fills at most its lines");
  for (const FplnRouteLine& line : lines) fuzz::Check(line[FPLN_ROUTE_LINE_UNITS] == 0, "every line stays terminated");
  if (FPLN_LoadRouteFile("FUZZ.rte") == 1) {
    CheckPlan(FPLN_Primary, FPLN_MAX_LEGS - FPLN_ROUTE_LEG_RESERVE);
    CheckPlan(FPLN_Alternate, FPLN_MAX_LEGS);
  }
  return 0;
}
