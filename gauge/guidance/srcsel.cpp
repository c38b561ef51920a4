// Source selection: not simulated yet.
#include "guidance/srcsel.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t SRCSEL_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("SRCSEL install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void SRCSEL_SaveState(PanelStateFile&) {}
void SRCSEL_LoadState(PanelStateFile&) {}
