// Electrical power.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t ELEC_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ELEC_SaveState(PanelStateFile& file);
void ELEC_LoadState(PanelStateFile& file);

// Recomputes every bus word from the sources and switches, then tells the modules that power
// changed.
// A step of the refresh after a saved state is loaded.
void ELEC_UpdateBuses();
