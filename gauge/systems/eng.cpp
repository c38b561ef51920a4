// Engines and ignition: not simulated yet.
#include "systems/eng.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t ENG_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("ENG install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void ENG_SaveState(PanelStateFile&) {}
void ENG_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void ENG_UpdateFuelLeverLights() {}

// Not simulated yet: the engines are not run, so N1 stays 0 unless a test sets it.
std::array<int32_t, kEngineCount> ENG_N1{};
std::array<int32_t, kEngineCount> ENG_FuelFlow{-1, -1};
// Not simulated yet: an engine at rest.
std::array<double, kEngineCount> ENG_Epr = {100.0, 100.0};

// Seeded at start; the engine displays that renew and read them are not simulated yet.
std::array<int32_t, kDisplayJitterCount> ENG_DisplayJitter{};
int32_t ENG_DisplayJitterSide = 0;
