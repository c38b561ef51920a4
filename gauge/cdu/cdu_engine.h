// The CDU page engine: the 39 pages, the page shown, the keys, the scratchpad, the message line
// and the advisory queue.
//
// Owns the CDU_ words declared below, defined in cdu_engine.cpp and written by the CDU only:
// the engine's own routines and keys (SELECT FILE's list position with the page's routines,
// cdu_files.cpp); the page routines (cdu_pages.cpp, cdu_latrev.cpp and the
// row fillers of cdu_parse.h) fill their pages' records in CDU_PageTable; the screen
// (cdu_screen.cpp) and the module callback (cdu.cpp) set and clear the redraw flags and the
// advisory shown; the flight guidance panel's speed knob steps CDU_V1Speed and CDU_V2Speed.
// The F-PLN scroll and the takeoff speeds follow the plans through
// CDU_ClampFplnScroll and CDU_ResetTakeoffSpeeds, which the plan code reaches through the
// routines the engine installs (FPLN_InstallPageRoutines).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/gauge_api.h"

// ---------------------------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------------------------

// A text of a page: at most 23 wide characters and a terminator.
inline constexpr int kCduTextUnits = 24;
inline constexpr int kCduTextMax = kCduTextUnits - 1;
// Label, data and small-data rows: 0-5 left side of rows 1-6, 6-11 right side.
inline constexpr int kCduRowTexts = 12;
inline constexpr int kCduRowsPerSide = 6;
inline constexpr int kCduPageCount = 39;

using CduText = char16_t[kCduTextUnits];
using CduEnterRoutine = int32_t (*)();
using CduLeaveRoutine = void (*)();
using CduLskRoutine = int32_t (*)(int32_t key, uint32_t mouseFlags);

// The texts of one screen: the page record's texts and the live copy the screen draws.
struct CduScreenTexts {
  CduText Title;
  CduText TitleSmall;
  CduText Label[kCduRowTexts];
  CduText Data[kCduRowTexts];
  CduText DataSmall[kCduRowTexts];
};

// One page. `Param` and `Param2` hold a number or a routine, so they are pointer-wide.
struct CduPage {
  CduText Title;
  CduText TitleSmall;
  CduText Label[kCduRowTexts];
  CduText Data[kCduRowTexts];
  CduText DataSmall[kCduRowTexts];
  int8_t NextPage;    // page NEXT PAGE goes to; -1 none
  int8_t ReturnPage;  // page to go back to, written by the calling page
  CduLskRoutine OnLsk;
  CduEnterRoutine OnEnter;
  CduLeaveRoutine OnLeave;
  int32_t Periodic;   // 1: re-entered on every refresh tick
  int32_t ArrowUp;
  int32_t ArrowDown;
  void* Context;
  void* Context2;
  intptr_t Param;
  intptr_t Param2;
  void* OnItemChosen;
};

// Page ids; the names are also the page names of the trace lines.
enum CduPageId : int32_t {
  CDU_PAGE_AC_STATUS = 0,
  CDU_AIRCRAFT_INIT_PAGE_A = 1,
  CDU_AIRCRAFT_INIT_PAGE_B = 2,
  CDU_FPLAN_PAGE_A = 3,
  CDU_FPLAN_PAGE_B = 4,
  CDU_LAT_REV = 5,
  CDU_DUPL_NAME = 6,
  CDU_AIRWAYS = 7,
  CDU_PROC_TURN = 8,
  CDU_STRATEGIC = 9,
  CDU_TACTICAL = 10,
  CDU_SID_PAGE = 11,
  CDU_STAR_PAGE = 12,
  CDU_VERT_REV = 13,
  CDU_VERT_REV_B = 14,
  CDU_PAGE_TO = 15,
  CDU_PAGE_APPR = 16,
  CDU_PAGE_GO_AROUND = 17,
  CDU_PAGE_PROG = 18,
  CDU_PAGE_REF = 19,
  CDU_PAGE_MAINT = 20,
  CDU_STAR_TRANS_PAGE = 21,
  CDU_SID_TRANS_PAGE = 22,
  CDU_DIR_TO_PAGE = 23,
  CDU_HOLD = 24,
  CDU_PAGE_WAYPOINT = 25,
  CDU_PAGE_NAVAID = 26,
  CDU_PAGE_DEF_WAYPOINT = 27,
  CDU_PAGE_DEF_NAVAID = 28,
  CDU_PAGE_DESCENT_FORECAST = 29,
  CDU_PAGE_FILE_LIST = 30,
  CDU_PAGE_CLOSEST_AIRPORTS = 31,
  CDU_PAGE_FUEL_PRED = 32,
  CDU_PAGE_MAINT2 = 33,
  CDU_PAGE_INTERCON = 34,
  CDU_PAGE_INTERCON_DEBUG = 35,
  CDU_PAGE_CO_RTE_LIST = 36,
  CDU_PAGE_MAINT3 = 37,
  CDU_PAGE_MAINT4 = 38,
};

// Line-select key numbers given to a page's OnLsk.
inline constexpr int32_t CDU_KEY_L1 = 0;
inline constexpr int32_t CDU_KEY_R1 = 6;
inline constexpr int32_t CDU_KEY_SLEW_FORWARD = 12;
inline constexpr int32_t CDU_KEY_SLEW_BACK = 13;

extern std::array<CduPage, kCduPageCount> CDU_PageTable;
extern int32_t CDU_CurrentPage;
extern CduScreenTexts CDU_ScreenLines;

// ---------------------------------------------------------------------------------------------
// Scratchpad, messages, advisories, flags and timers
// ---------------------------------------------------------------------------------------------

inline constexpr int kCduMessageCount = 11;
enum CduMessage : int32_t {
  CDU_MSG_NONE = 0,
  CDU_MSG_NOT_IN_DATABASE = 1,
  CDU_MSG_NOT_ALLOWED = 2,
  CDU_MSG_ENTRY_OUT_OF_RANGE = 3,
  CDU_MSG_LOW_POSITION_ACCURACY = 4,
  CDU_MSG_PANEL_STATE_SAVED = 5,
  CDU_MSG_PANEL_STATE_LOADED = 6,
  CDU_MSG_FORMAT_ERROR = 7,
  CDU_MSG_FPLN_RETAINED = 8,
  CDU_MSG_OPERATION_FAILED = 9,
  CDU_MSG_OPERATION_SUCCESSFUL = 10,
  CDU_MSG_NOT_MODELLED = 11,
};
// Message texts by number; entry 0 is empty.
extern const std::array<const char16_t*, kCduMessageCount + 1> CDU_MessageTexts;

inline constexpr int kCduAdvisoryTextCount = 6;
inline constexpr int kCduAdvisoryQueue = 4;
enum CduAdvisory : int32_t {
  CDU_ADV_CRZ_ALT_INVALID = 1,
  CDU_ADV_CRZ_ALT_ABOVE_MAX = 2,
  CDU_ADV_RADIO_ONLY = 3,
  CDU_ADV_IRS_ONLY = 4,
  CDU_ADV_VERIFY_POSITION = 5,
  CDU_ADV_SPD_LIM_EXCEEDED = 6,
};
// Advisory texts by number; entry 0 is empty.
extern const std::array<const char16_t*, kCduAdvisoryTextCount + 1> CDU_AdvisoryTexts;

extern CduText CDU_Scratchpad;
extern int32_t CDU_MessageIndex;
extern std::array<int32_t, kCduAdvisoryQueue> CDU_AdvisoryIndex;
extern int32_t CDU_AdvisoryCount;
extern int32_t CDU_AdvisoryShown;

// Set by whoever changes the screen, cleared by the renderer.
extern int32_t CDU_Redraw;
extern int32_t CDU_ScratchRedraw;
extern int32_t CDU_ScrollUpFlag;
extern int32_t CDU_ScrollDownFlag;

// Timers in module updates.
inline constexpr int32_t kCduClrHoldUpdates = 24;   // CLR press to whole-scratchpad clear, plus one
inline constexpr int32_t kCduRefreshUpdates = 18;   // refresh countdown restart value
extern int32_t CDU_ClrHoldTimer;
extern int32_t CDU_RefreshCountdown;

// SELECT FILE: the first match listed and the names on the page (0-6). NEXT PAGE pages the
// list; the page itself (cdu_files.cpp) moves it with the slew keys and opens it at 0.
extern int32_t CDU_FileListFirst;
extern int32_t CDU_FileListShown;

// Lines the F-PLN pages are scrolled past the FROM line; FPLAN puts them back to 0.
extern int32_t CDU_FplnScroll;
// Takeoff speeds in knots (-1 none) and their texts, read by the displays.
extern int32_t CDU_V1Speed;
extern int32_t CDU_VRSpeed;
extern int32_t CDU_V2Speed;
extern CduText CDU_V1Text;
extern CduText CDU_V2Text;

// Pulls CDU_FplnScroll back inside the lines the three plans give; after every rebuilt display
// sequence (the plan code calls it through FPLN_InstallPageRoutines).
void CDU_ClampFplnScroll();
// Forgets the takeoff speeds (-1, empty texts): on every FMS reset, and when a plan goes back to
// its origin and destination.
void CDU_ResetTakeoffSpeeds();

// ---------------------------------------------------------------------------------------------
// Engine operations
// ---------------------------------------------------------------------------------------------

// Writes `text` into a page text, cut to 23 characters.
void CDU_SetText(CduText& row, std::u16string_view text);
// The length of a page text.
int CDU_TextLength(const CduText& row);

// Enters page `id`; returns the result of its enter routine, 0 without one. An id outside the
// table is logged and changes nothing.
int32_t CDU_GotoPage(int32_t id);
// Enters the current page again without leaving it.
void CDU_RefreshCurrentPage();

// Sets a plan's cruise altitude (ft) as the INIT page's CRZ FL entry does: the plan's legs
// without an altitude constraint take it, and the CRZ WIND texts of INIT A and FUEL PREDICTION
// are written again (defined with the INIT pages, cdu_init.cpp).
struct FlightPlan;
void CDU_SetCruiseAltitude(FlightPlan* plan, int32_t altitudeFt);
// Rewrites the cruise-level texts of INIT A, INIT B and PROGRESS (cdu_init.cpp).
void CDU_RefreshCruiseLevelTexts();
// Rewrites the V1 and V2 texts of the take-off page. Not simulated yet: nothing.
void CDU_FormatVSpeedTexts();
void CDU_ClearScratchpad();
// Page `id`'s record in CDU_PageTable.
CduPage& CDU_Page(int32_t id);
// The scratchpad's text, up to its end.
std::u16string_view CDU_ScratchpadText();
// The end of a key that took its entry: redraw, the scratchpad cleared, page `page` entered.
void CDU_AcceptEntry(int32_t page);
void CDU_ShowMessage(int32_t message);
// Queues advisory `id` unless it is queued already or the queue is full; returns the position
// examined.
int32_t CDU_PostAdvisory(int32_t id);
// Removes the first queued `id`; returns 1 when one was removed.
int32_t CDU_RemoveAdvisory(int32_t id);
// Removes the advisory shown; returns 0 when the queue was empty.
int32_t CDU_ClearFirstAdvisory();
// The FMS reset: page data to defaults (the three plans emptied, the primary plan's cruise
// altitude kCduDefaultCruiseFt) and every page record filled again.
inline constexpr int32_t kCduDefaultCruiseFt = 35000;
void CDU_InitPageTable();

// Writes the trace line of a page's line-select handler ("--> user input:<page>, LSK ...").
void CDU_TraceLsk(const char* pageName, int32_t key);

// One update's CLR hold step and refresh tick (the CDU module runs them in this order).
void CDU_RunClrHoldTimer();
void CDU_RunRefreshTick();
// The page guards, checked before every render.
void CDU_ApplyPageGuards();

// The text the scratchpad row shows now: the advisory shown, else the message, else the
// scratchpad with its scroll arrows. Returns 1 when it is the advisory. The row takes 24
// characters: an advisory text may fill it.
inline constexpr int kCduScratchRowUnits = 25;
using CduScratchRow = char16_t[kCduScratchRowUnits];
int32_t CDU_ScratchpadRowText(CduScratchRow& out);

// ---------------------------------------------------------------------------------------------
// Keys (host mouse-callback shape; every one returns 1)
// ---------------------------------------------------------------------------------------------

int32_t CDU_KeyInit(MousePoint*, uint32_t);
int32_t CDU_KeyDirTo(MousePoint*, uint32_t);
int32_t CDU_KeyRef(MousePoint*, uint32_t);
int32_t CDU_KeyNextPage(MousePoint*, uint32_t);
int32_t CDU_KeyStrat(MousePoint*, uint32_t);
int32_t CDU_KeyTact(MousePoint*, uint32_t);
int32_t CDU_KeyFplan(MousePoint*, uint32_t);
int32_t CDU_KeyToAppr(MousePoint*, uint32_t);
int32_t CDU_KeyProgress(MousePoint*, uint32_t);
int32_t CDU_KeyClr(MousePoint*, uint32_t mouseFlags);

// Appends one typed character to the scratchpad.
void CDU_TypeCharacter(char16_t c);
// Calls the shown page's line-select handler with `key`.
void CDU_PressLsk(int32_t key, uint32_t mouseFlags);

// One key routine per character and per line-select key.
template <char16_t kChar>
int32_t CDU_KeyChar(MousePoint*, uint32_t) {
  CDU_TypeCharacter(kChar);
  return 1;
}
template <int32_t kKey>
int32_t CDU_KeyLsk(MousePoint*, uint32_t mouseFlags) {
  CDU_PressLsk(kKey, mouseFlags);
  return 1;
}

// The page initialisation routines, run by CDU_InitPageTable in page order.
void CDU_InitPages();
// The leave routine shared by REF INDEX and the two interconnection pages.
void CDU_LeaveLinkedPage();
