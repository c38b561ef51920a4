// Flight warning system: not simulated yet.
#include "systems/fws.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t FWS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("FWS install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void FWS_SaveState(PanelStateFile&) {}
void FWS_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void FWS_UpdateMduInopAlert() {}
