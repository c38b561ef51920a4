// Flight augmentation computer panel: not simulated yet.
#include "guidance/fac.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t FAC_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("FAC install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void FAC_SaveState(PanelStateFile&) {}
void FAC_LoadState(PanelStateFile&) {}
