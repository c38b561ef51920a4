// The PROGRESS page of the CDU, with its position update and the place its bearing and
// distance line points at.
//
// Not built yet: the page arrives with its own routines. Declared here are the words that the
// duplicate-name choices (cdu_parse.h) already write, with the values a page that was never
// used holds.
#pragma once

#include <cstdint>

#include "fms/navdb.h"

// The position update.
enum CduPosUpdateState : int32_t {
  CDU_POS_UPDATE_NONE = 0,
  CDU_POS_UPDATE_FROZEN = 1,   // the position is frozen
  CDU_POS_UPDATE_OFFERED = 2,  // a place is typed and the update is offered
};
extern int32_t CDU_PosUpdateState;
// The frozen position or the typed place (its Lat and Lon).
extern NavRecord CDU_PosUpdateRecord;

// 1 while a place for the bearing and distance line is chosen, and that place.
extern int32_t CDU_ProgressPlaceSet;
extern NavRecord CDU_ProgressPlace;
