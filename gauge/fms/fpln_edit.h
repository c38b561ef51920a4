// Flight-plan editing: writing and inserting legs (with the expansion of holds and procedure
// turns), the present position, deleting legs and procedures, duplicate fixes, the reset to
// origin and destination, and sequencing the active leg as fixes are passed.
//
// Owns no shared words of its own: with flightplan.cpp it is the flight-plan code that writes
// the plans of flightplan.h. It fills the records it takes in the navigation database's spare
// blocks (procedure-leg records through FPLN_NewProcRecord, user waypoints counted through
// NAV_AddUserWaypoint), and the FMS flight phase when the missed approach becomes the primary
// plan (FMS_SetFlightPhase). The procedure-leg block's allocator keeps its state in
// fpln_edit.cpp.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "fms/flightplan.h"

// Records of loaded procedure legs and the auxiliary records of holds and procedure turns go
// into the procedure-leg block, the last of the spare blocks behind the database.
constexpr int32_t FPLN_PROC_LEG_SLOTS = NAV_SPARE_RECORDS - NAV_PROC_LEG_BLOCK;

constexpr int32_t FPLN_HOLD_ALTITUDE_FT = 5000;   // a hold is built for this altitude and speed
constexpr int32_t FPLN_HOLD_SPEED_KT = 210;
constexpr float FPLN_PROC_TURN_MINUTES = 0.75f;
constexpr int32_t FPLN_HOLD_LEGS = 5;     // a hold expands into the fix, HOLD1, HOLD2, HOLD4, the fix again
constexpr int32_t FPLN_HOLD_RECORDS = 6;  // records it takes: HOLD0 to HOLD4 and the fix copy

// Results of FPLN_SequenceLegs besides a marker value.
enum FplnSequenceResult : int32_t {
  FPLN_SEQ_DONE = 0,
  FPLN_SEQ_STOP_RECORD = 1,   // stopped at a record of kind 56
  FPLN_SEQ_PAST_END = 2,      // the active leg ran past the last leg
};

// ---------------------------------------------------------------------------------------------
// Procedure-leg block
// ---------------------------------------------------------------------------------------------
//
// A record taken from the block is kept until a plan leg uses it; from then on the block takes
// it back as soon as no leg of the three plans uses it any more (deleted holds, procedure turns
// and procedures, emptied plans). NAV_ProcLegCount counts the slots taken so far.

// Takes an emptied record of the block: a reclaimed one when there is one, else the next slot.
// -1 when all FPLN_PROC_LEG_SLOTS records are in use.
int32_t FPLN_NewProcRecord();
// True when `count` records can be taken now; logs the refusal otherwise.
bool FPLN_ProcRecordsAvailable(int32_t count);
// Gives up a record that was taken and is not to be inserted after all: the block takes it
// back once no plan uses it. Indices outside the block are ignored.
void FPLN_ReleaseProcRecord(int32_t index);

// ---------------------------------------------------------------------------------------------
// Editing
// ---------------------------------------------------------------------------------------------

// True when a leg inserted at position p stands between the plan's origin (leg 0) and its
// destination (the last leg): the pilot's revisions never put a leg in front of the one or
// behind the other.
bool FPLN_InsertsWithinRoute(const FlightPlan* plan, int32_t p);
// Writes one leg at position p without expansion, shifting the later legs up. Returns 1, or 0
// when the plan is full, p is outside the plan or r names no record (nothing changes then).
int FPLN_WriteLeg(FlightPlan* plan, int32_t p, int32_t r);
// Inserts a fix at p, expanding procedure turns (4 legs) and holds (5 legs); rebuilds the
// display sequence. Returns the legs inserted, 0 when refused (full plan or record block).
int FPLN_InsertLeg(FlightPlan* plan, int32_t p, int32_t r);
// Writes leg i again with its record (whose position words changed), keeping its via kind and
// its discontinuity marker: the new leg goes in at i and the old one, now at i + 1, is removed.
// Refused for leg 0 and a full plan.
void FPLN_RewriteLeg(FlightPlan* plan, int32_t i);
// Expands a procedure-turn record at p into its four legs. Returns 4, or 0 when refused.
int FPLN_InsertProcedureTurn(FlightPlan* plan, int32_t p, int32_t r, int32_t shown, int32_t flag, float minutes,
                             int32_t group);
// Sets a record's position (micro-degrees) with its cosine and magnetic variation.
void FPLN_PlaceRecord(NavRecord& record, int32_t lat, int32_t lon);
// Fills the "PPOS" record from the FMS position and inserts it at p.
int FPLN_InsertPresentPosition(FlightPlan* plan, int32_t p);
// Replaces a discontinuity standing at p with the record, followed (marker non-zero) by a copy
// of it as a discontinuity; removes duplicates. Returns legs inserted minus legs removed.
int FPLN_InsertLegAndMark(FlightPlan* plan, int32_t p, int32_t r, int32_t marker);
int FPLN_InsertLegAndRecompute(FlightPlan* plan, int32_t p, int32_t r, int32_t marker);

// Removes leg i without group handling; refused for leg 0, the last leg and plans of fewer
// than 3 legs.
void FPLN_RemoveLeg(FlightPlan* plan, int32_t i);
// Deletes the leg at p, or the whole hold or procedure turn it begins.
void FPLN_DeleteLeg(FlightPlan* plan, int32_t p);
void FPLN_DeleteLegAndRecompute(FlightPlan* plan, int32_t p);
// Removes the first of two consecutive legs to the same fix. Returns the legs removed.
int FPLN_RemoveDuplicateFixes(FlightPlan* plan);
void FPLN_DeleteSidLegs(FlightPlan* plan);
void FPLN_DeleteStarLegs(FlightPlan* plan);
// Empties the missed-approach plan, then deletes the approach legs.
void FPLN_DeleteApproachLegs(FlightPlan* plan);

// The plan becomes origin, discontinuity, destination (from its Origin and Destination).
void FPLN_ResetToOriginDestination(FlightPlan* plan);

// Advances the active leg past the fix just passed: hold exits and entries, the missed
// approach, pseudo-waypoints stepped over. Returns FPLN_SEQ_DONE, FPLN_SEQ_STOP_RECORD,
// FPLN_SEQ_PAST_END or the marker of the discontinuity it stopped at.
int FPLN_SequenceLegs(FlightPlan* plan);

// 1 when the active fix of the plan is passed and the plan is to be sequenced (also when the
// plan has no active leg), else 0. An altitude-terminated active leg is passed at its altitude
// (its point is then fixed at the aircraft); short of it its predicted point is kept ahead.
int FPLN_CheckWaypointPassed(FlightPlan* plan);

// Records the aircraft's present values on leg i as the actuals of a fix flown: air-data
// altitude and airspeed, fuel on board, outside air temperature, inertial wind and the clock.
void FPLN_RecordActuals(FlightPlan* plan, int32_t i);

// The pilot's exit request of a hold (its record's exit word): asked for when it was not, and
// withdrawn when it was. Records of another kind are left alone.
void FPLN_ToggleHoldExit(NavRecord& hold);

// Entry into a hold for the present ground track: 0 direct, 1 teardrop legs, 2 procedure turn.
int GUID_HoldEntryType(const NavRecord& hold);

// ---------------------------------------------------------------------------------------------
// Entered waypoints
// ---------------------------------------------------------------------------------------------
//
// A waypoint the pilot typed on an F-PLN page, already read by the CDU: the fix goes in at leg
// p (1 to LegCount) followed by a discontinuity, and the routine says what it did; the CDU turns
// that into its message. New places become user waypoints in the 32-record user block. A number
// the pilot typed that is no number reaches these as NaN: a value that is not finite is not
// allowed, like one outside its range.

enum FplnWaypointOutcome : int32_t {
  FPLN_WPT_INSERTED = 0,         // the fix went in (Record)
  FPLN_WPT_SHORTENED = 1,        // the legs before a later leg of that fix were deleted (Record)
  FPLN_WPT_DUPLICATES = 2,       // CandidateCount records have the ident, listed in the candidates
  FPLN_WPT_NOT_IN_DATABASE = 3,  // no record has the ident
  FPLN_WPT_NOT_ALLOWED = 4,      // not a fix of the plan, a value out of range, or no room
  FPLN_WPT_TOO_FAR = 5,          // a bearing/distance point more than 99 NM away
};
struct FplnWaypointEntry {
  int32_t Outcome = FPLN_WPT_NOT_ALLOWED;  // FplnWaypointOutcome
  int32_t Record = -1;                     // the record inserted or reached, -1 none
  int32_t CandidateCount = 0;
};

// An ident: a later leg of that fix shortens the plan to it; else its one record of the
// database, or its candidates when several records have it.
FplnWaypointEntry FPLN_EnterIdentWaypoint(FlightPlan* plan, int32_t p, std::u16string_view ident,
                                          std::span<int32_t> candidates);
// A latitude and longitude (micro-degrees): user waypoint "LLnn".
FplnWaypointEntry FPLN_EnterLatLonWaypoint(FlightPlan* plan, int32_t p, int32_t lat, int32_t lon);
// A fix of the plan and a distance along the plan from it, strictly inside 100 NM either way:
// user waypoint "PDnn".
FplnWaypointEntry FPLN_EnterAlongTrackWaypoint(FlightPlan* plan, int32_t p, std::u16string_view ident,
                                               double offsetNm);
// A place, a magnetic bearing (0 to 359) and a distance from the record of that ident nearest to
// the fix of leg `pageLeg`: user waypoint "PBDnn".
FplnWaypointEntry FPLN_EnterBearingDistanceWaypoint(FlightPlan* plan, int32_t p, int32_t pageLeg,
                                                    std::u16string_view ident, double bearingDeg,
                                                    double distanceNm, std::span<int32_t> candidates);

// ---------------------------------------------------------------------------------------------
// Lateral revisions
// ---------------------------------------------------------------------------------------------

// Airway legs carry the airway in their via kind: FPLN_VIA_AIRWAY_BASE + the NAV_Airways index.
constexpr int32_t FPLN_VIA_AIRWAY_BASE = 4;

// Names how leg i was reached: its via name (cut to FPLN_VIA_UNITS - 1 characters) and kind.
// Legs outside the plan are ignored.
void FPLN_SetLegVia(FlightPlan* plan, int32_t i, std::u16string_view name, int32_t viaKind);

// The alternate plan becomes the primary one, every leg of it, and the alternate is emptied:
// every leg direct, the origin and the last leg flagged, the active leg the first after the
// origin. Refused (0) unless the alternate has more than one leg; 1 done. The caller rebuilds
// the guidance and the sequence.
int FPLN_ActivateAlternate();

// Reroutes `plan` after leg `leg` to the airport record `airport`: the legs between the revised
// leg and the destination are deleted, the airport becomes the destination and the plan's last
// leg, every leg goes direct and the missed approach is emptied. 1 done, 0 refused (nothing
// changes: a leg outside the plan or a record that is not an airport).
int FPLN_RerouteToAirport(FlightPlan* plan, int32_t leg, int32_t airport);

// A procedure turn the pilot defined (whole degrees, NM x 10) flown at the fix of leg p: the fix
// again at p and the turn's record, taken from the procedure-leg block, after it. A procedure
// turn standing at p is replaced, flown at the fix before it. Returns the legs inserted, 0 when
// refused before anything changed (no room in the plan or the block, a value out of range, a
// turn at the origin or the destination, which would then stand in the middle of the plan).
int FPLN_InsertPilotProcTurn(FlightPlan* plan, int32_t p, int32_t outboundDeg, int32_t inboundDist10,
                             int32_t inboundDeg);
