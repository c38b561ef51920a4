/*
 * Anti-ice, probe heat and wipers.
 *
 * The weather cycle (181 updates inside the icing band of the total air temperature, -9 to 0
 * degrees C, 27 outside it) reads the host's cloud layers once and scans them for a layer the
 * aircraft is in, or under while it precipitates; on the ground inside the band there are icing
 * conditions without any cloud. At the cycle's end every ice count grows by one in icing
 * conditions (wing and tail only in the air, windows up to 119) and " ICING" follows.
 *
 * ANTIICE_Refresh takes 4 off each count whose system heats (a count of 1 or less goes to 0):
 *
 *   wing, tail      in the air, on DC bus 1 / DC bus 2, with bleed air, switch on
 *   engine 1, 2     above 15 % N1, DC bus 1 or AC, its duct pressurised, switch on
 *   probes, windows heat switch on and its bus powered (pitot 1 on the essential bus, pitot 2,
 *                   vane 2 and the right window on AC bus 2, the others on AC bus 1)
 *
 * and switches the host's own de-ice, engine anti-ice and pitot heat on while they are off. An
 * anti-ice system's INOP text is listed while its bus or air is missing or while its switch is
 * off and the other of its pair (wing and tail, engine 1 and engine 2) is on.
 *
 * Every 16th update reads the air temperatures and raises " PITOT HEAT NOT ON" unless the three
 * pitot heats are on or the parking brake is set. The wipers sweep at their switch's speed while
 * their bus is powered and finish a sweep at the speed they began it.
 */
#include "systems/antiice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "core/units.h"
#include "platform/fsuipc/fsuipc.h"
#include "systems/bleed.h"
#include "systems/elec.h"
#include "systems/sap.h"
#include "systems/system_common.h"

int32_t ANTIICE_Countdown = 0;
int32_t ANTIICE_IcingConditions = 0;
CloudBlock ANTIICE_WeatherBlock{};
std::array<int32_t, 2> ANTIICE_EngineIce{};
int32_t ANTIICE_WingIce = 0;
int32_t ANTIICE_TailIce = 0;
std::array<int32_t, kProbeCount + 1> ANTIICE_ProbeIce{};
std::array<int32_t, 2> ANTIICE_WindowIce{};
std::array<int32_t, ANTIICE_HEAT_COUNT> ANTIICE_HeatSwitches{};
std::array<int32_t, 2> ANTIICE_WiperSwitch{};
std::array<int32_t, 2> ANTIICE_WiperPosition{};
std::array<int32_t, 2> ANTIICE_WiperStep = {2, 2};
int32_t ANTIICE_OutsideAirTemp = kNoValue;
int32_t ANTIICE_TotalAirTemp = kNoValue;
int32_t ANTIICE_SpeedBrakeIce = 0;
std::array<int32_t, 2> ANTIICE_EngineSwitch{};
int32_t ANTIICE_TailSwitch = 0;
int32_t ANTIICE_WingSwitch = 0;
int32_t ANTIICE_BleedLoad = 0;

namespace {

constexpr const char* kModule = "ANTIICE";

// Host tokens.
constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenMach = 64;            // refreshed for the other modules
constexpr int32_t kTokenAltitude = 73;        // metres
constexpr int32_t kTokenParkingBrake = 323;
constexpr int32_t kTokenStaticTemp = 341;     // degrees C
constexpr int32_t kTokenTotalTemp = 350;      // degrees C / 256
constexpr std::array<int32_t, 2> kTokenN1 = {626, 645};  // percent
constexpr int32_t kTokenHostDeIce = 742;
constexpr std::array<int32_t, 2> kTokenHostEngineAntiIce = {141, 176};
constexpr int32_t kTokenHostPitotHeat = 13;

// The host's key events, each sent with the value 1.
constexpr int32_t kKeyDeIceToggle = 66031;
constexpr std::array<int32_t, 2> kKeyEngineAntiIceToggle = {66488, 66489};
constexpr int32_t kKeyPitotHeatToggle = 66074;

constexpr uint32_t kOffsetCloudBlock = 0xC27C;
constexpr int32_t kSoundSelector = 47;

constexpr int32_t kTotalTempPerToken = 256;
constexpr double kTempLimit = 150.0;  // degrees C a host temperature may hold
constexpr int32_t kIcingTempLow = -9;
constexpr int32_t kIcingTempHigh = 0;
constexpr int32_t kTemperaturePeriod = 16;
constexpr int32_t kScanFirst = 2;
constexpr int32_t kScanLast = 25;
constexpr int32_t kAfterRead = 178;
constexpr int32_t kReadAt = 179;
constexpr int32_t kNoReadScanStart = 24;
constexpr double kEngineHeatN1 = 15.0;
constexpr int32_t kIceRemoval = 4;
constexpr int32_t kIceCountMin = -2;  // a count of 2 lowered once
constexpr int32_t kSurfaceBleedLoad = 100;
constexpr int32_t kEngineBleedLoad = 150;
constexpr int32_t kWiperSlow = 4;
constexpr int32_t kWiperFast = 8;

constexpr const char16_t* kEngineMemo = u" ENGINE A-ICE ON";
constexpr const char16_t* kAirframeMemo = u" AIRFRAME A-ICE ON";
constexpr const char16_t* kWingInop = u"WING A-ICE INOP";
constexpr const char16_t* kTailInop = u"TAIL A-ICE INOP";
constexpr std::array<const char16_t*, 2> kEngineInop = {u"ENG 1 A-ICE INOP", u"ENG 2 A-ICE INOP"};

// ---------------------------------------------------------------------------------------------
// Alerts, texts and memos
// ---------------------------------------------------------------------------------------------

int32_t gIcingActive = 0;
int32_t gPitotActive = 0;
AlertRecord gIcingAlert = {u" ICING", 0x8e3, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr, nullptr, &gIcingActive};
AlertRecord gPitotAlert = {u" PITOT HEAT NOT ON", 0x002, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr,
                           &SAP_AnnunciatorWords[kSapPitotHeat], &gPitotActive};

int32_t gWingInopListed = 0;
int32_t gTailInopListed = 0;
std::array<int32_t, 2> gEngineInopListed{};
int32_t gEngineMemoListed = 0;
int32_t gAirframeMemoListed = 0;
bool gTempRefused = false;

// ---------------------------------------------------------------------------------------------
// Named variables
// ---------------------------------------------------------------------------------------------

enum AntiIceVar : int {
  VAR_SW_ENG1 = 0,
  VAR_SW_ENG2,
  VAR_SW_TAIL,
  VAR_SW_WING,
  VAR_LIGHT_ENG1,
  VAR_LIGHT_ENG2,
  VAR_LIGHT_TAIL,
  VAR_LIGHT_WING,
  VAR_LIGHT_ICING,
  VAR_SW_HEAT,  // one per heat, in AntiIceHeat's order
  VAR_LIGHT_HEAT = VAR_SW_HEAT + ANTIICE_HEAT_COUNT,
  VAR_WIPER_PILOT = VAR_LIGHT_HEAT + ANTIICE_HEAT_COUNT,
  VAR_WIPER_COPILOT,
  VAR_WIPER_SWITCH_LEFT,
  VAR_WIPER_SWITCH_RIGHT,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "XML_Switch_ANTIICE_ENG1", "XML_Switch_ANTIICE_ENG2", "XML_Switch_ANTIICE_TAIL", "XML_Switch_ANTIICE_WING",
    "XML_Light_ANTIICE_ENG1",  "XML_Light_ANTIICE_ENG2",  "XML_Light_ANTIICE_TAIL",  "XML_Light_ANTIICE_WING",
    "XML_Light_ICING",         "XML_Switch_HEAT_Pitot1",  "XML_Switch_HEAT_Pitot2",  "XML_Switch_HEAT_Pitot3",
    "XML_Switch_HEAT_Vane1",   "XML_Switch_HEAT_Vane2",   "XML_Switch_HEAT_WindowL", "XML_Switch_HEAT_WindowR",
    "XML_Light_HEAT_Pitot1",   "XML_Light_HEAT_Pitot2",   "XML_Light_HEAT_Pitot3",   "XML_Light_HEAT_Vane1",
    "XML_Light_HEAT_Vane2",    "XML_Light_HEAT_WindowL",  "XML_Light_HEAT_WindowR",  "Wipers_Pilot",
    "Wipers_Copilot",          "XML_WiperSwitchLeft",     "XML_WiperSwitchRight"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

// The bus each heat works on.
enum HeatBus : int { BUS_ESS, BUS_AC1, BUS_AC2 };
constexpr std::array<HeatBus, ANTIICE_HEAT_COUNT> kHeatBus = {BUS_ESS, BUS_AC2, BUS_AC1, BUS_AC1,
                                                               BUS_AC2, BUS_AC1, BUS_AC2};
bool Powered(HeatBus bus) {
  switch (bus) {
    case BUS_ESS: return ELEC_EssBusPowered != 0;
    case BUS_AC1: return ELEC_AcBus1Powered != 0;
    case BUS_AC2: return ELEC_AcBus2Powered != 0;
  }
  return false;
}

int32_t& HeatIce(int heat) {
  return heat < kProbeCount ? ANTIICE_ProbeIce[static_cast<size_t>(heat + 1)]
                            : ANTIICE_WindowIce[static_cast<size_t>(heat - kProbeCount)];
}

void PublishSwitches() {
  Publish(VAR_SW_ENG1, ANTIICE_EngineSwitch[0]);
  Publish(VAR_SW_ENG2, ANTIICE_EngineSwitch[1]);
  Publish(VAR_SW_TAIL, ANTIICE_TailSwitch);
  Publish(VAR_SW_WING, ANTIICE_WingSwitch);
  for (int h = 0; h < ANTIICE_HEAT_COUNT; ++h) Publish(VAR_SW_HEAT + h, ANTIICE_HeatSwitches[static_cast<size_t>(h)]);
  Publish(VAR_WIPER_SWITCH_LEFT, ANTIICE_WiperSwitch[0]);
  Publish(VAR_WIPER_SWITCH_RIGHT, ANTIICE_WiperSwitch[1]);
}

void RefreshLights() {
  const bool dc1OrAc = ELEC_Dc1OrAcPowered != 0;
  Publish(VAR_LIGHT_ENG1, dc1OrAc ? ANTIICE_EngineSwitch[0] : 0);
  Publish(VAR_LIGHT_ENG2, dc1OrAc ? ANTIICE_EngineSwitch[1] : 0);
  Publish(VAR_LIGHT_WING, ELEC_DcBus1Powered != 0 ? ANTIICE_WingSwitch : 0);
  Publish(VAR_LIGHT_TAIL, ELEC_DcBus2Powered != 0 ? ANTIICE_TailSwitch : 0);
  Publish(VAR_LIGHT_ICING, ELEC_AcBus2Powered != 0 ? gIcingActive : 0);
  for (int h = 0; h < ANTIICE_HEAT_COUNT; ++h) {
    SYS_PublishFlag(gVarIds[static_cast<size_t>(VAR_LIGHT_HEAT + h)],
                    Powered(kHeatBus[static_cast<size_t>(h)]) && ANTIICE_HeatSwitches[static_cast<size_t>(h)] == 0);
  }
}

// ---------------------------------------------------------------------------------------------
// Ice
// ---------------------------------------------------------------------------------------------

// What a heating system takes off its count.
void Lower(int32_t& count) { count = count > 1 ? count - kIceRemoval : 0; }
void Raise(int32_t& count) { count = std::min(count + 1, kIceCountMax); }

bool InAir() { return SYS_Token(kTokenOnGround) == 0.0; }

// Sends a host key event while the host's own switch is still off.
void SwitchHostOn(int32_t token, int32_t key) {
  if (SYS_HostToken(token) == 0.0) FS_SendOwnKeyEvent(key, 1);
}

// The first layer that ices the aircraft at `metres`: in the cloud, or under it while it
// precipitates.
bool LayerIces(double metres) {
  const int count = std::clamp(ANTIICE_WeatherBlock.layerCount, 0, kCloudLayerCapacity);
  for (int k = 0; k < count; ++k) {
    const uint8_t* record = ANTIICE_WeatherBlock.layers.data() + k * kCloudLayerBytes;
    uint16_t upper = 0;
    uint16_t lower = 0;
    std::memcpy(&upper, record, sizeof upper);
    std::memcpy(&lower, record + 2, sizeof lower);
    const uint8_t precipitation = record[13];
    if (upper >= metres && (lower < metres || precipitation != 0)) return true;
  }
  return false;
}

void EndOfCycle() {
  ANTIICE_Countdown = kAntiIceCycleStart;
  if (ANTIICE_IcingConditions != 0) {
    for (int32_t& ice : ANTIICE_EngineIce) Raise(ice);
    if (InAir()) {
      Raise(ANTIICE_WingIce);
      Raise(ANTIICE_TailIce);
    }
    for (int p = 1; p <= kProbeCount; ++p) Raise(ANTIICE_ProbeIce[static_cast<size_t>(p)]);
    for (int32_t& ice : ANTIICE_WindowIce) {
      if (ice < kWindowIceMax) ++ice;
    }
  }
  SYS_SetAlert(gIcingAlert, ANTIICE_IcingConditions != 0);
  ANTIICE_Refresh();
}

void WeatherCycle() {
  const int32_t v = ANTIICE_Countdown;
  if (v == kReadAt) {
    ANTIICE_IcingConditions = 0;
    if (ANTIICE_TotalAirTemp >= kIcingTempLow && ANTIICE_TotalAirTemp <= kIcingTempHigh) {
      FSUIPC_Read(kOffsetCloudBlock, sizeof ANTIICE_WeatherBlock, &ANTIICE_WeatherBlock, &FSUIPC_Result);
      FSUIPC_Process(&FSUIPC_Result);
      if (!InAir()) ANTIICE_IcingConditions = 1;
      ANTIICE_Countdown = kAfterRead;
    } else {
      ANTIICE_WeatherBlock.layerCount = 0;
      ANTIICE_Countdown = kNoReadScanStart;
    }
  } else if (v >= kScanFirst && v <= kScanLast) {
    if (ANTIICE_IcingConditions == 0 && LayerIces(SYS_Token(kTokenAltitude))) ANTIICE_IcingConditions = 1;
    ANTIICE_Countdown = v - 1;
  } else if (v == 0) {
    EndOfCycle();
  } else {
    ANTIICE_Countdown = std::clamp(v - 1, 0, kAntiIceCycleStart);
  }
}

// ---------------------------------------------------------------------------------------------
// Temperatures and the pitot check
// ---------------------------------------------------------------------------------------------

// A whole-degree temperature from a host value, or false (logged once) when it is not finite or
// lies beyond any air temperature.
bool Temperature(double degrees, int32_t& kept) {
  const double whole = std::trunc(degrees);
  if (!std::isfinite(whole) || std::fabs(whole) > kTempLimit) {
    if (!gTempRefused) LOG_Write("ANTIICE: host air temperature refused");
    gTempRefused = true;
    return false;
  }
  kept = static_cast<int32_t>(whole);
  return true;
}

void ReadTemperatures() {
  const double staticTemp = SYS_Token(kTokenStaticTemp);
  const double totalTemp = SYS_Token(kTokenTotalTemp) * kTotalTempPerToken;
  SYS_Token(kTokenMach);
  int32_t sat = 0;
  int32_t tat = 0;
  if (Temperature(staticTemp, sat) && Temperature(totalTemp, tat)) {
    gTempRefused = false;
    ANTIICE_OutsideAirTemp = sat;
    ANTIICE_TotalAirTemp = tat;
  }
  const bool pitotsOn = ANTIICE_HeatSwitches[ANTIICE_HEAT_PITOT1] != 0 && ANTIICE_HeatSwitches[ANTIICE_HEAT_PITOT2] != 0 &&
                        ANTIICE_HeatSwitches[ANTIICE_HEAT_PITOT3] != 0;
  SYS_SetAlert(gPitotAlert, !(pitotsOn || SYS_Token(kTokenParkingBrake) > 0.0));
}

// ---------------------------------------------------------------------------------------------
// Wipers
// ---------------------------------------------------------------------------------------------

void MoveWiper(int side) {
  const size_t s = static_cast<size_t>(side);
  int32_t& position = ANTIICE_WiperPosition[s];
  int32_t& step = ANTIICE_WiperStep[s];
  const int32_t sw = ANTIICE_WiperSwitch[s];
  position += step;
  if (position < 0) {
    position = 0;
    step = sw == 0 ? -kWiperSlow : (sw == 1 ? kWiperSlow : kWiperFast);
  } else if (position > kWiperTravel) {
    position = kWiperTravel;
    step = sw == kWiperSwitchMax ? -kWiperFast : -kWiperSlow;
  }
}

void UpdateWipers() {
  if (ELEC_EssBusPowered != 0) MoveWiper(0);
  if (ELEC_DcBus2Powered != 0) MoveWiper(1);
  Publish(VAR_WIPER_PILOT, ANTIICE_WiperPosition[0]);
  Publish(VAR_WIPER_COPILOT, ANTIICE_WiperPosition[1]);
}

void Update() {
  UpdateWipers();
  if (ANTIICE_Countdown % kTemperaturePeriod == 0) ReadTemperatures();
  WeatherCycle();
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

void IceField(PanelStateFile& file, int32_t& value, int32_t highest, const char* field) {
  STATE_CheckedField(file, value, kIceCountMin, highest, kModule, field);
}

// A temperature: within the limits, or the no-value word of a module that has not read one yet.
void TempField(PanelStateFile& file, int32_t& value, const char* field) {
  if (file.reading) {
    const size_t at = file.position;
    int32_t loaded = value;
    STATE_Field(file, loaded);
    if (loaded == kNoValue && !file.overrun) {
      value = loaded;
      return;
    }
    file.position = at;
  }
  const auto limit = static_cast<int32_t>(kTempLimit);
  STATE_CheckedField(file, value, -limit, limit, kModule, field);
}

void AntiIceBlock(PanelStateFile& file) {
  STATE_CheckedField(file, ANTIICE_Countdown, 0, kAntiIceCycleStart, kModule, "weather countdown");
  STATE_CheckedField(file, ANTIICE_IcingConditions, 0, 1, kModule, "icing conditions");
  IceField(file, ANTIICE_EngineIce[0], kIceCountMax, "engine 1 ice");
  IceField(file, ANTIICE_EngineIce[1], kIceCountMax, "engine 2 ice");
  IceField(file, ANTIICE_WingIce, kIceCountMax, "wing ice");
  SYS_RecomputedField(file, 0);  // reserved
  IceField(file, ANTIICE_TailIce, kIceCountMax, "tail ice");
  SYS_AlertWordField(file, gIcingAlert, kModule, "ICING");
  for (int p = 1; p <= kProbeCount; ++p) IceField(file, ANTIICE_ProbeIce[static_cast<size_t>(p)], kIceCountMax, "probe ice");
  IceField(file, ANTIICE_WindowIce[0], kWindowIceMax, "left window ice");
  IceField(file, ANTIICE_WindowIce[1], kWindowIceMax, "right window ice");
  STATE_CheckedField(file, ANTIICE_WeatherBlock.layerCount, 0, kCloudLayerCapacity, kModule, "cloud layer count");
  STATE_Bytes(file, ANTIICE_WeatherBlock.layers.data(), ANTIICE_WeatherBlock.layers.size());
  for (int32_t& heat : ANTIICE_HeatSwitches) STATE_CheckedField(file, heat, 0, 1, kModule, "heat switch");
  TempField(file, ANTIICE_TotalAirTemp, "total air temperature");
  TempField(file, ANTIICE_OutsideAirTemp, "static air temperature");
  SYS_AlertWordField(file, gPitotAlert, kModule, "PITOT HEAT NOT ON");
  for (int32_t& wiper : ANTIICE_WiperSwitch) STATE_CheckedField(file, wiper, 0, kWiperSwitchMax, kModule, "wiper switch");
}

// ---------------------------------------------------------------------------------------------
// Switch commands
// ---------------------------------------------------------------------------------------------

// Toggles one switch of a pair and keeps the pair's memo listed while both are on.
void TogglePaired(int32_t& toggled, const int32_t& other, int var, const char16_t* memo, int32_t& memoListed) {
  SYS_Toggle(toggled);
  Publish(var, toggled);
  SYS_SetMemo(memo, memoListed, toggled != 0 && other != 0);
  ANTIICE_Refresh();
}

int32_t RunEngine(int engine) {
  const size_t e = static_cast<size_t>(engine);
  TogglePaired(ANTIICE_EngineSwitch[e], ANTIICE_EngineSwitch[1 - e], engine == 0 ? VAR_SW_ENG1 : VAR_SW_ENG2, kEngineMemo,
               gEngineMemoListed);
  return 1;
}

// Runs a switch's command when the key's mode asks for it: mode 1 when it is off, mode 0 when
// it is on, any other mode always.
bool Wanted(int32_t mode, int32_t switchWord) {
  if (mode == kAntiIceOn) return switchWord == 0;
  if (mode == kAntiIceOff) return switchWord != 0;
  return true;
}

void SetEngine(int engine, int32_t mode) {
  if (Wanted(mode, ANTIICE_EngineSwitch[static_cast<size_t>(engine)])) RunEngine(engine);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Refresh
// ---------------------------------------------------------------------------------------------

void ANTIICE_Refresh() {
  const bool air = InAir();
  const std::array<double, 2> n1 = {SYS_Token(kTokenN1[0]), SYS_Token(kTokenN1[1])};
  ANTIICE_BleedLoad = 0;
  ANTIICE_SpeedBrakeIce = 0;
  const bool bleed = BLEED_AirAvailable != 0;
  const bool dc1 = ELEC_DcBus1Powered != 0;
  const bool dc2 = ELEC_DcBus2Powered != 0;

  // Wing and tail.
  const std::array<bool, 2> surfaceBus = {dc1, dc2};
  const std::array<int32_t*, 2> surfaceSwitch = {&ANTIICE_WingSwitch, &ANTIICE_TailSwitch};
  const std::array<int32_t*, 2> surfaceIce = {&ANTIICE_WingIce, &ANTIICE_TailIce};
  const std::array<int32_t*, 2> surfaceListed = {&gWingInopListed, &gTailInopListed};
  const std::array<const char16_t*, 2> surfaceInop = {kWingInop, kTailInop};
  for (size_t s = 0; s < 2; ++s) {
    const int32_t own = *surfaceSwitch[s];
    if (air && surfaceBus[s] && bleed && own != 0) {
      Lower(*surfaceIce[s]);
      ANTIICE_BleedLoad += kSurfaceBleedLoad;
      ANTIICE_SpeedBrakeIce = kSpeedBrakeIceCommand;
      SwitchHostOn(kTokenHostDeIce, kKeyDeIceToggle);
    }
    const bool working = surfaceBus[s] && bleed && own >= *surfaceSwitch[1 - s];
    SYS_SetStatusText(surfaceInop[s], *surfaceListed[s], !working);
  }

  // Engines.
  const bool dc1OrAc = ELEC_Dc1OrAcPowered != 0;
  for (size_t e = 0; e < 2; ++e) {
    const bool duct = BLEED_DuctPressurized[e] != 0;
    const int32_t own = ANTIICE_EngineSwitch[e];
    if (n1[e] > kEngineHeatN1 && dc1OrAc && duct && own != 0) {
      Lower(ANTIICE_EngineIce[e]);
      ANTIICE_BleedLoad += kEngineBleedLoad;
      SwitchHostOn(kTokenHostEngineAntiIce[e], kKeyEngineAntiIceToggle[e]);
    }
    const bool working = dc1OrAc && duct && own >= ANTIICE_EngineSwitch[1 - e];
    SYS_SetStatusText(kEngineInop[e], gEngineInopListed[e], !working);
  }

  // Probes and windows.
  for (int h = 0; h < ANTIICE_HEAT_COUNT; ++h) {
    if (ANTIICE_HeatSwitches[static_cast<size_t>(h)] == 0 || !Powered(kHeatBus[static_cast<size_t>(h)])) continue;
    Lower(HeatIce(h));
    if (h == ANTIICE_HEAT_PITOT1) SwitchHostOn(kTokenHostPitotHeat, kKeyPitotHeatToggle);
  }

  RefreshLights();
  BLEED_RefreshPanel();
}

// ---------------------------------------------------------------------------------------------
// Module callback and saved block
// ---------------------------------------------------------------------------------------------

int32_t ANTIICE_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("ANTIICE install...");
      SYS_RegisterNamedVars(kVarNames, gVarIds);
      PublishSwitches();
      break;
    case PANEL_SERVICE_PRE_UPDATE: Update(); break;
    case PANEL_SERVICE_STATE_LOADED: PublishSwitches(); break;
    default: break;
  }
  return 0;
}

void ANTIICE_SaveState(PanelStateFile& file) { AntiIceBlock(file); }
void ANTIICE_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, AntiIceBlock, kModule); }

// ---------------------------------------------------------------------------------------------
// Commands and key events
// ---------------------------------------------------------------------------------------------

int32_t ANTIICE_Engine1Switch(MousePoint*, uint32_t) { return RunEngine(0); }
int32_t ANTIICE_Engine2Switch(MousePoint*, uint32_t) { return RunEngine(1); }

int32_t ANTIICE_WingSwitchCommand(MousePoint*, uint32_t) {
  TogglePaired(ANTIICE_WingSwitch, ANTIICE_TailSwitch, VAR_SW_WING, kAirframeMemo, gAirframeMemoListed);
  return 1;
}

int32_t ANTIICE_TailSwitchCommand(MousePoint*, uint32_t) {
  TogglePaired(ANTIICE_TailSwitch, ANTIICE_WingSwitch, VAR_SW_TAIL, kAirframeMemo, gAirframeMemoListed);
  return 1;
}

int32_t ANTIICE_HeatSwitch(int32_t which) {
  if (which < 0 || which >= ANTIICE_HEAT_COUNT) return 1;
  int32_t& heat = ANTIICE_HeatSwitches[static_cast<size_t>(which)];
  SYS_Toggle(heat);
  Publish(VAR_SW_HEAT + which, heat);
  ANTIICE_Refresh();
  return 1;
}

int32_t ANTIICE_WiperSwitchClick(int32_t side, uint32_t mouseFlags) {
  if (side < 0 || side > 1) return 1;
  int32_t& sw = ANTIICE_WiperSwitch[static_cast<size_t>(side)];
  bool moved = false;
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0) moved = SYS_StepWithin(sw, 1, 0, kWiperSwitchMax);
  if ((mouseFlags & MOUSE_RIGHTSINGLE) != 0) moved = SYS_StepWithin(sw, -1, 0, kWiperSwitchMax);
  if (moved) SND_Play(kSoundSelector, 0);
  Publish(side == 0 ? VAR_WIPER_SWITCH_LEFT : VAR_WIPER_SWITCH_RIGHT, sw);
  return 1;
}

void ANTIICE_SetAirframe(int32_t mode) {
  if (Wanted(mode, ANTIICE_TailSwitch)) ANTIICE_TailSwitchCommand(nullptr, 0);
  if (Wanted(mode, ANTIICE_WingSwitch)) ANTIICE_WingSwitchCommand(nullptr, 0);
}

void ANTIICE_SetEngine1(int32_t mode) { SetEngine(0, mode); }
void ANTIICE_SetEngine2(int32_t mode) { SetEngine(1, mode); }

void ANTIICE_SetProbeHeat(int32_t mode) {
  constexpr std::array<int32_t, 5> kProbes = {ANTIICE_HEAT_PITOT1, ANTIICE_HEAT_PITOT2, ANTIICE_HEAT_PITOT3,
                                              ANTIICE_HEAT_VANE1, ANTIICE_HEAT_VANE2};
  for (int32_t probe : kProbes) {
    if (Wanted(mode, ANTIICE_HeatSwitches[static_cast<size_t>(probe)])) ANTIICE_HeatSwitch(probe);
  }
}
