// Weather radar: not simulated yet.
#include "display/wxr.h"

#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t WXR_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("WXR install...");
  return 0;
}

// Not simulated yet: there is no database to read.
int WXR_LoadDatabase() { return 0; }

// Not simulated yet.
void WXR_FreeDatabase() {}

// Not simulated yet: the radar draws nothing.
void WXR_SetBrightness(int32_t) {}
void WXR_SetRange(int32_t) {}

// Not simulated yet: the radar display stays off and shows no terrain.
int32_t WXR_Brightness = 0;
int32_t WXR_TerrainMode = 0;
