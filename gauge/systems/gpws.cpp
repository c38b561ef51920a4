// Ground-proximity warning: not simulated yet.
#include "systems/gpws.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t GPWS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("GPWS install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void GPWS_SaveState(PanelStateFile&) {}
void GPWS_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void GPWS_UpdateLights() {}
