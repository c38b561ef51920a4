// The PROGRESS page of the CDU: not built yet. Its words start as a page that was never used
// holds them: no position update, no place chosen. The two choices it hands to DUPLICATE NAMES
// are here already.
#include "cdu/cdu_progress.h"

#include "cdu/cdu_engine.h"
#include "core/log.h"

int32_t CDU_PosUpdateState = CDU_POS_UPDATE_NONE;
NavRecord CDU_PosUpdateRecord{};
int32_t CDU_ProgressPlaceSet = 0;
NavRecord CDU_ProgressPlace{};

namespace {

// The record a DUPLICATE NAMES choice goes to, filled with the chosen candidate; false (logged)
// when there is no such record or candidate.
bool CopyChosenCandidate(int32_t row, const int32_t* candidates, const char* routine) {
  auto* target = static_cast<NavRecord*>(CDU_PageTable[CDU_DUPL_NAME].OnItemChosen);
  int32_t index = candidates != nullptr && row >= 0 && row < kCduCandidateCapacity ? candidates[row] : -1;
  if (target == nullptr || NAV_Records == nullptr || index < 0 || index >= NAV_RecordCapacity) {
    LOG_Printf("CDU: %s: row %d names no record, nothing chosen", routine, row);
    return false;
  }
  *target = NAV_Records[index];
  return true;
}

}  // namespace

void CDU_ProgUpdateChosen(int32_t row, const int32_t* candidates) {
  if (!CopyChosenCandidate(row, candidates, "position update")) return;
  CDU_PosUpdateState = CDU_POS_UPDATE_OFFERED;
  CDU_GotoPage(CDU_PageTable[CDU_DUPL_NAME].ReturnPage);
}

void CDU_ProgNavaidChosen(int32_t row, const int32_t* candidates) {
  if (!CopyChosenCandidate(row, candidates, "bearing/distance place")) return;
  CDU_ProgressPlaceSet = 1;
  CDU_GotoPage(CDU_PageTable[CDU_DUPL_NAME].ReturnPage);
}
