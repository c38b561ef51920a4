// Bleed air and air conditioning: not simulated yet.
#include "systems/bleed.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t BLEED_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("BLEED install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void BLEED_SaveState(PanelStateFile&) {}
void BLEED_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void BLEED_PowerChanged() {}

// Not simulated yet: nothing to recompute.
void BLEED_UpdateAircondInop() {}

// Not simulated yet: nothing to recompute.
void BLEED_UpdatePackSound() {}

// Not simulated yet: no start air; the demand is only kept.
int32_t BLEED_AirAvailable = 0;
int32_t BLEED_StarterDemand = 0;
std::array<int32_t, 2> BLEED_DuctPressurized{};
