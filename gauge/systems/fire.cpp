/*
 * Fire protection.
 *
 * The engine fire panel: two detection loops per engine, the two fire handles and the two
 * extinguisher bottles they share (a left click on a pulled handle discharges bottle 1, a right
 * click bottle 2), and the engine fire test switch. A stowed handle is pulled by the third click
 * within the click timer; pulling it shuts the engine down through the host (key event 65987 or
 * 65992, sent as the module's own) and every click makes the electrical network and all the
 * modules that read bus power recompute, since the pulled handle cuts the engine's bleed, pumps
 * and fuel.
 *
 * The APU fire panel: two loops, the guarded discharge switch with its own bottle (the APU fails
 * once the switch is on or the bottle no longer full) and the APU fire test.
 *
 * Fire alerts come only from the tests: " FIRE ENG 1" and " FIRE ENG 2" (with their procedures
 * and annunciator rows 2 and 23) from the engine test switch on the ground, " FIRE APU" for 90
 * updates after the APU test.
 */
#include "systems/fire.h"

#include <algorithm>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "systems/elec.h"
#include "systems/sap.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

std::array<int32_t, 2> FIRE_HandleState{};
int32_t FIRE_ApuDischargeSwitch = 0;
int32_t FIRE_ApuBottle = kFireApuBottleFull;
std::array<int32_t, 2> FIRE_EngineFireActive{};
int32_t FIRE_ApuFireActive = 0;

namespace {

constexpr const char* kModule = "FIRE";

constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kSoundHandle = 48;     // the handle pulled, the test switch moved
constexpr int32_t kSoundDischarge = 46;  // a bottle discharged or the handle back to pulled
constexpr std::array<int32_t, 2> kEngineShutdownKey = {65987, 65992};
constexpr int32_t kClicksToPull = 3;
constexpr int32_t kClickTimerUpdates = 18;
constexpr int32_t kApuTestUpdates = 90;

enum Loop : int { LOOP_1A = 0, LOOP_1B, LOOP_2A, LOOP_2B, LOOP_APU_A, LOOP_APU_B, LOOP_COUNT };
enum Bottle : int { BOTTLE_1 = 0, BOTTLE_2, BOTTLE_COUNT };

// The loops start in use.
std::array<int32_t, LOOP_COUNT> gLoops = {1, 1, 1, 1, 1, 1};
std::array<int32_t, BOTTLE_COUNT> gBottles = {kFireBottleFull, kFireBottleFull};
std::array<int32_t, 2> gHandleClicks{};
int32_t gClickTimer = 0;
int32_t gApuUnlocked = 0;
int32_t gApuTestTimer = 0;
int32_t gEngineTest = 0;  // 0 centre, 1 engine 1, 2 engine 2

enum FireVar : int {
  VAR_SW_1A = 0, VAR_SW_1B, VAR_SW_2A, VAR_SW_2B, VAR_SW_APU_A, VAR_SW_APU_B,
  VAR_SW_APU_UNLCK, VAR_SW_APU_DISC, VAR_SW_1_DISCO, VAR_SW_2_DISCO,
  VAR_LT_1A, VAR_LT_1B, VAR_LT_2A, VAR_LT_2B, VAR_LT_APU_A, VAR_LT_APU_B,
  VAR_LT_1_AGT_LO, VAR_LT_2_AGT_LO, VAR_LT_APU_AGT_LO,
  VAR_LT_1_FIRE, VAR_LT_2_FIRE, VAR_LT_APU_FIRE,
  VAR_FAULT_1A, VAR_FAULT_1B, VAR_FAULT_2A, VAR_FAULT_2B,
  VAR_ENG_TEST, VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "XML_FIRE_Switch_1_LOOP_A",  "XML_FIRE_Switch_1_LOOP_B",   "XML_FIRE_Switch_2_LOOP_A",
    "XML_FIRE_Switch_2_LOOP_B",  "XML_FIRE_Switch_APU_LOOP_A", "XML_FIRE_Switch_APU_LOOP_B",
    "XML_FIRE_Switch_APU_UNLCK", "XML_FIRE_Switch_APU_DISC",   "XML_FIRE_Switch_1_DISCO",
    "XML_FIRE_Switch_2_DISCO",   "XML_FIRE_Light_1_LOOP_A",    "XML_FIRE_Light_1_LOOP_B",
    "XML_FIRE_Light_2_LOOP_A",   "XML_FIRE_Light_2_LOOP_B",    "XML_FIRE_Light_APU_LOOP_A",
    "XML_FIRE_Light_APU_LOOP_B", "XML_FIRE_Light_1_AGT_LO",    "XML_FIRE_Light_2_AGT_LO",
    "XML_FIRE_Light_APU_AGT_LO", "XML_FIRE_Light_1_FIRE",      "XML_FIRE_Light_2_FIRE",
    "XML_FIRE_Light_APU_FIRE",   "XML_FIRE_Fault_1_LOOP_A",    "XML_FIRE_Fault_1_LOOP_B",
    "XML_FIRE_Fault_2_LOOP_A",   "XML_FIRE_Fault_2_LOOP_B",    "XML_FIRE_ENG_TEST"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

std::array<int32_t, 2> gMessageProgress{};

constexpr std::array<const char16_t*, kMessageLineCount> MessageLines(const char16_t* first, const char16_t* second) {
  return {u" THRUST LEVER.....................IDLE", u"  WHEN AIRCRAFT STOPPED:              ",
          u" PARK BRAKE ......................SET", u" FUEL LEVER......................SHUT",
          first, u"  IF ALERT PERSISTS AFT 45 SEC:      ", second,
          u" ON GND EMER/EVAC PROC TAB 24..APPLY", u"", u""};
}
constexpr int32_t kMessageLines = 10;

}  // namespace

std::array<MfduMessage, 2> FIRE_Messages = {{
    {u"            FIRE ENG 1             ", &gMessageProgress[0], kMessageLines,
     MessageLines(u" FIRE HANDLE.........PULL AND DISCH 1", u" FIRE HANDLE.................DISCH 2"), 0},
    {u"            FIRE ENG 2             ", &gMessageProgress[1], kMessageLines,
     MessageLines(u" FIRE HANDLE.........PULL AND DISCH 2", u" FIRE HANDLE.................DISCH 1"), 0},
}};

namespace {

constexpr uint32_t kFireFlags = kAlertEnginePage | kAlertMasterWarning;
std::array<AlertRecord, 2> gEngineFire = {{
    {u" FIRE ENG 1", 0xfff, 0, kAlertLevelWarning, kFireFlags, &FIRE_Messages[0], &SAP_AnnunciatorWords[kSapFireEng1],
     &FIRE_EngineFireActive[0]},
    {u" FIRE ENG 2", 0xfff, 0, kAlertLevelWarning, kFireFlags, &FIRE_Messages[1], &SAP_AnnunciatorWords[kSapFireEng2],
     &FIRE_EngineFireActive[1]},
}};
AlertRecord gApuFire = {u" FIRE APU", 0xce7, 0, kAlertLevelWarning, kFireFlags, nullptr, nullptr, &FIRE_ApuFireActive};

bool OnGround() { return SYS_Token(kTokenOnGround) != 0.0; }
bool LeftClick(uint32_t flags) { return (flags & MOUSE_LEFTSINGLE) != 0; }
bool RightClick(uint32_t flags) { return (flags & MOUSE_RIGHTSINGLE) != 0; }

void Publish(int var, int32_t value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

// The ten switch variables and the engine test switch, as after a state load.
void PublishSwitches() {
  for (int l = 0; l < LOOP_COUNT; ++l) Publish(VAR_SW_1A + l, gLoops[static_cast<size_t>(l)]);
  Publish(VAR_SW_APU_UNLCK, gApuUnlocked);
  Publish(VAR_SW_APU_DISC, FIRE_ApuDischargeSwitch);
  Publish(VAR_SW_1_DISCO, FIRE_HandleState[0]);
  Publish(VAR_SW_2_DISCO, FIRE_HandleState[1]);
  Publish(VAR_ENG_TEST, gEngineTest);
}

void RefreshLights() {
  const bool ess = ELEC_EssBusPowered != 0;
  for (int l = 0; l < LOOP_COUNT; ++l) SYS_PublishFlag(gVarIds[VAR_LT_1A + l], ess && gLoops[static_cast<size_t>(l)] == 0);
  SYS_PublishFlag(gVarIds[VAR_LT_1_AGT_LO], ess && gBottles[BOTTLE_1] <= 0);
  SYS_PublishFlag(gVarIds[VAR_LT_2_AGT_LO], ess && gBottles[BOTTLE_2] <= 0);
  SYS_PublishFlag(gVarIds[VAR_LT_APU_AGT_LO], ess && FIRE_ApuBottle <= 0);
  SYS_PublishFlag(gVarIds[VAR_LT_1_FIRE], ess && FIRE_EngineFireActive[0] != 0);
  SYS_PublishFlag(gVarIds[VAR_LT_2_FIRE], ess && FIRE_EngineFireActive[1] != 0);
  SYS_PublishFlag(gVarIds[VAR_LT_APU_FIRE], ess && FIRE_ApuFireActive != 0);
  // No loop fault is simulated: the fault lights stay dark.
  for (int f = VAR_FAULT_1A; f <= VAR_FAULT_2B; ++f) SYS_PublishFlag(gVarIds[static_cast<size_t>(f)], false);
}

// A discharging bottle runs down one unit an update; an over-drawn one is empty.
void RunDownBottle(int32_t& bottle) {
  if (bottle > 0 && bottle < kFireBottleFull) --bottle;
  if (bottle < 0) bottle = 0;
}

void Update() {
  for (int32_t& bottle : gBottles) RunDownBottle(bottle);
  RunDownBottle(FIRE_ApuBottle);
  RefreshLights();
  if (gClickTimer > 0) {
    --gClickTimer;
  } else {
    for (int32_t& clicks : gHandleClicks) clicks = std::max(clicks - 1, 0);
  }
  if (gApuTestTimer > 0) {
    --gApuTestTimer;
    SYS_SetAlert(gApuFire, true);
  } else {
    SYS_SetAlert(gApuFire, false);
  }
}

void OnInstall() {
  LOG_Write("FIRE install...");
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  PublishSwitches();
}

int32_t ToggleLoop(int loop) {
  SYS_Toggle(gLoops[static_cast<size_t>(loop)]);
  Publish(VAR_SW_1A + loop, gLoops[static_cast<size_t>(loop)]);
  return 1;
}

// One click on engine `e`'s handle; then the handle's variable, the buses and every reader of
// bus power.
int32_t HandleClick(int e, uint32_t flags) {
  const auto i = static_cast<size_t>(e);
  int32_t& state = FIRE_HandleState[i];
  const bool left = LeftClick(flags);
  const bool right = RightClick(flags);
  if (!left && !right) return 1;
  switch (state) {
    case FIRE_HANDLE_STOWED:
      gClickTimer = kClickTimerUpdates;
      if (++gHandleClicks[i] >= kClicksToPull) {
        gHandleClicks[i] = 0;
        state = FIRE_HANDLE_PULLED;
        FS_SendOwnKeyEvent(kEngineShutdownKey[i], 0);
        SND_Play(kSoundHandle, 0);
      }
      break;
    case FIRE_HANDLE_PULLED:
      state = left ? FIRE_HANDLE_BOTTLE1 : FIRE_HANDLE_BOTTLE2;
      --gBottles[left ? BOTTLE_1 : BOTTLE_2];
      SND_Play(kSoundDischarge, 0);
      break;
    case FIRE_HANDLE_BOTTLE1:
    case FIRE_HANDLE_BOTTLE2:
      if ((state == FIRE_HANDLE_BOTTLE1 && right) || (state == FIRE_HANDLE_BOTTLE2 && left)) {
        state = FIRE_HANDLE_PULLED;
        SND_Play(kSoundDischarge, 0);
      }
      break;
    default: break;
  }
  Publish(e == 0 ? VAR_SW_1_DISCO : VAR_SW_2_DISCO, state);
  ELEC_UpdateBuses();
  ELEC_RefreshPowerReaders();
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

void FireBlock(PanelStateFile& file) {
  static constexpr std::array<const char*, 4> kEngineLoopFields = {"engine 1 loop A", "engine 1 loop B",
                                                                   "engine 2 loop A", "engine 2 loop B"};
  for (size_t l = 0; l < kEngineLoopFields.size(); ++l)
    STATE_CheckedField(file, gLoops[l], 0, 1, kModule, kEngineLoopFields[l]);
  STATE_CheckedField(file, FIRE_HandleState[0], FIRE_HANDLE_STOWED, FIRE_HANDLE_BOTTLE2, kModule, "engine 1 handle");
  STATE_CheckedField(file, FIRE_HandleState[1], FIRE_HANDLE_STOWED, FIRE_HANDLE_BOTTLE2, kModule, "engine 2 handle");
  STATE_CheckedField(file, gLoops[LOOP_APU_A], 0, 1, kModule, "APU loop A");
  STATE_CheckedField(file, gLoops[LOOP_APU_B], 0, 1, kModule, "APU loop B");
  STATE_CheckedField(file, gApuUnlocked, 0, 1, kModule, "APU unlock");
  STATE_CheckedField(file, FIRE_ApuDischargeSwitch, 0, 1, kModule, "APU discharge");
}

}  // namespace

void FIRE_SaveState(PanelStateFile& file) { FireBlock(file); }
void FIRE_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, FireBlock, kModule); }

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t FIRE_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(); break;
    case PANEL_SERVICE_PRE_UPDATE: Update(); break;
    case PANEL_SERVICE_STATE_LOADED: PublishSwitches(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse handlers
// ---------------------------------------------------------------------------------------------

int32_t FIRE_LoopSwitch1A(MousePoint*, uint32_t) { return ToggleLoop(LOOP_1A); }
int32_t FIRE_LoopSwitch1B(MousePoint*, uint32_t) { return ToggleLoop(LOOP_1B); }
int32_t FIRE_LoopSwitch2A(MousePoint*, uint32_t) { return ToggleLoop(LOOP_2A); }
int32_t FIRE_LoopSwitch2B(MousePoint*, uint32_t) { return ToggleLoop(LOOP_2B); }
int32_t FIRE_ApuLoopSwitchA(MousePoint*, uint32_t) { return ToggleLoop(LOOP_APU_A); }
int32_t FIRE_ApuLoopSwitchB(MousePoint*, uint32_t) { return ToggleLoop(LOOP_APU_B); }

int32_t FIRE_Handle1(MousePoint*, uint32_t mouseFlags) { return HandleClick(0, mouseFlags); }
int32_t FIRE_Handle2(MousePoint*, uint32_t mouseFlags) { return HandleClick(1, mouseFlags); }

// A right click unlocks the discharge switch or locks it again (not once discharged); a left
// click on the unlocked switch toggles it, a discharge taking one unit from the APU bottle.
int32_t FIRE_ApuControls(MousePoint*, uint32_t mouseFlags) {
  if (RightClick(mouseFlags)) {
    if (gApuUnlocked == 0) {
      gApuUnlocked = 1;
    } else if (FIRE_ApuDischargeSwitch == 0) {
      gApuUnlocked = 0;
    }
    Publish(VAR_SW_APU_UNLCK, gApuUnlocked);
  } else if (LeftClick(mouseFlags) && gApuUnlocked != 0) {
    SYS_Toggle(FIRE_ApuDischargeSwitch);
    Publish(VAR_SW_APU_DISC, FIRE_ApuDischargeSwitch);
    if (FIRE_ApuDischargeSwitch != 0) --FIRE_ApuBottle;
  }
  return 1;
}

// In the air the test only clears the engine fire alerts. On the ground a click from the centre
// tests one engine (left engine 1, right engine 2); the opposite click ends that test.
int32_t FIRE_EngineTestSwitch(MousePoint*, uint32_t mouseFlags) {
  if (!OnGround()) {
    for (AlertRecord& alert : gEngineFire) SYS_SetAlert(alert, false);
    return 1;
  }
  const bool left = LeftClick(mouseFlags);
  const bool right = RightClick(mouseFlags);
  if (gEngineTest == 0 && (left || right)) {
    gEngineTest = left ? 1 : 2;
    SYS_SetAlert(gEngineFire[left ? 0 : 1], true);
    SND_Play(kSoundHandle, 0);
  } else if ((gEngineTest == 1 && right) || (gEngineTest == 2 && left)) {
    SYS_SetAlert(gEngineFire[static_cast<size_t>(gEngineTest - 1)], false);
    gEngineTest = 0;
    SND_Play(kSoundHandle, 0);
  }
  Publish(VAR_ENG_TEST, gEngineTest);
  return 1;
}

int32_t FIRE_ApuTest(MousePoint*, uint32_t) {
  gApuTestTimer = kApuTestUpdates;
  return 1;
}
