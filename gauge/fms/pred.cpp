/*
 * Vertical profile and predictions.
 *
 * Every recompute of a plan with a known gross weight and a cruise altitude of 5000 ft or more
 * runs the profile here (FPLN_Recompute, twice):
 *
 *   climb    leg by leg from the origin at the climb schedule, held by the legs' speed limits
 *            and altitude windows, over the climb tables of perf.h: each fix gets the altitude
 *            the climb reaches there, with time and fuel from the origin; a leg whose window
 *            the schedule cannot reach slows down in 5 kt steps, never below 210 kt;
 *   descent  backwards from 2000 ft above the destination at the descent schedule, over the
 *            descent tables with the entered or forecast winds; within 9 NM of the destination
 *            the 3-degree approach path; a 4 NM deceleration before every slower leg;
 *   cruise   between the top of climb and the top of descent at the cruise altitude, the fuel
 *            flow following the weight as fuel burns.
 *
 * The profile points land in the plan's pseudo legs (flightplan.h): at slot k of the plan's
 * pseudo base for the speed-limit points (LIM), the tops of climb and descent (T/C, T/D), the
 * level-off points at the selected altitude (LEVEL) and the flight-level marks (FLnnn), each
 * with its distance in the plan's ProfileDist:
 *
 *   point       climb leg  descent leg  ProfileDist
 *   (LIM)       256        259          0, 3
 *   (T/C)(T/D)  257        258          2, 1
 *   (LEVEL)     260        261          4, 6
 *   (FLnnn)     262        263          5, 7
 *
 * The points are computed on the plan as it stands and copied into the pseudo legs as the legs
 * an insertion would make (PRED_InsertProfilePoint and PRED_ExtractProfilePoints do the same
 * through the plan for callers that want the leg in the plan): the profile never leaves a
 * profile-point leg in a plan, and allocates nothing.
 *
 * A cruise altitude the plan is too short for (the top of descent before the top of climb)
 * stops the profile after the climb: the climb points stay, the rest keeps its old values, and
 * the primary plan asks the CDU for the "CRZ ALT INVALID" advisory.
 *
 * Also here: the altitude-terminated and intercept legs placed from the profile, the
 * vertical-path intercept (I/P) the FMS driver asks for while descending, and the INIT B weight
 * bookkeeping with the alternate plan's cruise level.
 */
#include "fms/pred.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/guidance.h"
#include "fms/leg_geometry.h"
#include "fms/perf.h"
#include "fms/proc_record.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr SpeedSchedule kNoConstraint = {PERF_NO_CONSTRAINT_CAS_KT, PERF_NO_CONSTRAINT_MACH,
                                         PERF_NO_CONSTRAINT_CROSSOVER_FT};
constexpr SpeedSchedule kOriginSpeed = {-1, -1.0f, 36000};
constexpr float kNoVnavDistance = 99999.0f;
constexpr int32_t kSlowestClimbKt = 210;
constexpr int32_t kClimbSlowdownStepKt = 5;
constexpr float kDecelerationNm = 4.0f;
constexpr int32_t kDescentAboveDestinationFt = 2000;
constexpr int32_t kLevelCutMarginFt = 50;
constexpr int32_t kLowSpeedLimitKt = 250;       // the descent under a lower speed limit
constexpr float kLowSpeedLimitMach = 0.65f;
constexpr int32_t kDefaultApproachKt = 135;     // when no approach speed above 90 kt is known
constexpr int32_t kLowestApproachKt = 90;
constexpr int32_t kLongBodyClimbFirstKg = 30000;
constexpr int32_t kWeightBandStepKg = 2000;
constexpr int32_t kLongBodyVariant = 2;
constexpr int32_t kLongBodyClimbBands = 8;
constexpr int32_t kPhaseFlying = 12;            // from here on the reference leg's ETA and fuel stay
constexpr float kIsaLapseCPerFt = 1.98f / 1000.0f;
constexpr float kIsaSeaLevelC = 15.0f;
constexpr float kTropopauseC = -56.5f;
constexpr int32_t kTropopauseFt = 35999;
constexpr int32_t kHalfWindowUnitsFt = 2000;    // PERF_Descent* count to 2000 ft above their target
constexpr int32_t kLevelOffVsDeadbandFpm = 100;
constexpr int32_t kLevelOffMinDropFt = 250;
constexpr float kLevelOffStepNm = 1.0f;
constexpr int kLevelOffMaxSteps = 12000;       // more than half the earth's circumference in NM
constexpr float kMinutesPerHour = 60.0f;       // ft/min over kt: ft per NM
constexpr int32_t kAltitudeLegMinTenthsNm = 5;

// Pseudo-record slots behind the plan's pseudo base and the pseudo legs they fill.
enum PointId : int { kClimbLimit, kClimbLevel, kClimbMark, kTopOfClimb, kDescentLimit, kDescentLevel, kDescentMark,
                     kTopOfDescent, kPointCount };
struct PointSlot {
  int32_t PseudoLeg;
  int ProfileEntry;
};
constexpr std::array<PointSlot, kPointCount> kPointSlots = {{
    {FPLN_LEG_CLIMB_LIMIT, 0},
    {FPLN_LEG_CLIMB_LEVEL_OFF, 4},
    {FPLN_LEG_CLIMB_FLIGHT_LEVEL, 5},
    {FPLN_LEG_TOP_OF_CLIMB, 2},
    {FPLN_LEG_DESCENT_LIMIT, 3},
    {FPLN_LEG_DESCENT_LEVEL_OFF, 6},
    {FPLN_LEG_DESCENT_FLIGHT_LEVEL, 7},
    {FPLN_LEG_TOP_OF_DESCENT, 1},
}};

// ---------------------------------------------------------------------------------------------
// Working state of one profile (no heap: one plan is computed at a time)
// ---------------------------------------------------------------------------------------------

struct Bands {
  int32_t ClimbWeight;
  int32_t Weight;
  int32_t Temperature;
};

// A point found on the way, with the leg whose fix it lies before.
struct FoundPoint {
  bool Found;
  int32_t Leg;
  PredProfilePoint Point;
  FlightPlanLeg Template;  // what the leg before it hands on (wind)
};

struct Profile {
  FlightPlan* Plan;
  Bands Band;
  int32_t Count;
  int32_t OriginFt;
  int32_t DestinationFt;
  int32_t CruiseFt;
  SpeedSchedule Climb;
  SpeedSchedule Cruise;
  SpeedSchedule Descent;
  std::array<FoundPoint, kPointCount> Points;
  // Time and fuel from each fix to the destination, summed backwards by the descent.
  std::array<float, FPLN_MAX_LEGS> TimeToGo;
  std::array<float, FPLN_MAX_LEGS> FuelToGo;
  std::array<float, FPLN_MAX_LEGS> Time;  // from the origin, the climb and cruise
  std::array<float, FPLN_MAX_LEGS> Fuel;
  int32_t TopOfClimbLeg;      // the leg whose fix lies beyond the top of climb, Count when none
  float TopOfClimbNm;
  int32_t TopOfDescentLeg;    // the leg whose fix lies beyond the top of descent
  float TopOfDescentNm;
};
constinit Profile gProfile{};

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

int32_t Truncate(float value, int32_t fallback) {
  if (!std::isfinite(value)) return fallback;
  return static_cast<int32_t>(std::clamp(value, -2.0e9f, 2.0e9f));
}

// The lower of two schedules, compared by CAS, or by Mach when a crossover altitude is negative.
SpeedSchedule LowerSpeed(const SpeedSchedule& a, const SpeedSchedule& b) {
  if (a.CrossoverAltitude < 0 || b.CrossoverAltitude < 0) return b.Mach < a.Mach ? b : a;
  return b.Cas < a.Cas ? b : a;
}

int32_t RecordElevation(int32_t nav) {
  if (!FPLN_ValidRecord(nav)) return 0;
  int32_t elevation = NAV_Records[nav].Elevation;
  return elevation == kNoValue ? 0 : elevation;
}

Bands BandsFor(int32_t grossWeightKg) {
  Bands bands{};
  bands.Weight = PERF_WeightBand(grossWeightKg);
  bands.ClimbWeight = bands.Weight;
  if (FMS_AircraftVariant == kLongBodyVariant) {
    bands.ClimbWeight = std::clamp((grossWeightKg - kLongBodyClimbFirstKg) / kWeightBandStepKg, 0,
                                   kLongBodyClimbBands - 1);
  }
  bands.Temperature = PERF_TemperatureBand(PERF_IsaDeviation());
  return bands;
}

float LegWindSpeed(const FlightPlanLeg& leg) { return leg.WindSpeed > 0 ? static_cast<float>(leg.WindSpeed) : 0.0f; }

// Distance (NM) of the climb tables from the origin's altitude to an altitude at a ground speed;
// the time and fuel of that climb from the ground in `out`.
float ClimbDistanceTo(PerfVector& out, const Profile& p, float altitudeFt, float groundSpeedKt) {
  PerfVector segment;
  float distance = PERF_ClimbSegment(segment, p.Band.ClimbWeight, p.Band.Temperature, altitudeFt,
                                     static_cast<float>(p.OriginFt), groundSpeedKt);
  PERF_ClimbToDistance(out, p.Band.ClimbWeight, p.Band.Temperature, distance, static_cast<float>(p.OriginFt),
                       groundSpeedKt);
  return std::isfinite(distance) ? std::max(distance, 0.0f) : 0.0f;
}

// Descent distance (NM) from one altitude down to another, with its time and fuel.
float DescentDistance(PerfVector& out, float trackDeg, float headwindKt, float fromFt, float toFt, float speedKt) {
  if (fromFt <= toFt) {
    out = PerfVector{};
    return 0.0f;
  }
  float distance = PERF_DescentSegment(trackDeg, out, headwindKt, fromFt, toFt - kHalfWindowUnitsFt, speedKt);
  if (!std::isfinite(distance) || distance < 0.0f) distance = 0.0f;
  return distance;
}

// A leg's wind becomes `dir`/`speed` unless the pilot entered one for it.
void SetWindUnlessEntered(FlightPlanLeg& leg, int32_t dir, int32_t speed) {
  if (leg.WindEntered != 0) return;
  leg.WindDir = dir;
  leg.WindSpeed = speed;
}

void RecordPoint(Profile& p, int id, int32_t leg, float distanceNm, float timeMin, float fuelKg, int32_t cas,
                 int32_t altitudeFt) {
  FoundPoint& found = p.Points[static_cast<size_t>(id)];
  found.Found = true;
  found.Leg = leg;
  found.Point = {distanceNm, timeMin, fuelKg, cas, altitudeFt};
  found.Template = p.Plan->Legs[std::max(leg - 1, 0)];
}

// The marks a climb or descent passes between two altitudes (low < mark <= high).
template <typename At>
void FindMarks(Profile& p, bool climbing, int32_t leg, float lowFt, float highFt, int32_t cas, At at) {
  struct Mark {
    int Id;
    int32_t Altitude;
  };
  const Mark marks[] = {
      {climbing ? kClimbLimit : kDescentLimit, FMS_SpeedLimitAlt},
      {climbing ? kClimbLevel : kDescentLevel, GUID_Cockpit.SelectedAltitude},
      {climbing ? kClimbMark : kDescentMark, FMS_LevelMarkerAltitude},
  };
  for (const Mark& mark : marks) {
    if (p.Points[static_cast<size_t>(mark.Id)].Found || mark.Altitude <= 0 || mark.Altitude >= p.CruiseFt) continue;
    float altitude = static_cast<float>(mark.Altitude);
    if (!(lowFt < altitude && altitude <= highFt)) continue;
    float distance = 0.0f;
    float time = 0.0f;
    float fuel = 0.0f;
    at(altitude, distance, time, fuel);
    int32_t markCas = mark.Altitude < FMS_SpeedLimitAlt ? std::min(cas, FMS_SpeedLimit) : cas;
    if (mark.Id == kClimbLimit || mark.Id == kDescentLimit) markCas = FMS_SpeedLimit;
    RecordPoint(p, mark.Id, leg, distance, time, fuel, markCas, mark.Altitude);
  }
}

// ---------------------------------------------------------------------------------------------
// Profile steps
// ---------------------------------------------------------------------------------------------

// Winds, speed limits, schedules and windows before the climb.
void SetUp(Profile& p) {
  FlightPlan* plan = p.Plan;
  FlightPlanLeg* legs = plan->Legs;
  legs[0].PredAltitude = p.OriginFt;
  legs[0].PredTime = 0;
  legs[0].FuelUsed = 0;
  legs[0].PredSpeed = kOriginSpeed;
  for (int32_t i = 1; i < p.Count - 1; ++i) {
    FlightPlanLeg& leg = legs[i];
    bool belowForecast = false;
    for (int k = 0; k < 3; ++k) {
      int32_t level = FMS_DescentWindLevels[k][0];
      if (level != kNoValue && leg.PredAltitude < level) belowForecast = true;
    }
    if (leg.Segment == 2 && belowForecast) {
      SetWindUnlessEntered(leg, leg.DescentWindDir, leg.DescentWindSpeed);
    } else {
      leg.SpeedLimit = leg.HasSpeedConstraint != 0 ? leg.SpeedConstraint : kNoConstraint;
    }
  }
  p.Climb = FMS_ClimbSpeed.Cas >= 1 ? FMS_ClimbSpeed : FMS_ClimbSpeedDefault;
  p.Cruise = FMS_CruiseSpeed.Cas >= 1 ? FMS_CruiseSpeed : FMS_ClimbSpeedDefault;
  FPLN_ApplyLegConstraints(plan);
  for (auto& point : p.Points) point.Found = false;
}

// The climb's constraints in the first half of the route hold every earlier leg.
void SpreadClimbConstraints(Profile& p) {
  FlightPlanLeg* legs = p.Plan->Legs;
  float half = p.Plan->TotalDistance / 2.0f;
  int32_t ceiling = INT32_MAX;
  SpeedSchedule limit = kNoConstraint;
  bool limited = false;
  for (int32_t i = p.Count - 1; i >= 1; --i) {
    FlightPlanLeg& leg = legs[i];
    if (ceiling != INT32_MAX) leg.AltHigh = std::min(leg.AltHigh, ceiling);
    if (limited) leg.SpeedLimit = LowerSpeed(leg.SpeedLimit, limit);
    if (leg.CumDistance > half) continue;
    bool capped = leg.HasAltConstraint != 0 &&
                  (leg.AltConstraintKind == FPLN_ALT_AT || leg.AltConstraintKind == FPLN_ALT_AT_OR_BELOW);
    if (capped) ceiling = std::min(ceiling, leg.AltHigh);
    if (leg.HasSpeedConstraint != 0) {
      limit = limited ? LowerSpeed(limit, leg.SpeedLimit) : leg.SpeedLimit;
      limited = true;
    }
  }
}

// One climb leg at speed v: the altitude at its fix and the distance equivalent it starts from.
struct ClimbStep {
  float StartNm;
  float AltitudeFt;
  float GroundSpeedKt;
  PerfVector AtStart;
  PerfVector AtFix;
};

ClimbStep ClimbLeg(const Profile& p, const FlightPlanLeg& leg, float previousFt, const SpeedSchedule& v) {
  ClimbStep step{};
  step.GroundSpeedKt = PERF_GroundSpeed(static_cast<float>(v.Cas), leg.Course, static_cast<float>(leg.WindDir),
                                        LegWindSpeed(leg));
  step.StartNm = ClimbDistanceTo(step.AtStart, p, previousFt, step.GroundSpeedKt);
  float altitude = PERF_ClimbToDistance(step.AtFix, p.Band.ClimbWeight, p.Band.Temperature,
                                        step.StartNm + leg.Distance, static_cast<float>(p.OriginFt), step.GroundSpeedKt);
  altitude = std::isfinite(altitude) ? std::trunc(altitude) : previousFt;
  step.AltitudeFt = std::max(altitude, previousFt);
  if (step.AltitudeFt == previousFt) step.AtFix = step.AtStart;
  return step;
}

// The climb from the origin to the top of climb. Returns false when the climb never reaches the
// cruise altitude inside the plan.
bool Climb(Profile& p) {
  FlightPlan* plan = p.Plan;
  FlightPlanLeg* legs = plan->Legs;
  const float cruise = static_cast<float>(p.CruiseFt);
  for (int32_t i = 1; i < p.Count; ++i) {
    FlightPlanLeg& leg = legs[i];
    const FlightPlanLeg& previous = legs[i - 1];
    const float previousFt = static_cast<float>(previous.PredAltitude);
    const float previousNm = previous.CumDistance;
    SpeedSchedule v = LowerSpeed(p.Climb, leg.SpeedLimit);
    ClimbStep step = ClimbLeg(p, leg, previousFt, v);
    while (step.AltitudeFt < static_cast<float>(leg.AltLow) && v.Cas > kSlowestClimbKt) {
      v = PERF_ScheduleOfCas(std::max(v.Cas - kClimbSlowdownStepKt, kSlowestClimbKt));
      step = ClimbLeg(p, leg, previousFt, v);
    }
    float top = std::min(static_cast<float>(leg.AltHigh), cruise);
    float endFt = std::min(step.AltitudeFt, top);
    // Time and fuel from the previous fix to the point where the climb reaches `altitude`.
    auto at = [&](float altitude, float& distance, float& time, float& fuel) {
      PerfVector out;
      float along = std::clamp(ClimbDistanceTo(out, p, altitude, step.GroundSpeedKt) - step.StartNm, 0.0f, leg.Distance);
      distance = previousNm + along;
      time = p.Time[static_cast<size_t>(i - 1)] + std::max(out.TimeMin - step.AtStart.TimeMin, 0.0f);
      fuel = p.Fuel[static_cast<size_t>(i - 1)] + std::max(out.FuelKg - step.AtStart.FuelKg, 0.0f);
    };
    FindMarks(p, true, i, previousFt, endFt, v.Cas, at);
    float distance = 0.0f;
    float time = 0.0f;
    float fuel = 0.0f;
    bool levelled = step.AltitudeFt >= top;
    if (levelled) {
      at(top, distance, time, fuel);
      if (top >= cruise) RecordPoint(p, kTopOfClimb, i, distance, time, fuel, p.Cruise.Cas, p.CruiseFt);
      PerfVector level;
      PERF_CruiseSegment(level, p.Band.Weight + 1, p.Band.Temperature, leg.CumDistance, distance, top,
                         static_cast<float>(v.Cas), leg.Course, static_cast<float>(leg.WindDir), LegWindSpeed(leg));
      time += level.TimeMin;
      fuel += level.FuelKg;
    } else {
      time = p.Time[static_cast<size_t>(i - 1)] + std::max(step.AtFix.TimeMin - step.AtStart.TimeMin, 0.0f);
      fuel = p.Fuel[static_cast<size_t>(i - 1)] + std::max(step.AtFix.FuelKg - step.AtStart.FuelKg, 0.0f);
    }
    p.Time[static_cast<size_t>(i)] = time;
    p.Fuel[static_cast<size_t>(i)] = fuel;
    leg.PredAltitude = Truncate(endFt, previous.PredAltitude);
    leg.VnavDistance = kNoVnavDistance;
    leg.VnavValue = leg.PredAltitude;
    leg.PredTime = Truncate(time, 0);
    leg.FuelUsed = Truncate(fuel, 0);
    bool limitApplies = leg.PredAltitude < FMS_SpeedLimitAlt && FMS_SpeedLimit < v.Cas;
    leg.PredSpeed = limitApplies ? PERF_ScheduleOfCas(FMS_SpeedLimit) : v;
    leg.TargetSpeed = leg.PredSpeed;
    if (leg.WindEntered == 0) leg.WindSpeed = leg.WindDir = 0;
    leg.Segment = 0;
    if (levelled && top >= cruise) {
      p.TopOfClimbLeg = i;
      p.TopOfClimbNm = distance;
      return true;
    }
  }
  return false;
}

// The legs after the top of climb take the cruise speed, altitude and wind.
void SetCruiseLegs(Profile& p) {
  for (int32_t i = p.TopOfClimbLeg + 1; i < p.Count; ++i) {
    FlightPlanLeg& leg = p.Plan->Legs[i];
    leg.PredSpeed = p.Cruise;
    leg.PredAltitude = p.CruiseFt;
    SetWindUnlessEntered(leg, FMS_CruiseWindDir, FMS_CruiseWindSpeed);
  }
}

// The descent backwards from the destination. Returns false when the top of descent would lie
// before the top of climb.
bool Descend(Profile& p) {
  FlightPlan* plan = p.Plan;
  FlightPlanLeg* legs = plan->Legs;
  const int32_t last = p.Count - 1;
  SpeedSchedule schedule = FMS_DescentSpeed.Cas >= 1 ? FMS_DescentSpeed : FMS_DescentSpeedDefault;
  if (FMS_SpeedLimit < schedule.Cas) {
    schedule = {kLowSpeedLimitKt, kLowSpeedLimitMach, PERF_CrossoverAltitude(kLowSpeedLimitKt, kLowSpeedLimitMach)};
  }
  p.Descent = schedule;
  FlightPlanLeg& destination = legs[last];
  destination.PredAltitude = p.DestinationFt + kDescentAboveDestinationFt;
  destination.PredTime = 0;
  destination.FuelUsed = 0;
  destination.Segment = 2;
  p.TimeToGo[static_cast<size_t>(last)] = 0.0f;
  p.FuelToGo[static_cast<size_t>(last)] = 0.0f;
  // Constraints beyond the top of climb hold every later leg.
  int32_t ceiling = INT32_MAX;
  bool limited = false;
  SpeedSchedule limit = kNoConstraint;
  for (int32_t i = p.TopOfClimbLeg; i <= last; ++i) {
    FlightPlanLeg& leg = legs[i];
    if (ceiling != INT32_MAX) leg.AltHigh = std::min(leg.AltHigh, ceiling);
    if (limited) leg.SpeedLimit = LowerSpeed(leg.SpeedLimit, limit);
    if (leg.HasAltConstraint != 0 &&
        (leg.AltConstraintKind == FPLN_ALT_AT || leg.AltConstraintKind == FPLN_ALT_AT_OR_BELOW)) {
      ceiling = std::min(ceiling, leg.AltHigh);
    }
    if (leg.HasSpeedConstraint != 0) {
      limit = limited ? LowerSpeed(limit, leg.SpeedConstraint) : leg.SpeedConstraint;
      limited = true;
    }
  }
  const float cruise = static_cast<float>(p.CruiseFt);
  for (int32_t i = last - 1; i >= 0; --i) {
    FlightPlanLeg& leg = legs[i];
    FlightPlanLeg& next = legs[i + 1];
    const size_t n = static_cast<size_t>(i + 1);
    const float nextFt = static_cast<float>(next.PredAltitude);
    const float toGo = plan->TotalDistance - leg.CumDistance;
    SpeedSchedule v = LowerSpeed(schedule, leg.SpeedLimit);
    float altitude = nextFt;
    float headwind = PERF_FORECAST_WIND;
    PerfVector out;
    if (toGo > PRED_APPROACH_ZONE_NM) {
      if (next.WindEntered != 0) {
        headwind = std::cos((static_cast<float>(next.WindDir) - next.Course) * kRadPerDeg) * LegWindSpeed(next);
      }
      float to = std::max(nextFt, static_cast<float>(kHalfWindowUnitsFt)) - kHalfWindowUnitsFt;
      altitude = static_cast<float>(PERF_DescentAltitudeForDistance(next.Course, out, headwind, next.Distance, to,
                                                                    static_cast<float>(v.Cas)));
      altitude = std::max(altitude, nextFt);
      bool slower = next.PredSpeed.Cas < v.Cas && i + 1 < last;
      next.VnavDistance = slower ? std::min(kDecelerationNm, next.Distance) : 0.0f;
      next.VnavValue = next.PredAltitude;
    } else {
      int32_t approach = FMS_Vapp > kLowestApproachKt ? FMS_Vapp : kDefaultApproachKt;
      v = PERF_ScheduleOfCas(approach);
      leg.SpeedLimit = LowerSpeed(leg.SpeedLimit, v);
      altitude = static_cast<float>(PERF_ApproachSegment(out, toGo, next.Distance, p.DestinationFt));
      altitude = std::clamp(altitude, static_cast<float>(leg.AltLow), static_cast<float>(std::max(leg.AltHigh, leg.AltLow)));
      next.VnavDistance = 0.0f;
    }
    altitude = std::max(altitude, static_cast<float>(leg.AltLow));
    // Marks between this fix and the next one, measured back from the next fix.
    auto at = [&](float markFt, float& distance, float& time, float& fuel) {
      PerfVector part;
      float back = std::min(DescentDistance(part, next.Course, headwind, markFt, nextFt, static_cast<float>(v.Cas)),
                            next.Distance);
      distance = next.CumDistance - back;
      time = p.TimeToGo[n] + part.TimeMin;
      fuel = p.FuelToGo[n] + part.FuelKg;
    };
    float levelFt = std::min(static_cast<float>(leg.AltHigh), cruise);
    FindMarks(p, false, i + 1, nextFt, std::min(altitude, levelFt), v.Cas, at);
    const FoundPoint& limitPoint = p.Points[kDescentLimit];
    if (limitPoint.Found && limitPoint.Leg == i + 1) {
      // Below the speed-limit point the next leg flies the limit and decelerates to it.
      FlightPlanLeg& pseudo = plan->Legs[FPLN_LEG_DESCENT_LIMIT];
      pseudo.VnavDistance = next.VnavDistance;
      pseudo.VnavValue = next.VnavValue;
      pseudo.TargetSpeed = next.PredSpeed;
      next.TargetSpeed = PERF_ScheduleOfCas(FMS_SpeedLimit);
      if (v.Cas > FMS_SpeedLimit) {
        next.VnavDistance += kDecelerationNm + (next.CumDistance - limitPoint.Point.DistanceNm);
        next.VnavValue = FMS_SpeedLimitAlt;
      } else {
        next.VnavDistance = 0.0f;
        next.VnavValue = next.PredAltitude;
      }
    }
    float time = p.TimeToGo[n] + out.TimeMin;
    float fuel = p.FuelToGo[n] + out.FuelKg;
    if (altitude >= static_cast<float>(leg.AltHigh - kLevelCutMarginFt) || altitude >= cruise || i == 0) {
      PerfVector part;
      float m = std::min(DescentDistance(part, next.Course, headwind, levelFt, nextFt, static_cast<float>(v.Cas)),
                         next.Distance);
      if (levelFt >= cruise || i == 0) {
        float todNm = next.CumDistance - m - next.VnavDistance;
        todNm = std::max(todNm, leg.CumDistance);
        p.TopOfDescentLeg = i + 1;
        p.TopOfDescentNm = todNm;
        if (todNm < p.TopOfClimbNm) return false;
        RecordPoint(p, kTopOfDescent, i + 1, todNm, p.TimeToGo[n] + part.TimeMin, p.FuelToGo[n] + part.FuelKg,
                    v.Cas, p.CruiseFt);
        return true;
      }
      PerfVector level;
      PERF_CruiseSegment(level, p.Band.Weight + 1, p.Band.Temperature, next.Distance, m, levelFt,
                         static_cast<float>(v.Cas), next.Course, static_cast<float>(next.WindDir), LegWindSpeed(next));
      altitude = levelFt;
      time = p.TimeToGo[n] + part.TimeMin + level.TimeMin;
      fuel = p.FuelToGo[n] + part.FuelKg + level.FuelKg;
    }
    p.TimeToGo[static_cast<size_t>(i)] = time;
    p.FuelToGo[static_cast<size_t>(i)] = fuel;
    leg.PredAltitude = Truncate(altitude, next.PredAltitude);
    leg.PredSpeed = leg.TargetSpeed = v;
    if (leg.WindEntered == 0) leg.WindSpeed = leg.WindDir = 0;
    leg.Segment = 2;
  }
  return false;
}

// The cruise between the tops, then the descent's times and fuel added to those at the top of
// descent.
void Cruise(Profile& p) {
  FlightPlanLeg* legs = p.Plan->Legs;
  const int32_t last = p.Count - 1;
  const FoundPoint& toc = p.Points[kTopOfClimb];
  float time = toc.Point.TimeMin;
  float fuel = toc.Point.FuelKg;
  float from = p.TopOfClimbNm;
  const float cruise = static_cast<float>(p.CruiseFt);
  auto fly = [&](int32_t leg, float to) {
    const FlightPlanLeg& l = legs[leg];
    int32_t column = PERF_WeightBand(FMS_GrossWeight - Truncate(fuel, 0)) + 1;
    PerfVector out;
    PERF_CruiseSegment(out, column, p.Band.Temperature, to, from, cruise, static_cast<float>(p.Cruise.Cas), l.Course,
                       static_cast<float>(l.WindDir), LegWindSpeed(l));
    time += out.TimeMin;
    fuel += out.FuelKg;
    from = to;
  };
  for (int32_t i = p.TopOfClimbLeg; i < p.TopOfDescentLeg; ++i) {
    FlightPlanLeg& leg = legs[i];
    fly(i, leg.CumDistance);
    leg.PredAltitude = p.CruiseFt;
    leg.PredTime = Truncate(time, 0);
    leg.FuelUsed = Truncate(fuel, 0);
    leg.VnavDistance = kNoVnavDistance;
    leg.PredSpeed = leg.TargetSpeed = p.Cruise;
    leg.Segment = 1;
  }
  fly(p.TopOfDescentLeg, p.TopOfDescentNm);
  FoundPoint& tod = p.Points[kTopOfDescent];
  const float todTimeToGo = tod.Point.TimeMin;
  const float todFuelToGo = tod.Point.FuelKg;
  tod.Point.TimeMin = time;
  tod.Point.FuelKg = fuel;
  for (int id : {kDescentLimit, kDescentLevel, kDescentMark}) {
    FoundPoint& point = p.Points[static_cast<size_t>(id)];
    if (!point.Found) continue;
    point.Point.TimeMin = time + (todTimeToGo - point.Point.TimeMin);
    point.Point.FuelKg = fuel + (todFuelToGo - point.Point.FuelKg);
  }
  for (int32_t i = p.TopOfDescentLeg; i <= last; ++i) {
    FlightPlanLeg& leg = legs[i];
    leg.PredTime = Truncate(time + (todTimeToGo - p.TimeToGo[static_cast<size_t>(i)]), 0);
    leg.FuelUsed = Truncate(fuel + (todFuelToGo - p.FuelToGo[static_cast<size_t>(i)]), 0);
  }
  legs[last].PredAltitude = p.DestinationFt;
}

// ---------------------------------------------------------------------------------------------
// Pseudo legs
// ---------------------------------------------------------------------------------------------

// The pseudo record of a pseudo leg, null when the database has no room for it.
NavRecord* PseudoRecord(const FlightPlan* plan, int32_t pseudoLeg) { return FPLN_LegRecord(plan, pseudoLeg); }

// Places record r at `distanceNm` along leg j (from the fix before it).
void PlaceOnLeg(NavRecord& record, const FlightPlan* plan, int32_t j, float alongNm) {
  const NavRecord* from = FPLN_LegRecord(plan, j - 1);
  if (from == nullptr) return;
  int32_t lat = from->Lat;
  int32_t lon = from->Lon;
  GEO_DestinationPoint(lat, lon, from->Lat, from->Lon, plan->Legs[j].Course, alongNm, 0.0f);
  record.Lat = lat;
  record.Lon = lon;
  record.CosLat = static_cast<float>(std::cos(lat / 1.0e6 * kRadPerDeg));
  record.MagVar = NAV_MagVarAt(lat, lon);
}

// Copies a profile-point leg into pseudo leg q as the plan shows it.
void CopyToPseudo(FlightPlan* plan, int32_t q, const FlightPlanLeg& leg) {
  FlightPlanLeg& pseudo = plan->Legs[q];
  const int32_t nav = pseudo.Nav;
  const SpeedSchedule target = pseudo.TargetSpeed;
  const float vnavDistance = pseudo.VnavDistance;
  const int32_t vnavValue = pseudo.VnavValue;
  pseudo = leg;
  pseudo.Nav = nav;
  if (q == FPLN_LEG_CLIMB_LIMIT || q == FPLN_LEG_DESCENT_LIMIT) NAV_WidenText(pseudo.ViaName, FPLN_VIA_UNITS, "(SPD)");
  if (q == FPLN_LEG_DESCENT_LIMIT) {
    pseudo.TargetSpeed = target;
    pseudo.VnavDistance = vnavDistance;
    pseudo.VnavValue = vnavValue;
  }
  bool mark = q == FPLN_LEG_CLIMB_FLIGHT_LEVEL || q == FPLN_LEG_DESCENT_FLIGHT_LEVEL;
  if (plan != &FPLN_Primary || (mark && FMS_LevelMarkerAltitude == -1)) pseudo.Shown = 0;
  pseudo.HoldGroup = FPLN_NO_VALUE;
}

// Names a flight-level mark's record "(FLnnn)".
void NameRecord(NavRecord& record, int32_t pseudoLeg) {
  if (pseudoLeg != FPLN_LEG_CLIMB_FLIGHT_LEVEL && pseudoLeg != FPLN_LEG_DESCENT_FLIGHT_LEVEL) return;
  char ident[kNavIdentUnits + 1] = {};
  std::snprintf(ident, sizeof ident, "(FL%03d)", std::clamp(FMS_LevelMarkerAltitude / 100, 0, 999));
  NAV_WidenText(record.Ident, kNavIdentUnits, ident);
}

// The leg a point inserted at `distanceNm` would be, without touching the plan; false beyond it.
bool PointLeg(FlightPlanLeg& out, const FlightPlan* plan, int32_t j, const PredProfilePoint& point,
              const FlightPlanLeg& before) {
  const FlightPlanLeg& leg = plan->Legs[j];
  out = leg;
  out.Marker = 0;
  out.Shown = 1;
  out.Flag = 1;
  std::memset(out.ViaName, 0, sizeof out.ViaName);
  out.ViaKind = FPLN_VIA_DIRECT;
  out.Distance = std::max(point.DistanceNm - plan->Legs[j - 1].CumDistance, 0.0f);
  out.CumDistance = point.DistanceNm;
  out.PredTime = Truncate(point.TimeMin, 0);
  out.FuelUsed = Truncate(point.FuelKg, 0);
  out.PredSpeed = PERF_ScheduleOfCas(point.Cas);
  out.TargetSpeed = out.PredSpeed;
  out.PredAltitude = point.Altitude;
  out.WindSpeed = before.WindSpeed;
  out.WindDir = before.WindDir;
  out.WindEntered = 0;
  out.HasAltConstraint = out.HasSpeedConstraint = 0;
  out.Turn[0] = out.Turn[1] = LegTurnArc{};
  out.TurnValid = 0;
  return true;
}

// The first leg whose cumulative distance lies beyond x; -1 when none.
int32_t LegBeyond(const FlightPlan* plan, float x) {
  int32_t count = std::min(plan->LegCount, FPLN_MAX_LEGS);
  for (int32_t j = 1; j < count; ++j) {
    if (plan->Legs[j].CumDistance > x) return j;
  }
  return -1;
}

// Writes the found points into the pseudo legs and ProfileDist, as insertion and extraction
// through the plan would.
void PlacePoints(Profile& p, std::initializer_list<int> ids) {
  FlightPlan* plan = p.Plan;
  for (int id : ids) {
    FoundPoint& found = p.Points[static_cast<size_t>(id)];
    if (!found.Found) continue;
    const PointSlot& slot = kPointSlots[static_cast<size_t>(id)];
    int32_t j = LegBeyond(plan, found.Point.DistanceNm);
    NavRecord* record = PseudoRecord(plan, slot.PseudoLeg);
    if (j < 0 || record == nullptr) continue;
    FlightPlanLeg leg;
    PointLeg(leg, plan, j, found.Point, found.Template);
    if (id == kTopOfClimb || id == kTopOfDescent) SetWindUnlessEntered(leg, FMS_CruiseWindDir, FMS_CruiseWindSpeed);
    PlaceOnLeg(*record, plan, j, leg.Distance);
    leg.CosLat = record->CosLat;
    NameRecord(*record, slot.PseudoLeg);
    CopyToPseudo(plan, slot.PseudoLeg, leg);
    plan->ProfileDist[slot.ProfileEntry] = found.Point.DistanceNm;
  }
}

// ISA temperature (deg C) at an altitude plus the deviation, truncated.
int32_t SatAt(int32_t altitudeFt, float deviation) {
  float isa = altitudeFt > kTropopauseFt ? kTropopauseC : kIsaSeaLevelC - kIsaLapseCPerFt * static_cast<float>(altitudeFt);
  return Truncate(isa + deviation, kNoValue);
}

void Finish(Profile& p, int32_t savedEta, int32_t savedEfob) {
  FlightPlan* plan = p.Plan;
  const FlightPlanLeg& last = plan->Legs[p.Count - 1];
  plan->TripFuel = last.FuelUsed;
  plan->TripTime = last.PredTime;
  float deviation = PERF_IsaDeviation();
  for (int32_t i = 0; i < p.Count; ++i) plan->Legs[i].Sat = SatAt(plan->Legs[i].PredAltitude, deviation);
  for (int32_t i = 1; i < p.Count; ++i) FPLN_UpdateLegTurnForSpeed(plan, i);
  if (plan != &FPLN_Primary) return;
  int32_t ref = plan->EtaRefLeg;
  if (ref < 0 || ref >= FPLN_LEG_SLOTS) return;
  if (FMS_FlightPhase < kPhaseFlying) {
    plan->Legs[ref].Efob = FMS_BlockFuel;
  } else {
    plan->Legs[ref].Eta = savedEta;
    plan->Legs[ref].Efob = savedEfob;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Profile
// ---------------------------------------------------------------------------------------------

void PRED_ComputeVerticalProfile(FlightPlan* plan) {
  if (plan == nullptr || plan->Legs == nullptr) return;
  if (FMS_GrossWeight < 0 || plan->CruiseAltitude < PRED_MIN_CRUISE_FT) return;
  if (plan->LegCount < 2 || plan->LegCount > FPLN_MAX_LEGS) return;
  Profile& p = gProfile;
  p.Plan = plan;
  p.Count = plan->LegCount;
  p.Band = BandsFor(FMS_GrossWeight);
  p.OriginFt = RecordElevation(plan->Legs[0].Nav);
  p.DestinationFt = RecordElevation(plan->Legs[p.Count - 1].Nav);
  p.CruiseFt = plan->CruiseAltitude;
  p.TopOfClimbLeg = p.Count;
  p.TopOfClimbNm = plan->TotalDistance;
  p.TopOfDescentLeg = 0;
  p.TopOfDescentNm = 0.0f;
  p.Time[0] = p.Fuel[0] = 0.0f;
  int32_t ref = std::clamp(FPLN_Primary.EtaRefLeg, 0, FPLN_LEG_SLOTS - 1);
  const int32_t savedEta = FPLN_Primary.Legs != nullptr ? FPLN_Primary.Legs[ref].Eta : 0;
  const int32_t savedEfob = FPLN_Primary.Legs != nullptr ? FPLN_Primary.Legs[ref].Efob : 0;

  SetUp(p);
  SpreadClimbConstraints(p);
  bool reached = Climb(p);
  if (reached) SetCruiseLegs(p);
  PlacePoints(p, {kClimbLimit, kClimbLevel, kClimbMark, kTopOfClimb});
  if (!reached || !Descend(p)) {
    if (plan == &FPLN_Primary && FPLN_ProfileRoutines().CruiseAltitudeInvalid != nullptr) {
      FPLN_ProfileRoutines().CruiseAltitudeInvalid();
    }
    return;
  }
  Cruise(p);
  PlacePoints(p, {kDescentLimit, kDescentLevel, kDescentMark, kTopOfDescent});
  Finish(p, savedEta, savedEfob);
}

// ---------------------------------------------------------------------------------------------
// The recompute
// ---------------------------------------------------------------------------------------------

// Cumulative distances, windows, the profile twice around the altitude-terminated legs it moves,
// and the display sequence.
void FPLN_Recompute(FlightPlan* plan) {
  if (plan == nullptr) return;
  // The displays draw the route again: an edit may keep the leg count they compare.
  FPLN_TellRouteChanged();
  if (plan->LegCount < 2) return;
  FPLN_SumDistances(plan);
  if (FMS_GrossWeight >= 0 && plan->CruiseAltitude >= PRED_MIN_CRUISE_FT) {
    FPLN_ApplyLegConstraints(plan);
    PRED_ComputeVerticalProfile(plan);
    PRED_ResolveAltitudeLegs(plan);
    FPLN_SumDistances(plan);
    FPLN_ApplyLegConstraints(plan);
    PRED_ComputeVerticalProfile(plan);
  }
  FPLN_BuildSequence(plan);
}

void FPLN_RecomputeAll() {
  FPLN_Recompute(&FPLN_Primary);
  PERF_UpdateAlternatePredictions();
  FPLN_Recompute(&FPLN_Alternate);
  FPLN_TellRouteChanged();
}

// ---------------------------------------------------------------------------------------------
// Profile points through the plan
// ---------------------------------------------------------------------------------------------

int32_t PRED_InsertProfilePoint(FlightPlan* plan, const PredProfilePoint& point, int32_t r) {
  if (plan == nullptr || !FPLN_ValidRecord(r) || !std::isfinite(point.DistanceNm)) return -1;
  int32_t j = LegBeyond(plan, point.DistanceNm);
  if (j < 0) return -1;
  FlightPlanLeg leg;
  PointLeg(leg, plan, j, point, plan->Legs[j - 1]);
  PlaceOnLeg(NAV_Records[r], plan, j, leg.Distance);
  if (FPLN_InsertLeg(plan, j, r) == 0) return -1;
  FlightPlanLeg& inserted = plan->Legs[j];
  inserted.CumDistance = point.DistanceNm;
  inserted.FuelUsed = leg.FuelUsed;
  inserted.PredTime = leg.PredTime;
  inserted.PredSpeed = leg.PredSpeed;
  inserted.PredAltitude = leg.PredAltitude;
  inserted.WindSpeed = leg.WindSpeed;
  inserted.WindDir = leg.WindDir;
  return j;
}

void PRED_ExtractProfilePoints(FlightPlan* plan) {
  if (plan == nullptr || plan->Legs == nullptr) return;
  struct Target {
    int32_t Kind;
    int32_t ClimbLeg;
    int32_t DescentLeg;
  };
  constexpr Target kTargets[] = {
      {FPLN_KIND_SPEED_LIMIT, FPLN_LEG_CLIMB_LIMIT, FPLN_LEG_DESCENT_LIMIT},
      {FPLN_KIND_LEVEL_OFF, FPLN_LEG_CLIMB_LEVEL_OFF, FPLN_LEG_DESCENT_LEVEL_OFF},
      {FPLN_KIND_FLIGHT_LEVEL, FPLN_LEG_CLIMB_FLIGHT_LEVEL, FPLN_LEG_DESCENT_FLIGHT_LEVEL},
  };
  const int32_t count = std::min(plan->LegCount, FPLN_MAX_LEGS);
  int32_t toc = -1;
  for (int32_t i = 0; i < count && toc < 0; ++i) {
    if (FPLN_LegKind(plan, i) == FPLN_KIND_PROFILE_POINT) toc = i;
  }
  auto first = [&](int32_t kind, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
      if (FPLN_LegKind(plan, i) == kind) return i;
    }
    return -1;
  };
  // Climb points before the top of climb (all of the plan without one); descent points after it.
  const int32_t climbEnd = toc < 0 ? count : toc;
  for (const Target& target : kTargets) {
    int32_t climb = first(target.Kind, 0, climbEnd);
    if (climb >= 0) CopyToPseudo(plan, target.ClimbLeg, plan->Legs[climb]);
    if (toc < 0) continue;
    int32_t descent = first(target.Kind, toc + 1, count);
    if (descent >= 0) CopyToPseudo(plan, target.DescentLeg, plan->Legs[descent]);
  }
  if (toc >= 0) {
    CopyToPseudo(plan, FPLN_LEG_TOP_OF_CLIMB, plan->Legs[toc]);
    int32_t tod = first(FPLN_KIND_PROFILE_POINT, toc + 1, count);
    if (tod >= 0) CopyToPseudo(plan, FPLN_LEG_TOP_OF_DESCENT, plan->Legs[tod]);
  }
  for (int32_t i = std::min(plan->LegCount, FPLN_MAX_LEGS) - 1; i > 0; --i) {
    int32_t kind = FPLN_LegKind(plan, i);
    if (kind >= FPLN_KIND_SPEED_LIMIT && kind <= FPLN_KIND_FLIGHT_LEVEL) FPLN_DeleteLeg(plan, i);
  }
}

// ---------------------------------------------------------------------------------------------
// Altitude-terminated and intercept legs
// ---------------------------------------------------------------------------------------------

void PRED_ResolveAltitudeLegs(FlightPlan* plan) {
  if (plan == nullptr || plan->Legs == nullptr || FMS_GrossWeight < 0) return;
  Profile& p = gProfile;
  p.Plan = plan;
  p.Band = BandsFor(FMS_GrossWeight);
  p.OriginFt = RecordElevation(plan->Legs[0].Nav);
  const float topOfClimb = plan->ProfileDist[2];
  const float topOfDescent = plan->ProfileDist[1];
  for (int32_t i = 1; i < std::min(plan->LegCount, FPLN_MAX_LEGS); ++i) {
    NavRecord* record = FPLN_LegRecord(plan, i);
    if (record == nullptr || (record->Type != NAV_TYPE_PROC_FIX_TO_ALT && record->Type != NAV_TYPE_PROC_TO_ALT)) continue;
    const FlightPlanLeg& leg = plan->Legs[i];
    const float previousFt = static_cast<float>(plan->Legs[i - 1].PredAltitude);
    const float targetFt = static_cast<float>(record->Data[PROC_DATA_ALTITUDE]);
    const float cas = static_cast<float>(std::max(leg.PredSpeed.Cas, 1));
    const bool climb = leg.CumDistance <= topOfClimb;
    const bool descent = leg.CumDistance > topOfDescent;
    for (int pass = 0; pass < 2; ++pass) {
      if ((pass == 0 && !climb) || (pass == 1 && !descent)) continue;
      float distance = 0.0f;
      PerfVector out;
      if (pass == 0 && previousFt < targetFt) {
        distance = ClimbDistanceTo(out, p, targetFt, cas) - ClimbDistanceTo(out, p, previousFt, cas);
      } else if (pass == 1 && previousFt > targetFt) {
        distance = DescentDistance(out, leg.Course, static_cast<float>(p.Band.Weight), previousFt, targetFt, cas);
      }
      int32_t tenths = Truncate(10.0f * distance, kAltitudeLegMinTenthsNm);
      record->Data[PROC_DATA_DISTANCE10] = std::max(tenths, kAltitudeLegMinTenthsNm);
      FPLN_RewriteLeg(plan, i);
    }
  }
}

void PROC_ResolveInterceptLegs(FlightPlan* plan, int32_t viaKind) {
  if (plan == nullptr || plan->Legs == nullptr) return;
  for (int32_t i = 1; i < std::min(plan->LegCount, FPLN_MAX_LEGS) - 1; ++i) {
    NavRecord* record = FPLN_LegRecord(plan, i);
    const NavRecord* previous = FPLN_LegRecord(plan, i - 1);
    if (record == nullptr || previous == nullptr || record->Type != NAV_TYPE_PROC_TO_INTERCEPT) continue;
    int32_t other = record->Data[PROC_DATA_NAVAID];
    int32_t course = record->Data[PROC_DATA_AUX];
    const NavRecord* toward = nullptr;
    if (other < 0) {
      toward = FPLN_LegRecord(plan, i + 1);
    } else if (FPLN_ValidRecord(other)) {
      toward = &NAV_Records[other];
    }
    if (toward == nullptr) continue;
    int32_t lat = record->Lat;
    int32_t lon = record->Lon;
    double distance = 0.0;
    GEO_RadialIntersection(previous->Lat, previous->Lon, record->Data[PROC_DATA_COURSE], toward->Lat, toward->Lon,
                           course, lat, lon, distance, 0.0);
    if (!std::isfinite(distance)) continue;
    record->Data[PROC_DATA_DISTANCE10] = Truncate(static_cast<float>(10.0 * distance), 0);
    FPLN_RewriteLeg(plan, i);
    plan->Legs[i].ViaKind = viaKind;
  }
}

// ---------------------------------------------------------------------------------------------
// Vertical-path intercept
// ---------------------------------------------------------------------------------------------

int PRED_PlaceLevelOffPoint(int32_t r, FlightPlan* plan) {
  if (plan == nullptr || plan->Legs == nullptr || !FPLN_ValidRecord(r)) return 0;
  const GuidanceCockpitWords& cockpit = GUID_Cockpit;
  const float groundSpeed = static_cast<float>(cockpit.IrsGroundSpeed);
  // Standing still, the projection has no distance scale: nothing to place.
  if (!(groundSpeed > 0.0f)) return 0;
  if (plan->DistanceFlown >= plan->TotalDistance) return 0;
  int32_t vs = cockpit.VerticalSpeed;
  if (std::abs(vs) < kLevelOffVsDeadbandFpm) vs = 0;
  const float altitude = static_cast<float>(cockpit.AutoflightAltitude);
  float bestX = -1.0f;
  float bestProjected = 0.0f;
  float bestError = INFINITY;
  // The profile never lies below the lower of 0 ft and the destination's elevation, nor above the
  // cruise altitude: once the projection has left that band by more than the best miss so far,
  // no later point can do better and the search ends.
  const float ceiling = static_cast<float>(plan->CruiseAltitude);
  const float floor = std::min({0.0f, static_cast<float>(RecordElevation(plan->Destination)), ceiling});
  const float stepsToEnd = (plan->TotalDistance - plan->DistanceFlown) / kLevelOffStepNm;
  const int steps = static_cast<int>(std::min(std::ceil(stepsToEnd), static_cast<float>(kLevelOffMaxSteps)));
  for (int k = 0; k < steps; ++k) {
    const float x = plan->DistanceFlown + static_cast<float>(k) * kLevelOffStepNm;
    float projected = altitude + (x - plan->DistanceFlown) * static_cast<float>(vs) * kMinutesPerHour / groundSpeed;
    if (projected < floor - bestError || projected > ceiling + bestError) break;
    float profile = static_cast<float>(std::min(GUID_ProfileAltitudeAt(x), plan->CruiseAltitude));
    float error = std::abs(projected - profile);
    if (error < bestError) {
      bestError = error;
      bestX = x;
      bestProjected = projected;
    }
  }
  if (bestX < 0.0f || bestProjected > altitude - static_cast<float>(kLevelOffMinDropFt)) return 0;
  int32_t j = LegBeyond(plan, bestX);
  if (j < 0) return 0;
  NavRecord& record = NAV_Records[r];
  PlaceOnLeg(record, plan, j, bestX - plan->Legs[j - 1].CumDistance);
  FlightPlanLeg& pseudo = plan->Legs[FPLN_LEG_INTERCEPT];
  pseudo.CumDistance = bestX;
  pseudo.PredSpeed = PERF_ScheduleOfCas(plan->Legs[j].PredSpeed.Cas);
  pseudo.PredTime = -1;
  pseudo.PredAltitude = Truncate(bestProjected, 0);
  pseudo.CosLat = record.CosLat;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Weights
// ---------------------------------------------------------------------------------------------

int32_t PERF_UpdateWeights() {
  if (FMS_BlockFuel < 0) {
    // Without block fuel the weight the pilot did not enter cannot be derived. The entered one
    // stays (clearing it would lose the entry) and is checked against its own limit.
    const bool zeroFuelEntered = FMS_ZfwEntered != 0;
    const int32_t entered = zeroFuelEntered ? FMS_ZeroFuelWeight : FMS_GrossWeight;
    FMS_SetWeights(FMS_BlockFuel, zeroFuelEntered ? entered : -1, zeroFuelEntered ? -1 : entered);
    const int32_t limit = PerfWeightLimits[zeroFuelEntered ? PERF_LIMIT_ZERO_FUEL : PERF_LIMIT_TAKEOFF];
    return entered > limit ? PERF_WEIGHTS_LIMIT : PERF_WEIGHTS_MISSING;
  }
  if (FMS_ZeroFuelWeight < 0) {
    if (FMS_GrossWeight < 0) return PERF_WEIGHTS_MISSING;
    FMS_SetWeights(FMS_BlockFuel, FMS_TaxiFuel - FMS_BlockFuel + FMS_GrossWeight, FMS_GrossWeight);
  } else {
    FMS_SetWeights(FMS_BlockFuel, FMS_ZeroFuelWeight, FMS_ZeroFuelWeight - FMS_TaxiFuel + FMS_BlockFuel);
  }
  FlightPlan& primary = FPLN_Primary;
  primary.MaxAltitude = PERF_MaxLevel(FMS_GrossWeight);
  primary.OptAltitude = PERF_OptimumLevel(primary.TotalDistance, PERF_WeightBand(FMS_GrossWeight), PERF_FORECAST_WIND,
                                          PERF_TemperatureBand(PERF_IsaDeviation()), RecordElevation(primary.Origin),
                                          RecordElevation(primary.Destination));
  if (FPLN_ProfileRoutines().RefreshCruiseLevelTexts != nullptr) FPLN_ProfileRoutines().RefreshCruiseLevelTexts();
  if (primary.TripFuel < 0) {
    FMS_SetLandingWeight(-1);
  } else {
    FMS_SetLandingWeight(FMS_GrossWeight - primary.TripFuel);
    if (FMS_LandingWeight > PERF_MAX_PREDICTED_LANDING_KG) {
      FMS_SetLandingWeight(-1);
      return PERF_WEIGHTS_LIMIT;
    }
    PERF_ComputeApproachSpeed();
  }
  bool overZeroFuel = FMS_ZeroFuelWeight > PerfWeightLimits[PERF_LIMIT_ZERO_FUEL];
  bool overTakeoff = FMS_GrossWeight > PerfWeightLimits[PERF_LIMIT_TAKEOFF];
  return overZeroFuel || overTakeoff ? PERF_WEIGHTS_LIMIT : PERF_WEIGHTS_OK;
}

void PERF_UpdateAlternatePredictions() {
  FlightPlan& alternate = FPLN_Alternate;
  alternate.MaxAltitude = PERF_MaxLevel(FMS_LandingWeight);
  alternate.OptAltitude = PERF_OptimumLevel(alternate.TotalDistance, PERF_WeightBand(FMS_LandingWeight),
                                            PERF_FORECAST_WIND, PERF_TemperatureBand(PERF_IsaDeviation()),
                                            RecordElevation(alternate.Origin), RecordElevation(alternate.Destination));
  if (FPLN_ProfileRoutines().SetCruiseAltitude != nullptr) {
    FPLN_ProfileRoutines().SetCruiseAltitude(&alternate, alternate.OptAltitude);
  } else {
    FPLN_SetCruiseAltitude(&alternate, alternate.OptAltitude);
  }
}
