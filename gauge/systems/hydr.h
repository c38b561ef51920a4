// Hydraulic power and flight controls.
//
// Owns HYDR_ControlLock, written only by this module.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t HYDR_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void HYDR_SaveState(PanelStateFile& file);
void HYDR_LoadState(PanelStateFile& file);

// Recomputes the hydraulic lights.
// A step of the refresh after a saved state is loaded.
void HYDR_UpdateLights();

// Recomputes the hydraulic displays after a saved state was loaded.
// A step of the refresh after a saved state is loaded.
void HYDR_RefreshAfterLoad();

// The latch of the control lock: 1 while the control lock is engaged with the elevator held
// down.
extern int32_t HYDR_ControlLock;
