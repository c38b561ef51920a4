// Audio control panel: not simulated yet.
#include "guidance/acp.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t ACP_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("ACP install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void ACP_SaveState(PanelStateFile&) {}
void ACP_LoadState(PanelStateFile&) {}
