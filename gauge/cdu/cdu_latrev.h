// The lateral revision pages of the CDU: LAT REV (page 5) for a fix of a plan, DUPLICATE NAMES
// (6) for a choice among the records of one ident, AIRWAYS (7) for airways strung after the
// fix, and PROC T (8) for a procedure turn the pilot defines at it.
//
// Owns CDU_AirwayRows, CDU_AirwayRowCount, CDU_AirwayLastFrom, CDU_AirwayCandidates,
// CDU_AirwayCandidateCount, CDU_NewRouteDestination, CDU_ProcTurn* values, CDU_LatRevCandidates
// and CDU_DuplicateRequest, written by this module's routines only (cdu_latrev.cpp): the
// openers of DUPLICATE NAMES (the F-PLN pages, LAT REV, the PROGRESS page's place entry) hand
// their request to CDU_OpenDuplicateNames. The plans change through the plan code
// (fpln_edit.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "cdu/cdu_engine.h"
#include "cdu/cdu_parse.h"
#include "fms/flightplan.h"
#include "fms/navdb.h"

// ---------------------------------------------------------------------------------------------
// LAT REV
// ---------------------------------------------------------------------------------------------

// The airport typed on the NEW RTE TO line (NAV_Records index), -1 none pending.
extern int32_t CDU_NewRouteDestination;

// ---------------------------------------------------------------------------------------------
// AIRWAYS
// ---------------------------------------------------------------------------------------------

// The rows of the AIRWAYS page; every row empty until an airway is typed.
extern std::array<CduAirwayRow, kCduAirwayRowCapacity> CDU_AirwayRows;
// Rows in use, with one empty row behind the last filled one: 1 when nothing is strung.
extern int32_t CDU_AirwayRowCount;
// The ident of the FROM fix of the last VIA entry (empty before one) and the airways of that
// name found for it (NAV_Airways indices).
extern char16_t CDU_AirwayLastFrom[kNavIdentUnits];
extern std::array<int32_t, NAV_MAX_AIRWAY_HITS> CDU_AirwayCandidates;
extern int32_t CDU_AirwayCandidateCount;

// Empties the AIRWAYS page's list: every row without airway or fixes, one row in use, and the
// page's list position (its Param) back at the first row.
void CDU_ResetAirwayEntries();

// ---------------------------------------------------------------------------------------------
// PROC T
// ---------------------------------------------------------------------------------------------

// The values of the turn being defined: whole degrees and NM x 10, -1 none; Edited is 1 once the
// pilot typed one, so that a turn's own values do not overwrite them before INSERT or RETURN.
extern int32_t CDU_ProcTurnOutboundCourse;
extern int32_t CDU_ProcTurnInboundDist10;
extern int32_t CDU_ProcTurnInboundCourse;
extern int32_t CDU_ProcTurnEdited;

// ---------------------------------------------------------------------------------------------
// DUPLICATE NAMES
// ---------------------------------------------------------------------------------------------


// What DUPLICATE NAMES' line-select keys call with the chosen row of the candidate list.
using CduItemChosenRoutine = void (*)(int32_t row, const int32_t* candidates);

// What DUPLICATE NAMES is opened for. An insertion puts the chosen fix into Plan at InsertAt,
// followed by a discontinuity, and goes on to DonePage; a place entry fills Target through its
// Chosen routine. The list is sorted nearest first from the reference: for an insertion the fix
// of the plan's leg at InsertAt, for a place entry the FMS position when the page was opened.
enum CduDuplicateUse : int32_t {
  CDU_DUPLICATE_INSERT = 0,  // a waypoint typed on F-PLN or LAT REV
  CDU_DUPLICATE_PLACE = 1,   // a place typed on PROGRESS
};
struct CduDuplicateRequest {
  int32_t Use = CDU_DUPLICATE_INSERT;    // CduDuplicateUse
  int32_t* Candidates = nullptr;         // the opener's list of kCduCandidateCapacity entries
  int32_t Count = 0;                     // candidates listed
  CduItemChosenRoutine Chosen = nullptr;
  FlightPlan* Plan = nullptr;
  int32_t InsertAt = -1;
  NavRecord* Target = nullptr;
  int32_t RefLat = 0;                    // micro-degrees
  int32_t RefLon = 0;
  int32_t ReturnPage = 0;                // the opening page, where RETURN goes
  int32_t DonePage = 0;                  // where an insertion goes on to
};
extern CduDuplicateRequest CDU_DuplicateRequest;

// Takes the request (the count bounded by the list) and shows DUPLICATE NAMES.
void CDU_OpenDuplicateNames(const CduDuplicateRequest& request);

// The records of the last ident typed on LAT REV's NEW WPT line with several matches.
extern std::array<int32_t, kCduCandidateCapacity> CDU_LatRevCandidates;

// The insertion routine of a request: the chosen fix into the request's plan at its position
// with a discontinuity after it, then on to its DonePage. A row outside the list does nothing.
void CDU_InsertChosenDuplicate(int32_t row, const int32_t* candidates);

// Opens DUPLICATE NAMES over the records an entry found (FPLN_InsertScratchpadWaypoint's
// result) for an insertion into `plan`, sorted round the FMS position; `chosen` takes the row
// picked, RETURN goes back to `openerPage`, an insertion on to `donePage`.
void CDU_OpenInsertionChoice(const FplnEntryResult& result, FlightPlan* plan, int32_t* candidates,
                             CduItemChosenRoutine chosen, int32_t openerPage, int32_t donePage);

// Finishes a waypoint typed on `openerPage` for `plan` (FPLN_InsertScratchpadWaypoint's result):
// an inserted fix shows `donePage` with the scratchpad cleared, a shortened plan shows it, several
// records open DUPLICATE NAMES over `candidates`, a refusal shows its message.
void CDU_FinishWaypointEntry(const FplnEntryResult& result, FlightPlan* plan, int32_t* candidates,
                             int32_t openerPage, int32_t donePage);

// One DUPLICATE NAMES row: the record's ident padded to 7 characters, its whole latitude and
// longitude degrees ("51N/000W") and a navaid's frequency.
void CDU_FormatDuplNameRow(const void* list, int32_t i, int32_t pageId, int32_t first, int32_t pastEnd,
                           intptr_t extra, int32_t rowOffset);

// ---------------------------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------------------------

// Every page is opened with Context = the leg index, Context2 = the plan and ReturnPage = the
// calling page.
void CDU_InitLatRevPage();
void CDU_InitDuplNamePage();
void CDU_InitAirwaysPage();
void CDU_InitProcTurnPage();
int32_t CDU_RefreshLatRevPage();
int32_t CDU_RefreshDuplNamePage();
int32_t CDU_RefreshAirwaysPage();
int32_t CDU_RefreshProcTurnPage();
int32_t CDU_LatRevPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_DuplNamePageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_AirwaysPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_ProcTurnPageLsk(int32_t key, uint32_t mouseFlags);
