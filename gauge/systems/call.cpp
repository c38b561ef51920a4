// Cabin calls and first-officer callouts: not simulated yet.
#include "systems/call.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t CALL_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("CALL install...");
  return 0;
}
