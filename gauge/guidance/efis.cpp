// EFIS control panel: not simulated yet.
#include "guidance/efis.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t EFIS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("EFIS install...");
  return 0;
}
