// Fuel system.
//
// Owns no shared word yet.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t FUEL_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void FUEL_SaveState(PanelStateFile& file);
void FUEL_LoadState(PanelStateFile& file);

// Recomputes the fuel lights and quantities.
// A step of the refresh after a saved state is loaded.
void FUEL_Refresh();
