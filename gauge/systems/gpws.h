// Ground-proximity warning.
//
// Owns the GPWS_* words, written only by this module's update, its mouse commands and the saved
// state reading its block.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards. The update's extra
// word, not 0, asks for a height-rate sample.
int32_t GPWS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void GPWS_SaveState(PanelStateFile& file);
void GPWS_LoadState(PanelStateFile& file);

// Republishes the ground-proximity lights from the bus words and the module's state. Called by
// the update, the electrical network and the fire handles, and after a saved state is loaded.
void GPWS_UpdateLights();

// The modes that are warning now.
enum GpwsModeBit : int32_t {
  GPWS_MODE_SINK_RATE = 0x01,         // mode 1
  GPWS_MODE_TERRAIN_CLOSURE = 0x02,   // mode 2
  GPWS_MODE_ALTITUDE_LOSS = 0x04,     // mode 3
  GPWS_MODE_TERRAIN_CLEARANCE = 0x08, // mode 4
  GPWS_MODE_BANK_ANGLE = 0x10,        // mode 6
  GPWS_MODE_ALL = 0x1F,
};
extern int32_t GPWS_ActiveModes;
// The step of the mode cycle the next update runs: 0 to 5 (modes 1 to 6), -1 during the
// self-test.
inline constexpr int32_t kGpwsSelfTestStep = -1;
inline constexpr int32_t kGpwsLastStep = 5;
extern int32_t GPWS_CycleStep;

// Mouse commands: 71 nothing, 72 terrain display, 73 G/S inhibit, 74 and 448 self-test button,
// 75 flap override with its guard, 76 GPWS OFF with its guard.
int32_t GPWS_NoAction(MousePoint* point, uint32_t mouseFlags);
int32_t GPWS_TerrainButton(MousePoint* point, uint32_t mouseFlags);
int32_t GPWS_GsInhibitButton(MousePoint* point, uint32_t mouseFlags);
int32_t GPWS_TestButton(MousePoint* point, uint32_t mouseFlags);
int32_t GPWS_FlapOverrideSwitch(MousePoint* point, uint32_t mouseFlags);
int32_t GPWS_OffSwitch(MousePoint* point, uint32_t mouseFlags);
