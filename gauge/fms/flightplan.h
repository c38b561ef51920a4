// Flight plans and legs: the three plans of the flight management system, their leg records,
// the display sequence with its pseudo-waypoints, and the recompute every plan change ends with.
//
// Owns FPLN_Primary, FPLN_MissedApproach, FPLN_Alternate and FPLN_AirData, defined in
// flightplan.cpp. The flight-plan code alone writes them: this module (start values, distances,
// constraints, display sequence) and the plan editor (fpln_edit.h); the CDU sets the INIT
// page's cruise altitude through FPLN_SetCruiseAltitude, and every other module reads. The
// plan code also names the pseudo-waypoint records of the navigation database's spare blocks.
#pragma once

#include <cstdint>

#include "fms/atmosphere.h"
#include "fms/navdb.h"

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

constexpr int FPLN_MAX_LEGS = 256;        // legs a plan can hold (LegCount 0 to 256)
constexpr int FPLN_PSEUDO_FIRST = 256;    // first pseudo leg
constexpr int FPLN_PSEUDO_LEGS = 9;       // pseudo legs 256 to 264
constexpr int FPLN_LEG_SLOTS = FPLN_MAX_LEGS + FPLN_PSEUDO_LEGS;
constexpr int FPLN_PROFILE_POINTS = 8;
constexpr int FPLN_VIA_UNITS = 8;         // 7 characters and a terminator
constexpr int FPLN_SPEED_TEXT_UNITS = 4;
constexpr int FPLN_ALT_TEXT_UNITS = 7;

constexpr int32_t FPLN_NO_VALUE = -1;
constexpr float FPLN_MIN_LEG_NM = 0.3f;   // no leg is shorter
constexpr int32_t FPLN_WINDOW_FLOOR_FT = -2000;
constexpr int32_t FPLN_AT_WINDOW_FT = 25;  // an at-constraint allows this much below

// Pseudo legs.
enum FplnPseudoLeg : int32_t {
  FPLN_LEG_CLIMB_LIMIT = 256,
  FPLN_LEG_TOP_OF_CLIMB = 257,
  FPLN_LEG_TOP_OF_DESCENT = 258,
  FPLN_LEG_DESCENT_LIMIT = 259,
  FPLN_LEG_CLIMB_LEVEL_OFF = 260,
  FPLN_LEG_DESCENT_LEVEL_OFF = 261,
  FPLN_LEG_CLIMB_FLIGHT_LEVEL = 262,
  FPLN_LEG_DESCENT_FLIGHT_LEVEL = 263,
  FPLN_LEG_INTERCEPT = 264,
};

// Pseudo-waypoint slots behind the database records (NAV_RecordCount + slot).
constexpr int32_t FPLN_SLOT_TURN_POINT = 12;
constexpr int32_t FPLN_SLOT_PRESENT_POSITION = 13;
constexpr int32_t FPLN_SLOT_INTERCEPT = 30;

// Record kinds of the pseudo-waypoints and the procedure legs the plan code treats apart.
constexpr int32_t FPLN_KIND_SPEED_LIMIT = 51;
constexpr int32_t FPLN_KIND_PROFILE_POINT = 52;
constexpr int32_t FPLN_KIND_LEVEL_OFF = 53;
constexpr int32_t FPLN_KIND_FLIGHT_LEVEL = 54;
constexpr int32_t FPLN_KIND_STOP = 56;
constexpr int32_t FPLN_KIND_HOLD_TO_ALT = 15;

enum FplnViaKind : int32_t { FPLN_VIA_DIRECT = 0, FPLN_VIA_SID = 1, FPLN_VIA_STAR = 2, FPLN_VIA_APPROACH = 3 };
enum FplnAltKind : int32_t { FPLN_ALT_AT_OR_ABOVE = 0, FPLN_ALT_AT = 1, FPLN_ALT_AT_OR_BELOW = 2 };

// The turn at a fix onto the next leg. Positions in micro-degrees (absolute once stored).
struct LegTurnArc {
  int32_t Valid;
  int32_t StartLat, StartLon;
  int32_t EndLat, EndLon;
  int32_t CentreLat, CentreLon;
  int32_t Radius;      // micro-degrees of arc
  int32_t Direction;   // 0 right, 1 left
  float StartAngle;    // degrees, centre to start point
  float SweptAngle;    // degrees, end minus start folded into [-180, 180)
  float Angle1;        // arc legs: the leg's courses
  float Angle2;
};

struct FlightPlanLeg {
  int32_t Nav;         // NAV_Records index of the fix the leg ends at
  int32_t Marker;      // non-zero: a discontinuity repeating the fix before
  int32_t Shown;
  int32_t Flag;        // 0 on hidden hold-entry legs added while sequencing
  char16_t ViaName[FPLN_VIA_UNITS];
  int32_t ViaKind;     // FplnViaKind
  float Course;        // degrees true from the previous fix
  float CosLat;
  float CumDistance;   // NM from the origin
  float Distance;      // NM from the previous fix, at least FPLN_MIN_LEG_NM
  float TurnDistance;  // NM, turn anticipation, at most 8
  int32_t PredAltitude;  // ft
  int32_t PredTime;      // minutes from the origin
  int32_t Eta;           // hours x 256 + minutes
  SpeedSchedule PredSpeed;
  SpeedSchedule TargetSpeed;
  int32_t FuelUsed;
  int32_t Efob;
  int32_t AltLow;        // ft
  int32_t AltHigh;       // ft
  int32_t AltConstraint; // ft
  SpeedSchedule SpeedLimit;
  SpeedSchedule SpeedConstraint;
  char16_t SpeedText[FPLN_SPEED_TEXT_UNITS];
  char16_t AltText[FPLN_ALT_TEXT_UNITS];
  int32_t HasSpeedConstraint;
  int32_t HasAltConstraint;
  int32_t AltConstraintKind;  // FplnAltKind
  int32_t Overfly;
  LegTurnArc Turn[2];         // [1] serves arc legs
  int32_t TurnValid;
  int32_t Sat;                // deg C, kNoValue none
  int32_t WindSpeed;          // kt, -1 unknown
  int32_t WindDir;            // degrees
  int32_t DescentWindSpeed;
  int32_t DescentWindDir;
  int32_t WindEntered;
  int32_t HoldGroup;          // -1, or the plan index where the hold was inserted
  int32_t Segment;            // 0 climb, 1 cruise, 2 descent
  float VnavDistance;
  int32_t VnavValue;
};

struct FlightPlan {
  int32_t Origin;
  int32_t OriginRunway;
  int32_t Destination;
  int32_t DestinationRunway;
  float TotalDistance;
  float DistanceFlown;
  int32_t TripFuel;
  int32_t TripTime;
  int32_t CruiseAltitude;
  int32_t MaxAltitude;
  int32_t OptAltitude;
  int32_t PseudoBase;
  FlightPlanLeg* Legs;        // FPLN_LEG_SLOTS legs
  int32_t LegCount;
  int32_t* SeqList;           // FPLN_LEG_SLOTS entries
  int32_t SeqCount;
  int32_t SeqPrevPos;
  int32_t SeqActivePos;
  int32_t ToBearing10;
  int32_t ToDistance10;
  int32_t ActiveLeg;
  int32_t EtaRefLeg;
  float ProfileDist[FPLN_PROFILE_POINTS];
};

// ---------------------------------------------------------------------------------------------
// Shared state
// ---------------------------------------------------------------------------------------------

extern FlightPlan FPLN_Primary;
extern FlightPlan FPLN_MissedApproach;
extern FlightPlan FPLN_Alternate;

// The air data and inertial wind the plan code reads (hold exits, the actuals of a passed leg).
// The air-data system hands its side-1 record's altitude and airspeed and IRS 1's wind over on
// each of its updates; kNoValue where the word has no value.
struct FplnAirData {
  int32_t Adc1Altitude = 0;  // ft
  int32_t Adc1Speed = 0;     // kt x 10
  int32_t IrsWindDir = 0;    // degrees
  int32_t IrsWindSpeed = 0;  // kt
};
extern FplnAirData FPLN_AirData;
void FPLN_SetAirData(int32_t adc1AltitudeFt, int32_t adc1SpeedKt10, int32_t irsWindDirDeg, int32_t irsWindSpeedKt);

// ---------------------------------------------------------------------------------------------
// Set-up and access
// ---------------------------------------------------------------------------------------------

// Points the three plans at their storage and gives them their start values; sets up the
// pseudo-waypoint records when the database is loaded. Called with the aircraft defaults.
void FPLN_InitPlans();
// Sets the time (hours x 256 + minutes) a plan's leg i was flown at: the FMS driver stamps the
// origin at takeoff.
void FPLN_SetLegEta(FlightPlan* plan, int32_t i, int32_t eta);
// Sets a plan's cruise altitude (ft), as the INIT page enters it.
void FPLN_SetCruiseAltitude(FlightPlan* plan, int32_t altitudeFt);
// The same, and every leg without an altitude constraint gets it as its upper altitude.
void FPLN_ApplyCruiseAltitude(FlightPlan* plan, int32_t altitudeFt);
// Sets (1) or clears (0) the InPlan mark of every database record a leg of the plan uses.
void FPLN_MarkPlanRecords(const FlightPlan* plan, uint8_t mark);

// True when `nav` names a record of NAV_Records.
bool FPLN_ValidRecord(int32_t nav);
// The record of leg i (0 to FPLN_LEG_SLOTS - 1), or null when the leg or its fix is unresolved.
NavRecord* FPLN_LegRecord(const FlightPlan* plan, int32_t i);
// The kind of leg i's record, NAV_TYPE_EMPTY when unresolved.
int32_t FPLN_LegKind(const FlightPlan* plan, int32_t i);

// Distance and Course of leg i from the fix of leg i - 1 (variation 0): a non-finite distance
// becomes `nonFinite`, and a distance below 0.3 NM becomes 0.3 NM with the course of leg i - 1.
void FPLN_LegFromPrevious(FlightPlan* plan, int32_t i, float nonFinite);

// ---------------------------------------------------------------------------------------------
// Bookkeeping
// ---------------------------------------------------------------------------------------------

void FPLN_SumDistances(FlightPlan* plan);
void FPLN_ApplyLegConstraints(FlightPlan* plan);
// Rebuilds the display sequence with the pseudo legs, propagates ETA and fuel and tells the
// pages that show the plans (SequenceRebuilt below).
void FPLN_BuildSequence(FlightPlan* plan);
void FPLN_PropagateEta(FlightPlan* plan, int32_t i);
void FPLN_PropagateFuel(FlightPlan* plan, int32_t i);
// The recompute every plan change ends with, and the one of the primary and alternate plans with
// the alternate's cruise level between them. Both run the predictions and are defined with them
// (pred.cpp).
void FPLN_Recompute(FlightPlan* plan);
void FPLN_RecomputeAll();

// ---------------------------------------------------------------------------------------------
// The pages that show the plans
// ---------------------------------------------------------------------------------------------
//
// The CDU keeps words of its own that follow the plans: the F-PLN pages' scroll and the takeoff
// speeds. The plan code says when they must follow a change by calling routines of the CDU,
// which the CDU installs as the module loads; so the CDU's words are written by the CDU alone,
// and the plan code knows nothing of its pages. A call while none is installed does nothing.

struct FplnPageRoutines {
  void (*SequenceRebuilt)() = nullptr;  // a plan's display sequence was rebuilt
  void (*PlanRestarted)() = nullptr;    // a plan went back to its origin and destination
  void (*RouteChanged)() = nullptr;     // the displays are to draw the plans' route again
};
void FPLN_InstallPageRoutines(const FplnPageRoutines& routines);
// Calls the PlanRestarted routine (FPLN_ResetToOriginDestination).
void FPLN_TellPagesPlanRestarted();
// Calls the RouteChanged routine (after a recompute of every plan, a passed altitude leg).
void FPLN_TellRouteChanged();

// The INIT pages' words that the predictions and the company-route loader change, reached the
// same way: the CDU installs these routines as the module loads. Without one installed, a cruise
// altitude goes straight to the plan and the other requests do nothing.
struct FplnProfileRoutines {
  void (*SetCruiseAltitude)(FlightPlan* plan, int32_t altitudeFt) = nullptr;  // the CRZ FL entry
  void (*RefreshCruiseLevelTexts)() = nullptr;  // the pages' cruise-level texts
  void (*CruiseAltitudeInvalid)() = nullptr;    // the primary plan cannot reach its cruise altitude
  void (*CoRouteLoaded)(const char16_t* name) = nullptr;  // a company route was loaded by name
};
void FPLN_InstallProfileRoutines(const FplnProfileRoutines& routines);
const FplnProfileRoutines& FPLN_ProfileRoutines();
