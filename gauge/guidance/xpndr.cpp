// Transponder and TCAS control panel: not simulated yet.
#include "guidance/xpndr.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t XPNDR_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("XPNDR install...");
  return 0;
}
