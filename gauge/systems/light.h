// Exterior and cockpit lights: the light switches of the overhead panel, the annunciator light
// test, the warning-system test and the integrated-lighting dimmers.
//
// Owns the LIGHT_* words, written only by this module's switch handlers and update and by the
// saved state reading its block. The first officer moves the landing, taxi and strobe switches
// through the same handlers as the pilot's clicks; the annunciator panel and the flight warning
// module read LIGHT_AnnunciatorTest.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t LIGHT_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void LIGHT_SaveState(PanelStateFile& file);
void LIGHT_LoadState(PanelStateFile& file);

// Switches. Three-position switches: landing lights and taxi 0 retracted, 1 extended, 2 on;
// strobe 0 off, 1 automatic (lit only in the air), 2 on; emergency 0 off, 1 armed (at start),
// 2 on. The others are 0 or 1; the annunciator switch is 1 at start.
extern int32_t LIGHT_Strobe;
extern int32_t LIGHT_Beacon;
extern int32_t LIGHT_Navigation;
extern int32_t LIGHT_Wing;
extern int32_t LIGHT_LandingLeft;
extern int32_t LIGHT_Taxi;
extern int32_t LIGHT_LandingRight;
extern int32_t LIGHT_Emergency;
extern int32_t LIGHT_Storm;
extern int32_t LIGHT_HostLightSwitch;
extern int32_t LIGHT_AnnunciatorSwitch;

// The integrated-lighting levels, 0 to 9 each.
enum LightDimmer : int {
  LIGHT_DIM_OVERHEAD = 0,
  LIGHT_DIM_PEDESTAL,
  LIGHT_DIM_CAPTAIN,
  LIGHT_DIM_FIRST_OFFICER,
  LIGHT_DIM_GLARESHIELD,
  LIGHT_DIM_COUNT
};
inline constexpr int32_t kLightLevelMax = 9;
extern std::array<int32_t, LIGHT_DIM_COUNT> LIGHT_Levels;

// The annunciator light test: 108 when started, counting down, 0 idle.
inline constexpr int32_t kLightAnnunciatorTestStart = 108;
extern int32_t LIGHT_AnnunciatorTest;
// The warning-system test: 680 when started, counting down, 0 idle.
inline constexpr int32_t kLightWarnTestStart = 680;
extern int32_t LIGHT_WarnTestTimer;

// Mouse commands. Three-position switches and dimmers step up on a right click and down on any
// other click, within their range.
int32_t LIGHT_LandingLeftSwitch(MousePoint* point, uint32_t mouseFlags);   // 253
int32_t LIGHT_LandingRightSwitch(MousePoint* point, uint32_t mouseFlags);  // 254
int32_t LIGHT_TaxiSwitch(MousePoint* point, uint32_t mouseFlags);          // 255
int32_t LIGHT_WingSwitch(MousePoint* point, uint32_t mouseFlags);          // 256
int32_t LIGHT_NavigationSwitch(MousePoint* point, uint32_t mouseFlags);    // 257
int32_t LIGHT_BeaconSwitch(MousePoint* point, uint32_t mouseFlags);        // 258
int32_t LIGHT_StrobeSwitch(MousePoint* point, uint32_t mouseFlags);        // 259
int32_t LIGHT_EmergencySwitch(MousePoint* point, uint32_t mouseFlags);     // 260
int32_t LIGHT_HostLightToggle(MousePoint* point, uint32_t mouseFlags);     // 432
int32_t LIGHT_StormToggle(MousePoint* point, uint32_t mouseFlags);         // 433
int32_t LIGHT_AnnunciatorToggle(MousePoint* point, uint32_t mouseFlags);   // 434
int32_t LIGHT_AnnunciatorTestButton(MousePoint* point, uint32_t mouseFlags);  // 441
int32_t LIGHT_WarnSysTestButton(MousePoint* point, uint32_t mouseFlags);   // 442
// 443 glareshield, 444 overhead, 445 pedestal, 446 first officer, 447 captain.
template <int kDimmer>
int32_t LIGHT_DimmerCommand(MousePoint* point, uint32_t mouseFlags);
