// Weather radar.
//
// Owns no shared word yet.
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
