/*
 * Flight-plan editing.
 *
 * Every change to a flight plan goes through this file. The CDU pages call it with a plan, a
 * leg position and a NAV_Records index; the FMS driver and the autoflight's lateral guidance
 * call the sequencing when their passed-fix test reports the active fix passed. Callers end an
 * edit with FPLN_Recompute, directly or through the ...AndRecompute wrappers.
 *
 * Writing a leg (FPLN_WriteLeg) shifts the later legs up, fixes the positions of computed
 * procedure legs, takes distance and course from the previous fix and the constraints of a
 * procedure record, and mends the turns around it. Inserting (FPLN_InsertLeg) expands:
 *
 *   hold (kind 16)            fix, HOLD1 arc, HOLD2 outbound, HOLD4 arc back, copy of the fix
 *   procedure turn (kind 11)  fix, PT 0 outbound, PT2 180-degree arc, PT3 back to the radial
 *
 * The inner legs are hidden (Shown 0) and carry the index of the group's first leg in
 * HoldGroup. Their records (HOLD0..HOLD4, PT 0..PT3 and the fix copy) are taken from the
 * procedure-leg block behind the database, which reuses the records no plan leg uses any more;
 * HOLD0, HOLD3 and PT1 are arc centres, never legs. A hold's arcs turn with the hold (turn word 2
 * right, else left); a procedure turn's arc turns against the turn's hand, back toward its
 * inbound course, and its PT2 and PT3 records carry that arc's word (1 left, 2 right).
 *
 * A plan holds at most FPLN_MAX_LEGS legs and the procedure-leg block FPLN_PROC_LEG_SLOTS
 * records: an insertion that would pass either limit is refused as a whole, with a log line,
 * before anything changes.
 *
 * A waypoint typed on a flight-plan page, once the CDU has read it, becomes a fix of the database
 * or a new user waypoint ("LL", "PD" and "PBD" points) in the 32-record user block
 * (FPLN_Enter...Waypoint); each routine answers with what it did, and the CDU shows its message.
 *
 * Holds: the time-or-distance flag of a hold record is Data[7] (1 = the leg is a time in
 * seconds in Data[8]), as the procedure loader and the HOLD page write it; Data[11] is the exit
 * kind (0 to a fix, 1 at an altitude, 2 manual) and Data[14] an exit request.
 */
#include "fms/fpln_edit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "core/fs.h"
#include "core/log.h"
#include "core/units.h"
#include "fms/clock_time.h"
#include "fms/fms.h"
#include "fms/geodesy.h"
#include "fms/guidance.h"
#include "fms/leg_geometry.h"
#include "fms/proc_record.h"

namespace {

constexpr int32_t kHoldLegs = FPLN_HOLD_LEGS;
constexpr int32_t kProcTurnLegs = 4;
constexpr int32_t kHoldRecords = FPLN_HOLD_RECORDS;
constexpr int32_t kProcTurnRecords = 4;        // PT 0 to PT3
constexpr int32_t kHoldEntryTeardropLegs = 2;
constexpr int32_t kHoldSearchLegs = 9;         // a hold's legs lie within this many legs
constexpr int32_t kProcTurnMaxRemovals = 6;
constexpr int32_t kProcTurnMaxRetries = 64;    // outbound lengthened by 1 NM each time
constexpr int32_t kProcTurnLengthenTenths = 10;
constexpr float kHoldRadiusFactor = 1.25f;     // hold turns are this much wider than the lead
constexpr int32_t kHoldOutboundSpeedKt = 180;
constexpr int32_t kProcTurnSpeedKt = 210;
constexpr int32_t kProcTurnArcSpeedKt = 220;
constexpr int32_t kProcTurnEntryOffsetDeg = 5;
constexpr int32_t kHoldExitAltitudeBandFt = 200;
constexpr int32_t kSecondsToTenthsKt = 210;    // seconds x 210 / 360 = tenths of NM at 210 kt
constexpr int32_t kSecondsPerTenthHour = 360;
constexpr float kMissedApproachRangeNm = 15.0f;
constexpr int32_t kMissedApproachLegs = 128;
constexpr int32_t kInPlanLimit = NAV_RUNWAY_POINT_BLOCK;  // records below N + 96 are marked
constexpr auto kNmPerDegF = static_cast<float>(kNmPerDeg);
constexpr float kTenthsNmPerDegF = 10.0f * kNmPerDegF;  // the distance word of an arc radius

constexpr int32_t kTokenGroundTrack = 834;     // radians
constexpr int32_t kKindUserLatLon = 9;    // pilot-defined latitude/longitude waypoint
constexpr int32_t kFullCircleWholeDeg = 360;
constexpr int32_t kMaxRecordedWindKt = 500;   // an inertial wind above this is no wind

// Procedure-leg record words, by what the hold and procedure-turn code keeps in them.
enum ProcWord : int {
  kAltCode = PROC_DATA_ALT_KIND,
  kAltitude = PROC_DATA_ALTITUDE,
  kSpeedCode = PROC_DATA_SPEED_KIND,
  kSpeed = PROC_DATA_SPEED,
  kTurn = PROC_DATA_TURN,
  kCopied = PROC_DATA_TAIL_A,
  kOverfly = PROC_DATA_TAIL_B,
  kCourse = PROC_DATA_COURSE,        // course legs; hold: time flag
  kDistance = PROC_DATA_DISTANCE10,  // NM x 10; hold with the time flag: seconds
  kRadial = PROC_DATA_AUX,           // hold and procedure turn: inbound or outbound course
  kReference = PROC_DATA_NAVAID,
  kEndAngle = PROC_DATA_RADIAL,      // arcs; hold: exit kind
  kArcFlag = PROC_DATA_ARC_FLAG,
  kArcCourse = PROC_DATA_ARC_COURSE,
  kStartLat = PROC_DATA_POINT_LAT,   // hold: exit request
  kStartLon = PROC_DATA_POINT_LON,   // hold: course of the leg after the hold
};
constexpr int32_t kTurnRight = 2;
constexpr int32_t kTurnLeft = 1;
constexpr int32_t kHoldExitAtFix = 0;
constexpr int32_t kHoldExitAtAltitude = 1;

// Brings whole degrees into [0, 360).
int32_t FoldWhole(int32_t degrees) {
  degrees %= 360;
  return degrees < 0 ? degrees + 360 : degrees;
}

// Brings degrees into [0, 360) with one step each way.
float FoldDegrees(float degrees) {
  if (degrees < 0.0f) degrees += 360.0f;
  if (degrees >= 360.0f) degrees -= 360.0f;
  return degrees;
}

// True when the record's ident is `ident`.
bool IdentIs(const NavRecord* record, const char* ident) {
  if (record == nullptr) return false;
  char16_t wide[kNavIdentUnits];
  NAV_WidenText(wide, kNavIdentUnits, ident);
  return NAV_IdentEquals(record->Ident, wide);
}

// Room for `legs` more legs; logs the refusal otherwise.
bool PlanHasRoom(const FlightPlan* plan, int32_t legs) {
  if (plan->LegCount + legs <= FPLN_MAX_LEGS) return true;
  LOG_Printf("Flight plan full: %d legs, %d more refused", plan->LegCount, legs);
  return false;
}

// Takes a record of the procedure-leg block, emptied, with its kind, ident and name. Callers
// check the room first (FPLN_ProcRecordsAvailable).
int32_t NewProcRecord(int32_t kind, const char* ident, const char* name) {
  int32_t index = FPLN_NewProcRecord();
  NavRecord& record = NAV_Records[index];
  record.Type = kind;
  NAV_WidenText(record.Ident, kNavIdentUnits, ident);
  NAV_WidenText(record.Name, kNavNameUnits, name);
  return index;
}

// Sets a record's position with its cosine and variation.
void PlaceRecord(NavRecord& record, int32_t lat, int32_t lon) {
  record.Lat = lat;
  record.Lon = lon;
  record.CosLat = static_cast<float>(std::cos(lat / kMicroDegPerDeg * kRadPerDeg));
  record.MagVar = NAV_MagVarAt(lat, lon);
}

// Writes a text of at most units - 1 characters into a wide field.
void WriteWide(char16_t* out, int units, const char* text) { NAV_WidenText(out, units, text); }

// The altitude and speed constraints of a procedure record on its leg.
void TakeRecordConstraints(FlightPlanLeg& leg, const NavRecord& record) {
  char text[16];
  int32_t code = record.Data[kAltCode];
  if (code >= 1 && code <= 3) {
    static constexpr int32_t kKinds[4] = {0, FPLN_ALT_AT, FPLN_ALT_AT_OR_ABOVE, FPLN_ALT_AT_OR_BELOW};
    static constexpr const char* kSigns[4] = {"", "", "+", "-"};
    leg.AltConstraintKind = kKinds[code];
    leg.AltConstraint = record.Data[kAltitude];
    leg.HasAltConstraint = 1;
    if (code == 1) leg.AltLow = record.Data[kAltitude] - FPLN_AT_WINDOW_FT;
    std::snprintf(text, sizeof text, "%-5d%s", record.Data[kAltitude], kSigns[code]);
    WriteWide(leg.AltText, FPLN_ALT_TEXT_UNITS, text);
  }
  if (record.Data[kSpeedCode] == 1 || record.Data[kSpeedCode] == 2) {
    leg.SpeedConstraint.Cas = record.Data[kSpeed];
    PERF_ScheduleFromCas(leg.SpeedConstraint);
    leg.HasSpeedConstraint = 1;
    std::snprintf(text, sizeof text, "%3d", record.Data[kSpeed]);
    WriteWide(leg.SpeedText, FPLN_SPEED_TEXT_UNITS, text);
  }
}

// The position of a computed procedure record, from the previous fix or its reference record.
void PlaceComputedRecord(FlightPlan* plan, int32_t p, NavRecord& record) {
  const NavRecord* previous = FPLN_LegRecord(plan, p - 1);
  float magVar = previous != nullptr ? previous->MagVar : 0.0f;
  int32_t lat = record.Lat;
  int32_t lon = record.Lon;
  float distance = static_cast<float>(record.Data[kDistance]) / 10.0f;
  int32_t reference = record.Data[kReference];
  switch (record.Type) {
    case NAV_TYPE_PROC_TO_DME:
      if (!FPLN_ValidRecord(reference)) return;
      GEO_DestinationPoint(lat, lon, NAV_Records[reference].Lat, NAV_Records[reference].Lon,
                           static_cast<float>(record.Data[kEndAngle]), distance, magVar);
      break;
    case NAV_TYPE_PROC_TO_RADIAL: {
      if (!FPLN_ValidRecord(reference) || previous == nullptr) return;
      double ignored = 0.0;
      GEO_RadialIntersection(previous->Lat, previous->Lon, record.Data[kCourse], NAV_Records[reference].Lat,
                             NAV_Records[reference].Lon, record.Data[kRadial], lat, lon, ignored, magVar);
      break;
    }
    case NAV_TYPE_PROC_TO_INTERCEPT:
    case NAV_TYPE_PROC_TO_ALT:
      if (previous == nullptr) return;
      GEO_DestinationPoint(lat, lon, previous->Lat, previous->Lon, static_cast<float>(record.Data[kCourse]),
                           distance, magVar);
      break;
    case NAV_TYPE_PROC_FIX_TO_DIST:
      if (record.Lat != 0 || record.Lon != 0) return;
      GEO_DestinationPoint(lat, lon, record.Data[kStartLat], record.Data[kStartLon],
                           static_cast<float>(record.Data[kCourse]), distance, magVar);
      break;
    default:
      return;
  }
  PlaceRecord(record, lat, lon);
}

// The arc leg at p (kind 14): its length along the arc, its courses and the arc itself in the
// first turn block.
void WriteArcLeg(FlightPlan* plan, int32_t p, const NavRecord& record) {
  FlightPlanLeg& leg = plan->Legs[p];
  if (p + 1 < plan->LegCount) FPLN_LegFromPrevious(plan, p + 1, 0.1f);
  float radiusNm = static_cast<float>(record.Data[kDistance]) / 10.0f;
  int32_t startAngle = record.Data[kRadial];
  int32_t endAngle = record.Data[kEndAngle];
  bool right = record.Data[kTurn] == kTurnRight;
  leg.Distance =
      radiusNm * 2.0f * std::numbers::pi_v<float> * static_cast<float>(std::abs(endAngle - startAngle)) / 360.0f;
  leg.Course = FoldDegrees(static_cast<float>(endAngle + (right ? 90 : -90)));
  FPLN_UpdateLegTurn(plan, p);
  LegTurnArc& arc = leg.Turn[0];
  arc.Valid = 1;
  arc.Direction = right ? 0 : 1;
  int32_t centre = record.Data[kReference];
  if (FPLN_ValidRecord(centre)) {
    arc.CentreLat = NAV_Records[centre].Lat;
    arc.CentreLon = NAV_Records[centre].Lon;
  }
  arc.Radius = static_cast<int32_t>(radiusNm * kMicroDegPerDeg / kNmPerDeg);
  arc.EndLat = record.Lat;
  arc.EndLon = record.Lon;
  if (const NavRecord* previous = FPLN_LegRecord(plan, p - 1)) {
    arc.StartLat = previous->Lat;
    arc.StartLon = previous->Lon;
  }
  arc.StartAngle = static_cast<float>(startAngle - 90);
  int32_t swept = endAngle - startAngle;
  if (right && swept < 0) swept += 360;
  if (!right && swept > 0) swept -= 360;
  arc.SweptAngle = static_cast<float>(swept);
  arc.Angle2 = leg.Course;
  leg.TurnValid = 1;
  leg.Course = static_cast<float>(FoldWhole(startAngle + (right ? 90 : -90)));
  arc.Angle1 = leg.Course;
  FPLN_UpdateLegTurn(plan, p + 1);
  FPLN_UpdateLegTurn(plan, p - 1);
}

// Sets the display words of an inserted leg.
void MarkLeg(FlightPlan* plan, int32_t p, int32_t shown, int32_t flag, int32_t group) {
  FlightPlanLeg& leg = plan->Legs[p];
  leg.Shown = shown;
  leg.Flag = flag;
  leg.HoldGroup = group;
}

// Writes a leg and sets its display words; the room has been checked.
void WriteHiddenLeg(FlightPlan* plan, int32_t p, int32_t r, int32_t shown, int32_t flag, int32_t group) {
  FPLN_WriteLeg(plan, p, r);
  MarkLeg(plan, p, shown, flag, group);
}

// Bearing from one record to another, less the variation of the second.
float BearingBetween(const NavRecord& from, const NavRecord& to) {
  float bearing = 0.0f;
  GEO_Bearing(from.Lat, from.Lon, to.Lat, to.Lon, bearing, to.MagVar);
  return bearing;
}

// The first leg from `from` on (at most kHoldSearchLegs) whose record has the ident, or -1.
int32_t FindLegWithIdent(const FlightPlan* plan, int32_t from, const char* ident) {
  for (int32_t i = std::max(from, 0); i < plan->LegCount && i < from + kHoldSearchLegs; ++i) {
    if (IdentIs(FPLN_LegRecord(plan, i), ident)) return i;
  }
  return -1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Procedure-leg block
// ---------------------------------------------------------------------------------------------
//
// The records of loaded procedure legs and of the auxiliary fixes of holds and procedure turns
// live in the FPLN_PROC_LEG_SLOTS records at NAV_RecordCount + NAV_PROC_LEG_BLOCK;
// NAV_ProcLegCount counts the slots taken so far. Each taken slot is
//
//   pending  taken and not yet written into a plan: kept whatever the plans hold;
//   placed   written into a plan at least once (or given back): reclaimed as soon as no leg of
//            the three plans refers to it, directly or as the reference (arc centre, outbound
//            point) of the record of a leg;
//   free     reclaimed, taken again before the block grows.
//
// An arc's centre, which is never a leg, turns placed with its arc.
//
// So deleting a hold, a procedure turn or a procedure, resetting or emptying a plan, all give
// the records back, and the block grows only while records are really in use.

namespace {

enum ProcSlotState : uint8_t { kSlotPending = 0, kSlotPlaced = 1, kSlotFree = 2 };

std::array<uint8_t, FPLN_PROC_LEG_SLOTS> gProcSlots{};  // state of each taken slot
int32_t gProcSlotsKnown = 0;                           // slots the table speaks for
const NavRecord* gProcSlotsTable = nullptr;            // the record table they were taken in
int32_t gProcSlotsBase = 0;

// The slots the block can hold: its share of the spare records, within the allocation.
int32_t ProcSlotLimit() {
  if (NAV_Records == nullptr) return 0;
  int64_t room = static_cast<int64_t>(NAV_RecordCapacity) - NAV_RecordCount - NAV_PROC_LEG_BLOCK;
  return static_cast<int32_t>(std::clamp<int64_t>(room, 0, FPLN_PROC_LEG_SLOTS));
}

int32_t ProcSlotBase() { return NAV_RecordCount + NAV_PROC_LEG_BLOCK; }

// The slots taken, with the state table brought up to date: after a database load the table
// starts again, and slots taken past the allocator (by a raised NAV_ProcLegCount) are pending.
int32_t ProcSlotsTaken() {
  if (gProcSlotsTable != NAV_Records || gProcSlotsBase != ProcSlotBase()) {
    gProcSlotsTable = NAV_Records;
    gProcSlotsBase = ProcSlotBase();
    gProcSlotsKnown = 0;
  }
  int32_t taken = std::clamp(NAV_ProcLegCount, 0, ProcSlotLimit());
  for (int32_t slot = gProcSlotsKnown; slot < taken; ++slot) {
    gProcSlots[static_cast<size_t>(slot)] = kSlotPending;
  }
  gProcSlotsKnown = taken;
  return taken;
}

// The slot of a record index, -1 when the record is not a taken slot of the block.
int32_t ProcSlotOf(int32_t index, int32_t taken) {
  int32_t slot = index - ProcSlotBase();
  return slot >= 0 && slot < taken ? slot : -1;
}

// Placed slots that no plan leg refers to, directly or through its record's reference, become free.
void ReclaimProcSlots(int32_t taken) {
  std::array<bool, FPLN_PROC_LEG_SLOTS> used{};
  auto mark = [&](int32_t index) {
    int32_t slot = ProcSlotOf(index, taken);
    if (slot < 0) return;
    used[static_cast<size_t>(slot)] = true;
    int32_t reference = ProcSlotOf(NAV_Records[index].Data[kReference], taken);
    if (reference >= 0) used[static_cast<size_t>(reference)] = true;
  };
  for (const FlightPlan* plan : {&FPLN_Primary, &FPLN_MissedApproach, &FPLN_Alternate}) {
    if (plan->Legs == nullptr) continue;
    int32_t count = std::clamp(plan->LegCount, 0, FPLN_MAX_LEGS);
    for (int32_t i = 0; i < count; ++i) mark(plan->Legs[i].Nav);
  }
  for (int32_t slot = 0; slot < taken; ++slot) {
    uint8_t& state = gProcSlots[static_cast<size_t>(slot)];
    if (state == kSlotPlaced && !used[static_cast<size_t>(slot)]) state = kSlotFree;
  }
}

// Free slots, and slots the block can still grow by.
int32_t ProcSlotsAvailable(int32_t taken) {
  int32_t available = ProcSlotLimit() - taken;
  for (int32_t slot = 0; slot < taken; ++slot) {
    if (gProcSlots[static_cast<size_t>(slot)] == kSlotFree) ++available;
  }
  return available;
}

// A record written into a plan, with the auxiliary record it refers to, is placed from now on.
void PlaceProcRecord(int32_t index) {
  int32_t taken = ProcSlotsTaken();
  int32_t slot = ProcSlotOf(index, taken);
  if (slot < 0) return;
  gProcSlots[static_cast<size_t>(slot)] = kSlotPlaced;
  int32_t reference = ProcSlotOf(NAV_Records[index].Data[kReference], taken);
  if (reference >= 0 && gProcSlots[static_cast<size_t>(reference)] == kSlotPending) {
    gProcSlots[static_cast<size_t>(reference)] = kSlotPlaced;
  }
}

}  // namespace

bool FPLN_ProcRecordsAvailable(int32_t count) {
  int32_t taken = ProcSlotsTaken();
  if (ProcSlotsAvailable(taken) >= count) return true;
  ReclaimProcSlots(taken);
  if (ProcSlotsAvailable(taken) >= count) return true;
  LOG_Printf("Procedure leg records full: %d in use, %d more refused", taken, count);
  return false;
}

int32_t FPLN_NewProcRecord() {
  int32_t taken = ProcSlotsTaken();
  auto firstFree = [&]() {
    for (int32_t slot = 0; slot < taken; ++slot) {
      if (gProcSlots[static_cast<size_t>(slot)] == kSlotFree) return slot;
    }
    return -1;
  };
  int32_t slot = firstFree();
  if (slot < 0) {
    ReclaimProcSlots(taken);
    slot = firstFree();
  }
  if (slot < 0) {
    if (taken >= ProcSlotLimit()) return -1;
    slot = taken;
    gProcSlotsKnown = taken + 1;
    NAV_SetProcLegCount(gProcSlotsKnown);
  }
  gProcSlots[static_cast<size_t>(slot)] = kSlotPending;
  int32_t index = ProcSlotBase() + slot;
  NAV_Records[index] = NavRecord{};
  return index;
}

void FPLN_ReleaseProcRecord(int32_t index) {
  int32_t slot = ProcSlotOf(index, ProcSlotsTaken());
  if (slot < 0) return;
  uint8_t& state = gProcSlots[static_cast<size_t>(slot)];
  if (state == kSlotPending) state = kSlotPlaced;
}

namespace {

// ---------------------------------------------------------------------------------------------
// Holds and procedure turns
// ---------------------------------------------------------------------------------------------

// The hold at p: fix, HOLD1, HOLD2, HOLD4 and the fix again.
int InsertHold(FlightPlan* plan, int32_t p, int32_t r) {
  if (!PlanHasRoom(plan, kHoldLegs) || !FPLN_ProcRecordsAvailable(kHoldRecords)) return 0;
  if (FPLN_WriteLeg(plan, p, r) == 0) return 0;
  MarkLeg(plan, p, 1, 1, FPLN_NO_VALUE);
  plan->Legs[p].Overfly = 0;
  NavRecord* hold = &NAV_Records[r];
  hold->Data[kSpeedCode] = 1;
  hold->Data[kSpeed] = FPLN_HOLD_SPEED_KT;

  float radiusNm = GUID_TurnDistanceForSpeed(FPLN_HOLD_ALTITUDE_FT, FPLN_HOLD_SPEED_KT) * kHoldRadiusFactor;
  float radiusDeg = radiusNm / kNmPerDegF;
  float inbound = static_cast<float>(hold->Data[kRadial]);
  int32_t side = hold->Data[kTurn] == kTurnRight ? 1 : -1;
  float outbound = FoldDegrees(inbound + 180.0f * static_cast<float>(side));

  // One 180-degree turn from `heading` onto `exit`: its centre and its end as records.
  auto buildTurn = [&](float heading, float exit, int32_t fromLat, int32_t fromLon, const char* centreIdent,
                       const char* endIdent) {
    int32_t firstPerp = FoldWhole(static_cast<int32_t>(exit) + (side > 0 ? -90 : 90));
    int32_t secondPerp = FoldWhole(static_cast<int32_t>(exit) + (side > 0 ? 90 : -90));
    AbeamPointRecord points{};
    points.Track = heading;
    points.Distance = radiusDeg;
    points.Side = side;
    points.RefLat = fromLat;
    points.RefLon = fromLon;
    AFCAS_ComputeAbeamPoints(exit, points);
    int32_t centre = NewProcRecord(NAV_TYPE_PROC_FIX, centreIdent, "");
    PlaceRecord(NAV_Records[centre], points.Lat, points.Lon);
    int32_t end = NewProcRecord(NAV_TYPE_PROC_ARC, endIdent, "");
    NavRecord& arc = NAV_Records[end];
    PlaceRecord(arc, points.SecondLat, points.SecondLon);
    for (int w : {kAltCode, kAltitude, kSpeedCode, kSpeed, kCopied}) arc.Data[w] = hold->Data[w];
    arc.Data[kTurn] = hold->Data[kTurn];
    arc.Data[kReference] = centre;
    arc.Data[kRadial] = secondPerp;
    arc.Data[kEndAngle] = firstPerp;
    arc.Data[kDistance] = static_cast<int32_t>(radiusNm * 10.0f);
    arc.Data[kOverfly] = 0;
    arc.Data[kArcFlag] = 1;
    arc.Data[kArcCourse] = static_cast<int32_t>(inbound);
    return end;
  };

  int32_t hold1 = buildTurn(inbound, outbound, hold->Lat, hold->Lon, "HOLD0", "HOLD1");
  WriteHiddenLeg(plan, p + 1, hold1, 0, 1, p);

  int32_t hold2 = NewProcRecord(NAV_TYPE_PROC_TO_DME, "HOLD2", "");
  NavRecord& outboundRecord = NAV_Records[hold2];
  outboundRecord.Data[kEndAngle] = static_cast<int32_t>(outbound);
  outboundRecord.Data[kDistance] = hold->Data[kCourse] == 0
                                       ? hold->Data[kDistance]
                                       : hold->Data[kDistance] * kSecondsToTenthsKt / kSecondsPerTenthHour;
  outboundRecord.Data[kReference] = hold1;
  outboundRecord.Data[kAltCode] = hold->Data[kAltCode];
  outboundRecord.Data[kAltitude] = hold->Data[kAltitude];
  outboundRecord.Data[kSpeedCode] = 1;
  outboundRecord.Data[kSpeed] = kHoldOutboundSpeedKt;
  WriteHiddenLeg(plan, p + 2, hold2, 0, 1, p);

  int32_t hold4 = buildTurn(outbound, inbound, outboundRecord.Lat, outboundRecord.Lon, "HOLD3", "HOLD4");
  WriteHiddenLeg(plan, p + 3, hold4, 0, 1, p);

  int32_t copy = NewProcRecord(NAV_TYPE_PROC_FIX, "", "");
  NavRecord& fixCopy = NAV_Records[copy];
  std::memcpy(fixCopy.Ident, hold->Ident, sizeof fixCopy.Ident);
  PlaceRecord(fixCopy, hold->Lat, hold->Lon);
  for (int w : {kAltCode, kAltitude, kSpeedCode, kSpeed}) fixCopy.Data[w] = hold->Data[w];
  WriteHiddenLeg(plan, p + 4, copy, 1, 1, FPLN_NO_VALUE);
  plan->Legs[p + 4].Overfly = 0;
  hold->Data[kStartLon] = static_cast<int32_t>(plan->Legs[p + 4].Course);
  FPLN_BuildSequence(plan);
  return kHoldLegs;
}

// The "PT 0" record: the outbound point of a procedure turn from its fix.
int32_t NewOutboundPoint(int32_t r) {
  const NavRecord& turn = NAV_Records[r];
  int32_t index = NewProcRecord(NAV_TYPE_PROC_TO_DME, "PT 0", "PRC T");
  NavRecord& point = NAV_Records[index];
  point.Data[kReference] = r;
  point.Data[kEndAngle] = turn.Data[kRadial];
  point.Data[kDistance] = turn.Data[kDistance];
  point.Data[kAltCode] = turn.Data[kAltCode];
  point.Data[kAltitude] = turn.Data[kAltitude];
  point.Data[kSpeedCode] = 1;
  point.Data[kSpeed] = kProcTurnSpeedKt;
  point.Data[kCopied] = turn.Data[kCopied];
  point.Data[kOverfly] = 0;
  return index;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Writing and inserting legs
// ---------------------------------------------------------------------------------------------

// One leg at p with its distances, constraints and the turns around it.
int FPLN_WriteLeg(FlightPlan* plan, int32_t p, int32_t r) {
  if (!FPLN_ValidRecord(r) || p < 0 || p > plan->LegCount) {
    LOG_Printf("Flight plan leg %d to record %d refused", p, r);
    return 0;
  }
  if (!PlanHasRoom(plan, 1)) return 0;
  FlightPlanLeg* legs = plan->Legs;
  int32_t before = plan->LegCount;
  if (p < before) {
    std::memmove(&legs[p + 1], &legs[p], sizeof(FlightPlanLeg) * static_cast<size_t>(before - p));
  }
  FlightPlanLeg& leg = legs[p];
  leg.Nav = r;
  NavRecord& record = NAV_Records[r];
  PlaceComputedRecord(plan, p, record);

  bool arc = record.Type == NAV_TYPE_PROC_ARC;
  if (!arc) {
    FPLN_LegFromPrevious(plan, p, 0.0f);
    if (p < before) FPLN_LegFromPrevious(plan, p + 1, 0.1f);
  }
  leg.TurnDistance = 0.0f;
  leg.CosLat = record.CosLat;
  std::memset(leg.ViaName, 0, sizeof leg.ViaName);
  std::memset(leg.AltText, 0, sizeof leg.AltText);
  std::memset(leg.SpeedText, 0, sizeof leg.SpeedText);
  leg.ViaKind = FPLN_VIA_DIRECT;
  leg.SpeedLimit.Cas = PERF_NO_CONSTRAINT_CAS_KT;
  leg.SpeedLimit.Mach = PERF_NO_CONSTRAINT_MACH;
  leg.AltHigh = plan->CruiseAltitude;
  leg.AltLow = FPLN_WINDOW_FLOOR_FT;
  leg.HasSpeedConstraint = leg.HasAltConstraint = 0;
  leg.WindSpeed = -1;
  leg.WindDir = 0;
  leg.DescentWindDir = leg.DescentWindSpeed = 0;
  leg.WindEntered = 0;
  leg.Flag = 1;
  leg.Shown = 1;
  leg.PredAltitude = leg.PredTime = leg.FuelUsed = FPLN_NO_VALUE;
  leg.PredSpeed.Cas = FPLN_NO_VALUE;
  leg.Sat = kNoValue;
  leg.Marker = 0;
  leg.Overfly = 0;
  leg.Turn[0] = leg.Turn[1] = LegTurnArc{};
  leg.TurnValid = 0;

  bool procedure = record.Type >= NAV_TYPE_PROC_FIX && record.Type <= NAV_TYPE_PROC_TO_ALT;
  if (procedure) {
    std::memcpy(leg.ViaName, record.Name, sizeof(char16_t) * (FPLN_VIA_UNITS - 1));
    leg.Overfly = record.Data[kOverfly];
    TakeRecordConstraints(leg, record);
  }
  plan->LegCount = before + 1;
  if (arc) {
    WriteArcLeg(plan, p, record);
  } else {
    FPLN_UpdateLegTurn(plan, p - 1);
    FPLN_UpdateLegTurn(plan, p);
    FPLN_UpdateLegTurn(plan, p + 1);
  }
  if (plan == &FPLN_Primary && r < NAV_RecordCount + kInPlanLimit) record.InPlan = 1;
  PlaceProcRecord(r);
  if (procedure) FPLN_ApplyLegConstraints(plan);
  return 1;
}

bool FPLN_InsertsWithinRoute(const FlightPlan* plan, int32_t p) {
  return plan != nullptr && p >= 1 && p < std::min(plan->LegCount, FPLN_MAX_LEGS);
}

// Inserts a fix with its group.
int FPLN_InsertLeg(FlightPlan* plan, int32_t p, int32_t r) {
  if (!FPLN_ValidRecord(r)) {
    LOG_Printf("Flight plan insert of record %d refused", r);
    return 0;
  }
  int32_t kind = NAV_Records[r].Type;
  if (kind == NAV_TYPE_PROC_TURN) {
    int inserted = FPLN_InsertProcedureTurn(plan, p, r, 1, 1, FPLN_PROC_TURN_MINUTES, p);
    FPLN_BuildSequence(plan);
    return inserted;
  }
  if (kind == NAV_TYPE_PROC_HOLD) return InsertHold(plan, p, r);
  if (FPLN_WriteLeg(plan, p, r) == 0) return 0;
  plan->Legs[p].HoldGroup = FPLN_NO_VALUE;
  FPLN_BuildSequence(plan);
  return 1;
}

// Leg i written again with its (changed) record, keeping how it was reached.
void FPLN_RewriteLeg(FlightPlan* plan, int32_t i) {
  if (i <= 0 || i >= plan->LegCount) return;
  int32_t r = plan->Legs[i].Nav;
  int32_t via = plan->Legs[i].ViaKind;
  int32_t marker = plan->Legs[i].Marker;
  if (FPLN_InsertLeg(plan, i, r) == 0) return;
  plan->Legs[i].ViaKind = via;
  // A discontinuity that repeats the rewritten fix stays a discontinuity.
  plan->Legs[i].Marker = marker;
  FPLN_RemoveLeg(plan, i + 1);
  if (plan == &FPLN_Primary && r < NAV_RecordCount + kInPlanLimit) NAV_Records[r].InPlan = 1;
}

// The procedure turn at p: the fix, the outbound point, the 180-degree arc and the course back.
int FPLN_InsertProcedureTurn(FlightPlan* plan, int32_t p, int32_t r, int32_t shown, int32_t flag, float minutes,
                             int32_t group) {
  if (!FPLN_ValidRecord(r) || !PlanHasRoom(plan, kProcTurnLegs) || !FPLN_ProcRecordsAvailable(kProcTurnRecords)) {
    return 0;
  }
  if (FPLN_WriteLeg(plan, p, r) == 0) return 0;
  MarkLeg(plan, p, shown, flag, group);
  NavRecord* turn = &NAV_Records[r];
  // The turn back runs against the hand of the procedure turn: a right-hand turn goes out to the
  // right of the reciprocal of its inbound course and comes back through 180 degrees to the
  // left, so its arc turns left and carries direction word 1; a left-hand turn is the mirror
  // (word 2, an arc to the right). Centre, radials and word all follow the arc's own hand.
  bool rightHand = turn->Data[kTurn] == kTurnRight;
  int32_t arcSide = rightHand ? -1 : 1;  // +1: the arc turns right
  int32_t arcWord = rightHand ? kTurnLeft : kTurnRight;
  float outbound = static_cast<float>(turn->Data[kRadial]);
  float back = FoldDegrees(outbound + (rightHand ? 180.0f : -180.0f));
  float inbound = static_cast<float>(turn->Data[kCourse]);
  float radiusDeg = 0.0f;
  int32_t centre = -1;
  int32_t endLat = 0, endLon = 0;
  for (int attempt = 0;; ++attempt) {
    int32_t point = NewOutboundPoint(r);
    WriteHiddenLeg(plan, p + 1, point, 0, flag, group);
    const NavRecord& outboundPoint = NAV_Records[point];
    float b1 = BearingBetween(*turn, outboundPoint);
    float radiusNm = GUID_TurnDistanceForSpeed(static_cast<float>(plan->Legs[p + 1].PredAltitude),
                                               static_cast<float>(kProcTurnSpeedKt)) *
                     minutes * kHoldRadiusFactor;
    radiusDeg = radiusNm / kNmPerDegF;
    AbeamPointRecord points{};
    points.Track = outbound;
    points.Distance = radiusDeg;
    points.Side = arcSide;
    points.RefLat = outboundPoint.Lat;
    points.RefLon = outboundPoint.Lon;
    AFCAS_ComputeAbeamPoints(back, points);
    endLat = points.SecondLat;
    endLon = points.SecondLon;
    centre = NewProcRecord(NAV_TYPE_PROC_FIX, "PT1", "PRC T");
    PlaceRecord(NAV_Records[centre], points.Lat, points.Lon);
    NavRecord endPoint{};
    PlaceRecord(endPoint, endLat, endLon);
    float b2 = BearingBetween(*turn, endPoint);
    float side1 = GEO_AngleDiffSigned(b1, inbound);
    float side2 = GEO_AngleDiffSigned(b2, inbound);
    bool oppositeSides = side1 * side2 < 0.0f;
    // The turn must not cross the inbound course; a longer outbound leg keeps it clear. A turn
    // at the plan's end cannot be taken back and stays as it is.
    if (!oppositeSides || attempt >= kProcTurnMaxRetries || p + 1 >= plan->LegCount - 1) break;
    FPLN_RemoveLeg(plan, p + 1);
    FPLN_ReleaseProcRecord(point);
    FPLN_ReleaseProcRecord(centre);
    turn->Data[kDistance] += kProcTurnLengthenTenths;
  }

  int32_t arcIndex = NewProcRecord(NAV_TYPE_PROC_ARC, "PT2", "PRC T");
  NavRecord& arc = NAV_Records[arcIndex];
  PlaceRecord(arc, endLat, endLon);
  arc.Data[kTurn] = arcWord;
  arc.Data[kReference] = centre;
  arc.Data[kRadial] = FoldWhole(static_cast<int32_t>(back) + (arcSide > 0 ? 90 : -90));
  arc.Data[kEndAngle] = FoldWhole(static_cast<int32_t>(back) + (arcSide > 0 ? -90 : 90));
  arc.Data[kDistance] = static_cast<int32_t>(radiusDeg * kTenthsNmPerDegF);
  arc.Data[kSpeedCode] = 1;
  arc.Data[kSpeed] = kProcTurnArcSpeedKt;
  arc.Data[kArcFlag] = 1;
  arc.Data[kArcCourse] = turn->Data[kRadial];
  WriteHiddenLeg(plan, p + 2, arcIndex, 0, flag, group);

  int32_t backIndex = NewProcRecord(NAV_TYPE_PROC_TO_RADIAL, "PT3", "PRC T");
  NavRecord& courseBack = NAV_Records[backIndex];
  courseBack.Data[kCourse] = static_cast<int32_t>(back);
  courseBack.Data[kRadial] = FoldWhole(turn->Data[kCourse] - 180);
  courseBack.Data[kReference] = r;
  courseBack.Data[kTurn] = arcWord;
  courseBack.Data[kAltCode] = turn->Data[kAltCode];
  courseBack.Data[kAltitude] = turn->Data[kAltitude];
  courseBack.Data[kCopied] = turn->Data[kCopied];
  courseBack.Data[kSpeedCode] = 1;
  courseBack.Data[kSpeed] = kProcTurnArcSpeedKt;
  courseBack.Data[kOverfly] = 0;
  WriteHiddenLeg(plan, p + 3, backIndex, 0, flag, group);
  return kProcTurnLegs;
}

void FPLN_PlaceRecord(NavRecord& record, int32_t lat, int32_t lon) { PlaceRecord(record, lat, lon); }

// The present position as the "PPOS" record, inserted at p.
int FPLN_InsertPresentPosition(FlightPlan* plan, int32_t p) {
  int32_t index = NAV_RecordCount + FPLN_SLOT_PRESENT_POSITION;
  if (!FPLN_ValidRecord(index)) return 0;
  NavRecord& record = NAV_Records[index];
  record = NavRecord{};
  record.Type = NAV_TYPE_WAYPOINT;
  NAV_WidenText(record.Ident, kNavIdentUnits, "PPOS");
  PlaceRecord(record, NAV_FmsLat, NAV_FmsLon);
  return FPLN_InsertLeg(plan, p, index);
}

// A fix in place of a discontinuity, with a new discontinuity after it when asked.
int FPLN_InsertLegAndMark(FlightPlan* plan, int32_t p, int32_t r, int32_t marker) {
  if (!FPLN_ValidRecord(r) || p < 0 || p > plan->LegCount) {
    LOG_Printf("Flight plan insert of record %d at %d refused", r, p);
    return 0;
  }
  int32_t kind = NAV_Records[r].Type;
  int32_t needed = kind == NAV_TYPE_PROC_HOLD ? kHoldLegs : kind == NAV_TYPE_PROC_TURN ? kProcTurnLegs : 1;
  if (marker != 0) ++needed;
  if (!PlanHasRoom(plan, needed)) return 0;
  if (p < plan->LegCount && plan->Legs[p].Marker != 0) FPLN_DeleteLeg(plan, p);
  p = std::min(p, plan->LegCount);
  int inserted = FPLN_InsertLeg(plan, p, r);
  if (inserted == 0) return 0;
  MarkLeg(plan, p, 1, 1, plan->Legs[p].HoldGroup);
  plan->Legs[p].Marker = 0;
  if (marker != 0 && FPLN_WriteLeg(plan, p + inserted, r) != 0) {
    MarkLeg(plan, p + inserted, 1, 1, FPLN_NO_VALUE);
    plan->Legs[p + inserted].Marker = marker;
    ++inserted;
  }
  return inserted - FPLN_RemoveDuplicateFixes(plan);
}

// The same, then the plan's recompute.
int FPLN_InsertLegAndRecompute(FlightPlan* plan, int32_t p, int32_t r, int32_t marker) {
  int inserted = FPLN_InsertLegAndMark(plan, p, r, marker);
  FPLN_Recompute(plan);
  return inserted;
}

// ---------------------------------------------------------------------------------------------
// Deleting
// ---------------------------------------------------------------------------------------------

namespace {

// Removes legs at p until one whose record has `lastIdent` has gone, at most `limit` removals;
// stops early when the remover refuses.
void RemoveGroup(FlightPlan* plan, int32_t p, const char* lastIdent, int32_t limit) {
  for (int32_t n = 0; n < limit; ++n) {
    bool last = IdentIs(FPLN_LegRecord(plan, p), lastIdent);
    int32_t before = plan->LegCount;
    FPLN_RemoveLeg(plan, p);
    if (plan->LegCount == before || last) return;
  }
}

// Removes every leg of one via kind, scanning from leg 1, down to two legs, and recomputes.
void DeleteViaKind(FlightPlan* plan, int32_t viaKind) {
  for (int32_t i = 1; i < plan->LegCount && plan->LegCount > 2;) {
    if (plan->Legs[i].ViaKind != viaKind) {
      ++i;
      continue;
    }
    int32_t before = plan->LegCount;
    FPLN_DeleteLeg(plan, i);
    i = plan->LegCount == before ? i + 1 : 1;
  }
  FPLN_Recompute(plan);
}

}  // namespace

// Removes one leg and mends the distances, courses and turns of its neighbours.
void FPLN_RemoveLeg(FlightPlan* plan, int32_t i) {
  if (plan->LegCount < 3 || i <= 0 || i >= plan->LegCount - 1 || plan->LegCount > FPLN_MAX_LEGS) return;
  FlightPlanLeg* legs = plan->Legs;
  if (legs[i].Marker == 0) {
    if (NavRecord* record = FPLN_LegRecord(plan, i)) record->InPlan = 0;
  }
  std::memmove(&legs[i], &legs[i + 1], sizeof(FlightPlanLeg) * static_cast<size_t>(plan->LegCount - 1 - i));
  FPLN_LegFromPrevious(plan, i, 0.0f);
  if (i + 1 < plan->LegCount - 1) FPLN_LegFromPrevious(plan, i + 1, 0.1f);
  plan->LegCount -= 1;
  FPLN_UpdateLegTurn(plan, i - 1);
  FPLN_UpdateLegTurn(plan, i);
  FPLN_UpdateLegTurn(plan, i + 1);
}

// Deletes one leg, or the group of a hold or procedure turn, and mends discontinuities.
void FPLN_DeleteLeg(FlightPlan* plan, int32_t p) {
  if (p <= 0 || p >= plan->LegCount) return;
  int32_t kind = FPLN_LegKind(plan, p);
  if (kind == NAV_TYPE_PROC_TURN) {
    RemoveGroup(plan, p, "PT3", kProcTurnMaxRemovals);
  } else if (kind == NAV_TYPE_PROC_HOLD) {
    int32_t before = plan->LegCount;
    RemoveGroup(plan, p, "HOLD4", kHoldSearchLegs);
    if (plan->LegCount != before) FPLN_RemoveLeg(plan, p);
  } else {
    FPLN_RemoveLeg(plan, p);
    FPLN_RemoveDuplicateFixes(plan);
  }
  for (int32_t i = 1; i < plan->LegCount; ++i) {
    if (plan->Legs[i - 1].Marker != 1 || plan->Legs[i].Marker == 0) continue;
    int32_t before = plan->LegCount;
    FPLN_RemoveLeg(plan, i - 1);
    if (plan->LegCount == before) break;
    i = 0;
  }
  FPLN_BuildSequence(plan);
}

// The same, then the plan's recompute.
void FPLN_DeleteLegAndRecompute(FlightPlan* plan, int32_t p) {
  FPLN_DeleteLeg(plan, p);
  FPLN_Recompute(plan);
}

// Two legs in a row to one fix keep the later one, unless it is a discontinuity.
int FPLN_RemoveDuplicateFixes(FlightPlan* plan) {
  int removed = 0;
  for (int32_t i = 2; i < plan->LegCount;) {
    const NavRecord* first = FPLN_LegRecord(plan, i - 1);
    const NavRecord* second = FPLN_LegRecord(plan, i);
    bool same = plan->Legs[i - 1].Nav == plan->Legs[i].Nav;
    if (!same && first != nullptr && second != nullptr && plan->Legs[i - 1].HoldGroup == FPLN_NO_VALUE) {
      auto grouped = [](int32_t kind) {
        return kind == NAV_TYPE_PROC_TURN || kind == FPLN_KIND_HOLD_TO_ALT || kind == NAV_TYPE_PROC_HOLD;
      };
      // A leg to a DME distance or to a radial carries the ident of its reference navaid and ends
      // away from it: it is not the navaid's fix, whatever the idents say.
      auto namedAfterNavaid = [](int32_t kind) {
        return kind == NAV_TYPE_PROC_TO_DME || kind == NAV_TYPE_PROC_TO_RADIAL;
      };
      same = !grouped(first->Type) && !grouped(second->Type) && !namedAfterNavaid(first->Type) &&
             !namedAfterNavaid(second->Type) && NAV_IdentEquals(first->Ident, second->Ident);
    }
    bool ndbBesideNavaid = first != nullptr && second != nullptr &&
                           ((first->Type == NAV_TYPE_NDB && second->Type < NAV_TYPE_NDB) ||
                            (second->Type == NAV_TYPE_NDB && first->Type < NAV_TYPE_NDB));
    if (!same || plan->Legs[i].Marker != 0 || ndbBesideNavaid) {
      ++i;
      continue;
    }
    int32_t before = plan->LegCount;
    FPLN_RemoveLeg(plan, i - 1);
    if (plan->LegCount == before) {
      ++i;
      continue;
    }
    ++removed;
    i = 2;
  }
  return removed;
}

void FPLN_DeleteSidLegs(FlightPlan* plan) { DeleteViaKind(plan, FPLN_VIA_SID); }
void FPLN_DeleteStarLegs(FlightPlan* plan) { DeleteViaKind(plan, FPLN_VIA_STAR); }

void FPLN_DeleteApproachLegs(FlightPlan* plan) {
  FPLN_MissedApproach.LegCount = 0;
  FPLN_MissedApproach.SeqCount = 0;
  DeleteViaKind(plan, FPLN_VIA_APPROACH);
}

// ---------------------------------------------------------------------------------------------
// Reset
// ---------------------------------------------------------------------------------------------

// Origin, discontinuity, destination.
void FPLN_ResetToOriginDestination(FlightPlan* plan) {
  if (!FPLN_ValidRecord(plan->Origin) || !FPLN_ValidRecord(plan->Destination)) {
    LOG_Printf("Flight plan reset refused: origin %d, destination %d", plan->Origin, plan->Destination);
    return;
  }
  NavRecord& origin = NAV_Records[plan->Origin];
  FlightPlanLeg& first = plan->Legs[0];
  plan->LegCount = 1;
  first.Nav = plan->Origin;
  std::memset(first.ViaName, 0, sizeof first.ViaName);
  first.Distance = first.CumDistance = 0.0f;
  first.ViaKind = FPLN_VIA_DIRECT;
  first.Course = 0.0f;
  first.Marker = 0;
  first.CosLat = origin.CosLat;
  first.TurnDistance = 0.0f;
  MarkLeg(plan, 0, 1, 1, FPLN_NO_VALUE);
  origin.InPlan = 1;
  plan->SeqCount = 1;
  plan->SeqList[0] = 0;
  plan->SeqPrevPos = 0;

  FPLN_WriteLeg(plan, 1, plan->Destination);
  MarkLeg(plan, 1, 1, 1, FPLN_NO_VALUE);
  FPLN_RemoveDuplicateFixes(plan);
  FPLN_Recompute(plan);
  plan->TotalDistance = plan->Legs[plan->LegCount - 1].CumDistance;

  plan->OriginRunway = plan->DestinationRunway = FPLN_NO_VALUE;
  for (int32_t q = FPLN_PSEUDO_FIRST; q < FPLN_LEG_INTERCEPT; ++q) plan->Legs[q].Shown = 0;
  FPLN_TellPagesPlanRestarted();  // the takeoff speeds go, the F-PLN pages show the top again
  FMS_SetLevelMarkerAltitude(FPLN_NO_VALUE);

  FPLN_WriteLeg(plan, 1, plan->Origin);
  MarkLeg(plan, 1, 1, 1, FPLN_NO_VALUE);
  plan->Legs[1].Marker = 1;
  FPLN_BuildSequence(plan);
}

// ---------------------------------------------------------------------------------------------
// Sequencing
// ---------------------------------------------------------------------------------------------

namespace {

// Another plan's first `count` legs and its record become the primary plan's, the primary
// keeping its own storage and pseudo legs; every leg copied goes direct.
void CopyOverPrimary(const FlightPlan& from, int32_t count) {
  FlightPlan& primary = FPLN_Primary;
  std::memcpy(primary.Legs, from.Legs, sizeof(FlightPlanLeg) * static_cast<size_t>(count));
  FlightPlanLeg* legs = primary.Legs;
  int32_t* seq = primary.SeqList;
  int32_t pseudoBase = primary.PseudoBase;
  primary = from;
  primary.Legs = legs;
  primary.SeqList = seq;
  primary.PseudoBase = pseudoBase;
  primary.LegCount = count;
  for (int32_t i = 0; i < count; ++i) legs[i].ViaKind = FPLN_VIA_DIRECT;
}

// The missed approach becomes the primary plan: its first 128 legs and its record, the
// primary keeping its own storage and pseudo legs.
void SwitchToMissedApproach() {
  FlightPlan& primary = FPLN_Primary;
  const FlightPlan& missed = FPLN_MissedApproach;
  int32_t count = std::min(missed.LegCount, kMissedApproachLegs);
  FlightPlanLeg* legs = primary.Legs;
  CopyOverPrimary(missed, count);
  FPLN_MissedApproach.LegCount = 0;
  FPLN_MissedApproach.SeqCount = 0;
  primary.EtaRefLeg = 0;
  primary.ActiveLeg = 1;
  legs[0].Flag = 1;
  legs[count - 1].Flag = 1;
  FPLN_BuildSequence(&primary);
  FMS_SetFlightPhase(FMS_PHASE_CLIMB);
}

// The hold flown once more, or left, after its closing arc; returns the leg that now counts as
// passed.
int32_t ContinueOrLeaveHold(FlightPlan* plan, int32_t passed) {
  int32_t group = plan->Legs[plan->EtaRefLeg].HoldGroup;
  const NavRecord* hold = (group >= 0 && group < plan->LegCount) ? FPLN_LegRecord(plan, group) : nullptr;
  if (hold == nullptr) {
    ++plan->ActiveLeg;
    return passed;
  }
  int32_t exitKind = hold->Data[kEndAngle];
  bool atAltitude = exitKind == kHoldExitAtAltitude &&
                    std::abs(FPLN_AirData.Adc1Altitude - hold->Data[kAltitude]) <= kHoldExitAltitudeBandFt;
  if (exitKind == kHoldExitAtFix || atAltitude || hold->Data[kStartLat] != 0) {
    ++plan->ActiveLeg;
    return passed;
  }
  int32_t arc = FindLegWithIdent(plan, group, "HOLD1");
  if (arc < 0) {
    ++plan->ActiveLeg;
    return passed;
  }
  plan->ActiveLeg = arc;
  if (arc + 3 < plan->LegCount) plan->Legs[arc + 3].Course = static_cast<float>(hold->Data[kStartLon]);
  return group;
}

// The procedure-turn entry of a hold at leg `fix`: the turn, then the hold's closing fix
// overflown, all hidden.
void EnterHoldByProcedureTurn(FlightPlan* plan, int32_t fix, const NavRecord& hold) {
  const NavRecord* outbound = FPLN_LegRecord(plan, fix + 2);
  int32_t arc = FindLegWithIdent(plan, fix + 1, "HOLD4");
  if (outbound == nullptr || arc < 0 || arc + 1 >= plan->LegCount) return;
  int32_t closingFix = plan->Legs[arc + 1].Nav;
  if (!PlanHasRoom(plan, kProcTurnLegs + 1) || !FPLN_ProcRecordsAvailable(kProcTurnRecords + 1)) return;
  bool right = hold.Data[kTurn] == kTurnRight;
  float bearing = BearingBetween(hold, *outbound);
  int32_t course = right ? FoldWhole(static_cast<int32_t>(FoldDegrees(FoldDegrees(bearing + 180.0f) - 5.0f)))
                         : FoldWhole(static_cast<int32_t>(FoldDegrees(bearing + kProcTurnEntryOffsetDeg)));
  int32_t index = FPLN_NewProcRecord();
  NavRecord& turn = NAV_Records[index];
  turn = hold;
  turn.Type = NAV_TYPE_PROC_TURN;
  turn.InPlan = 0;
  turn.Data[kRadial] = FoldWhole(hold.Data[kRadial] + 180);
  turn.Data[kTurn] = right ? kTurnRight : kTurnLeft;
  turn.Data[kCourse] = course;
  turn.Data[kDistance] = hold.Data[kCourse] == 0 ? hold.Data[kDistance]
                                                 : hold.Data[kDistance] * kSecondsToTenthsKt / kSecondsPerTenthHour;
  if (FPLN_InsertProcedureTurn(plan, fix + 1, index, 0, 0, FPLN_PROC_TURN_MINUTES, fix) == 0) {
    FPLN_ReleaseProcRecord(index);
    return;
  }
  if (FPLN_WriteLeg(plan, fix + 1 + kProcTurnLegs, closingFix) == 0) return;
  MarkLeg(plan, fix + 1 + kProcTurnLegs, 0, 0, fix);
  plan->Legs[fix + 1 + kProcTurnLegs].Overfly = 1;
}

// Entry into the hold whose fix was just passed at leg `fix`.
void EnterHold(FlightPlan* plan, int32_t fix) {
  const NavRecord& hold = NAV_Records[plan->Legs[fix].Nav];
  if (hold.Data[kStartLat] == 1) {
    int32_t arc = FindLegWithIdent(plan, fix + 1, "HOLD4");
    if (arc >= 0) plan->ActiveLeg = arc + 1;
    return;
  }
  int entry = GUID_HoldEntryType(hold);
  if (entry == 1) {
    if (fix + 4 >= plan->LegCount || !PlanHasRoom(plan, kHoldEntryTeardropLegs)) return;
    WriteHiddenLeg(plan, fix + 1, plan->Legs[fix + 2].Nav, 0, 0, fix);
    WriteHiddenLeg(plan, fix + 2, plan->Legs[fix + 4].Nav, 0, 0, fix);
  } else if (entry == 2) {
    EnterHoldByProcedureTurn(plan, fix, hold);
  }
}

// Records the aircraft's present values on the leg just passed.
void RecordActuals(FlightPlan* plan, int32_t passed) {
  FlightPlanLeg& leg = plan->Legs[passed];
  const FplnAirData& air = FPLN_AirData;
  const GuidanceCockpitWords& cockpit = GUID_Cockpit;
  leg.PredAltitude = air.Adc1Altitude;
  leg.PredSpeed.Cas = air.Adc1Speed / 10;
  leg.Efob = cockpit.FuelOnBoard;
  leg.Sat = cockpit.OutsideAirTemp;
  // An inertial wind without a value (an IRS not aligned, on the ground) leaves the leg's wind
  // unknown rather than taking the no-value word as a wind.
  bool windKnown = air.IrsWindDir >= 0 && air.IrsWindDir < kFullCircleWholeDeg && air.IrsWindSpeed >= 0 &&
                   air.IrsWindSpeed <= kMaxRecordedWindKt;
  leg.WindDir = windKnown ? air.IrsWindDir : 0;
  leg.WindSpeed = windKnown ? air.IrsWindSpeed : FPLN_NO_VALUE;
  leg.WindEntered = windKnown ? air.IrsWindSpeed : 0;
  leg.Eta = CLOCK_TimeWord();
}

}  // namespace

void FPLN_RecordActuals(FlightPlan* plan, int32_t i) {
  if (plan == nullptr || plan->Legs == nullptr || i < 0 || i >= FPLN_LEG_SLOTS) return;
  RecordActuals(plan, i);
}

// The active leg moves on past the fix just passed.
int FPLN_SequenceLegs(FlightPlan* plan) {
  if (plan->LegCount < 1 || plan->ActiveLeg < 0) return FPLN_SEQ_PAST_END;
  if (plan->ActiveLeg >= plan->LegCount) return FPLN_SEQ_PAST_END;
  int32_t entryActive = plan->ActiveLeg;
  int32_t passed = entryActive;
  int32_t ref = plan->EtaRefLeg;
  bool afterClosingArc = ref >= 0 && ref < plan->LegCount && IdentIs(FPLN_LegRecord(plan, ref), "HOLD4") &&
                         FPLN_LegKind(plan, ref) == NAV_TYPE_PROC_ARC;
  if (afterClosingArc) {
    passed = ContinueOrLeaveHold(plan, passed);
  } else if (plan->ActiveLeg < plan->LegCount - 1) {
    ++plan->ActiveLeg;
  } else if (plan == &FPLN_Primary && FPLN_MissedApproach.LegCount > 1 &&
             VOR_Receivers[kLnavActiveLeg].DistanceToGo < kMissedApproachRangeNm) {
    SwitchToMissedApproach();
    return FPLN_SEQ_DONE;
  }

  if (FPLN_LegKind(plan, entryActive) == NAV_TYPE_PROC_HOLD) EnterHold(plan, entryActive);

  while (true) {
    if (plan->ActiveLeg >= plan->LegCount) return FPLN_SEQ_PAST_END;
    int32_t kind = FPLN_LegKind(plan, plan->ActiveLeg);
    if (kind == FPLN_KIND_SPEED_LIMIT) {
      ++plan->ActiveLeg;
      FPLN_BuildSequence(plan);
      continue;
    }
    int32_t marker = plan->Legs[plan->ActiveLeg].Marker;
    if (kind != FPLN_KIND_STOP && marker == 0) break;
    if (plan->ActiveLeg > 2) --plan->ActiveLeg;
    FPLN_BuildSequence(plan);
    if (kind == FPLN_KIND_STOP) return FPLN_SEQ_STOP_RECORD;
    return plan->Legs[plan->ActiveLeg + 1].Marker;
  }
  if (passed >= 0 && passed < plan->LegCount) {
    plan->EtaRefLeg = passed;
    RecordActuals(plan, passed);
  }
  FPLN_BuildSequence(plan);
  return FPLN_SEQ_DONE;
}

// ---------------------------------------------------------------------------------------------
// The passed-fix test
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int32_t kTokenOnGround = 60;
constexpr float kPassedAtTrackDeg = 45.0f;     // the track is within this of the leg course
constexpr float kAbeamDeg = 90.0f;             // the point lies abeam or behind
constexpr float kPassedWithinNm = 4.0f;
constexpr float kOverflownNm = 1.0f;
constexpr int32_t kAtAltitudeBandFt = 250;     // an at-constraint is reached strictly inside it
constexpr int32_t kAltitudeLegNearNm = 2;
constexpr int32_t kAltitudeLegPushTenthsNm = 20;  // the predicted point moves on by 2 NM
constexpr int32_t kAltKindAt = 1;
constexpr int32_t kAltKindAtOrAbove = 2;

// A host token's value, refreshed now; 0 when the host has no such record.
double HostTokenNow(int32_t tokenId) {
  HostVarRecord* record = FS_HostVar(tokenId);
  return record != nullptr ? FS_RefreshVar(record)->value : 0.0;
}

// Whether the altitude of an altitude-terminated record is reached.
bool AltitudeReached(const NavRecord& record, int32_t altitude) {
  int32_t target = record.Data[kAltitude];
  switch (record.Data[kAltCode]) {
    case kAltKindAt:
      return std::abs(altitude - target) < kAtAltitudeBandFt;
    case kAltKindAtOrAbove:
      return altitude > target;
    default:
      return altitude < target;
  }
}


// An altitude-terminated active leg: passed once its altitude is reached, the point then fixed
// where the aircraft is; while it is not, the predicted point keeps 2 NM ahead.
int CheckAltitudeLegPassed(FlightPlan* plan, NavRecord& record) {
  const GuidanceCockpitWords& cockpit = GUID_Cockpit;
  if (AltitudeReached(record, cockpit.AutoflightAltitude)) {
    record.Type = NAV_TYPE_WAYPOINT;
    PlaceRecord(record, cockpit.AircraftLat, cockpit.AircraftLon);
    FPLN_RewriteLeg(plan, plan->ActiveLeg);
    FPLN_BuildSequence(plan);
    FPLN_RecomputeAll();
    return 1;
  }
  float distance = 0.0f;
  float bearing = 0.0f;
  GEO_DistanceBearing(cockpit.AircraftLat, cockpit.AircraftLon, record.Lat, record.Lon, distance, bearing, 0.0f);
  if (std::isfinite(distance) && distance < static_cast<float>(kAltitudeLegNearNm)) {
    record.Data[kDistance] += kAltitudeLegPushTenthsNm;
    FPLN_RewriteLeg(plan, plan->ActiveLeg);
  }
  return 0;
}

// Whether a point lies abeam or behind within `limitNm` while the track follows the leg.
bool PassedPoint(int32_t lat, int32_t lon, float trackDeg, float courseDeg, float limitNm) {
  float distance = 0.0f;
  float bearing = 0.0f;
  GEO_DistanceBearing(NAV_FmsLat, NAV_FmsLon, lat, lon, distance, bearing, 0.0f);
  if (!std::isfinite(distance) || !std::isfinite(bearing)) return false;
  return GEO_AngleDiffAbs(trackDeg, courseDeg) < kPassedAtTrackDeg &&
         GEO_AngleDiffAbs(bearing, trackDeg) >= kAbeamDeg && distance <= limitNm;
}

// Which side of the course line through a point another point lies: positive on the right of
// the course, negative on the left, in the local plane of the line's point.
double SideOfCourse(int32_t lineLat, int32_t lineLon, double courseDeg, int32_t lat, int32_t lon) {
  const double north = static_cast<double>(lat) - lineLat;
  const double east = (static_cast<double>(lon) - lineLon) * std::cos(lineLat / kMicroDegPerDeg * kRadPerDeg);
  const double course = courseDeg * kRadPerDeg;
  return north * std::sin(course) - east * std::cos(course);
}

// An intercept leg ends where its heading meets the course it intercepts: once the aircraft has
// crossed that course (the line through the leg's point, on the other side of it from the fix
// the leg started at) the leg is done, however far from the point it crossed.
bool InterceptCourseCrossed(const FlightPlan* plan, int32_t a, const NavRecord& record) {
  const NavRecord* start = FPLN_LegRecord(plan, a - 1);
  if (start == nullptr) return false;
  const double course = record.Data[PROC_DATA_AUX];
  const double startSide = SideOfCourse(record.Lat, record.Lon, course, start->Lat, start->Lon);
  const double aircraftSide = SideOfCourse(record.Lat, record.Lon, course, NAV_FmsLat, NAV_FmsLon);
  return std::isfinite(startSide) && std::isfinite(aircraftSide) && startSide * aircraftSide < 0.0;
}

}  // namespace

int FPLN_CheckWaypointPassed(FlightPlan* plan) {
  int32_t a = plan->ActiveLeg;
  if (a <= 0) return 1;
  if (a >= std::min(plan->LegCount, FPLN_MAX_LEGS)) return 0;
  NavRecord* record = FPLN_LegRecord(plan, a);
  if (record == nullptr) return 0;
  if (record->Type == NAV_TYPE_PROC_FIX_TO_ALT || record->Type == NAV_TYPE_PROC_TO_ALT) {
    return CheckAltitudeLegPassed(plan, *record);
  }
  const FlightPlanLeg& leg = plan->Legs[a];
  // An arc leg ends on the heading at the arc's end, kept in its arc block; its Course is the
  // heading it starts on.
  float course = record->Type == NAV_TYPE_PROC_ARC ? leg.Turn[0].Angle2 : leg.Course;
  auto track = static_cast<float>(GEO_FloatMod(HostTokenNow(kTokenGroundTrack) * kDegPerRad, 360.0));
  bool airborne = HostTokenNow(kTokenOnGround) == 0.0;
  if (airborne && leg.Overfly == 0) {
    int32_t lat = 0;
    int32_t lon = 0;
    float turnDistance = std::min(leg.Distance / 2.0f, kPassedWithinNm);
    if (GUID_TurnPoint(lat, lon, plan, a, static_cast<float>(GUID_Cockpit.IrsGroundSpeed)) == 1 &&
        PassedPoint(lat, lon, track, course, turnDistance)) {
      return 1;
    }
  }
  if (PassedPoint(record->Lat, record->Lon, track, course, kPassedWithinNm)) return 1;
  if (record->Type == NAV_TYPE_PROC_TO_INTERCEPT && InterceptCourseCrossed(plan, a, *record)) return 1;
  float distance = 0.0f;
  float bearing = 0.0f;
  GEO_DistanceBearing(NAV_FmsLat, NAV_FmsLon, record->Lat, record->Lon, distance, bearing, 0.0f);
  return std::isfinite(distance) && distance < kOverflownNm ? 1 : 0;
}

// Entry kind by the angle between the hold's reference course and the ground track.
int GUID_HoldEntryType(const NavRecord& hold) {
  HostVarRecord* record = FS_HostVar(kTokenGroundTrack);
  float track = record != nullptr ? static_cast<float>(FS_RefreshVar(record)->value * kDegPerRad) : 0.0f;
  bool right = hold.Data[kTurn] == kTurnRight;
  float reference = static_cast<float>(hold.Data[kRadial] + (right ? 20 : -20));
  if (reference < 0.0f) reference += 360.0f;
  if (reference > 360.0f) reference -= 360.0f;
  auto within = [&](float lo, float hi) { return PFD_SignedAngleDiffInWindow(track, reference, lo, hi) != 0; };
  if (within(-91.0f, 91.0f)) return 0;
  if (right) {
    if (within(90.0f, 180.0f)) return 2;
    if (within(-160.0f, -90.0f)) return 1;
    return within(-180.0f, -161.0f) ? 2 : 0;
  }
  if (within(-180.0f, -90.0f)) return 2;
  if (within(90.0f, 160.0f)) return 1;
  return within(161.0f, 180.0f) ? 2 : 0;
}

// ---------------------------------------------------------------------------------------------
// Entered waypoints
// ---------------------------------------------------------------------------------------------

namespace {

constexpr double kAlongTrackLimitNm = 100.0;   // an along-track offset stays strictly inside
constexpr double kBearingDistanceLimitNm = 99.0;
constexpr double kMaxBearingDeg = 359.0;
constexpr int32_t kDiscontinuity = 1;

// A typed ident as a terminated record ident; false when it cannot be one.
bool TypedIdent(char16_t (&ident)[kNavIdentUnits], std::u16string_view text) {
  if (text.empty() || text.size() >= static_cast<size_t>(kNavIdentUnits)) return false;
  std::fill(std::begin(ident), std::end(ident), u'\0');
  std::copy(text.begin(), text.end(), ident);
  return true;
}

// The first leg from `from` on whose record has the ident, or -1.
int32_t FindPlanFix(const FlightPlan* plan, int32_t from, const char16_t* ident) {
  for (int32_t i = std::max(from, 0); i < plan->LegCount; ++i) {
    const NavRecord* record = FPLN_LegRecord(plan, i);
    if (record != nullptr && plan->Legs[i].Marker == 0 && NAV_IdentEquals(record->Ident, ident)) return i;
  }
  return -1;
}



FplnWaypointEntry Outcome(int32_t outcome) {
  FplnWaypointEntry entry;
  entry.Outcome = outcome;
  return entry;
}

// A new user waypoint of a kind at a position, inserted at p with a discontinuity after it and
// appended to the user waypoint file. The block of 32 user waypoints is never overrun.
FplnWaypointEntry InsertUserWaypoint(FlightPlan* plan, int32_t p, int32_t kind, const char* ident, int32_t lat,
                                     int32_t lon, const int32_t (&data)[3]) {
  if (NAV_UserWaypointCount >= NAV_BLOCK_SLOTS) {
    LOG_Printf("User waypoints full: %d in use, %s refused", NAV_UserWaypointCount, ident);
    return Outcome(FPLN_WPT_NOT_ALLOWED);
  }
  if (!PlanHasRoom(plan, 2)) return Outcome(FPLN_WPT_NOT_ALLOWED);
  int32_t index = NAV_RecordCount + NAV_USER_WAYPOINT_BLOCK + NAV_UserWaypointCount;
  if (!FPLN_ValidRecord(index)) return Outcome(FPLN_WPT_NOT_ALLOWED);
  NavRecord& record = NAV_Records[index];
  record = NavRecord{};
  record.Type = kind;
  NAV_WidenText(record.Ident, kNavIdentUnits, ident);
  PlaceRecord(record, lat, lon);
  record.Elevation = 0;
  record.Data[NAV_DATA_USER_REFERENCE] = data[0];
  record.Data[NAV_DATA_USER_BEARING] = data[1];
  record.Data[NAV_DATA_USER_DISTANCE] = data[2];
  FPLN_InsertLegAndRecompute(plan, p, index, kDiscontinuity);
  if (NAV_AddUserWaypoint(index) == 0) {
    LOG_Printf("User waypoint %s is in the plan but could not be added to %s", ident, NAV_USER_WAYPOINT_FILE);
  }
  FplnWaypointEntry entry = Outcome(FPLN_WPT_INSERTED);
  entry.Record = index;
  return entry;
}

}  // namespace

// An ident alone: a later leg of that fix shortens the plan to it; otherwise the database
// record, or the candidates when there are several.
FplnWaypointEntry FPLN_EnterIdentWaypoint(FlightPlan* plan, int32_t p, std::u16string_view identText,
                                          std::span<int32_t> candidates) {
  char16_t ident[kNavIdentUnits];
  if (!FPLN_InsertsWithinRoute(plan, p)) return Outcome(FPLN_WPT_NOT_ALLOWED);
  if (!TypedIdent(ident, identText)) return Outcome(FPLN_WPT_NOT_IN_DATABASE);
  int32_t later = FindPlanFix(plan, p, ident);
  if (later >= 0) {
    // One deletion may take a whole hold or procedure turn: the legs before the fix go until
    // the fix itself stands at p, never a leg count worked out beforehand.
    while (later > p) {
      int32_t before = plan->LegCount;
      FPLN_DeleteLegAndRecompute(plan, p);
      if (plan->LegCount == before) break;
      later = FindPlanFix(plan, p, ident);
    }
    FplnWaypointEntry entry = Outcome(FPLN_WPT_SHORTENED);
    entry.Record = plan->Legs[std::min(p, plan->LegCount - 1)].Nav;
    return entry;
  }
  int count = NAV_FindIdent(candidates, ident);
  if (count == 0) return Outcome(FPLN_WPT_NOT_IN_DATABASE);
  if (count > 1) {
    FplnWaypointEntry entry = Outcome(FPLN_WPT_DUPLICATES);
    entry.CandidateCount = count;
    return entry;
  }
  if (!PlanHasRoom(plan, 2) || FPLN_InsertLegAndRecompute(plan, p, candidates[0], kDiscontinuity) == 0) {
    return Outcome(FPLN_WPT_NOT_ALLOWED);
  }
  FplnWaypointEntry entry = Outcome(FPLN_WPT_INSERTED);
  entry.Record = candidates[0];
  return entry;
}

// "LL" and the number of user waypoints so far names the point.
FplnWaypointEntry FPLN_EnterLatLonWaypoint(FlightPlan* plan, int32_t p, int32_t lat, int32_t lon) {
  if (!FPLN_InsertsWithinRoute(plan, p)) return Outcome(FPLN_WPT_NOT_ALLOWED);
  char name[kNavIdentUnits + 8];
  std::snprintf(name, sizeof name, "LL%02d", NAV_UserWaypointCount);
  return InsertUserWaypoint(plan, p, kKindUserLatLon, name, lat, lon, {0, 0, 0});
}

// The point `offsetNm` along the plan from a fix of the plan, named "PD" and a number.
FplnWaypointEntry FPLN_EnterAlongTrackWaypoint(FlightPlan* plan, int32_t p, std::u16string_view identText,
                                               double offsetNm) {
  if (!FPLN_InsertsWithinRoute(plan, p)) return Outcome(FPLN_WPT_NOT_ALLOWED);
  char16_t ident[kNavIdentUnits];
  int32_t fix = TypedIdent(ident, identText) ? FindPlanFix(plan, 0, ident) : -1;
  if (fix < 0 || plan->LegCount < 2 || !(offsetNm > -kAlongTrackLimitNm && offsetNm < kAlongTrackLimitNm)) {
    return Outcome(FPLN_WPT_NOT_ALLOWED);
  }
  double target = plan->Legs[fix].CumDistance + offsetNm;
  int32_t k = std::min(fix, plan->LegCount - 2);
  if (offsetNm <= 0.0) {
    while (k > 0 && plan->Legs[k].CumDistance > target) --k;
  } else {
    while (k + 2 < plan->LegCount && plan->Legs[k + 1].CumDistance <= target) ++k;
  }
  const NavRecord* from = FPLN_LegRecord(plan, k);
  if (from == nullptr) return Outcome(FPLN_WPT_NOT_ALLOWED);
  int32_t lat = 0, lon = 0;
  GEO_DestinationPoint(lat, lon, from->Lat, from->Lon, plan->Legs[k + 1].Course,
                       static_cast<float>(target - plan->Legs[k].CumDistance), 0.0f);
  char name[kNavIdentUnits + 8];
  std::snprintf(name, sizeof name, "PD%02d", NAV_UserWaypointCount);
  return InsertUserWaypoint(plan, p, NAV_TYPE_PLACE_BEARING_BEARING, name, lat, lon, {0, 0, 0});
}

// The point at a magnetic bearing and distance from the record of that ident nearest to the
// page's leg, named "PBD" and a number.
FplnWaypointEntry FPLN_EnterBearingDistanceWaypoint(FlightPlan* plan, int32_t p, int32_t pageLeg,
                                                    std::u16string_view identText, double bearingDeg,
                                                    double distanceNm, std::span<int32_t> candidates) {
  if (!FPLN_InsertsWithinRoute(plan, p)) return Outcome(FPLN_WPT_NOT_ALLOWED);
  char16_t ident[kNavIdentUnits];
  int count = TypedIdent(ident, identText) ? NAV_FindIdent(candidates, ident) : 0;
  if (count == 0) return Outcome(FPLN_WPT_NOT_IN_DATABASE);
  if (const NavRecord* reference = FPLN_LegRecord(plan, pageLeg)) {
    GEO_SortByDistance(candidates.data(), count, static_cast<float>(reference->Lat), static_cast<float>(reference->Lon));
  }
  // A value that is not finite is not allowed; a bearing is refused below 0 as well as above
  // 359, so that only bearings of the compass reach the geometry.
  if (!std::isfinite(distanceNm) || !(bearingDeg >= 0.0 && bearingDeg <= kMaxBearingDeg)) {
    return Outcome(FPLN_WPT_NOT_ALLOWED);
  }
  if (distanceNm < -kBearingDistanceLimitNm || distanceNm > kBearingDistanceLimitNm) return Outcome(FPLN_WPT_TOO_FAR);
  int32_t place = candidates[0];
  if (!FPLN_ValidRecord(place)) return Outcome(FPLN_WPT_NOT_IN_DATABASE);
  const NavRecord& from = NAV_Records[place];
  int32_t lat = 0, lon = 0;
  GEO_DestinationPoint(lat, lon, from.Lat, from.Lon, static_cast<float>(bearingDeg), static_cast<float>(distanceNm),
                       from.MagVar);
  char name[kNavIdentUnits + 8];
  std::snprintf(name, sizeof name, "PBD%02d", NAV_UserWaypointCount + 1);
  const int32_t data[3] = {place, NAV_UserTenthsWord(bearingDeg), NAV_UserTenthsWord(distanceNm)};
  return InsertUserWaypoint(plan, p, NAV_TYPE_PLACE_BEARING_DISTANCE, name, lat, lon, data);
}

void FPLN_ToggleHoldExit(NavRecord& hold) {
  if (hold.Type != NAV_TYPE_PROC_HOLD) return;
  hold.Data[kStartLat] = hold.Data[kStartLat] != 0 ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------
// Lateral revisions
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int32_t kPilotTurnSideRight = 1;   // turn word of a pilot's turn flown right of the inbound course
constexpr int32_t kPilotTurnSideLeft = 2;
constexpr int32_t kPilotTurnSweepDeg = 180;
constexpr int32_t kPilotTurnSpeedWord = 1;
constexpr int32_t kPilotTurnMaxDist10 = 999;  // NM x 10: below 100 NM
constexpr int32_t kPilotTurnRecords = 1 + kProcTurnRecords;  // the turn's own record and its four

}  // namespace

void FPLN_SetLegVia(FlightPlan* plan, int32_t i, std::u16string_view name, int32_t viaKind) {
  if (plan == nullptr || i < 0 || i >= plan->LegCount) return;
  FlightPlanLeg& leg = plan->Legs[i];
  std::fill(std::begin(leg.ViaName), std::end(leg.ViaName), u'\0');
  size_t length = std::min(name.size(), static_cast<size_t>(FPLN_VIA_UNITS - 1));
  std::copy_n(name.begin(), length, leg.ViaName);
  leg.ViaKind = viaKind;
}

int FPLN_ActivateAlternate() {
  FlightPlan& primary = FPLN_Primary;
  FlightPlan& alternate = FPLN_Alternate;
  if (alternate.LegCount <= 1 || alternate.LegCount > FPLN_MAX_LEGS) return 0;
  FPLN_MarkPlanRecords(&primary, 0);
  int32_t count = alternate.LegCount;  // every leg of it
  CopyOverPrimary(alternate, count);
  FlightPlanLeg* legs = primary.Legs;
  legs[0].Flag = 1;
  legs[count - 1].Flag = 1;
  primary.EtaRefLeg = 0;
  primary.ActiveLeg = 1;
  alternate.LegCount = 0;
  alternate.SeqCount = 0;
  alternate.SeqPrevPos = 0;
  FPLN_MarkPlanRecords(&primary, 1);
  return 1;
}

int FPLN_RerouteToAirport(FlightPlan* plan, int32_t leg, int32_t airport) {
  if (plan == nullptr || leg < 0 || leg >= plan->LegCount || !FPLN_ValidRecord(airport) ||
      NAV_Records[airport].Type != NAV_TYPE_AIRPORT) {
    return 0;
  }
  while (leg + 1 < plan->LegCount - 1) {
    int32_t before = plan->LegCount;
    FPLN_DeleteLeg(plan, leg + 1);
    if (plan->LegCount == before) break;
  }
  for (int32_t i = 0; i < plan->LegCount; ++i) plan->Legs[i].ViaKind = FPLN_VIA_DIRECT;
  plan->Destination = airport;
  int32_t before = plan->LegCount;
  FPLN_InsertLegAndRecompute(plan, plan->LegCount - 1, airport, 0);
  int32_t last = plan->LegCount - 1;
  if (plan->LegCount > before && last >= 2) {
    // The new airport's leg takes the old destination's place at the end.
    plan->Legs[last] = plan->Legs[last - 1];
    FPLN_RemoveLeg(plan, last - 1);
    last = plan->LegCount - 1;
  }
  FlightPlanLeg& end = plan->Legs[last];
  FPLN_SetLegVia(plan, last, u"", FPLN_VIA_DIRECT);
  end.Shown = 1;
  end.Flag = 1;
  end.HoldGroup = FPLN_NO_VALUE;
  plan->TotalDistance = end.CumDistance;
  plan->DestinationRunway = FPLN_NO_VALUE;
  FPLN_MissedApproach.LegCount = 0;
  FPLN_MissedApproach.SeqCount = 0;
  return 1;
}

int FPLN_InsertPilotProcTurn(FlightPlan* plan, int32_t p, int32_t outboundDeg, int32_t inboundDist10,
                             int32_t inboundDeg) {
  if (plan == nullptr || p < 0 || p >= plan->LegCount || outboundDeg < 0 || outboundDeg >= 360 || inboundDeg < 0 ||
      inboundDeg >= 360 || inboundDist10 < 0 || inboundDist10 > kPilotTurnMaxDist10) {
    return 0;
  }
  bool replacing = FPLN_LegKind(plan, p) == NAV_TYPE_PROC_TURN && p >= 1;
  int32_t at = replacing ? p - 1 : p;
  // The fix is flown again after the turn: neither the origin nor the destination can take one.
  if (!FPLN_InsertsWithinRoute(plan, at) || !FPLN_InsertsWithinRoute(plan, at + 1) ||
      !FPLN_ValidRecord(plan->Legs[at].Nav)) {
    return 0;
  }
  if (!PlanHasRoom(plan, 1 + kProcTurnLegs) || !FPLN_ProcRecordsAvailable(kPilotTurnRecords)) return 0;
  if (replacing) {
    FPLN_DeleteLeg(plan, p);  // the turn and its hidden legs
    FPLN_DeleteLeg(plan, p);  // the fix flown again after it
  }
  int32_t fix = plan->Legs[at].Nav;
  int32_t index = FPLN_NewProcRecord();
  if (index < 0) return 0;
  NavRecord& turn = NAV_Records[index];
  const NavRecord& fixRecord = NAV_Records[fix];
  bool left = GEO_AngleDiffSigned(static_cast<float>(inboundDeg), static_cast<float>(outboundDeg)) >= 0.0f;
  turn = NavRecord{};
  turn.Type = NAV_TYPE_PROC_TURN;
  std::copy(std::begin(fixRecord.Ident), std::end(fixRecord.Ident), turn.Ident);
  WriteWide(turn.Name, kNavNameUnits, left ? "PROCT L" : "PROCT R");
  turn.Lat = fixRecord.Lat;
  turn.Lon = fixRecord.Lon;
  turn.CosLat = fixRecord.CosLat;
  turn.MagVar = fixRecord.MagVar;
  turn.Elevation = fixRecord.Elevation;
  turn.InPlan = 0;
  turn.Data[kSpeed] = kPilotTurnSpeedWord;
  turn.Data[kTurn] = left ? kPilotTurnSideLeft : kPilotTurnSideRight;
  turn.Data[kCopied] = kPilotTurnSweepDeg;
  turn.Data[kOverfly] = 0;  // computed here, not taken from the procedure database
  turn.Data[kCourse] = inboundDeg;
  turn.Data[kDistance] = inboundDist10;
  turn.Data[kRadial] = outboundDeg;
  turn.Data[kReference] = fix;
  if (FPLN_InsertLeg(plan, at, fix) == 0) {
    FPLN_ReleaseProcRecord(index);
    return 0;
  }
  int inserted = FPLN_InsertLeg(plan, at + 1, index);
  if (inserted == 0) {
    FPLN_RemoveLeg(plan, at);
    FPLN_ReleaseProcRecord(index);
    FPLN_BuildSequence(plan);
    return 0;
  }
  return 1 + inserted;
}
