// Hydraulic power and flight controls.
//
// Owns the HYDR_* words, each written only by this module's routines (its update, its mouse
// commands, HYDR_UpdatePumps, the flap-lever and speed-brake routines the key-event hook calls,
// and the saved state reading its block). The brakes, gear, warning system, autoflight, air data,
// displays and annunciator panel read them.
//
// Some words go by a second name; the name used in code is on the left:
//
//   AFCAS_ElevatorServoCommand, AFCAS_AileronServoCommand,
//   AFCAS_RudderServoCommand (guidance/afcas.h)   AFCAS_SurfaceCommands
//   HYDR_SurfacePowered                           the first four channel words of system 1
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t HYDR_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void HYDR_SaveState(PanelStateFile& file);
void HYDR_LoadState(PanelStateFile& file);

// ---------------------------------------------------------------------------------------------
// Hydraulic systems
// ---------------------------------------------------------------------------------------------

// The nine words of one hydraulic system, in this order (0/1 each).
enum HydrSystemWord : int {
  HYDR_W_QUANTITY = 0,  // quantity good: always 1
  HYDR_W_ENG1_PUMP,     // the engine-1 pump delivers
  HYDR_W_ENG2_PUMP,     // the engine-2 pump delivers
  HYDR_W_ELEC_PUMP,     // the electric pump delivers
  HYDR_W_PRESSURE,      // any of the three delivers
  HYDR_W_ELEVATOR,      // elevator channel powered (the same in both systems)
  HYDR_W_AILERON,       // aileron channel powered (the same in both)
  HYDR_W_RUDDER,        // rudder channel powered (the same in both)
  HYDR_W_STAB,          // the stabiliser channel of this system powered
  HYDR_SYSTEM_WORD_COUNT
};
inline constexpr int kHydrSystemCount = 2;
extern std::array<std::array<int32_t, HYDR_SYSTEM_WORD_COUNT>, kHydrSystemCount> HYDR_SystemWords;
// The pressure words of systems 1 and 2.
extern int32_t& HYDR_Sys1Pressure;
extern int32_t& HYDR_Sys2Pressure;

// Hydraulic power of the four flight-control channels (elevator, aileron, rudder, stabiliser
// channel 1): the system-1 words, recomputed at the start of every flight-control update.
inline constexpr int kHydrChannelCount = 4;
extern std::span<int32_t, kHydrChannelCount> HYDR_SurfacePowered;

// Pressure of each system as its display shows it, psi x 10, moving 100 an update toward
// 29900 (system 1) or 30100 (system 2) while pressurised, toward 0 otherwise.
inline constexpr int32_t kHydrSys1Pressure = 29900;
inline constexpr int32_t kHydrSys2Pressure = 30100;
extern std::array<int32_t, kHydrSystemCount> HYDR_DisplayedPressure;

// Recomputes the pumps and the system pressures from the engines, pump switches, fire handles
// and AC buses; charges the brake accumulator and tells the brakes. Run by the pump switches,
// the state republish, every bus recompute and the fire handles.
void HYDR_UpdatePumps();
// Republishes the displayed pressures' digits (blank without their DC bus) and the annunciator
// panel's low-pressure words; every update, after the pressures' step, and after a state load.
void HYDR_UpdatePressureDisplays();

// ---------------------------------------------------------------------------------------------
// Flight controls
// ---------------------------------------------------------------------------------------------

// The control (gust) lock, 1 engaged (command 351), and its latch: 1 once the elevator was held
// fully down with the lock engaged, which then holds the elevator down; releasing the lock
// clears it.
extern int32_t HYDR_ControlLock;
extern int32_t HYDR_ControlLockLatch;

// The flight-control axes, in this order, for the words below.
enum HydrAxis : int { HYDR_ELEVATOR = 0, HYDR_AILERON = 1, HYDR_RUDDER = 2, HYDR_AXIS_COUNT = 3 };
// The pilot's axis values from FSUIPC 0x3328, 0x332A, 0x332C (-16384..16384), and the surface
// commands written to 0x0BB2, 0x0BB6, 0x0BBA (16384 full deflection).
extern std::array<int16_t, HYDR_AXIS_COUNT> HYDR_AxisInput;
extern std::array<int16_t, HYDR_AXIS_COUNT> HYDR_ControlOutput;

// The flaps from the host's flap handle: the position index (0 with the flaps fully up, else 1
// to 4, the detent at or above the flap angle) and the segment index (0 to 3, the detent below
// it); the progress from the segment's lower detent to the next (0 to 1); the flap angle in whole
// degrees, -1 before the first update (the PFD's flap box).
inline constexpr int kFlapSegmentLast = 3;
inline constexpr int32_t kHydrFlapLeverLast = 4;
extern std::array<int32_t, 2> HYDR_FlapIndex;
extern float HYDR_FlapFraction;
inline constexpr int32_t kHydrNoFlapAngle = -1;
extern int32_t HYDR_FlapAngle;
// The flap lever, 0..4: the detent the crew selected through the host's flap keys.
extern int32_t HYDR_FlapLever;
// 1 while a flap step request (commands 421, 422) was sent to the host and the flaps have not
// moved yet.
extern int32_t HYDR_FlapKeySent;
// Sets the flap lever (0..4; the key-event hook), publishes it and sends the host the handle
// position of the lever, or of the flaps where they are while system 1, the essential bus or a
// pending step request keep them there. True when the lever moved.
bool HYDR_SetFlapLever(int32_t lever);

// The stabiliser trim in degrees (host token 783), and its take-off band in degrees (low, high):
// 0.0 to 5.5 with the second character of the MASTER gauge's parameters '1', else 0.0 to 6.0.
extern float HYDR_StabTrim;
extern std::array<float, 2> HYDR_TakeoffBand;

// The speed brakes: the lever (0 in, 1 out) and the surface's position (0..16383).
extern int32_t HYDR_SpeedBrakeLever;
extern int32_t HYDR_SpeedBrakePosition;
// Moves the speed-brake lever (0 in, 1 out; the key-event hook); true when it moved.
bool HYDR_SetSpeedBrakeLever(int32_t lever);

// The lift dumpers: 0 off, 1 armed on the ground, 2 armed in flight, 3 deployed, 4 deployed by
// reverse thrust, 5 switched off, 6 spare.
enum HydrLiftDumperState : int32_t {
  HYDR_LD_OFF = 0,
  HYDR_LD_ARMED_GROUND = 1,
  HYDR_LD_ARMED_FLIGHT = 2,
  HYDR_LD_DEPLOYED = 3,
  HYDR_LD_REVERSE = 4,
  HYDR_LD_SWITCHED_OFF = 5,
  HYDR_LD_SPARE = 6,
};
extern int32_t HYDR_LiftDumperState;
// Arms the lift dumpers (1 on the ground, 2 in the air) or disarms them (command 406, the go-around
// button and the callouts); returns 1.
int32_t HYDR_ToggleLiftDumperArm();

// The key event that moves both throttles.
inline constexpr int32_t kHydrThrottleKey = 65697;
// Sends a throttle position (0..16383) to the host within the control lock's and the reverse
// gate's limits; -1 only applies the limits to where the levers are.
void HYDR_SetThrottle(int32_t position);

// The parking brake (1 set), the host's as the hydraulics update reads it. TOGA releases it,
// the host's brake with it.
extern int32_t HYDR_ParkingBrake;
void HYDR_ReleaseParkingBrake();

// ---------------------------------------------------------------------------------------------
// Mouse commands
// ---------------------------------------------------------------------------------------------

int32_t HYDR_PumpSwitch(int32_t pump, uint32_t mouseFlags);          // 108..113, pump 0..5
int32_t HYDR_ChannelSwitch(int32_t channel, uint32_t mouseFlags);    // 114..121, channel 0..7
template <int32_t kPump>
int32_t HYDR_PumpSwitchCommand(MousePoint*, uint32_t mouseFlags) { return HYDR_PumpSwitch(kPump, mouseFlags); }
template <int32_t kChannel>
int32_t HYDR_ChannelSwitchCommand(MousePoint*, uint32_t mouseFlags) { return HYDR_ChannelSwitch(kChannel, mouseFlags); }
int32_t HYDR_ControlLockSwitch(MousePoint* point, uint32_t mouseFlags);      // 351
int32_t HYDR_LiftDumperArmButton(MousePoint* point, uint32_t mouseFlags);    // 406
int32_t HYDR_LiftDumperOffSwitch(MousePoint* point, uint32_t mouseFlags);    // 407
int32_t HYDR_MainTrimNoseUp(MousePoint* point, uint32_t mouseFlags);         // 417
int32_t HYDR_MainTrimNoseDown(MousePoint* point, uint32_t mouseFlags);       // 418
int32_t HYDR_FlapStepUp(MousePoint* point, uint32_t mouseFlags);             // 421
int32_t HYDR_FlapStepDown(MousePoint* point, uint32_t mouseFlags);           // 422
int32_t HYDR_AltStabDown(MousePoint* point, uint32_t mouseFlags);            // 423
int32_t HYDR_AltStabUp(MousePoint* point, uint32_t mouseFlags);              // 424
int32_t HYDR_StickPusherDisconnect(MousePoint* point, uint32_t mouseFlags);  // 426
