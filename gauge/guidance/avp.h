// Audio/voice recorder panel.
//
// Owns the AVP_ words below, written only by this module (avp.cpp); the saved state reads the
// block through AVP_LoadState.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t AVP_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void AVP_SaveState(PanelStateFile& file);
void AVP_LoadState(PanelStateFile& file);

// The three push buttons, 0 or 1: audio L, audio R and the cockpit voice recorder.
extern int32_t AVP_AudioL;
extern int32_t AVP_AudioR;
extern int32_t AVP_Cvr;

// XML commands 396 to 398: the AUDIO L, AUDIO R and CVR buttons.
int32_t AVP_AudioLButton(MousePoint*, uint32_t mouseFlags);
int32_t AVP_AudioRButton(MousePoint*, uint32_t mouseFlags);
int32_t AVP_CvrButton(MousePoint*, uint32_t mouseFlags);
