/*
 * The flight-plan pages: F-PLN A (page 3) and F-PLN B (page 4).
 *
 * Both pages show one list, six rows at a time from line CDU_FplnScroll on:
 *
 *   primary plan      its sequence from the FROM waypoint (line 0) to the destination
 *   missed approach   its entries from 1 on, its last entry shown as "--   END OF F-PLN    --",
 *                     then a blank line; without a missed approach the END line alone
 *   alternate         its sequence, then "-- END OF ALTN F-PLN --" ("--   NO ALTN F-PLN   --"
 *                     when there is none)
 *
 * Page A, one row:   OCK      1234 250/  FL120     ident (via name above it), time (small),
 *                                                   speed and altitude, entered (large) or
 *                                                   predicted (small, "´´" ditto marks)
 * Page B, one row:   M185      23/095                via name, leg distance, magnetic course
 *                    OCK        -45        270°/045 (third row only), temperature, wind
 *
 * The top row of the primary plan offers IMM DES*, DECEL*, V/S=-1500 or, at the FROM and TO of
 * a hold, HOLD* (RESUME) or IMM EXIT*; R1 acts on that prompt only while it is shown. Left keys
 * delete a leg ("CLR"), insert the typed waypoint in front of their line, or open LAT REV (PROC
 * T, HOLD for their records); right keys of page A enter constraints ("250/FL120-"), the cruise
 * level on (T/C) and (T/D), the speed limit on (LIM), or open VERT REV; right keys of page B
 * open VERT REV B. The slew keys scroll the list and wrap at both ends. Every change ends with
 * the plans' recompute, and the page is entered again to show the new predictions.
 *
 * Every line is rebuilt from the plans on every entry; the pages keep nothing but the scroll.
 */
#include "cdu/cdu_fpln.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "cdu/cdu_engine.h"
#include "cdu/cdu_hold.h"
#include "cdu/cdu_latrev.h"
#include "cdu/cdu_parse.h"
#include "cdu/cdu_vertrev.h"
#include "core/log.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/navdb.h"
#include "fms/proc_record.h"
#include "guidance/afcas.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int32_t kRows = kCduRowsPerSide;
constexpr int32_t kVerticalModeImmDescent = 0x47;
constexpr int32_t kImmDescentCommand = 42;  // AFCAS_SetVerticalMode: engage the immediate descent
constexpr int32_t kDecelOffered = 1;
constexpr int32_t kMinImmDescentVs = -3999;  // ft/min
constexpr int32_t kMaxImmDescentVs = -250;
constexpr int32_t kMinCruiseFt = 5000;
constexpr int32_t kMaxCruiseFt = 35999;
constexpr int32_t kLastDatabaseKind = 50;   // record kinds above are predicted pseudo-waypoints
constexpr int32_t kHoldAltitudeName = 1;    // hold records: Data[11] 1 shows the altitude
constexpr int32_t kHoldViaName = 2;         //                Data[11] 2 shows the via name
constexpr int kHoldNameWord = PROC_DATA_RADIAL;
constexpr int kOverflyMax = 12;              // the ident and the overfly sign
constexpr char16_t kOverflySign = u'\u00C4';
constexpr int kTimeColumn = 9;
constexpr int kTimeField = 11;
constexpr int kSpeedColumn = 14;
constexpr int kSlashColumn = 17;
constexpr int kDistanceColumn = 10;
constexpr int kTemperatureColumn = 11;
constexpr int32_t kCourseRow = 2;          // page B shows the magnetic course in this row's label
constexpr int32_t kFirstPhaseInFlight = FMS_PHASE_INITIAL_CLIMB;

constexpr const char16_t* kEndText = u"--   END OF F-PLN    --";
constexpr const char16_t* kAltnEndText = u"-- END OF ALTN F-PLN --";
constexpr const char16_t* kNoAltnText = u"--   NO ALTN F-PLN   --";
constexpr const char16_t* kDiscontinuityText = u"--FPLAN DISCONTINUITY--";
constexpr const char16_t* kTitle = u"                     }";
constexpr const char16_t* kWindHeader = u"             \u00B0C    WIND";
constexpr const char* kDitto = "\xB4\xB4 ";
constexpr std::u16string_view kClr = u"CLR";

// The records of the last typed ident with several matches, for DUPLICATE NAMES.
std::array<int32_t, kCduCandidateCapacity> gCandidates{};

int32_t Clamped(int32_t count) { return std::clamp(count, 0, FPLN_LEG_SLOTS); }

// ---------------------------------------------------------------------------------------------
// Row texts: fixed buffers, written by column
// ---------------------------------------------------------------------------------------------

// Blanks up to `width` characters (at most 23).
void PadTo(CduText& text, int width) {
  auto length = static_cast<size_t>(std::clamp(CDU_TextLength(text), 0, kCduTextMax));
  auto end = static_cast<size_t>(std::clamp(width, 0, kCduTextMax));
  for (; length < end; ++length) text[length] = u' ';
  text[length] = u'\0';
}

// Writes 8-bit (Latin-1) text from `column` on, padding to the column first.
void PutAt(CduText& text, int column, const char* bytes) {
  PadTo(text, column);
  int length = CDU_TextLength(text);
  int at = column;
  for (const char* p = bytes; *p != '\0' && at < kCduTextMax; ++p, ++at) {
    text[at] = static_cast<char16_t>(static_cast<unsigned char>(*p));
  }
  text[std::max(length, at)] = u'\0';
}

void PutWideAt(CduText& text, int column, const char16_t* wide, int units) {
  PadTo(text, column);
  int length = CDU_TextLength(text);
  int at = column;
  for (int i = 0; i < units && wide[i] != u'\0' && at < kCduTextMax; ++i, ++at) text[at] = wide[i];
  text[std::max(length, at)] = u'\0';
}

void PrintAt(CduText& text, int column, const char* format, ...) __attribute__((format(printf, 3, 4)));
void PrintAt(CduText& text, int column, const char* format, ...) {
  char bytes[kCduTextUnits * 2];
  va_list args;
  va_start(args, format);
  std::vsnprintf(bytes, sizeof bytes, format, args);
  va_end(args);
  PutAt(text, column, bytes);
}

void Truncate(CduText& text, int length) {
  if (length >= 0 && length < kCduTextUnits) text[length] = u'\0';
}

void Clear(CduText& text) { text[0] = u'\0'; }

// The six cells of one row of a page.
struct RowCells {
  CduText& LeftLabel;
  CduText& RightLabel;
  CduText& LeftData;
  CduText& RightData;
  CduText& LeftSmall;
  CduText& RightSmall;
};
RowCells CellsOf(int32_t pageId, int32_t row) {
  CduPage& page = CDU_Page(pageId);
  return {page.Label[row], page.Label[row + kRows], page.Data[row],
          page.Data[row + kRows], page.DataSmall[row], page.DataSmall[row + kRows]};
}

void ClearRow(RowCells& cells) {
  for (CduText* text : {&cells.LeftLabel, &cells.RightLabel, &cells.LeftData, &cells.RightData, &cells.LeftSmall,
                        &cells.RightSmall}) {
    Clear(*text);
  }
}

// An end line or a discontinuity: the text alone on the row.
void TextOnlyRow(RowCells& cells, const char16_t* text) {
  ClearRow(cells);
  CDU_SetText(cells.LeftData, text);
}

// ---------------------------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------------------------

const FlightPlanLeg* LegOf(const CduFplnLine& line) {
  if (line.Kind != CDU_FPLN_LINE_LEG || line.Plan == nullptr || line.Plan->Legs == nullptr) return nullptr;
  if (line.Leg < 0 || line.Leg >= FPLN_LEG_SLOTS) return nullptr;
  return &line.Plan->Legs[line.Leg];
}

// The leg at a sequence position of a plan, -1 outside its sequence.
int32_t SeqLeg(const FlightPlan* plan, int32_t position) {
  if (plan->SeqList == nullptr || position < 0 || position >= Clamped(plan->SeqCount)) return -1;
  return plan->SeqList[position];
}

CduFplnLine LegLine(FlightPlan* plan, int32_t kind, int32_t position, int32_t first, int32_t blockStart) {
  CduFplnLine line;
  line.Kind = CDU_FPLN_LINE_LEG;
  line.Plan = plan;
  line.PlanKind = kind;
  line.Position = position;
  line.Leg = SeqLeg(plan, position);
  line.FirstOfBlock = first;
  line.BlockStart = blockStart;
  if (line.Leg < 0) line.Kind = CDU_FPLN_LINE_PAST;
  return line;
}

CduFplnLine MarkLine(int32_t kind, int32_t blockStart) {
  CduFplnLine line;
  line.Kind = kind;
  line.BlockStart = blockStart;
  return line;
}

// The pseudo legs follow the plan's own legs.
bool IsPseudoLeg(int32_t leg) { return leg >= FPLN_PSEUDO_FIRST; }

// The record kind of a line's leg.
int32_t KindOf(const CduFplnLine& line) { return FPLN_LegKind(line.Plan, line.Leg); }

// ---------------------------------------------------------------------------------------------
// The top row's prompt
// ---------------------------------------------------------------------------------------------

enum PromptKind { kPromptNone, kPromptImmDescent, kPromptDecel, kPromptVs, kPromptHoldResume, kPromptHoldExit };
struct TopPrompt {
  PromptKind Kind = kPromptNone;
  NavRecord* Hold = nullptr;
};

// The hold record of the primary plan's TO or, failing that, FROM entry; null without one.
NavRecord* FromOrToHold() {
  const FlightPlan& primary = FPLN_Primary;
  for (int32_t position : {primary.SeqPrevPos + 1, primary.SeqPrevPos}) {
    NavRecord* record = FPLN_LegRecord(&primary, SeqLeg(&primary, position));
    if (record != nullptr && record->Type == NAV_TYPE_PROC_HOLD) return record;
  }
  return nullptr;
}

// What the top row offers: shown only on a leg of the primary plan in the top row.
TopPrompt TopRowPrompt() {
  TopPrompt prompt;
  CduFplnLine top = CDU_FplnListLine(CDU_FplnScroll);
  const FlightPlanLeg* leg = LegOf(top);
  if (leg == nullptr || top.PlanKind != CDU_FPLN_PRIMARY || leg->Marker != 0) return prompt;
  if (AFCAS_ImmDescentArmed != 0) {
    prompt.Kind = kPromptImmDescent;
  } else if (AFCAS_DecelState == kDecelOffered) {
    prompt.Kind = kPromptDecel;
  } else if (AFCAS_VerticalMode == kVerticalModeImmDescent) {
    prompt.Kind = kPromptVs;
  } else if (CDU_FplnScroll == 0 && (prompt.Hold = FromOrToHold()) != nullptr) {
    prompt.Kind = prompt.Hold->Data[PROC_DATA_POINT_LAT] != 0 ? kPromptHoldResume : kPromptHoldExit;
  }
  return prompt;
}

// Writes the prompt into the right side of the top row; false when there is none.
bool WriteTopPrompt(RowCells& cells) {
  TopPrompt prompt = TopRowPrompt();
  if (prompt.Kind == kPromptNone) return false;
  Clear(cells.RightSmall);
  Clear(cells.RightLabel);
  switch (prompt.Kind) {
    case kPromptImmDescent: CDU_SetText(cells.RightData, u"IMM DES*"); break;
    case kPromptDecel: CDU_SetText(cells.RightData, u"DECEL*"); break;
    case kPromptVs: CDU_FormatText(cells.RightData, "V/S=%+4d", AFCAS_ImmDescentVs); break;
    case kPromptHoldResume:
      CDU_SetText(cells.RightData, u"HOLD*");
      CDU_SetText(cells.RightLabel, u"RESUME");
      break;
    default: CDU_SetText(cells.RightData, u"IMM EXIT*"); break;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------------------------

// The ident column shared by both pages: the record's ident (a hold's altitude or via name by
// its kind), the via name above it, and the overfly sign.
void WriteIdent(RowCells& cells, const FlightPlanLeg& leg, const NavRecord* record) {
  Clear(cells.LeftData);
  CDU_SetText(cells.LeftLabel, std::u16string_view(leg.ViaName, static_cast<size_t>(std::find(
                                                                   leg.ViaName, leg.ViaName + FPLN_VIA_UNITS - 1, u'\0') -
                                                               leg.ViaName)));
  if (record != nullptr && record->Type == NAV_TYPE_PROC_HOLD && record->Data[kHoldNameWord] == kHoldAltitudeName) {
    PrintAt(cells.LeftData, 0, "%-5d", record->Data[PROC_DATA_ALTITUDE]);
  } else if (record != nullptr && record->Type == NAV_TYPE_PROC_HOLD && record->Data[kHoldNameWord] == kHoldViaName) {
    PutWideAt(cells.LeftData, 0, leg.ViaName, FPLN_VIA_UNITS);
    Clear(cells.LeftLabel);
  } else if (record != nullptr) {
    PutWideAt(cells.LeftData, 0, record->Ident, kNavIdentUnits);
  }
  if (leg.Overfly != 0) {
    int at = std::min(CDU_TextLength(cells.LeftData), kOverflyMax - 1);
    cells.LeftData[at] = kOverflySign;
    cells.LeftData[at + 1] = u'\0';
  }
}

// The time column of page A: minutes from the origin before takeoff, the ETA in flight.
void WriteTime(CduText& small, const CduFplnLine& line, const FlightPlanLeg& leg, int32_t row) {
  PadTo(small, kTimeField);
  if (leg.PredTime < 0) {
    PutAt(small, kTimeColumn, "---");
  } else if (FMS_FlightPhase < kFirstPhaseInFlight) {
    PrintAt(small, kTimeColumn, "%-3d", leg.PredTime);
  } else {
    const FlightPlan& plan = *line.Plan;
    int32_t previous = SeqLeg(&plan, line.Position - 1);
    bool hourShown = line.Position == 0 || row == 0 || line.Position == Clamped(plan.SeqCount) - 1 ||
                     previous < 0 || (plan.Legs[previous].Eta >> 8) != (leg.Eta >> 8);
    if (hourShown) {
      PrintAt(small, kTimeColumn, "%02d%02d", (leg.Eta >> 8) & 0xFF, leg.Eta & 0xFF);
    } else {
      PrintAt(small, kTimeColumn, "  %02d", leg.Eta & 0xFF);
    }
  }
  PadTo(small, kCduTextMax);
}

// The previous sequence entry's leg when a ditto mark may stand for this one, else null.
const FlightPlanLeg* DittoReference(const CduFplnLine& line, bool firstRow) {
  if (firstRow || line.Position <= 1) return nullptr;
  int32_t previous = SeqLeg(line.Plan, line.Position - 1);
  return previous < 0 ? nullptr : &line.Plan->Legs[previous];
}

// The airport whose transition value decides between feet and levels: the destination's
// transition level from the cruise on, the origin's transition altitude in the climb.
void AltitudeText(char16_t (&out)[kCduAltitudeTextUnits], const FlightPlan& plan, const FlightPlanLeg& leg,
                  int32_t feet) {
  if (leg.Segment != 0) {
    CDU_FormatAltitude(out, feet, plan.Destination, 1);
  } else {
    CDU_FormatAltitude(out, feet, plan.Origin, 0);
  }
}

void WriteSpeedAndAltitude(RowCells& cells, const CduFplnLine& line, const FlightPlanLeg& leg, bool firstRow) {
  const FlightPlanLeg* ditto = DittoReference(line, firstRow);
  // Speed: entered large, predicted small.
  if (leg.HasSpeedConstraint != 0 && line.FirstOfBlock == 0) {
    PutWideAt(cells.LeftData, kSpeedColumn, leg.SpeedText, FPLN_SPEED_TEXT_UNITS);
  } else if (leg.PredSpeed.Cas < 0) {
    PutAt(cells.LeftData, kSpeedColumn, "---");
  } else if (ditto != nullptr && FMS_SpeedAtAltitude(leg.PredSpeed, leg.PredAltitude) ==
                                     FMS_SpeedAtAltitude(ditto->PredSpeed, ditto->PredAltitude)) {
    PutAt(cells.LeftSmall, kSpeedColumn, kDitto);
    Truncate(cells.LeftSmall, kSpeedColumn + 3);
  } else {
    char16_t speed[kCduTextUnits];
    CDU_FormatSpeedSchedule(speed, kCduTextUnits, leg.PredSpeed, leg);
    PutWideAt(cells.LeftSmall, kSpeedColumn, speed, kCduTextUnits);
  }
  PutAt(cells.LeftData, kSlashColumn, "/");

  // Altitude: the constraint large with its sign, else the prediction small.
  char16_t altitude[kCduAltitudeTextUnits];
  Clear(cells.RightSmall);
  Clear(cells.RightData);
  if (leg.HasAltConstraint != 0 && line.FirstOfBlock == 0) {
    AltitudeText(altitude, *line.Plan, leg, leg.AltConstraint);
    PutWideAt(cells.RightData, 0, altitude, kCduAltitudeTextUnits);
    if (leg.AltConstraintKind == FPLN_ALT_AT_OR_ABOVE) PutAt(cells.RightData, CDU_TextLength(cells.RightData), "+");
    if (leg.AltConstraintKind == FPLN_ALT_AT_OR_BELOW) PutAt(cells.RightData, CDU_TextLength(cells.RightData), "-");
  } else if (leg.PredAltitude < 0) {
    CDU_SetText(cells.RightData, u"-----");
  } else if (ditto != nullptr && ditto->PredAltitude == leg.PredAltitude) {
    PutAt(cells.RightSmall, 0, kDitto);
  } else {
    AltitudeText(altitude, *line.Plan, leg, leg.PredAltitude);
    PutWideAt(cells.RightSmall, 0, altitude, kCduAltitudeTextUnits);
  }
}

// A row that shows no leg: blank, an end line or a discontinuity. True when it was one.
bool WriteNonLegRow(RowCells& cells, const CduFplnLine& line) {
  const FlightPlanLeg* leg = LegOf(line);
  switch (line.Kind) {
    case CDU_FPLN_LINE_END: TextOnlyRow(cells, kEndText); return true;
    case CDU_FPLN_LINE_ALTN_END:
      TextOnlyRow(cells, Clamped(FPLN_Alternate.SeqCount) > 0 ? kAltnEndText : kNoAltnText);
      return true;
    case CDU_FPLN_LINE_LEG:
      if (leg == nullptr) break;
      if (leg->Marker == 0) return false;
      TextOnlyRow(cells, kDiscontinuityText);
      return true;
    default: break;
  }
  ClearRow(cells);
  return true;
}

bool FirstRowOfBlock(const CduFplnLine& line, int32_t row, int32_t lineIndex) {
  return row == 0 || lineIndex == line.BlockStart;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The list
// ---------------------------------------------------------------------------------------------

CduFplnLine CDU_FplnListLine(int32_t line) {
  if (line < 0) return {};
  FlightPlan* primary = &FPLN_Primary;
  FlightPlan* missed = &FPLN_MissedApproach;
  FlightPlan* alternate = &FPLN_Alternate;
  int32_t from = std::max(primary->SeqPrevPos, 0);
  int32_t primaryLines = std::max(Clamped(primary->SeqCount) - from, 0);
  if (line < primaryLines) return LegLine(primary, CDU_FPLN_PRIMARY, from + line, line == 0 ? 1 : 0, 0);
  int32_t base = primaryLines;
  int32_t missedCount = Clamped(missed->SeqCount);
  if (missedCount == 0) {
    if (line == base) return MarkLine(CDU_FPLN_LINE_END, 0);
    base += 1;
  } else {
    int32_t missedLegs = std::max(missedCount - 2, 0);
    if (line < base + missedLegs) return LegLine(missed, CDU_FPLN_MISSED, line - base + 1, 0, base);
    if (line == base + missedLegs) {
      CduFplnLine end = MarkLine(CDU_FPLN_LINE_END, base);
      end.Plan = missed;
      end.PlanKind = CDU_FPLN_MISSED;
      end.Position = missedCount - 1;
      end.Leg = SeqLeg(missed, end.Position);
      return end;
    }
    if (line == base + missedLegs + 1) return MarkLine(CDU_FPLN_LINE_BLANK, base);
    base += missedLegs + 2;
  }
  int32_t alternateFrom = std::max(alternate->SeqPrevPos, 0);
  int32_t alternateLines = std::max(Clamped(alternate->SeqCount) - alternateFrom, 0);
  if (line < base + alternateLines) {
    return LegLine(alternate, CDU_FPLN_ALTERNATE, alternateFrom + line - base, line == base ? 1 : 0, base);
  }
  if (line == base + alternateLines) return MarkLine(CDU_FPLN_LINE_ALTN_END, base);
  return {};
}

int32_t CDU_FplnListSpan() {
  return Clamped(FPLN_Alternate.SeqCount) - FPLN_Primary.SeqPrevPos + Clamped(FPLN_Primary.SeqCount) + 2 +
         Clamped(FPLN_MissedApproach.SeqCount);
}

void CDU_StepFplnScroll(int32_t key) {
  int32_t span = CDU_FplnListSpan();
  if (key == CDU_KEY_SLEW_FORWARD) {
    CDU_FplnScroll = CDU_FplnScroll + 5 >= span ? 0 : CDU_FplnScroll + 1;
  } else if (key == CDU_KEY_SLEW_BACK) {
    CDU_FplnScroll -= 1;
    if (CDU_FplnScroll < 0) CDU_FplnScroll = std::max(span - 5, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------------------------

void CDU_FormatFplnLineA(int32_t pageId, int32_t row, int32_t lineIndex) {
  if (pageId < 0 || pageId >= kCduPageCount || row < 0 || row >= kRows) return;
  RowCells cells = CellsOf(pageId, row);
  CduFplnLine line = CDU_FplnListLine(lineIndex);
  if (WriteNonLegRow(cells, line)) return;
  const FlightPlanLeg& leg = *LegOf(line);
  WriteIdent(cells, leg, FPLN_LegRecord(line.Plan, line.Leg));
  PadTo(cells.LeftData, kCduTextMax);
  Clear(cells.LeftSmall);
  WriteTime(cells.LeftSmall, line, leg, row);
  Clear(cells.RightLabel);
  if (row == 0 && line.PlanKind == CDU_FPLN_PRIMARY && WriteTopPrompt(cells)) return;
  WriteSpeedAndAltitude(cells, line, leg, FirstRowOfBlock(line, row, lineIndex));
}

void CDU_FormatFplnLineB(int32_t pageId, int32_t row, int32_t lineIndex) {
  if (pageId < 0 || pageId >= kCduPageCount || row < 0 || row >= kRows) return;
  RowCells cells = CellsOf(pageId, row);
  CduFplnLine line = CDU_FplnListLine(lineIndex);
  if (WriteNonLegRow(cells, line)) {
    bool blank = line.Kind == CDU_FPLN_LINE_PAST || line.Kind == CDU_FPLN_LINE_BLANK;
    if (blank && row == 0) CDU_SetText(cells.LeftLabel, kWindHeader);
    return;
  }
  const FlightPlanLeg& leg = *LegOf(line);
  const NavRecord* record = FPLN_LegRecord(line.Plan, line.Leg);
  WriteIdent(cells, leg, record);
  PadTo(cells.LeftLabel, kCduTextMax);
  Truncate(cells.LeftLabel, kDistanceColumn);
  PrintAt(cells.LeftLabel, kDistanceColumn, "%.0f", std::isfinite(leg.Distance) ? leg.Distance : 0.0);
  if (row == kCourseRow) {
    double course = std::isfinite(leg.Course) ? leg.Course : 0.0;
    if (record != nullptr && std::isfinite(record->MagVar)) course -= record->MagVar;
    course = std::fmod(std::fmod(course, 360.0) + 360.0, 360.0);
    PrintAt(cells.LeftLabel, CDU_TextLength(cells.LeftLabel), "/%.0f", course);
  }
  Clear(cells.LeftSmall);
  PadTo(cells.LeftSmall, kCduTextMax);
  if (leg.Sat == kNoValue) {
    PutAt(cells.LeftSmall, kTemperatureColumn, "---");
  } else {
    PrintAt(cells.LeftSmall, kTemperatureColumn, "%-3d", leg.Sat);
  }
  Clear(cells.RightSmall);
  Clear(cells.RightData);
  if (leg.WindSpeed < 0) {
    CDU_SetText(cells.RightData, u" ---/---");
  } else if (leg.WindEntered != 0 && line.FirstOfBlock == 0) {
    CDU_FormatText(cells.RightData, "%03d\xB0/%03d", leg.WindDir, leg.WindSpeed);
  } else {
    CDU_FormatText(cells.RightSmall, " %03d\xB0/%03d", leg.WindDir, leg.WindSpeed);
  }
}

// ---------------------------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------------------------

namespace {

int32_t RefreshPage(int32_t pageId, const char16_t* fromTitle, const char16_t* scrolledTitle,
                    void (*format)(int32_t, int32_t, int32_t)) {
  CduPage& page = CDU_Page(pageId);
  page.ArrowUp = CDU_FplnScroll != 0 ? 1 : 0;
  page.ArrowDown = CDU_FplnListSpan() <= CDU_FplnScroll + kRows ? 0 : 1;
  CDU_SetText(page.TitleSmall, CDU_FplnScroll == 0 ? fromTitle : scrolledTitle);
  for (int32_t row = 0; row < kRows; ++row) format(pageId, row, CDU_FplnScroll + row);
  return 0;
}

void EmptyLeave() {}

void InitPage(int32_t pageId, const char16_t* titleSmall, int8_t nextPage, CduLskRoutine lsk, CduEnterRoutine enter) {
  CduPage& page = CDU_Page(pageId);
  CDU_SetText(page.Title, kTitle);
  CDU_SetText(page.TitleSmall, titleSmall);
  page.NextPage = nextPage;
  page.OnLsk = lsk;
  page.OnEnter = enter;
  page.Periodic = 0;
  page.ArrowUp = page.ArrowDown = 0;
  page.Context = nullptr;
}

void* LegContext(int32_t leg) { return reinterpret_cast<void*>(static_cast<intptr_t>(leg)); }

// Opens a revision page for a leg with its plan and the page to come back to.
void OpenRevision(int32_t pageId, FlightPlan* plan, int32_t leg, int32_t returnPage) {
  CduPage& page = CDU_Page(pageId);
  page.Context = LegContext(leg);
  page.Context2 = plan;
  page.Param = 0;
  page.ReturnPage = static_cast<int8_t>(returnPage);
  CDU_GotoPage(pageId);
}

// PROC T for a procedure turn, HOLD for a hold; false for any other record.
bool OpenProcedurePage(const CduFplnLine& line, int32_t returnPage) {
  int32_t kind = KindOf(line);
  if (kind == NAV_TYPE_PROC_TURN) {
    OpenRevision(CDU_PROC_TURN, line.Plan, line.Leg, returnPage);
    return true;
  }
  if (kind == NAV_TYPE_PROC_HOLD) {
    CDU_OpenHoldPage(line.Plan, line.Leg, returnPage);
    return true;
  }
  return false;
}

// VERT REV A or B for a leg: both pages get the leg, the plan and the F-PLN page to return to.
void OpenVerticalRevision(const CduFplnLine& line, int32_t pageId, int32_t returnPage) {
  for (int32_t id : {CDU_VERT_REV, CDU_VERT_REV_B}) {
    CduPage& page = CDU_Page(id);
    page.Context = LegContext(line.Leg);
    page.Context2 = line.Plan;
    page.ReturnPage = static_cast<int8_t>(returnPage);
  }
  CDU_GotoPage(pageId);
}

// R1 on the top row's prompt. True when there was one to act on.
bool TopPromptKey() {
  TopPrompt prompt = TopRowPrompt();
  switch (prompt.Kind) {
    case kPromptNone: return false;
    case kPromptHoldResume:
    case kPromptHoldExit:
      FPLN_ToggleHoldExit(*prompt.Hold);
      CDU_AcceptEntry(CDU_FPLAN_PAGE_A);
      return true;
    case kPromptImmDescent:
      AFCAS_SetVerticalMode(kImmDescentCommand);
      CDU_GotoPage(CDU_FPLAN_PAGE_A);
      return true;
    case kPromptDecel:
      AFCAS_ActivateDecel();
      CDU_GotoPage(CDU_FPLAN_PAGE_A);
      return true;
    case kPromptVs: {
      if (CDU_ScratchpadText().empty()) return true;
      int32_t vs = 0;
      if (CDU_ReadWholeNumber(CDU_ScratchpadText(), &vs) == 0 || vs < kMinImmDescentVs || vs > kMaxImmDescentVs) {
        CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
        return true;
      }
      AFCAS_SetImmDescentVs(vs);
      CDU_AcceptEntry(CDU_FPLAN_PAGE_A);
      return true;
    }
  }
  return false;
}

// A cruise level typed on (T/C), (T/D) or (I/P): "/FL310" or "/31000".
void CruiseLevelKey() {
  CduText left{};
  CduText right{};
  if ((CDU_SplitSlashEntry(left, right, CDU_ScratchpadText()) & 2) == 0) return;
  int32_t altitude = 0;
  int32_t read = CDU_ReadAltitudeNumber(CDU_TextView(right), &altitude);
  if (read == CDU_ENTRY_NOTHING) return;
  if (read == CDU_ENTRY_REFUSED || altitude < kMinCruiseFt || altitude > kMaxCruiseFt) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  CDU_SetCruiseAltitude(&FPLN_Primary, altitude);
  CDU_RefreshCruiseLevelTexts();
  FPLN_RecomputeAll();
  CDU_AcceptEntry(CDU_FPLAN_PAGE_A);
}

// A right key of page A on a leg of the primary plan.
void PrimaryRightKey(const CduFplnLine& line) {
  const FlightPlanLeg& leg = *LegOf(line);
  int32_t kind = KindOf(line);
  if (kind > kLastDatabaseKind) {
    if (kind == FPLN_KIND_PROFILE_POINT) CruiseLevelKey();
    if (kind == FPLN_KIND_SPEED_LIMIT) {
      CDU_EnterSpeedLimit(CDU_ScratchpadText());
      CDU_AcceptEntry(CDU_FPLAN_PAGE_A);
    }
    return;
  }
  if (leg.Marker != 0) return;
  if (CDU_ScratchpadText() == kClr) {
    if (line.Leg == FPLN_Primary.EtaRefLeg) return;
    CDU_ClearLegConstraints(line.Plan, line.Leg);
    CDU_AcceptEntry(CDU_FPLAN_PAGE_A);
    return;
  }
  CduText left{};
  CduText right{};
  if (CDU_SplitSlashEntry(left, right, CDU_ScratchpadText()) == 0) {
    if (!OpenProcedurePage(line, CDU_FPLAN_PAGE_A)) OpenVerticalRevision(line, CDU_VERT_REV, CDU_FPLAN_PAGE_A);
    return;
  }
  if (CDU_EnterLegConstraints(line.Plan, line.Leg, CDU_ScratchpadText()) == CDU_ENTRY_TAKEN) CDU_AcceptEntry(CDU_FPLAN_PAGE_A);
}

// A right key of page A on a leg of the missed approach or the alternate.
void SecondaryRightKey(const CduFplnLine& line) {
  const FlightPlanLeg& leg = *LegOf(line);
  if (KindOf(line) > kLastDatabaseKind || leg.Marker != 0) return;
  if (CDU_ScratchpadText() == kClr) {
    if (line.PlanKind == CDU_FPLN_MISSED && line.Leg == line.Plan->EtaRefLeg) return;
    CDU_ClearLegConstraints(line.Plan, line.Leg);
    CDU_AcceptEntry(CDU_FPLAN_PAGE_A);
    return;
  }
  if (!OpenProcedurePage(line, CDU_FPLAN_PAGE_A)) OpenVerticalRevision(line, CDU_VERT_REV, CDU_FPLAN_PAGE_A);
}

const char* PlanTraceName(int32_t planKind) {
  switch (planKind) {
    case CDU_FPLN_PRIMARY: return "CDU FPLAN ACTIVE";
    case CDU_FPLN_MISSED: return "CDU FPLAN MISSED APP";
    default: return "CDU FPLAN ALTER APP";
  }
}

// The leg a waypoint typed on a line goes in front of; -1 where nothing may be inserted (the
// origin, the missed approach's first leg, the alternate's first entry).
int32_t InsertionLeg(const CduFplnLine& line) {
  const FlightPlan& plan = *line.Plan;
  int32_t position = line.Position;
  int32_t leg = line.Leg;
  if (line.PlanKind == CDU_FPLN_PRIMARY) {
    if (position == 0) return -1;
    while (leg >= 0 && IsPseudoLeg(leg)) leg = SeqLeg(&plan, ++position);
    return leg;
  }
  if (line.PlanKind == CDU_FPLN_ALTERNATE && position == 0) return -1;
  if (line.PlanKind == CDU_FPLN_MISSED && position == 1 && plan.Legs[leg].Marker == 0 &&
      KindOf(line) <= kLastDatabaseKind) {
    return -1;
  }
  return leg;
}

// Inserts the typed waypoint in front of a line: the plan code finds and inserts it; several
// records of the ident open DUPLICATE NAMES with the candidates.
void InsertTypedWaypoint(const CduFplnLine& line, int32_t pageId) {
  int32_t leg = InsertionLeg(line);
  if (leg < 1) return;
  FplnEntryResult result;
  FPLN_InsertScratchpadWaypoint(CDU_ScratchpadText(), line.Plan, leg, 0, gCandidates, result);
  CDU_FinishWaypointEntry(result, line.Plan, gCandidates.data(), pageId, pageId);
}

// The left keys of both pages.
void LeftKey(const CduFplnLine& line, int32_t pageId) {
  const FlightPlanLeg* leg = LegOf(line);
  if (leg == nullptr) return;
  const NavRecord* record = FPLN_LegRecord(line.Plan, line.Leg);
  int32_t kind = KindOf(line);
  LOG_Printf("--> system state:\t\t%s", PlanTraceName(line.PlanKind));
  LOG_Printf("--> system state:\t\tCDU FPLAN WPT: %S, Type %d", record != nullptr ? record->Ident : u"", kind);
  if (CDU_ScratchpadText() == kClr) {
    bool reference = line.PlanKind == CDU_FPLN_PRIMARY && line.Leg == FPLN_Primary.EtaRefLeg;
    if (reference || kind > kLastDatabaseKind) return;
    FPLN_DeleteLegAndRecompute(line.Plan, line.Leg);
    CDU_AcceptEntry(pageId);
    return;
  }
  if (kind <= kLastDatabaseKind && leg->Marker == 0) {
    if (OpenProcedurePage(line, pageId)) return;
    if (CDU_ScratchpadText().empty()) {
      OpenRevision(CDU_LAT_REV, line.Plan, line.Leg, pageId);
      return;
    }
  }
  if (!CDU_ScratchpadText().empty()) InsertTypedWaypoint(line, pageId);
}

// What both pages' handlers share: the trace line, the slew keys and the left keys. True when
// the key was handled.
bool CommonKey(int32_t pageId, int32_t key, const char* pageName) {
  CDU_TraceLsk(pageName, key);
  if (key == CDU_KEY_SLEW_FORWARD || key == CDU_KEY_SLEW_BACK) {
    CDU_StepFplnScroll(key);
    CDU_GotoPage(pageId);
    return true;
  }
  if (key < CDU_KEY_L1 || key >= CDU_KEY_R1) return key < CDU_KEY_L1 || key > kCduR6;
  LeftKey(CDU_FplnListLine(CDU_FplnScroll + key), pageId);
  return true;
}

}  // namespace

void CDU_InitFplnPageA() {
  InitPage(CDU_FPLAN_PAGE_A, u" FROM", CDU_FPLAN_PAGE_B, CDU_FplnPageALsk, CDU_RefreshFplnPageA);
  CDU_Page(CDU_FPLAN_PAGE_A).OnLeave = EmptyLeave;
}

void CDU_InitFplnPageB() {
  InitPage(CDU_FPLAN_PAGE_B, u" FROM   DIST", CDU_FPLAN_PAGE_A, CDU_FplnPageBLsk, CDU_RefreshFplnPageB);
  CDU_SetText(CDU_Page(CDU_FPLAN_PAGE_B).Label[0], kWindHeader);
}

int32_t CDU_RefreshFplnPageA() { return RefreshPage(CDU_FPLAN_PAGE_A, u" FROM", u"", CDU_FormatFplnLineA); }

int32_t CDU_RefreshFplnPageB() {
  return RefreshPage(CDU_FPLAN_PAGE_B, u" FROM   DIST", u"        DIST", CDU_FormatFplnLineB);
}

int32_t CDU_FplnPageALsk(int32_t key, uint32_t) {
  if (CommonKey(CDU_FPLAN_PAGE_A, key, "CDU_FPLAN_PAGE_A")) return 0;
  if (key == kCduR1 && TopPromptKey()) return 0;
  CduFplnLine line = CDU_FplnListLine(CDU_FplnScroll + key - kRows);
  if (LegOf(line) == nullptr) return 0;
  if (line.PlanKind == CDU_FPLN_PRIMARY) {
    PrimaryRightKey(line);
  } else {
    SecondaryRightKey(line);
  }
  return 0;
}

int32_t CDU_FplnPageBLsk(int32_t key, uint32_t) {
  if (CommonKey(CDU_FPLAN_PAGE_B, key, "CDU_FPLAN_PAGE_B")) return 0;
  CduFplnLine line = CDU_FplnListLine(CDU_FplnScroll + key - kRows);
  const FlightPlanLeg* leg = LegOf(line);
  if (leg == nullptr || KindOf(line) > kLastDatabaseKind || leg->Marker != 0 || CDU_ScratchpadText() == kClr) return 0;
  OpenVerticalRevision(line, CDU_VERT_REV_B, CDU_FPLAN_PAGE_B);
  return 0;
}
