// The flight management system's own words: its flight phase and aircraft variant, the approach
// speed, and the words of the FMS pages that are not built yet but that the predictions read.
//
// Owns every FMS_ word, defined in fms.cpp. Who writes them:
//   FMS_FlightPhase      the CDU's FMS driver (cdu.cpp), and the plan editor when the missed
//                        approach becomes the primary plan, through FMS_SetFlightPhase;
//   FMS_AircraftVariant  the CDU's aircraft-variant defaults, through FMS_SetAircraftVariant;
//   FMS_Vapp             the approach-speed prediction (perf.cpp), through FMS_SetApproachSpeed;
//   FMS_PfdIndication    the FMS driver once it is built; the autoflight's vertical commands
//                        clear it through FMS_ClearPfdIndication;
//   FMS_RefLat/Lon       the inertial reference, through FMS_SetReferencePosition;
//   FMS_DragAdvisory     nobody yet: 0 (no advisory) until the descent predictions give one;
//   the page words       (FMS_CruiseTemp to FMS_FlapRetractEntered) their CDU pages once those are
//                        built, through setters of this module; until then they keep their start
//                        values and the predictions (perf.cpp) only read them.
#pragma once

#include <cstdint>

#include "core/units.h"
#include "fms/atmosphere.h"

// ---------------------------------------------------------------------------------------------
// Flight phase and aircraft variant
// ---------------------------------------------------------------------------------------------

// Flight phases of the FMS.
enum FmsFlightPhase : int32_t {
  FMS_PHASE_UNPOWERED = 0,
  FMS_PHASE_STARTING = 1,
  FMS_PHASE_RESET_PENDING = 2,
  FMS_PHASE_PREFLIGHT = 10,
  FMS_PHASE_TAKEOFF = 11,
  FMS_PHASE_INITIAL_CLIMB = 20,
  FMS_PHASE_CLIMB = 30,
  FMS_PHASE_CRUISE = 40,
  FMS_PHASE_DESCENT = 50,
  FMS_PHASE_APPROACH = 60,
  FMS_PHASE_LANDED = 80,
};

extern int32_t FMS_FlightPhase;      // FmsFlightPhase
extern int32_t FMS_AircraftVariant;  // 0 or 1 short body, 2 long body

// The drag advisory the PFD shows: 0 none, 1 add drag, 2 less drag.
extern int32_t FMS_DragAdvisory;

void FMS_SetFlightPhase(int32_t phase);
void FMS_SetAircraftVariant(int32_t variant);

// ---------------------------------------------------------------------------------------------
// Predictions
// ---------------------------------------------------------------------------------------------

// Approach speed (kt) from PERF_ComputeApproachSpeed; -1 until computed.
extern int32_t FMS_Vapp;
void FMS_SetApproachSpeed(int32_t knots);

// The FMS indication the primary flight display shows, -1 none. Not simulated yet: the FMS
// driver sets none; the autoflight's vertical commands clear it.
extern int32_t FMS_PfdIndication;
void FMS_ClearPfdIndication();

// The Mach number of a schedule above its crossover altitude, else its CAS.
double FMS_SpeedAtAltitude(const SpeedSchedule& schedule, int32_t altitudeFt);

// ---------------------------------------------------------------------------------------------
// Words of the pages not built yet
// ---------------------------------------------------------------------------------------------
//
// The INIT pages (cruise temperature), the STRATEGIC page (mode), the FMS driver (default climb
// speed), the approach page (configuration, wind correction), the weight bookkeeping (landing
// weight) and the DES FORECAST page (winds), with the least the predictions read.

extern int32_t FMS_CruiseTemp;            // °C, kNoValue not entered
extern int32_t FMS_CruiseTempEntered;     // 1 when FMS_CruiseTemp was entered
extern int32_t FMS_StrategicMode;         // 2 = MIN TIME
extern SpeedSchedule FMS_ClimbSpeedDefault;
extern int32_t FMS_LandingWeight;         // kg, -1 none
extern int32_t FMS_LandingConfig42;       // 0 flaps 25, 1 flaps 42
extern int32_t FMS_WindCorrection;        // kt
extern int32_t FMS_DescentWindLevels[4][3];  // {altitude ft, direction, speed kt}, kNoValue none
extern int32_t FMS_DescentWindIndex[34];     // per 1000 ft from 2000 ft: level 0..2, -1 none

// The TAKEOFF page's FLP RETR entry: the flap-retraction speed (kt, -1 none) and whether the
// pilot entered it (else the air-data system's table speed applies).
extern int32_t FMS_FlapRetractSpeed;
extern int32_t FMS_FlapRetractEntered;

// The take-off reference position (micro-degrees, kNoValue until one is handed over), which the
// inertial reference hands over when an alignment ends with a position entered.
extern int32_t FMS_RefLat;
extern int32_t FMS_RefLon;
void FMS_SetReferencePosition(int32_t latMicroDeg, int32_t lonMicroDeg);
