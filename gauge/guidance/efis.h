// EFIS control panel.
//
// Owns EFIS_MinimumsSelector and EFIS_DecisionHeight, written only by this module (the decision
// height is not simulated yet: tests set it until the panel lands).
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t EFIS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void EFIS_SaveState(PanelStateFile& file);
void EFIS_LoadState(PanelStateFile& file);

// Publishes the EFIS panel variables with the given minimums selector.
// A step of the refresh after a saved state is loaded.
void EFIS_PublishPanel(int32_t minimumsSelector);

// The minimums selector of the EFIS panel: 0 path angle, 1 MDA, 2 DH.
extern uint8_t EFIS_MinimumsSelector;

// The decision height of the minimums selector, 0 to 600 ft.
extern int32_t EFIS_DecisionHeight;
