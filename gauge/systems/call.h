// Cabin calls and first-officer callouts.
//
// Owns CALL_StdCalloutLatch, CALL_CabinState and CALL_FoState, written only by this module, and the three crew options
// CALL_CabinCallsOn, CALL_FoCalloutOn and CALL_FoActionsOn, which the CDU's maintenance page
// toggles through CALL_ToggleOption.
//
// The first officer changes nothing of another module's directly: he clicks the lights', baro,
// thrust-rating, transponder, autothrottle and control-lock handlers as the pilot would, arms the
// lift dumpers through HYDR_ToggleLiftDumperArm, asks for his own STD callout through
// AFCAS_RequestFoCallout, and moves the gear, flaps and speed brakes with host key events
// triggered as the pilot's.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t CALL_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void CALL_SaveState(PanelStateFile& file);
void CALL_LoadState(PanelStateFile& file);

// 1 from the first officer's own request of the STD callout (passing the transition altitude)
// until he has answered it; the baro STD buttons then ask for no second one.
extern int32_t CALL_StdCalloutLatch;

// The crew options of the maintenance page 2/4, 1 on (the start value), 0 off: cabin calls,
// the first officer's callouts and the first officer's actions.
extern int32_t CALL_CabinCallsOn;
extern int32_t CALL_FoCalloutOn;
extern int32_t CALL_FoActionsOn;
enum CallOption : int32_t { CALL_OPTION_CABIN_CALLS = 0, CALL_OPTION_FO_CALLOUT, CALL_OPTION_FO_ACTIONS };
// Switches one option on or off; an unknown option changes nothing.
void CALL_ToggleOption(int32_t option);

// The cabin crew's state (0 to 18, 0 at start) and the first officer's (0 to 52, 1 at start).
extern int32_t CALL_CabinState;
extern int32_t CALL_FoState;

// Mouse handlers (XML commands 411 to 416): the interphone answer, the announcement, the
// forward, aft and ground call switches and the call lights off.
int32_t CALL_Answer(MousePoint* point, uint32_t mouseFlags);        // 411
int32_t CALL_Announcement(MousePoint* point, uint32_t mouseFlags);  // 412
int32_t CALL_SwitchFwd(MousePoint* point, uint32_t mouseFlags);     // 413
int32_t CALL_SwitchAft(MousePoint* point, uint32_t mouseFlags);     // 414
int32_t CALL_SwitchGnd(MousePoint* point, uint32_t mouseFlags);     // 415
int32_t CALL_LightsOff(MousePoint* point, uint32_t mouseFlags);     // 416
