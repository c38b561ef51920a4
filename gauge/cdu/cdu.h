// The control and display unit: the CDU module callback and the FMS words it keeps, the page
// engine (cdu_engine.h), the entry parsers (cdu_parse.h) and the screen with its display
// gauges (cdu_screen.h).
#pragma once

#include <cstdint>

#include "cdu/cdu_engine.h"
#include "cdu/cdu_screen.h"
#include "platform/gauge_api.h"

// ---------------------------------------------------------------------------------------------
// FMS words kept by the CDU module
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

extern int32_t FMS_FlightPhase;
// 0 or 1 short body, 2 long body.
extern int32_t FMS_AircraftVariant;
// The FMS position, micro-degrees.
extern int32_t NAV_FmsLat;
extern int32_t NAV_FmsLon;
// Set once the aircraft-variant defaults were applied; cleared at module start.
extern int32_t CDU_DefaultsApplied;
// The flight number text of the INIT A page.
extern CduText CDU_FlightNumber;

// The CDU module callback (33rd in the MASTER order).
int32_t CDU_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
// Puts the FMS and CDU state to its start values; called once at module start.
void CDU_ResetAtModuleInit();
// Applies the defaults of aircraft variant 0, 1 or 2 and resets the FMS.
void CDU_ApplyVariantDefaults(int32_t variant);

// Gauge callbacks of the four CDU display gauges.
int32_t CDU_DISP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t CDU_DISP_2_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t CDU_DISP_M_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
int32_t CDU_DISP_VCP_GaugeCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// The drawing surface element of each CDU display gauge.
extern ElementHeader* CDU_DISP_Elements;
extern ElementHeader* CDU_DISP_2_Elements;
extern ElementHeader* CDU_DISP_M_Elements;
extern ElementHeader* CDU_DISP_VCP_Elements;
