// Electrical power: the network of buses and the overhead electrical panel.
//
// Owns the ELEC_* words. Each is written only by this module, except the power sources
// ELEC_Gen1Available and ELEC_Gen2Available (written by the engines) and ELEC_ApuGenAvailable
// (by the APU): a module that changes one calls ELEC_UpdateBuses afterwards. Other modules read
// the bus words directly. Every bus recompute also sets the alert service's FWS_ChimePowered.
//
// Some words and routines also go by a second name; the name used in code is on the left:
//
//   ELEC_BatteryDischarging      ELEC_OnBattery
//   ENG_UpdateFuelLeverLights    ENG_UpdateEmuxAlerts
//   EFIS_PublishPanel            EFIS_RefreshPanel
//   ISDU_Publish                 ISDU_RefreshDisplay
//   MFDS_RefreshTrpLights        MFDS_RefreshRatingLights
#pragma once

#include <array>
#include <cstdint>

#include "core/sound.h"
#include "platform/gauge_api.h"
#include "systems/fws.h"

// ---------------------------------------------------------------------------------------------
// Inputs of the network
// ---------------------------------------------------------------------------------------------

// The fifteen switch flags of the electrical panel, in this order.
enum ElecSwitch : int {
  ELEC_SW_AC_XTIE_1 = 0,
  ELEC_SW_AC_XTIE_2,
  ELEC_SW_GLC1,
  ELEC_SW_GLC2,
  ELEC_SW_APC,
  ELEC_SW_EPC,
  ELEC_SW_CHG1,
  ELEC_SW_TRU1,
  ELEC_SW_CHG2,
  ELEC_SW_TRU2,
  ELEC_SW_DC_XTIE,
  ELEC_SW_BATT,
  ELEC_SW_GALLEY,
  ELEC_SW_ESS_ONLY,
  ELEC_SW_ESS_ONLY_UNPROTECT,  // the guard of ESS ONLY is open
  ELEC_SWITCH_COUNT
};
extern std::array<int32_t, ELEC_SWITCH_COUNT> ELEC_SwitchFlags;

inline constexpr int kBatteryCount = 2;

extern int32_t ELEC_Gen1Available;    // engine generators: written by the engines
extern int32_t ELEC_Gen2Available;
extern int32_t ELEC_ApuGenAvailable;  // written by the APU
extern int32_t ELEC_ExtPowerAvailable;  // external power connected
// Battery 1 and 2 hold enough charge (level 230 and up).
extern std::array<int32_t, kBatteryCount> ELEC_BatteryAvailable;

// ---------------------------------------------------------------------------------------------
// Bus words (0 or 1), written only by ELEC_UpdateBuses
// ---------------------------------------------------------------------------------------------

extern int32_t ELEC_Gen1Connected;     // generator 1 on line
extern int32_t ELEC_Gen2Connected;     // generator 2 on line
extern int32_t ELEC_ApuGenConnected;   // APU generator on line
extern int32_t ELEC_AcPowerOnline;     // any AC source on line
extern int32_t ELEC_AcTieBusPowered;
extern int32_t ELEC_AcBus1Powered;
extern int32_t ELEC_AcBus2Powered;
extern int32_t ELEC_Charger1Active;    // battery 1 charges
extern int32_t ELEC_Charger2Active;
extern int32_t ELEC_Tru1Output;        // transformer-rectifier 1 delivers
extern int32_t ELEC_Tru2Output;
extern int32_t ELEC_DcBus1Powered;
extern int32_t ELEC_DcBus2Powered;
extern int32_t ELEC_DcBusAnyPowered;
extern int32_t ELEC_Dc1OrAcPowered;
extern int32_t ELEC_EssBusPowered;     // the essential bus
extern int32_t ELEC_BusAvionics2;      // the second avionics supply; equal to the essential bus
extern int32_t ELEC_AcBus2OrExtPowered;
extern int32_t ELEC_DoorCircuitPowered;  // the circuit the left main door switches
// The batteries feed the aircraft alone: the annunciator panel's word of row 8 under this name.
extern int32_t& ELEC_BatteryDischarging;

// ---------------------------------------------------------------------------------------------
// Panel state
// ---------------------------------------------------------------------------------------------

// Battery levels in tenths of a volt.
inline constexpr int32_t kBatteryLevelMax = 282;
inline constexpr int32_t kBatteryLevelInitial = 280;
inline constexpr int32_t kBatteryAvailableLevel = 230;    // available again on reaching it
inline constexpr int32_t kBatteryUnavailableLevel = 229;  // unavailable on falling to it
extern std::array<int32_t, kBatteryCount> ELEC_BatteryLevel;

// Meter texts: four characters and a terminator.
inline constexpr size_t kMeterTextBytes = 5;
using MeterText = std::array<char, kMeterTextBytes>;
// The battery voltages as shown ("28.0") and the battery loads set by each bus recompute.
extern std::array<MeterText, kBatteryCount> ELEC_BatteryVoltText;
extern std::array<MeterText, kBatteryCount> ELEC_BatteryLoadText;

inline constexpr int32_t kBatteryTickLast = 255;
inline constexpr int32_t kUpdatePhaseCount = 8;
extern int32_t ELEC_BatteryTick;   // 0 to 255; a charge or discharge step when 0
extern int32_t ELEC_UpdatePhase;   // 0 to 7, advanced once per update
extern int32_t ELEC_DoorState;     // the last whole value of "Main_Door_Left" seen; -1 at start

// The meter: source selector position and unit.
inline constexpr int32_t kMeterSourceLast = 6;
enum MeterUnit : int32_t { ELEC_UNIT_LOAD = 0, ELEC_UNIT_VOLT = 1, ELEC_UNIT_FREQ = 2 };
inline constexpr int kMeterUnitCount = 3;
extern int32_t ELEC_MeterSource;
extern int32_t ELEC_MeterUnit;

extern int32_t ELEC_ExtMemoShown;  // 1 while " EXT POWER CONNECTED" is listed

// The battery and the cooling-fan noises.
extern SoundSequence ELEC_BatterySound;
extern SoundSequence ELEC_CoolingSound;

// Alerts: the five bus alerts in the order AC BUS 1, AC BUS 2, DC BUS 1, DC BUS 2, DC BUS DUAL,
// their active words, and " BAT NOT ON".
enum ElecBusAlert : int {
  ELEC_ALERT_AC_BUS_1 = 0,
  ELEC_ALERT_AC_BUS_2,
  ELEC_ALERT_DC_BUS_1,
  ELEC_ALERT_DC_BUS_2,
  ELEC_ALERT_DC_BUS_DUAL,
  ELEC_BUS_ALERT_COUNT
};
extern std::array<int32_t, ELEC_BUS_ALERT_COUNT> ELEC_BusAlertActive;
extern std::array<AlertRecord, ELEC_BUS_ALERT_COUNT> ELEC_BusAlerts;
extern int32_t ELEC_BatNotOnActive;
extern AlertRecord ELEC_BatNotOnAlert;

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

// Recomputes every bus word from the sources, switches and the left main door, then tells the
// modules that power may have changed, raises or clears the bus alerts and refreshes the panel.
// A step of the refresh after a saved state is loaded.
void ELEC_UpdateBuses();

// The modules told after every bus recompute, in their fixed order.
inline constexpr int kPowerNotificationCount = 19;
struct PowerNotification {
  const char* name;
  void (*routine)();
};
extern std::array<PowerNotification, kPowerNotificationCount> ELEC_PowerNotifications;
void ELEC_NotifyPowerChanged();

// Every module that reads bus power recomputes what it shows from the bus words: the start-up
// refresh of the electrical install, the same list the refresh after a state load and every fire
// handle click run.
void ELEC_RefreshPowerReaders();

// Reads the left main door ("Main_Door_Left"; closed while it is not registered, open when not
// finite), hands it to the modules that read it as token 868 and returns it.
double ELEC_RefreshDoorToken();

// Publishes the panel's lights.
void ELEC_RefreshLights();
// Chooses and publishes the text of the left, middle and right meter windows.
void ELEC_RefreshMeterLeft();
void ELEC_RefreshMeterMiddle();
void ELEC_RefreshMeterRight();
// Publishes the four characters of `text` as digits: a character from '0' up as its distance
// from '0' ('0' to '9' give 0 to 9), '-' as 255, any other character and the end of a shorter
// text as 254 (blank).
void ELEC_PublishDigits(const std::array<int32_t, 4>& ids, const char* text);
// Writes a level in tenths of a volt as "dd.d" into a text whose third character is the point.
void ELEC_FormatVolts(MeterText& text, int32_t level);

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t ELEC_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void ELEC_SaveState(PanelStateFile& file);
void ELEC_LoadState(PanelStateFile& file);
inline constexpr size_t kElecBlockBytes = 282;

// ---------------------------------------------------------------------------------------------
// XML command handlers (commands 89 to 107 and 261); each returns 1
// ---------------------------------------------------------------------------------------------

int32_t ELEC_SourceSelectorDown(MousePoint* point, uint32_t mouseFlags);  // 89
int32_t ELEC_SourceSelectorUp(MousePoint* point, uint32_t mouseFlags);    // 90
int32_t ELEC_BattSwitch(MousePoint* point, uint32_t mouseFlags);          // 91
int32_t ELEC_SelectLoad(MousePoint* point, uint32_t mouseFlags);          // 92
int32_t ELEC_SelectVolt(MousePoint* point, uint32_t mouseFlags);          // 93
int32_t ELEC_SelectFreq(MousePoint* point, uint32_t mouseFlags);          // 94
int32_t ELEC_Chg1Switch(MousePoint* point, uint32_t mouseFlags);          // 95
int32_t ELEC_Chg2Switch(MousePoint* point, uint32_t mouseFlags);          // 96
int32_t ELEC_Tru1Switch(MousePoint* point, uint32_t mouseFlags);          // 97
int32_t ELEC_Tru2Switch(MousePoint* point, uint32_t mouseFlags);          // 98
int32_t ELEC_Glc1Switch(MousePoint* point, uint32_t mouseFlags);          // 99
int32_t ELEC_Glc2Switch(MousePoint* point, uint32_t mouseFlags);          // 100
int32_t ELEC_DcXtieSwitch(MousePoint* point, uint32_t mouseFlags);        // 101
int32_t ELEC_AcXtie1Switch(MousePoint* point, uint32_t mouseFlags);       // 102
int32_t ELEC_AcXtie2Switch(MousePoint* point, uint32_t mouseFlags);       // 103
int32_t ELEC_GalleySwitch(MousePoint* point, uint32_t mouseFlags);        // 104
int32_t ELEC_EssOnlySwitch(MousePoint* point, uint32_t mouseFlags);       // 105, guarded
int32_t ELEC_ApcSwitch(MousePoint* point, uint32_t mouseFlags);           // 106
int32_t ELEC_EpcSwitch(MousePoint* point, uint32_t mouseFlags);           // 107
int32_t ELEC_ExtConnect(MousePoint* point, uint32_t mouseFlags);          // 261
