// Autoflight: not simulated yet.
#include "guidance/afcas.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t AFCAS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("AFCAS install...");
  return 0;
}

// Not simulated yet.
void AFCAS_Init() {}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void AFCAS_SaveState(PanelStateFile&) {}
void AFCAS_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void AFCAS_PowerChanged() {}
