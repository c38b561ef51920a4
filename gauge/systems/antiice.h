// Anti-ice, probe heat and wipers.
//
// Owns the ANTIICE_* words, written only by this module: the ice counts the engines, the flight
// controls and the air data read, the air temperatures the engine page, the brakes, the
// autoflight and the flight management read, and the anti-ice switches and bleed load that the
// bleed air reads (and keeps in its saved block).
//
// Some words go by a second name; the name used in code is on the left:
//
//   ANTIICE_OutsideAirTemp       ANTIICE_StaticAirTemp
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t ANTIICE_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ANTIICE_SaveState(PanelStateFile& file);
void ANTIICE_LoadState(PanelStateFile& file);

// Recomputes what heats (removing ice, counting the bleed load, switching the host's own de-ice,
// engine anti-ice and pitot heat on), the INOP texts and the lights, then the bleed panel.
// Entry 4 of the power-change notification; the bleed supply, the fire handles and every
// switch of the panels call it; a step of the refresh after a saved state is loaded.
void ANTIICE_Refresh();

// The weather cycle: 180 down to 0, one an update (Countdown), and whether the last cycle found
// icing conditions (0 or 1).
inline constexpr int32_t kAntiIceCycleStart = 180;
extern int32_t ANTIICE_Countdown;
extern int32_t ANTIICE_IcingConditions;

// The host's cloud layers as the weather block holds them: the layer count, then up to 24
// records of 16 bytes (upper altitude, lower altitude: 16-bit metres at bytes 0 and 2;
// precipitation rate: byte 13). The count comes from outside: only 0 to 24 are scanned.
inline constexpr int kCloudLayerCapacity = 24;
inline constexpr int kCloudLayerBytes = 16;
struct CloudBlock {
  int32_t layerCount;
  std::array<uint8_t, kCloudLayerCapacity * kCloudLayerBytes> layers;
};
static_assert(sizeof(CloudBlock) == 388);
extern CloudBlock ANTIICE_WeatherBlock;

// Ice counts: each rises by one per weather cycle in icing conditions (at most kIceCountMax)
// and falls while its system heats. The engines' raises the vibration the engine page shows
// (engine 1, engine 2); the wing's and tail's halve their surfaces' authority once more per
// hundred.
inline constexpr int32_t kIceCountMax = 1500;
extern std::array<int32_t, 2> ANTIICE_EngineIce;
extern int32_t ANTIICE_WingIce;
extern int32_t ANTIICE_TailIce;

// Ice on the five heated probes, indexed 1 to 5 (slot 0 unused): pitot 1, pitot 2, pitot 3,
// vane 1, vane 2. The air data reads them.
inline constexpr int kProbeCount = 5;
extern std::array<int32_t, kProbeCount + 1> ANTIICE_ProbeIce;
// Ice on the left and right windows; it rises to kWindowIceMax at most.
inline constexpr int32_t kWindowIceMax = 119;
extern std::array<int32_t, 2> ANTIICE_WindowIce;

// The probe and window heat switches, 0 off or 1 on.
enum AntiIceHeat : int {
  ANTIICE_HEAT_PITOT1 = 0,
  ANTIICE_HEAT_PITOT2,
  ANTIICE_HEAT_PITOT3,
  ANTIICE_HEAT_VANE1,
  ANTIICE_HEAT_VANE2,
  ANTIICE_HEAT_WINDOW_L,
  ANTIICE_HEAT_WINDOW_R,
  ANTIICE_HEAT_COUNT
};
extern std::array<int32_t, ANTIICE_HEAT_COUNT> ANTIICE_HeatSwitches;

// The wipers (left, right): switch 0 off, 1 slow, 2 fast; position 0 (parked) to 100; the
// signed step of the current sweep (2 at start, so each powered wiper sweeps once and parks).
inline constexpr int32_t kWiperSwitchMax = 2;
inline constexpr int32_t kWiperTravel = 100;
extern std::array<int32_t, 2> ANTIICE_WiperSwitch;
extern std::array<int32_t, 2> ANTIICE_WiperPosition;
extern std::array<int32_t, 2> ANTIICE_WiperStep;

// Static (outside) and total air temperature in whole degrees C (truncated), kNoValue until the
// first update reads them. The engine page shows them as SAT and TAT.
extern int32_t ANTIICE_OutsideAirTemp;
extern int32_t ANTIICE_TotalAirTemp;

// The speed-brake command ice holds the surfaces at while the wing or tail anti-ice heats
// (kSpeedBrakeIceCommand), 0 otherwise.
inline constexpr int32_t kSpeedBrakeIceCommand = 5700;
extern int32_t ANTIICE_SpeedBrakeIce;

// The anti-ice switches (engine 1, engine 2; tail; wing), each 0 off or 1 on, and the air they
// take while they heat, ANTIICE_BleedLoad (100 for each of wing and tail, 150 for each engine).
extern std::array<int32_t, 2> ANTIICE_EngineSwitch;
extern int32_t ANTIICE_TailSwitch;
extern int32_t ANTIICE_WingSwitch;
extern int32_t ANTIICE_BleedLoad;

// The host's key events for the airframe anti-ice, probe heat and engine anti-ice: 1 on, 0 off,
// any other value toggles.
inline constexpr int32_t kAntiIceOff = 0;
inline constexpr int32_t kAntiIceOn = 1;
inline constexpr int32_t kAntiIceToggle = 2;
void ANTIICE_SetAirframe(int32_t mode);
void ANTIICE_SetProbeHeat(int32_t mode);
void ANTIICE_SetEngine1(int32_t mode);
void ANTIICE_SetEngine2(int32_t mode);

// Mouse handlers (XML command numbers).
int32_t ANTIICE_Engine1Switch(MousePoint* point, uint32_t mouseFlags);  // 142
int32_t ANTIICE_Engine2Switch(MousePoint* point, uint32_t mouseFlags);  // 122
int32_t ANTIICE_WingSwitchCommand(MousePoint* point, uint32_t mouseFlags);  // 123
int32_t ANTIICE_TailSwitchCommand(MousePoint* point, uint32_t mouseFlags);  // 124
// 233-239: one heat switch.
int32_t ANTIICE_HeatSwitch(int32_t which);
template <int32_t kHeat>
int32_t ANTIICE_HeatSwitchCommand(MousePoint*, uint32_t) { return ANTIICE_HeatSwitch(kHeat); }
// 430, 431: a wiper switch (0 left, 1 right).
int32_t ANTIICE_WiperSwitchClick(int32_t side, uint32_t mouseFlags);
template <int32_t kSide>
int32_t ANTIICE_WiperSwitchCommand(MousePoint*, uint32_t mouseFlags) { return ANTIICE_WiperSwitchClick(kSide, mouseFlags); }
