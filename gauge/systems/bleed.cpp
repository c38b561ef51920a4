// Bleed air and air conditioning: not simulated yet.
#include "systems/bleed.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t BLEED_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("BLEED install...");
  return 0;
}
