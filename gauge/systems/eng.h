// Engines: the engine indications and their limit alerts.
//
// Owns the ENG_* words, written only by this module: the indication records ENG_N1, ENG_N2,
// ENG_Tgt and ENG_Epr (with each engine's reverser flag), read by the displays, the warning
// system, the CDU and the autoflight; ENG_DisplayJitter and ENG_DisplayJitterSide, seeded by the
// MASTER start (MASTER_SeedDisplayJitter) and re-armed here on fuel flow; the alert records and
// their procedures; the engine start: START ARM, the starters the host runs by key
// events, the generators of the electrical network, fuel flow and fuel used, the engine-out texts,
// vibration and oil for the engine secondary page, the panel's lights and the saved block.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"
#include "systems/fws.h"

// The module callback: every panel-service message the MASTER gauge forwards. Its update runs
// the start (ENG_UpdateStart), the indications (ENG_UpdateIndications), the lights and then the
// display offsets (ENG_UpdateDisplayJitter).
int32_t ENG_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ENG_SaveState(PanelStateFile& file);
void ENG_LoadState(PanelStateFile& file);

// The EMUX alerts (elec.h names it ENG_UpdateEmuxAlerts as well): raises " EMUX 1 SINGLE CHAN"
// and " EMUX 2 SINGLE CHAN" while DC bus 2 is unpowered, clears them when it is powered. A step
// of the electrical network's power-change notification and of the refresh after a saved state
// is loaded.
void ENG_UpdateFuelLeverLights();

inline constexpr int kEngineCount = 2;

// One indication with its limits: value, red and amber limit (an amber limit of
// kEngNoAmberLimit checks nothing), alert state (EngAlertState) and the updates spent above
// amber. N1 keeps its limits at 0.
struct EngineLimitRecord {
  int32_t value;
  int32_t redLimit;
  int32_t amberLimit;
  int32_t alertState;
  int32_t counter;
};
enum EngAlertState : int32_t { ENG_ALERT_NORMAL = 0, ENG_ALERT_AMBER = 1, ENG_ALERT_RED = 2 };
inline constexpr int32_t kEngNoAmberLimit = 2000;

// N1 and N2 in tenths of a percent, TGT in degrees C, per engine (engine 1 first).
extern std::array<EngineLimitRecord, kEngineCount> ENG_N1;
extern std::array<EngineLimitRecord, kEngineCount> ENG_N2;
extern std::array<EngineLimitRecord, kEngineCount> ENG_Tgt;
// From this N1 on (tenths) an engine counts as high; after kEngN1HighUpdates such updates it
// is in overspeed.
inline constexpr int32_t kEngN1High = 966;
inline constexpr int32_t kEngN1HighUpdates = 360;
// Updates above amber a tolerant thrust rating allows before TGT HI or N2 HI.
inline constexpr int32_t kEngAmberToleranceUpdates = 5400;

// EPR of one engine: EPR x 100 (100 = 1.00) truncated, the reverser flag (1 deployed) and the
// same EPR unrounded, which the autothrottle follows. The reserved words stay 0.
struct EngineEprRecord {
  int32_t epr;
  std::array<int32_t, 3> reserved;
  int32_t reverserDeployed;
  int32_t reserved2;
  double exact;
};
extern std::array<EngineEprRecord, kEngineCount> ENG_Epr;
// EPR x 100 never exceeds this.
inline constexpr int32_t kEngEprMax = 200;
// The EPR reference of each 5000 ft altitude band (band 8 repeats band 7): the first table, or
// the second when the MASTER gauge's first option character is '1' (ENG_EprTableOption, read at
// install).
inline constexpr int kEprBandCount = 9;
extern const std::array<std::array<float, kEprBandCount>, 2> ENG_EprReferenceTable;
extern int32_t ENG_EprTableOption;
// The reference at `altitudeFt`: the band's value and the next band's blended by the fraction of
// the band; below 0 ft band 0, from 40000 ft band 7's value.
double ENG_EprReference(double altitudeFt);

// Runs the indications in their order: EPR, reversers, TGT and its alerts, N1, N2, fuel
// pressure. Part of the update.
void ENG_UpdateIndications();

// Small offsets the engine displays add to their values: N1 engine 1, N1 engine 2, N2 engine 1,
// N2 engine 2, TGT engine 1, TGT engine 2. Only the chosen engine's (ENG_DisplayJitterSide: 0
// engine 1, 1 engine 2) are ever non-zero.
inline constexpr int kDisplayJitterCount = 6;
extern std::array<int32_t, kDisplayJitterCount> ENG_DisplayJitter;
extern int32_t ENG_DisplayJitterSide;
// Sets the chosen engine's offsets from a millisecond value (made odd: N1 ms & 7, N2 ms & 15,
// TGT ms & 31) and the other engine's to 0.
void ENG_SetDisplayJitter(int32_t side, int32_t millisecond);
// Below kEngJitterFuelFlow on the chosen engine all offsets are 0 and the offsets are armed; at
// or above it, once per arming, they are set from the local time's millisecond.
inline constexpr double kEngJitterFuelFlow = 20.0;
void ENG_UpdateDisplayJitter();

// Alerts, engine 1 then engine 2 in each pair, and their active words.
enum EngAlert : int {
  ENG_ALERT_N1_HI = 0,
  ENG_ALERT_N1_OVSPD = 2,
  ENG_ALERT_N2_HI = 4,
  ENG_ALERT_N2_OVSPD = 6,
  ENG_ALERT_TGT_HI = 8,
  ENG_ALERT_TGT_OVLM = 10,
  ENG_ALERT_FUEL_PRESS = 12,
  ENG_ALERT_EMUX = 14,
  ENG_ALERT_COUNT = 16,
};
extern std::array<int32_t, ENG_ALERT_COUNT> ENG_AlertActive;
extern std::array<AlertRecord, ENG_ALERT_COUNT> ENG_Alerts;
// The procedures of the limit alerts, one copy per engine (N1 HI, N1 OVERSPEED, N2 HI, N2
// OVERSPEED, TGT HI, TGT OVERLIMIT, in the order of the alerts), then VIBRATION HIGH of the
// " VIB HI ENG n" alerts (engine 1, engine 2).
inline constexpr int kEngMessageVib = 12;
inline constexpr int kEngMessageCount = 14;
extern std::array<MfduMessage, kEngMessageCount> ENG_Messages;

// ---------------------------------------------------------------------------------------------
// Engine start, ignition, fuel flow and the secondary values
// ---------------------------------------------------------------------------------------------

// The engine panel: START ARM (0 off, 1 on), the VIB switch (1 ALTN), the ignition selector
// (0 to 3) and the momentary starter switch (0 engine 1, 1 centre, 2 engine 2).
inline constexpr int32_t kEngIgnitionLast = 3;
inline constexpr int32_t kEngIgnitionInitial = 1;
inline constexpr int32_t kEngStarterCentre = 1;
inline constexpr int32_t kEngStarterLast = 2;
extern int32_t ENG_StartArm;
extern int32_t ENG_VibAltn;
extern int32_t ENG_IgnitionSelector;
extern int32_t ENG_StarterSwitch;
// Per engine: the starter switch asked for a start (kept until the starter disengages or START
// ARM goes off), and the starter is running (the TGT limits and the bleed air read it).
extern std::array<int32_t, kEngineCount> ENG_StartRequest;
extern std::array<int32_t, kEngineCount> ENG_StarterEngaged;

// Fuel flow of engines 1 and 2 per hour in the fuel weight unit (kg, FUEL_WeightUnitKg), as the
// pages show it; kEngFlowLow while 250 lb/h or less, kEngUnpowered while DC bus 1 and AC are
// both off. Also known as ENG_FuelFlowDisplay.
inline constexpr int32_t kEngFlowLow = -1;
inline constexpr int32_t kEngUnpowered = -2;
extern std::array<int32_t, kEngineCount> ENG_FuelFlow;
// The host's fuel flow of each engine in pounds per hour after the start-up correction: the
// fuel-pressure alerts and the display offsets read it.
extern std::array<double, kEngineCount> ENG_FuelFlowPph;
// Fuel used per engine in tenths of the weight unit (the page shows it / 10); kEngUnpowered
// while unpowered, from which it goes on counting. START ARM on resets both to 0.
extern std::array<int32_t, kEngineCount> ENG_FuelUsed;

// The values of the engine secondary page: vibration (x 1000), oil pressure (psi, -1 while its
// DC bus is off), the oil-pressure marks a and b, oil temperature (degrees C, kEngOilTempInop
// while its AC bus is off) and the timer that shows the oil-quantity scale once it runs out
// (updates; 16200 while START ARM is on or an engine turns).
inline constexpr int32_t kEngVibrationHigh = 1000;
inline constexpr int32_t kEngOilPressureInop = -1;
inline constexpr int32_t kEngOilTempInop = -300;
inline constexpr int32_t kEngSecondaryTimerFull = 16200;
extern std::array<int32_t, kEngineCount> ENG_Vibration;
extern std::array<int32_t, kEngineCount> ENG_OilPressure;
extern std::array<std::array<int32_t, 2>, kEngineCount> ENG_OilPressureMarks;
extern std::array<int32_t, kEngineCount> ENG_OilTemperature;
extern int32_t ENG_SecondaryTimer;

// Starts, stops and fuel: the update's steps before the indications (starters, host values,
// vibration, generators, fuel flow and used, oil, the secondary timer).
void ENG_UpdateStart();
// Publishes the START ARM, VIB and fuel-lever lights from the switches and bus power.
void ENG_RefreshLights();
// Publishes the four switches, then the lights.
void ENG_PublishPanel();
// Registers the panel's named variables (install).
void ENG_RegisterPanelVars();

// XML command handlers (136 to 141); each returns 1.
int32_t ENG_StarterEngine1(MousePoint* point, uint32_t mouseFlags);  // 136
int32_t ENG_StarterEngine2(MousePoint* point, uint32_t mouseFlags);  // 137
int32_t ENG_IgnitionUp(MousePoint* point, uint32_t mouseFlags);      // 138
int32_t ENG_IgnitionDown(MousePoint* point, uint32_t mouseFlags);    // 139
int32_t ENG_ToggleStartArm(MousePoint* point, uint32_t mouseFlags);  // 140
int32_t ENG_ToggleVibAltn(MousePoint* point, uint32_t mouseFlags);   // 141
