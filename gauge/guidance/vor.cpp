// VOR/ILS receivers and RMI: not simulated yet.
#include "guidance/vor.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t VOR_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("VOR install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void VOR_SaveState(PanelStateFile&) {}
void VOR_LoadState(PanelStateFile&) {}

// Not simulated yet: no receiver was found unpowered and no bus counts as off.
std::array<int32_t, kVorPowerFlagCount> VOR_PowerFlags{};
std::array<float, kVorReceiverCount> VOR_MarkerState{};

void VOR_SetFmsAutotune(int32_t receiver, int32_t on) {
  if (receiver < 0 || receiver >= kVorTunableCount) return;
  VOR_Receivers[static_cast<size_t>(receiver)].Autotune = on != 0 ? 1 : 0;
}

// Not simulated yet: the receivers tune nothing.
void VOR_SetAutotuneCourse(int32_t, int32_t) {}
void VOR_SetAutotuneFrequency(int32_t, int32_t) {}
