// Hydraulic power and flight controls: not simulated yet.
#include "systems/hydr.h"

#include "core/fs.h"
#include "core/log.h"

// Not simulated yet: logs its install line and nothing else.
int32_t HYDR_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  if (message == PANEL_SERVICE_PRE_INSTALL) LOG_Write("HYDR install...");
  return 0;
}

// Not simulated yet: the module keeps no saved block, so nothing is written or read.
void HYDR_SaveState(PanelStateFile&) {}
void HYDR_LoadState(PanelStateFile&) {}

// Not simulated yet: nothing to recompute.
void HYDR_UpdateLights() {}

// Not simulated yet: nothing to recompute.
void HYDR_RefreshAfterLoad() {}

// Not simulated yet: the control lock is never latched.
int32_t HYDR_ControlLock = 0;

// Not simulated yet: the flaps stay fully up.
std::array<int32_t, 2> HYDR_FlapIndex{};
float HYDR_FlapFraction = 0.0f;
int32_t HYDR_SpeedBrakePosition = 0;
int32_t HYDR_FlapAngle = kHydrNoFlapAngle;

// Not simulated yet: no axis moves, no surface is commanded, every channel is powered.
std::array<int16_t, HYDR_AXIS_COUNT> HYDR_AxisInput{};
std::array<int16_t, HYDR_AXIS_COUNT> HYDR_ControlOutput{};
std::array<int32_t, kHydrChannelCount> HYDR_SurfacePowered = {1, 1, 1, 1};

// Not simulated yet: the brake is released and the dumpers retracted.
int32_t HYDR_ParkingBrake = 0;
int32_t HYDR_Sys1Pressure = 0;
int32_t HYDR_LiftDumperState = 0;
void HYDR_ReleaseParkingBrake() { HYDR_ParkingBrake = 0; }
// Not simulated yet.
void HYDR_ToggleLiftDumperArm() {}

// Not simulated yet: the position goes to the host as it is.
void HYDR_SetThrottle(int32_t position) { FS_SendOwnKeyEvent(kHydrThrottleKey, static_cast<uint32_t>(position)); }
