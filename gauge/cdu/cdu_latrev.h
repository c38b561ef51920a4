// The lateral revision pages of the CDU: LAT REV, DUPLICATE NAMES, AIRWAYS and PROC T.
//
// Not built yet: the pages themselves arrive with their own routines. Declared here are the
// words that the list rows (cdu_parse.h) already read, with the values a page that was never
// used holds, and the reset of the AIRWAYS list. The place entry that fills DUPLICATE NAMES for
// the PROGRESS page is the PROGRESS page's (cdu_progress.h).
//
// Owns CDU_AirwayRows and CDU_AirwayRowCount, written by this module's routines only
// (cdu_latrev.cpp).
#pragma once

#include <array>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// AIRWAYS
// ---------------------------------------------------------------------------------------------

// One airway strung after the revised fix: the airway, and the fixes it is flown from and to.
inline constexpr int kCduAirwayRowCapacity = 128;
struct CduAirwayRow {
  int32_t Airway;   // NAV_Airways index, -1 none
  int32_t ToFix;    // NAV_Records index, -1 none chosen
  int32_t FromFix;  // NAV_Records index, -1 none
};
inline constexpr CduAirwayRow kCduEmptyAirwayRow = {-1, -1, -1};

// The rows of the AIRWAYS page; every row empty until an airway is typed.
extern std::array<CduAirwayRow, kCduAirwayRowCapacity> CDU_AirwayRows;
// Rows in use, with one empty row behind the last filled one: 1 when nothing is strung.
extern int32_t CDU_AirwayRowCount;

// Empties the AIRWAYS page's list: every row without airway or fixes, one row in use, and the
// page's list position (its Param) back at the first row.
void CDU_ResetAirwayEntries();

// ---------------------------------------------------------------------------------------------
// DUPLICATE NAMES
// ---------------------------------------------------------------------------------------------

// A candidate list holds NAV_Records indices of the records whose ident was typed.
inline constexpr int kCduCandidateCapacity = 128;

// What DUPLICATE NAMES' line-select keys call (its Param) with the chosen row of the candidate
// list; the page's OnItemChosen names the plan or record the choice goes to.
using CduItemChosenRoutine = void (*)(int32_t row, const int32_t* candidates);

