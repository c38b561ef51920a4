// Fuel system.
//
// Owns the FUEL_* words, written only by this module: the tank quantities the FMS and CDU read,
// which side feeds each engine (FUEL_FeedAvailable, read by the engines' fuel-pressure alerts),
// the APU's supply (FUEL_ApuFeed), the shared blink timing (FUEL_BlinkPhase, read by the TRP
// gauge and the mode-select unit) and the weight unit (FUEL_WeightUnitKg). Also writes the
// engines' fuel-pressure words of the annunciator panel.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t FUEL_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void FUEL_SaveState(PanelStateFile& file);
void FUEL_LoadState(PanelStateFile& file);

// Recomputes quantities, feed, selectors, alerts and the panel. Runs every 19 updates, after each
// switch command and on each power change (a step of the power-change notification and of the
// refresh after a saved state is loaded).
void FUEL_Update();

// The shared blink timing, 0 to 15, advanced on every fuel update; lights that flash are lit
// while it is below kBlinkPhaseLitBelow.
inline constexpr int32_t kBlinkPhaseCount = 16;
inline constexpr int32_t kBlinkPhaseLitBelow = 8;
extern int32_t FUEL_BlinkPhase;

// The three tank quantities (left, centre, right) in the weight unit; -1 until the first fuel
// update.
inline constexpr int kFuelTankCount = 3;
inline constexpr int kFuelTankLeft = 0;
inline constexpr int kFuelTankCentre = 1;
inline constexpr int kFuelTankRight = 2;
extern std::array<int32_t, kFuelTankCount> FUEL_TankQuantity;

// 1 while fuel pressure reaches an engine (engine 1, engine 2).
inline constexpr int kEngineFeedCount = 2;
extern std::array<int32_t, kEngineFeedCount> FUEL_FeedAvailable;
// 1 while the right side holds fuel for the APU.
extern int32_t FUEL_ApuFeed;

// 1 while fuel weights are kilograms (the fuel system sets it on every update), 0 for pounds.
extern int32_t FUEL_WeightUnitKg;

// The panel's switches in this order; a switch is 1 while on.
enum FuelSwitch : int {
  FUEL_SW_L1 = 0,
  FUEL_SW_L2,
  FUEL_SW_LC,
  FUEL_SW_R1,
  FUEL_SW_R2,
  FUEL_SW_RC,
  FUEL_SW_XFEED,
  FUEL_SW_AFEED,
  FUEL_SWITCH_COUNT
};
extern std::array<int32_t, FUEL_SWITCH_COUNT> FUEL_PumpSwitch;

// One side's record: quantity, pumps active, the crossfeed valve's open flag and its travel
// timer (updates; the valve takes the switch's position when it reaches 1).
struct FuelSideRecord {
  int32_t quantity;
  int32_t reserved1;
  int32_t pump1Active;
  int32_t pump2Active;
  int32_t reserved2;
  int32_t centrePumpActive;
  int32_t xfeedOpen;
  int32_t xfeedTimer;
};
extern std::array<FuelSideRecord, 2> FUEL_SideRecord;
// XFEED on sets both valve timers to this, off to kFuelXfeedCloseTimer.
inline constexpr int32_t kFuelXfeedOpenTimer = 55;
inline constexpr int32_t kFuelXfeedCloseTimer = 2;

// The centre-tank logic (the MASTER gauge's second option character) and the updates left
// until the next periodic fuel update (18 down to 0).
extern int32_t FUEL_CenterTankOption;
inline constexpr int32_t kFuelUpdateEvery = 18;
extern int32_t FUEL_UpdateCountdown;

// The fuel level of the host tank the APU burns from (FSUIPC 0x0B7C), taken 1296 a local
// minute while the APU runs, never below 0.
inline constexpr uint32_t kFuelApuTankOffset = 0x0B7C;
inline constexpr int32_t kFuelApuBurnPerMinute = 1296;
extern int32_t FUEL_ApuBurnLevel;

// Alerts (all level 1), in the order of their active words.
enum FuelAlert : int {
  FUEL_ALERT_CTR_PUMP_1 = 0,
  FUEL_ALERT_CTR_PUMP_2,
  FUEL_ALERT_CTR_PUMP_BOTH,
  FUEL_ALERT_ASYM,
  FUEL_ALERT_COLL_1,
  FUEL_ALERT_COLL_2,
  FUEL_ALERT_COUNT
};
extern std::array<int32_t, FUEL_ALERT_COUNT> FUEL_AlertActive;

// Digit codes of the quantity windows besides 0 to 9.
inline constexpr int32_t kFuelDigitSmallO = 252;
inline constexpr int32_t kFuelDigitL = 253;
inline constexpr int32_t kFuelDigitBlank = 254;
// A window shows at most this quantity (tens resolution); less than 0 shows as 0.
inline constexpr int32_t kFuelWindowMax = 9990;
// The four digit codes a quantity window shows: below 100 with the low flag "Lo" and two
// digits while the blink phase is below 8, blank otherwise; else the thousands, hundreds and
// tens (leading zeros blank) and a fixed 0.
std::array<int32_t, 4> FUEL_QuantityDigits(int32_t quantity, bool lowFlag, int32_t blinkPhase);

// XML command handlers (240 to 247); each returns 1.
int32_t FUEL_PumpL1(MousePoint* point, uint32_t mouseFlags);     // 240
int32_t FUEL_PumpL2(MousePoint* point, uint32_t mouseFlags);     // 241
int32_t FUEL_PumpR1(MousePoint* point, uint32_t mouseFlags);     // 242
int32_t FUEL_PumpR2(MousePoint* point, uint32_t mouseFlags);     // 243
int32_t FUEL_PumpLC(MousePoint* point, uint32_t mouseFlags);     // 244
int32_t FUEL_PumpRC(MousePoint* point, uint32_t mouseFlags);     // 245
int32_t FUEL_AutoFeed(MousePoint* point, uint32_t mouseFlags);   // 246
int32_t FUEL_Crossfeed(MousePoint* point, uint32_t mouseFlags);  // 247
