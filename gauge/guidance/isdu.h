// Inertial reference system display unit.
//
// Owns IRS_SideWords, written only by this module and the air-data system's update.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t ISDU_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ISDU_SaveState(PanelStateFile& file);
void ISDU_LoadState(PanelStateFile& file);

// Writes the ISDU windows, dots and lights.
// A step of the refresh after a saved state is loaded.
void ISDU_Publish();

// The two inertial side records, IRS 1 first: 24 words each; words 0 to 4 the timers, state and
// mode (0 while the side is off), the others outputs (angles in tenths of a degree), kNoValue
// while not supplied. Not simulated yet: both sides off.
inline constexpr int kIrsWordCount = 24;
using IrsRecord = std::array<int32_t, kIrsWordCount>;
extern std::array<IrsRecord, 2> IRS_SideWords;
