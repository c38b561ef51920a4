// EFIS control panel: not simulated yet.
#include "guidance/efis.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t EFIS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("EFIS install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void EFIS_SaveState(PanelStateFile&) {}
void EFIS_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void EFIS_PublishPanel(int32_t) {}

// Not simulated yet: the selector stays at its start value (DH).
uint8_t EFIS_MinimumsSelector = 2;

// Not simulated yet: the decision height stays at its start value.
int32_t EFIS_DecisionHeight = 0;
