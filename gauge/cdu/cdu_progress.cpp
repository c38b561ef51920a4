// The PROGRESS page of the CDU: not built yet. Its words start as a page that was never used
// holds them: no position update, no place chosen.
#include "cdu/cdu_progress.h"

int32_t CDU_PosUpdateState = CDU_POS_UPDATE_NONE;
NavRecord CDU_PosUpdateRecord{};
int32_t CDU_ProgressPlaceSet = 0;
NavRecord CDU_ProgressPlace{};
