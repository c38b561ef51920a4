/*
 * The lateral revision pages: LAT REV (5), DUPLICATE NAMES (6), AIRWAYS (7) and PROC T (8).
 *
 * A left key on a fix of the F-PLN pages opens LAT REV with the leg (Context), its plan
 * (Context2) and the F-PLN page to go back to (ReturnPage). From there the pilot:
 *
 *   <SID / STAR>      opens the SID page (origin before takeoff) or the STAR page
 *   <AIRWAY           strings airways on AIRWAYS: VIA an airway, TO a fix of it; a VIA typed
 *                     without a TO on the row above joins the two airways at their intersection
 *   HOLD>             opens HOLD (the present position goes in first on the FROM waypoint)
 *   PROC T>           defines a procedure turn at the fix
 *   NEW WPT           inserts a typed waypoint after the fix, with a discontinuity after it
 *   NEW RTE TO        reroutes the primary plan after the fix to a new destination
 *   ENABLE ALTN       makes the alternate plan the primary one
 *
 * An ident with several records opens DUPLICATE NAMES through a typed request
 * (CDU_DuplicateRequest): what the choice goes to, where it goes and which page comes after;
 * the list is sorted nearest first from the revised fix (or the aircraft for a place entry) and
 * shows the five nearest.
 *
 * Example: with the plan EGKK MAY BIG OCK ... EGLL, LAT REV on OCK, AIRWAYS VIA M185, VIA L9
 * fills the first row's TO with DET (where M185 meets L9); TO KONAN on the second row and INSERT
 * give OCK BIG DET DVR KONAN and a discontinuity, the legs named M185 and L9.
 */
#include "cdu/cdu_latrev.h"

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

#include "cdu/cdu_fpln.h"
#include "cdu/cdu_hold.h"
#include "cdu/cdu_parse.h"
#include "cdu/cdu_proc.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/geodesy.h"
#include "fms/guidance.h"

int32_t CDU_NewRouteDestination = -1;

std::array<CduAirwayRow, kCduAirwayRowCapacity> CDU_AirwayRows = [] {
  std::array<CduAirwayRow, kCduAirwayRowCapacity> rows{};
  rows.fill(kCduEmptyAirwayRow);
  return rows;
}();
int32_t CDU_AirwayRowCount = 1;
char16_t CDU_AirwayLastFrom[kNavIdentUnits] = {};
std::array<int32_t, NAV_MAX_AIRWAY_HITS> CDU_AirwayCandidates = [] {
  std::array<int32_t, NAV_MAX_AIRWAY_HITS> list{};
  list.fill(-1);
  return list;
}();
int32_t CDU_AirwayCandidateCount = 0;

int32_t CDU_ProcTurnOutboundCourse = -1;
int32_t CDU_ProcTurnInboundDist10 = -1;
int32_t CDU_ProcTurnInboundCourse = -1;
int32_t CDU_ProcTurnEdited = 0;

CduDuplicateRequest CDU_DuplicateRequest{};
std::array<int32_t, kCduCandidateCapacity> CDU_LatRevCandidates = [] {
  std::array<int32_t, kCduCandidateCapacity> list{};
  list.fill(-1);
  return list;
}();

namespace {

constexpr std::u16string_view kClr = u"CLR";
constexpr const char16_t* kEmptyBox = u"[   ]";
constexpr int32_t kShownRows = 5;             // rows 1-5 list entries, row 6 the prompts
constexpr int kDuplIdentWidth = 7;
constexpr int kDuplLatDigits = 2;
constexpr int kDuplLonDigits = 3;
constexpr int32_t kTurnDist10Limit = 1000;    // an inbound distance stays below 100 NM
constexpr double kMinTurnDistNm = 1.0;
constexpr double kMaxTurnDistNm = 100.0;
constexpr double kTenths = 10.0;
constexpr int32_t kProcTurnComputed = 0;      // word 6 of a turn the pilot defined
constexpr int kTurnComputedWord = 6;
constexpr int kTurnInboundCourseWord = 7;
constexpr int kTurnInboundDistWord = 8;
constexpr int kTurnOutboundCourseWord = 9;

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

int32_t LegIndex(const CduPage& page) { return static_cast<int32_t>(reinterpret_cast<intptr_t>(page.Context)); }
FlightPlan* PlanOf(const CduPage& page) { return static_cast<FlightPlan*>(page.Context2); }

// The fix record of the revised leg of a page, null when the page names none.
const NavRecord* RevisedFix(const CduPage& page) {
  FlightPlan* plan = PlanOf(page);
  int32_t leg = LegIndex(page);
  if (plan == nullptr || leg < 0 || leg >= plan->LegCount) return nullptr;
  return FPLN_LegRecord(plan, leg);
}

std::u16string_view IdentView(const char16_t* ident) {
  return {ident, static_cast<size_t>(std::find(ident, ident + kNavIdentUnits, u'\0') - ident)};
}

// A typed ident as a record ident; false when it is too long to be one.
bool TypedIdent(char16_t (&out)[kNavIdentUnits], std::u16string_view text) {
  std::fill(std::begin(out), std::end(out), u'\0');
  if (text.empty() || text.size() >= static_cast<size_t>(kNavIdentUnits)) return false;
  std::copy(text.begin(), text.end(), out);
  return true;
}

// True when legs put in after the revised fix stay in front of the destination.
bool InsertsAfterRevisedFix(const CduPage& page) { return FPLN_InsertsWithinRoute(PlanOf(page), LegIndex(page) + 1); }

// Opens `id` for the same leg and plan as `from`, coming back to `from`'s page.
void OpenForLeg(int32_t id, const CduPage& from, int32_t fromId, intptr_t param) {
  CduPage& page = CDU_Page(id);
  page.Context = from.Context;
  page.Context2 = from.Context2;
  page.Param = param;
  page.ReturnPage = static_cast<int8_t>(fromId);
  CDU_GotoPage(id);
}

// The page behind the page that opened `id` (the F-PLN page behind LAT REV).
int32_t PageBehind(int32_t id) { return CDU_Page(CDU_Page(id).ReturnPage).ReturnPage; }

// ---------------------------------------------------------------------------------------------
// LAT REV
// ---------------------------------------------------------------------------------------------

bool IsOriginBeforeTakeoff(const CduPage& page, const NavRecord& fix) {
  return fix.Type == NAV_TYPE_AIRPORT && LegIndex(page) == 0 && FMS_FlightPhase < FMS_PHASE_INITIAL_CLIMB;
}

bool AlternateCanBeEnabled(const CduPage& page) {
  return PlanOf(page) == &FPLN_Primary && FPLN_Alternate.LegCount > 1;
}

void EnableAlternate(const CduPage& page) {
  if (!AlternateCanBeEnabled(page) || FPLN_ActivateAlternate() == 0) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  CDU_ResetProcSelections();
  GUID_UpdateLateral();
  FPLN_BuildSequence(&FPLN_Primary);
  CDU_RefreshFplnPageA();
  CDU_RefreshFplnPageB();
  CDU_Redraw = 1;
  CDU_RefreshCurrentPage();
}

// NEW RTE TO: an airport typed becomes the pending destination; CLR cancels it; any other key
// with one pending reroutes the primary plan.
void NewRouteKey(CduPage& page) {
  std::u16string_view text = CDU_ScratchpadText();
  if (CDU_NewRouteDestination < 0) {
    if (text.empty()) return;
    char16_t ident[kNavIdentUnits];
    int32_t airport = TypedIdent(ident, text) ? NAV_FindNearestIdentOfClass(NAV_FmsLat, NAV_FmsLon, ident, NAV_CLASS_AIRPORT)
                                              : -1;
    if (airport < 0) {
      CDU_ShowMessage(CDU_MSG_NOT_IN_DATABASE);
      return;
    }
    CDU_NewRouteDestination = airport;
    CDU_AcceptEntry(CDU_LAT_REV);
    return;
  }
  if (text == kClr) {
    CDU_NewRouteDestination = -1;
    CDU_AcceptEntry(CDU_LAT_REV);
    return;
  }
  int32_t airport = CDU_NewRouteDestination;
  CDU_NewRouteDestination = -1;
  if (FPLN_RerouteToAirport(PlanOf(page), LegIndex(page), airport) == 0) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  CDU_RefreshFplnPageA();
  CDU_RefreshFplnPageB();
  FPLN_RecomputeAll();
  GUID_UpdateLateral();
  FPLN_BuildSequence(&FPLN_Primary);
  CDU_AcceptEntry(CDU_LAT_REV);
}

// HOLD at the revised fix; on the FROM waypoint the hold is flown from the present position.
void OpenHold(const CduPage& page) {
  FlightPlan* plan = PlanOf(page);
  int32_t leg = LegIndex(page);
  bool fromWaypoint = plan->SeqPrevPos >= 0 && plan->SeqPrevPos < plan->SeqCount &&
                      plan->SeqList[plan->SeqPrevPos] == leg;
  if (fromWaypoint && FPLN_InsertPresentPosition(plan, leg + 1) != 0) ++leg;
  CDU_OpenHoldPage(plan, leg, CDU_LAT_REV);
}

// NEW WPT: the typed waypoint after the revised fix, followed by a discontinuity.
void NewWaypointKey(CduPage& page) {
  if (CDU_ScratchpadText().empty()) return;
  FplnEntryResult result;
  FPLN_InsertScratchpadWaypoint(CDU_ScratchpadText(), PlanOf(page), LegIndex(page), 1, CDU_LatRevCandidates, result);
  CDU_FinishWaypointEntry(result, PlanOf(page), CDU_LatRevCandidates.data(), CDU_LAT_REV, page.ReturnPage);
}

// ---------------------------------------------------------------------------------------------
// DUPLICATE NAMES
// ---------------------------------------------------------------------------------------------

// The position the candidates are sorted from: for an insertion the fix of the leg at the
// insertion position (the leg before it when that one has no position), else the position taken
// when the page was opened.
void DuplicateReference(const CduDuplicateRequest& request, int32_t& lat, int32_t& lon) {
  lat = request.RefLat;
  lon = request.RefLon;
  if (request.Use != CDU_DUPLICATE_INSERT || request.Plan == nullptr) return;
  for (int32_t leg : {request.InsertAt, request.InsertAt - 1}) {
    if (leg < 0 || leg >= request.Plan->LegCount) continue;
    const NavRecord* fix = FPLN_LegRecord(request.Plan, leg);
    if (fix != nullptr && fix->Lat != kNoValue && fix->Lon != kNoValue) {
      lat = fix->Lat;
      lon = fix->Lon;
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// AIRWAYS
// ---------------------------------------------------------------------------------------------

const AirwayRecord* AirwayAt(int32_t index) {
  return NAV_Airways != nullptr && index >= 0 && index < NAV_AirwayCount ? &NAV_Airways[index] : nullptr;
}

bool RecordIndexValid(int32_t index) { return NAV_Records != nullptr && index >= 0 && index < NAV_RecordCapacity; }

// Row k and every row after it emptied; k becomes the trailing empty row.
void ClearAirwayRowsFrom(int32_t k) {
  for (int32_t i = k; i < kCduAirwayRowCapacity; ++i) CDU_AirwayRows[static_cast<size_t>(i)] = kCduEmptyAirwayRow;
  CDU_AirwayRowCount = k + 1;
}

void AirwayEntryTaken() {
  CDU_RefreshAirwaysPage();
  CDU_AcceptEntry(CDU_AIRWAYS);
}

// The fix an airway of row k is flown from. Row 0: the revised fix. A later row: the TO fix of
// the row above, or, without one, the intersection of `airway` with the first of the last VIA's
// airways that holds the last FROM fix (which that row then takes as its airway and TO fix).
struct AirwayFrom {
  bool Found = false;
  char16_t Ident[kNavIdentUnits] = {};
  int32_t JoinAirway = -1;  // the row above's airway and TO fix when they are joined here
  int32_t JoinFix = -1;
};
AirwayFrom FromFixFor(int32_t k, const AirwayRecord* airway, const NavRecord* revised) {
  AirwayFrom from;
  if (k == 0) {
    if (revised == nullptr) return from;
    std::copy(std::begin(revised->Ident), std::end(revised->Ident), from.Ident);
    from.Found = true;
    return from;
  }
  const CduAirwayRow& above = CDU_AirwayRows[static_cast<size_t>(k - 1)];
  if (RecordIndexValid(above.ToFix)) {
    std::copy(std::begin(NAV_Records[above.ToFix].Ident), std::end(NAV_Records[above.ToFix].Ident), from.Ident);
    from.Found = true;
    return from;
  }
  for (int32_t c = 0; c < CDU_AirwayCandidateCount; ++c) {
    const AirwayRecord* previous = AirwayAt(CDU_AirwayCandidates[static_cast<size_t>(c)]);
    if (previous == nullptr || NAV_FindFixOnAirway(previous, CDU_AirwayLastFrom) < 0) continue;
    int32_t fix = NAV_FindAirwayIntersection(previous, airway);
    if (!RecordIndexValid(fix)) continue;
    std::copy(std::begin(NAV_Records[fix].Ident), std::end(NAV_Records[fix].Ident), from.Ident);
    from.Found = true;
    from.JoinAirway = CDU_AirwayCandidates[static_cast<size_t>(c)];
    from.JoinFix = fix;
    return from;
  }
  return from;
}

// VIA typed on row k.
void AirwayViaKey(const CduPage& page, int32_t k) {
  char16_t name[kNavIdentUnits];
  std::array<const AirwayRecord*, NAV_MAX_AIRWAY_HITS> found{};
  int count = TypedIdent(name, CDU_ScratchpadText()) ? NAV_FindAirways(found, name) : 0;
  if (count <= 0) {
    CDU_ShowMessage(CDU_MSG_NOT_IN_DATABASE);
    return;
  }
  const NavRecord* revised = RevisedFix(page);
  for (int i = 0; i < count; ++i) {
    const AirwayRecord* airway = found[static_cast<size_t>(i)];
    AirwayFrom from = FromFixFor(k, airway, revised);
    if (!from.Found) continue;
    int position = NAV_FindFixOnAirway(airway, from.Ident);
    if (position < 0 || position >= airway->FixCount) continue;
    if (from.JoinAirway >= 0) {
      CDU_AirwayRows[static_cast<size_t>(k - 1)].Airway = from.JoinAirway;
      CDU_AirwayRows[static_cast<size_t>(k - 1)].ToFix = from.JoinFix;
    }
    std::copy(std::begin(from.Ident), std::end(from.Ident), CDU_AirwayLastFrom);
    CDU_AirwayCandidateCount = 0;
    for (int h = 0; h < count; ++h) {
      CDU_AirwayCandidates[static_cast<size_t>(CDU_AirwayCandidateCount++)] =
          static_cast<int32_t>(found[static_cast<size_t>(h)] - NAV_Airways);
    }
    CDU_AirwayRows[static_cast<size_t>(k)] = {static_cast<int32_t>(airway - NAV_Airways), -1, airway->Fixes[position]};
    ClearAirwayRowsFrom(k + 1);
    AirwayEntryTaken();
    return;
  }
  CDU_ShowMessage(CDU_MSG_NOT_IN_DATABASE);
}

// TO typed on row k: the last VIA's first airway that holds both its FROM fix and the typed one.
void AirwayToKey(int32_t k) {
  if (k != CDU_AirwayRowCount - 2) return;  // the candidates are those of the last VIA row
  char16_t ident[kNavIdentUnits];
  if (!TypedIdent(ident, CDU_ScratchpadText())) {
    CDU_ShowMessage(CDU_MSG_NOT_IN_DATABASE);
    return;
  }
  for (int32_t c = 0; c < CDU_AirwayCandidateCount; ++c) {
    int32_t index = CDU_AirwayCandidates[static_cast<size_t>(c)];
    const AirwayRecord* airway = AirwayAt(index);
    if (airway == nullptr || NAV_FindFixOnAirway(airway, CDU_AirwayLastFrom) < 0) continue;
    int position = NAV_FindFixOnAirway(airway, ident);
    if (position < 0 || position >= airway->FixCount || !RecordIndexValid(airway->Fixes[position])) continue;
    CduAirwayRow& row = CDU_AirwayRows[static_cast<size_t>(k)];
    row.Airway = index;
    row.ToFix = airway->Fixes[position];
    AirwayEntryTaken();
    return;
  }
  CDU_ShowMessage(CDU_MSG_NOT_IN_DATABASE);
}

// The fixes a row adds: its airway from its FROM fix to its TO fix, the FROM fix first.
int AirwaySegment(const CduAirwayRow& row, std::span<int32_t> out) {
  const AirwayRecord* airway = AirwayAt(row.Airway);
  if (airway == nullptr || !RecordIndexValid(row.FromFix) || !RecordIndexValid(row.ToFix)) return 0;
  return NAV_ExtractAirwaySegment(out, NAV_Records[row.FromFix].Ident, NAV_Records[row.ToFix].Ident, airway);
}

void LeaveAirways() {
  int32_t back = PageBehind(CDU_AIRWAYS);
  CDU_ResetAirwayEntries();
  CDU_GotoPage(back);
}

// INSERT: every row's fixes after the revised one, each leg named by its airway, and a
// discontinuity after the last. Refused as a whole when a row gives no segment or the plan has
// no room for them all.
void InsertAirways(const CduPage& page) {
  int32_t last = CDU_AirwayRowCount - 2;
  if (last < 0 || !RecordIndexValid(CDU_AirwayRows[static_cast<size_t>(last)].ToFix)) return;
  FlightPlan* plan = PlanOf(page);
  if (plan == nullptr || LegIndex(page) < 0 || LegIndex(page) >= plan->LegCount) return;
  if (!InsertsAfterRevisedFix(page)) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  static std::array<int32_t, FPLN_MAX_LEGS + 1> segment{};
  int32_t total = 0;
  for (int32_t e = 0; e <= last; ++e) {
    int steps = AirwaySegment(CDU_AirwayRows[static_cast<size_t>(e)], segment);
    if (steps <= 0) {
      CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
      return;
    }
    total += steps;
  }
  if (plan->LegCount + total + 1 > FPLN_MAX_LEGS) {
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return;
  }
  int32_t at = LegIndex(page) + 1;
  for (int32_t e = 0; e <= last; ++e) {
    const CduAirwayRow& row = CDU_AirwayRows[static_cast<size_t>(e)];
    const AirwayRecord& airway = NAV_Airways[row.Airway];
    int steps = AirwaySegment(row, segment);
    for (int s = 1; s <= steps; ++s) {
      int32_t marker = e == last && s == steps ? 1 : 0;
      int32_t fix = segment[static_cast<size_t>(s)];
      FPLN_InsertLegAndMark(plan, at, fix, marker);
      // Of two legs in a row to one fix the plan keeps the later one, so the fix stands at `at`
      // or, when the leg before was already that fix, one earlier; the next goes in after it.
      int32_t placed = at < plan->LegCount && plan->Legs[at].Nav == fix ? at : at - 1;
      if (placed < 0 || placed >= plan->LegCount || plan->Legs[placed].Nav != fix) continue;
      FPLN_SetLegVia(plan, placed, IdentView(airway.Name), FPLN_VIA_AIRWAY_BASE + row.Airway);
      at = placed + 1;
    }
  }
  FPLN_Recompute(plan);
  LeaveAirways();
}

// ---------------------------------------------------------------------------------------------
// PROC T
// ---------------------------------------------------------------------------------------------

void ShowCourse(CduText& text, int32_t degrees) {
  char16_t course[kCduPositionTextUnits];
  CDU_FormatCourse(course, degrees);
  CDU_SetText(text, std::u16string(course) + u"\u00B0");
}

void ShowDistance(CduText& text, int32_t dist10) { CDU_FormatText(text, "%04.1f", dist10 / kTenths); }

// The three values shown in the data rows (`small` false) or the small data rows.
void ShowTurnValues(CduPage& page, bool small) {
  CduText(&rows)[kCduRowTexts] = small ? page.DataSmall : page.Data;
  if (CDU_ProcTurnOutboundCourse >= 0) ShowCourse(rows[kCduL2], CDU_ProcTurnOutboundCourse);
  if (CDU_ProcTurnInboundDist10 >= 0) ShowDistance(rows[kCduL3], CDU_ProcTurnInboundDist10);
  if (CDU_ProcTurnInboundCourse >= 0) ShowCourse(rows[kCduL4], CDU_ProcTurnInboundCourse);
}

// A course typed on L2 or L4.
void TurnCourseKey(CduPage& page, int row, int32_t& value) {
  if (CDU_ScratchpadText() == kClr) {
    value = -1;
    CDU_SetText(page.Data[row], u"\u00B0");
  } else {
    double degrees = 0.0;
    if (CDU_ParseBearingEntry(CDU_ScratchpadText(), &degrees) == 0) {
      CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
      return;
    }
    value = static_cast<int32_t>(degrees);
    ShowCourse(page.Data[row], value);
  }
  CDU_AcceptEntry(CDU_PROC_TURN);
}

// The inbound distance typed on L3: from 1 up to, not including, 100 NM.
void TurnDistanceKey(CduPage& page) {
  if (CDU_ScratchpadText() == kClr) {
    CDU_ProcTurnInboundDist10 = -1;
    CDU_SetText(page.Data[kCduL3], u".");
  } else {
    double distance = 0.0;
    if (CDU_ReadDecimalNumber(CDU_ScratchpadText(), &distance) == 0 || distance < kMinTurnDistNm ||
        distance >= kMaxTurnDistNm) {
      CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
      return;
    }
    CDU_ProcTurnInboundDist10 = std::min(static_cast<int32_t>(distance * kTenths), kTurnDist10Limit - 1);
    CDU_FormatText(page.Data[kCduL3], "%04.1f", distance);
  }
  CDU_AcceptEntry(CDU_PROC_TURN);
}

void InsertProcTurn(CduPage& page) {
  CDU_ProcTurnEdited = 0;
  if (CDU_ProcTurnOutboundCourse < 0 || CDU_ProcTurnInboundDist10 < 0 || CDU_ProcTurnInboundCourse < 0) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  // The revised fix is flown again after the turn: the origin and the destination take none.
  if (!FPLN_InsertsWithinRoute(PlanOf(page), LegIndex(page)) || !InsertsAfterRevisedFix(page)) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  if (FPLN_InsertPilotProcTurn(PlanOf(page), LegIndex(page), CDU_ProcTurnOutboundCourse, CDU_ProcTurnInboundDist10,
                               CDU_ProcTurnInboundCourse) == 0) {
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return;
  }
  FPLN_Recompute(PlanOf(page));
  CDU_GotoPage(page.ReturnPage);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------------------------

namespace {

using CduTextCells = std::initializer_list<std::pair<int, const char16_t*>>;

// A page's template: its titles, labels and data by line-select key, no NEXT PAGE, its routines.
void FillTemplate(int32_t id, const char16_t* title, const char16_t* titleSmall, CduTextCells labels,
                  CduTextCells data, CduEnterRoutine enter, CduLskRoutine lsk) {
  CduPage& page = CDU_Page(id);
  CDU_SetText(page.Title, title);
  CDU_SetText(page.TitleSmall, titleSmall);
  for (const auto& [cell, text] : labels) CDU_SetText(page.Label[cell], text);
  for (const auto& [cell, text] : data) CDU_SetText(page.Data[cell], text);
  page.NextPage = -1;
  page.OnEnter = enter;
  page.OnLsk = lsk;
}

}  // namespace

void CDU_InitLatRevPage() {
  FillTemplate(CDU_LAT_REV, u"   LAT REV      ", u"           FROM",
               {{kCduL4, u" NEW WPT"}, {kCduR4, u"CO RTE "}, {kCduR5, u"NEW RTE TO"}},
               {{kCduL4, u"*[   ]"}, {kCduL6, u"* ENABLE ALTN"}, {kCduR2, u"HOLD>"}, {kCduR4, u"[     ]*"},
                {kCduR6, u"RETURN>"}},
               CDU_RefreshLatRevPage, CDU_LatRevPageLsk);
  CDU_NewRouteDestination = -1;
}

void CDU_InitDuplNamePage() {
  FillTemplate(CDU_DUPL_NAME, u"    DUPLICATE NAMES     ", u"", {{kCduL1, u"       LAT/LONG"}, {kCduR1, u"FREQ "}},
               {{kCduR6, u"RETURN>"}}, CDU_RefreshDuplNamePage, CDU_DuplNamePageLsk);
  CDU_DuplicateRequest = CduDuplicateRequest{};
}

void CDU_InitAirwaysPage() {
  FillTemplate(CDU_AIRWAYS, u"   AIRWAYS            ", u"            FROM", {{kCduL1, u" VIA"}, {kCduR1, u"TO "}},
               {{kCduL6, u"*INSERT"}, {kCduR6, u"RETURN>"}}, CDU_RefreshAirwaysPage, CDU_AirwaysPageLsk);
  CDU_ResetAirwayEntries();
}

void CDU_InitProcTurnPage() {
  FillTemplate(CDU_PROC_TURN, u"    PROC T    ", u"           AT ",
               {{kCduL2, u" OUTB CRS"}, {kCduL3, u" INB DIST"}, {kCduL4, u" INB CRS"}, {kCduR1, u"TO "}},
               {{kCduL6, u"*INSERT"}, {kCduR6, u"RETURN>"}}, CDU_RefreshProcTurnPage, CDU_ProcTurnPageLsk);
  CDU_ProcTurnOutboundCourse = CDU_ProcTurnInboundDist10 = CDU_ProcTurnInboundCourse = -1;
  CDU_ProcTurnEdited = 0;
}

void CDU_ResetAirwayEntries() {
  CDU_AirwayRows.fill(kCduEmptyAirwayRow);
  CDU_AirwayRowCount = 1;
  CDU_PageTable[CDU_AIRWAYS].Param = 0;
}

// ---------------------------------------------------------------------------------------------
// LAT REV
// ---------------------------------------------------------------------------------------------

int32_t CDU_RefreshLatRevPage() {
  CduPage& page = CDU_Page(CDU_LAT_REV);
  const NavRecord* fix = RevisedFix(page);
  if (fix == nullptr) return 0;
  std::u16string_view ident = IdentView(fix->Ident);
  CDU_SetText(page.Title, std::u16string(u"   LAT REV      ") + std::u16string(ident));
  char16_t lat[kCduPositionTextUnits];
  char16_t lon[kCduPositionTextUnits];
  CDU_FormatLatitude(lat, fix->Lat);
  CDU_FormatLongitude(lon, fix->Lon);
  CDU_SetText(page.Label[kCduL1], std::u16string(u"    ") + lat + u"/" + lon);
  if (IsOriginBeforeTakeoff(page, *fix)) {
    CDU_SetText(page.Data[kCduL1], u"<SID");
    CDU_SetText(page.Data[kCduL2], u"");
    CDU_SetText(page.Data[kCduR1], u"");
    CDU_SetText(page.Data[kCduR3], u"");
  } else {
    CDU_SetText(page.Data[kCduL1], u"");
    CDU_SetText(page.Data[kCduL2], u"<AIRWAY");
    CDU_SetText(page.Data[kCduR1], LegIndex(page) != 0 ? u"STAR>" : u"");
    CDU_SetText(page.Data[kCduR3], u"PROC T>");
  }
  if (PlanOf(page) != &FPLN_Primary) {
    CDU_SetText(page.Data[kCduR5], u"");
  } else if (RecordIndexValid(CDU_NewRouteDestination)) {
    CDU_SetText(page.Data[kCduR5], std::u16string(ident) + u"/" +
                                       std::u16string(IdentView(NAV_Records[CDU_NewRouteDestination].Ident)) + u"*");
  } else {
    CDU_SetText(page.Data[kCduR5], std::u16string(ident) + u"/" + kEmptyBox);
  }
  CDU_SetText(page.Data[kCduL6], AlternateCanBeEnabled(page) ? u"* ENABLE ALTN" : u"");
  return 0;
}

int32_t CDU_LatRevPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_LAT_REV", key);
  CduPage& page = CDU_Page(CDU_LAT_REV);
  const NavRecord* fix = RevisedFix(page);
  if (fix == nullptr) {
    if (key == kCduR6) CDU_GotoPage(page.ReturnPage);
    return 0;
  }
  FlightPlan* plan = PlanOf(page);
  switch (key) {
    case kCduL1:
      if (fix->Type == NAV_TYPE_AIRPORT && LegIndex(page) == 0) OpenForLeg(CDU_SID_PAGE, page, CDU_LAT_REV, plan->OriginRunway);
      break;
    case kCduL2:
      if (!InsertsAfterRevisedFix(page)) {
        CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
        break;
      }
      OpenForLeg(CDU_AIRWAYS, page, CDU_LAT_REV, 0);
      break;
    case kCduL4: NewWaypointKey(page); break;
    case kCduL6: EnableAlternate(page); break;
    case kCduR1:
      if (LegIndex(page) != 0) OpenForLeg(CDU_STAR_PAGE, page, CDU_LAT_REV, plan->DestinationRunway);
      break;
    case kCduR2: OpenHold(page); break;
    case kCduR3: OpenForLeg(CDU_PROC_TURN, page, CDU_LAT_REV, 0); break;
    case kCduR5:
      if (plan == &FPLN_Primary) NewRouteKey(page);
      break;
    case kCduR6: CDU_GotoPage(page.ReturnPage); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// DUPLICATE NAMES
// ---------------------------------------------------------------------------------------------

void CDU_OpenDuplicateNames(const CduDuplicateRequest& request) {
  CDU_DuplicateRequest = request;
  CDU_DuplicateRequest.Count = request.Candidates != nullptr ? std::clamp(request.Count, 0, kCduCandidateCapacity) : 0;
  CDU_GotoPage(CDU_DUPL_NAME);
}

void CDU_InsertChosenDuplicate(int32_t row, const int32_t* candidates) {
  const CduDuplicateRequest& request = CDU_DuplicateRequest;
  if (candidates == nullptr || row < 0 || row >= request.Count || request.Plan == nullptr ||
      !RecordIndexValid(candidates[row])) {
    return;
  }
  FPLN_InsertLegAndRecompute(request.Plan, request.InsertAt, candidates[row], 1);
  CDU_AcceptEntry(request.DonePage);
}

void CDU_OpenInsertionChoice(const FplnEntryResult& result, FlightPlan* plan, int32_t* candidates,
                             CduItemChosenRoutine chosen, int32_t openerPage, int32_t donePage) {
  CduDuplicateRequest request;
  request.Use = CDU_DUPLICATE_INSERT;
  request.Candidates = candidates;
  request.Count = result.CandidateCount;
  request.Chosen = chosen;
  request.Plan = plan;
  request.InsertAt = result.InsertAt;
  request.RefLat = NAV_FmsLat;
  request.RefLon = NAV_FmsLon;
  request.ReturnPage = openerPage;
  request.DonePage = donePage;
  CDU_OpenDuplicateNames(request);
}

void CDU_FinishWaypointEntry(const FplnEntryResult& result, FlightPlan* plan, int32_t* candidates, int32_t openerPage,
                             int32_t donePage) {
  switch (result.Action) {
    case FPLN_ENTRY_INSERTED: CDU_AcceptEntry(donePage); break;
    case FPLN_ENTRY_SHORTENED: CDU_GotoPage(donePage); break;
    case FPLN_ENTRY_DUPLICATES:
      CDU_OpenInsertionChoice(result, plan, candidates, CDU_InsertChosenDuplicate, openerPage, donePage);
      break;
    default:
      if (result.Message != 0) CDU_ShowMessage(result.Message);
      break;
  }
}

void CDU_FormatDuplNameRow(const void* list, int32_t i, int32_t pageId, int32_t first, int32_t pastEnd, intptr_t,
                           int32_t rowOffset) {
  int32_t row = i + rowOffset;
  if (row < 0 || row >= kCduRowsPerSide) return;
  CduPage& page = CDU_Page(pageId);
  CDU_SetText(page.Data[row], u"");
  CDU_SetText(page.Data[row + kCduRowsPerSide], u"");
  int32_t item = i + first;
  if (pastEnd != 0 || list == nullptr || item < 0 || item >= kCduCandidateCapacity) return;
  int32_t index = static_cast<const int32_t*>(list)[item];
  if (!RecordIndexValid(index)) return;
  const NavRecord& record = NAV_Records[index];
  char16_t lat[kCduPositionTextUnits];
  char16_t lon[kCduPositionTextUnits];
  CDU_FormatLatitude(lat, record.Lat);
  CDU_FormatLongitude(lon, record.Lon);
  std::u16string text(IdentView(record.Ident));
  text.resize(std::max<size_t>(text.size(), kDuplIdentWidth), u' ');
  text += std::u16string_view(lat, kDuplLatDigits);
  text += record.Lat < 0 ? u"S/" : u"N/";
  text += std::u16string_view(lon, kDuplLonDigits);
  text += record.Lon < 0 ? u"W" : u"E";
  text += u"  ";
  int32_t frequency = record.Data[NAV_DATA_FREQUENCY];
  CduText shown{};
  if (frequency != 0 && record.Type >= NAV_TYPE_VORDME && record.Type <= 5) {
    CDU_FormatText(shown, "%06.2f", frequency / 100.0);
  } else if (frequency != 0 && record.Type == NAV_TYPE_NDB) {
    CDU_FormatText(shown, "%06.1f", frequency / 100.0);
  } else {
    CDU_SetText(shown, u"      ");
  }
  text += CDU_TextView(shown);
  CDU_SetText(page.Data[row], text);
}

int32_t CDU_RefreshDuplNamePage() {
  const CduDuplicateRequest& request = CDU_DuplicateRequest;
  if (request.Candidates != nullptr && request.Count > 1) {
    int32_t lat = 0;
    int32_t lon = 0;
    DuplicateReference(request, lat, lon);
    GEO_SortByDistance(request.Candidates, request.Count, static_cast<float>(lat), static_cast<float>(lon));
  }
  CDU_ForEachRow(0, kShownRows, 0, request.Count, CDU_FormatDuplNameRow, request.Candidates, CDU_DUPL_NAME, 0);
  return 0;
}

int32_t CDU_DuplNamePageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_DUPL_NAME", key);
  const CduDuplicateRequest& request = CDU_DuplicateRequest;
  if (key == kCduR6) {
    CDU_GotoPage(request.ReturnPage);
    return 0;
  }
  if (key < kCduL1 || key >= kShownRows || key >= request.Count || request.Chosen == nullptr) return 0;
  request.Chosen(key, request.Candidates);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// AIRWAYS
// ---------------------------------------------------------------------------------------------

int32_t CDU_RefreshAirwaysPage() {
  CduPage& page = CDU_Page(CDU_AIRWAYS);
  const NavRecord* fix = RevisedFix(page);
  if (fix == nullptr) return 0;
  CDU_SetText(page.Title, std::u16string(u"   AIRWAYS       ") + std::u16string(IdentView(fix->Ident)));
  CDU_ForEachRow(0, kShownRows, 0, CDU_AirwayRowCount, CDU_FillAirwayRow, CDU_AirwayRows.data(), CDU_AIRWAYS, 0);
  return 0;
}

int32_t CDU_AirwaysPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_AIRWAYS", key);
  CduPage& page = CDU_Page(CDU_AIRWAYS);
  if (key == kCduL6) {
    InsertAirways(page);
    return 0;
  }
  if (key == kCduR6) {
    LeaveAirways();
    return 0;
  }
  int32_t k = key % kCduRowsPerSide;
  if (key < kCduL1 || key > kCduR5 || k >= kShownRows || CDU_ScratchpadText().empty()) return 0;
  bool via = key < kCduR1;
  if (!via && CDU_AirwayLastFrom[0] == u'\0') return 0;
  if (CDU_ScratchpadText() == kClr) {
    if (k >= CDU_AirwayRowCount) return 0;
    ClearAirwayRowsFrom(k);
    AirwayEntryTaken();
    return 0;
  }
  if (via) {
    if (k < CDU_AirwayRowCount) AirwayViaKey(page, k);
  } else {
    AirwayToKey(k);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// PROC T
// ---------------------------------------------------------------------------------------------

int32_t CDU_RefreshProcTurnPage() {
  CduPage& page = CDU_Page(CDU_PROC_TURN);
  const NavRecord* fix = RevisedFix(page);
  if (fix == nullptr) return 0;
  std::u16string ident(IdentView(fix->Ident));
  bool turn = fix->Type == NAV_TYPE_PROC_TURN;
  // A database turn whose values the pilot began to change is shown as his own.
  bool database = turn && fix->Data[kTurnComputedWord] != kProcTurnComputed && CDU_ProcTurnEdited == 0;
  if (turn && CDU_ProcTurnEdited == 0) {
    CDU_ProcTurnInboundCourse = std::clamp(fix->Data[kTurnInboundCourseWord], -1, 359);
    CDU_ProcTurnOutboundCourse = std::clamp(fix->Data[kTurnOutboundCourseWord], -1, 359);
    CDU_ProcTurnInboundDist10 = std::clamp(fix->Data[kTurnInboundDistWord], -1, kTurnDist10Limit - 1);
  }
  for (int row : {kCduL2, kCduL3, kCduL4}) CDU_SetText(page.DataSmall[row], u"");
  if (database) {
    CDU_SetText(page.Title, u"DATABASE PROC T    " + ident);
    CDU_SetText(page.TitleSmall, u"                AT ");
    for (int row : {kCduL2, kCduL3, kCduL4}) CDU_SetText(page.Data[row], u"");
    ShowTurnValues(page, true);
    return 0;
  }
  CDU_SetText(page.Title, u"    PROC T    " + ident);
  CDU_SetText(page.TitleSmall, u"           AT ");
  ShowTurnValues(page, false);  // what INSERT takes, typed or loaded from a turn
  CDU_SetText(page.Data[kCduL6], u"*INSERT");
  return 0;
}

int32_t CDU_ProcTurnPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PROC_TURN", key);
  CduPage& page = CDU_Page(CDU_PROC_TURN);
  if (key == kCduR6) {
    CDU_ProcTurnEdited = 0;
    CDU_GotoPage(page.ReturnPage);
    return 0;
  }
  if (RevisedFix(page) == nullptr) return 0;
  if (key == kCduL6) {
    InsertProcTurn(page);
    return 0;
  }
  if ((key != kCduL2 && key != kCduL3 && key != kCduL4) || CDU_ScratchpadText().empty()) return 0;
  CDU_ProcTurnEdited = 1;
  if (key == kCduL2) TurnCourseKey(page, kCduL2, CDU_ProcTurnOutboundCourse);
  if (key == kCduL3) TurnDistanceKey(page);
  if (key == kCduL4) TurnCourseKey(page, kCduL4, CDU_ProcTurnInboundCourse);
  return 0;
}
