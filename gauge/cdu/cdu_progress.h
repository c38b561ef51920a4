// The PROGRESS page of the CDU, with its position update and the place its bearing and
// distance line points at.
//
// Not built yet: the page arrives with its own routines. Declared here are its words, with the
// values a page that was never used holds, and the two choices it hands to DUPLICATE NAMES,
// which already write them.
//
// Owns CDU_PosUpdateState, CDU_PosUpdateRecord, CDU_ProgressPlaceSet and CDU_ProgressPlace,
// written by this module's routines only (cdu_progress.cpp); the records are written through
// the DUPLICATE NAMES page's OnItemChosen, which names one of them.
#pragma once

#include <cstdint>

#include "cdu/cdu_latrev.h"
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

// The choices the PROGRESS page hands to the DUPLICATE NAMES page (its Param): each copies the
// chosen record into the record that page's OnItemChosen names and returns to its ReturnPage;
// the first offers the position update (CDU_PosUpdateState 2), the second sets the bearing and
// distance place (CDU_ProgressPlaceSet 1). A row or record outside its table is logged and
// changes nothing.
void CDU_ProgUpdateChosen(int32_t row, const int32_t* candidates);
void CDU_ProgNavaidChosen(int32_t row, const int32_t* candidates);
