// VOR/ILS receivers and RMI.
//
// Owns the receiver records, written only by this module.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t VOR_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void VOR_SaveState(PanelStateFile& file);
void VOR_LoadState(PanelStateFile& file);

// One receiver as the autoflight reads it. Not simulated yet: the records keep what their
// writers (and tests) put there, nothing received at start.
struct NavReceiver {
  float CourseF;      // course the deviation is taken from, degrees
  int32_t Course;     // selected course, degrees 1..360
  float Bearing10;    // bearing to the station x 10, degrees; -1 none
  float Deviation;    // course deviation -127..127; -255 none
  uint8_t ToFrom;     // 0 none, 1 FROM, 2 TO
  int32_t Dme10;      // DME distance, tenths of a NM; -1 none
  float GlideSlope;   // ILS: glideslope deviation, kVorNoGlideslope none
  int32_t StationIndex;  // NAV_Records index of the bearing station, -1 none
};
inline constexpr float kVorNoGlideslope = 134217728.0f;
inline constexpr int kVorReceiverCount = 3;  // VOR 1, VOR 2, ILS
// Receiver `index` (0 VOR 1, 1 VOR 2, 2 ILS; any other index gives the ILS).
NavReceiver& VOR_Receiver(int index);
