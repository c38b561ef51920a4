// Multifunction display selector: not simulated yet.
#include "guidance/mfds.h"

#include "core/log.h"

// Not simulated yet: the selector keeps its start values; tests set them.
int32_t MFDS_PageRequest = 2;
uint8_t MFDS_LeftMfduBrightness = 237;
uint8_t MFDS_RightMfduBrightness = 237;

// Not simulated yet: logs its install line and nothing else.
int32_t MFDS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("MFDS install...");
  return 0;
}

// Not simulated yet: nothing to recompute.
void MFDS_RefreshPage() {}

// Not simulated yet: nothing to recompute.
void MFDS_RefreshTrpLights() {}

// Not simulated yet: no page is selected.
void MFDS_SelectPage(int32_t, int32_t) {}
