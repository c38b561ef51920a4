// Electrical power: not simulated yet.
#include "systems/elec.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t ELEC_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("ELEC install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void ELEC_SaveState(PanelStateFile&) {}
void ELEC_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void ELEC_UpdateBuses() {}
