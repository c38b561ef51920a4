// Audio control panel.
//
// Owns no shared word yet.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t ACP_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ACP_SaveState(PanelStateFile& file);
void ACP_LoadState(PanelStateFile& file);
