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

namespace {
// Not simulated yet: nothing received.
std::array<NavReceiver, kVorReceiverCount> gReceivers = {{
    {0.0f, 0, -1.0f, -255.0f, 0, -1, 0.0f, -1},
    {0.0f, 0, -1.0f, -255.0f, 0, -1, 0.0f, -1},
    {0.0f, 0, -1.0f, -255.0f, 0, -1, kVorNoGlideslope, -1},
}};
}  // namespace

NavReceiver& VOR_Receiver(int index) {
  return gReceivers[static_cast<size_t>(index >= 0 && index < kVorReceiverCount ? index : kVorReceiverCount - 1)];
}
