// IRS mode select unit: not simulated yet.
#include "guidance/msu.h"

#include "core/log.h"

// Not simulated yet: logs its install line, nothing else.
int32_t MSU_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("MSU install...");
  return 0;
}
