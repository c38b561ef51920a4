// Multifunction display selector.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t MFDS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Marks the STATUS page for redraw and publishes the page-selection lights.
// A step of the refresh after a saved state is loaded.
void MFDS_RefreshPage();

// Publishes the thrust-rating lights.
// A step of the refresh after a saved state is loaded.
void MFDS_RefreshTrpLights();
