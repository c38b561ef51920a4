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
// The annunciators of " FIRE ENG 1" and " FIRE ENG 2" (rows 2 and 23), written by the alert
// service while the fire protection's alerts are active.
inline constexpr int kSapFire1 = 1;
inline constexpr int kSapFire2 = 22;
