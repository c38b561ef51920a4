// Cabin pressurisation.
//
// Owns PRESS_CabinAltitude, PRESS_AutoShutSwitch and PRESS_RamOpen (not simulated yet: they keep
// their start values, which tests set).
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t PRESS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void PRESS_SaveState(PanelStateFile& file);
void PRESS_LoadState(PanelStateFile& file);

// Recomputes the pressurisation after a power change.
// A step of the refresh after a saved state is loaded.
void PRESS_PowerChanged();

// The cabin altitude in feet. Not simulated yet: 0 (the cabin at sea-level pressure).
extern int32_t PRESS_CabinAltitude;

// The AIRCON AUTO SHUT switch (1 on: the packs stop on one engine low in the air) and the RAM air
// valve (1 open). The bleed air's saved block keeps both. Not simulated yet: 0.
extern int32_t PRESS_AutoShutSwitch;
extern int32_t PRESS_RamOpen;
