// Fire protection: not simulated yet.
#include "systems/fire.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t FIRE_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("FIRE install...");
  return 0;
}
