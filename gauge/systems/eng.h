// Engines: the engine indications and their limit alerts.
//
// Owns the ENG_* words, written only by this module: the indication records ENG_N1, ENG_N2,
// ENG_Tgt and ENG_Epr (with each engine's reverser flag), read by the displays, the warning
// system, the CDU and the autoflight; ENG_DisplayJitter and ENG_DisplayJitterSide, seeded by the
// MASTER start (MASTER_SeedDisplayJitter) and re-armed here on fuel flow; the alert records and
// their procedures. The engine start (starters, fuel flow and fuel used, the saved block) is not
// simulated yet: ENG_FuelFlow, ENG_FuelFlowPph and ENG_StarterEngaged keep their no-value
// start values, which tests set until it lands.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"
#include "systems/fws.h"

// The module callback: every panel-service message the MASTER gauge forwards. Its update runs
// the indications (ENG_UpdateIndications) and then the display offsets (ENG_UpdateDisplayJitter).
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
// OVERSPEED, TGT HI, TGT OVERLIMIT, in the order of the alerts).
inline constexpr int kEngMessageCount = 12;
extern std::array<MfduMessage, kEngMessageCount> ENG_Messages;

// ---------------------------------------------------------------------------------------------
// The engine start's words (not simulated yet: tests set them)
// ---------------------------------------------------------------------------------------------

// Fuel flow of engines 1 and 2 in kg per hour, whatever weight unit the pages show; -1 unknown.
extern std::array<int32_t, kEngineCount> ENG_FuelFlow;
// The host's fuel flow of each engine in pounds per hour after the start-up correction: the
// fuel-pressure alerts and the display offsets read it. Not simulated yet: 0.
extern std::array<double, kEngineCount> ENG_FuelFlowPph;
// 1 while an engine's starter runs. Not simulated yet: 0.
extern std::array<int32_t, kEngineCount> ENG_StarterEngaged;
