/*
 * Bleed air, air conditioning, cabin temperature and passenger oxygen.
 *
 * Air comes from the two engines, the APU and a ground air cart into two ducts:
 *
 *   left duct    engine 1 (BLEED1; from 15 % N1 with a demand and the essential bus, from 80 %
 *                alone), never while its starter runs
 *   right duct   engine 2 likewise on DC bus 1 or AC (BLEED2), or the APU's bleed (BLEED APU,
 *                essential bus), or the ground air cart
 *
 * BLEED_AirAvailable (the engines' start air) is set while a duct is supplied whose engine's
 * fire handle is stowed; the cross-bleed then supplies every duct whose fire handle is stowed
 * (BLEED_DuctPressurized). BLEED_UpdateSupply recomputes all of it on every change of its inputs,
 * never per frame, and tells the packs, the pressurisation, the anti-ice, the hydraulic pumps and
 * the panel. The engines' N1 above 15 % and 80 % are sampled on update phases 0 and 1.
 *
 * The two packs run on air unless a starter is engaged, a reverser is deployed or the AIRCON AUTO
 * SHUT switch stops them low in the air with an engine below 15 % N1; "AIRCOND INOP" is listed
 * when the last pack stops. The duct pressure (window in whole psi) follows the engines' N2 and
 * the pressure altitude, plus the APU and the ground cart, minus what the packs take; the pack
 * noise (sound 39, looped) follows the packs' flow.
 *
 * The temperature model moves the flight-deck and cabin temperatures one step every 1088
 * updates toward their selectors' targets, the outside air (through an open door much faster)
 * and each other. Passenger oxygen latches above 13999 ft cabin altitude or by its guarded
 * switch.
 *
 * The saved block (204 bytes) also keeps the anti-ice switches and demand and the
 * pressurisation's AIRCON AUTO SHUT switch and RAM valve, which this module reads.
 */
#include "systems/bleed.h"

#include <algorithm>
#include <cmath>

#include "core/calibration.h"
#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "guidance/ads.h"
#include "systems/antiice.h"
#include "systems/apu.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fire.h"
#include "systems/hydr.h"
#include "systems/press.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

std::array<int32_t, BLEED_SWITCH_COUNT> BLEED_Switches{};
int32_t BLEED_ExtAir = 0;
std::array<std::array<int32_t, BLEED_ENGINE_WORD_COUNT>, 2> BLEED_EngineBleed{};
int32_t BLEED_AirAvailable = 0;
std::array<int32_t, 2> BLEED_DuctPressurized{};
int32_t BLEED_StarterDemand = 0;
std::array<int32_t, 2> BLEED_PackRunning{};
int32_t BLEED_EconFlow = 0;
int32_t BLEED_DuctPressure = 0;
int32_t BLEED_PackSoundLevel = 0;
int32_t BLEED_HighFlowTimer = 0;
int32_t BLEED_UpdatePhase = 0;

int32_t BLEED_FlightDeckTemp = 200;
int32_t BLEED_CabinTemp = 200;
std::array<int32_t, 2> BLEED_TempTargets = {210, 210};
std::array<int32_t, 2> BLEED_TempSelectors = {4, 4};
int32_t BLEED_TempDisplaySelector = 0;
std::array<BleedTempText, 3> BLEED_TempTexts = {{{'2', '0', '\0'}, {'2', '0', '\0'}, {'2', '0', '\0'}}};
int32_t BLEED_OxygenActive = 0;
int32_t BLEED_OxygenGuard = 0;

namespace {

constexpr const char* kModule = "BLEED";

// Host tokens.
constexpr int32_t kTokenOnGround = 60;        // 1.0 on the ground
constexpr int32_t kTokenThrottle1 = 128;      // raw lever units
constexpr int32_t kTokenParkingBrake = 323;   // 0 released
constexpr int32_t kTokenOutsideTemp = 341;    // degrees C
constexpr int32_t kTokenDoorState = 868;      // the left main door, as the electrical network stores it
constexpr std::array<int32_t, 2> kTokenN1 = {626, 645};  // percent

// Sounds.
constexpr int32_t kSoundPackNoise = 39;
constexpr int32_t kSoundSelector = 47;
constexpr int32_t kSoundGuard = 48;

// Engine bleed bands (N1 percent).
constexpr double kBleedHighN1 = 80.0;
constexpr double kBleedLowN1 = 15.0;

// Duct target in the saved block: per supplied side.
constexpr int32_t kDuctTargetPerSide = 570;

// Packs: the restriction applies at or below this ADC 1 altitude (ft) while an engine's N1 is at
// or below 14.9 % (tenths).
constexpr int32_t kPackRestrictionAltitudeFt = 13499;
constexpr int32_t kPackRestrictionN1 = 149;
constexpr const char16_t* kAircondInop = u"AIRCOND INOP";
// Airflow word of the saved block: per running pack.
constexpr int32_t kAirflowPerPack = 100;

// Duct pressure: engine terms in tenths of N2 percent, pressures in psi, altitudes in feet.
constexpr double kLowN2 = 150.0;        // an engine below 15 % N2 gives three quarters
constexpr double kLowN2Factor = 0.75;
constexpr double kHighBandN2 = 800.0;
constexpr double kIdleBandN2 = 595.0;   // below it the low band gives three quarters
constexpr double kApuPressurePsi = 45.0;
constexpr double kGroundAirPressurePsi = 35.0;
constexpr double kPackPressurePsi = 7.5;
constexpr int32_t kWindowPressureMax = 550;  // tenths of psi the window can show

// Pack noise.
constexpr double kPackFlowFactor = 1.3;
constexpr double kThrottleHighFlowOffset = 6062.0;  // above the idle calibration: take-off power
constexpr int32_t kHighFlowUpdates = 1080;
constexpr double kReducedFlowFactor = 0.75;
constexpr int32_t kPackSoundStep = 10;
constexpr int32_t kPackSoundAudible = 11;

// Temperatures in tenths of a degree C.
constexpr int32_t kTempTargetBase = 180;
constexpr int32_t kTempTargetPerStep = 10;
constexpr int32_t kTempTargetMax = kTempTargetBase + kTempTargetPerStep * kBleedTempSelectorMax;
constexpr int32_t kTempTimerUpdates = 135;  // with the 8 phases: one step every 1088 updates
constexpr int32_t kTempPhase = 4;
constexpr int32_t kTempLimit = 2000;        // what a saved temperature may hold
constexpr double kOutsideLimit = 999.0;     // the outside air a step reads, tenths
constexpr int32_t kTempDisplayMax = 2;

// Oxygen.
constexpr int32_t kOxygenCabinAltitudeFt = 13999;

// ---------------------------------------------------------------------------------------------
// Named variables
// ---------------------------------------------------------------------------------------------

enum BleedVar : int {
  VAR_SW_CB_TMP = 0,
  VAR_SW_FD_TMP,
  VAR_SW_TMP_DISP,
  VAR_SW_BLEED1,  // then one per switch up to TEMP CTL 2, in BleedSwitch's order
  VAR_SW_EXT_CONNECT = VAR_SW_BLEED1 + BLEED_SW_RECIR_1,
  VAR_SW_RECIR_1,
  VAR_SW_RECIR_2,
  VAR_LIGHT_BLEED1,  // then one per switch, in BleedSwitch's order
  VAR_TMP_DISP_0 = VAR_LIGHT_BLEED1 + BLEED_SWITCH_COUNT,
  VAR_PRESS_DISP_0 = VAR_TMP_DISP_0 + 3,
  VAR_OXY_LIGHT = VAR_PRESS_DISP_0 + 2,
  VAR_OXY_GUARD,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "XML_BLEED_Switch_CB_TMP",          "XML_BLEED_Switch_FD_TMP",          "XML_BLEED_Switch_TMP_DISP",
    "XML_BLEED_Switch_BLEED1",          "XML_BLEED_Switch_BLEED2",          "XML_BLEED_Switch_BLEED_APU",
    "XML_BLEED_Switch_BLEED_ECON",      "XML_BLEED_Switch_BLEED_PACK1",     "XML_BLEED_Switch_BLEED_PACK2",
    "XML_BLEED_Switch_BLEED_TEMP_CTL_1", "XML_BLEED_Switch_BLEED_TEMP_CTL_2", "BLEED_XML_Swotch_EXT_CONNECT",
    "XML_BLEED_Switch_BLEED_RECIR_1",   "XML_BLEED_Switch_BLEED_RECIR_2",   "XML_BLEED_Light_BLEED1",
    "XML_BLEED_Light_BLEED2",           "XML_BLEED_Light_BLEED_APU",        "XML_BLEED_Light_BLEED_ECON",
    "XML_BLEED_Light_BLEED_PACK1",      "XML_BLEED_Light_BLEED_PACK2",      "XML_BLEED_Light_BLEED_TEMP_CTL_1",
    "XML_BLEED_Light_BLEED_TEMP_CTL_2", "XML_BLEED_Light_BLEED_RECIR_1",
    // The RECIR 2 light has a variable of its own (it once shared RECIR 1's).
    "XML_BLEED_Light_BLEED_RECIR_2",    "XML_BLEED_TMP_DISP_0",             "XML_BLEED_TMP_DISP_1",
    "XML_BLEED_TMP_DISP_2",             "XML_BLEED_PRESS_DISP_0",           "XML_BLEED_PRESS_DISP_1",
    "XML_OXY_SYS_ACT_Light",            "XML_OXY_SYS_ACT_Guard"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

int SwitchVar(int which) {
  return which >= BLEED_SW_RECIR_1 ? VAR_SW_RECIR_1 + (which - BLEED_SW_RECIR_1) : VAR_SW_BLEED1 + which;
}
int LightVar(int which) { return VAR_LIGHT_BLEED1 + which; }

// ---------------------------------------------------------------------------------------------
// Module-private state
// ---------------------------------------------------------------------------------------------

using PressureText = std::array<char, 3>;
PressureText gPressureText = {'0', '0', '\0'};
int32_t gDuctTarget = 0;
int32_t gPackRestriction = 0;
int32_t gPackWasRunning = 0;  // the "AIRCOND INOP" flag: 1 while a pack runs
int32_t gAircondInopListed = 0;
int32_t gTempTimer = 0;

bool On(int which) { return BLEED_Switches[static_cast<size_t>(which)] != 0; }
bool OnGround() { return SYS_Token(kTokenOnGround) != 0.0; }
bool EssPowered() { return ELEC_EssBusPowered != 0; }
bool Dc1OrAcPowered() { return ELEC_Dc1OrAcPowered != 0; }
bool HandleStowed(int engine) { return FIRE_HandleState[static_cast<size_t>(engine)] == 0; }
bool StarterEngaged(int engine) { return ENG_StarterEngaged[static_cast<size_t>(engine)] != 0; }
int32_t Bit(bool value) { return value ? 1 : 0; }
int32_t Sign(double value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// ---------------------------------------------------------------------------------------------
// Publishing
// ---------------------------------------------------------------------------------------------

// Writes a text's characters into consecutive digit windows.
void PublishDigits(const char* text, int firstVar, int count) {
  for (int i = 0; i < count; ++i) FS_PublishNamedVar(gVarIds[static_cast<size_t>(firstVar + i)], SYS_DigitWindowValue(text[i]));
}
void PublishBlanks(int firstVar, int count) {
  for (int i = 0; i < count; ++i) FS_PublishNamedVar(gVarIds[static_cast<size_t>(firstVar + i)], kDigitWindowBlank);
}

void PublishSwitch(int which) {
  FS_SetNamedVar(gVarIds[static_cast<size_t>(SwitchVar(which))], BLEED_Switches[static_cast<size_t>(which)]);
}
void PublishTempSelectors() {
  FS_SetNamedVar(gVarIds[VAR_SW_FD_TMP], BLEED_TempSelectors[0]);
  FS_SetNamedVar(gVarIds[VAR_SW_CB_TMP], BLEED_TempSelectors[1]);
  FS_SetNamedVar(gVarIds[VAR_SW_TMP_DISP], BLEED_TempDisplaySelector);
}
void PublishGroundAir() { FS_SetNamedVar(gVarIds[VAR_SW_EXT_CONNECT], BLEED_ExtAir); }

// Every switch variable, then the lights: at install and after a saved state is loaded.
void PublishAll() {
  PublishTempSelectors();
  for (int which = 0; which < BLEED_SWITCH_COUNT; ++which) PublishSwitch(which);
  FS_SetNamedVar(gVarIds[VAR_OXY_GUARD], BLEED_OxygenGuard);
  PublishGroundAir();
  BLEED_RefreshLights();
}

// The light of switch `which`: `lit` while its bus is powered, else off.
void PublishLight(int which, bool powered, bool lit) { SYS_PublishFlag(gVarIds[static_cast<size_t>(LightVar(which))], powered && lit); }

// ---------------------------------------------------------------------------------------------
// Duct pressure and pack noise
// ---------------------------------------------------------------------------------------------

// The engines' term of the duct pressure in tenths of N2 percent: engine 1 through the left duct;
// engine 2 through the right duct stands in when engine 1 gives less than 15 %, at three
// quarters, and a slow engine 2 takes a quarter off again.
double EngineTerm() {
  double n = 0.0;
  if (BLEED_DuctPressurized[0] != 0 && HandleStowed(0)) n = ENG_N2[0].value;
  if (BLEED_DuctPressurized[1] != 0 && HandleStowed(1)) {
    const double n2 = ENG_N2[1].value;
    if (n < kLowN2) n = n2 * kLowN2Factor;
    if (n2 < kLowN2) n *= kLowN2Factor;
  }
  return n;
}

int32_t RunningPacks() { return BLEED_PackRunning[0] + BLEED_PackRunning[1]; }

// The duct pressure in tenths of psi: the engines' bands at the pressure altitude, the APU and
// the ground cart on top, each running pack taking its share.
int32_t ComputeDuctPressure() {
  const double n = EngineTerm();
  const double h = ADS_PressureAltitude;
  double p = n >= kHighBandN2 ? std::ceil(((n - 850.0) / 10.0) * 1.42 + 53.0 - (h - 2000.0) * 0.000563) + 15.0
                              : std::ceil((n - 600.0) / 10.0 + 23.0 - (h - 15000.0) * 0.0004) + 15.0;
  if (n < kIdleBandN2) p *= 0.75;
  if (p < 0.0) p = 0.0;
  const bool leftSide = HandleStowed(0);
  if (leftSide && EssPowered() && On(BLEED_SW_APU) && APU_BleedAvailable != 0) p += kApuPressurePsi;
  if (leftSide && BLEED_ExtAir != 0) p += kGroundAirPressurePsi;
  p -= kPackPressurePsi * RunningPacks();
  const double tenths = std::clamp(std::trunc(p * 10.0), 0.0, static_cast<double>(kBleedDuctPressureMax));
  return static_cast<int32_t>(tenths);
}

// The pressure window's text: the hundreds and tens digits of the tenths (whole psi).
void FormatPressure() {
  const int32_t v = std::clamp(BLEED_DuctPressure, 0, kWindowPressureMax);
  gPressureText = {static_cast<char>('0' + v / 100), static_cast<char>('0' + (v / 10) % 10), '\0'};
}

// The pack noise follows the packs' flow, divided by 1.75 while the economy flow or take-off
// power on the ground holds the flow down; it moves 10 an update and is silent at 11 and below.
void UpdatePackSound() {
  const int32_t flow = static_cast<int32_t>(kPackFlowFactor * RunningPacks() * BLEED_DuctPressure);
  const double lever = SYS_Token(kTokenThrottle1);
  if (lever > CAL_ThrustCalib + kThrottleHighFlowOffset) {
    if (SYS_Token(kTokenOnGround) == 1.0) BLEED_HighFlowTimer = kHighFlowUpdates;
  } else {
    BLEED_HighFlowTimer = 0;
  }
  if (On(BLEED_SW_TEMP_CTL_1) || On(BLEED_SW_TEMP_CTL_2)) BLEED_HighFlowTimer = 0;
  const bool reduced = BLEED_HighFlowTimer > 0 || BLEED_EconFlow != 0;
  const int32_t target = static_cast<int32_t>(flow / (1.0 + (reduced ? kReducedFlowFactor : 0.0)));
  // Toward the target by a step, never past it (a level that jumped across would flutter).
  if (BLEED_PackSoundLevel < target) {
    BLEED_PackSoundLevel = std::min(BLEED_PackSoundLevel + kPackSoundStep, target);
  } else if (BLEED_PackSoundLevel > target) {
    BLEED_PackSoundLevel = std::max(BLEED_PackSoundLevel - kPackSoundStep, target);
  }
  if (BLEED_PackSoundLevel > kPackSoundAudible) {
    if (SND_IsPlaying(kSoundPackNoise) == 0) SND_Play(kSoundPackNoise, 1);
    SND_SetVolume(kSoundPackNoise, SET_SoundMode + BLEED_PackSoundLevel);
  } else {
    if (SND_IsPlaying(kSoundPackNoise) != 0) SND_Stop(kSoundPackNoise, 0);
    // Only a faded-out noise drops to 0: a level climbing through 10 must go on to be heard.
    if (target <= kPackSoundAudible) BLEED_PackSoundLevel = 0;
  }
}

// ---------------------------------------------------------------------------------------------
// Engines' bleed bands
// ---------------------------------------------------------------------------------------------

void SetEngineWord(int engine, int word, bool value) {
  int32_t& flag = BLEED_EngineBleed[static_cast<size_t>(engine)][static_cast<size_t>(word)];
  if ((flag != 0) == value) return;
  flag = Bit(value);
  BLEED_UpdateSupply();
}

// One engine's N1 bands. Above 80 % the low band is dropped and set again, each time with a
// supply recompute, as the valves cycle.
void UpdateEngineBleed(int engine) {
  const double n1 = SYS_Token(kTokenN1[static_cast<size_t>(engine)]);
  std::array<int32_t, BLEED_ENGINE_WORD_COUNT>& words = BLEED_EngineBleed[static_cast<size_t>(engine)];
  if (n1 > kBleedHighN1) {
    SetEngineWord(engine, BLEED_ABOVE_15, false);
    SetEngineWord(engine, BLEED_ABOVE_80, true);
  } else if (words[BLEED_ABOVE_80] != 0) {
    SetEngineWord(engine, BLEED_ABOVE_80, false);
  }
  SetEngineWord(engine, BLEED_ABOVE_15, n1 > kBleedLowN1);
}

// A pack whose running state no longer matches its air and bus is recomputed.
void CheckPack(int pack, bool powered) {
  const bool running = BLEED_PackRunning[static_cast<size_t>(pack)] != 0;
  const bool air = BLEED_AirAvailable != 0;
  if ((running && (!powered || !air)) || (air && powered && !running)) BLEED_UpdateAircond();
}

// ---------------------------------------------------------------------------------------------
// Temperatures and oxygen
// ---------------------------------------------------------------------------------------------

// The two digits of whole degrees of a temperature in tenths.
BleedTempText TempText(int32_t tenths) {
  const int32_t v = tenths < 0 ? -tenths : tenths;
  return {static_cast<char>('0' + (v / 100) % 10), static_cast<char>('0' + (v / 10) % 10), '\0'};
}
void FormatTemps() {
  BLEED_TempTexts[0] = TempText(BLEED_FlightDeckTemp);
  BLEED_TempTexts[1] = TempText(BLEED_CabinTemp);
  BLEED_TempTexts[2] = BLEED_TempTexts[0];
}

void UpdateOxygen() {
  if (PRESS_CabinAltitude > kOxygenCabinAltitudeFt) BLEED_OxygenActive = 1;
  SYS_PublishFlag(gVarIds[VAR_OXY_LIGHT], EssPowered() && BLEED_OxygenActive != 0);
}

// ---------------------------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------------------------

void Update() {
  switch (BLEED_UpdatePhase) {
    case 0: UpdateEngineBleed(0); break;
    case 1: UpdateEngineBleed(1); break;
    case kTempPhase:
      if (gTempTimer == 0) {
        BLEED_UpdateTemperatures();
        gTempTimer = kTempTimerUpdates;
      } else {
        --gTempTimer;
      }
      break;
    case 5: CheckPack(1, Dc1OrAcPowered()); break;
    case 6: CheckPack(0, EssPowered()); break;
    default: break;
  }
  BLEED_UpdatePhase = (BLEED_UpdatePhase + 1) % kBleedPhaseCount;
  if (SYS_Token(kTokenParkingBrake) == 0.0 && BLEED_ExtAir != 0) {
    BLEED_ExtAir = 0;
    BLEED_UpdateSupply();
  }
  PublishGroundAir();
  BLEED_RefreshPanel();
  UpdateOxygen();
}

void OnInstall() {
  LOG_Write("BLEED install...");
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  PublishAll();
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

// A switch word of the block, 0 or 1.
void SwitchField(PanelStateFile& file, int32_t& value, const char* field) {
  STATE_CheckedField(file, value, 0, 1, kModule, field);
}

// The block in the file's order. The anti-ice switches and demand and the pressurisation's
// AIRCON AUTO SHUT switch and RAM valve are their modules' words, kept here because the bleed air
// reads them; the supply, packs, texts and copies are recomputed after every load. The targets
// are kept as saved: the first start's 21.0 degrees is not what the selectors' middle position
// gives (22.0) until a selector moves.
void BleedBlock(PanelStateFile& file) {
  for (int e = 0; e < 2; ++e) {
    SwitchField(file, BLEED_EngineBleed[static_cast<size_t>(e)][BLEED_ABOVE_80], "engine above 80 %");
    SwitchField(file, BLEED_EngineBleed[static_cast<size_t>(e)][BLEED_ABOVE_15], "engine above 15 %");
  }
  SYS_RecomputedField(file, APU_BleedAvailable);  // the APU's block restores it
  SwitchField(file, BLEED_ExtAir, "ground air");
  SYS_RecomputedField(file, BLEED_DuctPressurized[0]);
  SYS_RecomputedField(file, BLEED_DuctPressurized[1]);
  SYS_RecomputedField(file, BLEED_AirAvailable);
  SwitchField(file, BLEED_Switches[BLEED_SW_BLEED1], "BLEED1");
  SwitchField(file, BLEED_Switches[BLEED_SW_BLEED2], "BLEED2");
  SwitchField(file, BLEED_Switches[BLEED_SW_APU], "BLEED APU");
  SwitchField(file, ANTIICE_EngineSwitch[0], "engine 1 anti-ice switch");
  SwitchField(file, ANTIICE_EngineSwitch[1], "engine 2 anti-ice switch");
  SwitchField(file, ANTIICE_TailSwitch, "tail anti-ice switch");
  SwitchField(file, ANTIICE_WingSwitch, "wing anti-ice switch");
  SYS_RecomputedBytes(file, gPressureText);
  STATE_CheckedField(file, BLEED_UpdatePhase, 0, kBleedPhaseCount - 1, kModule, "update phase");
  STATE_CheckedField(file, BLEED_DuctPressure, 0, kBleedDuctPressureMax, kModule, "duct pressure");
  SYS_RecomputedField(file, gDuctTarget);
  STATE_CheckedField(file, ANTIICE_BleedLoad, 0, 500, kModule, "anti-ice bleed load");
  SYS_RecomputedField(file, kAirflowPerPack * RunningPacks());
  STATE_CheckedField(file, BLEED_StarterDemand, 0, 2 * kBleedStarterDemandStep, kModule, "starter demand");
  SYS_RecomputedField(file, BLEED_PackRunning[0]);
  SYS_RecomputedField(file, BLEED_PackRunning[1]);
  SYS_RecomputedField(file, 0);  // reserved
  SYS_RecomputedField(file, 0);  // reserved
  SYS_RecomputedField(file, BLEED_EconFlow);
  SYS_RecomputedField(file, gPackRestriction);
  SwitchField(file, BLEED_Switches[BLEED_SW_ECON], "ECON");
  SwitchField(file, BLEED_Switches[BLEED_SW_PACK1], "PACK1");
  SwitchField(file, BLEED_Switches[BLEED_SW_PACK2], "PACK2");
  SwitchField(file, PRESS_AutoShutSwitch, "AIRCON AUTO SHUT switch");
  SwitchField(file, PRESS_RamOpen, "RAM valve");
  SwitchField(file, BLEED_Switches[BLEED_SW_TEMP_CTL_1], "TEMP CTL 1");
  SwitchField(file, BLEED_Switches[BLEED_SW_TEMP_CTL_2], "TEMP CTL 2");
  STATE_CheckedField(file, BLEED_TempDisplaySelector, 0, kTempDisplayMax, kModule, "temperature display selector");
  STATE_CheckedField(file, gTempTimer, 0, kTempTimerUpdates, kModule, "temperature timer");
  STATE_CheckedField(file, BLEED_FlightDeckTemp, -kTempLimit, kTempLimit, kModule, "flight-deck temperature");
  STATE_CheckedField(file, BLEED_CabinTemp, -kTempLimit, kTempLimit, kModule, "cabin temperature");
  SYS_RecomputedField(file, BLEED_FlightDeckTemp);  // the copy
  STATE_CheckedField(file, BLEED_TempTargets[0], kTempTargetBase, kTempTargetMax, kModule, "flight-deck target");
  STATE_CheckedField(file, BLEED_TempTargets[1], kTempTargetBase, kTempTargetMax, kModule, "cabin target");
  STATE_CheckedField(file, BLEED_TempSelectors[0], 0, kBleedTempSelectorMax, kModule, "flight-deck selector");
  STATE_CheckedField(file, BLEED_TempSelectors[1], 0, kBleedTempSelectorMax, kModule, "cabin selector");
  for (const BleedTempText& text : BLEED_TempTexts) SYS_RecomputedBytes(file, text);
  SwitchField(file, BLEED_Switches[BLEED_SW_RECIR_1], "RECIR 1");
  SwitchField(file, BLEED_Switches[BLEED_SW_RECIR_2], "RECIR 2");
  SwitchField(file, BLEED_OxygenActive, "oxygen");
  SwitchField(file, BLEED_OxygenGuard, "oxygen guard");
}

}  // namespace

void BLEED_SaveState(PanelStateFile& file) { BleedBlock(file); }

// The loaded switches and temperatures; the texts follow them. The supply and packs are
// recomputed by the refresh after the load.
void BLEED_LoadState(PanelStateFile& file) {
  if (!STATE_WholeBlock(file, BleedBlock, kModule)) return;
  FormatTemps();
  FormatPressure();
}

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

void BLEED_UpdateSupply() {
  const bool ess = EssPowered();
  const bool dc1 = Dc1OrAcPowered();
  const bool airframeDemand = ANTIICE_WingSwitch != 0 || ANTIICE_TailSwitch != 0;
  const auto& bands = BLEED_EngineBleed;

  const bool demand1 = On(BLEED_SW_BLEED1) || airframeDemand || ANTIICE_EngineSwitch[0] != 0;
  const bool left = ((demand1 && ess && bands[0][BLEED_ABOVE_15] != 0) || bands[0][BLEED_ABOVE_80] != 0) &&
                    !StarterEngaged(0) && ess && On(BLEED_SW_BLEED1);

  const bool demand2 = On(BLEED_SW_BLEED2) || ANTIICE_EngineSwitch[1] != 0 || airframeDemand;
  const bool engine2 = ((demand2 && dc1 && bands[1][BLEED_ABOVE_15] != 0) || bands[1][BLEED_ABOVE_80] != 0) &&
                       !StarterEngaged(1) && dc1 && On(BLEED_SW_BLEED2);
  const bool apu = ess && On(BLEED_SW_APU) && APU_BleedAvailable != 0;
  const bool right = engine2 || apu || BLEED_ExtAir != 0;

  const bool air = (left && HandleStowed(0)) || (right && HandleStowed(1));
  BLEED_AirAvailable = Bit(air);
  gDuctTarget = kDuctTargetPerSide * (Bit(left) + Bit(right));
  // The cross-bleed: with air anywhere, every duct whose fire handle is stowed is supplied.
  BLEED_DuctPressurized = {Bit(left || (air && HandleStowed(0))), Bit(right || (air && HandleStowed(1)))};

  BLEED_UpdateAircond();
  PRESS_Update();
  ANTIICE_Refresh();
  HYDR_UpdatePumps();
  BLEED_RefreshPanel();
  BLEED_RefreshLights();
}

void BLEED_UpdateAircond() {
  const bool bothEnginesUp = ENG_N1[0].value > kPackRestrictionN1 && ENG_N1[1].value > kPackRestrictionN1;
  gPackRestriction = Bit(!bothEnginesUp && ADS_AirData[0].Altitude <= kPackRestrictionAltitudeFt &&
                         !OnGround());
  const bool mayRun = (PRESS_AutoShutSwitch == 0 || gPackRestriction == 0) && !StarterEngaged(0) &&
                      !StarterEngaged(1) && BLEED_AirAvailable != 0;
  const bool reverser = ENG_Epr[0].reverserDeployed != 0 || ENG_Epr[1].reverserDeployed != 0;
  BLEED_PackRunning[1] = Bit(mayRun && !reverser && On(BLEED_SW_PACK2) && Dc1OrAcPowered());
  BLEED_PackRunning[0] = Bit(mayRun && !reverser && On(BLEED_SW_PACK1) && EssPowered());
  BLEED_EconFlow = Bit(Dc1OrAcPowered() && On(BLEED_SW_ECON) && !(On(BLEED_SW_TEMP_CTL_1) && On(BLEED_SW_TEMP_CTL_2)));

  // The text is listed when the last pack stops and removed when one runs again.
  const bool running = RunningPacks() > 0;
  if (running != (gPackWasRunning != 0)) {
    gPackWasRunning = Bit(running);
    SYS_SetStatusText(kAircondInop, gAircondInopListed, !running);
  }
  BLEED_RefreshLights();
}

void BLEED_RefreshPanel() {
  BLEED_DuctPressure = ComputeDuctPressure();
  UpdatePackSound();
  FormatPressure();
  BLEED_RefreshLights();
}

void BLEED_RefreshLights() {
  const bool dc1 = Dc1OrAcPowered();
  if (dc1) {
    PublishDigits(gPressureText.data(), VAR_PRESS_DISP_0, 2);
    const int selector = std::clamp(BLEED_TempDisplaySelector, 0, kTempDisplayMax);
    PublishDigits(BLEED_TempTexts[static_cast<size_t>(selector)].data(), VAR_TMP_DISP_0, 3);
  } else {
    PublishBlanks(VAR_PRESS_DISP_0, 2);
    PublishBlanks(VAR_TMP_DISP_0, 3);
  }
  const bool dcBus1 = ELEC_DcBus1Powered != 0;
  const bool dcBus2 = ELEC_DcBus2Powered != 0;
  const bool ess = EssPowered();
  PublishLight(BLEED_SW_TEMP_CTL_1, dcBus1, On(BLEED_SW_TEMP_CTL_1));
  PublishLight(BLEED_SW_RECIR_1, dcBus1, !On(BLEED_SW_RECIR_1));
  PublishLight(BLEED_SW_TEMP_CTL_2, dcBus2, On(BLEED_SW_TEMP_CTL_2));
  PublishLight(BLEED_SW_RECIR_2, dcBus2, !On(BLEED_SW_RECIR_2));
  PublishLight(BLEED_SW_ECON, dc1, On(BLEED_SW_ECON));
  PublishLight(BLEED_SW_PACK2, dc1, !On(BLEED_SW_PACK2));
  PublishLight(BLEED_SW_BLEED2, dc1, !On(BLEED_SW_BLEED2));
  PublishLight(BLEED_SW_PACK1, ess, !On(BLEED_SW_PACK1));
  PublishLight(BLEED_SW_BLEED1, ess, !On(BLEED_SW_BLEED1));
  PublishLight(BLEED_SW_APU, ess, !On(BLEED_SW_APU));
}

// One step toward the targets, the outside air and each other: the packs pull toward the
// targets (less with the economy flow), an open door toward the outside.
void BLEED_UpdateTemperatures() {
  const int32_t f = BLEED_FlightDeckTemp;
  const int32_t c = BLEED_CabinTemp;
  const double outside = std::clamp(std::trunc(SYS_Token(kTokenOutsideTemp) * 10.0), -kOutsideLimit, kOutsideLimit);
  const int32_t s1 = Sign(f - c);
  const int32_t s2 = Sign(outside - c);
  const int32_t s3 = Sign(BLEED_TempTargets[1] - c);
  const int32_t fF = Sign(BLEED_TempTargets[0] - f);
  const HostVarRecord* doorRecord = FS_HostVar(kTokenDoorState);
  const double rawDoor = doorRecord != nullptr ? doorRecord->value : 0.0;
  const double d = std::isfinite(rawDoor) ? std::clamp(rawDoor, 0.0, 1.0) : 1.0;
  const int32_t econ = Bit(BLEED_EconFlow != 0);
  const int32_t eCabin = econ * Bit(!On(BLEED_SW_TEMP_CTL_2));
  const int32_t eDeck = econ * Bit(!On(BLEED_SW_TEMP_CTL_1));
  const int32_t pack1 = BLEED_PackRunning[0];
  const int32_t pack2 = BLEED_PackRunning[1];
  const bool air = !OnGround();
  // In the air the packs and an open door act harder than on the ground.
  const int32_t packCabin = air ? 10 : 5;
  const int32_t packDeck = air ? 10 : 3;
  const double doorGain = air ? 100.0 : 10.0;
  const int32_t deckPull = air ? 20 : 2;
  const double cabin = c + (packCabin * pack2 - eCabin + 1) * s3 + (doorGain * d + 1.0) * s2 + s1;
  BLEED_CabinTemp = static_cast<int32_t>(std::clamp(std::trunc(cabin), -double(kTempLimit), double(kTempLimit)));
  BLEED_FlightDeckTemp = std::clamp(f + (packDeck * pack1 - eDeck + 1) * fF - deckPull * s1, -kTempLimit, kTempLimit);
  FormatTemps();
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t BLEED_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(); break;
    case PANEL_SERVICE_PRE_UPDATE: Update(); break;
    case PANEL_SERVICE_PRE_DRAW:
      if (BLEED_HighFlowTimer > 0) --BLEED_HighFlowTimer;
      break;
    case PANEL_SERVICE_STATE_LOADED: PublishAll(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse handlers
// ---------------------------------------------------------------------------------------------

int32_t BLEED_Switch(int32_t which, uint32_t) {
  if (which < 0 || which >= BLEED_SWITCH_COUNT) return 1;
  SYS_Toggle(BLEED_Switches[static_cast<size_t>(which)]);
  if (which < BLEED_SW_RECIR_1) BLEED_UpdateSupply();
  PublishSwitch(which);
  return 1;
}

int32_t BLEED_GroundAirSwitch(MousePoint*, uint32_t) {
  SYS_Toggle(BLEED_ExtAir);
  BLEED_UpdateSupply();
  return 1;
}

int32_t BLEED_TempSelectorStep(int32_t which, int32_t step) {
  if (which == BLEED_TEMP_DISPLAY) {
    SYS_StepWithin(BLEED_TempDisplaySelector, step, 0, kTempDisplayMax);
    SND_Play(kSoundSelector, 0);
  } else if (which == BLEED_TEMP_FLIGHT_DECK || which == BLEED_TEMP_CABIN) {
    int32_t& selector = BLEED_TempSelectors[static_cast<size_t>(which)];
    SYS_StepWithin(selector, step, 0, kBleedTempSelectorMax);
    BLEED_TempTargets[static_cast<size_t>(which)] = kTempTargetBase + kTempTargetPerStep * selector;
  }
  PublishTempSelectors();
  return 1;
}

// A left click with the guard open and DC bus 1 powered activates the oxygen; a right click
// opens or closes the guard.
int32_t BLEED_OxygenSwitch(MousePoint*, uint32_t mouseFlags) {
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0 && BLEED_OxygenGuard != 0 && ELEC_DcBus1Powered != 0) {
    BLEED_OxygenActive = 1;
  }
  if ((mouseFlags & MOUSE_RIGHTSINGLE) != 0) {
    SYS_Toggle(BLEED_OxygenGuard);
    SND_Play(kSoundGuard, 0);
  }
  FS_SetNamedVar(gVarIds[VAR_OXY_GUARD], BLEED_OxygenGuard);
  return 1;
}
