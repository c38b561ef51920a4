// Baro setting: the pilots' altimeter settings, their STD selection and the two baro windows.
//
// Owns the BARO_* words, written only by this module's routines: the air-data system steps the
// standby setting through BARO_StepSetting and writes and reads the settings in its block of the
// saved state through BARO_SettingsFields; the key-event hook copies the host's baro in through
// BARO_CopyHostSetting. The saved state reads BARO_WindowText with this module's block.
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// ---------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------

// The settings in hPa: captain, first officer, standby altimeter and a fourth that the standby
// altimeter's metric reading uses; each 900 to 1050, 1013.25 at start.
enum BaroSetting : int32_t {
  BARO_CAPTAIN = 0,
  BARO_FIRST_OFFICER = 1,
  BARO_STANDBY = 2,
  BARO_FOURTH = 3,
  BARO_SETTING_COUNT
};
inline constexpr double kBaroLowestHpa = 900.0;
inline constexpr double kBaroHighestHpa = 1050.0;
inline constexpr double kBaroStandardHpa = 1013.25;
extern std::array<double, BARO_SETTING_COUNT> BARO_Settings;

// STD selected (1) on the captain's and the first officer's panel; the air data then gives
// pressure altitudes. The primary flight display reads the captain's.
inline constexpr int kBaroPanelCount = 2;
extern std::array<int32_t, kBaroPanelCount> BARO_StdFlags;

// 1 after the host's baro setting was copied into the settings (BARO_CopyHostSetting).
extern int32_t BARO_HostCopyFlag;

// The window texts of the captain and the first officer: "%4d" of the setting in whole hPa or in
// hundredths of an inch of mercury, a terminator and a spare byte.
inline constexpr size_t kBaroWindowTextBytes = 6;
using BaroWindowText = std::array<char, kBaroWindowTextBytes>;
extern std::array<BaroWindowText, kBaroPanelCount> BARO_WindowText;

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

// Formats both window texts from the settings and publishes their digits, blank without the
// window's power and dashes while the window's air data comes from the other side.
// A step of the refresh after a saved state is loaded.
void BARO_FormatWindows();

// One knob step of setting `setting`: `direction` 1 up, -1 down; a left click moves 0.25 hPa
// (up while below 1050, down while above 900), any other click 2 hPa (up while at most 1048, down
// while at least 902). Nothing else changes; the caller formats the windows.
void BARO_StepSetting(BaroSetting setting, int32_t direction, uint32_t mouseFlags);

// The key-event hook's copy of the host's baro (hPa) into the captain's, the first officer's and
// the standby setting: formats the windows and sets BARO_HostCopyFlag. A value that is not a
// finite number within 900 to 1050 is refused with a log line and changes nothing.
void BARO_CopyHostSetting(double hostHpa);

// The settings and the STD flags as fields of a saved block (the air-data system's): the four
// settings (f64) and the two flags (i32), written as held. A loaded setting that is not a finite
// number within 900 to 1050, or a flag other than 0 or 1, is logged, marks the file refused and
// keeps its value.
struct PanelStateFile;
void BARO_SettingsFields(PanelStateFile& file);

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t BARO_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block (the two window texts), field by field.
void BARO_SaveState(PanelStateFile& file);
void BARO_LoadState(PanelStateFile& file);

// ---------------------------------------------------------------------------------------------
// XML command handlers (commands 282 to 287); each returns 1
// ---------------------------------------------------------------------------------------------

int32_t BARO_CaptainUp(MousePoint* point, uint32_t mouseFlags);         // 282
int32_t BARO_CaptainDown(MousePoint* point, uint32_t mouseFlags);       // 283
int32_t BARO_FirstOfficerUp(MousePoint* point, uint32_t mouseFlags);    // 284
int32_t BARO_FirstOfficerDown(MousePoint* point, uint32_t mouseFlags);  // 285
// The STD buttons; the callout module also presses them for the first officer.
int32_t BARO_StdButtonLeft(MousePoint* point, uint32_t mouseFlags);     // 286
int32_t BARO_StdButtonRight(MousePoint* point, uint32_t mouseFlags);    // 287
