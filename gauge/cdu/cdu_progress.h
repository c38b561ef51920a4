// The in-flight pages of the CDU: PROGRESS (page 18) with its position update, the place its
// bearing and distance line points at and the VOR preselection for the FMS autotune; DES
// FORECAST (29) with the descent winds; FUEL PREDICTION (32) with the fuel at the destination
// and alternate, the gross weight and fuel on board, and the INIT B entries in flight.
//
// Owns CDU_PosUpdateState, CDU_PosUpdateRecord, CDU_ProgressPlaceSet, CDU_ProgressPlace and
// CDU_PlaceCandidates (the place entry, which opens DUPLICATE NAMES with a place request:
// cdu_latrev.h), written by this module's routines only (cdu_progress.cpp); the records are
// written through the request's Target, which names one of them. The FMS words the pages
// edit (the VOR preselections, the descent winds, the fuel-on-board source) belong to fms.h.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

// The choices the PROGRESS page hands to the DUPLICATE NAMES page in its request: each copies the
// chosen record into the request's Target and returns to its ReturnPage;
// the first offers the position update (CDU_PosUpdateState 2), the second sets the bearing and
// distance place (CDU_ProgressPlaceSet 1). A row or record outside its table is logged and
// changes nothing.
void CDU_ProgUpdateChosen(int32_t row, const int32_t* candidates);
void CDU_ProgNavaidChosen(int32_t row, const int32_t* candidates);

// The page templates (run by the FMS reset), enter routines and line-select handlers.
void CDU_InitProgressPage();
void CDU_InitDesForecastPage();
void CDU_InitFuelPredPage();
int32_t CDU_RefreshProgressPage();
int32_t CDU_RefreshDesForecastPage();
int32_t CDU_RefreshFuelPredPage();
int32_t CDU_ProgressPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_DesForecastPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_FuelPredPageLsk(int32_t key, uint32_t mouseFlags);

// The records of the last place entry whose ident has several matches.
extern std::array<int32_t, kCduCandidateCapacity> CDU_PlaceCandidates;

// Turns a typed place into a record: "lat/lon" (type 9, ident "LL" and n), "place/bearing/
// distance" (type 8 in the user-waypoint layout, ident "PBD" and n + 1; a bearing above 359 or
// an unreadable number "NOT ALLOWED", a distance outside -99 to 99 refused without a message) or
// an ident: one match is copied in and the scratchpad cleared; several fill CDU_PlaceCandidates
// and open DUPLICATE NAMES with `chosen` to call, returning here; none "NOT IN DATABASE".
// 1 the record was filled, 0 not, -1 an empty text.
int32_t CDU_ResolvePlaceEntry(NavRecord* record, std::u16string_view text, int32_t n, CduItemChosenRoutine chosen);
