// Cabin calls and first-officer callouts.
//
// Owns CALL_StdCalloutLatch, written only by this module.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t CALL_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void CALL_SaveState(PanelStateFile& file);
void CALL_LoadState(PanelStateFile& file);

// 1 while the first officer's STD callout is latched (the baro STD buttons then ask for none).
// Not simulated yet: 0, nothing is latched.
extern int32_t CALL_StdCalloutLatch;
