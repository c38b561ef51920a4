// System annunciator panel: not simulated yet.
#include "systems/sap.h"

#include "core/log.h"

std::array<int32_t, kSapWordCount> SAP_AnnunciatorWords{};

// Not simulated yet: logs its install line and nothing else.
int32_t SAP_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("SAP install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void SAP_SaveState(PanelStateFile&) {}
void SAP_LoadState(PanelStateFile&) {}
