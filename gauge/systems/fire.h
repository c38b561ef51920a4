// Fire protection.
//
// Owns FIRE_HandleState, FIRE_ApuDischargeSwitch and FIRE_ApuBottle, written only by this module (not simulated yet: tests set it until
// the fire protection lands).
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t FIRE_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void FIRE_SaveState(PanelStateFile& file);
void FIRE_LoadState(PanelStateFile& file);

// The engine fire handles, engine 1 then engine 2: 0 stowed, 1 pulled. Not simulated yet: both
// stowed.
extern std::array<int32_t, 2> FIRE_HandleState;

// The APU's discharge switch (1 discharged) and its extinguisher bottle in units (full at
// kFireApuBottleFull); the APU runs only while the switch is off and the bottle full. Not
// simulated yet: the switch off, the bottle full.
inline constexpr int32_t kFireApuBottleFull = 20;
extern int32_t FIRE_ApuDischargeSwitch;
extern int32_t FIRE_ApuBottle;
