// Clock: not simulated yet.
#include "guidance/clock.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t CLOCK_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("CLOCK install...");
  return 0;
}

// Not simulated yet: nothing to recompute.
void CLOCK_RefreshDisplay() {}
