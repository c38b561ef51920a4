/*
 * The DIR TO page (page 23), opened by the DIR TO key.
 *
 * The page shows the primary plan as F-PLN A does, with its top row given over to the entry
 * " DIR TO" / "*[   ]". A left key on a waypoint of the plan (L2-L6), or an ident typed into
 * L1, sends the aircraft straight to that fix:
 *
 *   1. the turn point "T-P" is placed at the FMS position and goes in after the FROM waypoint;
 *   2. the legs between the turn point and the chosen fix are deleted;
 *   3. the chosen fix becomes the active (TO) leg and the turn point the FROM leg, carrying the
 *      aircraft's present values (altitude, speed, fuel, temperature, wind, clock time);
 *   4. a turn point of an earlier DIR TO is deleted: there is only ever one.
 *
 * Then the guidance is told, the scratchpad emptied and F-PLN A shown from its top. A typed
 * ident goes in after the FROM waypoint as the F-PLN pages insert one (DUPLICATE NAMES when
 * several records carry it), so no legs are deleted for it.
 *
 * A chosen fix that is a procedure-leg record is shared by whatever loaded it: the direct leg
 * gets a plain-fix copy of it, so the record itself and every other leg using it stay as they
 * were. When the procedure-leg block has no room for the copy, or the plan none for the turn
 * point, the pilot reads "OPERATION FAILED" and the plan is left alone.
 */
#include "cdu/cdu_dirto.h"

#include <algorithm>

#include "cdu/cdu_engine.h"
#include "cdu/cdu_fpln.h"
#include "cdu/cdu_latrev.h"
#include "cdu/cdu_parse.h"
#include "fms/flightplan.h"
#include "fms/fpln_edit.h"
#include "fms/guidance.h"
#include "fms/navdb.h"
#include "fms/proc_record.h"

std::array<int32_t, kCduCandidateCapacity> CDU_DirToCandidates{};

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int32_t kRows = kCduRowsPerSide;
constexpr int32_t kTurnPointKind = 24;
constexpr int32_t kLastFixKind = 50;  // kinds above are predicted pseudo-waypoints
constexpr const char16_t* kTitle = u"                     }";
constexpr const char16_t* kDirToLabel = u" DIR TO";
constexpr const char16_t* kDirToBox = u"*[   ]";
constexpr const char16_t* kFromTitle = u" FROM   DIST";
constexpr const char16_t* kScrolledTitle = u"        DIST";
// The words of a procedure-leg record a plain fix does not keep.
constexpr int kProcOnlyWords[] = {PROC_DATA_ALT_KIND, PROC_DATA_SPEED_KIND, PROC_DATA_TURN,
                                  PROC_DATA_TAIL_A, PROC_DATA_TAIL_B, PROC_DATA_COURSE,
                                  PROC_DATA_DISTANCE10, PROC_DATA_AUX, PROC_DATA_NAVAID,
                                  PROC_DATA_RADIAL};

// The NAV_Records index of the turn point's slot.
int32_t TurnPointRecord() { return NAV_RecordCount + FPLN_SLOT_TURN_POINT; }

// ---------------------------------------------------------------------------------------------
// The plan
// ---------------------------------------------------------------------------------------------

// The last leg (searching back to leg 1) to record r that is no discontinuity; -1 none.
int32_t LastLegTo(const FlightPlan& plan, int32_t r) {
  for (int32_t i = std::min(plan.LegCount, FPLN_MAX_LEGS) - 1; i >= 1; --i) {
    if (plan.Legs[i].Nav == r && plan.Legs[i].Marker == 0) return i;
  }
  return -1;
}

// The first leg after leg `from` to record r that is no discontinuity; -1 none.
int32_t NextLegTo(const FlightPlan& plan, int32_t from, int32_t r) {
  for (int32_t i = from + 1; i < std::min(plan.LegCount, FPLN_MAX_LEGS); ++i) {
    if (plan.Legs[i].Nav == r && plan.Legs[i].Marker == 0) return i;
  }
  return -1;
}

// The turn point at the FMS position, in its pseudo-waypoint slot. False when there is no slot.
bool PlaceTurnPoint() {
  int32_t index = TurnPointRecord();
  if (!FPLN_ValidRecord(index)) return false;
  NavRecord& point = NAV_Records[index];
  point = NavRecord{};
  point.Type = kTurnPointKind;
  NAV_WidenText(point.Ident, kNavIdentUnits, "T-P");
  point.InPlan = 1;
  FPLN_PlaceRecord(point, NAV_FmsLat, NAV_FmsLon);
  return true;
}

// The turn point after the FROM waypoint. False when the plan took no turn point.
bool InsertTurnPoint(FlightPlan* plan) {
  if (!PlaceTurnPoint()) return false;
  FPLN_InsertLegAndRecompute(plan, plan->EtaRefLeg + 1, TurnPointRecord(), 0);
  return LastLegTo(*plan, TurnPointRecord()) >= 0;
}

// Deletes leg i; false when the plan did not get shorter (the leg remover refused).
bool DeleteLeg(FlightPlan* plan, int32_t i) {
  int32_t before = plan->LegCount;
  FPLN_DeleteLeg(plan, i);
  return plan->LegCount < before;
}

// Makes the direct leg to `fix` the active one behind the turn point: with `cut` the legs
// between are deleted first; a turn point of an earlier DIR TO goes. Ends on F-PLN A.
void FinishDirect(FlightPlan* plan, int32_t fix, bool cut) {
  const int32_t point = TurnPointRecord();
  if (cut) {
    int32_t turn = LastLegTo(*plan, point);
    while (turn >= 0 && turn + 1 < plan->LegCount && plan->Legs[turn + 1].Nav != fix) {
      if (!DeleteLeg(plan, turn + 1)) break;
    }
    FPLN_Recompute(plan);
  }
  int32_t turn = LastLegTo(*plan, point);
  for (int32_t earlier = 1; turn > 0 && earlier < turn; ++earlier) {
    if (plan->Legs[earlier].Nav != point) continue;
    if (!DeleteLeg(plan, earlier)) break;
    FPLN_Recompute(plan);
    turn = LastLegTo(*plan, point);
    earlier = 0;
  }
  int32_t active = turn >= 0 ? NextLegTo(*plan, turn, fix) : -1;
  if (turn >= 0 && active >= 0) {
    plan->EtaRefLeg = turn;
    plan->ActiveLeg = active;
    FPLN_RecordActuals(plan, turn);
    plan->Legs[turn].FuelUsed = plan->Legs[turn].Efob;
  }
  GUID_UpdateLateral();
  FPLN_BuildSequence(plan);
  CDU_FplnScroll = 0;
  CDU_AcceptEntry(CDU_FPLAN_PAGE_A);
}

// The record a chosen leg is flown to: its own, or for a procedure-leg record a plain-fix copy
// that the leg takes instead. -1 when the copy finds no room.
int32_t DirectRecordOf(FlightPlanLeg& leg) {
  if (leg.Nav < NAV_RecordCount + NAV_PROC_LEG_BLOCK) return leg.Nav;
  int32_t copy = FPLN_NewProcRecord();
  if (copy < 0) return -1;
  NavRecord& fix = NAV_Records[copy];
  fix = NAV_Records[leg.Nav];
  fix.Type = NAV_TYPE_PROC_FIX;
  fix.Name[0] = u'\0';
  fix.InPlan = 0;
  for (int word : kProcOnlyWords) fix.Data[word] = 0;
  leg.Nav = copy;
  return copy;
}

// L2-L6: the fix of the row's line.
void ChooseLine(int32_t key) {
  FlightPlan* plan = &FPLN_Primary;
  int32_t position = std::max(plan->SeqPrevPos, 0) + CDU_FplnScroll + key;
  if (position < 0 || position >= std::min(plan->SeqCount, FPLN_LEG_SLOTS)) return;
  int32_t legIndex = plan->SeqList[position];
  if (legIndex <= plan->EtaRefLeg || legIndex >= std::min(plan->LegCount, FPLN_MAX_LEGS)) return;
  FlightPlanLeg& leg = plan->Legs[legIndex];
  if (leg.Marker != 0 || FPLN_LegKind(plan, legIndex) > kLastFixKind) return;
  int32_t fix = DirectRecordOf(leg);
  if (fix < 0 || !InsertTurnPoint(plan)) {
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return;
  }
  FinishDirect(plan, fix, true);
}

// Once the typed fix is in after the FROM waypoint: the turn point in front of it.
void DirectToInserted(FlightPlan* plan, int32_t fix) {
  if (!InsertTurnPoint(plan)) {
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return;
  }
  FinishDirect(plan, fix, false);
}

// L1 with an ident typed: it goes in after the FROM waypoint as on the F-PLN pages.
void TypedFix() {
  FlightPlan* plan = &FPLN_Primary;
  CduPage& page = CDU_Page(CDU_DIR_TO_PAGE);
  page.Context = reinterpret_cast<void*>(static_cast<intptr_t>(plan->EtaRefLeg));
  page.Context2 = plan;
  page.ReturnPage = CDU_DIR_TO_PAGE;
  FplnEntryResult result;
  int fix = FPLN_InsertScratchpadWaypoint(CDU_ScratchpadText(), plan, plan->EtaRefLeg, 1, CDU_DirToCandidates, result);
  switch (result.Action) {
    case FPLN_ENTRY_INSERTED:
    case FPLN_ENTRY_SHORTENED:
      if (fix >= 0) DirectToInserted(plan, fix);
      break;
    case FPLN_ENTRY_DUPLICATES:
      CDU_OpenInsertionChoice(result, plan, CDU_DirToCandidates.data(), CDU_DirToChosenDuplicate, CDU_DIR_TO_PAGE,
                              CDU_DIR_TO_PAGE);
      break;
    default:
      if (result.Message != 0) CDU_ShowMessage(result.Message);
      break;
  }
}

// Empties both sides of a row: label, data and small data.
void ClearRow(CduPage& page, int32_t row) {
  for (int32_t side : {row, row + kRows}) {
    CDU_SetText(page.Label[side], u"");
    CDU_SetText(page.Data[side], u"");
    CDU_SetText(page.DataSmall[side], u"");
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page routines
// ---------------------------------------------------------------------------------------------

// The template: the DIR TO entry on row 1, nothing else until the page is entered.
void CDU_InitDirToPage() {
  CduPage& page = CDU_Page(CDU_DIR_TO_PAGE);
  CDU_SetText(page.Title, kTitle);
  CDU_SetText(page.TitleSmall, u"");
  for (int32_t row = 0; row < kRows; ++row) ClearRow(page, row);
  CDU_SetText(page.Label[kCduL1], kDirToLabel);
  CDU_SetText(page.Data[kCduL1], kDirToBox);
  page.NextPage = -1;
  page.Context = nullptr;
  page.Periodic = 0;
  page.ArrowUp = page.ArrowDown = 0;
  page.OnEnter = CDU_RefreshDirToPage;
  page.OnLsk = CDU_DirToPageLsk;
}

// The primary plan's lines as F-PLN A writes them, the FROM row given over to the entry; the
// list ends one line after the plan's last entry.
int32_t CDU_RefreshDirToPage() {
  CduPage& page = CDU_Page(CDU_DIR_TO_PAGE);
  const FlightPlan& plan = FPLN_Primary;
  int32_t lines = std::max(std::min(plan.SeqCount, FPLN_LEG_SLOTS) - std::max(plan.SeqPrevPos, 0) + 1, 0);
  for (int32_t row = 0; row < kRows; ++row) {
    if (CDU_FplnScroll + row < lines) {
      CDU_FormatFplnLineA(CDU_DIR_TO_PAGE, row, CDU_FplnScroll + row);
    } else {
      ClearRow(page, row);
    }
  }
  CDU_SetText(page.Label[kCduL1], kDirToLabel);
  CDU_SetText(page.Data[kCduL1], kDirToBox);
  CDU_SetText(page.DataSmall[kCduL1], u"");
  CDU_SetText(page.TitleSmall, CDU_FplnScroll == 0 ? kFromTitle : kScrolledTitle);
  page.ArrowUp = CDU_FplnScroll != 0 ? 1 : 0;
  page.ArrowDown = CDU_FplnScroll + kRows >= lines ? 0 : 1;
  return 0;
}

// L1 takes a typed fix, L2-L6 the fix of their row; the slew keys scroll as on F-PLN.
int32_t CDU_DirToPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_DIR_TO_PAGE", key);
  if (key == CDU_KEY_SLEW_FORWARD || key == CDU_KEY_SLEW_BACK) {
    CDU_StepFplnScroll(key);
    CDU_GotoPage(CDU_DIR_TO_PAGE);
    return 0;
  }
  if (key == kCduL1) {
    if (!CDU_ScratchpadText().empty()) TypedFix();
    return 0;
  }
  if (key > kCduL1 && key <= kCduL6) ChooseLine(key);
  return 0;
}

// The chosen candidate goes in after the FROM waypoint, then the turn point in front of it.
void CDU_DirToChosenDuplicate(int32_t row, const int32_t* candidates) {
  if (candidates == nullptr || row < 0 || row >= kCduCandidateCapacity) return;
  int32_t fix = candidates[row];
  if (!FPLN_ValidRecord(fix)) return;
  FlightPlan* plan = &FPLN_Primary;
  FPLN_InsertLegAndRecompute(plan, plan->EtaRefLeg + 1, fix, 1);
  if (NextLegTo(*plan, plan->EtaRefLeg, fix) < 0) {
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return;
  }
  DirectToInserted(plan, fix);
}
