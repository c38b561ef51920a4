// Anti-ice, probe heat and wipers: not simulated yet.
#include "systems/antiice.h"

#include "core/log.h"
#include "core/units.h"

// Not simulated yet: logs its install line and nothing else.
int32_t ANTIICE_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("ANTIICE install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void ANTIICE_SaveState(PanelStateFile&) {}
void ANTIICE_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void ANTIICE_UpdateInopTexts() {}

// Not simulated yet: no probe ever ices and no temperature is read.
std::array<int32_t, kProbeCount + 1> ANTIICE_ProbeIce{};
int32_t ANTIICE_OutsideAirTemp = kNoValue;
int32_t ANTIICE_TotalAirTemp = kNoValue;

// Not simulated yet: no ice on any surface.
int32_t ANTIICE_TailIce = 0;
int32_t ANTIICE_WingIce = 0;
int32_t ANTIICE_SpeedBrakeIce = 0;

// Not simulated yet: the switches do nothing.
void ANTIICE_SetAirframe(int32_t) {}
void ANTIICE_SetProbeHeat(int32_t) {}
void ANTIICE_SetEngine1(int32_t) {}
void ANTIICE_SetEngine2(int32_t) {}

// Not simulated yet: every switch off, no demand.
std::array<int32_t, 2> ANTIICE_EngineSwitch{};
int32_t ANTIICE_TailSwitch = 0;
int32_t ANTIICE_WingSwitch = 0;
int32_t ANTIICE_BleedLoad = 0;

// Not simulated yet: no ice on the engines.
std::array<int32_t, 2> ANTIICE_EngineIce{};
