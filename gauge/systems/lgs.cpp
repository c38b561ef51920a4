// Landing gear: not simulated yet.
#include "systems/lgs.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t LGS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("LGS install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void LGS_SaveState(PanelStateFile&) {}
void LGS_LoadState(PanelStateFile&) {}

// Not simulated yet: the lever stays up.
int32_t LGS_GearLever = 0;
// Not simulated yet: the gear is never down and locked.
int32_t LGS_GearDownLocked = 0;
