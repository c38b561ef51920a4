// Exterior and cockpit lights: not simulated yet.
#include "systems/light.h"

#include "core/log.h"

// Not simulated yet: no test runs until the lights module lands.
int32_t LIGHT_AnnunciatorTest = 0;

// Not simulated yet: logs its install line and nothing else.
int32_t LIGHT_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("LIGHT install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void LIGHT_SaveState(PanelStateFile&) {}
void LIGHT_LoadState(PanelStateFile&) {}
