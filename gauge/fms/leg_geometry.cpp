/*
 * Leg geometry.
 *
 * The constructions behind the legs of a flight plan:
 *
 *   - the point at a course and distance from a fix (procedure legs that end at a distance, the
 *     hold and procedure-turn points, the pilot's along-track and bearing/distance waypoints);
 *   - the crossing of a course with a radial of a navaid (course-to-radial legs);
 *   - the turn distance for a speed at an altitude (holds, procedure turns, the profile);
 *   - the turn at each fix: the arc of a circle tangent to the inbound and the outbound leg, with
 *     its start and end points, centre, radius and angles. The navigation display draws it and
 *     lateral guidance flies it; its start point is where the passed-fix test sequences.
 *
 * Spherical formulas run in double precision. The turns are built in a local plane around the
 * fix: offsets in degrees, north as the latitude difference and east as the longitude difference
 * times the cosine of the fix latitude (one NM is 1/60 degree). Results are stored as truncated
 * micro-degrees, first as offsets from the fix, then moved by the fix position.
 *
 * The editing code calls FPLN_UpdateLegTurn for the legs around every change; the profile calls
 * FPLN_UpdateLegTurnForSpeed with the predicted speeds. Nothing here fails and nothing gives a
 * position that is not a number: degenerate geometry (legs straight on, a fix at a pole, a zero
 * or absurd radius) clears the turn block; a course-radial crossing of coinciding or antipodal
 * points, or of courses that do not converge, is the radial's own station.
 */
#include "fms/leg_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/fs.h"
#include "core/units.h"
#include "fms/atmosphere.h"
#include "fms/geodesy.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kTwoPiF = 6.283185f;               // the drawing angles use these digits
constexpr double kMinArcSine = 1e-12;              // below: points coincide or are antipodes
constexpr double kMaxOffsetDeg = 90.0;             // turn offsets beyond this leave the local plane
constexpr float kMaxSpeedKt = 2147483520.0f;       // speeds from here on do not fit a word

// The air-data words of the turn radius, from the host's tokens.
constexpr int32_t kTokenAltitudeMetres = 73;
constexpr int32_t kTokenMach = 64;                 // Mach x 65536 / 3.2
constexpr double kFeetPerMetre = 3.28095;
constexpr double kMachPerUnit = 3.2 / 65536.0;

// TAS of a CAS by the square root of the ISA density ratio below the tropopause, and the
// speed of sound of the ISA temperature (PERF_IsaTemperature).
constexpr float kTasDensityFactor = 6.8755856e-6f;  // per ft
constexpr float kTasDensityExponent = 2.12794f;
constexpr float kKelvin = 273.15f;
constexpr float kSpeedOfSoundFactor = 38.967854f;  // kt per square root of a kelvin

// A host token's value, refreshed.
double HostToken(int32_t tokenId) {
  HostVarRecord* record = FS_HostVar(tokenId);
  return record != nullptr ? FS_RefreshVar(record)->value : 0.0;
}

// Brings an angle in degrees into [0, 360) with one step each way.
double FoldDegrees(double angle) {
  if (angle < 0.0) angle += 360.0;
  if (angle >= 360.0) angle -= 360.0;
  return angle;
}

// Clears every word of a turn block.
void ClearArc(LegTurnArc& arc) { arc = LegTurnArc{}; }

// The local-plane inputs of the turn at leg i: the offsets toward the previous and the next fix.
struct TurnInputs {
  const NavRecord* Fix;
  float CosLat;
  float PrevEast, PrevNorth, DistPrev;
  float NextEast, NextNorth, DistNext;
};

// Fills the inputs of the turn at leg i; false when a fix around it is unresolved.
bool GetTurnInputs(const FlightPlan* plan, int32_t i, TurnInputs& in) {
  const NavRecord* prev = FPLN_LegRecord(plan, i - 1);
  const NavRecord* fix = FPLN_LegRecord(plan, i);
  const NavRecord* next = FPLN_LegRecord(plan, i + 1);
  if (prev == nullptr || fix == nullptr || next == nullptr) return false;
  in.Fix = fix;
  in.CosLat = plan->Legs[i].CosLat;
  in.PrevEast = static_cast<float>((prev->Lon - fix->Lon) / kMicroDegPerDeg) * in.CosLat;
  in.PrevNorth = static_cast<float>((prev->Lat - fix->Lat) / kMicroDegPerDeg);
  in.NextEast = static_cast<float>((next->Lon - fix->Lon) / kMicroDegPerDeg) * in.CosLat;
  in.NextNorth = static_cast<float>((next->Lat - fix->Lat) / kMicroDegPerDeg);
  in.DistPrev = std::sqrt(in.PrevEast * in.PrevEast + in.PrevNorth * in.PrevNorth);
  in.DistNext = std::sqrt(in.NextEast * in.NextEast + in.NextNorth * in.NextNorth);
  return true;
}

// Moves the points of a turn block from offsets to absolute positions.
void MoveArcToFix(LegTurnArc& arc, const NavRecord& fix) {
  arc.StartLat += fix.Lat;
  arc.StartLon += fix.Lon;
  arc.EndLat += fix.Lat;
  arc.EndLon += fix.Lon;
  arc.CentreLat += fix.Lat;
  arc.CentreLon += fix.Lon;
}

// The block that holds leg i's turn: the second one for arc legs.
LegTurnArc& TurnBlock(FlightPlan* plan, int32_t i) {
  return plan->Legs[i].Turn[FPLN_LegKind(plan, i) == NAV_TYPE_PROC_ARC ? 1 : 0];
}

// Turn of leg i with the given radius (degrees); `keepValidity` leaves TurnValid as it is (the
// profile's pass), otherwise it is set from the next leg's kind.
void UpdateLegTurnWithRadius(FlightPlan* plan, int32_t i, float radius, bool keepValidity) {
  FlightPlanLeg& leg = plan->Legs[i];
  LegTurnArc& arc = TurnBlock(plan, i);
  const NavRecord* fix = FPLN_LegRecord(plan, i);
  if (leg.Overfly != 0 && fix != nullptr) {
    arc.StartLat = fix->Lat;
    arc.StartLon = fix->Lon;
    leg.TurnValid = 0;
    leg.TurnDistance = 0.0f;
    return;
  }
  TurnInputs in;
  if (!GetTurnInputs(plan, i, in)) {
    ClearArc(arc);
    leg.TurnValid = 0;
    leg.TurnDistance = 0.0f;
    return;
  }
  float tangentLimit = (leg.Distance - plan->Legs[i - 1].TurnDistance) / static_cast<float>(kNmPerDeg);
  tangentLimit = std::min(tangentLimit, FPLN_MAX_TANGENT_DEG);
  tangentLimit = std::min(tangentLimit, plan->Legs[i + 1].Distance / static_cast<float>(2.0 * kNmPerDeg));
  FPLN_TurnArc(arc, in.DistPrev, in.DistNext, in.PrevEast, in.PrevNorth, in.NextEast, in.NextNorth, radius,
               tangentLimit, in.CosLat);
  if (!keepValidity) {
    bool nextIsArc = FPLN_LegKind(plan, i + 1) == NAV_TYPE_PROC_ARC;
    if (!nextIsArc) {
      leg.TurnValid = 1;
    } else if (&arc == &leg.Turn[0]) {
      leg.TurnValid = 0;
    }
  }
  if (arc.Valid == 0) {
    leg.TurnDistance = 0.0f;
    return;
  }
  MoveArcToFix(arc, *in.Fix);
  float distance = 0.0f;
  float bearing = 0.0f;
  GEO_DistanceBearing(in.Fix->Lat, in.Fix->Lon, arc.EndLat, arc.EndLon, distance, bearing, in.Fix->MagVar);
  leg.TurnDistance = std::isfinite(distance) ? std::min(distance, FPLN_MAX_TURN_NM) : 0.0f;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Points and intersections
// ---------------------------------------------------------------------------------------------

// Spherical destination point, longitudes taken positive west inside the formula. The sines
// are held within [-1, 1] so that a point at or next to a pole keeps a finite position; a course,
// distance or variation that is not a number leaves the point where it is.
void GEO_DestinationPoint(int32_t& outLat, int32_t& outLon, int32_t lat, int32_t lon, float course,
                          float distance, float magVar) {
  outLat = lat;
  outLon = lon;
  if (!std::isfinite(course) || !std::isfinite(distance) || !std::isfinite(magVar)) return;
  double phi1 = lat / kMicroDegPerDeg * kRadPerDeg;
  double lambda1 = -lon / kMicroDegPerDeg * kRadPerDeg;
  double trueCourse = FoldDegrees(static_cast<double>(course) + magVar) * kRadPerDeg;
  double d = distance / kNmPerDeg * 2.0 * kPi / 360.0;
  double sinPhi2 = std::sin(phi1) * std::cos(d) + std::cos(phi1) * std::sin(d) * std::cos(trueCourse);
  double phi2 = std::asin(std::clamp(sinPhi2, -1.0, 1.0));
  double lambda2 = lambda1;
  if (std::cos(phi2) != 0.0) {
    double sinTurn = std::sin(trueCourse) * std::sin(d) / std::cos(phi2);
    lambda2 = GEO_FloatMod(lambda1 - std::asin(std::clamp(sinTurn, -1.0, 1.0)) + kPi, 2.0 * kPi) - kPi;
  }
  outLat = GEO_LatitudeWord(phi2 * kMicroDegPerDeg * 360.0 / (2.0 * kPi), lat);
  outLon = GEO_LongitudeWord(-lambda2 * kMicroDegPerDeg * 360.0 / (2.0 * kPi), lon);
}

// Course-radial crossing by the great-circle intersection of the two true courses. Points that
// coincide (a course-to-radial leg that starts at its own navaid) or lie at each other's
// antipode are on every great circle through point 1, so the crossing is point 2 itself.
int GEO_RadialIntersection(int32_t lat1, int32_t lon1, double course1, int32_t lat2, int32_t lon2, double course2,
                           int32_t& outLat, int32_t& outLon, double& outDistance, double magVar) {
  float between = 0.0f;
  float bearing = 0.0f;
  GEO_DistanceBearing(lat1, lon1, lat2, lon2, between, bearing, static_cast<float>(magVar));
  outLat = lat2;
  outLon = lon2;
  outDistance = between;
  float reciprocal = static_cast<float>(FoldDegrees(bearing - 180.0));
  float a = GEO_AngleDiffSigned(static_cast<float>(course2), static_cast<float>(course1));
  float b = GEO_AngleDiffSigned(static_cast<float>(course2), reciprocal);
  if (!(a * b < 0.0f) || a > 179.0f) return 1;
  double phi1 = lat1 / kMicroDegPerDeg * kRadPerDeg;
  double phi2 = lat2 / kMicroDegPerDeg * kRadPerDeg;
  double lambda1 = -lon1 / kMicroDegPerDeg * kRadPerDeg;
  double lambda2 = -lon2 / kMicroDegPerDeg * kRadPerDeg;
  double crs13 = FoldDegrees(course1 + magVar) * kRadPerDeg;
  double crs23 = FoldDegrees(course2 + magVar) * kRadPerDeg;
  double halfLat = std::sin((phi1 - phi2) / 2.0);
  double halfLon = std::sin((lambda1 - lambda2) / 2.0);
  double h = halfLat * halfLat + std::cos(phi1) * std::cos(phi2) * halfLon * halfLon;
  double d12 = 2.0 * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
  if (!(std::sin(d12) > kMinArcSine)) return 1;
  auto arcCos = [](double x) { return std::acos(std::clamp(x, -1.0, 1.0)); };
  double crsA = arcCos((std::sin(phi2) - std::sin(phi1) * std::cos(d12)) / (std::sin(d12) * std::cos(phi1)));
  double crsB = arcCos((std::sin(phi1) - std::sin(phi2) * std::cos(d12)) / (std::sin(d12) * std::cos(phi2)));
  double crs12 = crsA;
  double crs21 = 2.0 * kPi - crsB;
  if (std::sin(lambda2 - lambda1) >= 0.0) {
    crs12 = 2.0 * kPi - crsA;
    crs21 = crsB;
  }
  double alpha1 = std::fabs(GEO_FloatMod(crs13 - crs12 + kPi, 2.0 * kPi) - kPi);
  double alpha2 = std::fabs(GEO_FloatMod(crs21 - crs23 + kPi, 2.0 * kPi) - kPi);
  double alpha3 = arcCos(-std::cos(alpha1) * std::cos(alpha2) + std::sin(alpha1) * std::sin(alpha2) * std::cos(d12));
  double d13 = std::atan2(std::sin(d12) * std::sin(alpha1) * std::sin(alpha2), std::cos(alpha2) + std::cos(alpha1) * std::cos(alpha3));
  if (!std::isfinite(d13)) return 1;
  outDistance = d13 * kNmPerDeg * 360.0 / (2.0 * kPi);
  GEO_DestinationPoint(outLat, outLon, lat1, lon1, static_cast<float>(course1), static_cast<float>(outDistance),
                       static_cast<float>(magVar));
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Turns
// ---------------------------------------------------------------------------------------------

// The turn lead for a CAS at an altitude: TAS and Mach from the standard atmosphere, the bank
// limit for them, then the lead distance of that TAS at that bank. An altitude beyond the
// atmosphere's formula, or a speed that is not a number, gives no lead.
float GUID_TurnDistanceForSpeed(float altitudeFt, float casKt) {
  float tas = casKt / std::pow(1.0f - kTasDensityFactor * altitudeFt, kTasDensityExponent);
  if (!std::isfinite(tas) || std::fabs(tas) >= kMaxSpeedKt) return 0.0f;
  float mach = tas / (std::sqrt(PERF_IsaTemperature(altitudeFt) + kKelvin) * kSpeedOfSoundFactor);
  float bank = AFCAS_MaxBankAngle(altitudeFt, mach);
  return GUID_TurnLeadDistance(static_cast<int32_t>(tas), bank);
}

// The circle tangent to both legs, scaled down when its tangent points lie too far from the fix.
// A radius or tangent limit that is not positive, legs that go straight on or double back
// exactly, and a fix so near a pole that the turn's longitudes run off the local plane, all
// clear the turn: the fix is flown over.
float FPLN_TurnArc(LegTurnArc& arc, float distPrev, float distNext, float prevEast, float prevNorth,
                   float nextEast, float nextNorth, float radius, float maxTangent, float cosLat) {
  if (!(radius > 0.0f) || !(maxTangent > 0.0f) || !std::isfinite(radius)) {
    ClearArc(arc);
    return 0.0f;
  }
  float pEast = prevEast / distPrev;
  float pNorth = prevNorth / distPrev;
  float nEast = nextEast / distNext;
  float nNorth = nextNorth / distNext;
  float sEast = pEast + nEast;
  float sNorth = pNorth + nNorth;
  float sLength = std::sqrt(sEast * sEast + sNorth * sNorth);
  if (!std::isfinite(sLength)) {
    ClearArc(arc);
    return 0.0f;
  }
  float bEast = sEast / sLength;
  float bNorth = sNorth / sLength;
  float k = radius / std::fabs(pEast * bNorth - pNorth * bEast);
  float t = std::sqrt(k * k - radius * radius);
  if (!std::isfinite(t) || !std::isfinite(k)) {
    ClearArc(arc);
    return 0.0f;
  }
  if (t > maxTangent) {
    radius = maxTangent * radius / t;
    k = maxTangent * k / t;
    t = maxTangent;
  }
  // Offsets in degrees of the local plane to micro-degrees; a point or radius a quarter of the
  // globe away (or not a number) is no turn of the local plane and clears it.
  bool representable = true;
  auto toMicro = [&representable](double degrees) {
    if (!(std::fabs(degrees) <= kMaxOffsetDeg)) {
      representable = false;
      return 0;
    }
    return static_cast<int32_t>(degrees * kMicroDegPerDeg);
  };
  auto toLat = [&toMicro](float north) { return toMicro(north); };
  auto toLon = [&toMicro, cosLat](float east) { return toMicro(static_cast<double>(east) / cosLat); };
  arc.Valid = 1;
  arc.CentreLat = toLat(k * bNorth);
  arc.CentreLon = toLon(k * bEast);
  arc.StartLat = toLat(t * pNorth);
  arc.StartLon = toLon(t * pEast);
  arc.EndLat = toLat(t * nNorth);
  arc.EndLon = toLon(t * nEast);
  arc.Radius = toMicro(radius);
  if (!representable) {
    ClearArc(arc);
    return 0.0f;
  }
  float startAngle = std::atan2(t * pNorth - k * bNorth, t * pEast - k * bEast) * (-360.0f) / kTwoPiF;
  float endAngle = std::atan2(t * nNorth - k * bNorth, t * nEast - k * bEast) * (-360.0f) / kTwoPiF;
  if (!std::isfinite(startAngle) || !std::isfinite(endAngle)) startAngle = endAngle = 0.0f;
  float swept = endAngle - startAngle;
  if (swept >= 180.0f) swept -= 360.0f;
  if (swept < -180.0f) swept += 360.0f;
  arc.StartAngle = startAngle;
  arc.SweptAngle = swept;
  float further = arc.Angle2 - arc.Angle1;
  arc.Direction = (further >= 0.0f && further < 180.0f) ? 0 : 1;
  return radius;
}

// Turn of one leg with the standard radius; the first and the last leg have none.
void FPLN_UpdateLegTurn(FlightPlan* plan, int32_t i) {
  if (i < 0 || i >= plan->LegCount || i >= FPLN_MAX_LEGS) return;
  if (i == 0 || i == plan->LegCount - 1) {
    plan->Legs[i].Turn[0].Valid = 0;
    plan->Legs[i].TurnValid = 0;
    return;
  }
  UpdateLegTurnWithRadius(plan, i, FPLN_STANDARD_TURN_RADIUS_DEG, false);
}

// Turn of one leg with the radius of its predicted altitude and speed; only already valid turns.
void FPLN_UpdateLegTurnForSpeed(FlightPlan* plan, int32_t i) {
  if (i <= 0 || i >= plan->LegCount - 1 || i >= FPLN_MAX_LEGS) return;
  const FlightPlanLeg& leg = plan->Legs[i];
  if (TurnBlock(plan, i).Valid == 0) return;
  float radius = GUID_TurnDistanceForSpeed(static_cast<float>(leg.PredAltitude), static_cast<float>(leg.PredSpeed.Cas)) /
                 static_cast<float>(kNmPerDeg);
  UpdateLegTurnWithRadius(plan, i, radius, true);
}

// The start of the turn at leg i for the present speed, altitude and Mach.
int GUID_TurnPoint(int32_t& outLat, int32_t& outLon, const FlightPlan* plan, int32_t i, float groundSpeedKt) {
  if (i <= 0 || i >= plan->LegCount - 1 || i >= FPLN_MAX_LEGS) return 0;
  const FlightPlanLeg& leg = plan->Legs[i];
  const LegTurnArc& block = leg.Turn[FPLN_LegKind(plan, i) == NAV_TYPE_PROC_ARC ? 1 : 0];
  const NavRecord* fix = FPLN_LegRecord(plan, i);
  if (block.Valid == 0 || fix == nullptr) return 0;
  if (leg.Overfly != 0) {
    outLat = fix->Lat;
    outLon = fix->Lon;
    return 1;
  }
  TurnInputs in;
  if (!GetTurnInputs(plan, i, in)) return 0;
  float altitude = static_cast<float>(HostToken(kTokenAltitudeMetres) * kFeetPerMetre);
  float mach = static_cast<float>(HostToken(kTokenMach) * kMachPerUnit);
  // A speed that does not fit a word gives no lead: the turn starts at the fix.
  bool speedFits = std::isfinite(groundSpeedKt) && std::fabs(groundSpeedKt) < kMaxSpeedKt;
  int32_t speed = speedFits ? static_cast<int32_t>(groundSpeedKt) : 0;
  float radius = GUID_TurnLeadDistance(speed, AFCAS_MaxBankAngle(altitude, mach)) / static_cast<float>(kNmPerDeg);
  LegTurnArc copy = block;
  FPLN_TurnArc(copy, in.DistPrev, in.DistNext, in.PrevEast, in.PrevNorth, in.NextEast, in.NextNorth, radius,
               FPLN_GUIDANCE_MAX_TANGENT_DEG, in.CosLat);
  outLat = fix->Lat + copy.StartLat;
  outLon = fix->Lon + copy.StartLon;
  return 1;
}
