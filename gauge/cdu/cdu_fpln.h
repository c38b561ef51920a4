// The flight-plan pages of the CDU: F-PLN A (page 3: time, speed and altitude of every waypoint)
// and F-PLN B (page 4: leg distance, temperature and wind), one scrolling list over the primary,
// missed-approach and alternate plans, and the entry point of every revision.
//
// Owns no shared words: the scroll is CDU_FplnScroll of the page engine (cdu_engine.h); the
// plans change through the plan code (flightplan.h, fpln_edit.h), the constraints and the speed
// limit through the entries the vertical revision pages share (cdu_vertrev.h), the immediate
// descent and deceleration through the autoflight's routines (afcas.h).
#pragma once

#include <cstdint>

#include "fms/flightplan.h"

// What one line of the list shows.
enum CduFplnLineKind : int32_t {
  CDU_FPLN_LINE_PAST = 0,      // after the end of the list: blank
  CDU_FPLN_LINE_LEG = 1,       // a sequence entry of a plan
  CDU_FPLN_LINE_END = 2,       // "--   END OF F-PLN    --" (M's last entry when it has one)
  CDU_FPLN_LINE_BLANK = 3,     // the blank line after the missed approach
  CDU_FPLN_LINE_ALTN_END = 4,  // "-- END OF ALTN F-PLN --" or "--   NO ALTN F-PLN   --"
};
enum CduFplnPlanKind : int32_t { CDU_FPLN_PRIMARY = 0, CDU_FPLN_ALTERNATE = 1, CDU_FPLN_MISSED = 2 };

struct CduFplnLine {
  int32_t Kind = CDU_FPLN_LINE_PAST;  // CduFplnLineKind
  FlightPlan* Plan = nullptr;         // the plan of a leg line or of M's END line
  int32_t PlanKind = -1;              // CduFplnPlanKind
  int32_t Position = -1;              // sequence position in the plan
  int32_t Leg = -1;                   // leg index (SeqList entry), 256-264 for pseudo legs
  int32_t FirstOfBlock = 0;           // 1 for the primary's FROM line and the alternate's first
  int32_t BlockStart = 0;             // list line where the line's block begins
};

// Line `line` of the list (0 is the primary plan's FROM waypoint): the primary's sequence from
// its FROM entry, the missed approach from its entry 1 with its last entry as the END line and a
// blank line after it (or the END line alone without a missed approach), then the alternate and
// its end line.
CduFplnLine CDU_FplnListLine(int32_t line);
// The span the scroll wraps on: (alternate entries - FROM position) + primary entries + 2 +
// missed-approach entries.
int32_t CDU_FplnListSpan();
// One slew step of the list (key 12 forward, 13 back), wrapping at both ends; DIR TO scrolls the
// same way.
void CDU_StepFplnScroll(int32_t key);

// Writes page A's row `row` (0-5) of page `pageId` for list line `line`; DIR TO shows the
// primary plan's lines through it.
void CDU_FormatFplnLineA(int32_t pageId, int32_t row, int32_t line);
void CDU_FormatFplnLineB(int32_t pageId, int32_t row, int32_t line);

// The page templates (run by the FMS reset), enter routines and line-select handlers.
void CDU_InitFplnPageA();
void CDU_InitFplnPageB();
int32_t CDU_RefreshFplnPageA();
int32_t CDU_RefreshFplnPageB();
int32_t CDU_FplnPageALsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_FplnPageBLsk(int32_t key, uint32_t mouseFlags);
