// Engines and ignition.
//
// Owns the ENG_* words: ENG_N1, ENG_FuelFlow and ENG_Epr, written only by this module (not
// simulated yet: tests set them until the engines land); ENG_DisplayJitter and
// ENG_DisplayJitterSide, seeded by the MASTER start (MASTER_SeedDisplayJitter), then renewed and
// read by this module.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t ENG_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ENG_SaveState(PanelStateFile& file);
void ENG_LoadState(PanelStateFile& file);

// Recomputes the fuel-lever lights.
// A step of the refresh after a saved state is loaded.
void ENG_UpdateFuelLeverLights();

// N1 of engines 1 and 2 in tenths of a percent, written on every engine update.
inline constexpr int kEngineCount = 2;
extern std::array<int32_t, kEngineCount> ENG_N1;
// Fuel flow of engines 1 and 2 in kg per hour, whatever weight unit the pages show; -1 unknown.
extern std::array<int32_t, kEngineCount> ENG_FuelFlow;

// EPR of engines 1 and 2 in hundredths (100 = 1.00), as the autothrottle reads it. Not
// simulated yet: 100, an engine at rest.
extern std::array<double, kEngineCount> ENG_Epr;

// Small offsets the engine displays add to their values: three pairs, one member of each seeded
// at start, and which member that was (0 the first, 1 the second).
inline constexpr int kDisplayJitterCount = 6;
extern std::array<int32_t, kDisplayJitterCount> ENG_DisplayJitter;
extern int32_t ENG_DisplayJitterSide;
