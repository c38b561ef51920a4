// Landing gear.
//
// Owns the LGS_* words, written only by this module's update and the saved state reading its
// block. The flight warning module, the callouts, the brakes, the hydraulics and the air data
// read the lever and the down-and-locked word; the ground-proximity warning reads the
// down-and-locked word.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t LGS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void LGS_SaveState(PanelStateFile& file);
void LGS_LoadState(PanelStateFile& file);

// A gear leg and the host's gear handle: 0 up, kGearLeverDown down (and locked, for a leg).
inline constexpr int32_t kGearLeverDown = 16383;

// The cockpit gear lever: LGS_LeverUp 1 while it is up (1 at start, the host's gear being up
// at start); LGS_GearLever the same lever as 0 up, kGearLeverDown down.
extern int32_t LGS_LeverUp;
extern int32_t LGS_GearLever;
// The host gear handle position last commanded (0 or kGearLeverDown; 0 at start).
extern int32_t LGS_HandleCommand;
// 1 while any leg is between up and down.
extern int32_t LGS_GearInTransit;
// 1 while all three legs are down and locked.
extern int32_t LGS_GearDownLocked;

// The legs, in the order of the alerts and lights: left main, nose, right main.
enum GearLeg : int { LGS_LEFT = 0, LGS_NOSE = 1, LGS_RIGHT = 2, LGS_LEG_COUNT = 3 };
// Active words of the disagreement alerts per leg: a leg down with the lever up (" L MAIN LG",
// " NOSE LG", " R MAIN LG") and a leg not down with the lever down (" ... LG UNSAFE").
extern std::array<int32_t, LGS_LEG_COUNT> LGS_LegDownActive;
extern std::array<int32_t, LGS_LEG_COUNT> LGS_LegUnsafeActive;
