// Fire protection: not simulated yet.
#include "systems/fire.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t FIRE_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("FIRE install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void FIRE_SaveState(PanelStateFile&) {}
void FIRE_LoadState(PanelStateFile&) {}

// Not simulated yet: both handles stowed.
std::array<int32_t, 2> FIRE_HandleState{};

// Not simulated yet: the APU's switch off and its bottle full.
int32_t FIRE_ApuDischargeSwitch = 0;
int32_t FIRE_ApuBottle = kFireApuBottleFull;
