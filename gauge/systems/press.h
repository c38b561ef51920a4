// Cabin pressurisation.
//
// Owns the PRESS_* words, written only by this module. The bleed air reads PRESS_CabinAltitude
// (the passenger oxygen), PRESS_AutoShutSwitch (the packs) and keeps PRESS_AutoShutSwitch and
// PRESS_RamOpen in its saved block; the cabin calls read PRESS_CabinAltitude.
//
// Some words go by a second name; the name used in code is on the left:
//
//   PRESS_Update                 PRESS_PowerChanged (entry 3 of the power-change notification)
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t PRESS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void PRESS_SaveState(PanelStateFile& file);
void PRESS_LoadState(PanelStateFile& file);

// The pressure controller: once a host tick (a second call in the same tick does nothing), a
// step every 19 ticks. The PRESS update, the power-change notification and the bleed supply
// call it; a step of the refresh after a saved state is loaded.
void PRESS_Update();

// The standard atmosphere, both tables built at compile time and truncated toward zero:
// the pressure altitude (ft) of a pressure in tenths of hPa, from 1050 hPa down in steps of
// 2 hPa (clamped to the table's 425 entries), and the pressure (tenths of hPa) of an altitude,
// from -1000 ft up in steps of 100 ft (clamped to its 391 entries).
int32_t PRESS_AltitudeFromPressure(int32_t pressureTenths);
int32_t PRESS_PressureFromAltitude(int32_t altitudeFt);

// Cabin state. Pressures in tenths of hPa, altitudes in feet, vertical speeds in ft/min.
inline constexpr int32_t kPressSeaLevelPressure = 10132;
extern int32_t PRESS_CabinPressure;
extern int32_t PRESS_DiffPressure;
extern int32_t PRESS_CabinAltitude;
// The cabin's vertical speed (-2000..2000) and the value the gauge shows, which moves one per
// host tick toward it.
extern int32_t PRESS_CabinVS;
extern int32_t PRESS_CabinVSShown;

// The landing altitude selector (-1000..14000 ft) and its reached flag (1 once the cabin has
// been at or above it; the selector clears it).
inline constexpr int32_t kPressLandingAltitudeMin = -1000;
inline constexpr int32_t kPressLandingAltitudeMax = 14000;
extern int32_t PRESS_LandingAltitude;
extern int32_t PRESS_LandingReached;
// The cabin altitude of the last equalisation on the ground; kPressFieldPassed once the
// schedule has passed it.
inline constexpr int32_t kPressFieldPassed = -1000;
extern int32_t PRESS_FieldMark;

// Manual mode: the MAN switch, the lever (0 climb, 1 hold, 2 descend) and the rate (ft/min).
inline constexpr int32_t kPressLeverClimb = 0;
inline constexpr int32_t kPressLeverHold = 1;
inline constexpr int32_t kPressLeverDescend = 2;
inline constexpr int32_t kPressManRateMax = 2000;
extern int32_t PRESS_ManSwitch;
extern int32_t PRESS_ManLever;
extern int32_t PRESS_ManRate;

// The RAM switch; the valve (PRESS_RamOpen) follows it at the next step.
extern int32_t PRESS_RamSwitch;

// The step countdown (0..18) and the host tick of the last step.
inline constexpr int32_t kPressStepTicks = 19;
extern int32_t PRESS_StepCountdown;
extern int32_t PRESS_StepTick;

// The largest differential pressure the controller keeps in automatic and in manual mode.
inline constexpr int32_t kPressMaxDiffAuto = 5145;
inline constexpr int32_t kPressMaxDiffManual = 5269;

// The AIRCON AUTO SHUT switch (1 on: the packs stop on one engine low in the air) and the RAM air
// valve (1 open). The bleed air's saved block keeps both.
extern int32_t PRESS_AutoShutSwitch;
extern int32_t PRESS_RamOpen;

// Mouse handlers (XML commands 143-152).
int32_t PRESS_LandingAltitudeDown(MousePoint* point, uint32_t mouseFlags);  // 143
int32_t PRESS_LandingAltitudeUp(MousePoint* point, uint32_t mouseFlags);    // 144
int32_t PRESS_ManRateDown(MousePoint* point, uint32_t mouseFlags);          // 145
int32_t PRESS_ManRateUp(MousePoint* point, uint32_t mouseFlags);            // 146
int32_t PRESS_ManLeverClimb(MousePoint* point, uint32_t mouseFlags);        // 147
int32_t PRESS_ManLeverHold(MousePoint* point, uint32_t mouseFlags);         // 148
int32_t PRESS_ManLeverDescend(MousePoint* point, uint32_t mouseFlags);      // 149
int32_t PRESS_ManSwitchToggle(MousePoint* point, uint32_t mouseFlags);      // 150
int32_t PRESS_AutoShutToggle(MousePoint* point, uint32_t mouseFlags);       // 151
int32_t PRESS_RamSwitchToggle(MousePoint* point, uint32_t mouseFlags);      // 152
