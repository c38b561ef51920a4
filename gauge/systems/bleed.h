// Bleed air and air conditioning.
//
// Owns no shared word yet.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t BLEED_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void BLEED_SaveState(PanelStateFile& file);
void BLEED_LoadState(PanelStateFile& file);

// Recomputes the bleed-air supply after a power change.
// A step of the refresh after a saved state is loaded.
void BLEED_PowerChanged();

// Recomputes the air-conditioning inoperative texts.
// A step of the refresh after a saved state is loaded.
void BLEED_UpdateAircondInop();

// Recomputes the pack noise.
// A step of the refresh after a saved state is loaded.
void BLEED_UpdatePackSound();
