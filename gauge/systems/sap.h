// System annunciator panel: the sixteen standby lights that repeat the main warnings while the
// right multifunction display has lost its power or the crew selects the backup, and the
// WARN SYS and BACKUP indications.
//
// Owns SAP_AnnunciatorWords, the words behind the panel's lights (0 or 1 each), written by the
// modules that own the conditions, directly or through the annunciator field of their alert
// records. Words another module names as its own (ELEC_BatteryDischarging) are references to
// their slot of the array, not copies. SAP_BackupSwitch and SAP_Powered are written only by
// this module and by the saved state reading its block; the lights module reads the backup
// switch for its annunciator test.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t SAP_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void SAP_SaveState(PanelStateFile& file);
void SAP_LoadState(PanelStateFile& file);

// Mouse command 425: toggles the backup switch; the lights follow at the next update.
int32_t SAP_ToggleBackup(MousePoint* point, uint32_t mouseFlags);

// Recomputes the lights and the two indications from the words and the panel's power.
void SAP_UpdateLights();

// The backup switch (0 at start) and the panel's power: (backup or the right multifunction
// display unpowered) with the essential bus, recomputed at the start of every update.
extern int32_t SAP_BackupSwitch;
extern int32_t SAP_Powered;

// The annunciator words, rows 1 to 28 of the panel at indices 0 to 27 (reserved rows included);
// all 0 at start.
inline constexpr int kSapWordCount = 28;
extern std::array<int32_t, kSapWordCount> SAP_AnnunciatorWords;
// Engine out (rows 1 and 22) and low oil pressure (rows 4 and 25), written by the engines.
inline constexpr int kSapEngineOut1 = 0;
inline constexpr int kSapEngineOut2 = 21;
inline constexpr int kSapLowOilPress1 = 3;
inline constexpr int kSapLowOilPress2 = 24;
// The annunciators of " FIRE ENG 1" and " FIRE ENG 2" (rows 2 and 23).
inline constexpr int kSapFireEng1 = 1;
inline constexpr int kSapFireEng2 = 22;
// Hydraulic system 1 and 2 low pressure (rows 5 and 26, written by the hydraulics) and the
// annunciator of " FLAP DISAGREE" (row 21).
inline constexpr int kSapHydrLowPress1 = 4;
inline constexpr int kSapHydrLowPress2 = 25;
inline constexpr int kSapFlapDisagree = 20;
// The engines' fuel pressure (rows 6 and 27, written by the fuel system and by the " FUEL PRESS
// ENG n" alerts).
inline constexpr int kSapFuelPress1 = 5;
inline constexpr int kSapFuelPress2 = 26;
// Row 8: the batteries feed the aircraft alone (ELEC_BatteryDischarging is this word).
inline constexpr int kSapBatteryDischarging = 7;
// Row 11: the annunciator of " PITOT HEAT NOT ON"; row 17: of " CABIN ALT".
inline constexpr int kSapPitotHeat = 10;
inline constexpr int kSapCabinAlt = 16;
// Row 12: a door open; row 18: a " LG NOT DOWN" alert active (the flight warning module's words).
inline constexpr int kSapDoorsOpen = 11;
inline constexpr int kSapGearNotDown = 17;
