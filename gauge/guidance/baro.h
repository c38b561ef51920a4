// Baro setting.
//
// Owns no shared word yet.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t BARO_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void BARO_SaveState(PanelStateFile& file);
void BARO_LoadState(PanelStateFile& file);

// Formats both baro windows and publishes their digits.
// A step of the refresh after a saved state is loaded.
void BARO_FormatWindows();
