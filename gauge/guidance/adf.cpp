// ADF receivers: not simulated yet.
#include "guidance/adf.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t ADF_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("ADF install...");
  return 0;
}

// Not simulated yet.
void ADF_ResetTuning() {}

// Not simulated yet: no frequency is sent.
void ADF_SendFrequencies() {}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void ADF_SaveState(PanelStateFile&) {}
void ADF_LoadState(PanelStateFile&) {}
