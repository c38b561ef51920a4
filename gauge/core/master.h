// The module spine: start and stop, the gauge table and the MASTER gauge's dispatcher.
//
// Owns the MASTER_* words, written only by this module, and the three font collections
// GFX_FontGlass, GFX_FontFms2 and GFX_FontFms3, made at start and freed at stop.
// It also writes words that other modules own, as their headers say: DU_PopupToggleRequest
// (cleared when carried out), IC_LinkUp, ENG_DisplayJitter and ENG_DisplayJitterSide (seeded at
// start), CAL_WindowClosed (cleared at start) and FS_Panels and FS_Tick.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/gauge_api.h"

// The shape of every module's service callback and of MASTER_Callback.
using ModuleCallback = int32_t (*)(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Start-up delay: 10 at start, lowered on each update; updates are forwarded from 2 on, draws
// from 0 on.
inline constexpr int32_t kStartupDelayUpdates = 10;
inline constexpr int32_t kStartupDelayForwardUpdates = 2;
// Updates without a MASTER draw after which every update runs the exchange step.
inline constexpr int32_t kExchangeWithoutDrawUpdates = 6;

extern int32_t MASTER_StartupDelay;
extern int32_t MASTER_ExchangeCounter;
extern int32_t MASTER_LightingModeVar;
extern int32_t MASTER_GrossWeightVar;
extern double MASTER_GrossWeight;
// 1 when the third (fifth) character of the MASTER gauge's parameter string is '1', else 0.
extern int32_t MASTER_PanelOption2;
extern int32_t MASTER_PanelOption4;
// Exchange steps and shared-state exchanges run since start (diagnostics).
extern uint32_t MASTER_ExchangeSteps;
extern uint32_t MASTER_SharedStateExchanges;

namespace gfx {
class PrivateFontCollection;
}
// The module's three private font collections, made at start and freed at stop.
extern std::unique_ptr<gfx::PrivateFontCollection> GFX_FontGlass;
extern std::unique_ptr<gfx::PrivateFontCollection> GFX_FontFms2;
extern std::unique_ptr<gfx::PrivateFontCollection> GFX_FontFms3;

// The 35 module callbacks in their fixed forwarding order.
inline constexpr int kModuleCount = 35;
struct ModuleEntry {
  const char* name;
  ModuleCallback callback;
};
extern const std::array<ModuleEntry, kModuleCount> MASTER_Modules;

// The gauge headers in Linkage order.
inline constexpr int kGaugeCount = 14;
extern std::array<GaugeHeader*, kGaugeCount> MASTER_GaugeTable;

// The exported records the host reads.
extern "C" ImportTableRecord ImportTable;
extern "C" LinkageRecord Linkage;

void MASTER_ModuleInit();
void MASTER_ModuleDeinit();
int32_t MASTER_Callback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Seeds ENG_DisplayJitter from a millisecond value (0 to 999).
void MASTER_SeedDisplayJitter(int millisecond);
