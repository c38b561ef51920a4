// Fuel system.
//
// Owns FUEL_BlinkPhase, FUEL_TankQuantity and FUEL_FeedAvailable, written only by this module (not
// simulated yet: tests set them until the fuel system lands).
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t FUEL_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void FUEL_SaveState(PanelStateFile& file);
void FUEL_LoadState(PanelStateFile& file);

// Recomputes the fuel lights and quantities.
// A step of the refresh after a saved state is loaded.
void FUEL_Refresh();

// The shared blink timing, 0 to 15, advanced on every fuel update; lights that flash are lit
// while it is below kBlinkPhaseLitBelow.
inline constexpr int32_t kBlinkPhaseCount = 16;
inline constexpr int32_t kBlinkPhaseLitBelow = 8;
extern int32_t FUEL_BlinkPhase;

// The three tank quantities (left, centre, right) in kg, whatever weight unit the pages show;
// -1 while unknown. Not simulated yet: tests set them.
inline constexpr int kFuelTankCount = 3;
extern std::array<int32_t, kFuelTankCount> FUEL_TankQuantity;

// 1 while fuel pressure reaches an engine (engine 1, engine 2); the fuel-pressure alerts read it.
// Not simulated yet: both engines have pressure.
inline constexpr int kEngineFeedCount = 2;
extern std::array<int32_t, kEngineFeedCount> FUEL_FeedAvailable;
