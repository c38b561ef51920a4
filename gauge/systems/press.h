// Cabin pressurisation.
//
// Owns no shared word yet.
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
