// Audio/voice recorder panel: not simulated yet.
#include "guidance/avp.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t AVP_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("AVP install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void AVP_SaveState(PanelStateFile&) {}
void AVP_LoadState(PanelStateFile&) {}
