// Baro setting.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t BARO_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
