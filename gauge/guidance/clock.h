// Clock.
//
// Owns no shared word yet.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t CLOCK_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Formats both clock windows and publishes their digits.
// A step of the refresh after a saved state is loaded.
void CLOCK_RefreshDisplay();
