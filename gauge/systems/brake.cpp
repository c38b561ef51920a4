// Brakes, autobrake and the key-event hook: not simulated yet.
#include "systems/brake.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t BRAKE_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("BRAKE install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void BRAKE_SaveState(PanelStateFile&) {}
void BRAKE_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void BRAKE_PowerChanged() {}
