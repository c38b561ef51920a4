// Flight warning system.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t FWS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void FWS_SaveState(PanelStateFile& file);
void FWS_LoadState(PanelStateFile& file);

// Raises or clears the MDU inoperative alert from bus power.
// A step of the refresh after a saved state is loaded.
void FWS_UpdateMduInopAlert();
