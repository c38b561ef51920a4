// VOR/ILS receivers and RMI.
//
// Owns VOR_PowerFlags and VOR_MarkerState, written only by this module; it writes the receiver
// records 0 to 2 of VOR_Receivers (fms/guidance.h); the EFIS panel switches
// the FMS autotuning of the VOR receivers through VOR_SetFmsAutotune.
#pragma once

#include <array>
#include <cstdint>

#include "fms/guidance.h"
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

// The receivers 0 VOR 1, 1 VOR 2, 2 ILS are the first three records of VOR_Receivers
// (fms/guidance.h), followed by the FMS's two lateral guidance records. Not simulated yet: a
// receiver record holds what the autoflight and the EFIS panel read of it, nothing received at
// start (tests set what a receiver gets).
inline constexpr int kVorReceiverCount = 3;
inline constexpr int kVorTunableCount = 2;  // VOR 1 and VOR 2
inline constexpr int kVorIlsReceiver = 2;
inline constexpr float kVorNoGlideslope = kNavNoGlideSlope;
// The marker beacon each receiver hears: 1 outer, 2 middle, 3 inner, 0 none (the PFD shows that
// of its side's receiver). Not simulated yet: 0.
extern std::array<float, kVorReceiverCount> VOR_MarkerState;

// Lets the FMS tune VOR receiver `receiver` (0 or 1) when `on` is non-zero, else leaves it to
// its knobs; any other receiver is ignored.
void VOR_SetFmsAutotune(int32_t receiver, int32_t on);

// The FMS's autotune course and frequency for VOR receiver 0 or 1 (a navaid's frequency word).
// Not simulated yet: the receivers tune nothing.
void VOR_SetAutotuneCourse(int32_t receiver, int32_t frequency);
void VOR_SetAutotuneFrequency(int32_t receiver, int32_t frequency);
