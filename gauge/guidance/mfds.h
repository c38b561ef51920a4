// Multifunction display selector.
//
// Owns MFDS_PageRequest and the two MFDU brightness bytes, written only by this module's knobs
// and buttons (not simulated yet: they keep their start values, which tests set until it lands).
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

// The system page asked for on the selector: 0 blank, 1 STATUS, 2 engine secondary, 3 APU,
// 4 weather radar (2 at start).
extern int32_t MFDS_PageRequest;
// The brightness of the left and right multifunction display units, 0 to 239 (237 at start).
inline constexpr uint8_t kMfdsBrightnessMax = 239;
extern uint8_t MFDS_LeftMfduBrightness;
extern uint8_t MFDS_RightMfduBrightness;
