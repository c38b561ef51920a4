/*
 * The departure and arrival pages: SID (11), STAR (12), APPR TRANS (21) and SID TRANS (22).
 *
 * The SID page lists the origin's runways on the right and its SIDs on the left; the STAR page
 * the destination's approaches on the right and its STARs on the left. Each column is a list of
 * five until something is chosen in it; then it shows the choice on its first row and the rest
 * of the list, shortened, below "REMAINING":
 *
 *        SID      EGKK                     SID      EGKK
 *    MAY2M                  08R       MAY2M <SEL>    <SEL>    26L
 *    SAM2P                  26L        TRANS             EOSID
 *                                     NONE
 *                                     REMAINING     REMAINING
 *                                      SIDS                RWYS
 *                                     MAY2M                 08R
 *                       RETURN>       SAM2P
 *                                     *INSERT           RETURN>
 *
 * The SIDs of the chosen runway come first, "REMAINING" labels the SIDs of every runway after
 * them. INSERT (L6, with a runway) makes the runway the plan's first (or last) fix and, when a
 * procedure with transitions is chosen, opens the transition page; else it inserts the
 * procedures and returns to the page the lateral revision was opened from. "CLR" on a chosen
 * line takes the choice and its legs out of the plan. The slew keys move every list of the page
 * shown by one.
 *
 * The choices stay across visits until CLR or a new choice in the same column.
 */
#include "cdu/cdu_proc.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "cdu/cdu_engine.h"
#include "cdu/cdu_parse.h"
#include "cdu/cdu_vertrev.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/fpln_proc.h"

// ---------------------------------------------------------------------------------------------
// Words
// ---------------------------------------------------------------------------------------------

int32_t CDU_SelSid = -1;
int32_t CDU_SelSidTrans = -1;
int32_t CDU_SelStar = -1;
int32_t CDU_SelStarTrans = -1;
int32_t CDU_SelApprTrans = -1;
int32_t CDU_SelAppr = -1;

CduProcNameList CDU_SidNames{};
int32_t CDU_SidCount = 0;
CduProcNameList CDU_SidTransNames{};
int32_t CDU_SidTransCount = 0;
CduProcNameList CDU_StarNames{};
int32_t CDU_StarCount = 0;
CduProcNameList CDU_StarTransNames{};
int32_t CDU_StarTransCount = 0;
CduProcNameList CDU_ApprNames{};
int32_t CDU_ApprCount = 0;
CduProcNameList CDU_ApprTransNames{};
int32_t CDU_ApprTransCount = 0;

std::array<int32_t, NAV_MAX_AIRPORT_RUNWAYS> CDU_ProcRunways{};
int32_t CDU_ProcRunwayCount = 0;
std::array<int32_t, kCduProcScrollCount> CDU_ProcScrolls{};

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int32_t kFullRows = 5;       // a list without a choice
constexpr int32_t kShortRows = 2;      // the SID and STAR lists below a choice
constexpr int32_t kApprShortRows = 3;  // the approaches below a choice
constexpr int32_t kTransRows = 4;      // a transition list
constexpr int32_t kKeyL6 = 5;
constexpr int32_t kKeyR6 = 11;

constexpr const char16_t* kSidTitle = u"     SID      ";
constexpr const char16_t* kStarTitle = u"    STAR      ";
constexpr const char16_t* kApprTransTitle = u" APPR TRANS    ";
constexpr const char16_t* kSidTransTitle = u" SID TRANS    ";
constexpr std::u16string_view kSel = u"<SEL>";
constexpr std::u16string_view kClr = u"CLR";
constexpr const char16_t* kNone = u"NONE";
constexpr const char16_t* kRemaining = u"REMAINING";
constexpr const char16_t* kTransLabel = u" TRANS";

// The SIDs (STARs) listed for the chosen runway, before the common ones.
int gSidFirstPass = 0;
int gStarFirstPass = 0;

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

std::u16string Bounded(const char16_t* text, size_t units) {
  std::u16string out;
  for (size_t i = 0; i < units && text[i] != u'\0'; ++i) out += text[i];
  return out;
}

std::u16string NameAt(const CduProcNameList& names, int32_t count, int32_t index) {
  if (index < 0 || index >= count || index >= kCduProcListCapacity) return {};
  return Bounded(names[static_cast<size_t>(index)].data(), PROC_NAME_UNITS);
}

std::u16string AirportIdent(int32_t record) {
  return FPLN_ValidRecord(record) ? Bounded(NAV_Records[record].Ident, kNavIdentUnits) : std::u16string();
}

std::u16string RunwayIdent(int32_t runway) {
  if (NAV_Runways == nullptr || runway < 0 || runway >= NAV_RunwayCount) return {};
  return Bounded(NAV_Runways[runway].RunwayId, std::size(NAV_Runways[runway].RunwayId));
}

bool ScratchIsClr() { return CDU_ScratchpadText() == kClr; }

// ---------------------------------------------------------------------------------------------
// Page records
// ---------------------------------------------------------------------------------------------

FlightPlan* PagePlan(int32_t pageId) { return CDU_RevisedPlan(pageId); }

int32_t PageParam(int32_t pageId) { return static_cast<int32_t>(CDU_Page(pageId).Param); }
void SetPageParam(int32_t pageId, int32_t value) { CDU_Page(pageId).Param = value; }

// The page behind a page's opener (the F-PLN page behind LAT REV), which INSERT goes back to.
int32_t PageBehindOpener(int32_t pageId) {
  int32_t opener = CDU_Page(pageId).ReturnPage;
  return opener >= 0 && opener < kCduPageCount ? CDU_Page(opener).ReturnPage : -1;
}

// Opens a transition page from its procedure page with the same plan and runway.
void OpenTransitionPage(int32_t from, int32_t to) {
  CduPage& source = CDU_Page(from);
  CduPage& target = CDU_Page(to);
  target.Context = source.Context;
  target.Context2 = source.Context2;
  target.Param = source.Param;
  target.ReturnPage = static_cast<int8_t>(from);
  CDU_GotoPage(to);
}

// The chosen runway of a page when it is one of the airport's, else -1.
int32_t ChosenRunway(int32_t pageId, int32_t airport) {
  int32_t runway = PageParam(pageId);
  return FPLN_AirportHasRunway(airport, runway) ? runway : -1;
}

void ResetScrolls(std::initializer_list<CduProcScroll> scrolls) {
  for (CduProcScroll s : scrolls) CDU_ProcScrolls[static_cast<size_t>(s)] = 0;
}

int32_t& Scroll(CduProcScroll s) { return CDU_ProcScrolls[static_cast<size_t>(s)]; }

// Moves a list's scroll by the slew key: forward while an entry lies below the shown ones, back
// to 0 at least.
void SlewScroll(int32_t key, CduProcScroll s, int32_t shown, int32_t count) {
  int32_t& scroll = Scroll(s);
  if (key == CDU_KEY_SLEW_FORWARD && scroll + shown < count) ++scroll;
  if (key == CDU_KEY_SLEW_BACK) scroll = std::max(scroll - 1, 0);
}

// A selection that still names an entry of its list, else -1.
int32_t Selected(int32_t selection, int32_t count) {
  return selection >= 0 && selection < count && selection < kCduProcListCapacity ? selection : -1;
}

// The selection after a transition list was read: the only one preselected, none for an empty
// list, else the one chosen before when it is still in the list.
int32_t PreselectedTransition(int32_t selection, int32_t count) {
  if (count == 1) return 0;
  return Selected(selection, count);
}

// The templates: title, small title, labels and RETURN>.
void FillTemplate(int32_t pageId, const char16_t* title, const char16_t* titleSmall,
                  std::initializer_list<std::pair<int, const char16_t*>> labels) {
  CduPage& page = CDU_Page(pageId);
  CDU_SetText(page.Title, title);
  CDU_SetText(page.TitleSmall, titleSmall);
  for (const auto& [row, text] : labels) CDU_SetText(page.Label[row], text);
  CDU_SetText(page.Data[kCduR6], u"RETURN>");
  page.NextPage = -1;
  page.Param = -1;
}

// ---------------------------------------------------------------------------------------------
// The procedure columns (SIDs and STARs, on the left)
// ---------------------------------------------------------------------------------------------

struct RouteColumn {
  CduProcNameList& names;
  int32_t& count;
  int& firstPass;
  int32_t selection;
  CduProcScroll scroll;
  const char16_t* listLabel;  // "SIDS", "STARS"
};

// The left column: the list read anew and shown whole, or the choice above the list.
void FillRouteColumn(int32_t pageId, RouteColumn column, bool sid, const std::u16string& airport,
                     const std::u16string& runway) {
  CduPage& page = CDU_Page(pageId);
  int32_t first = Scroll(column.scroll);
  if (column.selection < 0) {
    const char16_t* filter = runway.empty() ? nullptr : runway.c_str();
    int firstPass = 0;
    column.count = sid ? PROC_ListSids(column.names, firstPass, airport.c_str(), filter)
                       : PROC_ListStars(column.names, firstPass, airport.c_str(), filter);
    column.firstPass = firstPass;
    for (int row = kCduL1; row <= kCduL5; ++row) CDU_SetText(page.Label[row], u"");
    CDU_SetText(page.DataSmall[kCduL3], u"");
    CDU_ForEachRow(0, kFullRows, first, column.count, CDU_FillProcedureRow, column.names.data(), pageId, 0);
    // "REMAINING" stands above the first listed route not tied to the runway, when one follows.
    int32_t remainingRow = column.firstPass - first;
    if (remainingRow >= 1 && remainingRow <= 4 && column.firstPass < column.count) {
      CDU_SetText(page.Label[remainingRow], kRemaining);
    }
    return;
  }
  CDU_SetText(page.Data[kCduL1], NameAt(column.names, column.count, column.selection) + u" " + std::u16string(kSel));
  CDU_SetText(page.Data[kCduL2], kNone);
  CDU_SetText(page.DataSmall[kCduL2], u"");
  CDU_SetText(page.DataSmall[kCduL3], kRemaining);
  CDU_SetText(page.Data[kCduL3], u"");
  CDU_ForEachRow(3, kShortRows, first, column.count, CDU_FillProcedureRow, column.names.data(), pageId, 0);
  for (int row : {kCduL1, kCduL3, kCduL5}) CDU_SetText(page.Label[row], u"");
  CDU_SetText(page.Label[kCduL2], kTransLabel);
  CDU_SetText(page.Label[kCduL4], column.listLabel);
}

// A left key on a procedure column: L1-L5 choose while nothing is chosen; with a choice "CLR" on
// L1 takes it away and L4, L5 choose again. Returns 1 when the page changed.
int32_t RouteColumnKey(int32_t key, int32_t& selection, int32_t count, CduProcScroll scroll) {
  int32_t row = key - CDU_KEY_L1;
  if (selection < 0) {
    int32_t i = row + Scroll(scroll);
    if (i >= count) return 0;
    selection = i;
    return 1;
  }
  if (row == 0 && ScratchIsClr()) {
    selection = -1;
    return 2;
  }
  if (row < 3) return 0;
  int32_t i = Scroll(scroll) + row - 3;
  if (i >= count) return 0;
  selection = i;
  return 1;
}

// The threshold of a runway, micro-degrees.
void Threshold(int32_t runway, int32_t& lat, int32_t& lon) {
  lat = NAV_Runways[runway].Lat;
  lon = NAV_Runways[runway].Lon;
}

// ---------------------------------------------------------------------------------------------
// Transition columns
// ---------------------------------------------------------------------------------------------

// A transition column of APPR TRANS or SID TRANS: the procedure on row 1 ("NONE" without one),
// then the transitions from row 2, or the chosen one on row 2.
void FillTransitionColumn(int32_t pageId, bool right, const std::u16string& procedure, const CduProcNameList& names,
                          int32_t count, int32_t selection, CduProcScroll scroll) {
  CduPage& page = CDU_Page(pageId);
  int side = right ? kCduRowsPerSide : 0;
  std::u16string sel(kSel);
  if (procedure.empty()) {
    CDU_SetText(page.Data[side + kCduL1], kNone);
  } else {
    CDU_SetText(page.Data[side + kCduL1], right ? sel + u" " + procedure : procedure + u" " + sel);
  }
  int32_t chosen = Selected(selection, count);
  if (chosen < 0) {
    CDU_ForEachRow(1, kTransRows, Scroll(scroll), count, CDU_FillProcedureRow, names.data(), pageId, side);
    if (count == 0) CDU_SetText(page.Data[side + kCduL2], kNone);
  } else {
    std::u16string name = NameAt(names, count, chosen);
    CDU_SetText(page.Data[side + kCduL2], right ? sel + u" " + name : name + u" " + sel);
    for (int row = kCduL3; row <= kCduL5; ++row) CDU_SetText(page.Data[side + row], u"");
  }
  CDU_SetText(page.Label[side + kCduL2], right ? u"TRANS " : kTransLabel);
}

// A key on rows 2-5 of a transition column: chooses the transition shown there; "CLR" on row 2
// chooses the only transition, or none.
bool TransitionKey(int32_t row, int32_t& selection, int32_t count, CduProcScroll scroll) {
  if (row < 1 || row > 4) return false;
  if (row == 1 && ScratchIsClr()) {
    selection = count == 1 ? 0 : -1;
    CDU_ClearScratchpad();
    return true;
  }
  if (Selected(selection, count) >= 0) return false;
  int32_t i = Scroll(scroll) + row - 1;
  if (i >= count) return false;
  selection = i;
  return true;
}

// The transition a page inserts: the chosen one while its list is not empty, else none.
std::u16string ChosenTransition(const CduProcNameList& names, int32_t count, int32_t selection) {
  return count != 0 ? NameAt(names, count, Selected(selection, count)) : std::u16string();
}

const char16_t* OrNull(const std::u16string& text) { return text.empty() ? nullptr : text.c_str(); }

// One transition list of a transition page.
struct TransitionList {
  const int32_t* count;
  const int32_t* selection;
  CduProcScroll scroll;
};

// One list's window on a page: its first row shown, the rows it shows and its length.
struct ListWindow {
  int32_t first, rows, count;
};

// Adds one list to the page's arrows (cleared before the first): up while it is scrolled, down
// while it has rows below its window.
void AddListArrows(CduPage& page, const ListWindow& w) {
  if (w.first != 0) page.ArrowUp = 1;
  if (w.first + w.rows < w.count) page.ArrowDown = 1;
}

// What every transition page shows besides its columns: its title with the airport, "<INSERT"
// while a transition is chosen from a list that is not empty, and the arrows of its lists.
void FinishTransitionPage(int32_t pageId, const char16_t* title, const std::u16string& airport,
                          std::initializer_list<TransitionList> lists) {
  CduPage& page = CDU_Page(pageId);
  CDU_SetText(page.Title, title + airport);
  bool chosen = false;
  page.ArrowUp = page.ArrowDown = 0;
  for (const TransitionList& list : lists) {
    chosen = chosen || Selected(*list.selection, *list.count) >= 0;
    AddListArrows(page, {Scroll(list.scroll), kTransRows, *list.count});
  }
  CDU_SetText(page.Data[kCduL6], chosen ? u"<INSERT" : u"");
}

// The slew keys of a transition page move each of its lists; false for another key.
bool SlewTransitions(int32_t pageId, int32_t key, std::initializer_list<TransitionList> lists) {
  if (key != CDU_KEY_SLEW_FORWARD && key != CDU_KEY_SLEW_BACK) return false;
  for (const TransitionList& list : lists) SlewScroll(key, list.scroll, kTransRows, *list.count);
  CDU_GotoPage(pageId);
  return true;
}

constexpr TransitionList kApprTransList = {&CDU_ApprTransCount, &CDU_SelApprTrans, CDU_SCROLL_APPR_TRANS};
constexpr TransitionList kStarTransList = {&CDU_StarTransCount, &CDU_SelStarTrans, CDU_SCROLL_STAR_TRANS};
constexpr TransitionList kSidTransList = {&CDU_SidTransCount, &CDU_SelSidTrans, CDU_SCROLL_SID_TRANS};

// Inserts the chosen STAR and approach into the plan (the STAR page's INSERT and APPR TRANS's).
void InsertArrival(FlightPlan* plan, int32_t runway, const std::u16string& starTransition,
                   const std::u16string& approachTransition) {
  int32_t lat = 0, lon = 0;
  Threshold(runway, lat, lon);
  std::u16string star = NameAt(CDU_StarNames, CDU_StarCount, CDU_SelStar);
  std::u16string approach = NameAt(CDU_ApprNames, CDU_ApprCount, CDU_SelAppr);
  if (!star.empty()) FPLN_InsertStar(plan, star.c_str(), RunwayIdent(runway).c_str(), OrNull(starTransition), lat, lon);
  if (!approach.empty()) FPLN_InsertApproach(plan, approach.c_str(), OrNull(approachTransition), lat, lon);
  if (star.empty() && approach.empty()) FPLN_RecomputeAll();
}

// What the SID and STAR pages share: a procedure column on the left (SIDs, STARs), a list on
// the right (runways, approaches).
struct ProcedurePage {
  int32_t id;
  int32_t* selection;
  int32_t* count;
  int32_t* transition;
  CduProcScroll routeScroll;
  CduProcScroll listScroll;
  int32_t listCount;
  int32_t listShown;  // rows the right list shows now
  void (*deleteLegs)(FlightPlan*);
};

// L1-L5, R6 and the slew keys of the SID and STAR pages; -1 for another key.
int32_t ProcedurePageKey(const ProcedurePage& p, FlightPlan* plan, int32_t key) {
  if (key >= CDU_KEY_L1 && key < kKeyL6) {
    int32_t changed = RouteColumnKey(key, *p.selection, *p.count, p.routeScroll);
    if (changed == 0) return 0;
    *p.transition = -1;
    ResetScrolls({p.routeScroll, p.listScroll});
    if (changed == 2) {
      p.deleteLegs(plan);
      FPLN_RecomputeAll();
      CDU_ClearScratchpad();
    }
    CDU_GotoPage(p.id);
    return 1;
  }
  if (key == kKeyR6) {
    ResetScrolls({p.routeScroll, p.listScroll});
    SetPageParam(p.id, 0);
    CDU_GotoPage(PageBehindOpener(p.id));
    return 1;
  }
  if (key == CDU_KEY_SLEW_FORWARD || key == CDU_KEY_SLEW_BACK) {
    SlewScroll(key, p.listScroll, p.listShown, p.listCount);
    SlewScroll(key, p.routeScroll, *p.selection >= 0 ? kShortRows : kFullRows, *p.count);
    CDU_GotoPage(p.id);
    return 1;
  }
  return -1;
}

// The entry of a right-column list that key row `row` (0-4) names: any row without a choice,
// the rows from `shortFirst` with one; -1 none.
int32_t ListIndex(bool chosen, int32_t row, int32_t scroll, int32_t shortFirst, int32_t count) {
  int32_t i = -1;
  if (!chosen) {
    i = row + scroll;
  } else if (row >= shortFirst) {
    i = scroll + row - shortFirst;
  }
  return i < count ? i : -1;
}

}  // namespace

void CDU_ResetProcSelections() {
  CDU_SelSid = CDU_SelSidTrans = CDU_SelStar = CDU_SelStarTrans = CDU_SelApprTrans = CDU_SelAppr = -1;
  CDU_SidCount = 0;
  CDU_ApprCount = 0;
}

// ---------------------------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------------------------

void CDU_InitSidPage() {
  CDU_ResetProcSelections();
  CDU_ProcScrolls.fill(0);
  FillTemplate(CDU_SID_PAGE, kSidTitle, u"         FROM ", {{kCduL1, u" SIDS"}, {kCduR1, u"RWYS "}});
  CduPage& page = CDU_Page(CDU_SID_PAGE);
  page.OnEnter = CDU_RefreshSidPage;
  page.OnLsk = CDU_SidPageLsk;
}

void CDU_InitStarPage() {
  FillTemplate(CDU_STAR_PAGE, kStarTitle, u"          TO ", {{kCduL1, u" STARS"}, {kCduR1, u"APPRS "}});
  CduPage& page = CDU_Page(CDU_STAR_PAGE);
  page.OnEnter = CDU_RefreshStarPage;
  page.OnLsk = CDU_StarPageLsk;
}

void CDU_InitApprTransPage() {
  FillTemplate(CDU_STAR_TRANS_PAGE, kApprTransTitle, u"            TO ",
               {{kCduL1, u" STAR"}, {kCduL2, kTransLabel}, {kCduR1, u"APPR "}, {kCduR2, u"TRANS "}});
  CduPage& page = CDU_Page(CDU_STAR_TRANS_PAGE);
  page.OnEnter = CDU_RefreshApprTransPage;
  page.OnLsk = CDU_ApprTransPageLsk;
}

void CDU_InitSidTransPage() {
  FillTemplate(CDU_SID_TRANS_PAGE, kSidTransTitle, u"           TO", {{kCduL1, u" SID"}, {kCduL2, kTransLabel}});
  CduPage& page = CDU_Page(CDU_SID_TRANS_PAGE);
  page.OnEnter = CDU_RefreshSidTransPage;
  page.OnLsk = CDU_SidTransPageLsk;
}

// ---------------------------------------------------------------------------------------------
// SID page
// ---------------------------------------------------------------------------------------------

int32_t CDU_RefreshSidPage() {
  FlightPlan* plan = PagePlan(CDU_SID_PAGE);
  if (plan == nullptr) return 0;
  CduPage& page = CDU_Page(CDU_SID_PAGE);
  std::u16string origin = AirportIdent(plan->Origin);
  CDU_SetText(page.Title, kSidTitle + origin);

  // Right column: the runways.
  int32_t runway = ChosenRunway(CDU_SID_PAGE, plan->Origin);
  CDU_ProcRunwayCount = 0;
  if (FPLN_ValidRecord(plan->Origin) && NAV_Records[plan->Origin].Type == NAV_TYPE_AIRPORT) {
    const NavRecord& airport = NAV_Records[plan->Origin];
    int32_t count = std::clamp(airport.Data[NAV_DATA_RUNWAY_COUNT], 0, NAV_MAX_AIRPORT_RUNWAYS);
    for (int32_t i = 1; i <= count; ++i) {
      int32_t r = airport.Data[i];
      if (r != runway && FPLN_AirportHasRunway(plan->Origin, r)) CDU_ProcRunways[static_cast<size_t>(CDU_ProcRunwayCount++)] = r;
    }
  }
  int32_t runwayFirst = Scroll(CDU_SCROLL_SID_RUNWAYS);
  if (runway < 0) {
    for (int row : {kCduR1, kCduR2, kCduR4}) CDU_SetText(page.Label[row], u"");
    CDU_SetText(page.DataSmall[kCduR3], u"");
    CDU_SetText(page.Data[kCduL6], u"");
    CDU_ForEachRow(0, kFullRows, runwayFirst, CDU_ProcRunwayCount, CDU_FillRunwayRow, CDU_ProcRunways.data(),
                   CDU_SID_PAGE, 0);
  } else {
    CDU_SetText(page.Data[kCduR1], std::u16string(kSel) + u"    " + RunwayIdent(runway));
    CDU_SetText(page.Label[kCduR2], u"EOSID");
    CDU_SetText(page.Data[kCduR2], u"");
    CDU_SetText(page.DataSmall[kCduR2], u"");
    CDU_SetText(page.DataSmall[kCduR3], kRemaining);
    CDU_SetText(page.Data[kCduR3], u"");
    CDU_SetText(page.Label[kCduR4], u"RWYS");
    CDU_SetText(page.Data[kCduL6], u"*INSERT");
    CDU_ForEachRow(3, kShortRows, runwayFirst, CDU_ProcRunwayCount, CDU_FillRunwayRow, CDU_ProcRunways.data(),
                   CDU_SID_PAGE, 0);
  }

  // Left column: the SIDs.
  CDU_SelSid = Selected(CDU_SelSid, CDU_SidCount);
  FillRouteColumn(CDU_SID_PAGE,
                  {CDU_SidNames, CDU_SidCount, gSidFirstPass, CDU_SelSid, CDU_SCROLL_SIDS, u"SIDS"}, true, origin,
                  RunwayIdent(runway));

  int32_t sidFirst = Scroll(CDU_SCROLL_SIDS);
  page.ArrowUp = page.ArrowDown = 0;
  AddListArrows(page, {runwayFirst, runway >= 0 ? kShortRows : kFullRows, CDU_ProcRunwayCount});
  AddListArrows(page, {sidFirst, CDU_SelSid >= 0 ? kShortRows : kFullRows, CDU_SidCount});
  return 1;
}

int32_t CDU_SidPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_SID_PAGE", key);
  FlightPlan* plan = PagePlan(CDU_SID_PAGE);
  if (plan == nullptr) return 0;
  int32_t runway = ChosenRunway(CDU_SID_PAGE, plan->Origin);
  const ProcedurePage page = {CDU_SID_PAGE,          &CDU_SelSid,          &CDU_SidCount,
                              &CDU_SelSidTrans,      CDU_SCROLL_SIDS,      CDU_SCROLL_SID_RUNWAYS,
                              CDU_ProcRunwayCount,   runway >= 0 ? kShortRows : kFullRows,
                              FPLN_DeleteSidLegs};
  if (int32_t done = ProcedurePageKey(page, plan, key); done >= 0) return done;

  if (key >= CDU_KEY_R1 && key < kKeyR6) {
    int32_t row = key - CDU_KEY_R1;
    if (runway >= 0 && row == 0 && ScratchIsClr()) {
      SetPageParam(CDU_SID_PAGE, -1);
      FPLN_ClearPlanRunway(plan, true);
      FPLN_DeleteSidLegs(plan);
      FPLN_RecomputeAll();
      ResetScrolls({CDU_SCROLL_SID_RUNWAYS, CDU_SCROLL_SIDS});
      CDU_FplnScroll = 0;
      CDU_AcceptEntry(CDU_SID_PAGE);
      return 1;
    }
    int32_t i = ListIndex(runway >= 0, row, Scroll(CDU_SCROLL_SID_RUNWAYS), 3, CDU_ProcRunwayCount);
    if (i < 0) return 0;
    SetPageParam(CDU_SID_PAGE, CDU_ProcRunways[static_cast<size_t>(i)]);
    ResetScrolls({CDU_SCROLL_SID_RUNWAYS, CDU_SCROLL_SIDS});
    CDU_GotoPage(CDU_SID_PAGE);
    return 1;
  }
  if (key == kKeyL6) {
    if (runway < 0 || FPLN_SetPlanRunway(plan, true, runway) < 0) return 0;
    ResetScrolls({CDU_SCROLL_SID_RUNWAYS, CDU_SCROLL_SIDS});
    FMS_SetTakeoffShift(0);  // the reference goes back to the new runway's threshold
    int32_t lat = 0, lon = 0;
    Threshold(runway, lat, lon);
    FMS_SetReferencePosition(lat, lon);
    std::u16string sid = NameAt(CDU_SidNames, CDU_SidCount, CDU_SelSid);
    if (!sid.empty()) {
      CDU_SidTransCount =
          PROC_ListSidTransitions(CDU_SidTransNames, AirportIdent(plan->Origin).c_str(), sid.c_str());
      if (CDU_SidTransCount != 0) {
        CDU_SelSidTrans = PreselectedTransition(CDU_SelSidTrans, CDU_SidTransCount);
        OpenTransitionPage(CDU_SID_PAGE, CDU_SID_TRANS_PAGE);
        return 1;
      }
      CDU_SelSidTrans = -1;
      FPLN_InsertSid(plan, sid.c_str(), RunwayIdent(runway).c_str(), nullptr, lat, lon);
    } else {
      FPLN_RecomputeAll();
    }
    CDU_GotoPage(PageBehindOpener(CDU_SID_PAGE));
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// STAR page
// ---------------------------------------------------------------------------------------------

namespace {

// The approach chosen on the STAR page: its runway (Param) known and its name listed; -1 none.
int32_t ChosenApproach(int32_t airport) {
  if (ChosenRunway(CDU_STAR_PAGE, airport) < 0) return -1;
  return Selected(CDU_SelAppr, CDU_ApprCount);
}

}  // namespace

int32_t CDU_RefreshStarPage() {
  FlightPlan* plan = PagePlan(CDU_STAR_PAGE);
  if (plan == nullptr) return 0;
  CduPage& page = CDU_Page(CDU_STAR_PAGE);
  std::u16string destination = AirportIdent(plan->Destination);
  CDU_SetText(page.Title, kStarTitle + destination);

  // Right column: the approaches, read on every entry.
  CDU_ApprCount = PROC_ListApproaches(CDU_ApprNames, destination.c_str());
  int32_t approach = ChosenApproach(plan->Destination);
  int32_t approachFirst = Scroll(CDU_SCROLL_APPROACHES);
  std::u16string runway;
  if (approach < 0) {
    CDU_SetText(page.Data[kCduR2], u"");
    CDU_SetText(page.DataSmall[kCduR2], u"");
    CDU_SetText(page.Label[kCduR3], u"");
    // A runway passed in without an approach can be inserted alone.
    CDU_SetText(page.Data[kCduL6], ChosenRunway(CDU_STAR_PAGE, plan->Destination) >= 0 ? u"*INSERT" : u"");
    CDU_ForEachRow(0, kFullRows, approachFirst, CDU_ApprCount, CDU_FillProcedureRow, CDU_ApprNames.data(),
                   CDU_STAR_PAGE, kCduRowsPerSide);
  } else {
    CDU_SetText(page.Data[kCduR1], std::u16string(kSel) + u" " + NameAt(CDU_ApprNames, CDU_ApprCount, approach));
    CDU_SetText(page.DataSmall[kCduR2], kRemaining);
    CDU_SetText(page.Data[kCduR2], u"");
    CDU_SetText(page.Data[kCduL6], u"*INSERT");
    CDU_ForEachRow(2, kApprShortRows, approachFirst, CDU_ApprCount, CDU_FillProcedureRow, CDU_ApprNames.data(),
                   CDU_STAR_PAGE, kCduRowsPerSide);
    CDU_SetText(page.Label[kCduR1], u"");
    CDU_SetText(page.Label[kCduR3], u"APPRS");
    runway = RunwayIdent(ChosenRunway(CDU_STAR_PAGE, plan->Destination));
  }

  // Left column: the STARs for the approach's runway.
  CDU_SelStar = Selected(CDU_SelStar, CDU_StarCount);
  FillRouteColumn(CDU_STAR_PAGE,
                  {CDU_StarNames, CDU_StarCount, gStarFirstPass, CDU_SelStar, CDU_SCROLL_STARS, u"STARS"}, false,
                  destination, runway);

  int32_t starFirst = Scroll(CDU_SCROLL_STARS);
  page.ArrowUp = page.ArrowDown = 0;
  AddListArrows(page, {approachFirst, approach >= 0 ? kApprShortRows : kFullRows, CDU_ApprCount});
  AddListArrows(page, {starFirst, CDU_SelStar >= 0 ? kShortRows : kFullRows, CDU_StarCount});
  return 1;
}

int32_t CDU_StarPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_STAR_PAGE", key);
  FlightPlan* plan = PagePlan(CDU_STAR_PAGE);
  if (plan == nullptr) return 0;
  int32_t approach = ChosenApproach(plan->Destination);
  const ProcedurePage page = {CDU_STAR_PAGE,     &CDU_SelStar,       &CDU_StarCount,
                              &CDU_SelStarTrans, CDU_SCROLL_STARS,   CDU_SCROLL_APPROACHES,
                              CDU_ApprCount,     approach >= 0 ? kApprShortRows : kFullRows,
                              FPLN_DeleteStarLegs};
  if (int32_t done = ProcedurePageKey(page, plan, key); done >= 0) return done;

  if (key >= CDU_KEY_R1 && key < kKeyR6) {
    int32_t row = key - CDU_KEY_R1;
    if (approach >= 0 && row == 0 && ScratchIsClr()) {
      SetPageParam(CDU_STAR_PAGE, -1);
      FPLN_ClearPlanRunway(plan, false);
      CDU_SelAppr = CDU_SelApprTrans = -1;
      CDU_FplnScroll = 0;
      FPLN_DeleteApproachLegs(plan);
      FPLN_RecomputeAll();
      ResetScrolls({CDU_SCROLL_APPROACHES, CDU_SCROLL_STARS});
      CDU_AcceptEntry(CDU_STAR_PAGE);
      return 1;
    }
    // With an approach chosen the others are listed on rows 3-5.
    int32_t i = ListIndex(approach >= 0, row, Scroll(CDU_SCROLL_APPROACHES), 2, CDU_ApprCount);
    if (i < 0) return 0;
    CDU_SelAppr = i;
    CDU_SelApprTrans = -1;
    std::u16string name = NameAt(CDU_ApprNames, CDU_ApprCount, i);
    SetPageParam(CDU_STAR_PAGE, PROC_FindApproachRunway(plan->Destination, name.c_str()));
    ResetScrolls({CDU_SCROLL_APPROACHES, CDU_SCROLL_STARS});
    CDU_GotoPage(CDU_STAR_PAGE);
    return 1;
  }
  if (key == kKeyL6) {
    int32_t runway = ChosenRunway(CDU_STAR_PAGE, plan->Destination);
    if (runway < 0 || FPLN_SetPlanRunway(plan, false, runway) < 0) return 0;
    ResetScrolls({CDU_SCROLL_APPROACHES, CDU_SCROLL_STARS});
    std::u16string destination = AirportIdent(plan->Destination);
    std::u16string star = NameAt(CDU_StarNames, CDU_StarCount, CDU_SelStar);
    std::u16string approachName = NameAt(CDU_ApprNames, CDU_ApprCount, approach);
    // Only what the pilot chose goes in: no approach chosen, none inserted.
    if (approach < 0) CDU_SelAppr = -1;
    CDU_StarTransCount =
        star.empty() ? 0 : PROC_ListStarTransitions(CDU_StarTransNames, destination.c_str(), star.c_str());
    CDU_ApprTransCount = approachName.empty() ? 0
                                              : PROC_ListApproachTransitions(CDU_ApprTransNames, destination.c_str(),
                                                                             approachName.c_str());
    CDU_SelStarTrans = PreselectedTransition(CDU_SelStarTrans, CDU_StarTransCount);
    CDU_SelApprTrans = PreselectedTransition(CDU_SelApprTrans, CDU_ApprTransCount);
    if (CDU_StarTransCount == 0 && CDU_ApprTransCount == 0) {
      InsertArrival(plan, runway, u"", u"");
      CDU_GotoPage(PageBehindOpener(CDU_STAR_PAGE));
      return 1;
    }
    OpenTransitionPage(CDU_STAR_PAGE, CDU_STAR_TRANS_PAGE);
    return 1;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// APPR TRANS page
// ---------------------------------------------------------------------------------------------

int32_t CDU_RefreshApprTransPage() {
  FlightPlan* plan = PagePlan(CDU_STAR_TRANS_PAGE);
  if (plan == nullptr) return 0;
  FillTransitionColumn(CDU_STAR_TRANS_PAGE, true, NameAt(CDU_ApprNames, CDU_ApprCount, CDU_SelAppr),
                       CDU_ApprTransNames, CDU_ApprTransCount, CDU_SelApprTrans, CDU_SCROLL_APPR_TRANS);
  FillTransitionColumn(CDU_STAR_TRANS_PAGE, false, NameAt(CDU_StarNames, CDU_StarCount, CDU_SelStar),
                       CDU_StarTransNames, CDU_StarTransCount, CDU_SelStarTrans, CDU_SCROLL_STAR_TRANS);
  FinishTransitionPage(CDU_STAR_TRANS_PAGE, kApprTransTitle, AirportIdent(plan->Destination),
                       {kApprTransList, kStarTransList});
  return 1;
}

int32_t CDU_ApprTransPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_STAR_TRANS_PAGE", key);
  FlightPlan* plan = PagePlan(CDU_STAR_TRANS_PAGE);
  if (plan == nullptr) return 0;
  auto resetScrolls = [] { ResetScrolls({CDU_SCROLL_APPR_TRANS, CDU_SCROLL_STAR_TRANS}); };
  if (key >= CDU_KEY_L1 && key < kKeyL6) {
    if (!TransitionKey(key - CDU_KEY_L1, CDU_SelStarTrans, CDU_StarTransCount, CDU_SCROLL_STAR_TRANS)) return 0;
    CDU_GotoPage(CDU_STAR_TRANS_PAGE);
    return 1;
  }
  if (key >= CDU_KEY_R1 && key < kKeyR6) {
    if (!TransitionKey(key - CDU_KEY_R1, CDU_SelApprTrans, CDU_ApprTransCount, CDU_SCROLL_APPR_TRANS)) return 0;
    CDU_GotoPage(CDU_STAR_TRANS_PAGE);
    return 1;
  }
  if (key == kKeyL6) {
    int32_t runway = ChosenRunway(CDU_STAR_TRANS_PAGE, plan->Destination);
    if (runway < 0) return 0;
    InsertArrival(plan, runway, ChosenTransition(CDU_StarTransNames, CDU_StarTransCount, CDU_SelStarTrans),
                  ChosenTransition(CDU_ApprTransNames, CDU_ApprTransCount, CDU_SelApprTrans));
    SetPageParam(CDU_STAR_TRANS_PAGE, 0);
    resetScrolls();
    CDU_GotoPage(PageBehindOpener(CDU_Page(CDU_STAR_TRANS_PAGE).ReturnPage));
    return 1;
  }
  if (key == kKeyR6) {
    resetScrolls();
    SetPageParam(CDU_STAR_TRANS_PAGE, 0);
    CDU_GotoPage(CDU_Page(CDU_STAR_PAGE).ReturnPage);
    return 1;
  }
  return SlewTransitions(CDU_STAR_TRANS_PAGE, key, {kApprTransList, kStarTransList}) ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// SID TRANS page
// ---------------------------------------------------------------------------------------------

int32_t CDU_RefreshSidTransPage() {
  FlightPlan* plan = PagePlan(CDU_SID_TRANS_PAGE);
  if (plan == nullptr) return 0;
  FillTransitionColumn(CDU_SID_TRANS_PAGE, false, NameAt(CDU_SidNames, CDU_SidCount, CDU_SelSid), CDU_SidTransNames,
                       CDU_SidTransCount, CDU_SelSidTrans, CDU_SCROLL_SID_TRANS);
  FinishTransitionPage(CDU_SID_TRANS_PAGE, kSidTransTitle, AirportIdent(plan->Destination), {kSidTransList});
  return 1;
}

int32_t CDU_SidTransPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_SID_TRANS_PAGE", key);
  FlightPlan* plan = PagePlan(CDU_SID_TRANS_PAGE);
  if (plan == nullptr) return 0;
  if (key >= CDU_KEY_L1 && key < kKeyL6) {
    if (!TransitionKey(key - CDU_KEY_L1, CDU_SelSidTrans, CDU_SidTransCount, CDU_SCROLL_SID_TRANS)) return 0;
    CDU_GotoPage(CDU_SID_TRANS_PAGE);
    return 1;
  }
  if (key == kKeyL6) {
    int32_t runway = ChosenRunway(CDU_SID_TRANS_PAGE, plan->Origin);
    std::u16string sid = NameAt(CDU_SidNames, CDU_SidCount, CDU_SelSid);
    if (runway < 0 || sid.empty()) return 0;
    std::u16string transition = ChosenTransition(CDU_SidTransNames, CDU_SidTransCount, CDU_SelSidTrans);
    FPLN_InsertSid(plan, sid.c_str(), RunwayIdent(runway).c_str(), OrNull(transition), FMS_RefLat, FMS_RefLon);
    SetPageParam(CDU_SID_TRANS_PAGE, 0);
    Scroll(CDU_SCROLL_SID_TRANS) = 0;
    CDU_GotoPage(PageBehindOpener(CDU_Page(CDU_SID_TRANS_PAGE).ReturnPage));
    return 1;
  }
  if (key == kKeyR6) {
    Scroll(CDU_SCROLL_SID_TRANS) = 0;
    SetPageParam(CDU_SID_TRANS_PAGE, 0);
    CDU_GotoPage(CDU_Page(CDU_SID_PAGE).ReturnPage);
    return 1;
  }
  return SlewTransitions(CDU_SID_TRANS_PAGE, key, {kSidTransList}) ? 1 : 0;
}
