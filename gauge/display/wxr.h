// Weather radar.
//
// Owns WXR_Brightness and WXR_TerrainMode (not simulated yet: tests set them until the weather
// radar lands; the ground-proximity warning's terrain button toggles the terrain mode).
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t WXR_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Reads the weather-radar database files. Returns 1 on success.
int WXR_LoadDatabase();
// Frees what WXR_LoadDatabase took.
void WXR_FreeDatabase();

// The EFIS panel's weather-radar brightness (0 to 125) and ND range index (0 to 6).
void WXR_SetBrightness(int32_t brightness);
void WXR_SetRange(int32_t rangeIndex);

// The radar display brightness, 0 (the radar display is off) to 125. Not simulated yet: 0.
extern int32_t WXR_Brightness;
// Not 0 while the radar picture shows terrain; only while the brightness is above 0.
extern int32_t WXR_TerrainMode;
