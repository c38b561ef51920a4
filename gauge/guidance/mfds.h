// Multifunction display selector.
//
// Owns no shared word yet.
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

// Selects the secondary multifunction display page: request 2 with 1 or 0 shows or leaves the
// engine secondary page, 3 the APU page, 4 page 4 with the STATUS reset, 5 sets the STATUS
// selection to `value`.
void MFDS_SelectPage(int32_t request, int32_t value);
