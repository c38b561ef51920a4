/*
 * Geodesy and angle functions.
 *
 * The small set of pure functions every navigation computation of the module uses: the
 * great-circle distance and initial bearing between two positions, a flat-earth squared
 * distance for sorting lists of places by distance, rounding, angle differences, a floating
 * remainder and the turn-anticipation distance of the lateral guidance.
 *
 * Units: positions are signed micro-degrees (north and east positive), distances nautical miles
 * taken as minutes of great-circle arc (there is no Earth radius anywhere: 1 NM = 1/60 degree),
 * angles degrees. Bearings are true unless the caller passes a magnetic variation, which is
 * subtracted (a variation east gives a smaller magnetic bearing).
 *
 * Distances of less than 20 NM use the haversine form, which keeps its precision for close
 * points where the spherical law of cosines loses it. Both forms clamp their arguments to the
 * domain of acos/asin so that identical and antipodal points give finite results.
 *
 * The only state is the reference of a distance sort in progress.
 */
#include "fms/geodesy.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "fms/navdb.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Constants and sort state
// ---------------------------------------------------------------------------------------------

constexpr double kPi = std::numbers::pi;
constexpr double kHaversineLimitNm = 20.0;               // below this the haversine form stands
constexpr double kNmPerHalfAngleRad = 21600.0 / kPi;      // haversine: twice GEO_NM_PER_RAD
constexpr auto kNmPerDegF = static_cast<float>(kNmPerDeg);
constexpr float kTurnLeadMargin = 1.2f;                   // float32 on purpose: 1.2000000476837158
constexpr double kTan30 = 0.57735026899999997;            // tangent of the 30-degree reference bank
constexpr double kRollInSeconds = 4.0;
constexpr double kSecondsPerHour = 3600.0;
constexpr double kMaxLatitudeMicro = 90.0 * kMicroDegPerDeg;
constexpr double kHalfTurnMicro = 180.0 * kMicroDegPerDeg;

// Reference of the sort in progress (micro-degrees, and the cosine of its latitude).
float GEO_SortRefLat = 0.0f;
float GEO_SortRefLon = 0.0f;
float GEO_SortRefCosLat = 1.0f;

// Bearing in degrees (-180, 180] from the angles of step 1; delta is lon1 - lon2 in radians.
float InitialBearing(double phi1, double phi2, double delta) {
  double theta = std::atan2(std::cos(phi2) * std::sin(delta),
                            std::cos(phi1) * std::sin(phi2) -
                                std::sin(phi1) * std::cos(phi2) * std::cos(delta)) *
                 (-360.0) / (2.0 * kPi);
  return static_cast<float>(theta);
}

// Takes the variation off a true bearing and brings the result into [0, 360).
float NormalisedBearing(float trueBearing, float magVar) {
  float bearing = trueBearing - magVar;
  if (bearing < 0.0f) bearing += 360.0f;
  if (bearing >= 360.0f) bearing -= 360.0f;
  return bearing;
}

// Flat distance of one record from the sort reference; records outside the table sort last.
float SortDistance(int32_t index) {
  if (NAV_Records == nullptr || index < 0 || index >= NAV_RecordCapacity) {
    return std::numeric_limits<float>::infinity();
  }
  const NavRecord& record = NAV_Records[index];
  return GEO_FlatDistanceSquared(GEO_SortRefLat, GEO_SortRefLon, static_cast<float>(record.Lat),
                                 static_cast<float>(record.Lon), GEO_SortRefCosLat);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Great circle
// ---------------------------------------------------------------------------------------------

// Distance by the law of cosines, replaced by the haversine form below 20 NM; the initial
// bearing as GEO_Bearing gives it.
void GEO_DistanceBearing(double lat1, double lon1, double lat2, double lon2, float& distance,
                         float& bearing, float magVar) {
  double phi1 = lat1 / kMicroDegPerDeg / kDegPerRad;
  double phi2 = lat2 / kMicroDegPerDeg / kDegPerRad;
  double delta = (lon1 - lon2) / kMicroDegPerDeg / kDegPerRad;

  double cosine = std::cos(delta) * std::cos(phi1) * std::cos(phi2) + std::sin(phi1) * std::sin(phi2);
  double d = std::acos(std::clamp(cosine, -1.0, 1.0)) * 10800.0 / kPi;
  if (d < kHaversineLimitNm) {
    double halfDelta = std::sin(delta / 2.0);
    double halfPhi = std::sin((phi1 - phi2) / 2.0);
    double h = halfDelta * halfDelta * std::cos(phi1) * std::cos(phi2) + halfPhi * halfPhi;
    d = std::asin(std::sqrt(std::clamp(h, 0.0, 1.0))) * kNmPerHalfAngleRad;
  }
  distance = static_cast<float>(d);
  bearing = NormalisedBearing(InitialBearing(phi1, phi2, delta), magVar);
}

// Initial bearing from point 1 toward point 2, less the variation, in [0, 360).
void GEO_Bearing(double lat1, double lon1, double lat2, double lon2, float& bearing, float magVar) {
  double phi1 = lat1 / kMicroDegPerDeg / kDegPerRad;
  double phi2 = lat2 / kMicroDegPerDeg / kDegPerRad;
  double delta = (lon1 - lon2) / kMicroDegPerDeg / kDegPerRad;
  bearing = NormalisedBearing(InitialBearing(phi1, phi2, delta), magVar);
}

// ---------------------------------------------------------------------------------------------
// Flat distance and distance sort
// ---------------------------------------------------------------------------------------------

// Squared distance on a local flat earth, all in float32; only good for ordering nearby places.
float GEO_FlatDistanceSquared(float lat1, float lon1, float lat2, float lon2, float cosLat) {
  constexpr auto kMicroF = static_cast<float>(kMicroDegPerDeg);
  if (cosLat > 1.0f) {
    cosLat = static_cast<float>(std::cos(static_cast<double>(lat1 / kMicroF) / kDegPerRad));
  }
  float dx = (lon2 / kMicroF - lon1 / kMicroF) * kNmPerDegF * cosLat;
  float dy = (lat2 / kMicroF - lat1 / kMicroF) * kNmPerDegF;
  return dx * dx + dy * dy;
}

// Orders the index list by flat distance from the reference, nearest first.
void GEO_SortByDistance(int32_t* indices, int count, float refLat, float refLon) {
  if (indices == nullptr || count <= 1) return;
  GEO_SortRefLat = refLat;
  GEO_SortRefLon = refLon;
  GEO_SortRefCosLat = static_cast<float>(std::cos(static_cast<double>(refLat) / kMicroDegPerRad));
  std::sort(indices, indices + count,
            [](int32_t a, int32_t b) { return SortDistance(a) < SortDistance(b); });
}

// ---------------------------------------------------------------------------------------------
// Rounding and angles
// ---------------------------------------------------------------------------------------------

// Integer part of |x|, plus one when the fraction is a half or more. Values beyond the int32
// range give the largest int32 (NaN gives 0).
int32_t GEO_RoundAbs(float x) {
  float magnitude = std::fabs(x);
  if (std::isnan(magnitude)) return 0;
  if (magnitude >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
  auto whole = static_cast<int32_t>(magnitude);
  if (magnitude - static_cast<float>(whole) >= 0.5f) ++whole;
  return whole;
}

// One fold of |a - b| into [0, 180].
float GEO_AngleDiffAbs(float a, float b) {
  float e = std::fabs(a - b);
  if (e >= 180.0f) e -= 360.0f;
  if (e <= -180.0f) return std::fabs(e + 360.0f);
  return std::fabs(e);
}

// One fold of a - b into (-180, 180].
float GEO_AngleDiffSigned(float a, float b) {
  float e = a - b;
  if (e >= 180.0f) e -= 360.0f;
  if (e <= -180.0f) e += 360.0f;
  return e;
}

// Remainder of a / b with the sign of b.
double GEO_FloatMod(double a, double b) {
  double r = a - b * std::trunc(a / b);
  if (r < 0.0) r += b;
  return r;
}

// ---------------------------------------------------------------------------------------------
// Turn anticipation
// ---------------------------------------------------------------------------------------------

// Distance before a fix at which a turn through `angleDeg` starts: an empirical turn radius at
// the speed plus four seconds of roll-in, scaled by the margin and the 30-degree reference. A
// zero tangent (or a result beyond a float) gives no lead at all.
float GUID_TurnLeadDistance(int32_t speedKt, double angleDeg) {
  double v = speedKt;
  double radiusNm = (0.0024 * v * v + 0.08 * v - 5.0) / 100.0;
  double rollInNm = kRollInSeconds * v / kSecondsPerHour;
  double angleRad = angleDeg * 2.0 * kPi / 360.0;
  float lead = static_cast<float>((radiusNm + rollInNm) * kTurnLeadMargin * kTan30 / std::tan(angleRad));
  return std::isfinite(lead) ? lead : 0.0f;
}

// ---------------------------------------------------------------------------------------------
// Record words
// ---------------------------------------------------------------------------------------------

int32_t GEO_LatitudeWord(double microDeg, int32_t fallback) {
  if (!std::isfinite(microDeg)) return fallback;
  return static_cast<int32_t>(std::clamp(microDeg, -kMaxLatitudeMicro, kMaxLatitudeMicro));
}

int32_t GEO_LongitudeWord(double microDeg, int32_t fallback) {
  if (!std::isfinite(microDeg)) return fallback;
  double turns = std::fmod(microDeg + kHalfTurnMicro, 2.0 * kHalfTurnMicro);  // exact, sign of its argument
  if (turns < 0.0) turns += 2.0 * kHalfTurnMicro;
  return static_cast<int32_t>(std::clamp(turns - kHalfTurnMicro, -kHalfTurnMicro, kHalfTurnMicro - 1.0));
}

// ---------------------------------------------------------------------------------------------
// Abeam points
// ---------------------------------------------------------------------------------------------

void AFCAS_ComputeAbeamPoints(float x, AbeamPointRecord& p) {
  const double k = std::cos(p.RefLat / kMicroDegPerDeg * kRadPerDeg);
  const double m = static_cast<double>(p.Distance) * kMicroDegPerDeg;
  if (p.Side < 0) p.Side = -1;
  const double out = GEO_FloatMod(p.Track + (p.Side >= 0 ? 90.0 : -90.0), 360.0) * kRadPerDeg;
  p.Lat = GEO_LatitudeWord(p.RefLat + m * std::cos(out), p.RefLat);
  p.Lon = GEO_LongitudeWord(p.RefLon + m * std::sin(out) / k, p.RefLon);
  const double on = GEO_FloatMod(static_cast<double>(x) + 90.0 * p.Side - 180.0, 360.0) * kRadPerDeg;
  p.SecondLat = GEO_LatitudeWord(p.Lat + m * std::cos(on), p.Lat);
  p.SecondLon = GEO_LongitudeWord(p.Lon + m * std::sin(on) / k, p.Lon);
}

// ---------------------------------------------------------------------------------------------
// Angle windows and the bank limit
// ---------------------------------------------------------------------------------------------

int32_t PFD_ClassifyAngleDiff(int32_t from, int32_t to, int32_t low, int32_t high) {
  int64_t d = static_cast<int64_t>(to) - from;
  if (d >= 180) d -= 360;
  if (d <= -179) d += 360;
  if (d < low) return -1;
  return d > high ? 1 : 0;
}

int32_t PFD_SignedAngleDiffInWindow(float a, float b, float low, float high) {
  float d = b - a;
  if (d >= 180.0f) d -= 360.0f;
  if (d <= -179.0f) d += 360.0f;
  if (low < d && d < high) return d >= 0.0f ? 1 : -1;
  return 0;
}

float AFCAS_MaxBankAngle(float altitudeFt, float mach) {
  constexpr float kFullBankDeg = 25.0f;
  constexpr float kHighAltitudeFt = 10000.0f;
  constexpr float kHighMach = 0.5f;
  constexpr float kDegPerMach = 40.0f;
  if (altitudeFt >= kHighAltitudeFt && mach >= kHighMach) return kFullBankDeg - (mach - kHighMach) * kDegPerMach;
  return kFullBankDeg;
}
