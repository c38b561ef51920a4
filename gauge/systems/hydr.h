// Hydraulic power and flight controls.
//
// Owns HYDR_ControlLock, HYDR_FlapIndex, HYDR_FlapFraction and HYDR_FlapAngle, written only by
// this module (the flap words are not simulated yet: tests set them until the flaps land).
#pragma once

#include <array>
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

// The flaps: the position index (0 with the flaps fully up, else 1 to 4, the detent at or above
// the flap angle) and the segment index (0 to 3, the detent below it).
inline constexpr int kFlapSegmentLast = 3;
extern std::array<int32_t, 2> HYDR_FlapIndex;
// The flaps' progress from the segment's lower detent to the next, 0 to 1.
extern float HYDR_FlapFraction;
// The flap angle in whole degrees, -1 while there is none (the PFD's flap box shows it). Not
// simulated yet: -1.
inline constexpr int32_t kHydrNoFlapAngle = -1;
extern int32_t HYDR_FlapAngle;
