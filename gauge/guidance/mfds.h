// Multifunction display selector.
//
// Owns MFDS_PageRequest, the selections and the two MFDU brightness bytes, written only by this
// module's knobs, buttons and select routine; the thrust rating panel's buttons select the
// autoflight's rating and its lights show it.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t MFDS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Marks the STATUS page for redraw and publishes the page-selection lights.
// A step of the refresh after a saved state is loaded.
void MFDS_RefreshPage();

// Publishes the thrust-rating lights; without AC power all seven are dark and the flex
// temperature reads -99. A step of the refresh after a saved state is loaded.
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

// The selector lights: ENG, STATUS, APU and WXR selected (0 or 1); the MAN FLX button.
extern int32_t MFDS_EngSelected;
extern int32_t MFDS_StatusSelected;
extern int32_t MFDS_ApuSelected;
extern int32_t MFDS_WxrSelected;
extern int32_t MFDS_ManFlexSelected;

// The handlers, one per XML command; each returns 1. Flags are the host's mouse flags.
int32_t MFDS_EngButton(MousePoint* point, uint32_t mouseFlags);        // 80
int32_t MFDS_StatusButton(MousePoint* point, uint32_t mouseFlags);     // 81
int32_t MFDS_ApuButton(MousePoint* point, uint32_t mouseFlags);        // 82
int32_t MFDS_WxrButton(MousePoint* point, uint32_t mouseFlags);        // 83
int32_t MFDS_BrightnessADown(MousePoint* point, uint32_t mouseFlags);  // 84
int32_t MFDS_BrightnessAUp(MousePoint* point, uint32_t mouseFlags);    // 85
int32_t MFDS_BrightnessBDown(MousePoint* point, uint32_t mouseFlags);  // 86
int32_t MFDS_BrightnessBUp(MousePoint* point, uint32_t mouseFlags);    // 87
int32_t MFDS_XfrButton(MousePoint* point, uint32_t mouseFlags);        // 88
int32_t MFDS_TrpFlexButton(MousePoint* point, uint32_t mouseFlags);    // 129
int32_t MFDS_TrpTogaButton(MousePoint* point, uint32_t mouseFlags);    // 130
int32_t MFDS_TrpClbButton(MousePoint* point, uint32_t mouseFlags);     // 131
int32_t MFDS_TrpCrzButton(MousePoint* point, uint32_t mouseFlags);     // 132
int32_t MFDS_TrpMctButton(MousePoint* point, uint32_t mouseFlags);     // 133
int32_t MFDS_TrpManFlexButton(MousePoint* point, uint32_t mouseFlags); // 134
int32_t MFDS_TrpKnobUp(MousePoint* point, uint32_t mouseFlags);        // 135
int32_t MFDS_TrpKnobDown(MousePoint* point, uint32_t mouseFlags);      // 265
