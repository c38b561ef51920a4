// The HOLD page of the CDU (page 24): a holding pattern at a fix of a plan, shown as it stands
// in the procedure database or computed for the fix, edited and inserted into the plan.
//
// Owns CDU_HoldRecord, written by this module's routines only (cdu_hold.cpp). The plan changes
// through the plan code (fpln_edit.h); the inserted hold takes its record from the
// procedure-leg block's allocator (FPLN_NewProcRecord).
#pragma once

#include <cstdint>

#include "fms/flightplan.h"
#include "fms/navdb.h"
#include "fms/proc_record.h"

// The words of CDU_HoldRecord (a hold record, kind NAV_TYPE_PROC_HOLD) the page edits.
inline constexpr int kCduHoldTurn = PROC_DATA_TURN;                // 1 left, 2 right
inline constexpr int kCduHoldDatabaseFlag = PROC_DATA_TAIL_B;      // 1: loaded, not edited since
inline constexpr int kCduHoldTimeKind = PROC_DATA_COURSE;          // 1 time, 0 distance
inline constexpr int kCduHoldLegLength = PROC_DATA_DISTANCE10;     // seconds, or NM x 10
inline constexpr int kCduHoldInboundCourse = PROC_DATA_AUX;        // whole degrees
inline constexpr int kCduHoldFixAfter = PROC_DATA_NAVAID;          // record of the fix after the hold
inline constexpr int kCduHoldKind = PROC_DATA_RADIAL;              // 2: ended by the pilot
inline constexpr int kCduHoldExit = PROC_DATA_POINT_LAT;           // exit request

// The hold being edited; kept between visits until INSERT.
extern NavRecord CDU_HoldRecord;

// Opens HOLD for leg `leg` of `plan`: the fix revised (a hold leg is edited in place), and the
// page RETURN and INSERT go back to.
void CDU_OpenHoldPage(FlightPlan* plan, int32_t leg, int32_t returnPage);

void CDU_InitHoldPage();
int32_t CDU_RefreshHoldPage();
void CDU_LeaveHoldPage();
int32_t CDU_HoldPageLsk(int32_t key, uint32_t mouseFlags);
