/*
 * Electrical power: the network of buses and the overhead electrical panel.
 *
 * Sources: two engine generators (ELEC_Gen1Available, ELEC_Gen2Available, written by the
 * engines), the APU generator (ELEC_ApuGenAvailable, written by the APU), external power (the
 * EXT CONNECT command; it disconnects by itself once the aircraft rolls) and two batteries
 * (available from a level of 23.0 V). Each source reaches the network through its panel
 * switch: GLC1, GLC2, APC, EPC and BATT.
 *
 * The network is a pure boolean model. The AC tie bus joins the generators through the AC
 * cross-ties; AC bus 1 and 2 feed the chargers and the transformer-rectifiers, which feed DC
 * bus 1 and 2, joined by the DC cross-tie; ESS ONLY drops both AC buses. The essential bus
 * takes the batteries, DC bus 1 or any AC source. The left main door ("Main_Door_Left") switches
 * the door circuit from the batteries to AC bus 2 or external power.
 *
 * ELEC_UpdateBuses recomputes every bus word whenever an input changes (a switch, a source,
 * a battery step, the door), never per frame. It then tells the nineteen modules of
 * ELEC_PowerNotifications, in their fixed order, that power may have changed, raises or clears
 * the bus alerts on transitions only, and refreshes the panel: its lights and three four-digit
 * meter windows, which show the load, voltage or frequency of the source the selector points
 * at. Every other module reads the bus words directly and never writes them.
 *
 * The panel side adds the battery charge model (one tenth of a volt per 1024 updates), the
 * " EXT POWER CONNECTED" memo, the " BAT NOT ON" alert, the battery and cooling-fan noises and
 * this module's block of the saved panel state (282 bytes).
 */
#include "systems/elec.h"

#include <cmath>

#include "core/fs.h"
#include "core/log.h"
#include "core/state.h"
#include "display/du.h"
#include "display/mfdu.h"
#include "guidance/afcas.h"
#include "guidance/baro.h"
#include "guidance/clock.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/mfds.h"
#include "guidance/xpndr.h"
#include "systems/antiice.h"
#include "systems/apu.h"
#include "systems/bleed.h"
#include "systems/brake.h"
#include "systems/eng.h"
#include "systems/fuel.h"
#include "systems/gpws.h"
#include "systems/hydr.h"
#include "systems/press.h"
#include "systems/sap.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

std::array<int32_t, ELEC_SWITCH_COUNT> ELEC_SwitchFlags{};
int32_t ELEC_Gen1Available = 0;
int32_t ELEC_Gen2Available = 0;
int32_t ELEC_ApuGenAvailable = 0;
int32_t ELEC_ExtPowerAvailable = 0;
std::array<int32_t, kBatteryCount> ELEC_BatteryAvailable{};

int32_t ELEC_Gen1Connected = 0;
int32_t ELEC_Gen2Connected = 0;
int32_t ELEC_ApuGenConnected = 0;
int32_t ELEC_AcPowerOnline = 0;
int32_t ELEC_AcTieBusPowered = 0;
int32_t ELEC_AcBus1Powered = 0;
int32_t ELEC_AcBus2Powered = 0;
int32_t ELEC_Charger1Active = 0;
int32_t ELEC_Charger2Active = 0;
int32_t ELEC_Tru1Output = 0;
int32_t ELEC_Tru2Output = 0;
int32_t ELEC_DcBus1Powered = 0;
int32_t ELEC_DcBus2Powered = 0;
int32_t ELEC_DcBusAnyPowered = 0;
int32_t ELEC_Dc1OrAcPowered = 0;
int32_t ELEC_EssBusPowered = 0;
int32_t ELEC_BusAvionics2 = 0;
int32_t ELEC_AcBus2OrExtPowered = 0;
int32_t ELEC_DoorCircuitPowered = 0;
int32_t& ELEC_BatteryDischarging = SAP_AnnunciatorWords[kSapBatteryDischarging];

std::array<int32_t, kBatteryCount> ELEC_BatteryLevel = {kBatteryLevelInitial, kBatteryLevelInitial};
std::array<MeterText, kBatteryCount> ELEC_BatteryVoltText = {{{'2', '8', '.', '0', '\0'}, {'2', '8', '.', '0', '\0'}}};
std::array<MeterText, kBatteryCount> ELEC_BatteryLoadText = {{{'-', '1', '0', '\0', '\0'}, {'-', '1', '2', '\0', '\0'}}};
int32_t ELEC_BatteryTick = 0;
int32_t ELEC_UpdatePhase = 0;
int32_t ELEC_DoorState = -1;
int32_t ELEC_MeterSource = 0;
int32_t ELEC_MeterUnit = ELEC_UNIT_LOAD;
int32_t ELEC_ExtMemoShown = 0;

// Battery noise: start 40, loop 41, stop 42, 160 ticks of start; cooling fan: 43, 44, 45, 29.
SoundSequence ELEC_BatterySound = {40, 41, 42, SND_SeqIdle, SND_SeqRequestOff, 0, 160};
SoundSequence ELEC_CoolingSound = {43, 44, 45, SND_SeqIdle, SND_SeqRequestOff, 0, 29};

// Bus alerts: level 2, engine page and master caution; none has a procedure or an annunciator.
namespace {
constexpr uint32_t kBusAlertFlags = kAlertEnginePage | kAlertMasterCaution;
}  // namespace
std::array<int32_t, ELEC_BUS_ALERT_COUNT> ELEC_BusAlertActive{};
std::array<AlertRecord, ELEC_BUS_ALERT_COUNT> ELEC_BusAlerts = {{
    {u" AC BUS 1", 0x843, 0, kAlertLevelCaution2, kBusAlertFlags, nullptr, nullptr, &ELEC_BusAlertActive[0]},
    {u" AC BUS 2", 0xCC7, 0, kAlertLevelCaution2, kBusAlertFlags, nullptr, nullptr, &ELEC_BusAlertActive[1]},
    {u" DC BUS 1", 0x843, 0, kAlertLevelCaution2, kBusAlertFlags, nullptr, nullptr, &ELEC_BusAlertActive[2]},
    {u" DC BUS 2", 0xCC7, 0, kAlertLevelCaution2, kBusAlertFlags, nullptr, nullptr, &ELEC_BusAlertActive[3]},
    {u" DC BUS DUAL", 0xCC7, 0, kAlertLevelCaution2, kBusAlertFlags, nullptr, nullptr, &ELEC_BusAlertActive[4]},
}};
int32_t ELEC_BatNotOnActive = 0;
AlertRecord ELEC_BatNotOnAlert = {u" BAT NOT ON", 0x442, 0, kAlertLevelCaution1, kAlertEnginePage,
                                  nullptr, nullptr, &ELEC_BatNotOnActive};

namespace {

constexpr char kModule[] = "ELEC";
constexpr const char16_t* kExtPowerMemo = u" EXT POWER CONNECTED";

constexpr int32_t kTokenTick = 1;
constexpr int32_t kTokenGroundSpeed = 832;     // metres per second
constexpr int32_t kTokenDoorState = 868;       // carries the left main door for other readers
constexpr double kExtPowerDisconnectSpeed = 0.1;  // metres per second

constexpr int32_t kSoundBattSwitch = 46;
constexpr int32_t kSoundSelectorClick = 47;
constexpr int32_t kSoundButton = 48;

constexpr int32_t kDoorPhase = 2;                  // update phase that reads the door
constexpr int32_t kBatteryPhaseFirst = 4;          // update phases that run the battery model
constexpr int32_t kBatteryPhaseSecond = 5;
constexpr int32_t kBatteryTickMask = 0x2FF;        // 255 + 1 wraps to 0
constexpr int32_t kXpndrCurrentMode = -1;

// External power on line; it has no word of its own.
int32_t gExtPowerConnected = 0;

// ---------------------------------------------------------------------------------------------
// Named variables, in registration order
// ---------------------------------------------------------------------------------------------

enum ElecVar : int {
  VAR_SWITCH_FIRST = 0,  // the fifteen switches in ElecSwitch order
  VAR_EXT_CONNECT = VAR_SWITCH_FIRST + ELEC_SWITCH_COUNT,
  VAR_LIGHT_AC_XTIE_1,
  VAR_LIGHT_AC_XTIE_2,
  VAR_LIGHT_GLC1,
  VAR_LIGHT_GLC2,
  VAR_LIGHT_APC,
  VAR_LIGHT_EPC,
  VAR_LIGHT_CHG1,
  VAR_LIGHT_TRU1,
  VAR_LIGHT_CHG2,
  VAR_LIGHT_TRU2,
  VAR_LIGHT_DC_XTIE,
  VAR_LIGHT_GALLEY,
  VAR_LIGHT_ESS_ONLY,
  VAR_LIGHT_UNIT_LOAD,
  VAR_LIGHT_UNIT_FREQ,
  VAR_LIGHT_UNIT_VOLT,
  VAR_LIGHT_EMER_COOL,
  VAR_FAULT_AC_XTIE_1,
  VAR_FAULT_AC_XTIE_2,
  VAR_FAULT_GLC1,
  VAR_FAULT_GLC2,
  VAR_FAULT_APC,  // registered, never written
  VAR_FAULT_EPC,
  VAR_FAULT_CHG1,
  VAR_FAULT_TRU1,
  VAR_FAULT_CHG2,
  VAR_FAULT_TRU2,
  VAR_SELECTOR,
  VAR_DISP_LEFT,                   // four digits each
  VAR_DISP_MIDDLE = VAR_DISP_LEFT + 4,
  VAR_DISP_RIGHT = VAR_DISP_MIDDLE + 4,
  VAR_NO_EMER = VAR_DISP_RIGHT + 4,
  VAR_COUNT
};
static_assert(VAR_COUNT == 57);

constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "ELEC_XML_Switch_AC_XTIE_1", "ELEC_XML_Switch_AC_XTIE_2", "ELEC_XML_Switch_GLC1",
    "ELEC_XML_Switch_GLC2", "ELEC_XML_Switch_APC", "ELEC_XML_Switch_EPC", "ELEC_XML_Switch_CHG1",
    "ELEC_XML_Switch_TRU1", "ELEC_XML_Switch_CHG2", "ELEC_XML_Switch_TRU2", "ELEC_XML_Switch_DCXTIE",
    "ELEC_XML_Switch_BATT", "ELEC_XML_Switch_GALLEY", "ELEC_XML_Switch_ESS_Only",
    "ELEC_XML_Switch_ESS_Only_Unprotect",
    "ELEC_XML_Swotch_EXT_CONNECT",
    "ELEC_XML_Light_AC_XTIE_1", "ELEC_XML_Light_AC_XTIE_2", "ELEC_XML_Light_GLC1", "ELEC_XML_Light_GLC2",
    "ELEC_XML_Light_APC", "ELEC_XML_Light_EPC", "ELEC_XML_Light_CHG1", "ELEC_XML_Light_TRU1",
    "ELEC_XML_Light_CHG2", "ELEC_XML_Light_TRU2", "ELEC_XML_Light_DCXTIE", "ELEC_XML_Light_GALLEY",
    "ELEC_XML_Light_ESS_Only", "ELEC_XML_Light_Unit_Load", "ELEC_XML_Light_Unit_Freq",
    "ELEC_XML_Light_Unit_Volt", "ELEC_XML_Light_EmerCool",
    "ELEC_XML_Fault_AC_XTIE_1", "ELEC_XML_Fault_AC_XTIE_2", "ELEC_XML_Fault_GLC1", "ELEC_XML_Fault_GLC2",
    "ELEC_XML_Fault_APC", "ELEC_XML_Fault_EPC", "ELEC_XML_Fault_CHG1", "ELEC_XML_Fault_TRU1",
    "ELEC_XML_Fault_CHG2", "ELEC_XML_Fault_TRU2",
    "ELEC_XML_Selector_Source",
    "ELEC_XML_DispL_1", "ELEC_XML_DispL_2", "ELEC_XML_DispL_3", "ELEC_XML_DispL_4",
    "ELEC_XML_DispM_1", "ELEC_XML_DispM_2", "ELEC_XML_DispM_3", "ELEC_XML_DispM_4",
    "ELEC_XML_DispR_1", "ELEC_XML_DispR_2", "ELEC_XML_DispR_3", "ELEC_XML_DispR_4",
    "ELEC_XML_NO_EMER",
};

std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(ElecVar var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }
void PublishFlag(ElecVar var, bool on) { SYS_PublishFlag(gVarIds[static_cast<size_t>(var)], on); }

void PublishSwitch(ElecSwitch flag) {
  Publish(static_cast<ElecVar>(static_cast<int>(VAR_SWITCH_FIRST) + static_cast<int>(flag)),
          ELEC_SwitchFlags[static_cast<size_t>(flag)]);
}

// The switch lights: lit while the switch is off, except DC X-TIE and ESS ONLY, lit while on.
struct SwitchLight {
  ElecVar var;
  ElecSwitch flag;
  bool litWhenOn;
};
constexpr SwitchLight kSwitchLights[] = {
    {VAR_LIGHT_AC_XTIE_1, ELEC_SW_AC_XTIE_1, false}, {VAR_LIGHT_AC_XTIE_2, ELEC_SW_AC_XTIE_2, false},
    {VAR_LIGHT_GLC1, ELEC_SW_GLC1, false},           {VAR_LIGHT_GLC2, ELEC_SW_GLC2, false},
    {VAR_LIGHT_APC, ELEC_SW_APC, false},             {VAR_LIGHT_CHG1, ELEC_SW_CHG1, false},
    {VAR_LIGHT_TRU1, ELEC_SW_TRU1, false},           {VAR_LIGHT_CHG2, ELEC_SW_CHG2, false},
    {VAR_LIGHT_TRU2, ELEC_SW_TRU2, false},           {VAR_LIGHT_GALLEY, ELEC_SW_GALLEY, false},
    {VAR_LIGHT_DC_XTIE, ELEC_SW_DC_XTIE, true},      {VAR_LIGHT_ESS_ONLY, ELEC_SW_ESS_ONLY, true},
};

// ---------------------------------------------------------------------------------------------
// Meter tables
// ---------------------------------------------------------------------------------------------

enum MeterWindow : int { METER_LEFT = 0, METER_MIDDLE, METER_RIGHT, METER_WINDOW_COUNT };
constexpr int kMeterPositions = kMeterSourceLast + 1;

// The load, volt and frequency texts of one row.
using MeterColumns = std::array<const char*, kMeterUnitCount>;
struct MeterRow {
  MeterColumns powered;
  MeterColumns unpowered;
};

constexpr const char* kBlank = "    ";
constexpr MeterColumns kBlankColumns = {kBlank, kBlank, kBlank};
constexpr MeterRow kBlankRow = {kBlankColumns, kBlankColumns};
constexpr MeterColumns kDcOff = {"----", " 0.0", "----"};
constexpr MeterColumns kTruOff = {"   0", " 0.0", "----"};
constexpr MeterColumns kGenOff = {"   0", "   0", "   0"};
constexpr MeterColumns kAcOff = {"----", "   0", "   0"};
constexpr MeterColumns kBatteryOff = {" 0.0", " 0.0", "----"};

// Per window and selector position, the word that decides between the powered and the
// unpowered row.
const std::array<std::array<const int32_t*, kMeterPositions>, METER_WINDOW_COUNT> ELEC_MeterSourceWords = {{
    {&ELEC_DcBus1Powered, &ELEC_Tru1Output, &ELEC_BatteryAvailable[0], &ELEC_Gen1Connected,
     &ELEC_Gen1Available, &ELEC_AcBus1Powered, &ELEC_BusAvionics2},
    {&ELEC_Dc1OrAcPowered, &ELEC_Dc1OrAcPowered, &ELEC_Dc1OrAcPowered, &ELEC_ApuGenConnected,
     &ELEC_ExtPowerAvailable, &ELEC_AcPowerOnline, &ELEC_AcPowerOnline},
    {&ELEC_DcBus2Powered, &ELEC_Tru2Output, &ELEC_BatteryAvailable[1], &ELEC_Gen2Connected,
     &ELEC_Gen2Available, &ELEC_AcBus2Powered, &ELEC_EssBusPowered},
}};

// Per window and selector position, the texts; the battery rows show the live load and volt
// texts.
const std::array<std::array<MeterRow, kMeterPositions>, METER_WINDOW_COUNT> ELEC_MeterTexts = {{
    {{
        {{"----", "28.1", "----"}, kDcOff},
        {{"  57", "27.8", "----"}, kTruOff},
        {{ELEC_BatteryLoadText[0].data(), ELEC_BatteryVoltText[0].data(), "----"}, kBatteryOff},
        {{"  68", " 115", " 395"}, kGenOff},
        kBlankRow,
        {{"----", " 115", " 398"}, kAcOff},
        {{"----", " 115", " 400"}, kAcOff},
    }},
    {{
        {{"----", "27.6", "----"}, kDcOff},
        {{"  66", "27.5", "----"}, kTruOff},
        kBlankRow,
        {{"  73", " 114", " 401"}, kGenOff},
        {{"----", " 115", " 402"}, kAcOff},
        {{"----", " 115", " 400"}, kAcOff},
        kBlankRow,
    }},
    {{
        {{"----", "28.1", "----"}, kDcOff},
        {{"  41", "27.8", "----"}, kTruOff},
        {{ELEC_BatteryLoadText[1].data(), ELEC_BatteryVoltText[1].data(), "----"}, kBatteryOff},
        {{"  23", " 115", " 399"}, kGenOff},
        kBlankRow,
        {{"----", " 115", " 400"}, kAcOff},
        {{"----", "28.0", "----"}, kDcOff},
    }},
}};

// Rows that replace a powered row while the other side's source is off.
struct MeterSpecialRow {
  MeterWindow window;
  int32_t position;
  const int32_t* otherSide;  // the row applies while this word is 0
  MeterColumns texts;
};
constexpr MeterColumns kTruOtherSideOff = {"  98", "26.3", "----"};
const MeterSpecialRow kMeterSpecialRows[] = {
    {METER_LEFT, 1, &ELEC_Tru2Output, kTruOtherSideOff},
    {METER_LEFT, 3, &ELEC_Gen2Connected, {"  76", " 110", " 395"}},
    {METER_RIGHT, 1, &ELEC_Tru1Output, kTruOtherSideOff},
    {METER_RIGHT, 3, &ELEC_Gen1Connected, {"  65", " 111", " 399"}},
};

// ---------------------------------------------------------------------------------------------
// Neighbours told of a power change
// ---------------------------------------------------------------------------------------------

void NotifyTransponder() { XPNDR_Refresh(kXpndrCurrentMode); }
void NotifyEfisPanel() { EFIS_PublishPanel(EFIS_MinimumsSelector); }

}  // namespace

std::array<PowerNotification, kPowerNotificationCount> ELEC_PowerNotifications = {{
    {"BLEED_UpdateSupply", BLEED_UpdateSupply},
    {"BLEED_UpdateAircond", BLEED_UpdateAircond},
    {"PRESS_Update", PRESS_Update},
    {"ANTIICE_Refresh", ANTIICE_Refresh},
    {"HYDR_UpdatePumps", HYDR_UpdatePumps},
    {"BRAKE_PowerChanged", BRAKE_PowerChanged},
    {"MFDU_ApplyBusPower", MFDU_ApplyBusPower},
    {"FUEL_Update", FUEL_Update},
    {"FWS_UpdateMduInopAlert", FWS_UpdateMduInopAlert},
    {"ENG_UpdateFuelLeverLights", ENG_UpdateFuelLeverLights},
    {"XPNDR_Refresh", NotifyTransponder},
    {"AFCAS_PowerChanged", AFCAS_PowerChanged},
    {"DU_UpdatePowerState", DU_UpdatePowerState},
    {"GPWS_UpdateLights", GPWS_UpdateLights},
    {"CLOCK_RefreshDisplay", CLOCK_RefreshDisplay},
    {"MFDS_RefreshPage", MFDS_RefreshPage},
    {"EFIS_PublishPanel", NotifyEfisPanel},
    {"ISDU_Publish", ISDU_Publish},
    {"BARO_FormatWindows", BARO_FormatWindows},
}};

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

constexpr std::array<const char*, ELEC_SWITCH_COUNT> kSwitchFieldNames = {
    "AC X-TIE 1 switch", "AC X-TIE 2 switch", "GLC1 switch", "GLC2 switch", "APC switch",
    "EPC switch", "CHG1 switch", "TRU1 switch", "CHG2 switch", "TRU2 switch", "DC X-TIE switch",
    "BATT switch", "GALLEY switch", "ESS ONLY switch", "ESS ONLY guard"};

// A battery volt text as FormatVolts writes it: "dd.d" and a terminator.
bool IsVoltText(const MeterText& text) {
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return digit(text[0]) && digit(text[1]) && text[2] == '.' && digit(text[3]) && text[4] == '\0';
}

// A battery volt text field; a loaded text of another shape leaves the text as it is.
void VoltTextField(PanelStateFile& file, MeterText& text, const char* field) {
  if (!file.reading) {
    STATE_Bytes(file, text.data(), text.size());
    return;
  }
  MeterText loaded = text;
  STATE_Bytes(file, loaded.data(), loaded.size());
  if (!IsVoltText(loaded)) {
    LOG_Printf("%s: saved %s is not a voltage, kept \"%s\"", kModule, field, text.data());
    return;
  }
  text = loaded;
}

// An input that holds 0 or 1.
void FlagField(PanelStateFile& file, int32_t& flag, const char* field) {
  STATE_CheckedField(file, flag, 0, 1, kModule, field);
}

// The block's one field list, run by both the writer and the reader. Inputs, the selector,
// the levels and the counters are restored (checked); the bus words and the alerts' active
// words are written as held and recomputed by the bus recompute that follows every load. The
// active words are not restored because the alert lists are not saved: a restored 1 would mark
// an alert that no list holds, which then could never be cleared or raised again.
void ElecBlock(PanelStateFile& file) {
  for (int s = 0; s < ELEC_SWITCH_COUNT; ++s) FlagField(file, ELEC_SwitchFlags[s], kSwitchFieldNames[s]);
  SYS_RecomputedField(file, ELEC_Gen1Connected);
  SYS_RecomputedField(file, ELEC_Gen2Connected);
  SYS_RecomputedField(file, 0);  // reserved
  SYS_RecomputedField(file, ELEC_ApuGenConnected);
  STATE_CheckedField(file, ELEC_MeterSource, 0, kMeterSourceLast, kModule, "meter source");
  STATE_CheckedField(file, ELEC_MeterUnit, 0, kMeterUnitCount - 1, kModule, "meter unit");
  STATE_CheckedField(file, ELEC_BatteryLevel[0], 0, kBatteryLevelMax, kModule, "battery 1 level");
  STATE_CheckedField(file, ELEC_BatteryLevel[1], 0, kBatteryLevelMax, kModule, "battery 2 level");
  STATE_CheckedField(file, ELEC_BatteryTick, 0, kBatteryTickLast, kModule, "battery tick");
  STATE_CheckedField(file, ELEC_UpdatePhase, 0, kUpdatePhaseCount - 1, kModule, "update phase");
  VoltTextField(file, ELEC_BatteryVoltText[0], "battery 1 volt text");
  VoltTextField(file, ELEC_BatteryVoltText[1], "battery 2 volt text");
  for (int32_t active : ELEC_BusAlertActive) SYS_RecomputedField(file, active);
  FlagField(file, ELEC_Gen1Available, "generator 1 available");
  FlagField(file, ELEC_ExtPowerAvailable, "external power available");
  FlagField(file, ELEC_ApuGenAvailable, "APU generator available");
  FlagField(file, ELEC_Gen2Available, "generator 2 available");
  SYS_RecomputedField(file, ELEC_EssBusPowered);
  FlagField(file, ELEC_BatteryAvailable[0], "battery 1 available");
  FlagField(file, ELEC_BatteryAvailable[1], "battery 2 available");
  for (int32_t word : {ELEC_Charger1Active, ELEC_Charger2Active, ELEC_Tru1Output, ELEC_AcPowerOnline,
                       ELEC_Tru2Output, ELEC_AcBus2OrExtPowered, 0 /* reserved */}) {
    SYS_RecomputedField(file, word);
  }
  // The stored copies of the bus words.
  for (int32_t word : {ELEC_AcTieBusPowered, ELEC_AcBus1Powered, ELEC_AcBus2Powered, ELEC_AcBus1Powered,
                       ELEC_AcBus2Powered, ELEC_AcBus1Powered, ELEC_AcBus2Powered, ELEC_AcPowerOnline,
                       ELEC_BusAvionics2, ELEC_AcPowerOnline, ELEC_BusAvionics2, ELEC_AcBus2OrExtPowered,
                       ELEC_AcBus2OrExtPowered, ELEC_BatteryAvailable[0], ELEC_BatteryAvailable[1],
                       ELEC_DcBus1Powered, ELEC_DcBus2Powered, ELEC_DcBusAnyPowered, ELEC_Dc1OrAcPowered,
                       ELEC_EssBusPowered, ELEC_EssBusPowered, ELEC_DoorCircuitPowered,
                       ELEC_AcBus2OrExtPowered, 0 /* reserved */}) {
    SYS_RecomputedField(file, word);
  }
}

}  // namespace

void ELEC_SaveState(PanelStateFile& file) { ElecBlock(file); }
void ELEC_LoadState(PanelStateFile& file) { ElecBlock(file); }

// ---------------------------------------------------------------------------------------------
// Network
// ---------------------------------------------------------------------------------------------

namespace {

int32_t Bit(bool value) { return value ? 1 : 0; }

// The left main door as "Main_Door_Left" holds it; closed while the warning module has not
// registered the variable yet.
double ReadDoor() {
  if (FWS_MainDoorLeftVar < 0) return 0.0;
  double door = FS_GetNamedVar(FWS_MainDoorLeftVar);
  return std::isfinite(door) ? door : 1.0;
}

// Hands the door to the modules that read it as the value of token 868.
void StoreDoorToken(double door) {
  if (HostVarRecord* record = FS_HostVar(kTokenDoorState)) record->value = door;
}

// The batteries feed the aircraft alone: BATT on with nothing else on the DC side, or the door
// circuit without power.
bool BatteryDischargingNow() {
  const auto& sw = ELEC_SwitchFlags;
  bool dcFed = ELEC_DcBus1Powered || (sw[ELEC_SW_DC_XTIE] && ELEC_DcBus2Powered) || ELEC_AcPowerOnline;
  return (sw[ELEC_SW_BATT] && !dcFed) || !ELEC_DoorCircuitPowered;
}

void SetText(MeterText& text, const char* value) {
  text.fill('\0');
  for (size_t i = 0; i + 1 < text.size() && value[i] != '\0'; ++i) text[i] = value[i];
}

// The battery loads the meter shows: charging with AC online, a heavy draw while the APU
// starts, a small one otherwise.
void SetBatteryLoadTexts() {
  if (ELEC_AcPowerOnline) {
    SetText(ELEC_BatteryLoadText[0], "25");
    SetText(ELEC_BatteryLoadText[1], "17");
  } else if (APU_State == kApuStateStarting || APU_State == kApuStateStartingLate) {
    SetText(ELEC_BatteryLoadText[0], "-120");
    SetText(ELEC_BatteryLoadText[1], "-120");
  } else {
    SetText(ELEC_BatteryLoadText[0], "-10");
    SetText(ELEC_BatteryLoadText[1], "-12");
  }
}

// Raises or clears each bus alert when its bus changed state.
void UpdateBusAlerts() {
  const std::array<int32_t, ELEC_BUS_ALERT_COUNT> buses = {ELEC_AcBus1Powered, ELEC_AcBus2Powered,
                                                           ELEC_DcBus1Powered, ELEC_DcBus2Powered,
                                                           ELEC_DcBusAnyPowered};
  for (size_t i = 0; i < buses.size(); ++i) SYS_SetAlert(ELEC_BusAlerts[i], buses[i] == 0);
}

}  // namespace

void ELEC_UpdateBuses() {
  auto& sw = ELEC_SwitchFlags;
  bool battery = ELEC_BatteryAvailable[0] || ELEC_BatteryAvailable[1];

  // Sources on line; EPC drops out without external power, on the panel too.
  ELEC_Gen1Connected = Bit(sw[ELEC_SW_GLC1] && ELEC_Gen1Available);
  ELEC_Gen2Connected = Bit(sw[ELEC_SW_GLC2] && ELEC_Gen2Available);
  ELEC_ApuGenConnected = Bit(sw[ELEC_SW_APC] && ELEC_ApuGenAvailable);
  if (!ELEC_ExtPowerAvailable && sw[ELEC_SW_EPC] != 0) {
    sw[ELEC_SW_EPC] = 0;
    PublishSwitch(ELEC_SW_EPC);
  }
  gExtPowerConnected = Bit(sw[ELEC_SW_EPC] && ELEC_ExtPowerAvailable);
  ELEC_AcPowerOnline = Bit(ELEC_Gen1Connected || ELEC_Gen2Connected || ELEC_ApuGenConnected || gExtPowerConnected);
  FWS_ChimePowered = ELEC_AcPowerOnline;
  ELEC_AcTieBusPowered = Bit((sw[ELEC_SW_AC_XTIE_1] && ELEC_Gen1Connected) ||
                             (sw[ELEC_SW_AC_XTIE_2] && ELEC_Gen2Connected) || gExtPowerConnected ||
                             ELEC_ApuGenConnected);

  // AC and DC buses.
  bool essOnly = sw[ELEC_SW_ESS_ONLY] != 0;
  ELEC_AcBus1Powered = Bit(((ELEC_AcTieBusPowered && sw[ELEC_SW_AC_XTIE_1]) || ELEC_Gen1Connected) && !essOnly);
  ELEC_AcBus2Powered = Bit(((ELEC_AcTieBusPowered && sw[ELEC_SW_AC_XTIE_2]) || ELEC_Gen2Connected) && !essOnly);
  ELEC_Charger1Active = Bit(sw[ELEC_SW_CHG1] && ELEC_AcBus1Powered);
  ELEC_Charger2Active = Bit(sw[ELEC_SW_CHG2] && ELEC_AcBus2Powered);
  ELEC_Tru1Output = Bit(sw[ELEC_SW_TRU1] && ELEC_AcBus1Powered);
  ELEC_Tru2Output = Bit(sw[ELEC_SW_TRU2] && ELEC_AcBus2Powered);
  ELEC_DcBus1Powered = Bit(ELEC_Tru1Output || (sw[ELEC_SW_DC_XTIE] && ELEC_Tru2Output));
  ELEC_DcBus2Powered = Bit(ELEC_Tru2Output || (sw[ELEC_SW_DC_XTIE] && ELEC_DcBus1Powered));
  ELEC_EssBusPowered = Bit((battery && sw[ELEC_SW_BATT]) || ELEC_DcBus1Powered || ELEC_AcPowerOnline);
  ELEC_AcBus2OrExtPowered = Bit(ELEC_AcBus2Powered || ELEC_ExtPowerAvailable);
  ELEC_DcBusAnyPowered = Bit(ELEC_DcBus1Powered || ELEC_DcBus2Powered);
  ELEC_Dc1OrAcPowered = Bit(ELEC_DcBus1Powered || ELEC_AcPowerOnline);
  ELEC_BusAvionics2 = Bit(ELEC_EssBusPowered || ELEC_AcPowerOnline);

  // The door circuit.
  double door = ReadDoor();
  StoreDoorToken(door);
  ELEC_DoorCircuitPowered = Bit(door == 0.0 ? battery : ELEC_AcBus2OrExtPowered != 0);

  ELEC_NotifyPowerChanged();
  UpdateBusAlerts();
  ELEC_BatteryDischarging = Bit(BatteryDischargingNow());
  SetBatteryLoadTexts();

  ELEC_RefreshLights();
  ELEC_RefreshMeterLeft();
  ELEC_RefreshMeterMiddle();
  ELEC_RefreshMeterRight();
}

double ELEC_RefreshDoorToken() {
  const double door = ReadDoor();
  StoreDoorToken(door);
  return door;
}

void ELEC_NotifyPowerChanged() {
  for (const PowerNotification& notification : ELEC_PowerNotifications) notification.routine();
}

void ELEC_RefreshPowerReaders() {
  BLEED_UpdateSupply();
  BLEED_UpdateAircond();
  PRESS_Update();
  ANTIICE_Refresh();
  HYDR_UpdatePumps();
  BLEED_RefreshPanel();
  BRAKE_PowerChanged();
  MFDU_ApplyBusPower();
  FUEL_Update();
  FWS_UpdateMduInopAlert();
  ENG_UpdateFuelLeverLights();
  XPNDR_Refresh(kXpndrCurrentMode);
  AFCAS_PowerChanged();
  GPWS_UpdateLights();
  CLOCK_RefreshDisplay();
  MFDS_RefreshPage();
  HYDR_UpdatePressureDisplays();
  DU_UpdatePowerState();
  GPWS_UpdateLights();
  CLOCK_RefreshDisplay();
  MFDS_RefreshTrpLights();
  EFIS_PublishPanel(EFIS_MinimumsSelector);
  ISDU_Publish();
  BARO_FormatWindows();
}

// ---------------------------------------------------------------------------------------------
// Lights and meters
// ---------------------------------------------------------------------------------------------

void ELEC_RefreshLights() {
  const auto& sw = ELEC_SwitchFlags;
  bool ess = ELEC_EssBusPowered != 0;
  for (const SwitchLight& light : kSwitchLights) {
    bool on = sw[light.flag] != 0;
    PublishFlag(light.var, ess && on == light.litWhenOn);
  }
  PublishFlag(VAR_LIGHT_EPC, ELEC_ExtPowerAvailable && sw[ELEC_SW_EPC]);
  PublishFlag(VAR_FAULT_EPC, ELEC_ExtPowerAvailable && !sw[ELEC_SW_EPC]);
  PublishFlag(VAR_LIGHT_UNIT_LOAD, ess && ELEC_MeterUnit == ELEC_UNIT_LOAD);
  PublishFlag(VAR_LIGHT_UNIT_VOLT, ess && ELEC_MeterUnit == ELEC_UNIT_VOLT);
  PublishFlag(VAR_LIGHT_UNIT_FREQ, ess && ELEC_MeterUnit == ELEC_UNIT_FREQ);
  PublishFlag(VAR_LIGHT_EMER_COOL, ess && !ELEC_AcPowerOnline);
  PublishFlag(VAR_FAULT_AC_XTIE_1, ess && !ELEC_AcTieBusPowered && !ELEC_AcBus1Powered);
  PublishFlag(VAR_FAULT_AC_XTIE_2, ess && !ELEC_AcTieBusPowered && !ELEC_AcBus2Powered);
  PublishFlag(VAR_FAULT_GLC1, ess && !ELEC_Gen1Available);
  PublishFlag(VAR_FAULT_GLC2, ess && !ELEC_Gen2Available);
  PublishFlag(VAR_FAULT_CHG1, ess && !ELEC_AcBus1Powered);
  PublishFlag(VAR_FAULT_TRU1, ess && !ELEC_AcBus1Powered);
  PublishFlag(VAR_FAULT_CHG2, ess && !ELEC_AcBus2Powered);
  PublishFlag(VAR_FAULT_TRU2, ess && !ELEC_AcBus2Powered);
  PublishFlag(VAR_NO_EMER, !ess);
}

void ELEC_PublishDigits(const std::array<int32_t, 4>& ids, const char* text) {
  bool ended = false;
  for (size_t i = 0; i < ids.size(); ++i) {
    char c = ended ? '\0' : text[i];
    ended = c == '\0';
    FS_SetNamedVar(ids[i], SYS_DigitWindowValue(c));
  }
}

void ELEC_FormatVolts(MeterText& text, int32_t level) {
  text[0] = static_cast<char>('0' + level / 100);
  text[1] = static_cast<char>('0' + (level % 100) / 10);
  text[3] = static_cast<char>('0' + level % 10);
}

namespace {

// The text a meter window shows now: blank without the essential bus, else the powered,
// special or unpowered row of the selected position in the selected unit.
const char* MeterWindowText(MeterWindow window) {
  bool inRange = ELEC_MeterSource >= 0 && ELEC_MeterSource <= kMeterSourceLast && ELEC_MeterUnit >= 0 &&
                 ELEC_MeterUnit < kMeterUnitCount;
  if (!ELEC_EssBusPowered || !inRange) return kBlank;
  size_t position = static_cast<size_t>(ELEC_MeterSource);
  size_t unit = static_cast<size_t>(ELEC_MeterUnit);
  const MeterRow& row = ELEC_MeterTexts[window][position];
  if (*ELEC_MeterSourceWords[window][position] == 0) return row.unpowered[unit];
  for (const MeterSpecialRow& special : kMeterSpecialRows) {
    if (special.window == window && special.position == ELEC_MeterSource && *special.otherSide == 0) {
      return special.texts[unit];
    }
  }
  return row.powered[unit];
}

void RefreshMeter(MeterWindow window, ElecVar firstDigit) {
  std::array<int32_t, 4> ids{};
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = gVarIds[static_cast<size_t>(firstDigit) + i];
  ELEC_PublishDigits(ids, MeterWindowText(window));
}

void RefreshMeters() {
  ELEC_RefreshMeterLeft();
  ELEC_RefreshMeterMiddle();
  ELEC_RefreshMeterRight();
}

}  // namespace

void ELEC_RefreshMeterLeft() { RefreshMeter(METER_LEFT, VAR_DISP_LEFT); }
void ELEC_RefreshMeterMiddle() { RefreshMeter(METER_MIDDLE, VAR_DISP_MIDDLE); }
void ELEC_RefreshMeterRight() { RefreshMeter(METER_RIGHT, VAR_DISP_RIGHT); }

// ---------------------------------------------------------------------------------------------
// Battery model, external power, sounds
// ---------------------------------------------------------------------------------------------

namespace {

const std::array<const int32_t*, kBatteryCount> kChargers = {&ELEC_Charger1Active, &ELEC_Charger2Active};

// One battery step every 256 runs: charge on an active charger up to 28.2 V, then, while the
// batteries feed the aircraft alone, discharge the others down to 0; a battery becomes
// available on reaching 23.0 V and unavailable on falling to 22.9 V.
void RunBatteryModel() {
  if (ELEC_BatteryTick == 0) {
    for (size_t b = 0; b < kBatteryCount; ++b) {
      if (ELEC_BatteryLevel[b] < kBatteryLevelMax && *kChargers[b]) {
        ++ELEC_BatteryLevel[b];
        ELEC_FormatVolts(ELEC_BatteryVoltText[b], ELEC_BatteryLevel[b]);
      }
    }
    for (size_t b = 0; b < kBatteryCount; ++b) {
      if (ELEC_BatteryLevel[b] != kBatteryAvailableLevel) continue;
      ELEC_BatteryAvailable[b] = 1;
      ELEC_UpdateBuses();
    }
    if (BatteryDischargingNow()) {
      for (size_t b = 0; b < kBatteryCount; ++b) {
        if (ELEC_BatteryLevel[b] > 0 && !*kChargers[b]) {
          --ELEC_BatteryLevel[b];
          ELEC_FormatVolts(ELEC_BatteryVoltText[b], ELEC_BatteryLevel[b]);
        }
      }
      for (size_t b = 0; b < kBatteryCount; ++b) {
        if (ELEC_BatteryLevel[b] != kBatteryUnavailableLevel) continue;
        ELEC_BatteryAvailable[b] = 0;
        ELEC_UpdateBuses();
      }
    }
  }
  ELEC_BatteryTick = (ELEC_BatteryTick + 1) & kBatteryTickMask;
}

// The door's whole value, within the int32 range.
int32_t DoorWhole(double door) {
  constexpr double kLimit = 2147483647.0;
  return static_cast<int32_t>(std::fmax(-kLimit, std::fmin(kLimit, std::trunc(door))));
}

// Recomputes the buses when the left main door moved.
void CheckDoor() {
  double door = ReadDoor();
  StoreDoorToken(door);
  if (door == static_cast<double>(ELEC_DoorState)) return;
  ELEC_DoorState = DoorWhole(door);
  ELEC_UpdateBuses();
}

// External power disconnects by itself once the aircraft rolls, unless it is being slewed.
void CheckExternalPower() {
  HostVarRecord* speed = FS_HostVar(kTokenGroundSpeed);
  if (speed == nullptr) return;
  FS_LookupVar(speed);
  if (speed->value > kExtPowerDisconnectSpeed && AFCAS_SlewWord == 0 && ELEC_ExtPowerAvailable) {
    ELEC_ExtPowerAvailable = 0;
    ELEC_UpdateBuses();
  }
}

// The cooling fans run while AC is online, the battery noise while only the batteries feed
// the avionics.
void RunSounds() {
  bool ac = ELEC_AcPowerOnline != 0;
  ELEC_BatterySound.Request = !ac && ELEC_BusAvionics2 ? SND_SeqRequestOn : SND_SeqRequestOff;
  ELEC_CoolingSound.Request = ac ? SND_SeqRequestOn : SND_SeqRequestOff;
  int32_t tick = static_cast<int32_t>(FS_Tick);
  SND_RunSequence(ELEC_BatterySound, tick);
  SND_RunSequence(ELEC_CoolingSound, tick);
}

// The switches, external power and the selector, as after a state load.
void PublishPositions() {
  for (int s = 0; s < ELEC_SWITCH_COUNT; ++s) PublishSwitch(static_cast<ElecSwitch>(s));
  Publish(VAR_EXT_CONNECT, ELEC_ExtPowerAvailable);
  Publish(VAR_SELECTOR, ELEC_MeterSource);
}


// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

void OnInstall() {
  LOG_Write("ELEC install...");
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  ELEC_BatteryAvailable = {1, 1};
  if (HostVarRecord* tick = FS_HostVar(kTokenTick)) FS_RefreshVar(tick);
  ELEC_UpdateBuses();
  ELEC_RefreshPowerReaders();
  PublishPositions();
}

void OnUpdate() {
  if (ELEC_UpdatePhase == kDoorPhase) CheckDoor();
  if (ELEC_UpdatePhase == kBatteryPhaseFirst || ELEC_UpdatePhase == kBatteryPhaseSecond) RunBatteryModel();
  ELEC_UpdatePhase = (ELEC_UpdatePhase + 1) % kUpdatePhaseCount;
  CheckExternalPower();
  Publish(VAR_EXT_CONNECT, ELEC_ExtPowerAvailable);
  SYS_SetMemo(kExtPowerMemo, ELEC_ExtMemoShown, ELEC_ExtPowerAvailable != 0);
  RunSounds();
  PublishFlag(VAR_LIGHT_EMER_COOL, ELEC_EssBusPowered && !ELEC_AcPowerOnline);
  SYS_SetAlert(ELEC_BatNotOnAlert, ELEC_SwitchFlags[ELEC_SW_BATT] == 0 && HYDR_ControlLockLatch == 0);
}

}  // namespace

int32_t ELEC_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(); break;
    case PANEL_SERVICE_PRE_UPDATE: OnUpdate(); break;
    case PANEL_SERVICE_PRE_KILL: LOG_Write("ELEC PANEL_SERVICE_PRE_KILL..."); break;
    case PANEL_SERVICE_STATE_LOADED: PublishPositions(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

namespace {

// A plain toggle switch: it moves on any click and the buses follow.
int32_t ToggleSwitch(ElecSwitch flag) {
  SYS_Toggle(ELEC_SwitchFlags[static_cast<size_t>(flag)]);
  PublishSwitch(flag);
  ELEC_UpdateBuses();
  return 1;
}

// The meter source selector, one step; it clicks only when it moves.
int32_t StepSelector(int32_t step) {
  if (SYS_StepWithin(ELEC_MeterSource, step, 0, kMeterSourceLast)) SND_Play(kSoundSelectorClick, 0);
  Publish(VAR_SELECTOR, ELEC_MeterSource);
  RefreshMeters();
  return 1;
}

// A meter unit button.
int32_t SelectUnit(MeterUnit unit) {
  ELEC_MeterUnit = unit;
  RefreshMeters();
  ELEC_RefreshLights();
  SND_Play(kSoundButton, 0);
  return 1;
}

}  // namespace

int32_t ELEC_SourceSelectorDown(MousePoint*, uint32_t) { return StepSelector(-1); }
int32_t ELEC_SourceSelectorUp(MousePoint*, uint32_t) { return StepSelector(1); }

int32_t ELEC_BattSwitch(MousePoint*, uint32_t) {
  SYS_Toggle(ELEC_SwitchFlags[ELEC_SW_BATT]);
  PublishSwitch(ELEC_SW_BATT);
  SND_Play(kSoundBattSwitch, 0);
  ELEC_UpdateBuses();
  return 1;
}

int32_t ELEC_SelectLoad(MousePoint*, uint32_t) { return SelectUnit(ELEC_UNIT_LOAD); }
int32_t ELEC_SelectVolt(MousePoint*, uint32_t) { return SelectUnit(ELEC_UNIT_VOLT); }
int32_t ELEC_SelectFreq(MousePoint*, uint32_t) { return SelectUnit(ELEC_UNIT_FREQ); }

int32_t ELEC_Chg1Switch(MousePoint*, uint32_t) { return ToggleSwitch(ELEC_SW_CHG1); }
int32_t ELEC_Chg2Switch(MousePoint*, uint32_t) { return ToggleSwitch(ELEC_SW_CHG2); }
int32_t ELEC_Tru1Switch(MousePoint*, uint32_t) { return ToggleSwitch(ELEC_SW_TRU1); }
int32_t ELEC_Tru2Switch(MousePoint*, uint32_t) { return ToggleSwitch(ELEC_SW_TRU2); }
int32_t ELEC_Glc1Switch(MousePoint*, uint32_t) { return ToggleSwitch(ELEC_SW_GLC1); }
int32_t ELEC_Glc2Switch(MousePoint*, uint32_t) { return ToggleSwitch(ELEC_SW_GLC2); }
int32_t ELEC_DcXtieSwitch(MousePoint*, uint32_t) { return ToggleSwitch(ELEC_SW_DC_XTIE); }
int32_t ELEC_AcXtie1Switch(MousePoint*, uint32_t) { return ToggleSwitch(ELEC_SW_AC_XTIE_1); }
int32_t ELEC_AcXtie2Switch(MousePoint*, uint32_t) { return ToggleSwitch(ELEC_SW_AC_XTIE_2); }
int32_t ELEC_GalleySwitch(MousePoint*, uint32_t) { return ToggleSwitch(ELEC_SW_GALLEY); }
int32_t ELEC_ApcSwitch(MousePoint*, uint32_t) { return ToggleSwitch(ELEC_SW_APC); }

int32_t ELEC_EssOnlySwitch(MousePoint*, uint32_t mouseFlags) {
  auto& sw = ELEC_SwitchFlags;
  GuardedClick moved = SYS_GuardedSwitchClick(sw[ELEC_SW_ESS_ONLY_UNPROTECT], sw[ELEC_SW_ESS_ONLY], mouseFlags);
  if (moved == SYS_GUARDED_SWITCH) ELEC_UpdateBuses();
  if (moved == SYS_GUARDED_GUARD) SND_Play(kSoundButton, 0);
  PublishSwitch(ELEC_SW_ESS_ONLY_UNPROTECT);
  PublishSwitch(ELEC_SW_ESS_ONLY);
  return 1;
}

int32_t ELEC_EpcSwitch(MousePoint*, uint32_t) {
  auto& epc = ELEC_SwitchFlags[ELEC_SW_EPC];
  if (ELEC_ExtPowerAvailable) {
    SYS_Toggle(epc);
  } else {
    epc = 0;
  }
  PublishSwitch(ELEC_SW_EPC);
  ELEC_UpdateBuses();
  return 1;
}

int32_t ELEC_ExtConnect(MousePoint*, uint32_t) {
  SYS_Toggle(ELEC_ExtPowerAvailable);
  ELEC_UpdateBuses();
  return 1;
}
