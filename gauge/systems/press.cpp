// Cabin pressurisation: not simulated yet.
#include "systems/press.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t PRESS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("PRESS install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void PRESS_SaveState(PanelStateFile&) {}
void PRESS_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void PRESS_PowerChanged() {}

// Not simulated yet: the cabin stays at sea-level pressure.
int32_t PRESS_CabinAltitude = 0;
