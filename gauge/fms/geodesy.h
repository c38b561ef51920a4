// Geodesy and angle functions: great-circle distance and bearing, flat-earth distance for
// sorting, rounding and angle folding, the turn-anticipation distance.
//
// Owns no shared words: functions of their arguments (a distance sort keeps its reference in
// geodesy.cpp while it runs).
#pragma once

#include <cstdint>
#include <numbers>

#include "core/units.h"

// Nautical miles per radian of great-circle arc: one NM is one minute of arc.
constexpr double GEO_NM_PER_RAD = 10800.0 / std::numbers::pi;

// Great-circle distance (NM) from point 1 to point 2 and the initial bearing at point 1 less
// `magVar` (degrees, [0, 360)). Positions in micro-degrees.
void GEO_DistanceBearing(double lat1, double lon1, double lat2, double lon2, float& distance,
                         float& bearing, float magVar);

// The bearing part of GEO_DistanceBearing alone.
void GEO_Bearing(double lat1, double lon1, double lat2, double lon2, float& bearing, float magVar);

// Squared flat-earth distance in NM² between two positions in micro-degrees. A `cosLat` above 1
// asks for the cosine of lat1 to be computed.
float GEO_FlatDistanceSquared(float lat1, float lon1, float lat2, float lon2, float cosLat);

// Sorts a list of NAV_Records indices in place by flat distance from the reference position
// (micro-degrees), nearest first. Not stable.
void GEO_SortByDistance(int32_t* indices, int count, float refLat, float refLon);

// |x| rounded half up: -2.5 gives 3, 2.49 gives 2.
int32_t GEO_RoundAbs(float x);

// Size of the difference of two angles in degrees, in [0, 180] (one fold: exact for angles
// less than 360 apart).
float GEO_AngleDiffAbs(float a, float b);

// a - b folded once into (-180, 180] for angles less than 360 apart.
float GEO_AngleDiffSigned(float a, float b);

// a - b * trunc(a / b), moved into [0, b) for b > 0.
double GEO_FloatMod(double a, double b);

// Turn-anticipation distance in NM for a ground speed (kt) and a track change (degrees).
// Callers keep the angle away from 0 and 180, where the tangent is zero; there the result is 0.
float GUID_TurnLeadDistance(int32_t speedKt, double angleDeg);

// Where `to` lies from `from` (whole degrees): the difference folded once into (-180, 180], then
// a difference of -179 or less is unfolded again; -1 below `low`, 1 above `high`, else 0. The
// autoflight's heading knob and the displays use it.
int32_t PFD_ClassifyAngleDiff(int32_t from, int32_t to, int32_t low, int32_t high);

// The side of b seen from a when the difference b - a (folded as above, single precision) lies
// strictly between `low` and `high`: 1 for 0 or more, -1 below 0; 0 outside the window.
int32_t PFD_SignedAngleDiffInWindow(float a, float b, float low, float high);

// The bank limit of the autoflight and the turn geometry, degrees: 25, less 40 per Mach above
// 0.5 from 10000 ft up.
float AFCAS_MaxBankAngle(float altitudeFt, float mach);

// The two points of a turn seen from a reference position (a hold's or procedure turn's arc, the
// autoflight's beam intercept): the first a distance abeam of the reference, to the `Side` of
// `Track` (the turn centre); the second the same distance further along bearing
// x + 90 x side - 180 (where the turn ends on course x). Positions micro-degrees, truncated.
struct AbeamPointRecord {
  int32_t Lat = 0, Lon = 0;              // out: the first point
  float Track = 0.0f;                    // degrees
  float Distance = 0.0f;                 // degrees of arc
  int32_t Side = 1;                      // +1 right, -1 left (a negative side is stored as -1)
  int32_t SecondLat = 0, SecondLon = 0;  // out
  int32_t RefLat = 0, RefLon = 0;        // the reference position
};
// Fills both points for course `x`; angles are brought into [0, 360) first. At a pole, where the
// local plane has no east, longitudes stay in range; a value that is not finite leaves the
// point at its origin. The autoflight's lateral guidance owns it; the plan editor's holds and
// procedure turns use it too, so it lives here.
void AFCAS_ComputeAbeamPoints(float x, AbeamPointRecord& p);

// A latitude and a longitude computed in micro-degrees as the words of a record: the latitude
// held within the poles, the longitude brought into [-180, 180) degrees. A value that is not
// finite gives `fallback`.
int32_t GEO_LatitudeWord(double microDeg, int32_t fallback);
int32_t GEO_LongitudeWord(double microDeg, int32_t fallback);
