/*
 * Lateral and vertical guidance outputs.
 *
 * Guidance turns the primary flight plan and the FMS position into what the autoflight flies
 * and the displays show:
 *
 *   lateral   the desired track, bearing and distance to the TO fix, TO/FROM and the cross-track
 *             error of the active leg and of the next one, in the two FMS records that follow
 *             the three radio receivers of VOR_Receivers (3 active leg, 4 next leg), with the
 *             distance flown along the plan and the bearing and distance to the TO line of the
 *             F-PLN page; run on every CDU update, after every sequencing and by the
 *             autoflight while it flies NAV;
 *   vertical  the descent-profile altitude at the aircraft, its deviation from the present
 *             altitude and the target vertical speed (-500 ft/min on the final approach path);
 *   tests     whether the descent begins (top of descent near or passed), and whether the
 *             autoflight is to stop flying the plan after a sequencing (look-ahead fix).
 *
 * Outputs are overwritten on every call; nothing accumulates. While the plan has fewer than 3
 * legs the cross-track words hold kLnavNoCrossTrack and the other outputs keep their values.
 *
 * The guidance reads no cockpit module: the air data comes from FPLN_AirData, which the air-data
 * system hands over, and the autoflight's modes and the aircraft's true position from
 * GUID_Cockpit, which the CDU's FMS driver hands down on every update.
 */
#include "fms/guidance.h"

#include <algorithm>
#include <cmath>

#include "core/fs.h"
#include "core/units.h"
#include "fms/fms.h"
#include "fms/geodesy.h"
#include "fms/perf.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

std::array<NavReceiver, kNavReceiverRecords> VOR_Receivers{};
int32_t VNAV_ProfileAltitude = kNoValue;
int32_t VNAV_Deviation = 0;
int32_t VNAV_TargetVs = 0;
GuidanceCockpitWords GUID_Cockpit;

void GUID_SetCockpitWords(const GuidanceCockpitWords& words) { GUID_Cockpit = words; }

namespace {

constexpr int32_t kTokenHeading = 82;
constexpr int kMinGuidedLegs = 3;
constexpr float kMaxCrossTrack10 = 99.0f;
constexpr uint8_t kTo = 2;
constexpr uint8_t kFrom = 1;
constexpr float kAbeamDeg = 90.0f;

// Vertical: the final approach begins this far from the destination and from the TO fix.
constexpr float kApproachPathNm = 9.0f;
constexpr float kGlidePathMaxNm = 6.5f;
constexpr double kGlidePathTan = 0.0523359;     // 3 degrees
constexpr double kMetresPerNm = 1853.19;
constexpr double kFeetPerMetre = 3.28084;
constexpr float kUnknownWindHeadwind = 500.0f;  // asks the descent for the forecast winds
constexpr int32_t kDecelerationBandFt = 1000;
constexpr int32_t kDecelerationHoldFt = 1400;

// Top of descent and look-ahead.
constexpr float kTopOfDescentNearNm = 4.0f;
constexpr int32_t kAboveLevelBandFt = 250;
constexpr float kLookAheadFarNm = 10.0f;

// The turn directions of a record's Data word 4 and the kinds that have none.
constexpr int kDataTurnDirection = 4;

// The destination's elevation (ft), 0 when the plan has none.
int32_t DestinationElevation(const FlightPlan* plan) {
  if (!FPLN_ValidRecord(plan->Destination)) return 0;
  int32_t elevation = NAV_Records[plan->Destination].Elevation;
  return elevation == kNoValue ? 0 : elevation;
}

// A track folded into [0, 360).
float FoldTrack(float degrees) {
  if (degrees >= 360.0f) degrees -= 360.0f;
  if (degrees < 0.0f) degrees += 360.0f;
  return degrees;
}

// Bearing, distance and TO/FROM of one leg's fix from the FMS position into record `out`;
// returns the signed angle of the fix off the desired track (folded for FROM).
float FillLegRecord(NavReceiver& out, const FlightPlanLeg& leg, const NavRecord& fix) {
  float distance = 0.0f;
  float bearing = 0.0f;
  GEO_DistanceBearing(NAV_FmsLat, NAV_FmsLon, fix.Lat, fix.Lon, distance, bearing, fix.MagVar);
  if (!std::isfinite(distance)) distance = 0.0f;
  if (!std::isfinite(bearing)) bearing = 0.0f;
  out.StationMagVar = fix.MagVar;
  out.StationIndex = out.DmeIndex = leg.Nav;
  out.Dme10 = static_cast<int32_t>(distance * 10.0f);
  out.CourseF = FoldTrack(leg.Course - fix.MagVar);
  out.Bearing10 = bearing * 10.0f;
  float e = GEO_AngleDiffSigned(bearing, out.CourseF);
  out.ToFrom = kTo;
  if (e < -kAbeamDeg) {
    out.ToFrom = kFrom;
    e = (e + 180.0f) * -1.0f;
  } else if (e > kAbeamDeg) {
    out.ToFrom = kFrom;
    e = (e - 180.0f) * -1.0f;
  }
  out.DistanceToGo = distance;
  return e;
}

// The turn direction of the leg at EtaRefLeg: 0 for holds and procedure turns.
uint32_t TurnDirectionOf(const FlightPlan* plan) {
  const NavRecord* record = FPLN_LegRecord(plan, plan->EtaRefLeg);
  if (record == nullptr || record->Type == NAV_TYPE_PROC_HOLD || record->Type == NAV_TYPE_PROC_TURN) return 0;
  int32_t turn = record->Data[kDataTurnDirection];
  return turn == 1 || turn == 2 ? static_cast<uint32_t>(turn) : 0;
}

// The headwind (kt) a leg's wind gives along its course; the forecast marker when not entered.
float HeadwindOf(const FlightPlanLeg& leg) {
  if (leg.WindEntered == 0) return kUnknownWindHeadwind;
  double angle = (static_cast<double>(leg.WindDir) - leg.Course) / kDegPerRad;
  return std::trunc(static_cast<float>(std::cos(angle) * leg.WindSpeed));
}

// Bearing and distance from the FMS position to a record, x 10 and truncated.
void BearingDistance10(const NavRecord& fix, int32_t& bearing10, int32_t& distance10) {
  float distance = 0.0f;
  float bearing = 0.0f;
  GEO_DistanceBearing(NAV_FmsLat, NAV_FmsLon, fix.Lat, fix.Lon, distance, bearing, fix.MagVar);
  bearing10 = std::isfinite(bearing) ? static_cast<int32_t>(bearing * 10.0f) : 0;
  distance10 = std::isfinite(distance) ? static_cast<int32_t>(distance * 10.0f) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lateral
// ---------------------------------------------------------------------------------------------

void GUID_UpdateLateral() {
  if (HostVarRecord* heading = FS_HostVar(kTokenHeading)) FS_RefreshVar(heading);
  FlightPlan* plan = &FPLN_Primary;
  NavReceiver& active = VOR_Receivers[kLnavActiveLeg];
  NavReceiver& next = VOR_Receivers[kLnavNextLeg];
  int32_t count = std::min(plan->LegCount, FPLN_MAX_LEGS);
  int32_t a = plan->ActiveLeg;
  const NavRecord* fix = FPLN_LegRecord(plan, a);
  if (count < kMinGuidedLegs || a < 0 || a >= count || fix == nullptr) {
    active.GlideSlope = next.GlideSlope = kLnavNoCrossTrack;
    return;
  }
  const FlightPlanLeg& leg = plan->Legs[a];
  float e = FillLegRecord(active, leg, *fix);
  float d = active.DistanceToGo;
  // A TO fix farther away than the plan's distance to it (the aircraft flying away from a fix it
  // has passed, or behind the origin) leaves the distance flown at 0 rather than negative.
  plan->DistanceFlown = std::max(leg.CumDistance - d, 0.0f);
  float crossTrack = static_cast<float>(std::sin(e / kDegPerRad)) * d * 10.0f;
  active.GlideSlope = std::clamp(crossTrack, -kMaxCrossTrack10, kMaxCrossTrack10);

  int32_t shownActive = (plan->SeqActivePos >= 0 && plan->SeqActivePos < plan->SeqCount)
                            ? plan->SeqList[plan->SeqActivePos] : -1;
  const NavRecord* toLine = FPLN_LegRecord(plan, shownActive);
  if (shownActive == a || toLine == nullptr) {
    plan->ToBearing10 = static_cast<int32_t>(active.Bearing10);
    plan->ToDistance10 = active.Dme10;
  } else {
    BearingDistance10(*toLine, plan->ToBearing10, plan->ToDistance10);
  }
  active.SelectedFreq = TurnDirectionOf(plan);

  // The next leg, when the plan has one.
  const NavRecord* nextFix = FPLN_LegRecord(plan, a + 1);
  if (a + 1 < count && nextFix != nullptr) FillLegRecord(next, plan->Legs[a + 1], *nextFix);
}

// ---------------------------------------------------------------------------------------------
// Vertical
// ---------------------------------------------------------------------------------------------

int32_t GUID_ProfileAltitudeAt(float distanceNm) {
  const FlightPlan* plan = &FPLN_Primary;
  int32_t elevation = DestinationElevation(plan);
  int32_t count = std::min(plan->LegCount, FPLN_MAX_LEGS);
  int32_t j = 0;
  while (j < count && !(plan->Legs[j].CumDistance > distanceNm)) ++j;
  if (j >= count) return elevation;  // past the last leg: at the destination
  const FlightPlanLeg& leg = plan->Legs[j];
  float p = plan->TotalDistance - leg.CumDistance;
  if (p <= kApproachPathNm) {
    return static_cast<int32_t>(std::min(p, kGlidePathMaxNm) * kGlidePathTan * kMetresPerNm * kFeetPerMetre) +
           elevation;
  }
  float headwind = HeadwindOf(leg);
  float cas = static_cast<float>(leg.PredSpeed.Cas);
  PerfVector out;
  float segment = PERF_DescentSegment(leg.Course, out, headwind, static_cast<float>(leg.PredAltitude),
                                      static_cast<float>(elevation), cas);
  return PERF_DescentAltitudeForDistance(leg.Course, out, headwind, segment + leg.CumDistance - distanceNm,
                                         static_cast<float>(elevation), cas);
}

void GUID_UpdateVertical() {
  FlightPlan* plan = &FPLN_Primary;
  int32_t count = std::min(plan->LegCount, FPLN_MAX_LEGS);
  int32_t a = plan->ActiveLeg;
  if (a < 0 || a >= count) return;
  int32_t r = plan->EtaRefLeg;
  if (r < 0 || r >= count || plan->Legs[r].Segment < 2) r = FPLN_LEG_TOP_OF_DESCENT;
  FlightPlanLeg& active = plan->Legs[a];
  FlightPlanLeg& reference = plan->Legs[r];
  int32_t elevation = DestinationElevation(plan);
  int32_t altitude = FPLN_AirData.Adc1Altitude;
  float p = plan->TotalDistance - active.CumDistance;
  float g = VOR_Receivers[kLnavActiveLeg].DistanceToGo;

  PerfVector out;
  if (p <= kApproachPathNm && g <= kApproachPathNm) {
    // The path's height at the aircraft: the distance still to fly to the TO fix counts too,
    // or the profile would lie on the runway all along the last leg.
    VNAV_ProfileAltitude = PERF_ApproachSegment(out, p + g, active.Distance, elevation);
    VNAV_Deviation = VNAV_ProfileAltitude - altitude;
    VNAV_TargetVs = kVnavApproachVs;
    return;
  }
  float headwind = HeadwindOf(active);
  float start = static_cast<float>(active.VnavValue);
  float cas = static_cast<float>(active.VnavDistance <= g ? reference.TargetSpeed.Cas : active.PredSpeed.Cas);
  float descent = PERF_DescentSegment(active.Course, out, headwind, start, static_cast<float>(elevation), cas);
  VNAV_ProfileAltitude = PERF_DescentAltitudeForDistance(active.Course, out, headwind,
                                                         (g - active.VnavDistance) + descent,
                                                         static_cast<float>(elevation), cas);
  VNAV_TargetVs = static_cast<int32_t>(PERF_DescentVerticalSpeed(static_cast<float>(VNAV_ProfileAltitude), cas));
  bool decelerating = g < active.VnavDistance;
  if (decelerating && altitude <= active.VnavValue + kDecelerationBandFt) {
    VNAV_ProfileAltitude = active.VnavValue + kDecelerationHoldFt;
  }
  // Passing the speed-limit altitude: the active leg takes the limit point's profile and speed.
  if (active.PredAltitude < FMS_SpeedLimitAlt && FMS_SpeedLimitAlt < reference.PredAltitude && decelerating &&
      GUID_Cockpit.VerticalMode != kVerticalModeProfileLimit) {
    const FlightPlanLeg& limit = plan->Legs[FPLN_LEG_DESCENT_LIMIT];
    active.VnavDistance = limit.VnavDistance;
    active.VnavValue = limit.VnavValue;
    reference.TargetSpeed = active.TargetSpeed;
    active.TargetSpeed = limit.TargetSpeed;
  }
  VNAV_Deviation = VNAV_ProfileAltitude - altitude;
}

// ---------------------------------------------------------------------------------------------
// Tests
// ---------------------------------------------------------------------------------------------

int32_t GUID_CheckTopOfDescent() {
  if (GUID_Cockpit.VerticalMode == kVerticalModeDescendNow) return GUID_TOD_DESCEND_NOW;
  const FlightPlan* plan = &FPLN_Primary;
  int32_t altitude = FPLN_AirData.Adc1Altitude;
  if (plan->LegCount > 1) {
    if (const NavRecord* tod = FPLN_LegRecord(plan, FPLN_LEG_TOP_OF_DESCENT)) {
      float distance = 0.0f;
      float bearing = 0.0f;
      GEO_DistanceBearing(NAV_FmsLat, NAV_FmsLon, tod->Lat, tod->Lon, distance, bearing, tod->MagVar);
      if (distance <= kTopOfDescentNearNm) return GUID_TOD_DESCEND_NOW;
    }
    if (plan->Legs[FPLN_LEG_TOP_OF_DESCENT].CumDistance < plan->DistanceFlown) return GUID_TOD_PAST;
    if (altitude > plan->CruiseAltitude + kAboveLevelBandFt) return GUID_TOD_ABOVE;
  }
  return altitude > GUID_Cockpit.SelectedAltitude + kAboveLevelBandFt ? GUID_TOD_ABOVE : GUID_TOD_BELOW;
}

int GUID_CheckLookAheadFix(const FlightPlan* plan) {
  int32_t a = plan->ActiveLeg;
  int32_t count = std::min(plan->LegCount, FPLN_MAX_LEGS);
  if (a < 0 || a + 3 >= count - 1) return 1;
  if (plan->Legs[a + 2].Marker != 0 || plan->Legs[a + 3].Marker != 0) return 1;
  const NavRecord* fix = FPLN_LegRecord(plan, a + 2);
  if (fix == nullptr) return 1;
  float d = 0.0f;
  float b = 0.0f;
  GEO_DistanceBearing(fix->Lat, fix->Lon, NAV_FmsLat, NAV_FmsLon, d, b, fix->MagVar);
  const FlightPlanLeg& after = plan->Legs[a + 3];
  if (PFD_ClassifyAngleDiff(static_cast<int32_t>(b), static_cast<int32_t>(after.Course), -90, 90) == 0) {
    return after.Distance < d ? 1 : 0;
  }
  return d > kLookAheadFarNm ? 1 : 0;
}

void GUID_NoOp() {}
