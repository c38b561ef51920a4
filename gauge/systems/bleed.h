// Bleed air and air conditioning.
//
// Owns BLEED_AirAvailable and BLEED_StarterDemand (not simulated yet: they keep their no-value
// start values, which tests set until the bleed air lands).
#pragma once

#include <array>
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

// Air in either duct, 0 or 1; also the engines' start air. Not simulated yet: 0 (no air).
extern int32_t BLEED_AirAvailable;
// Each duct pressurised (left, right), 0 or 1. Not simulated yet: 0.
extern std::array<int32_t, 2> BLEED_DuctPressurized;
// The starters' air demand: the engines add 300 when a starter engages and take 300 off (never
// below 0) when one disengages. Not simulated yet: only kept.
inline constexpr int32_t kBleedStarterDemandStep = 300;
extern int32_t BLEED_StarterDemand;
