// The departure and arrival pages of the CDU: SID (page 11) with the origin's runways and SIDs,
// STAR (page 12) with the destination's approaches and STARs, SID TRANS (page 22) and APPR TRANS
// (page 21) with their transitions. The lists come from the airport's procedure file
// (fms/procedures.h); INSERT puts the runway and the chosen procedures into the plan
// (fms/fpln_proc.h).
//
// Owns the selections, name lists and scrolls below (CDU_Sel*, CDU_*Names, CDU_*Count,
// CDU_ProcRunways, CDU_ProcRunwayCount, CDU_ProcScrolls), defined in cdu_proc.cpp and written by
// these pages' routines only; tests open the pages by id until the lateral revision page does.
// Every page names its plan in Context2 and the page it was opened from in ReturnPage; the SID
// page's Param is the chosen runway (NAV_Runways index, -1 none), the STAR page's the runway of
// the chosen approach, and the transition pages' carry it on.
#pragma once

#include <array>
#include <cstdint>

#include "fms/navdb.h"
#include "fms/procedures.h"

// ---------------------------------------------------------------------------------------------
// Words
// ---------------------------------------------------------------------------------------------

// A name list holds this many names at most; an airport's file with more shows the first ones.
inline constexpr int kCduProcListCapacity = 64;
using CduProcNameList = std::array<ProcName, kCduProcListCapacity>;

// The selections: an index into their list, -1 none.
extern int32_t CDU_SelSid;
extern int32_t CDU_SelSidTrans;
extern int32_t CDU_SelStar;
extern int32_t CDU_SelStarTrans;
extern int32_t CDU_SelApprTrans;
extern int32_t CDU_SelAppr;

extern CduProcNameList CDU_SidNames;
extern int32_t CDU_SidCount;
extern CduProcNameList CDU_SidTransNames;
extern int32_t CDU_SidTransCount;
extern CduProcNameList CDU_StarNames;
extern int32_t CDU_StarCount;
extern CduProcNameList CDU_StarTransNames;
extern int32_t CDU_StarTransCount;
extern CduProcNameList CDU_ApprNames;
extern int32_t CDU_ApprCount;
extern CduProcNameList CDU_ApprTransNames;
extern int32_t CDU_ApprTransCount;

// The runways the SID page lists (NAV_Runways indices).
extern std::array<int32_t, NAV_MAX_AIRPORT_RUNWAYS> CDU_ProcRunways;
extern int32_t CDU_ProcRunwayCount;

// The lists' scroll positions, the first entry shown.
enum CduProcScroll : int32_t {
  CDU_SCROLL_SID_RUNWAYS = 0,
  CDU_SCROLL_SIDS = 1,
  CDU_SCROLL_APPROACHES = 2,
  CDU_SCROLL_STARS = 3,
  CDU_SCROLL_APPR_TRANS = 4,
  CDU_SCROLL_STAR_TRANS = 5,
  CDU_SCROLL_SID_TRANS = 6,
};
inline constexpr int kCduProcScrollCount = 7;
extern std::array<int32_t, kCduProcScrollCount> CDU_ProcScrolls;

// Forgets every selection and the SID and approach lists (an FMS reset, and ENABLE ALTN on the
// lateral revision page).
void CDU_ResetProcSelections();

// ---------------------------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------------------------

void CDU_InitSidPage();
void CDU_InitStarPage();
void CDU_InitApprTransPage();
void CDU_InitSidTransPage();
int32_t CDU_RefreshSidPage();
int32_t CDU_RefreshStarPage();
int32_t CDU_RefreshApprTransPage();
int32_t CDU_RefreshSidTransPage();
int32_t CDU_SidPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_StarPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_ApprTransPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_SidTransPageLsk(int32_t key, uint32_t mouseFlags);
