/*
 * The HOLD page (page 24), opened for a leg of a plan: from LAT REV for a fix, from F-PLN for a
 * hold already in the plan.
 *
 *   L1 INB CRS  "090°"        R1 TIME/DIST  "1.5/--.-" (minutes) or "-.-/04.0" (NM)
 *   L2 TURN     "L" or "R"    R2 REVERT TO DATABASE (an edited database hold)
 *   L3 TRIP     fuel used at the fix, L4 and L5 the route reserve and final fuel of INIT B
 *   L6 *INSERT                R6 RETURN>
 *
 * A hold of the procedure database is shown as "DATABASE HOLD" with its values small; any other
 * fix gets a computed hold: left turns, 4.0 NM legs, inbound on the course of the leg to the fix,
 * ended by the pilot ("COMPUTED HOLD" at the present position). Once a value is edited the hold
 * is the pilot's, kept between visits to the same fix until it is inserted.
 *
 * INSERT writes the hold into a record of the procedure-leg block and has the plan code expand
 * it after the fix (in place of the hold the leg was). With no record left in the block, or no
 * room in the plan, the pilot reads "OPERATION FAILED" and nothing changes.
 *
 * Leaving the page without INSERT takes back a present-position leg put in to hold at (PPOS).
 */
#include "cdu/cdu_hold.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "cdu/cdu_engine.h"
#include "cdu/cdu_parse.h"
#include "core/log.h"
#include "fms/fpln_edit.h"

NavRecord CDU_HoldRecord{};

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int32_t kTurnLeft = 1;
constexpr int32_t kTurnRight = 2;
constexpr int32_t kDefaultLegLength = 40;  // 4.0 NM
constexpr int32_t kManualKind = 2;
constexpr int32_t kSecondsPerMinute = 60;
constexpr int32_t kTenthsPerNm = 10;
constexpr double kMinMinutes = 0.1, kMaxMinutes = 9.9;
constexpr double kMinNm = 0.1, kMaxNm = 99.9;
constexpr int32_t kFullCircle = 360;

constexpr const char16_t* kTitle = u"    HOLD   ";
constexpr const char16_t* kTitleSmall = u"          AT ";
constexpr const char16_t* kComputedTitle = u"COMPUTED HOLD    ";
constexpr const char16_t* kPlainTitle = u"    HOLD     ";
constexpr const char16_t* kDatabaseTitle = u"DATABASE HOLD    ";
constexpr const char16_t* kWideAt = u"              AT";
constexpr const char16_t* kNarrowAt = u"          AT";
constexpr const char16_t* kInsert = u"*INSERT";

// The record the edited hold was made for: a pilot's hold is kept for that fix only.
int32_t gHoldSource = -1;

// ---------------------------------------------------------------------------------------------
// The revised leg
// ---------------------------------------------------------------------------------------------

// The leg the page revises, with its plan and its record.
struct RevisedLeg {
  FlightPlan* Plan = nullptr;
  int32_t Leg = -1;
  int32_t Record = -1;
};

// The page's plan and leg; Plan null when the page names none that exists.
RevisedLeg Revised() {
  const CduPage& page = CDU_Page(CDU_HOLD);
  RevisedLeg revised;
  auto* plan = static_cast<FlightPlan*>(page.Context2);
  auto leg = static_cast<int32_t>(reinterpret_cast<intptr_t>(page.Context));
  if (plan == nullptr || plan->Legs == nullptr || leg < 0 || leg >= std::min(plan->LegCount, FPLN_MAX_LEGS)) {
    return revised;
  }
  if (!FPLN_ValidRecord(plan->Legs[leg].Nav)) return revised;
  revised.Plan = plan;
  revised.Leg = leg;
  revised.Record = plan->Legs[leg].Nav;
  return revised;
}

// Kinds of the revised record: a hold, a hold of the procedure database, the PPOS slot.
bool IsHold(int32_t record) { return FPLN_ValidRecord(record) && NAV_Records[record].Type == NAV_TYPE_PROC_HOLD; }
bool IsDatabaseHold(int32_t record) {
  return IsHold(record) && NAV_Records[record].Data[kCduHoldDatabaseFlag] == 1;
}
bool IsPresentPosition(int32_t record) { return record == NAV_RecordCount + FPLN_SLOT_PRESENT_POSITION; }

// The start values of the page's hold.
void ResetHoldRecord() {
  CDU_HoldRecord = NavRecord{};
  CDU_HoldRecord.Type = NAV_TYPE_PROC_HOLD;
  CDU_HoldRecord.Data[kCduHoldTurn] = kTurnLeft;
  CDU_HoldRecord.Data[kCduHoldDatabaseFlag] = 1;
  CDU_HoldRecord.Data[kCduHoldTimeKind] = 0;
  CDU_HoldRecord.Data[kCduHoldLegLength] = kDefaultLegLength;
  gHoldSource = -1;
}

// A whole course in [0, 360) from a leg's course; 0 for one that is not finite.
int32_t WholeCourse(float course) {
  if (!std::isfinite(course)) return 0;
  auto whole = static_cast<int32_t>(course) % kFullCircle;
  return whole < 0 ? whole + kFullCircle : whole;
}

// A hold computed for the fix of the revised leg.
void ComputeHold(const RevisedLeg& revised) {
  const NavRecord& fix = NAV_Records[revised.Record];
  NavRecord hold{};
  hold.Type = NAV_TYPE_PROC_HOLD;
  hold.Elevation = fix.Elevation;
  std::copy(std::begin(fix.Ident), std::end(fix.Ident), std::begin(hold.Ident));
  hold.InPlan = 0;
  hold.Lat = fix.Lat;
  hold.Lon = fix.Lon;
  hold.CosLat = fix.CosLat;
  hold.MagVar = fix.MagVar;
  for (int word : {PROC_DATA_ALT_KIND, PROC_DATA_ALTITUDE, PROC_DATA_SPEED_KIND, PROC_DATA_SPEED, PROC_DATA_TAIL_A,
                   PROC_DATA_NAVAID}) {
    hold.Data[word] = fix.Data[word];
  }
  hold.Data[kCduHoldTurn] = kTurnLeft;
  hold.Data[kCduHoldDatabaseFlag] = 0;
  hold.Data[kCduHoldTimeKind] = 0;
  hold.Data[kCduHoldLegLength] = kDefaultLegLength;
  hold.Data[kCduHoldInboundCourse] = WholeCourse(revised.Plan->Legs[revised.Leg].Course);
  hold.Data[kCduHoldKind] = kManualKind;
  hold.Data[kCduHoldExit] = 0;
  CDU_HoldRecord = hold;
}

// Every key that changes a value makes the hold the pilot's.
void MarkEdited() {
  if (CDU_HoldRecord.Type == NAV_TYPE_PROC_HOLD) CDU_HoldRecord.Data[kCduHoldDatabaseFlag] = 0;
}

// ---------------------------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------------------------

// L1: the inbound course, 0 to 359 degrees.
void InboundCourseKey() {
  double degrees = 0.0;
  if (CDU_ParseBearingEntry(CDU_ScratchpadText(), &degrees) == 0) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  MarkEdited();
  CDU_HoldRecord.Data[kCduHoldInboundCourse] = static_cast<int32_t>(degrees);
  CDU_AcceptEntry(CDU_HOLD);
}

// L2: "R" or "L", only when the hold does not turn that way already.
void TurnKey() {
  std::u16string_view text = CDU_ScratchpadText();
  int32_t turn = CDU_HoldRecord.Data[kCduHoldTurn];
  int32_t wanted = text == u"R" ? kTurnRight : text == u"L" ? kTurnLeft : 0;
  bool already = wanted == kTurnRight ? turn == kTurnRight : turn != kTurnRight;
  if (wanted == 0 || already) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  MarkEdited();
  CDU_HoldRecord.Data[kCduHoldTurn] = wanted;
  CDU_AcceptEntry(CDU_HOLD);
}

// "1.5" minutes or "/10" NM.
void LegLengthKey() {
  CduText left{};
  CduText right{};
  int32_t parts = CDU_SplitSlashEntry(left, right, CDU_ScratchpadText());
  if (parts == 0) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  if (parts == 3) {
    CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
    return;
  }
  bool time = parts == 1;
  double value = 0.0;
  if (CDU_ReadDecimalNumber(CDU_TextView(time ? left : right), &value) == 0) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  double low = time ? kMinMinutes : kMinNm;
  double high = time ? kMaxMinutes : kMaxNm;
  if (value < low || value > high) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  }
  auto length = static_cast<int32_t>(std::lround(value * (time ? kSecondsPerMinute : kTenthsPerNm)));
  int32_t kind = time ? 1 : 0;
  if (CDU_HoldRecord.Data[kCduHoldTimeKind] == kind && CDU_HoldRecord.Data[kCduHoldLegLength] == length) return;
  MarkEdited();
  CDU_HoldRecord.Data[kCduHoldTimeKind] = kind;
  CDU_HoldRecord.Data[kCduHoldLegLength] = length;
  CDU_AcceptEntry(CDU_HOLD);
}

// R2: an edited database hold goes back to the database's values.
void RevertKey() {
  RevisedLeg revised = Revised();
  if (revised.Plan == nullptr || !IsDatabaseHold(revised.Record)) return;
  if (CDU_HoldRecord.Data[kCduHoldDatabaseFlag] != 0) return;
  CDU_HoldRecord = NAV_Records[revised.Record];
  gHoldSource = revised.Record;
  CDU_GotoPage(CDU_HOLD);
}

// The hold goes into the plan after the fix, or in place of the hold the leg is.
void InsertKey() {
  RevisedLeg revised = Revised();
  if (revised.Plan == nullptr) return;
  // The hold follows its fix, or takes the place of the hold the leg is: never behind the
  // destination.
  if (!FPLN_InsertsWithinRoute(revised.Plan, IsHold(revised.Record) ? revised.Leg : revised.Leg + 1)) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  // The hold's own record and those of its expansion must all find room before anything changes.
  bool room = revised.Plan->LegCount + FPLN_HOLD_LEGS <= FPLN_MAX_LEGS;
  if (!room) LOG_Printf("HOLD: flight plan full, %d legs", revised.Plan->LegCount);
  room = room && FPLN_ProcRecordsAvailable(1 + FPLN_HOLD_RECORDS);
  int32_t record = room ? FPLN_NewProcRecord() : -1;
  if (record < 0) {
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return;
  }
  FlightPlan* plan = revised.Plan;
  int32_t position = revised.Leg + 1;
  if (IsHold(revised.Record)) {
    FPLN_DeleteLeg(plan, revised.Leg);
    position = revised.Leg;
  }
  NavRecord& hold = NAV_Records[record];
  hold = CDU_HoldRecord;
  NAV_WidenText(hold.Name, kNavNameUnits, hold.Data[kCduHoldTurn] == kTurnRight ? "HOLD R" : "HOLD L");
  hold.Data[kCduHoldFixAfter] = position < plan->LegCount ? plan->Legs[position].Nav : -1;
  hold.Type = NAV_TYPE_PROC_HOLD;
  hold.InPlan = 0;
  if (FPLN_InsertLeg(plan, position, record) == 0) {
    FPLN_ReleaseProcRecord(record);
    FPLN_Recompute(plan);
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return;
  }
  FPLN_Recompute(plan);
  CDU_HoldRecord.Data[kCduHoldDatabaseFlag] = 1;
  CDU_GotoPage(CDU_Page(CDU_HOLD).ReturnPage);
}

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

// The title: its head text followed by the fix's ident.
void SetTitle(CduPage& page, const char16_t* head, const NavRecord& fix) {
  CduText title{};
  CDU_SetText(title, head);
  int n = CDU_TextLength(title);
  for (int i = 0; i < kNavIdentUnits && fix.Ident[i] != u'\0' && n < kCduTextMax; ++i) title[n++] = fix.Ident[i];
  title[n] = u'\0';
  CDU_SetText(page.Title, CDU_TextView(title));
}

// "090°".
void FormatCourse(CduText& out, int32_t course) { CDU_FormatText(out, "%03.0f\xB0", static_cast<double>(course)); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page routines
// ---------------------------------------------------------------------------------------------

// The revised leg and the page to return to go into the page record before it is entered.
void CDU_OpenHoldPage(FlightPlan* plan, int32_t leg, int32_t returnPage) {
  CduPage& page = CDU_Page(CDU_HOLD);
  page.Context = reinterpret_cast<void*>(static_cast<intptr_t>(leg));
  page.Context2 = plan;
  page.Param = 0;
  page.ReturnPage = static_cast<int8_t>(returnPage);
  CDU_GotoPage(CDU_HOLD);
}

// The template; the hold goes back to its start values.
void CDU_InitHoldPage() {
  CduPage& page = CDU_Page(CDU_HOLD);
  CDU_SetText(page.Title, kTitle);
  CDU_SetText(page.TitleSmall, kTitleSmall);
  for (int i = 0; i < kCduRowTexts; ++i) {
    CDU_SetText(page.Label[i], u"");
    CDU_SetText(page.Data[i], u"");
    CDU_SetText(page.DataSmall[i], u"");
  }
  CDU_SetText(page.Label[kCduL1], u"INB CRS");
  CDU_SetText(page.Label[kCduL2], u"TURN");
  CDU_SetText(page.Label[kCduL3], u"TRIP");
  CDU_SetText(page.Label[kCduL4], u"RTE RSV/%");
  CDU_SetText(page.Label[kCduL5], u"FINAL/TIME");
  CDU_SetText(page.Label[kCduR1], u"TIME/DIST");
  CDU_SetText(page.Data[kCduL6], kInsert);
  CDU_SetText(page.Data[kCduR6], u"RETURN>");
  page.NextPage = -1;
  page.OnEnter = CDU_RefreshHoldPage;
  page.OnLeave = CDU_LeaveHoldPage;
  page.OnLsk = CDU_HoldPageLsk;
  ResetHoldRecord();
}

// Loads the hold for the revised leg unless the pilot's edit of it stands, then writes the rows:
// a database hold small and unedited, any other large, with the fuel rows and the leg length.
int32_t CDU_RefreshHoldPage() {
  CduPage& page = CDU_Page(CDU_HOLD);
  RevisedLeg revised = Revised();
  if (revised.Plan == nullptr) return 0;
  const NavRecord& fix = NAV_Records[revised.Record];
  bool ppos = IsPresentPosition(revised.Record);
  if (CDU_HoldRecord.Data[kCduHoldDatabaseFlag] == 1 || gHoldSource != revised.Record) {
    if (IsHold(revised.Record)) {
      CDU_HoldRecord = fix;
    } else {
      ComputeHold(revised);
    }
    gHoldSource = revised.Record;
  }
  const int32_t turn = CDU_HoldRecord.Data[kCduHoldTurn];
  const char16_t* hand = turn == kTurnRight ? u"R" : u"L";
  bool database = CDU_HoldRecord.Data[kCduHoldDatabaseFlag] == 1 && IsDatabaseHold(revised.Record);
  if (database) {
    SetTitle(page, kDatabaseTitle, fix);
    CDU_SetText(page.TitleSmall, kWideAt);
    CDU_SetText(page.Data[kCduL1], u"");
    CDU_SetText(page.Data[kCduL2], u"");
    FormatCourse(page.DataSmall[kCduL1], CDU_HoldRecord.Data[kCduHoldInboundCourse]);
    CDU_SetText(page.DataSmall[kCduL2], hand);
  } else {
    SetTitle(page, ppos ? kComputedTitle : kPlainTitle, fix);
    CDU_SetText(page.TitleSmall, ppos ? kWideAt : kNarrowAt);
    CDU_SetText(page.DataSmall[kCduL1], u"");
    CDU_SetText(page.DataSmall[kCduL2], u"");
    FormatCourse(page.Data[kCduL1], CDU_HoldRecord.Data[kCduHoldInboundCourse]);
    CDU_SetText(page.Data[kCduL2], hand);
  }
  bool revert = IsDatabaseHold(revised.Record) && CDU_HoldRecord.Data[kCduHoldDatabaseFlag] == 0;
  CDU_SetText(page.Label[kCduR2], revert ? u"REVERT TO" : u"");
  CDU_SetText(page.Data[kCduR2], revert ? u"DATABASE" : u"");

  int32_t fuelUsed = revised.Plan->Legs[revised.Leg].FuelUsed;
  if (fuelUsed < 0) {
    CDU_SetText(page.DataSmall[kCduL3], u"--.-");  // not predicted
  } else {
    CDU_FormatText(page.DataSmall[kCduL3], "%04.1f", fuelUsed / 1000.0);
  }
  const CduPage& initB = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_B);
  for (auto [to, from] : {std::pair{kCduL4, kCduL3}, std::pair{kCduL5, kCduL5}}) {
    CDU_SetText(page.Label[to], CDU_TextView(initB.Label[from]));
    CDU_SetText(page.Data[to], CDU_TextView(initB.Data[from]));
    CDU_SetText(page.DataSmall[to], CDU_TextView(initB.DataSmall[from]));
  }
  int32_t length = CDU_HoldRecord.Data[kCduHoldLegLength];
  if (CDU_HoldRecord.Data[kCduHoldTimeKind] == 1) {
    CDU_FormatText(page.Data[kCduR1], "%03.1f/--.-", length / static_cast<double>(kSecondsPerMinute));
  } else {
    CDU_FormatText(page.Data[kCduR1], "-.-/%04.1f", length / static_cast<double>(kTenthsPerNm));
  }
  CDU_SetText(page.Data[kCduL6], kInsert);
  return 0;
}

// Leaving without INSERT takes back the PPOS leg put in for the hold.
void CDU_LeaveHoldPage() {
  RevisedLeg revised = Revised();
  if (revised.Plan == nullptr || !IsPresentPosition(revised.Record)) return;
  int32_t next = revised.Leg + 1;
  if (next < revised.Plan->LegCount && IsHold(revised.Plan->Legs[next].Nav)) return;
  FPLN_DeleteLeg(revised.Plan, revised.Leg);
  FPLN_Recompute(revised.Plan);
}

// The entries take text from the scratchpad; INSERT, REVERT and RETURN take none.
int32_t CDU_HoldPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_HOLD", key);
  bool typed = !CDU_ScratchpadText().empty();
  switch (key) {
    case kCduL1:
      if (typed) InboundCourseKey();
      break;
    case kCduL2:
      if (typed) TurnKey();
      break;
    case kCduL6: InsertKey(); break;
    case kCduR1:
      if (typed) LegLengthKey();
      break;
    case kCduR2: RevertKey(); break;
    case kCduR6: CDU_GotoPage(CDU_Page(CDU_HOLD).ReturnPage); break;
    default: break;
  }
  return 0;
}
