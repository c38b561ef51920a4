// Cabin pressurisation.
//
// Owns PRESS_CabinAltitude (not simulated yet: it keeps its start value, which tests set).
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
