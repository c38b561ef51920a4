// Leg geometry: points at a course and distance, course-radial intersections, turn distances
// for a speed, and the turn arc at every fix of a flight plan.
//
// Owns no shared words: it writes the turn blocks of the legs of the plan it is given, for the
// flight-plan code that calls it.
#pragma once

#include <cstdint>

#include "fms/flightplan.h"

constexpr float FPLN_MAX_TURN_NM = 8.0f;                  // turn anticipation never exceeds this
constexpr float FPLN_STANDARD_TURN_RADIUS_DEG = 0.033333335f;  // 2 NM
constexpr float FPLN_MAX_TANGENT_DEG = 0.13333334f;       // 8 NM
constexpr float FPLN_GUIDANCE_MAX_TANGENT_DEG = 0.26666668f;  // 16 NM

// The point at a magnetic course (degrees) and distance (NM) from a position; micro-degrees.
void GEO_DestinationPoint(int32_t& outLat, int32_t& outLon, int32_t lat, int32_t lon, float course,
                          float distance, float magVar);

// Where course1 flown from point 1 meets radial course2 of point 2 (magnetic degrees). When the
// two do not converge, or the points coincide or are antipodes, the result is point 2 and the
// distance between the points. Returns 1.
int GEO_RadialIntersection(int32_t lat1, int32_t lon1, double course1, int32_t lat2, int32_t lon2, double course2,
                           int32_t& outLat, int32_t& outLon, double& outDistance, double magVar);

// Turn-anticipation distance (NM) for a CAS (kt) at an altitude (ft).
float GUID_TurnDistanceForSpeed(float altitudeFt, float casKt);

// Fills a turn arc, as offsets from the fix in micro-degrees, for a circle of `radius` degrees
// tangent to the legs toward the previous and the next fix (offsets and distances in degrees
// of the local plane); returns the radius used, 0 when the turn is degenerate (arc cleared).
float FPLN_TurnArc(LegTurnArc& arc, float distPrev, float distNext, float prevEast, float prevNorth,
                   float nextEast, float nextNorth, float radius, float maxTangent, float cosLat);

// Turn of leg i onto the next leg with the standard 2 NM radius (after every edit).
void FPLN_UpdateLegTurn(FlightPlan* plan, int32_t i);
// Turn of leg i with the radius for its predicted altitude and speed (the profile's pass).
void FPLN_UpdateLegTurnForSpeed(FlightPlan* plan, int32_t i);

// Where the turn onto the next leg begins at a ground speed (kt), at the aircraft's present
// altitude and Mach. Returns 1 and the position for 0 < i < last leg with a valid turn; 0 and
// the outputs untouched otherwise.
int GUID_TurnPoint(int32_t& outLat, int32_t& outLon, const FlightPlan* plan, int32_t i, float groundSpeedKt);
