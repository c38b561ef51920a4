// Bleed air, air conditioning, cabin temperature and passenger oxygen.
//
// Owns the BLEED_* words, written only by this module except BLEED_StarterDemand, which the
// engines move when a starter engages or disengages. BLEED_AirAvailable is the engines' start
// air; the anti-ice and the hydraulics read BLEED_DuctPressurized; the cabin calls read
// BLEED_CabinTemp. The anti-ice switches and the pressurisation's AIRCON AUTO SHUT switch and
// RAM valve stay their owners' words; this module only keeps them in its saved block.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t BLEED_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void BLEED_SaveState(PanelStateFile& file);
void BLEED_LoadState(PanelStateFile& file);

// ---------------------------------------------------------------------------------------------
// Bleed supply and packs
// ---------------------------------------------------------------------------------------------

// The air-conditioning panel's switches, 1 on (for the temperature controls: manual).
enum BleedSwitch : int {
  BLEED_SW_BLEED1 = 0,
  BLEED_SW_BLEED2,
  BLEED_SW_APU,
  BLEED_SW_ECON,
  BLEED_SW_PACK1,
  BLEED_SW_PACK2,
  BLEED_SW_TEMP_CTL_1,
  BLEED_SW_TEMP_CTL_2,
  BLEED_SW_RECIR_1,
  BLEED_SW_RECIR_2,
  BLEED_SWITCH_COUNT
};
extern std::array<int32_t, BLEED_SWITCH_COUNT> BLEED_Switches;

// Ground air cart connected, 0 or 1 (it disconnects when the parking brake is released).
extern int32_t BLEED_ExtAir;

// Per engine (engine 1 first): N1 above 80 % and N1 above 15 %, each 0 or 1.
enum BleedEngineWord : int { BLEED_ABOVE_80 = 0, BLEED_ABOVE_15, BLEED_ENGINE_WORD_COUNT };
extern std::array<std::array<int32_t, BLEED_ENGINE_WORD_COUNT>, 2> BLEED_EngineBleed;

// Recomputes the two ducts and the start air from the switches, engines, APU, ground air, fire
// handles and buses, then the packs, the pressurisation, the anti-ice, the hydraulic pumps and
// the panel. Entry 1 of the power-change notification; the engines' starters, the APU and the
// panel's switches call it too.
void BLEED_UpdateSupply();

// Recomputes which packs run and the economy flow, lists or removes "AIRCOND INOP" and
// republishes the lights. Entry 2 of the power-change notification.
void BLEED_UpdateAircond();

// Recomputes the duct pressure, its window and the pack noise, then the lights. The fire handles
// and the anti-ice call it; a step of the refresh after a saved state is loaded.
void BLEED_RefreshPanel();

// Republishes the pressure and temperature windows and the panel's lights from their buses.
void BLEED_RefreshLights();

// Air in either duct, 0 or 1; also the engines' start air.
extern int32_t BLEED_AirAvailable;
// Each duct pressurised (left, right), 0 or 1, the cross-bleed included.
extern std::array<int32_t, 2> BLEED_DuctPressurized;
// The starters' air demand: the engines add 300 when a starter engages and take 300 off (never
// below 0) when one disengages. Only kept (and saved).
inline constexpr int32_t kBleedStarterDemandStep = 300;
extern int32_t BLEED_StarterDemand;

// Each pack running (pack 1, pack 2), 0 or 1, and the economy flow (ECON on and not both
// temperature controls in manual, while DC bus 1 or AC is powered).
extern std::array<int32_t, 2> BLEED_PackRunning;
extern int32_t BLEED_EconFlow;

// The duct pressure in tenths of psi (0 to 560), the pack noise level and the high-flow timer
// (updates; the take-off power on the ground holds it at 1080, each draw takes one off).
inline constexpr int32_t kBleedDuctPressureMax = 560;
extern int32_t BLEED_DuctPressure;
extern int32_t BLEED_PackSoundLevel;
extern int32_t BLEED_HighFlowTimer;

// The update phase, 0 to 7: engine 1's bleed words on 0, engine 2's on 1, the temperature timer
// on 4, the packs' checks on 5 and 6.
inline constexpr int32_t kBleedPhaseCount = 8;
extern int32_t BLEED_UpdatePhase;

// ---------------------------------------------------------------------------------------------
// Cabin temperature and oxygen
// ---------------------------------------------------------------------------------------------

// Temperatures in tenths of a degree Celsius: the flight deck, the cabin, and each one's target
// (flight deck first), 180 + 10 x its selector (0 to 8).
extern int32_t BLEED_FlightDeckTemp;
extern int32_t BLEED_CabinTemp;
inline constexpr int32_t kBleedTempSelectorMax = 8;
extern std::array<int32_t, 2> BLEED_TempTargets;
extern std::array<int32_t, 2> BLEED_TempSelectors;
// The temperature window's selector: 0 flight deck, 1 cabin, 2 flight deck again.
extern int32_t BLEED_TempDisplaySelector;
// The three texts the temperature window chooses from: two digits of whole degrees and a
// terminator (flight deck, cabin, flight deck).
using BleedTempText = std::array<char, 3>;
extern std::array<BleedTempText, 3> BLEED_TempTexts;

// One step of the temperature model; the BLEED update runs it once every 1088 updates.
void BLEED_UpdateTemperatures();

// Passenger oxygen activated (latched: nothing but a saved state clears it) and the guard of its
// switch open, each 0 or 1.
extern int32_t BLEED_OxygenActive;
extern int32_t BLEED_OxygenGuard;

// ---------------------------------------------------------------------------------------------
// Mouse handlers (XML command numbers)
// ---------------------------------------------------------------------------------------------

// 159-166 and 419-420: toggles one switch; all but RECIR recompute the supply.
int32_t BLEED_Switch(int32_t which, uint32_t mouseFlags);
template <int32_t kSwitch>
int32_t BLEED_SwitchCommand(MousePoint*, uint32_t mouseFlags) { return BLEED_Switch(kSwitch, mouseFlags); }
int32_t BLEED_GroundAirSwitch(MousePoint* point, uint32_t mouseFlags);     // 262
// 153-158: steps a temperature selector (the display selector with sound 47) within its range.
enum BleedTempSelector : int32_t { BLEED_TEMP_FLIGHT_DECK = 0, BLEED_TEMP_CABIN, BLEED_TEMP_DISPLAY };
int32_t BLEED_TempSelectorStep(int32_t which, int32_t step);
template <int32_t kWhich, int32_t kStep>
int32_t BLEED_TempSelectorCommand(MousePoint*, uint32_t) { return BLEED_TempSelectorStep(kWhich, kStep); }
int32_t BLEED_OxygenSwitch(MousePoint* point, uint32_t mouseFlags);        // 437
