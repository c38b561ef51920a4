// Anti-ice, probe heat and wipers: not simulated yet.
#include "systems/antiice.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t ANTIICE_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("ANTIICE install...");
  return 0;
}
