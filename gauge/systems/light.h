// Exterior and cockpit lights.
//
// Owns LIGHT_AnnunciatorTest.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t LIGHT_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void LIGHT_SaveState(PanelStateFile& file);
void LIGHT_LoadState(PanelStateFile& file);

// The annunciator light test: 0 off, 2 or more while the test holds every annunciator and the
// clacker. Not simulated yet: it stays 0 (tests set it).
extern int32_t LIGHT_AnnunciatorTest;
