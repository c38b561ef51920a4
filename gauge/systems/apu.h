// Auxiliary power unit.
//
// Owns the APU_* words, written only by this module: the state the MFDU APU page, the electrical
// network (battery loads while starting) and the fuel system (its burn) read, the speed and
// exhaust temperature the page shows, and APU_BleedAvailable for the bleed air. Also writes
// ELEC_ApuGenAvailable, a source of the electrical network.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t APU_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void APU_SaveState(PanelStateFile& file);
void APU_LoadState(PanelStateFile& file);

// The switch: OFF, ON, START (momentary, back to ON on release).
enum ApuSwitch : int32_t { APU_SWITCH_OFF = 0, APU_SWITCH_ON = 1, APU_SWITCH_START = 2 };
extern int32_t APU_Switch;

// The states; the timed ones count APU_Timer down by one an update.
enum ApuState : int32_t {
  APU_STATE_OFF = 0,
  APU_STATE_WAITING = 1,
  APU_STATE_DOORS = 2,        // inlet doors opening (kApuDoorsUpdates)
  APU_STATE_READY = 3,        // ready to start
  APU_STATE_SPOOL_UP = 4,     // exhaust temperature rising, speed = temperature / 3
  APU_STATE_ACCELERATION = 5, // kApuAccelerationUpdates
  APU_STATE_AVAILABLE = 6,    // generator available, warming up (kApuWarmUpUpdates)
  APU_STATE_BLEED = 7,        // available with bleed
  APU_STATE_SHUTDOWN = 8,     // kApuShutdownUpdates
  APU_STATE_SPOOL_DOWN = 9,   // one percent an update down to 7 %
  APU_STATE_DOORS_CLOSING = 10,  // kApuDoorsClosingUpdates
  APU_STATE_FAILED = 11,
  APU_STATE_LAST = APU_STATE_FAILED,
};
inline constexpr int32_t kApuStateStarting = APU_STATE_SPOOL_UP;
inline constexpr int32_t kApuStateStartingLate = APU_STATE_ACCELERATION;
inline constexpr int32_t kApuStateBleed = APU_STATE_BLEED;
extern int32_t APU_State;

inline constexpr int32_t kApuDoorsUpdates = 53;
inline constexpr int32_t kApuReadyTimer = 25;
inline constexpr int32_t kApuAccelerationUpdates = 218;
inline constexpr int32_t kApuWarmUpUpdates = 2600;
inline constexpr int32_t kApuShutdownUpdates = 25;
inline constexpr int32_t kApuDoorsClosingUpdates = 250;
extern int32_t APU_Timer;

// Exhaust temperature (degrees C, from the outside temperature up to kApuEgtMax) and speed
// (percent, 0 to 100).
inline constexpr int32_t kApuEgtMax = 685;
inline constexpr int32_t kApuSpeedFull = 100;
extern int32_t APU_ExhaustTemp;
extern int32_t APU_Speed;
// Set when START is pressed before the unit is ready: the start ends in failure.
extern int32_t APU_FaultPending;
// 1 while the APU runs with bleed on the ground.
extern int32_t APU_BleedAvailable;

// The two " APU FAULT" alerts' active words: level 1 (in the air), level 2 (on the ground).
extern int32_t APU_FaultAirActive;
extern int32_t APU_FaultGroundActive;

// The exhaust temperature a state and speed stand for (a state loaded from a file): the outside
// temperature with the doors shut or open, the spool-up's speed x 3, the start's rise from 300 to
// kApuEgtMax, the spool-down's 7 x speed, never below the outside temperature.
int32_t APU_DerivedExhaustTemp(int32_t state, int32_t speed, int32_t timer, int32_t outsideTemp);
// The highest timer a state holds.
int32_t APU_StateTimerMax(int32_t state);

// XML command handlers (231 ON / START, 232 OFF); each returns 1.
int32_t APU_SwitchOnStart(MousePoint* point, uint32_t mouseFlags);
int32_t APU_SwitchOff(MousePoint* point, uint32_t mouseFlags);
