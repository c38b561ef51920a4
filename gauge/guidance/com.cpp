// COM radios and ELT panel: not simulated yet.
#include "guidance/com.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t COM_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("COM install...");
  return 0;
}
