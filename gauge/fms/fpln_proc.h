// Terminal procedures in a flight plan: the SID, STAR and approach inserters, which load a
// procedure's legs from the airport's procedure file (procedures.h) and splice them into a plan,
// and the runway records the CDU's SID and STAR pages make the plan's first and last legs.
//
// Owns no shared words: it edits the plans of flightplan.h through the plan editor
// (fpln_edit.h), builds the missed-approach plan when an approach has a missed-approach point,
// and fills the runway records in the pseudo-waypoint block (NAV_RecordCount + slot): the
// primary plan's in slots 15 (departure) and 16 (arrival), the alternate plan's in slots 29 and
// 31, so that a runway chosen for one plan never moves the other's.
#pragma once

#include <cstdint>

#include "fms/flightplan.h"

// Legs one block of a procedure (a runway transition, a common route, a transition, a final
// approach) is loaded with at most.
constexpr int FPLN_PROC_BLOCK_LEGS = 64;

constexpr int32_t FPLN_SLOT_DEPARTURE_RUNWAY = 15;
constexpr int32_t FPLN_SLOT_ARRIVAL_RUNWAY = 16;
constexpr int32_t FPLN_SLOT_ALTERNATE_DEPARTURE_RUNWAY = 29;
constexpr int32_t FPLN_SLOT_ALTERNATE_ARRIVAL_RUNWAY = 31;
constexpr int32_t FPLN_MISSED_CRUISE_FT = 35000;

// True when `runway` (a NAV_Runways index) is one of the runways of airport record `airport`.
bool FPLN_AirportHasRunway(int32_t airport, int32_t runway);
// The record index of a plan's departure or arrival runway record.
int32_t FPLN_RunwayRecord(const FlightPlan* plan, bool departure);
// Fills the plan's departure or arrival runway record for runway `runway` (NAV_Runways index) of
// airport record `airport`: ident "RWY" and the designator, the threshold's position and
// elevation, Data[0] the runway and Data[1] the airport. Returns the record, -1 when the runway
// or airport is unknown (nothing is written then).
int32_t FPLN_FillRunwayRecord(const FlightPlan* plan, bool departure, int32_t runway, int32_t airport);

// The plan takes runway `runway` of its origin (departure) or destination: OriginRunway or
// DestinationRunway, its runway record filled and made the first or the last leg's fix. Returns
// the record, -1 when the runway is not one of that airport's (nothing changes then).
int32_t FPLN_SetPlanRunway(FlightPlan* plan, bool departure, int32_t runway);
// The plan forgets its origin's or destination's runway: the first or last leg's fix is the
// airport again.
void FPLN_ClearPlanRunway(FlightPlan* plan, bool departure);

// The inserters. Names are zero-terminated; a transition may be null for none. The legs are
// loaded at the reference position (micro-degrees), the runway's threshold. Each replaces the
// plan's legs of its kind, recomputes the primary and alternate plans and has the displays draw
// the route again.

// The SID's runway transition for `runway` (a designator such as 26L), its common route and
// its enroute transition, after the origin. Returns the legs inserted.
int FPLN_InsertSid(FlightPlan* plan, const char16_t* sid, const char16_t* runway, const char16_t* transition,
                   int32_t refLat, int32_t refLon);
// The STAR's enroute transition and its common route, in front of the destination, ending in a
// discontinuity. Returns the legs inserted.
int FPLN_InsertStar(FlightPlan* plan, const char16_t* star, const char16_t* runway, const char16_t* transition,
                    int32_t refLat, int32_t refLon);
// The approach transition and the final approach up to its missed-approach point, in front of
// the destination; the legs after that point become the missed-approach plan from the arrival
// runway (the primary plan's only). Without a transition the final approach starts after its
// first IF. Returns the approach and missed-approach legs inserted.
int FPLN_InsertApproach(FlightPlan* plan, const char16_t* approach, const char16_t* transition, int32_t refLat,
                        int32_t refLon);
