// Fuel system: not simulated yet.
#include "systems/fuel.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t FUEL_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("FUEL install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void FUEL_SaveState(PanelStateFile&) {}
void FUEL_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void FUEL_Refresh() {}

// Not simulated yet: the blink timing stands still in its lit half.
int32_t FUEL_BlinkPhase = 0;
std::array<int32_t, kFuelTankCount> FUEL_TankQuantity{-1, -1, -1};
std::array<int32_t, kEngineFeedCount> FUEL_FeedAvailable{1, 1};
