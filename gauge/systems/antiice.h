// Anti-ice, probe heat and wipers.
//
// Owns ANTIICE_ProbeIce, ANTIICE_OutsideAirTemp, ANTIICE_TotalAirTemp and the icing words
// ANTIICE_TailIce, ANTIICE_WingIce and ANTIICE_SpeedBrakeIce, written only by this module (not
// simulated yet: they keep their no-value start values, which tests set until the module lands).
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

// Recomputes the anti-ice inoperative texts.
// A step of the refresh after a saved state is loaded.
void ANTIICE_UpdateInopTexts();

// Ice levels of the seven heated probes, indexed by probe number 1 to 7 (slot 0 unused): 1 and 2
// the pitots of sides 1 and 2, 3 the standby static port, 4 and 5 the static ports of sides 1 and
// 2. Each rises in icing and falls back to 0 while its heater is on and powered; 0 is no ice.
inline constexpr int kProbeCount = 7;
extern std::array<int32_t, kProbeCount + 1> ANTIICE_ProbeIce;

// Outside (static) air temperature in whole degrees Celsius (truncated), kNoValue while none is
// known; the engine page shows it as SAT.
extern int32_t ANTIICE_OutsideAirTemp;
// Total air temperature in whole degrees Celsius, kNoValue while none is known.
extern int32_t ANTIICE_TotalAirTemp;

// Ice on the tail (elevator and rudder) and on the wings (ailerons): each hundred halves that
// surface's authority once more. Not simulated yet: 0.
extern int32_t ANTIICE_TailIce;
extern int32_t ANTIICE_WingIce;
// The speed-brake command that ice holds the surfaces at once they are commanded in, 0 for none.
// Not simulated yet: 0.
extern int32_t ANTIICE_SpeedBrakeIce;

// The airframe anti-ice, probe heat and engine anti-ice switches as the host's keys set them:
// 0 off, 1 on, 2 toggle. Not simulated yet: they do nothing.
inline constexpr int32_t kAntiIceOff = 0;
inline constexpr int32_t kAntiIceOn = 1;
inline constexpr int32_t kAntiIceToggle = 2;
void ANTIICE_SetAirframe(int32_t mode);
void ANTIICE_SetProbeHeat(int32_t mode);
void ANTIICE_SetEngine1(int32_t mode);
void ANTIICE_SetEngine2(int32_t mode);

// The anti-ice switches the bleed air counts as demands (engine 1, engine 2; tail; wing), each 0
// off or 1 on, and that demand, ANTIICE_BleedLoad (100 for each of wing and tail heating, 150 for
// each engine). Not simulated yet: all 0.
extern std::array<int32_t, 2> ANTIICE_EngineSwitch;
extern int32_t ANTIICE_TailSwitch;
extern int32_t ANTIICE_WingSwitch;
extern int32_t ANTIICE_BleedLoad;

// Ice on each engine's inlet (engine 1, engine 2): raises the vibration the engine page shows.
// Not simulated yet: 0.
extern std::array<int32_t, 2> ANTIICE_EngineIce;
