// Flight augmentation computer panel.
//
// Owns the FAC_* words, written only by this module's update, its switches and its saved block.
// The autoflight reads the autothrottle and trim channels, the key-event hook and the rudder law
// the rudder travel limit.
//
// Some words also go by a second name; the name used in code is on the left:
//
//   FAC_TrimChannels[0], [1]     FAC_Stab1Engaged, FAC_Stab2Engaged
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The seven push switches, in this order (1 pushed in).
enum FacSwitch : int {
  FAC_SW_AT1 = 0,
  FAC_SW_AT2,
  FAC_SW_YD1,
  FAC_SW_YD2,
  FAC_SW_STAB1,
  FAC_SW_STAB2,
  FAC_SW_RUD_MAN,
  FAC_SWITCH_COUNT
};
extern std::array<int32_t, FAC_SWITCH_COUNT> FAC_Switch;

// Channels engaged (0 or 1): side 1 (AT1, YD1, STAB1) on AC bus 1, side 2 on AC bus 2.
extern int32_t FAC_At1Engaged;
extern int32_t FAC_At2Engaged;
extern int32_t FAC_Yd1Engaged;
extern int32_t FAC_Yd2Engaged;
extern std::array<int32_t, 2> FAC_TrimChannels;

// Rudder travel limit handed to the flight controls: full travel (HI) or limited (LO).
inline constexpr int32_t kFacRudderFull = 16384;
inline constexpr int32_t kFacRudderLimited = 4096;
extern int32_t FAC_RudderLimit;
// The rudder-limiter selector: 1 HI, 0 LO. With RUD MAN released it follows the airspeed.
extern int32_t FAC_RudderHiSelected;
// 1 while the memo " RUD LMTR MANUAL" is listed.
extern int32_t FAC_MemoShown;

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t FAC_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block (68 bytes), field by field.
struct PanelStateFile;
void FAC_SaveState(PanelStateFile& file);
void FAC_LoadState(PanelStateFile& file);

// ---------------------------------------------------------------------------------------------
// XML command handlers (commands 377 to 384); each returns 1, whatever the mouse flags
// ---------------------------------------------------------------------------------------------

int32_t FAC_At1Switch(MousePoint* point, uint32_t mouseFlags);     // 377
int32_t FAC_At2Switch(MousePoint* point, uint32_t mouseFlags);     // 378
int32_t FAC_Yd1Switch(MousePoint* point, uint32_t mouseFlags);     // 379
int32_t FAC_Yd2Switch(MousePoint* point, uint32_t mouseFlags);     // 380
int32_t FAC_Stab1Switch(MousePoint* point, uint32_t mouseFlags);   // 381
int32_t FAC_Stab2Switch(MousePoint* point, uint32_t mouseFlags);   // 382
int32_t FAC_RudManSwitch(MousePoint* point, uint32_t mouseFlags);  // 383
int32_t FAC_RudderSelector(MousePoint* point, uint32_t mouseFlags);  // 384, HI/LO
