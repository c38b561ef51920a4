// Fuel system: not simulated yet.
#include "systems/fuel.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t FUEL_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("FUEL install...");
  return 0;
}
