// The control and display unit: the CDU module callback, which is also the FMS driver that
// steps the FMS words of fms/fms.h, over the page engine (cdu_engine.h), the entry parsers
// (cdu_parse.h) and the screen with its display gauges (cdu_screen.h).
//
// Owns CDU_DefaultsApplied, CDU_FlightNumber, CDU_CoRouteText, CDU_AutotuneRingPos and
// CDU_PseudoStep, written by this module only (cdu.cpp); a company route loaded by name reaches
// CDU_CoRouteText through the routine the module installs for the flight-plan code.
#pragma once

#include <cstdint>

#include "cdu/cdu_engine.h"
#include "cdu/cdu_screen.h"
#include "fms/fms.h"
#include "platform/gauge_api.h"

// ---------------------------------------------------------------------------------------------
// Words of the CDU module
// ---------------------------------------------------------------------------------------------

// Set once the aircraft-variant defaults were applied; cleared at module start.
extern int32_t CDU_DefaultsApplied;
// The flight number text of the INIT A page.
extern CduText CDU_FlightNumber;
// The company-route name of the INIT A page: at most 9 characters and a terminator.
inline constexpr int kCduCoRouteChars = 9;
extern char16_t CDU_CoRouteText[kCduCoRouteChars + 1];
// Sets CDU_CoRouteText, cut to kCduCoRouteChars characters.
void CDU_SetCoRouteText(const char16_t* name);

// The position in the autotune ring of the station tuned last (0-based).
extern int32_t CDU_AutotuneRingPos;
// The pseudo-waypoint step of the next update, 0 to 18.
extern int32_t CDU_PseudoStep;

// Tunes VOR receiver 0 or 1 for the FMS while the autoflight's navigation source is invalid,
// with CDU_AutotuneFrequency's word.
void CDU_AutotuneVor(int32_t receiver);
// The frequency word the FMS tunes VOR receiver 0 or 1 to: its PROGRESS preselection, else,
// without a station, the next navaid of the autotune ring (the ring position moves on); 0 for
// nothing to send.
int32_t CDU_AutotuneFrequency(int32_t receiver);

// The CDU module callback (33rd in the MASTER order).
int32_t CDU_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
// Puts the FMS and CDU state to its start values; called once at module start.
void CDU_ResetAtModuleInit();
// Applies the defaults of aircraft variant 0, 1 or 2 and resets the FMS.
void CDU_ApplyVariantDefaults(int32_t variant);
