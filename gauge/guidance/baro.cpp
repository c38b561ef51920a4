// Baro setting: not simulated yet.
#include "guidance/baro.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t BARO_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("BARO install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void BARO_SaveState(PanelStateFile&) {}
void BARO_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void BARO_FormatWindows() {}
