// The lateral revision pages of the CDU: not built yet. Their words start as a page that was
// never used holds them: no airway strung (one empty row).
#include "cdu/cdu_latrev.h"

#include "cdu/cdu_engine.h"

std::array<CduAirwayRow, kCduAirwayRowCapacity> CDU_AirwayRows = [] {
  std::array<CduAirwayRow, kCduAirwayRowCapacity> rows{};
  rows.fill(kCduEmptyAirwayRow);
  return rows;
}();
int32_t CDU_AirwayRowCount = 1;

void CDU_ResetAirwayEntries() {
  CDU_AirwayRows.fill(kCduEmptyAirwayRow);
  CDU_AirwayRowCount = 1;
  CDU_PageTable[CDU_AIRWAYS].Param = 0;
}

