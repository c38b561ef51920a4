// Anti-ice, probe heat and wipers.
//
// Owns no shared word yet.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t ANTIICE_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ANTIICE_SaveState(PanelStateFile& file);
void ANTIICE_LoadState(PanelStateFile& file);

// Recomputes the anti-ice inoperative texts.
// A step of the refresh after a saved state is loaded.
void ANTIICE_UpdateInopTexts();
