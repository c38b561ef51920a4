// Brakes, autobrake and the key-event hook.
//
// Owns no shared word yet.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t BRAKE_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void BRAKE_SaveState(PanelStateFile& file);
void BRAKE_LoadState(PanelStateFile& file);

// Recomputes the brakes after a power change.
// A step of the refresh after a saved state is loaded.
void BRAKE_PowerChanged();
