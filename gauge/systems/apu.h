// Auxiliary power unit.
//
// Owns APU_State, written only by this module.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t APU_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void APU_SaveState(PanelStateFile& file);
void APU_LoadState(PanelStateFile& file);

// The APU's state; 4 and 5 while it is starting.
inline constexpr int32_t kApuStateStarting = 4;
inline constexpr int32_t kApuStateStartingLate = 5;
extern int32_t APU_State;
