/*
 * Flight plans and legs.
 *
 * The flight management system keeps three plans of one record type: FPLN_Primary, the plan the
 * aircraft flies; FPLN_MissedApproach, filled when an approach is chosen; FPLN_Alternate, from
 * the destination to the alternate airport. A plan is an ordered array of FlightPlanLeg; each
 * leg names its fix by an index into NAV_Records, so a plan points at places and never copies
 * them. Leg 0 is the origin.
 *
 * Every plan has room for FPLN_MAX_LEGS (256) legs and, behind them, nine pseudo legs 256 to
 * 264 that hold the profile points the predictions place (limit points, top of climb and of
 * descent, level-off, flight-level and intercept points). Pseudo legs never count in LegCount;
 * each points at a fixed pseudo-waypoint record at NAV_RecordCount + slot:
 *
 *   leg   256    257    258    259    260      261      262      263      264
 *   slot  b+0    b+1    b+3    b+2    b+17     b+18     b+19     b+20     30
 *   ident (LIM)  (T/C)  (T/D)  (LIM)  (LEVEL)  (LEVEL)  (FLXXX)  (FLXXX)  (I/P)
 *
 * with b the plan's PseudoBase (0 primary, 4 alternate, 8 missed approach).
 *
 * Beside the legs a plan keeps its display sequence (SeqList): the shown legs in index order with
 * the predicted pseudo legs interleaved by distance. The F-PLN pages and the navigation display
 * walk it; SeqPrevPos and SeqActivePos mark the FROM and TO lines.
 *
 * Every plan change ends with FPLN_Recompute: cumulative distances, constraint windows, (with
 * predictions) the vertical profile, then the display sequence with ETA and fuel propagated from
 * EtaRefLeg. The recompute is defined beside the predictions it runs (pred.cpp), so that the
 * plan code below them includes none of them. Editing lives in fpln_edit.cpp, the turn geometry
 * in leg_geometry.cpp.
 *
 * The CDU keeps its own words about the plans it shows (the F-PLN scroll, the takeoff speeds);
 * it installs the routines that keep them in step (FPLN_InstallPageRoutines), and the plan code
 * calls them after every rebuilt sequence and every reset to origin and destination.
 */
#include "fms/flightplan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/ic.h"
#include "fms/geodesy.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

FlightPlan FPLN_Primary;
FlightPlan FPLN_MissedApproach;
FlightPlan FPLN_Alternate;
FplnAirData FPLN_AirData;

namespace {

FlightPlanLeg gPrimaryLegs[FPLN_LEG_SLOTS];
FlightPlanLeg gMissedLegs[FPLN_LEG_SLOTS];
FlightPlanLeg gAlternateLegs[FPLN_LEG_SLOTS];
int32_t gPrimarySeq[FPLN_LEG_SLOTS];
int32_t gMissedSeq[FPLN_LEG_SLOTS];
int32_t gAlternateSeq[FPLN_LEG_SLOTS];

constexpr int32_t kPrimaryPseudoBase = 0;
constexpr int32_t kAlternatePseudoBase = 4;
constexpr int32_t kMissedPseudoBase = 8;
constexpr int32_t kPrimaryCruiseFt = 35000;
constexpr int32_t kSecondaryCruiseFt = 5000;

// One pseudo leg: its slot offset from the plan's PseudoBase (or a fixed slot), the record's
// ident and kind.
struct PseudoLegSlot {
  int32_t Slot;
  bool FromBase;
  const char* Ident;
  int32_t Kind;
};
constexpr PseudoLegSlot kPseudoSlots[FPLN_PSEUDO_LEGS] = {
    {0, true, "(LIM)", FPLN_KIND_SPEED_LIMIT},     {1, true, "(T/C)", FPLN_KIND_PROFILE_POINT},
    {3, true, "(T/D)", FPLN_KIND_PROFILE_POINT},   {2, true, "(LIM)", FPLN_KIND_SPEED_LIMIT},
    {17, true, "(LEVEL)", FPLN_KIND_LEVEL_OFF},    {18, true, "(LEVEL)", FPLN_KIND_LEVEL_OFF},
    {19, true, "(FLXXX)", FPLN_KIND_FLIGHT_LEVEL}, {20, true, "(FLXXX)", FPLN_KIND_FLIGHT_LEVEL},
    {FPLN_SLOT_INTERCEPT, false, "(I/P)", FPLN_KIND_PROFILE_POINT},
};
// The secondary plans use the first four pseudo legs only.
constexpr int kSecondaryPseudoLegs = 4;

// The order in which the pseudo legs are tested against each leg of the sequence.
constexpr int32_t kPseudoTestOrder[FPLN_PSEUDO_LEGS] = {256, 257, 258, 259, 260, 262, 261, 263, 264};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The pages that show the plans
// ---------------------------------------------------------------------------------------------

namespace {

// The routines of the pages that show the plans; none until their owner installs them.
constinit FplnPageRoutines gPageRoutines{};

void TellPagesSequenceRebuilt() {
  if (gPageRoutines.SequenceRebuilt != nullptr) gPageRoutines.SequenceRebuilt();
}

}  // namespace

void FPLN_InstallPageRoutines(const FplnPageRoutines& routines) { gPageRoutines = routines; }

namespace {
constinit FplnProfileRoutines gProfileRoutines{};
}

void FPLN_InstallProfileRoutines(const FplnProfileRoutines& routines) { gProfileRoutines = routines; }

const FplnProfileRoutines& FPLN_ProfileRoutines() { return gProfileRoutines; }

void FPLN_TellPagesPlanRestarted() {
  if (gPageRoutines.PlanRestarted != nullptr) gPageRoutines.PlanRestarted();
}

void FPLN_TellRouteChanged() {
  if (gPageRoutines.RouteChanged != nullptr) gPageRoutines.RouteChanged();
}

void FPLN_SetAirData(int32_t adc1AltitudeFt, int32_t adc1SpeedKt10, int32_t irsWindDirDeg, int32_t irsWindSpeedKt) {
  FPLN_AirData = {adc1AltitudeFt, adc1SpeedKt10, irsWindDirDeg, irsWindSpeedKt};
}

// ---------------------------------------------------------------------------------------------
// Set-up and access
// ---------------------------------------------------------------------------------------------

namespace {

// Points one plan at its storage and gives it the start values of a fresh plan.
void InitPlan(FlightPlan* plan, FlightPlanLeg* legs, int32_t* seq, int32_t pseudoBase, int32_t cruiseFt) {
  std::memset(plan, 0, sizeof *plan);
  std::memset(legs, 0, sizeof(FlightPlanLeg) * FPLN_LEG_SLOTS);
  std::memset(seq, 0, sizeof(int32_t) * FPLN_LEG_SLOTS);
  plan->Legs = legs;
  plan->SeqList = seq;
  plan->PseudoBase = pseudoBase;
  plan->Origin = plan->Destination = FPLN_NO_VALUE;
  plan->OriginRunway = plan->DestinationRunway = FPLN_NO_VALUE;
  plan->ActiveLeg = 1;
  plan->EtaRefLeg = 0;
  plan->SeqActivePos = 1;
  plan->MaxAltitude = plan->OptAltitude = FPLN_NO_VALUE;
  plan->TripFuel = plan->TripTime = FPLN_NO_VALUE;
  plan->CruiseAltitude = cruiseFt;
  for (int32_t i = 0; i < FPLN_LEG_SLOTS; ++i) {
    legs[i].Nav = FPLN_NO_VALUE;
    legs[i].HoldGroup = FPLN_NO_VALUE;
  }
}

// Points the pseudo legs of a plan at their records and names those records.
void InitPseudoLegs(FlightPlan* plan, int legCount) {
  for (int k = 0; k < legCount; ++k) {
    const PseudoLegSlot& slot = kPseudoSlots[k];
    int32_t index = NAV_RecordCount + (slot.FromBase ? plan->PseudoBase + slot.Slot : slot.Slot);
    FlightPlanLeg& leg = plan->Legs[FPLN_PSEUDO_FIRST + k];
    leg.Nav = index;
    leg.Shown = 0;
    leg.HoldGroup = FPLN_NO_VALUE;
    if (!FPLN_ValidRecord(index)) continue;
    NavRecord& record = NAV_Records[index];
    NAV_WidenText(record.Ident, kNavIdentUnits, slot.Ident);
    record.Type = slot.Kind;
    record.Elevation = 0;
    record.InPlan = 0;
    if (FPLN_PSEUDO_FIRST + k == FPLN_LEG_CLIMB_LIMIT || FPLN_PSEUDO_FIRST + k == FPLN_LEG_DESCENT_LIMIT) {
      NAV_WidenText(leg.ViaName, FPLN_VIA_UNITS, "(SPD)");
    }
  }
}

}  // namespace

// Sets the three plans to their start values; called at install and at the end of a flight.
void FPLN_InitPlans() {
  InitPlan(&FPLN_Primary, gPrimaryLegs, gPrimarySeq, kPrimaryPseudoBase, kPrimaryCruiseFt);
  InitPlan(&FPLN_MissedApproach, gMissedLegs, gMissedSeq, kMissedPseudoBase, kSecondaryCruiseFt);
  InitPlan(&FPLN_Alternate, gAlternateLegs, gAlternateSeq, kAlternatePseudoBase, kSecondaryCruiseFt);
  InitPseudoLegs(&FPLN_Primary, FPLN_PSEUDO_LEGS);
  InitPseudoLegs(&FPLN_MissedApproach, kSecondaryPseudoLegs);
  InitPseudoLegs(&FPLN_Alternate, kSecondaryPseudoLegs);
}

void FPLN_SetLegEta(FlightPlan* plan, int32_t i, int32_t eta) {
  if (i >= 0 && i < FPLN_LEG_SLOTS) plan->Legs[i].Eta = eta;
}

void FPLN_SetCruiseAltitude(FlightPlan* plan, int32_t altitudeFt) { plan->CruiseAltitude = altitudeFt; }

void FPLN_ApplyCruiseAltitude(FlightPlan* plan, int32_t altitudeFt) {
  plan->CruiseAltitude = altitudeFt;
  int32_t count = std::clamp(plan->LegCount, 0, FPLN_MAX_LEGS);
  for (int32_t i = 0; i < count; ++i) {
    if (plan->Legs[i].HasAltConstraint == 0) plan->Legs[i].AltHigh = altitudeFt;
  }
}

// Only database records carry the mark; the spare blocks behind them have their own users.
void FPLN_MarkPlanRecords(const FlightPlan* plan, uint8_t mark) {
  if (plan->Legs == nullptr) return;
  int32_t count = std::clamp(plan->LegCount, 0, FPLN_MAX_LEGS);
  for (int32_t i = 0; i < count; ++i) {
    int32_t nav = plan->Legs[i].Nav;
    if (plan->Legs[i].Marker == 0 && nav >= 0 && nav < NAV_RecordCount && FPLN_ValidRecord(nav)) {
      NAV_Records[nav].InPlan = mark;
    }
  }
}

// Every index a leg holds is checked against the table before it is followed.
bool FPLN_ValidRecord(int32_t nav) { return NAV_Records != nullptr && nav >= 0 && nav < NAV_RecordCapacity; }

// The record of one leg, null when the leg slot or its fix is unresolved.
NavRecord* FPLN_LegRecord(const FlightPlan* plan, int32_t i) {
  if (plan == nullptr || plan->Legs == nullptr || i < 0 || i >= FPLN_LEG_SLOTS) return nullptr;
  int32_t nav = plan->Legs[i].Nav;
  return FPLN_ValidRecord(nav) ? &NAV_Records[nav] : nullptr;
}

// The record kind of one leg, NAV_TYPE_EMPTY when unresolved.
int32_t FPLN_LegKind(const FlightPlan* plan, int32_t i) {
  const NavRecord* record = FPLN_LegRecord(plan, i);
  return record != nullptr ? record->Type : NAV_TYPE_EMPTY;
}

// Distance and course of a leg from the fix before it, with the short-leg rule.
void FPLN_LegFromPrevious(FlightPlan* plan, int32_t i, float nonFinite) {
  if (i < 1 || i >= FPLN_MAX_LEGS) return;
  FlightPlanLeg& leg = plan->Legs[i];
  const NavRecord* from = FPLN_LegRecord(plan, i - 1);
  const NavRecord* to = FPLN_LegRecord(plan, i);
  float distance = nonFinite;
  float bearing = 0.0f;
  if (from != nullptr && to != nullptr) {
    GEO_DistanceBearing(from->Lat, from->Lon, to->Lat, to->Lon, distance, bearing, 0.0f);
    if (!std::isfinite(distance)) distance = nonFinite;
  }
  if (distance < FPLN_MIN_LEG_NM) {
    leg.Distance = FPLN_MIN_LEG_NM;
    leg.Course = plan->Legs[i - 1].Course;
    return;
  }
  leg.Distance = distance;
  leg.Course = bearing;
}

// ---------------------------------------------------------------------------------------------
// Distances, constraints and the display sequence
// ---------------------------------------------------------------------------------------------

// Cumulative distances from the origin, added in index order, and the plan's total.
void FPLN_SumDistances(FlightPlan* plan) {
  float sum = 0.0f;
  int32_t count = std::min(plan->LegCount, FPLN_MAX_LEGS);
  for (int32_t i = 1; i < count; ++i) {
    sum += plan->Legs[i].Distance;
    plan->Legs[i].CumDistance = sum;
  }
  plan->TotalDistance = sum;
}

// Speed ceilings and altitude windows of every leg from its constraints.
void FPLN_ApplyLegConstraints(FlightPlan* plan) {
  int32_t count = std::min(plan->LegCount, FPLN_MAX_LEGS);
  for (int32_t i = 0; i < count; ++i) {
    FlightPlanLeg& leg = plan->Legs[i];
    if (leg.HasSpeedConstraint == 0) {
      leg.SpeedLimit.Cas = PERF_NO_CONSTRAINT_CAS_KT;
      leg.SpeedLimit.Mach = PERF_NO_CONSTRAINT_MACH;
    }
    if (leg.HasAltConstraint == 0) {
      leg.AltLow = FPLN_WINDOW_FLOOR_FT;
      leg.AltHigh = plan->CruiseAltitude;
      continue;
    }
    switch (leg.AltConstraintKind) {
      case FPLN_ALT_AT_OR_ABOVE:
        leg.AltLow = leg.AltConstraint;
        leg.AltHigh = plan->CruiseAltitude;
        break;
      case FPLN_ALT_AT:
        leg.AltLow = leg.AltConstraint - FPLN_AT_WINDOW_FT;
        leg.AltHigh = leg.AltConstraint;
        break;
      case FPLN_ALT_AT_OR_BELOW:
        leg.AltLow = FPLN_WINDOW_FLOOR_FT;
        leg.AltHigh = leg.AltConstraint;
        break;
      default:
        break;
    }
  }
}

// ETA of a leg from the reference leg's ETA and the predicted times, wrapping past midnight.
void FPLN_PropagateEta(FlightPlan* plan, int32_t i) {
  int32_t ref = plan->EtaRefLeg;
  if (ref < 0 || ref >= FPLN_LEG_SLOTS || i < 0 || i >= FPLN_LEG_SLOTS || ref >= i) return;
  const FlightPlanLeg& reference = plan->Legs[ref];
  int32_t minutes = plan->Legs[i].PredTime - reference.PredTime + (reference.Eta & 0xFF);
  int32_t hours = 0;
  if (minutes >= 60) {
    hours = minutes / 60;
    minutes = minutes % 60;
  }
  hours += (reference.Eta >> 8) & 0xFF;
  if (hours > 23) hours -= 24;
  plan->Legs[i].Eta = hours * 256 + minutes;
}

// Estimated fuel on board at a leg from the reference leg's.
void FPLN_PropagateFuel(FlightPlan* plan, int32_t i) {
  int32_t ref = plan->EtaRefLeg;
  if (ref < 0 || ref >= FPLN_LEG_SLOTS || i < 0 || i >= FPLN_LEG_SLOTS || ref >= i) return;
  const FlightPlanLeg& reference = plan->Legs[ref];
  plan->Legs[i].Efob = reference.Efob + reference.FuelUsed - plan->Legs[i].FuelUsed;
}

namespace {

// Whether pseudo leg q belongs between legs i - 1 and i of the sequence.
bool PseudoLegFallsBefore(const FlightPlan* plan, int32_t q, int32_t i) {
  const FlightPlanLeg& pseudo = plan->Legs[q];
  if (pseudo.Shown == 0) return false;
  if (q != FPLN_LEG_TOP_OF_CLIMB && q != FPLN_LEG_TOP_OF_DESCENT && pseudo.PredAltitude >= plan->CruiseAltitude) {
    return false;
  }
  return plan->Legs[i - 1].CumDistance < pseudo.CumDistance && pseudo.CumDistance < plan->Legs[i].CumDistance;
}

// Whether the predicted points may be listed in front of leg i: not inside holds and procedure
// turns, and not while two seats are linked and exchanging.
bool LegTakesPseudoPoints(const FlightPlan* plan, int32_t i) {
  if (i == 0 || plan->Legs[i].HoldGroup != FPLN_NO_VALUE) return false;
  int32_t kind = FPLN_LegKind(plan, i);
  if (kind == NAV_TYPE_PROC_TURN || kind == FPLN_KIND_HOLD_TO_ALT || kind == NAV_TYPE_PROC_HOLD) return false;
  return IC_GetState() < IC_STATE_EXCHANGING;
}

}  // namespace

// The display sequence: shown legs in order, predicted points placed by distance, the FROM and
// TO positions, and ETA and fuel carried forward from the reference leg.
void FPLN_BuildSequence(FlightPlan* plan) {
  plan->SeqCount = 0;
  plan->SeqPrevPos = 0;
  plan->SeqActivePos = 1;
  int32_t previousShown = 0;
  int32_t count = std::min(plan->LegCount, FPLN_MAX_LEGS);
  for (int32_t i = 0; i < count; ++i) {
    FPLN_PropagateEta(plan, i);
    int32_t ref = plan->EtaRefLeg;
    if (ref >= 0 && ref < i) {
      plan->Legs[i].Efob = plan->Legs[ref].Efob - plan->Legs[i].FuelUsed + plan->Legs[ref].FuelUsed;
    }
    if (LegTakesPseudoPoints(plan, i)) {
      for (int32_t q : kPseudoTestOrder) {
        if (!PseudoLegFallsBefore(plan, q, i) || plan->SeqCount >= FPLN_LEG_SLOTS) continue;
        plan->SeqList[plan->SeqCount++] = q;
        FPLN_PropagateEta(plan, q);
        FPLN_PropagateFuel(plan, q);
      }
    }
    if (plan->Legs[i].Shown == 0 || plan->SeqCount >= FPLN_LEG_SLOTS) continue;
    int32_t position = plan->SeqCount;
    plan->SeqList[plan->SeqCount++] = i;
    if (i <= plan->ActiveLeg) {
      plan->SeqPrevPos = previousShown;
      plan->SeqActivePos = position;
    }
    previousShown = position;
  }
  TellPagesSequenceRebuilt();
}
