// Hydraulic power and flight controls.
//
// Owns HYDR_ControlLock, HYDR_FlapIndex, HYDR_FlapFraction, HYDR_FlapAngle, HYDR_AxisInput,
// HYDR_ControlOutput, HYDR_SurfacePowered, HYDR_ParkingBrake, HYDR_LiftDumperState and
// HYDR_Sys1Pressure, written only by this module (the flap, axis, surface, channel and pressure
// words are not simulated yet: tests set them until the hydraulics and flight controls land).
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t HYDR_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void HYDR_SaveState(PanelStateFile& file);
void HYDR_LoadState(PanelStateFile& file);

// Recomputes the hydraulic lights.
// A step of the refresh after a saved state is loaded.
void HYDR_UpdateLights();

// Recomputes the hydraulic displays after a saved state was loaded.
// A step of the refresh after a saved state is loaded.
void HYDR_RefreshAfterLoad();

// The latch of the control lock: 1 while the control lock is engaged with the elevator held
// down.
extern int32_t HYDR_ControlLock;

// The flaps: the position index (0 with the flaps fully up, else 1 to 4, the detent at or above
// the flap angle) and the segment index (0 to 3, the detent below it).
inline constexpr int kFlapSegmentLast = 3;
extern std::array<int32_t, 2> HYDR_FlapIndex;
// The flaps' progress from the segment's lower detent to the next, 0 to 1.
extern float HYDR_FlapFraction;
// The speed-brake lever's deflection, 0 retracted. Not simulated yet: 0.
extern int32_t HYDR_SpeedBrakePosition;
// The flap angle in whole degrees, -1 while there is none (the PFD's flap box shows it). Not
// simulated yet: -1.
inline constexpr int32_t kHydrNoFlapAngle = -1;
extern int32_t HYDR_FlapAngle;

// The flight-control axes, in this order, for the words below.
enum HydrAxis : int { HYDR_ELEVATOR = 0, HYDR_AILERON = 1, HYDR_RUDDER = 2, HYDR_AXIS_COUNT = 3 };
// The pilot's axis values (-16384..16384) and the surface commands sent to the host (16384 full
// deflection). Not simulated yet: 0.
extern std::array<int16_t, HYDR_AXIS_COUNT> HYDR_AxisInput;
extern std::array<int16_t, HYDR_AXIS_COUNT> HYDR_ControlOutput;
// Hydraulic power of the four flight-control channels (elevator, aileron, rudder, fourth),
// non-zero while powered. Not simulated yet: all powered.
inline constexpr int kHydrChannelCount = 4;
extern std::array<int32_t, kHydrChannelCount> HYDR_SurfacePowered;

// The key event that moves both throttles.
inline constexpr int32_t kHydrThrottleKey = 65697;
// Sends a throttle position (0..16383) to the host. Not simulated yet: sends it as it is, without
// the reverse gate's and the power's limits.
void HYDR_SetThrottle(int32_t position);

// The parking brake (1 set) and the lift dumpers' state (0 retracted, 1 armed off, 2 and more
// armed). Not simulated yet: brake released, dumpers retracted.
extern int32_t HYDR_ParkingBrake;
extern int32_t HYDR_LiftDumperState;
// Releases the parking brake, as TOGA does. Not simulated yet: only the word changes.
void HYDR_ReleaseParkingBrake();
// Arms or disarms the lift dumpers. Not simulated yet: does nothing.
void HYDR_ToggleLiftDumperArm();

// 1 while hydraulic system 1 has pressure (any of its pumps delivers); the reverser animation
// follows it. Not simulated yet: 0.
extern int32_t HYDR_Sys1Pressure;
