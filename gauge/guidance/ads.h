// Air data system and standby instruments.
//
// Owns no shared word yet.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t ADS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Sets the air-data altitudes to their start values.
void ADS_InitAltitudes();

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ADS_SaveState(PanelStateFile& file);
void ADS_LoadState(PanelStateFile& file);
