// IRS mode select unit: not simulated yet.
#include "guidance/msu.h"

#include "core/fs.h"
#include "core/log.h"

// Not simulated yet: logs its install line and clears its start-up window bit, nothing else.
int32_t MSU_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("MSU install...");
  if (message == PANEL_SERVICE_PRE_DRAW) FS_StartupWindowFlags &= ~0x10u;
  return 0;
}
