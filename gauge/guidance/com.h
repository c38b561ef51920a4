// COM radios and ELT panel.
//
// Owns no shared word yet.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t COM_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);
