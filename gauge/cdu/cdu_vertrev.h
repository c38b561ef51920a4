// The vertical revision pages of the CDU: VERT REV (page 13) with a waypoint's speed and altitude
// constraints and the climb speed limit, VERT REV B (page 14) with the wind at the waypoint; and
// the entries F-PLN A shares with them (the constraint typed on a leg, the speed limit).
//
// Owns no shared words: the constraints and winds are fields of the plans' legs, written here
// as the plan code's pages may (flightplan.h), and the speed limit is FMS_SpeedLimit and
// FMS_SpeedLimitAlt (fms.h), written through their setter. Both pages are opened by the F-PLN
// pages (cdu_fpln.h) with Context = the leg index and Context2 = the plan on both records, and
// ReturnPage = the F-PLN page.
#pragma once

#include <cstdint>
#include <string_view>

#include "fms/flightplan.h"

// ---------------------------------------------------------------------------------------------
// Entries shared with F-PLN A
// ---------------------------------------------------------------------------------------------

// What an entry did: nothing readable, taken (the plan recomputed), or refused with its message
// shown (the scratchpad keeps its text).
enum CduEntryResult : int32_t {
  CDU_ENTRY_NOTHING = 0,
  CDU_ENTRY_TAKEN = 1,
  CDU_ENTRY_REFUSED = 2,
};

// Constraint limits: a CAS in kt, an altitude in ft (negative altitudes are refused).
inline constexpr int32_t kCduMinConstraintCas = 130;
inline constexpr int32_t kCduMaxConstraintCas = 310;
inline constexpr int32_t kCduMaxConstraintFt = 35000;

// A speed constraint on leg `leg` of `plan`: a CAS of 130 to 310 kt, or a Mach number below 1
// (".78"); anything else that is a number "ENTRY OUT OF RANGE".
int32_t CDU_EnterSpeedConstraint(FlightPlan* plan, int32_t leg, std::u16string_view text);
// An altitude constraint of the given kind (FplnAltKind) on a leg: feet or "FL" and a level, up
// to 35000 ft; a number out of range (also one the altitude reader refuses, "36000") "ENTRY OUT
// OF RANGE". At and at-or-above raise the plan's cruise altitude when it is lower.
int32_t CDU_EnterAltConstraint(FlightPlan* plan, int32_t leg, std::u16string_view text, int32_t kind);
// F-PLN A's entry "speed", "/altitude" or "speed/altitude" ("+" at or above, "-" at or below,
// else at): both parts are read and checked before either is taken.
int32_t CDU_EnterLegConstraints(FlightPlan* plan, int32_t leg, std::u16string_view text);
// Removes a leg's speed and altitude constraints and recomputes its plan.
void CDU_ClearLegConstraints(FlightPlan* plan, int32_t leg);
// The climb and descent speed limit "speed/altitude" (either part alone): 201 to 309 kt below
// 5000 to 35999 ft; "CLR" removes it. A part out of range shows "NOT ALLOWED" and leaves its
// word, the other part is still taken. The plans are recomputed.
int32_t CDU_EnterSpeedLimit(std::u16string_view text);
// An altitude typed as feet or "FL" and a level: CDU_ENTRY_TAKEN with the feet, CDU_ENTRY_REFUSED
// for a number the altitude reader does not take ("36000", "FL400"), CDU_ENTRY_NOTHING for text
// without a number. Shows nothing.
int32_t CDU_ReadAltitudeNumber(std::u16string_view text, int32_t* feet);
// The recompute a vertical change ends with: the primary and alternate plans, and the missed
// approach when it is the plan changed.
void CDU_RecomputeAfterVerticalChange(const FlightPlan* plan);

// ---------------------------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------------------------

void CDU_InitVertRevPageA();
void CDU_InitVertRevPageB();
int32_t CDU_RefreshVertRevPageA();
int32_t CDU_RefreshVertRevPageB();
int32_t CDU_VertRevPageALsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_VertRevPageBLsk(int32_t key, uint32_t mouseFlags);

// The plan a revision page's Context2 names when it is one of the three plans, else null; the
// leg its Context names when it lies inside that plan, else -1.
FlightPlan* CDU_RevisedPlan(int32_t pageId);
int32_t CDU_RevisedLeg(int32_t pageId);
