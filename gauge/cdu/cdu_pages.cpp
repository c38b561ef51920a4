/*
 * The page initialisation routines of the 39 CDU pages.
 *
 * Every FMS reset (CDU_InitPageTable) runs them in page order; each fills its page record:
 * every text (empty, a title, or box prompts), the NEXT PAGE target, the four routines, the
 * periodic flag, both arrows 0 and no context. The page engine (cdu_engine.cpp) then enters
 * and draws them.
 *
 * The pages themselves (their rows, entries and line-select handlers) are built page by page.
 * A page that is not built yet shows its title and nothing else: its row in kPages below is
 * marked "not built", and it gets no enter or line-select routine until it is, so its keys
 * only redraw the screen. The periodic flag and NEXT PAGE target are already those of the
 * finished page, so the refresh tick and NEXT PAGE treat it as they will.
 *
 * Example: INIT A (page 1) starts with the title "         INIT        }", NEXT PAGE going to
 * INIT B (2) and the periodic flag set.
 */
#include "cdu/cdu_pages.h"

#include <cstring>

#include "cdu/cdu.h"
#include "cdu/cdu_dirto.h"
#include "cdu/cdu_engine.h"
#include "cdu/cdu_files.h"
#include "cdu/cdu_fpln.h"
#include "cdu/cdu_hold.h"
#include "cdu/cdu_init.h"
#include "cdu/cdu_intercon.h"
#include "cdu/cdu_latrev.h"
#include "cdu/cdu_maint.h"
#include "cdu/cdu_perf.h"
#include "cdu/cdu_proc.h"
#include "cdu/cdu_progress.h"
#include "cdu/cdu_ref.h"
#include "cdu/cdu_strat.h"
#include "cdu/cdu_vertrev.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Page defaults
// ---------------------------------------------------------------------------------------------

// What a page record starts with before its own routine (when built) adds to it.
struct PageDefaults {
  const char16_t* title;
  const char16_t* titleSmall;
  int8_t nextPage;
  int32_t periodic;
};

// Titles of the A/C STATUS page by aircraft variant: short body (0, 1) and long body (2).
constexpr const char16_t* kStatusTitleShort = u"      VESK MODEL1      ";
constexpr const char16_t* kStatusTitleLong = u"      ZARN MODEL2      ";
constexpr int32_t kLongBodyVariant = 2;

constexpr PageDefaults kPages[kCduPageCount] = {
    {u"", u"", -1, 0},                                 // 0 A/C STATUS: title by variant
    {u"         INIT        }", u"", 2, 1},            // 1 INIT A
    {u"         INIT        }", u"", 1, 1},            // 2 INIT B
    {u"                     }", u" FROM", 4, 0},       // 3 F-PLN A
    {u"                     }", u" FROM   DIST", 3, 0},  // 4 F-PLN B
    {u"   LAT REV      ", u"", -1, 0},                 // 5 LAT REV
    {u"    DUPLICATE NAMES     ", u"", -1, 0},         // 6 DUPLICATE NAMES
    {u"   AIRWAYS            ", u"", -1, 0},           // 7 AIRWAYS
    {u"    PROC T    ", u"", -1, 0},                   // 8 PROC T
    {u"        ECON CLB       ", u"", -1, 0},          // 9 STRATEGIC
    {u"          CLB          ", u"", -1, 1},          // 10 TACTICAL
    {u"     SID      ", u"", -1, 0},                   // 11 SID
    {u"    STAR      ", u"", -1, 0},                   // 12 STAR
    {u"  VERT REV    ", u"", 14, 0},                   // 13 VERT REV
    {u"  VERT REV    ", u"", 13, 0},                   // 14 VERT REV B
    {u"         TAKEOFF", u"", -1, 0},                 // 15 TAKEOFF
    {u"         APPROACH", u"", -1, 0},                // 16 APPROACH
    {u"         GO AROUND", u"", -1, 0},               // 17 GO AROUND
    {u"", u"", -1, 1},                                 // 18 PROGRESS: title set on entry
    {u"      REF INDEX     ", u"", -1, 0},             // 19 REF INDEX
    {u"  MAINTENANCE PAGES 1/4", u"", 33, 0},          // 20 MAINTENANCE 1/4
    {u" APPR TRANS    ", u"", -1, 0},                  // 21 APPR TRANS
    {u" SID TRANS    ", u"", -1, 0},                   // 22 SID TRANS
    {u"                     }", u"", -1, 0},           // 23 DIR TO
    {u"    HOLD   ", u"", -1, 0},                      // 24 HOLD
    {u"    WAYPOINTS   ", u"", -1, 0},                 // 25 WAYPOINTS
    {u"    NAVAID   ", u"", -1, 0},                    // 26 NAVAID
    {u"DEFINED WAYPOINT", u"", -1, 0},                 // 27 DEFINED WAYPOINT
    {u"DEFINED NAVAID", u"", -1, 0},                   // 28 DEFINED NAVAID
    {u"    DES FORECAST", u"", -1, 0},                 // 29 DES FORECAST
    {u"     SELECT FILE", u"", -1, 0},                 // 30 SELECT FILE
    {u"  CLOSEST AIRPORTS ", u"", -1, 1},              // 31 CLOSEST AIRPORTS
    {u"     FUEL PREDICTION", u"", -1, 1},             // 32 FUEL PREDICTION
    {u"  MAINTENANCE PAGES 2/4", u"", 37, 1},          // 33 MAINTENANCE 2/4
    {u"  PANEL INTERCONNECTION", u"", 35, 1},          // 34 PANEL INTERCONNECTION
    {u"  PANEL INTERCON DEBUG", u"", 34, 1},           // 35 PANEL INTERCON DEBUG
    {u"", u"", -1, 0},                                 // 36 company routes: title set on entry
    {u"  MAINTENANCE PAGES 3/4", u"", 38, 1},          // 37 MAINTENANCE 3/4
    {u"  MAINTENANCE PAGES 4/4", u"", 20, 1},          // 38 MAINTENANCE 4/4
};

// The routines the table gives as empty: they exist, so the engine treats the page as having
// them, and do nothing.
int32_t EmptyEnter() { return 0; }
int32_t EmptyLsk(int32_t, uint32_t) { return 0; }

// Fills one page record from its defaults: every other text empty, no routines, no context.
void FillDefaults(int32_t id) {
  CduPage& page = CDU_PageTable[static_cast<size_t>(id)];
  const PageDefaults& defaults = kPages[id];
  std::memset(&page, 0, sizeof page);
  CDU_SetText(page.Title, defaults.title);
  CDU_SetText(page.TitleSmall, defaults.titleSmall);
  page.NextPage = defaults.nextPage;
  page.ReturnPage = 0;
  page.Periodic = defaults.periodic;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Initialisation
// ---------------------------------------------------------------------------------------------

void CDU_InitPages() {
  for (int32_t id = 0; id < kCduPageCount; ++id) FillDefaults(id);
  FMS_ResetPageWords();  // the INIT, PROGRESS, DES FORECAST and FUEL PREDICTION data

  CDU_InitStatusPage();
  CDU_InitInitAPage();
  CDU_InitInitBPage();
  CDU_InitProgressPage();
  CDU_InitDesForecastPage();
  CDU_InitFuelPredPage();
  CDU_InitStrategicPage();
  CDU_InitTacticalPage();
  CDU_InitRefPage();
  CDU_InitWaypointPage();
  CDU_InitNavaidPage();
  CDU_InitDefWaypointPage();
  CDU_InitDefNavaidPage();
  CDU_InitFileListPage();
  CDU_InitClosestAirportsPage();
  CDU_InitCoRoutePage();
  CDU_InitMaintPages();
  CDU_InitInterconPages();
  CDU_InitFplnPageA();
  CDU_InitFplnPageB();
  CDU_InitLatRevPage();
  CDU_InitDuplNamePage();
  CDU_InitAirwaysPage();
  CDU_InitProcTurnPage();
  CDU_InitVertRevPageA();
  CDU_InitVertRevPageB();
  CDU_InitTakeoffPage();
  CDU_InitApproachPage();
  CDU_InitGoAroundPage();
  CDU_InitSidPage();
  CDU_InitStarPage();
  CDU_InitApprTransPage();
  CDU_InitSidTransPage();
  CDU_InitDirToPage();
  CDU_InitHoldPage();

  CDU_SetText(CDU_PageTable[CDU_PAGE_AC_STATUS].Title,
              FMS_AircraftVariant == kLongBodyVariant ? kStatusTitleLong : kStatusTitleShort);
  CDU_PageTable[CDU_PAGE_REF].OnEnter = EmptyEnter;
  CDU_PageTable[CDU_PAGE_REF].OnLeave = CDU_LeaveLinkedPage;
  CDU_PageTable[CDU_PAGE_CLOSEST_AIRPORTS].OnLsk = EmptyLsk;
  CDU_PageTable[CDU_PAGE_INTERCON].OnLeave = CDU_LeaveLinkedPage;
  CDU_PageTable[CDU_PAGE_INTERCON_DEBUG].OnLeave = CDU_LeaveLinkedPage;
  CDU_PageTable[CDU_PAGE_INTERCON_DEBUG].OnLsk = EmptyLsk;  // the debug page's keys do nothing
}
