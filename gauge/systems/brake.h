// Brakes, autobrake and the host key-event hook.
//
// Owns the BRAKE_* words, each written only by this module's routines (its update, its mouse
// commands, its hook, BRAKE_ChargeAccumulator for the hydraulics, and the saved state reading its
// block; the accumulator travels in the hydraulics' block through BRAKE_AccumulatorField).
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t BRAKE_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void BRAKE_SaveState(PanelStateFile& file);
void BRAKE_LoadState(PanelStateFile& file);

// Sets the autobrake selector back to off while the DC buses or hydraulic system 2 are lost.
// Run by every bus recompute and by HYDR_UpdatePumps.
void BRAKE_PowerChanged();

// ---------------------------------------------------------------------------------------------
// Accumulator
// ---------------------------------------------------------------------------------------------

// The brake accumulator, psi x 10: charged to 29900 while hydraulic system 1 has pressure; each
// brake application without hydraulic pressure costs 4500, and below 1000 it is empty.
inline constexpr int32_t kBrakeAccumulatorCharged = 29900;
extern int32_t BRAKE_AccumulatorPressure;
// Charges the accumulator (hydraulic system 1 pressurised); an empty one tells the host first
// (key event 66310).
void BRAKE_ChargeAccumulator();
// The accumulator's field of the hydraulics' saved block (0..29900, checked).
void BRAKE_AccumulatorField(PanelStateFile& file);

// ---------------------------------------------------------------------------------------------
// Autobrake
// ---------------------------------------------------------------------------------------------

// The selector, 0..4: 0 take-off (RTO), 1 off, 2 to 4 landing; and the brake value each position
// applies.
inline constexpr int32_t kAutobrakeRto = 0;
inline constexpr int32_t kAutobrakeOff = 1;
inline constexpr int32_t kAutobrakeMax = 4;
inline constexpr int kAutobrakePositions = 5;
extern int32_t BRAKE_AutobrakeSelector;
extern std::array<int32_t, kAutobrakePositions> BRAKE_AutobrakeValues;
// The autobrake state.
enum BrakeAutobrakeState : int32_t {
  BRAKE_AB_OFF = 0,
  BRAKE_AB_ARMED_TAKEOFF = 1,
  BRAKE_AB_BRAKING = 2,
  BRAKE_AB_ARMED_LANDING = 3,         // in the air
  BRAKE_AB_ARMED_LANDING_GROUND = 4,  // touched down
  BRAKE_AB_FAULT = 5,                 // arming refused on the ground
};
extern int32_t BRAKE_AutobrakeState;
// 1 while the pilot's brakes override a braking autobrake.
extern int32_t BRAKE_PedalOverride;

// Brakes with `value` (-16383 releases): the host's left and right brake keys, or, with the
// pulse brake setting ("abs.val"), pulses of the brake key whose rate the value sets.
void BRAKE_ApplyBrakes(int32_t value);

// The brake temperatures, left and right, degrees C (0..600).
inline constexpr double kBrakeTemperatureMax = 600.0;
extern std::array<double, 2> BRAKE_Temperature;

// ---------------------------------------------------------------------------------------------
// Key-event hook
// ---------------------------------------------------------------------------------------------

// Every host key event passes here: the crew's go to the linked simulator, and each is routed to
// what it moves, undone in the host where the aircraft's systems forbid it.
void BRAKE_KeyEventHook(int32_t eventId, uint32_t value, void* userData);
// The trim wheel's hold counter: 9 after a trim key the aircraft accepted, counted down on
// host ticks while the trim-wheel sound runs.
extern int32_t BRAKE_TrimHoldCounter;

// ---------------------------------------------------------------------------------------------
// Mouse commands
// ---------------------------------------------------------------------------------------------

int32_t BRAKE_SelectorAnticlockwise(MousePoint* point, uint32_t mouseFlags);  // 48
int32_t BRAKE_SelectorClockwise(MousePoint* point, uint32_t mouseFlags);      // 49
int32_t BRAKE_AntiSkidTest(MousePoint* point, uint32_t mouseFlags);           // 440
