// Inertial reference system display unit: not simulated yet.
#include "guidance/isdu.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t ISDU_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("ISDU install...");
  return 0;
}
