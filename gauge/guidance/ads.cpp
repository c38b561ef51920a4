// Air data system and standby instruments: not simulated yet.
#include "guidance/ads.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t ADS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("ADS install...");
  return 0;
}

// Not simulated yet.
void ADS_InitAltitudes() {}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void ADS_SaveState(PanelStateFile&) {}
void ADS_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing computed.
std::array<AdcWords, 2> ADS_Adc1Words = {kAdcNoValue, kAdcNoValue};
std::array<int32_t, 2> ADS_RadioAltitude = {kNoValue, kNoValue};
