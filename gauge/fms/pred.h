// Vertical profile and predictions: every leg's predicted altitude, speed, time and fuel, the
// profile points (speed-limit points, top of climb and of descent, level-off points, flight-level
// marks, the vertical-path intercept) in the plans' pseudo legs, the altitude-terminated and
// intercept legs placed where the profile reaches them, and the INIT B weight bookkeeping.
//
// Owns no shared words: it writes the prediction fields and pseudo legs of the plans it is given
// (flightplan.h), the pseudo-waypoint records behind the database, and the weights through the
// setters of fms.h. The CDU learns of an unreachable cruise altitude and of new cruise levels
// through the routines it installs (FPLN_InstallProfileRoutines, flightplan.h).
#pragma once

#include <cstdint>

#include "fms/flightplan.h"

// Predictions need a take-off gross weight and a cruise altitude above this (ft).
constexpr int32_t PRED_MIN_CRUISE_FT = 5000;
// Within this distance of the destination (NM) the descent follows the approach path.
constexpr float PRED_APPROACH_ZONE_NM = 9.0f;

// The whole profile of a plan: climb, cruise, descent backwards from the destination, the
// profile points, trip fuel and time. Without a gross weight or with a cruise altitude below
// PRED_MIN_CRUISE_FT the old predictions stay.
void PRED_ComputeVerticalProfile(FlightPlan* plan);

// One profile point: where it lies along the plan and what is predicted there.
struct PredProfilePoint {
  float DistanceNm;   // from the origin
  float TimeMin;      // from the origin
  float FuelKg;       // used from the origin
  int32_t Cas;        // kt
  int32_t Altitude;   // ft
};

// Inserts record r as a leg at that distance along the plan (its position on the leg that holds
// the distance); returns the leg index, -1 when the distance lies beyond the plan or the plan is
// full.
int32_t PRED_InsertProfilePoint(FlightPlan* plan, const PredProfilePoint& point, int32_t r);
// Moves the inserted profile-point legs (record kinds 51 to 54) into the pseudo legs and removes
// them from the plan.
void PRED_ExtractProfilePoints(FlightPlan* plan);

// Places the altitude-terminated legs (kinds 20 and 23) of the climb and the descent where the
// profile reaches their altitude.
void PRED_ResolveAltitudeLegs(FlightPlan* plan);
// Places the intercept legs (kind 18) at the meeting of their course and the next fix's course;
// the legs written again take `viaKind`.
void PROC_ResolveInterceptLegs(FlightPlan* plan, int32_t viaKind);

// The vertical-path intercept "(I/P)" (pseudo leg 264, record r): where the present vertical
// speed meets the descent profile. 1 when placed, else 0.
int PRED_PlaceLevelOffPoint(int32_t r, FlightPlan* plan);

// Results of PERF_UpdateWeights.
enum PerfWeightResult : int32_t {
  PERF_WEIGHTS_OK = 0,
  PERF_WEIGHTS_LIMIT = 1,    // a weight limit of the variant is exceeded
  PERF_WEIGHTS_MISSING = 2,  // fuel or weight data missing
};
// Above this landing weight (kg) no landing weight is predicted.
constexpr int32_t PERF_MAX_PREDICTED_LANDING_KG = 39920;
// Derives the zero-fuel or gross weight, the primary plan's maximum and optimum altitude and the
// landing weight (PerfWeightResult).
int32_t PERF_UpdateWeights();
// The alternate plan's maximum and optimum altitude from the landing weight; its cruise altitude
// becomes the optimum.
void PERF_UpdateAlternatePredictions();
