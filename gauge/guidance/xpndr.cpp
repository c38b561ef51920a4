// Transponder and TCAS control panel: not simulated yet.
#include "guidance/xpndr.h"

#include <algorithm>

#include "core/fs.h"
#include "core/log.h"

// Not simulated yet: logs its install line and takes its part in bringing up the start-up
// pop-up windows, nothing else.
int32_t XPNDR_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("XPNDR install...");
  if (message == PANEL_SERVICE_PRE_UPDATE && FS_StartupWindowFlags != 0) FS_RestorePanelWindows();
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void XPNDR_SaveState(PanelStateFile&) {}
void XPNDR_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void XPNDR_Refresh(int32_t) {}

// Not simulated yet: no traffic, no resolution advisory.
int8_t XPNDR_TcasMode = 0;
int32_t TCAS_RaCount = 0;
std::array<float, 2> TCAS_PitchLimits = {kTcasNoPitchLimit, kTcasNoPitchLimit};
int32_t TCAS_GuidanceUpdated = 0;
std::array<int32_t, kXpndrSides> XPNDR_TcasTestState = {0, 0};
int8_t XPNDR_TcasEffectiveMode = 0;
int32_t XPNDR_TcasAboveBelow = 1;
TcasTraffic TCAS_Traffic;
int32_t TCAS_TaCount = 0;
int32_t TCAS_MapRequest = 0;

void TCAS_ClearMapRequest() { TCAS_MapRequest = 0; }

int32_t TCAS_ListCount(int cls) {
  int32_t count = 0;
  switch (cls) {
    case TCAS_CLASS_OTHER: count = TCAS_Traffic.OtherCount; break;
    case TCAS_CLASS_PROXIMATE: count = TCAS_Traffic.ProximateCount; break;
    case TCAS_CLASS_TA: count = TCAS_TaCount; break;
    case TCAS_CLASS_RA: count = TCAS_RaCount; break;
    default: return 0;
  }
  return std::clamp(count, 0, kTcasSymbolCount);
}
