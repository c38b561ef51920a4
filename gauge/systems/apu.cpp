// Auxiliary power unit: not simulated yet.
#include "systems/apu.h"

#include "core/fs.h"
#include "core/log.h"

// Not simulated yet: logs its install line and takes its part in bringing up the start-up
// pop-up windows, nothing else.
int32_t APU_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("APU install...");
  if (message == PANEL_SERVICE_PRE_UPDATE && FS_StartupWindowFlags != 0) FS_RestorePanelWindows();
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void APU_SaveState(PanelStateFile&) {}
void APU_LoadState(PanelStateFile&) {}

// Not simulated yet: the APU stays off.
int32_t APU_State = 0;
