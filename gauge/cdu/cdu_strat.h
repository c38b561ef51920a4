// The speed pages of the CDU: STRATEGIC (page 9), where the pilot chooses the flight's speed
// strategy (ECON from the cost index, MIN FUEL, MIN TIME), and TACTICAL (page 10), where the
// speed of the present phase alone is overridden (the strategic speed, the maximum-performance
// speed or a selected speed) and the time and distance to a level (PRED TO) are predicted.
//
// Owns CDU_SelectedSpeed and CDU_SelectedIsMach, written by this module's routines only
// (cdu_strat.cpp). The speed words the pages set (the strategy, its schedules, the tactical mode
// and schedules, the cost index and the PRED TO level) belong to fms.h; every change is followed
// by a recompute of the plans.
#pragma once

#include <cstdint>

#include "fms/atmosphere.h"

// The TACTICAL page's selected speed (CAS -1: none) and whether it was typed as a Mach number.
extern SpeedSchedule CDU_SelectedSpeed;
extern int32_t CDU_SelectedIsMach;

// Takes the scratchpad as a cost index (a whole number 1 to 100): it is stored, shown on INIT A
// and STRATEGIC, the scratchpad is cleared and ECON chosen. Anything else shows "NOT ALLOWED"
// and changes nothing. 1 taken, 0 refused.
int32_t CDU_TakeCostIndexEntry();
// Chooses ECON, the strategy of a new cost index, with its speeds, and recomputes the plans.
void CDU_StrategicChooseFirst();

// The page templates (run by the FMS reset, which also resets the strategy, the tactical
// speeds and the selected speed), enter routines and line-select handlers.
void CDU_InitStrategicPage();
void CDU_InitTacticalPage();
int32_t CDU_EnterStrategicPage();
int32_t CDU_EnterTacticalPage();
int32_t CDU_StrategicPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_TacticalPageLsk(int32_t key, uint32_t mouseFlags);
