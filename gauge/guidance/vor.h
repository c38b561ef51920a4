// VOR/ILS receivers and RMI.
//
// Owns VOR_PowerFlags, VOR_Receivers and VOR_MarkerState, written only by this module; the EFIS panel switches
// the FMS autotuning of the VOR receivers through VOR_SetFmsAutotune.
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

// Per receiver: [0] and [1] 1 when VOR 1 or VOR 2 was found unpowered at its last identification
// step; [2] and [3] 1 while the avionics bus respectively AC bus 2 is off (the buses of the
// captain's and the first officer's receivers). Not simulated yet: all 0.
inline constexpr int kVorPowerFlagCount = 4;
inline constexpr int kVorPowerFlagBusFirst = 2;
extern std::array<int32_t, kVorPowerFlagCount> VOR_PowerFlags;

// The receivers 0 VOR 1, 1 VOR 2, 2 ILS. Not simulated yet: a record holds what the autoflight
// and the EFIS panel read of it, nothing received at start (tests set what a receiver gets).
inline constexpr int kVorReceiverCount = 3;
inline constexpr int kVorTunableCount = 2;  // VOR 1 and VOR 2
inline constexpr int kVorIlsReceiver = 2;
inline constexpr float kVorNoGlideslope = 134217728.0f;
struct NavReceiver {
  float CourseF = 0.0f;       // course the deviation is taken from, degrees
  int32_t Course = 0;         // selected course, degrees 1..360
  uint8_t Autotune = 0;       // VOR: 1 while the FMS tunes it; ILS: 1 while the autoflight locks it
  float Bearing10 = -1.0f;    // bearing to the station x 10, degrees; -1 none
  float Deviation = -255.0f;  // course deviation -127..127; -255 none
  uint8_t ToFrom = 0;         // 0 none, 1 FROM, 2 TO
  int32_t Dme10 = -1;         // DME distance, tenths of a NM; -1 none
  float GlideSlope = kVorNoGlideslope;  // ILS: glideslope deviation; kVorNoGlideslope none
  int32_t StationIndex = -1;  // NAV_Records index of the bearing station, -1 none
};
extern std::array<NavReceiver, kVorReceiverCount> VOR_Receivers;
// The marker beacon each receiver hears: 1 outer, 2 middle, 3 inner, 0 none (the PFD shows that
// of its side's receiver). Not simulated yet: 0.
extern std::array<float, kVorReceiverCount> VOR_MarkerState;

// Lets the FMS tune VOR receiver `receiver` (0 or 1) when `on` is non-zero, else leaves it to
// its knobs; any other receiver is ignored.
void VOR_SetFmsAutotune(int32_t receiver, int32_t on);
