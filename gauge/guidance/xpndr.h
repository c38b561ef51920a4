// Transponder and TCAS control panel.
//
// Owns no shared word yet.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t XPNDR_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void XPNDR_SaveState(PanelStateFile& file);
void XPNDR_LoadState(PanelStateFile& file);

// One step of the selected transponder's mode machine; -1 requests the current mode.
// A step of the refresh after a saved state is loaded.
void XPNDR_Refresh(int32_t request);
