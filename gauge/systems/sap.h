// System annunciator panel.
//
// Owns SAP_AnnunciatorWords, the words behind the panel's lights (0 or 1 each), written by the
// modules that own the conditions, directly or through the annunciator field of their alert
// records; the panel itself is not simulated yet.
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

// The annunciator words, rows 1 to 28 of the panel at indices 0 to 27 (reserved rows included);
// all 0 at start.
inline constexpr int kSapWordCount = 28;
extern std::array<int32_t, kSapWordCount> SAP_AnnunciatorWords;
// Rows whose writers have landed: the engines' fuel pressure (rows 6 and 27, written by the fuel
// system and by the " FUEL PRESS ENG n" alerts).
inline constexpr int kSapFuelPress1 = 5;
inline constexpr int kSapFuelPress2 = 26;
// Hydraulic system 1 and 2 low pressure (rows 5 and 26, written by the hydraulics) and the
// annunciator of " FLAP DISAGREE" (row 21).
inline constexpr int kSapHydrLowPress1 = 4;
inline constexpr int kSapHydrLowPress2 = 25;
inline constexpr int kSapFlapDisagree = 20;
// Engine out (rows 1 and 22) and low oil pressure (rows 4 and 25), written by the engines.
inline constexpr int kSapEngineOut1 = 0;
inline constexpr int kSapEngineOut2 = 21;
inline constexpr int kSapLowOilPress1 = 3;
inline constexpr int kSapLowOilPress2 = 24;
// Doors open (row 12) and " LG NOT DOWN" active (row 18), written by the flight warning module
// as FWS_DoorsOpen and FWS_GearNotDownActive.
inline constexpr int kSapDoorsOpen = 11;
inline constexpr int kSapGearNotDown = 17;
// The annunciators of " PITOT HEAT NOT ON" (row 11) and " CABIN ALT" (row 17).
inline constexpr int kSapPitotHeat = 10;
inline constexpr int kSapCabinAlt = 16;
