// Fire protection: the engine and APU fire panels.
//
// Owns FIRE_HandleState, FIRE_ApuDischargeSwitch, FIRE_ApuBottle, FIRE_EngineFireActive,
// FIRE_ApuFireActive and FIRE_Messages, written only by this module (the saved state reads the
// handles and the APU switch through FIRE_LoadState; the alert service sets the active words of
// the alerts this module raises).
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"
#include "systems/fws.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t FIRE_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void FIRE_SaveState(PanelStateFile& file);
void FIRE_LoadState(PanelStateFile& file);

// The engine fire handles, engine 1 then engine 2: 0 stowed, 1 pulled, 2 pulled with bottle 1
// discharged, 3 pulled with bottle 2 discharged.
enum FireHandle : int32_t {
  FIRE_HANDLE_STOWED = 0,
  FIRE_HANDLE_PULLED = 1,
  FIRE_HANDLE_BOTTLE1 = 2,
  FIRE_HANDLE_BOTTLE2 = 3,
};
extern std::array<int32_t, 2> FIRE_HandleState;

// An extinguisher bottle's units when full; a discharge takes one and the bottle then empties by
// one an update.
inline constexpr int32_t kFireBottleFull = 20;
// The APU's discharge switch (1 discharged) and its extinguisher bottle in units; the APU runs
// only while the switch is off and the bottle full.
inline constexpr int32_t kFireApuBottleFull = kFireBottleFull;
extern int32_t FIRE_ApuDischargeSwitch;
extern int32_t FIRE_ApuBottle;

// Active words of " FIRE ENG 1", " FIRE ENG 2" (engine 1 then 2) and " FIRE APU": 1 while raised.
extern std::array<int32_t, 2> FIRE_EngineFireActive;
extern int32_t FIRE_ApuFireActive;
// The procedures of the two engine fire alerts, engine 1 then engine 2.
extern std::array<MfduMessage, 2> FIRE_Messages;

// Mouse handlers of the fire panels (XML commands 400 to 405, 427 to 429, 438 and 439).
int32_t FIRE_LoopSwitch1A(MousePoint* point, uint32_t mouseFlags);    // 400
int32_t FIRE_LoopSwitch1B(MousePoint* point, uint32_t mouseFlags);    // 401
int32_t FIRE_LoopSwitch2A(MousePoint* point, uint32_t mouseFlags);    // 402
int32_t FIRE_LoopSwitch2B(MousePoint* point, uint32_t mouseFlags);    // 403
int32_t FIRE_Handle1(MousePoint* point, uint32_t mouseFlags);         // 404
int32_t FIRE_Handle2(MousePoint* point, uint32_t mouseFlags);         // 405
int32_t FIRE_ApuControls(MousePoint* point, uint32_t mouseFlags);     // 427
int32_t FIRE_ApuLoopSwitchA(MousePoint* point, uint32_t mouseFlags);  // 428
int32_t FIRE_ApuLoopSwitchB(MousePoint* point, uint32_t mouseFlags);  // 429
int32_t FIRE_EngineTestSwitch(MousePoint* point, uint32_t mouseFlags);  // 438
int32_t FIRE_ApuTest(MousePoint* point, uint32_t mouseFlags);         // 439
