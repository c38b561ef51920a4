// Cabin calls and first-officer callouts: not simulated yet.
#include "systems/call.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t CALL_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("CALL install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void CALL_SaveState(PanelStateFile&) {}
void CALL_LoadState(PanelStateFile&) {}

// Not simulated yet: the latch is never set.
int32_t CALL_StdCalloutLatch = 0;

// Not simulated yet: the options are kept and toggled, nothing reads them.
int32_t CALL_CabinCallsOn = 1;
int32_t CALL_FoCalloutOn = 1;
int32_t CALL_FoActionsOn = 1;

void CALL_ToggleOption(int32_t option) {
  int32_t* word = option == CALL_OPTION_CABIN_CALLS  ? &CALL_CabinCallsOn
                  : option == CALL_OPTION_FO_CALLOUT ? &CALL_FoCalloutOn
                  : option == CALL_OPTION_FO_ACTIONS ? &CALL_FoActionsOn
                                                     : nullptr;
  if (word != nullptr) *word = *word != 0 ? 0 : 1;
}
