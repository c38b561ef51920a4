// Flight warning system: not simulated yet.
#include "systems/fws.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t FWS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("FWS install...");
  return 0;
}
