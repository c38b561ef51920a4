// Lateral and vertical guidance outputs: what the autoflight flies and the displays show of the
// primary plan, and the tests the FMS driver and the autoflight ask.
//
// Owns VOR_Receivers (the five navigation-receiver records), the VNAV_* words and GUID_Cockpit,
// defined in guidance.cpp. Who writes them:
//   VOR_Receivers[0..2]  the VOR/ILS receivers (vor.cpp) and the EFIS panel's autotune switch;
//   VOR_Receivers[3..4]  the lateral guidance here (the FMS records, LnavOutputs);
//   VNAV_*               the vertical guidance here;
//   GUID_Cockpit         the CDU's FMS driver, through GUID_SetCockpitWords on every update.
#pragma once

#include <array>
#include <cstdint>

#include "fms/flightplan.h"

// ---------------------------------------------------------------------------------------------
// Navigation receiver records
// ---------------------------------------------------------------------------------------------
//
// Three radio receivers (0 VOR 1, 1 VOR 2, 2 ILS) and, behind them in the same layout, the FMS's
// two lateral guidance records (LnavOutputs): 3 the active leg, 4 the next leg. Readers of the
// receivers find the FMS legs as receivers 3 and 4. In the FMS records the fields mean:
//
//   SelectedFreq    TurnDirection: 1 left, 2 right, 0 none (active leg only)
//   CourseF         DesiredTrack, degrees magnetic [0, 360)
//   Bearing10       bearing to the fix x 10, degrees magnetic
//   ToFrom          2 TO, 1 FROM
//   StationMagVar   the fix's magnetic variation
//   Dme10           distance to the fix x 10, truncated
//   GlideSlope      CrossTrack10: cross-track error x 10 (NM), clamped to +-99, negative right
//                   of the track; kLnavNoCrossTrack while the plan has fewer than 3 legs
//   StationIndex    ToFixIndex: the fix's NAV_Records index (DmeIndex the same)
//   DistanceToGo    distance to the fix (NM), active leg only

inline constexpr int kNavReceiverRecords = 5;
inline constexpr int kLnavActiveLeg = 3;
inline constexpr int kLnavNextLeg = 4;
inline constexpr float kNavNoGlideSlope = 134217728.0f;
inline constexpr float kLnavNoCrossTrack = -255.0f;
inline constexpr int kNavReceiverIdentUnits = 5;

struct NavReceiver {
  uint32_t ActiveFreq = 0;         // BCD without the leading 1: 0x0800 is 108.00 MHz
  uint32_t SelectedFreq = 0;       // set with the knobs (BCD)
  float CourseF = 0.0f;            // course the deviation is taken from, degrees
  int32_t Course = 0;              // selected course, degrees 1..360
  uint8_t Autotune = 0;            // VOR: 1 while the FMS tunes it; ILS: 1 while the autoflight locks it
  float Bearing10 = -1.0f;         // bearing to the station x 10, degrees; -1 none
  float Deviation = -255.0f;       // course deviation -127..127; -255 none
  uint8_t ToFrom = 0;              // 0 none, 1 FROM, 2 TO
  char16_t Ident[kNavReceiverIdentUnits] = {u'-', u'-', u'-', u'-', 0};
  float StationMagVar = 0.0f;      // degrees
  int32_t DmeAux = 0;
  int32_t Dme10 = -1;              // DME distance, tenths of a NM; -1 none
  char16_t DmeIdent[kNavReceiverIdentUnits] = {u'-', u'-', u'-', u'-', 0};
  uint32_t TunedFreqCopy = 0;
  float GlideSlope = kNavNoGlideSlope;  // VOR: the marker; ILS: glideslope deviation
  int32_t StationIndex = -1;       // NAV_Records index of the bearing station, -1 none
  int32_t DmeIndex = -1;           // NAV_Records index of the DME station, -1 none
  const int32_t* PowerWord = nullptr;  // the bus word that powers the receiver
  float DistanceToGo = 0.0f;       // NM, FMS records only
};
extern std::array<NavReceiver, kNavReceiverRecords> VOR_Receivers;

// ---------------------------------------------------------------------------------------------
// Vertical guidance outputs
// ---------------------------------------------------------------------------------------------

inline constexpr int32_t kVnavApproachVs = -500;  // ft/min on the final approach path
extern int32_t VNAV_ProfileAltitude;  // ft, kNoValue when there is none
extern int32_t VNAV_Deviation;        // ft, profile minus present altitude (negative: high)
extern int32_t VNAV_TargetVs;         // ft/min

// ---------------------------------------------------------------------------------------------
// What the guidance reads of the cockpit
// ---------------------------------------------------------------------------------------------
//
// The flight management layer reads no cockpit module: the CDU's FMS driver hands these words
// down on every update, before it runs the sequencing and the guidance.

struct GuidanceCockpitWords {
  int32_t AircraftLat = 0;         // micro-degrees, the aircraft's true position
  int32_t AircraftLon = 0;
  int32_t AutoflightAltitude = 0;  // ft, the air data of the side the autoflight uses
  int32_t VerticalSpeed = 0;       // ft/min, the same side's
  int32_t IrsGroundSpeed = 0;      // kt
  int32_t VerticalMode = 0;        // the autoflight's vertical mode
  int32_t SelectedAltitude = 0;    // ft, the autoflight's selected altitude
  int32_t FuelOnBoard = 0;         // kg: the three tanks and the FUEL PRED correction
  int32_t OutsideAirTemp = 0;      // deg C
};
extern GuidanceCockpitWords GUID_Cockpit;
void GUID_SetCockpitWords(const GuidanceCockpitWords& words);

// ---------------------------------------------------------------------------------------------
// Guidance
// ---------------------------------------------------------------------------------------------

// Vertical modes the guidance tests.
inline constexpr int32_t kVerticalModeDescentPath = 0x47;  // the final approach path
inline constexpr int32_t kVerticalModeProfileLimit = 70;
inline constexpr int32_t kVerticalModeDescendNow = 71;

// Results of GUID_CheckTopOfDescent.
enum GuidTopOfDescent : int32_t {
  GUID_TOD_BELOW = 0,
  GUID_TOD_DESCEND_NOW = 1,
  GUID_TOD_ABOVE = 2,
  GUID_TOD_PAST = 3,
};

// The lateral outputs and the primary plan's DistanceFlown, ToBearing10 and ToDistance10 from
// the FMS position.
void GUID_UpdateLateral();
// The VNAV outputs on the primary plan.
void GUID_UpdateVertical();
// The descent-profile altitude (ft) at a distance (NM) from the origin of the primary plan.
int32_t GUID_ProfileAltitudeAt(float distanceNm);
// Whether the descent begins now (GuidTopOfDescent).
int32_t GUID_CheckTopOfDescent();
// 1 when the autoflight is to stop flying the plan after a sequencing (the plan ends within
// three legs, a discontinuity follows, or the aircraft is far from the leg after next).
int GUID_CheckLookAheadFix(const FlightPlan* plan);
// Does nothing; the autoflight calls it.
void GUID_NoOp();
