// Landing gear.
//
// Owns LGS_GearLever and LGS_GearDownLocked, written only by this module (not simulated yet:
// tests set them until the landing gear lands).
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t LGS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void LGS_SaveState(PanelStateFile& file);
void LGS_LoadState(PanelStateFile& file);

// The gear lever: 0 up, kGearLeverDown down.
inline constexpr int32_t kGearLeverDown = 16383;
extern int32_t LGS_GearLever;
// 1 while all three gear legs are down and locked. Not simulated yet: 0.
extern int32_t LGS_GearDownLocked;
