/*
 * Terminal procedures in a flight plan.
 *
 * The CDU's SID and STAR pages choose a runway and the procedures of the origin and the
 * destination; this file puts them into a plan. A procedure is loaded block by block from the
 * airport's procedure file (procedures.h) into procedure-leg records, and the blocks are spliced
 * one after the other into the plan at an insertion position u:
 *
 *   every record but a block's last    inserted at u (a discontinuity standing there goes first)
 *   a block's last, another following  skipped when the next block starts at the same fix, else
 *                                      inserted followed by a discontinuity
 *   the last record of all             inserted followed by a discontinuity (none in the
 *                                      missed-approach plan)
 *
 * Every leg added takes the procedure's via kind (1 SID, 2 STAR, 3 approach); duplicates the
 * insertion makes are removed as it goes. The SID goes in after the origin, the STAR and the
 * approach in front of the destination:
 *
 *   EGKK  MAY2M legs ... MAY  TIMBA  [disc]  ...  LAM3A legs ... LAM  [disc]  approach ... EGLL
 *
 * An approach's final legs stop at its missed-approach point: the first final leg with an
 * altitude-constraint kind and an altitude of 0. That leg is not flown as a fix; the legs after
 * it become the missed-approach plan, which starts at the arrival runway.
 *
 * The runway records stand in for the origin and the destination once a runway is chosen. Each
 * of the primary and alternate plans has its own pair, so that a runway chosen for the alternate
 * leaves the primary plan's as they are.
 *
 * Records that are loaded and not inserted (a skipped common fix, the missed-approach point,
 * legs past a full plan) are given back to the procedure-leg block. A procedure fix that is
 * already the plan's next fix merges with it (the plan editor removes the first of two legs to
 * one fix), so a SID ending at the route's first fix joins the route there.
 */
#include "fms/fpln_proc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <span>

#include "core/log.h"
#include "core/units.h"
#include "fms/fpln_edit.h"
#include "fms/pred.h"
#include "fms/procedures.h"
#include "fms/proc_record.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Texts and records
// ---------------------------------------------------------------------------------------------

constexpr int kRunwayIdentUnits = 5;             // a designator as the procedure file writes it
constexpr int kFileRunwayUnits = 2 + kRunwayIdentUnits;  // "RW" and the designator
constexpr int32_t kDataRunway = NAV_DATA_RUNWAY_POINT_RUNWAY;
constexpr int32_t kDataAirport = NAV_DATA_RUNWAY_POINT_AIRPORT;
constexpr int32_t kTypeRunwayRecord = 0;
constexpr int32_t kHoldLegs = 5;       // a hold is inserted as five legs
constexpr int32_t kProcTurnLegs = 4;   // a procedure turn as four

// A record's ident as a zero-terminated text.
using IdentText = std::array<char16_t, kNavIdentUnits + 1>;
IdentText IdentOf(int32_t record) {
  IdentText text{};
  if (FPLN_ValidRecord(record)) std::copy_n(NAV_Records[record].Ident, kNavIdentUnits, text.begin());
  return text;
}

}  // namespace

bool FPLN_AirportHasRunway(int32_t airport, int32_t runway) {
  if (!FPLN_ValidRecord(airport) || NAV_Runways == nullptr || runway < 0 || runway >= NAV_RunwayCount) return false;
  const NavRecord& record = NAV_Records[airport];
  if (record.Type != NAV_TYPE_AIRPORT) return false;
  int32_t count = std::clamp(record.Data[NAV_DATA_RUNWAY_COUNT], 0, NAV_MAX_AIRPORT_RUNWAYS);
  for (int32_t i = 1; i <= count; ++i) {
    if (record.Data[i] == runway) return true;
  }
  return false;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Splicing
// ---------------------------------------------------------------------------------------------

// The records of one block of a procedure, in file order.
struct LegList {
  std::array<int32_t, FPLN_PROC_BLOCK_LEGS> Records{};
  int Count = 0;
  std::span<int32_t> Room() { return Records; }
};

void Release(const LegList& list, int from) {
  for (int j = from; j < list.Count; ++j) FPLN_ReleaseProcRecord(list.Records[static_cast<size_t>(j)]);
}

// Legs an insertion of record r takes, with its discontinuity: a hold and a procedure turn
// expand.
int32_t LegsNeeded(int32_t r, int32_t marker) {
  int32_t kind = NAV_Records[r].Type;
  int32_t legs = kind == NAV_TYPE_PROC_HOLD ? kHoldLegs : kind == NAV_TYPE_PROC_TURN ? kProcTurnLegs : 1;
  return legs + (marker != 0 ? 1 : 0);
}

// Where the next fix goes after record r went in at u with n legs net: past the last leg to its
// fix (the fix itself, the end of its hold, its discontinuity), also when the fix merged with
// the same fix standing next in the plan (n is then 0 or less).
int32_t PastInserted(const FlightPlan* plan, int32_t u, int n, int32_t r) {
  int32_t last = -1;
  int32_t end = std::min(u + std::max(n, 0) + 1, plan->LegCount - 1);
  for (int32_t i = std::max(u - 1, 1); i < end; ++i) {
    const NavRecord* record = FPLN_LegRecord(plan, i);
    if (record != nullptr && NAV_IdentEquals(record->Ident, NAV_Records[r].Ident)) last = i;
  }
  return last >= 0 ? last + 1 : std::max(u + n, 1);
}

// Splices the blocks in order into the plan from leg u, which moves past what was added. Returns
// the legs added less the duplicates removed. A fix that does not fit the plan any more
// ends the splice; the records not inserted are given back.
int Splice(FlightPlan* plan, int32_t& u, std::initializer_list<const LegList*> blocks, int32_t viaKind,
           bool endWithDiscontinuity) {
  int added = 0;
  bool refused = false;
  for (auto block = blocks.begin(); block != blocks.end(); ++block) {
    const LegList& list = **block;
    const LegList* next = nullptr;
    for (auto later = block + 1; later != blocks.end() && next == nullptr; ++later) {
      if ((*later)->Count > 0) next = *later;
    }
    for (int j = 0; j < list.Count; ++j) {
      int32_t r = list.Records[static_cast<size_t>(j)];
      if (refused) {
        FPLN_ReleaseProcRecord(r);
        continue;
      }
      int32_t marker = 0;
      if (j == list.Count - 1) {
        if (next != nullptr && NAV_IdentEquals(NAV_Records[r].Ident, NAV_Records[next->Records[0]].Ident)) {
          FPLN_ReleaseProcRecord(r);  // the next block starts at this fix
          continue;
        }
        marker = next != nullptr || endWithDiscontinuity ? 1 : 0;
      }
      if (plan->LegCount + LegsNeeded(r, marker) > FPLN_MAX_LEGS) {
        LOG_Printf("Procedure legs not inserted past leg %d: the plan is full", u);
        FPLN_ReleaseProcRecord(r);
        refused = true;
        continue;
      }
      // A net 0 is a fix that merged with the same fix already in the plan.
      int n = FPLN_InsertLegAndMark(plan, u, r, marker);
      for (int32_t i = u; i < u + n && i < plan->LegCount; ++i) plan->Legs[i].ViaKind = viaKind;
      u = PastInserted(plan, u, n, r);
      added += n;
    }
  }
  return added;
}

// Deletes a plan's approach legs; the missed-approach plan goes with the primary plan's only.
void DeleteApproachLegs(FlightPlan* plan, bool primary) {
  int32_t missedLegs = FPLN_MissedApproach.LegCount;
  int32_t missedSeq = FPLN_MissedApproach.SeqCount;
  FPLN_DeleteApproachLegs(plan);
  if (primary) return;
  FPLN_MissedApproach.LegCount = missedLegs;
  FPLN_MissedApproach.SeqCount = missedSeq;
}

// The airport ident of a plan's origin or destination record.
IdentText AirportIdent(int32_t airport) { return IdentOf(airport); }

// The recompute every insertion ends with: the primary and alternate plans, then the displays.
void RecomputePlans() { FPLN_RecomputeAll(); }

// The missed-approach plan: from the arrival runway (the plan's last leg) along the legs after
// the missed-approach point.
int BuildMissedApproach(const FlightPlan* plan, const LegList& legs) {
  FlightPlan* missed = &FPLN_MissedApproach;
  missed->Origin = plan->Destination;
  missed->Destination = plan->Destination;
  FPLN_ResetToOriginDestination(missed);
  missed->OriginRunway = plan->DestinationRunway;
  missed->Legs[0].Nav = plan->Legs[plan->LegCount - 1].Nav;
  missed->CruiseAltitude = FPLN_MISSED_CRUISE_FT;
  int32_t u = 1;
  int added = Splice(missed, u, {&legs}, FPLN_VIA_APPROACH, false);
  if (missed->LegCount > 1) {
    missed->Legs[1].Flag = 0;
    missed->Legs[missed->LegCount - 1].Flag = 0;
  }
  FPLN_ApplyLegConstraints(missed);
  FPLN_Recompute(missed);
  PROC_ResolveInterceptLegs(missed, FPLN_VIA_APPROACH);
  return added;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Runway records
// ---------------------------------------------------------------------------------------------

int32_t FPLN_RunwayRecord(const FlightPlan* plan, bool departure) {
  bool alternate = plan == &FPLN_Alternate;
  int32_t slot = departure ? (alternate ? FPLN_SLOT_ALTERNATE_DEPARTURE_RUNWAY : FPLN_SLOT_DEPARTURE_RUNWAY)
                           : (alternate ? FPLN_SLOT_ALTERNATE_ARRIVAL_RUNWAY : FPLN_SLOT_ARRIVAL_RUNWAY);
  return NAV_RecordCount + NAV_PSEUDO_BLOCK + slot;
}

int32_t FPLN_FillRunwayRecord(const FlightPlan* plan, bool departure, int32_t runway, int32_t airport) {
  if (plan == nullptr || NAV_Records == nullptr || !FPLN_AirportHasRunway(airport, runway)) return -1;
  const RunwayRecord& threshold = NAV_Runways[runway];
  int32_t index = FPLN_RunwayRecord(plan, departure);
  NavRecord& record = NAV_Records[index];
  record = NavRecord{};
  record.Type = kTypeRunwayRecord;
  std::u16string ident = u"RWY";
  for (size_t i = 0; i < std::size(threshold.RunwayId) && threshold.RunwayId[i] != u'\0'; ++i) {
    ident += threshold.RunwayId[i];
  }
  std::copy_n(ident.begin(), std::min<size_t>(ident.size(), kNavIdentUnits - 1), record.Ident);
  record.Lat = threshold.Lat;
  record.Lon = threshold.Lon;
  record.CosLat = static_cast<float>(std::cos(threshold.Lat / kMicroDegPerDeg * kRadPerDeg));
  record.MagVar = NAV_MagVarAt(threshold.Lat, threshold.Lon);
  record.Elevation = threshold.ThresholdElevation;
  record.Data[kDataRunway] = runway;
  record.Data[kDataAirport] = airport;
  return index;
}

int32_t FPLN_SetPlanRunway(FlightPlan* plan, bool departure, int32_t runway) {
  if (plan == nullptr || plan->LegCount < 2) return -1;
  int32_t record = FPLN_FillRunwayRecord(plan, departure, runway, departure ? plan->Origin : plan->Destination);
  if (record < 0) return -1;
  int32_t leg = departure ? 0 : plan->LegCount - 1;
  (departure ? plan->OriginRunway : plan->DestinationRunway) = runway;
  plan->Legs[leg].Nav = record;
  FPLN_LegFromPrevious(plan, departure ? 1 : leg, 0.0f);
  return record;
}

void FPLN_ClearPlanRunway(FlightPlan* plan, bool departure) {
  if (plan == nullptr || plan->LegCount < 2) return;
  int32_t leg = departure ? 0 : plan->LegCount - 1;
  (departure ? plan->OriginRunway : plan->DestinationRunway) = FPLN_NO_VALUE;
  plan->Legs[leg].Nav = departure ? plan->Origin : plan->Destination;
  FPLN_LegFromPrevious(plan, departure ? 1 : leg, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// Inserters
// ---------------------------------------------------------------------------------------------

int FPLN_InsertSid(FlightPlan* plan, const char16_t* sid, const char16_t* runway, const char16_t* transition,
                   int32_t refLat, int32_t refLon) {
  if (plan == nullptr || sid == nullptr || runway == nullptr || plan->LegCount < 2) return 0;
  IdentText airport = AirportIdent(plan->Origin);
  char16_t fileRunway[kFileRunwayUnits + 1] = {u'R', u'W'};
  for (int i = 0; i < kRunwayIdentUnits && runway[i] != u'\0'; ++i) fileRunway[2 + i] = runway[i];

  FPLN_DeleteSidLegs(plan);
  LegList runwayLegs, commonLegs, transitionLegs;
  runwayLegs.Count = PROC_LoadSidRunwayLegs(runwayLegs.Room(), airport.data(), fileRunway, sid, refLat, refLon);
  commonLegs.Count = PROC_LoadSidCommonLegs(commonLegs.Room(), airport.data(), runway, sid, refLat, refLon);
  if (transition != nullptr) {
    transitionLegs.Count =
        PROC_LoadSidTransitionLegs(transitionLegs.Room(), airport.data(), transition, sid, refLat, refLon);
  }
  int32_t u = 1;
  int added = Splice(plan, u, {&runwayLegs, &commonLegs, &transitionLegs}, FPLN_VIA_SID, true);
  PROC_ResolveInterceptLegs(plan, FPLN_VIA_SID);
  FPLN_ApplyLegConstraints(plan);
  RecomputePlans();
  return added;
}

int FPLN_InsertStar(FlightPlan* plan, const char16_t* star, const char16_t* /*runway*/, const char16_t* transition,
                    int32_t refLat, int32_t refLon) {
  if (plan == nullptr || star == nullptr || plan->LegCount < 2) return 0;
  IdentText airport = AirportIdent(plan->Destination);
  FPLN_DeleteStarLegs(plan);
  LegList transitionLegs, commonLegs;
  if (transition != nullptr) {
    transitionLegs.Count =
        PROC_LoadStarTransitionLegs(transitionLegs.Room(), airport.data(), transition, star, refLat, refLon);
  }
  commonLegs.Count = PROC_LoadStarCommonLegs(commonLegs.Room(), airport.data(), nullptr, star, refLat, refLon);
  int32_t u = plan->LegCount - 1;
  int added = Splice(plan, u, {&transitionLegs, &commonLegs}, FPLN_VIA_STAR, true);
  PROC_ResolveInterceptLegs(plan, FPLN_VIA_STAR);
  FPLN_ApplyLegConstraints(plan);
  RecomputePlans();
  return added;
}

int FPLN_InsertApproach(FlightPlan* plan, const char16_t* approach, const char16_t* transition, int32_t refLat,
                        int32_t refLon) {
  if (plan == nullptr || approach == nullptr || plan->LegCount < 2) return 0;
  IdentText airport = AirportIdent(plan->Destination);
  LegList transitionLegs, finalLegs;
  if (transition != nullptr) {
    transitionLegs.Count =
        PROC_LoadApproachTransitionLegs(transitionLegs.Room(), airport.data(), transition, approach, refLat, refLon);
  }
  // The final approach joins the transition at its last fix; without one it starts at its
  // first IF.
  IdentText joinFix{};
  if (transitionLegs.Count > 0) joinFix = IdentOf(transitionLegs.Records[static_cast<size_t>(transitionLegs.Count - 1)]);
  finalLegs.Count = PROC_LoadFinalApproachLegs(finalLegs.Room(), airport.data(),
                                               transitionLegs.Count > 0 ? joinFix.data() : nullptr, approach,
                                               refLat, refLon);

  // Split at the missed-approach point, which itself is not inserted. The final approach goes on
  // from the transition's last fix (its IF), so both make one block with no discontinuity between.
  LegList approachLegs = transitionLegs, missedLegs;
  int point = finalLegs.Count;
  for (int j = 0; j < finalLegs.Count; ++j) {
    const NavRecord& record = NAV_Records[finalLegs.Records[static_cast<size_t>(j)]];
    if (record.Data[PROC_DATA_ALT_KIND] != 0 && record.Data[PROC_DATA_ALTITUDE] == 0) {
      point = j;
      break;
    }
  }
  for (int j = 0; j < finalLegs.Count; ++j) {
    int32_t r = finalLegs.Records[static_cast<size_t>(j)];
    if (j < point && approachLegs.Count < FPLN_PROC_BLOCK_LEGS) {
      approachLegs.Records[static_cast<size_t>(approachLegs.Count++)] = r;
    } else if (j > point) {
      missedLegs.Records[static_cast<size_t>(missedLegs.Count++)] = r;
    } else {
      FPLN_ReleaseProcRecord(r);
    }
  }

  // The missed approach belongs to the primary plan: an approach to the alternate keeps it.
  bool primary = plan == &FPLN_Primary;
  DeleteApproachLegs(plan, primary);
  int32_t u = plan->LegCount - 1;
  int added = Splice(plan, u, {&approachLegs}, FPLN_VIA_APPROACH, true);
  FPLN_ApplyLegConstraints(plan);
  RecomputePlans();
  PROC_ResolveInterceptLegs(plan, FPLN_VIA_APPROACH);

  if (missedLegs.Count == 0) return added;
  if (!primary) {
    Release(missedLegs, 0);
    return added;
  }
  plan->Legs[plan->LegCount - 1].Marker = 0;
  return added + BuildMissedApproach(plan, missedLegs);
}
