/*
 * Exterior and cockpit lights.
 *
 * The overhead switches are this module's; the host keeps its own light states in token
 * variables and changes them only through its light key events. Every update compares each
 * host light with what the switches and the bus power want and sends the host's key once when
 * they disagree (a toggle key with value 0, a set key with the wanted 0 or 1); once the host
 * follows, nothing more is sent. The keys go out as the module's own, so the key-event hook
 * and a linked seat do not take them for the pilot's.
 *
 * The module also runs two tests. The annunciator light test (108 updates) lights every
 * annunciator, and with the standby panel's backup switch on sounds the clacker from 60 down to
 * 2 and a closing tone. The warning-system test (on the ground, 680 updates) shows the fault
 * lights down to 541, lists " WARN SYS IN TEST" meanwhile and chimes once at the end; a second
 * push once the fault lights are out cancels it.
 */
#include "systems/light.h"

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "systems/elec.h"
#include "systems/hydr.h"
#include "systems/sap.h"
#include "systems/system_common.h"

int32_t LIGHT_Strobe = 0;
int32_t LIGHT_Beacon = 0;
int32_t LIGHT_Navigation = 0;
int32_t LIGHT_Wing = 0;
int32_t LIGHT_LandingLeft = 0;
int32_t LIGHT_Taxi = 0;
int32_t LIGHT_LandingRight = 0;
int32_t LIGHT_Emergency = 1;
int32_t LIGHT_Storm = 0;
int32_t LIGHT_HostLightSwitch = 0;
int32_t LIGHT_AnnunciatorSwitch = 1;
std::array<int32_t, LIGHT_DIM_COUNT> LIGHT_Levels{};
int32_t LIGHT_AnnunciatorTest = 0;
int32_t LIGHT_WarnTestTimer = 0;

namespace {

constexpr char kModule[] = "LIGHT";

// Host light tokens and their keys.
constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenPanelReady = 14;
constexpr int32_t kKeyPanelReady = 66059;
constexpr int32_t kTokenBeacon1 = 368;
constexpr int32_t kKeyBeacon1Toggle = 66239;
constexpr int32_t kTokenBeacon2 = 622;
constexpr int32_t kKeyBeacon2Toggle = 66377;
constexpr int32_t kTokenTaxi = 369;
constexpr int32_t kKeyTaxiSet = 66240;
constexpr int32_t kTokenNav = 620;
constexpr int32_t kKeyNavSet = 66376;
constexpr int32_t kTokenLogo = 619;
constexpr int32_t kKeyLogoSet = 66379;
constexpr int32_t kTokenStrobe = 11;
constexpr int32_t kKeyStrobeSet = 65560;
constexpr int32_t kTokenWing = 621;
constexpr int32_t kKeyWingSet = 66378;
constexpr int32_t kTokenPanelLights = 10;
constexpr int32_t kKeyPanelLightsToggle = 65750;

// Sounds.
constexpr int32_t kSoundChime = 0;
constexpr int32_t kSoundTestEnd = 21;
constexpr int32_t kSoundLandingSwitch = 46;
constexpr int32_t kSoundSwitch = 47;
constexpr int32_t kSoundNavSwitch = 48;
constexpr int32_t kSoundClacker = 118;

// The warning-system test: fault lights while above 540, lighting mode 3 while at 542 or more,
// the memo removed at 541, the chime at 1; a push below 540 cancels.
constexpr int32_t kWarnTestFaultEnd = 540;
constexpr int32_t kWarnTestModeEnd = 542;
constexpr int32_t kWarnTestMemoEnd = 541;
// The annunciator test's clacker runs from 60 to 2.
constexpr int32_t kAnnTestClackerStart = 60;
constexpr int32_t kAnnTestLast = 2;

constexpr const char16_t* kLightsMemo = u" TAXI/LDG LIGHT EXTD";
constexpr const char16_t* kWarnTestMemo = u" WARN SYS IN TEST";
int32_t gLightsMemoListed = 0;
int32_t gWarnTestMemoListed = 0;
// Word 9 of the saved block, kept as read.
int32_t gReservedWord = 0;

enum LightVar : int {
  VAR_STROBE_SWITCH = 0,
  VAR_BEACON_SWITCH,
  VAR_NAV_SWITCH,
  VAR_WING_SWITCH,
  VAR_LAND_LEFT_SWITCH,
  VAR_TAXI_SWITCH,
  VAR_LAND_RIGHT_SWITCH,
  VAR_EMERGENCY_SWITCH,
  VAR_BEACON_LIGHT,
  VAR_WING_LIGHT,
  VAR_WING_LIGHT_EXTERN,
  VAR_EMERGENCY_LIGHT,
  VAR_STORM_LIGHT,
  VAR_ANN_SWITCH,
  VAR_ANN_MODE,
  VAR_FAULT_TEST,
  VAR_FAULT_CPL,
  VAR_LEVEL_GLARESHIELD,
  VAR_LEVEL_OVERHEAD,
  VAR_LEVEL_PEDESTAL,
  VAR_LEVEL_CAPTAIN,
  VAR_LEVEL_FIRST_OFFICER,
  VAR_SWITCH_GLARESHIELD,
  VAR_SWITCH_OVERHEAD,
  VAR_SWITCH_PEDESTAL,
  VAR_SWITCH_CAPTAIN,
  VAR_SWITCH_FIRST_OFFICER,
  // The framework's model-animation variables this module writes.
  VAR_MODEL_LANDING_LEFT,
  VAR_MODEL_LANDING_POS_LEFT,
  VAR_MODEL_LANDING_RIGHT,
  VAR_MODEL_LANDING_POS_RIGHT,
  VAR_MODEL_TAXI_POS,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "XML_LIGHT_Strobe_Switch",
    "XML_LIGHT_Beacon_Switch",
    "XML_LIGHT_Nav_Switch",
    "XML_LIGHT_Wing_Switch",
    "XML_LIGHT_LandLeft_Switch",
    "XML_LIGHT_Taxi_Switch",
    "XML_LIGHT_LandRight_Switch",
    "XML_LIGHT_Emergency_Switch",
    "XML_LIGHT_Beacon_Light",
    "XML_LIGHT_Wing_Light",
    "XML_LIGHT_Wing_Light_Extern",
    "XML_LIGHT_Emergency_Light",
    "XML_LIGHT_Light_Storm",
    "XML_LIGHT_ANN_Switch",
    "Annunciator Lighting Mode",
    "XML_LIGHT_FAULT_Test",
    "XML_LIGHT_FAULT_Cpl",
    "Integrated Lighting Glareshield",
    "Integrated Lighting Overhead",
    "Integrated Lighting Pedestal",
    "Integrated Lighting Captain",
    "Integrated Lighting First Officer",
    "Switch Integrated Lighting Glareshield",
    "Switch Integrated Lighting Overhead",
    "Switch Integrated Lighting Pedestal",
    "Switch Integrated Lighting Captain",
    "Switch Integrated Lighting First Officer",
    "LandingLight_Left",
    "LandingLightPos_Left",
    "LandingLight_Right",
    "LandingLightPos_Right",
    "TaxiLightPos"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(int var, double value) { FS_PublishNamedVar(gVarIds[static_cast<size_t>(var)], value); }

// Each dimmer's level and switch variables.
struct DimmerVars {
  int level;
  int switchVar;
};
constexpr std::array<DimmerVars, LIGHT_DIM_COUNT> kDimmerVars = {{
    {VAR_LEVEL_OVERHEAD, VAR_SWITCH_OVERHEAD},
    {VAR_LEVEL_PEDESTAL, VAR_SWITCH_PEDESTAL},
    {VAR_LEVEL_CAPTAIN, VAR_SWITCH_CAPTAIN},
    {VAR_LEVEL_FIRST_OFFICER, VAR_SWITCH_FIRST_OFFICER},
    {VAR_LEVEL_GLARESHIELD, VAR_SWITCH_GLARESHIELD},
}};

// The eight switches, the annunciator switch and the dimmer positions.
void PublishSwitches() {
  Publish(VAR_STROBE_SWITCH, LIGHT_Strobe);
  Publish(VAR_BEACON_SWITCH, LIGHT_Beacon);
  Publish(VAR_NAV_SWITCH, LIGHT_Navigation);
  Publish(VAR_WING_SWITCH, LIGHT_Wing);
  Publish(VAR_LAND_LEFT_SWITCH, LIGHT_LandingLeft);
  Publish(VAR_TAXI_SWITCH, LIGHT_Taxi);
  Publish(VAR_LAND_RIGHT_SWITCH, LIGHT_LandingRight);
  Publish(VAR_EMERGENCY_SWITCH, LIGHT_Emergency);
  Publish(VAR_ANN_SWITCH, LIGHT_AnnunciatorSwitch);
  for (size_t d = 0; d < kDimmerVars.size(); ++d) Publish(kDimmerVars[d].switchVar, LIGHT_Levels[d]);
}

// Keeps host token `token` in step with `wanted` by key `key`; true when the key was sent.
enum class KeyKind { Toggle, Set };
bool Synchronise(int32_t token, bool wanted, int32_t key, KeyKind kind) {
  const bool lit = SYS_Token(token) != 0.0;
  if (lit == wanted) return false;
  FS_SendOwnKeyEvent(key, kind == KeyKind::Toggle ? 0U : (wanted ? 1U : 0U));
  return true;
}

void PublishFlag(int var, bool on) { SYS_PublishFlag(gVarIds[static_cast<size_t>(var)], on); }

// The storm condition: with the essential bus, emergency lights on, or armed with no AC source.
bool StormCondition() {
  if (ELEC_EssBusPowered == 0) return false;
  return LIGHT_Emergency == 2 || (LIGHT_Emergency == 1 && ELEC_AcPowerOnline == 0);
}

// Both tests and the annunciator lighting mode.
void RunTests() {
  const int32_t normalMode = LIGHT_AnnunciatorSwitch != 0 || LIGHT_Storm != 0 ? 1 : 0;
  if (LIGHT_AnnunciatorTest == 0) {
    int32_t mode = normalMode;
    if (LIGHT_WarnTestTimer == 0) {
      SYS_SetMemo(kWarnTestMemo, gWarnTestMemoListed, false);
    } else {
      --LIGHT_WarnTestTimer;
      if (LIGHT_WarnTestTimer >= kWarnTestModeEnd) mode = 3;
      if (LIGHT_WarnTestTimer == kWarnTestMemoEnd) SYS_SetMemo(kWarnTestMemo, gWarnTestMemoListed, false);
      if (LIGHT_WarnTestTimer == 1) SND_Play(kSoundChime, 0);
    }
    Publish(VAR_ANN_MODE, mode);
    return;
  }
  const bool backup = SAP_BackupSwitch != 0;
  if (LIGHT_AnnunciatorTest > kAnnTestLast) {
    --LIGHT_AnnunciatorTest;
    if (LIGHT_AnnunciatorTest == kAnnTestClackerStart && backup) SND_Play(kSoundClacker, 1);
  } else if (LIGHT_AnnunciatorTest == kAnnTestLast) {
    SND_Stop(kSoundClacker, 1);
    if (backup) SND_Play(kSoundTestEnd, 0);
    LIGHT_AnnunciatorTest = 1;
  } else if (SND_IsPlaying(kSoundTestEnd) == 0 || backup) {
    LIGHT_AnnunciatorTest = 0;
  }
  Publish(VAR_ANN_MODE, 2);
}

void OnUpdate() {
  const bool ess = ELEC_EssBusPowered != 0;
  const bool ac1 = ELEC_AcBus1Powered != 0;
  const bool ac2 = ELEC_AcBus2Powered != 0;
  const bool ac2OrExt = ELEC_AcBus2OrExtPowered != 0;
  const bool dc1 = ELEC_DcBus1Powered != 0;
  const bool onGround = SYS_Token(kTokenOnGround) != 0.0;

  PublishFlag(VAR_EMERGENCY_LIGHT, ess && LIGHT_Emergency != 1);
  if (SYS_Token(kTokenPanelReady) == 0.0) FS_SendOwnKeyEvent(kKeyPanelReady, 0);
  // Beacon.
  Synchronise(kTokenBeacon1, ac1 && LIGHT_Beacon != 0, kKeyBeacon1Toggle, KeyKind::Toggle);
  Synchronise(kTokenBeacon2, ac2OrExt && LIGHT_Beacon != 0, kKeyBeacon2Toggle, KeyKind::Toggle);
  // Landing lights.
  PublishFlag(VAR_MODEL_LANDING_LEFT, ac2 && LIGHT_LandingLeft == 2);
  PublishFlag(VAR_MODEL_LANDING_RIGHT, ELEC_AcPowerOnline != 0 && LIGHT_LandingRight == 2);
  if (ac2) {
    PublishFlag(VAR_MODEL_LANDING_POS_LEFT, LIGHT_LandingLeft != 0);
    PublishFlag(VAR_MODEL_LANDING_POS_RIGHT, LIGHT_LandingRight != 0);
  }
  // Taxi light and the beacon's light.
  Synchronise(kTokenTaxi, ac1 && LIGHT_Taxi == 2, kKeyTaxiSet, KeyKind::Set);
  if (ac1) PublishFlag(VAR_MODEL_TAXI_POS, LIGHT_Taxi != 0);
  PublishFlag(VAR_BEACON_LIGHT, ac1 && LIGHT_Beacon == 0);
  // Navigation and logo lights.
  const bool nav = ac2OrExt && LIGHT_Navigation != 0;
  Synchronise(kTokenNav, nav, kKeyNavSet, KeyKind::Set);
  Synchronise(kTokenLogo, nav && (onGround || HYDR_FlapIndex[0] >= 1), kKeyLogoSet, KeyKind::Set);
  // Strobes: automatic lights them only in the air.
  Synchronise(kTokenStrobe, ac2OrExt && (LIGHT_Strobe == 2 || (LIGHT_Strobe == 1 && !onGround)), kKeyStrobeSet,
              KeyKind::Set);
  // Wing lights.
  const bool wing = ac2OrExt && LIGHT_Wing != 0;
  if (Synchronise(kTokenWing, wing, kKeyWingSet, KeyKind::Set)) Publish(VAR_WING_LIGHT_EXTERN, wing ? 1 : 0);
  PublishFlag(VAR_WING_LIGHT, dc1 && LIGHT_Wing != 0);

  SYS_SetMemo(kLightsMemo, gLightsMemoListed, LIGHT_LandingLeft != 0 || LIGHT_LandingRight != 0 || LIGHT_Taxi != 0);

  bool storm = StormCondition();
  PublishFlag(VAR_STORM_LIGHT, dc1 && LIGHT_Storm != 0);
  if (dc1 && LIGHT_Storm != 0) storm = true;

  RunTests();

  const bool panelLights = (LIGHT_HostLightSwitch != 0 && (ess || ac2OrExt)) || storm;
  Synchronise(kTokenPanelLights, panelLights, kKeyPanelLightsToggle, KeyKind::Toggle);

  const bool faultPower = ELEC_Dc1OrAcPowered != 0;
  PublishFlag(VAR_FAULT_TEST, faultPower && LIGHT_WarnTestTimer > kWarnTestFaultEnd);
  PublishFlag(VAR_FAULT_CPL, faultPower && LIGHT_WarnTestTimer > 0);

  const bool dc2 = ELEC_DcBus2Powered != 0;
  for (size_t d = 0; d < kDimmerVars.size(); ++d) {
    const bool powered = d == LIGHT_DIM_CAPTAIN ? dc1 : dc2;
    Publish(kDimmerVars[d].level, powered ? LIGHT_Levels[d] : 0);
  }
}

// A switch moved by a click: publish it and play its sound when it moved.
int32_t Moved(bool moved, int32_t sound) {
  if (moved) {
    PublishSwitches();
    if (sound >= 0) SND_Play(sound, 0);
  }
  return 1;
}

int32_t ThreePosition(int32_t& position, uint32_t mouseFlags, int32_t sound) {
  return Moved(SYS_MultiPositionClick(position, 0, 2, mouseFlags), sound);
}

int32_t Toggle(int32_t& flag, int32_t sound) {
  SYS_Toggle(flag);
  return Moved(true, sound);
}

// The block's one field list, in the file's order; each switch and level is checked against
// its range.
void LightBlock(PanelStateFile& file) {
  STATE_CheckedField(file, LIGHT_Strobe, 0, 2, kModule, "strobe");
  STATE_CheckedField(file, LIGHT_Beacon, 0, 1, kModule, "beacon");
  STATE_CheckedField(file, LIGHT_Navigation, 0, 1, kModule, "navigation");
  STATE_CheckedField(file, LIGHT_Wing, 0, 1, kModule, "wing");
  STATE_CheckedField(file, LIGHT_LandingLeft, 0, 2, kModule, "left landing");
  STATE_CheckedField(file, LIGHT_Taxi, 0, 2, kModule, "taxi");
  STATE_CheckedField(file, LIGHT_LandingRight, 0, 2, kModule, "right landing");
  STATE_CheckedField(file, LIGHT_Emergency, 0, 2, kModule, "emergency");
  STATE_Field(file, gReservedWord);
  STATE_CheckedField(file, LIGHT_Storm, 0, 1, kModule, "storm");
  STATE_CheckedField(file, LIGHT_HostLightSwitch, 0, 1, kModule, "host-light switch");
  STATE_CheckedField(file, LIGHT_AnnunciatorSwitch, 0, 1, kModule, "annunciator switch");
  STATE_CheckedField(file, LIGHT_Levels[LIGHT_DIM_OVERHEAD], 0, kLightLevelMax, kModule, "overhead level");
  STATE_CheckedField(file, LIGHT_Levels[LIGHT_DIM_PEDESTAL], 0, kLightLevelMax, kModule, "pedestal level");
  STATE_CheckedField(file, LIGHT_Levels[LIGHT_DIM_CAPTAIN], 0, kLightLevelMax, kModule, "captain level");
  STATE_CheckedField(file, LIGHT_Levels[LIGHT_DIM_FIRST_OFFICER], 0, kLightLevelMax, kModule, "first officer level");
  STATE_CheckedField(file, LIGHT_Levels[LIGHT_DIM_GLARESHIELD], 0, kLightLevelMax, kModule, "glareshield level");
}

}  // namespace

void LIGHT_SaveState(PanelStateFile& file) { LightBlock(file); }
void LIGHT_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, LightBlock, kModule); }

// ---------------------------------------------------------------------------------------------
// Mouse commands
// ---------------------------------------------------------------------------------------------

int32_t LIGHT_LandingLeftSwitch(MousePoint*, uint32_t flags) { return ThreePosition(LIGHT_LandingLeft, flags, kSoundLandingSwitch); }
int32_t LIGHT_LandingRightSwitch(MousePoint*, uint32_t flags) { return ThreePosition(LIGHT_LandingRight, flags, kSoundLandingSwitch); }
int32_t LIGHT_TaxiSwitch(MousePoint*, uint32_t flags) { return ThreePosition(LIGHT_Taxi, flags, kSoundLandingSwitch); }
int32_t LIGHT_WingSwitch(MousePoint*, uint32_t) { return Toggle(LIGHT_Wing, -1); }
int32_t LIGHT_NavigationSwitch(MousePoint*, uint32_t) { return Toggle(LIGHT_Navigation, kSoundNavSwitch); }
int32_t LIGHT_BeaconSwitch(MousePoint*, uint32_t) { return Toggle(LIGHT_Beacon, -1); }
int32_t LIGHT_StrobeSwitch(MousePoint*, uint32_t flags) { return ThreePosition(LIGHT_Strobe, flags, kSoundSwitch); }
int32_t LIGHT_EmergencySwitch(MousePoint*, uint32_t flags) { return ThreePosition(LIGHT_Emergency, flags, kSoundSwitch); }
int32_t LIGHT_HostLightToggle(MousePoint*, uint32_t) {
  SYS_Toggle(LIGHT_HostLightSwitch);
  return 1;
}
int32_t LIGHT_StormToggle(MousePoint*, uint32_t) {
  SYS_Toggle(LIGHT_Storm);
  return 1;
}
int32_t LIGHT_AnnunciatorToggle(MousePoint*, uint32_t) { return Toggle(LIGHT_AnnunciatorSwitch, -1); }

int32_t LIGHT_AnnunciatorTestButton(MousePoint*, uint32_t) {
  LIGHT_AnnunciatorTest = kLightAnnunciatorTestStart;
  return 1;
}

int32_t LIGHT_WarnSysTestButton(MousePoint*, uint32_t) {
  if (SYS_Token(kTokenOnGround) == 0.0) return 1;
  if (LIGHT_WarnTestTimer == 0) {
    LIGHT_WarnTestTimer = kLightWarnTestStart;
    SYS_SetMemo(kWarnTestMemo, gWarnTestMemoListed, true);
  } else if (LIGHT_WarnTestTimer < kWarnTestFaultEnd) {
    LIGHT_WarnTestTimer = 0;
  }
  return 1;
}

template <int kDimmer>
int32_t LIGHT_DimmerCommand(MousePoint*, uint32_t flags) {
  return Moved(SYS_MultiPositionClick(LIGHT_Levels[kDimmer], 0, kLightLevelMax, flags), -1);
}
template int32_t LIGHT_DimmerCommand<LIGHT_DIM_OVERHEAD>(MousePoint*, uint32_t);
template int32_t LIGHT_DimmerCommand<LIGHT_DIM_PEDESTAL>(MousePoint*, uint32_t);
template int32_t LIGHT_DimmerCommand<LIGHT_DIM_CAPTAIN>(MousePoint*, uint32_t);
template int32_t LIGHT_DimmerCommand<LIGHT_DIM_FIRST_OFFICER>(MousePoint*, uint32_t);
template int32_t LIGHT_DimmerCommand<LIGHT_DIM_GLARESHIELD>(MousePoint*, uint32_t);

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t LIGHT_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("LIGHT install...");
      SYS_RegisterNamedVars(kVarNames, gVarIds);
      PublishSwitches();
      OnUpdate();
      break;
    case PANEL_SERVICE_STATE_LOADED:
      PublishSwitches();
      OnUpdate();
      break;
    case PANEL_SERVICE_PRE_UPDATE: OnUpdate(); break;
    default: break;
  }
  return 0;
}
