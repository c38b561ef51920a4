/*
 * Cabin calls and first-officer callouts.
 *
 * Both machines advance once per host tick (token 1), not per update. The cabin crew calls the
 * cockpit before taxi, before landing and on a cold or hot cabin (sound 51 and the forward call
 * light); the pilot answers on the interphone (command 411) and makes the announcements
 * (command 412). The first officer answers the callout requests other modules put into
 * AFCAS_FoCalloutRequest: the engine-start and take-off sequences, single callouts and, with the
 * FO actions option on, the gear raised on the climb through a key event triggered as the
 * pilot's own. A request outside 0..52 names no state: it is dropped and cleared.
 */
#include "systems/call.h"

#include <algorithm>
#include <array>

#include "cdu/cdu_engine.h"
#include "core/fs.h"
#include "core/ic.h"
#include "core/ic_link.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "core/units.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "systems/bleed.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/hydr.h"
#include "systems/lgs.h"
#include "systems/system_common.h"

int32_t CALL_StdCalloutLatch = 0;
int32_t CALL_CabinCallsOn = 1;
int32_t CALL_FoCalloutOn = 1;
int32_t CALL_FoActionsOn = 1;
int32_t CALL_CabinState = 0;
int32_t CALL_FoState = 1;

namespace {

constexpr const char* kModule = "CALL";

constexpr int32_t kTokenTick = 1;
constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenSpeed = 61;
constexpr int32_t kTokenVerticalSpeed = 65;  // 256ths of a metre per second
constexpr int32_t kTokenParkingBrake = 323;
constexpr std::array<int32_t, 2> kTokenStartValve = {626, 645};
constexpr std::array<int32_t, 2> kTokenOilPressure = {138, 173};
constexpr std::array<int32_t, 2> kTokenN2 = {627, 646};
constexpr int32_t kLinkUpState = 106;

constexpr int32_t kSoundCall = 51;
constexpr int32_t kSoundAnswer = 52;
constexpr int32_t kKeyGearUp = 66079;
constexpr int32_t kKeyFlapsUp = 65595;
constexpr int32_t kFoStateLast = 52;
constexpr int32_t kRuleBSpeed = 40;   // kt
constexpr int32_t kVSpeedFloor = 80;  // kt: a V-speed below it counts as none
constexpr int32_t kNoGoAroundSpeed = -1;

enum CallVar : int { VAR_SW_FWD = 0, VAR_SW_AFT, VAR_SW_GND, VAR_LT_FWD, VAR_LT_AFT, VAR_LT_GND, VAR_COUNT };
constexpr std::array<const char*, VAR_COUNT> kVarNames = {"XML_CALL_Switch_FWD", "XML_CALL_Switch_AFT",
                                                          "XML_CALL_Switch_GND", "XML_CALL_Light_FWD",
                                                          "XML_CALL_Light_AFT",  "XML_CALL_Light_GND"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

enum Station : int { STATION_FWD = 0, STATION_AFT, STATION_GND, STATION_COUNT };
std::array<int32_t, STATION_COUNT> gLatched{};
std::array<int32_t, STATION_COUNT> gSwitches{};

double gLastTick = -1.0;
int32_t gCabinDelay = 0;
std::array<int32_t, 2> gCabinTimers = {5400, 5400};  // cold, hot
int32_t gFoTimer = 0;
int32_t gLastFoSound = 0;
int32_t gFlag2250 = 0;
int32_t gAfterLanding = 1;
int32_t gTick = 0;

constexpr int32_t kColdLimit = 209;  // tenths of a degree C
constexpr int32_t kHotLimit = 241;
constexpr int32_t kCabinTimerStart = 5400;

bool OnGround() { return SYS_Token(kTokenOnGround) == 1.0; }
bool InAir() { return SYS_Token(kTokenOnGround) == 0.0; }
bool Dc2() { return ELEC_DcBus2Powered != 0; }
double Speed() { return SYS_Token(kTokenSpeed); }
double N1(int e) { return ENG_N1[static_cast<size_t>(e)].value / 10.0; }
bool Playing(int32_t sound) { return SND_IsPlaying(sound) != 0; }
// Side 1's radio altitude; an unpowered altimeter (no value) reads as on the ground.
int32_t RadioAltitude() {
  const int32_t feet = ADS_RadioAltitude[0];
  return feet == kNoValue ? 0 : feet;
}

void PublishLights() {
  const bool dc2 = Dc2();
  for (int s = 0; s < STATION_COUNT; ++s) {
    const auto i = static_cast<size_t>(s);
    SYS_PublishFlag(gVarIds[VAR_LT_FWD + i], dc2 && (gLatched[i] != 0 || gSwitches[i] != 0));
  }
}

void PublishSwitches() {
  for (int s = 0; s < STATION_COUNT; ++s) FS_SetNamedVar(gVarIds[VAR_SW_FWD + static_cast<size_t>(s)], gSwitches[static_cast<size_t>(s)]);
}

// The cabin calls the cockpit: sound 51 and the forward light, only with DC bus 2.
bool Call(int32_t next) {
  if (!Dc2()) return false;
  SND_Play(kSoundCall, 0);
  gLatched[STATION_FWD] = 1;
  CALL_CabinState = next;
  return true;
}

// A timer that restarts while its condition is false and calls when it runs out.
void CabinTimer(int32_t& timer, bool counting, int32_t next) {
  if (!counting) {
    timer = kCabinTimerStart;
  } else if (--timer <= 0) {
    timer = kCabinTimerStart;
    Call(next);
  }
}

// Waits for a sound to end, then puts out a light and goes on.
void AfterSound(int32_t sound, Station station, int32_t next) {
  if (Playing(sound)) return;
  gLatched[static_cast<size_t>(station)] = 0;
  CALL_CabinState = next;
}

void CabinMachine() {
  const bool air = InAir();
  const bool ground = OnGround();
  switch (CALL_CabinState) {
    case 0:
      gCabinDelay = ((gTick % 256) * 3 + 270) * 2;
      gLatched = {};
      CALL_CabinState = air ? 6 : 1;
      break;
    case 1:
      if ((N1(0) > 15.0 || N1(1) > 15.0) && SYS_Token(kTokenParkingBrake) == 0.0) {
        if (gCabinDelay > 0) --gCabinDelay;
        if (gCabinDelay <= 0) Call(2);
      }
      if (air || Speed() > 40.0) CALL_CabinState = 6;
      break;
    case 2:
    case 5:
      if (air) CALL_CabinState = 6;
      break;
    case 4:
      if (air) {
        CALL_CabinState = 6;
      } else {
        AfterSound(kSoundAnswer, STATION_FWD, 5);
      }
      break;
    case 6:
      CabinTimer(gCabinTimers[0], Dc2() && BLEED_CabinTemp <= kColdLimit, 11);
      CabinTimer(gCabinTimers[1], Dc2() && BLEED_CabinTemp >= kHotLimit, 12);
      break;
    case 7:
      if (ground) {
        CALL_CabinState = 0;
      } else if (HYDR_FlapAngle > 0 || LGS_GearDownLocked != 0) {
        if (gCabinDelay > 0) --gCabinDelay;
        if (gCabinDelay <= 0) Call(8);
      }
      break;
    case 8:
    case 11:
    case 12:
    case 13:
    case 14:
      if (ground) CALL_CabinState = 0;
      break;
    case 9:
      if (ground) {
        CALL_CabinState = 0;
      } else {
        AfterSound(kSoundAnswer, STATION_FWD, 10);
      }
      break;
    case 10:
      if (ground && N1(0) < 10.0 && N1(1) < 10.0) CALL_CabinState = 0;
      break;
    case 15:
    case 16:
    case 17:
    case 18:
      if (ground) {
        CALL_CabinState = 0;
      } else {
        const int32_t sound = 55 + (CALL_CabinState - 15);
        AfterSound(sound, CALL_CabinState == 18 ? STATION_AFT : STATION_FWD, 6);
      }
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// First officer
// ---------------------------------------------------------------------------------------------

void PlayFo(int32_t sound) {
  SND_Play(sound, 0);
  gLastFoSound = sound;
}

// A single callout: its sound, then back to waiting with the timer at 360.
void Single(int32_t sound) {
  PlayFo(sound);
  CALL_FoState = 1;
  gFoTimer = 360;
}

// Rule A: while the step's condition is unmet the timer runs down; at 0 the sequence ends.
void RuleA() {
  if (--gFoTimer <= 0) CALL_FoState = 1;
}
// Rule B: at 40 kt or more the timer runs down to the end; below, the sequence ends at once.
void RuleB() {
  if (Speed() >= kRuleBSpeed) {
    if (--gFoTimer <= 0) CALL_FoState = 1;
  } else {
    gFoTimer = 0;
    CALL_FoState = 1;
  }
}

constexpr std::array<int32_t, 18> kSingleSounds = {110, 111, 80, 81, 82, 83, 84, 85, 86,
                                                   87,  90,  92, 91, 93, 94, 95, 88, 89};

void FoIdle() {
  int32_t request = AFCAS_FoCalloutRequest;
  if (request < 0 || request > kFoStateLast) {
    // A request that names no state is dropped.
    LOG_Write("CALL: callout request out of range dropped");
    AFCAS_FoCalloutRequest = 0;
    request = 0;
  }
  CALL_FoState = request;
  gFoTimer = 90;
  const int32_t radioAltitude = RadioAltitude();
  if (radioAltitude > 2250 && InAir()) gFlag2250 = 1;
  if (OnGround()) gFlag2250 = 0;
  if (InAir()) gAfterLanding = 0;
}

void StepFo() {
  const int32_t state = CALL_FoState;
  switch (state) {
    case 0: FoIdle(); break;
    case 1:
      if (!Playing(gLastFoSound)) {
        CALL_FoState = 0;
        AFCAS_FoCalloutRequest = 0;
      }
      break;
    case 2:
    case 6:
      PlayFo(state == 2 ? 67 : 71);
      CALL_FoState = state + 1;
      gFoTimer = state == 2 ? 89 : 90;
      break;
    case 3:
    case 7: {
      if (Playing(gLastFoSound)) break;
      const auto e = static_cast<size_t>(state == 3 ? 0 : 1);
      if (SYS_Token(kTokenStartValve[e]) > 1.0) {
        PlayFo(68);
        CALL_FoState = state + 1;
        gFoTimer = 359;
      } else {
        RuleA();
      }
      break;
    }
    case 4:
    case 8: {
      if (Playing(gLastFoSound)) break;
      const auto e = static_cast<size_t>(state == 4 ? 0 : 1);
      if (SYS_Token(kTokenOilPressure[e]) > 275.0) {
        PlayFo(69);
        CALL_FoState = state + 1;
        gFoTimer = 89;
      } else {
        RuleA();
      }
      break;
    }
    case 5:
    case 9: {
      if (Playing(gLastFoSound)) break;
      const auto e = static_cast<size_t>(state == 5 ? 0 : 1);
      if (SYS_Token(kTokenN2[e]) > 20.0) {
        PlayFo(state == 5 ? 70 : 72);
        CALL_FoState = 1;
        gFoTimer = 89;
      } else {
        RuleA();
      }
      break;
    }
    case 10:
      PlayFo(73);
      CALL_FoState = 11;
      gFoTimer = 720;
      break;
    case 11:
      if (Playing(gLastFoSound)) break;
      if (Speed() > 80.0) {
        PlayFo(74);
        CALL_FoState = 12;
        gFoTimer = 719;
      } else {
        RuleA();
      }
      break;
    case 12:
    case 13:
    case 14: {
      if (Playing(gLastFoSound)) break;
      const int32_t vSpeed = state == 12 ? CDU_V1Speed : state == 13 ? CDU_VRSpeed : CDU_V2Speed;
      if (vSpeed >= kVSpeedFloor && Speed() < vSpeed) {
        RuleB();
        break;
      }
      if (vSpeed >= kVSpeedFloor) PlayFo(75 + (state - 12));
      CALL_FoState = state + 1;
      gFoTimer = 720;
      RuleB();
      break;
    }
    case 15: {
      if (Playing(gLastFoSound)) break;
      const double fpm = SYS_Token(kTokenVerticalSpeed) * 60.0 * 3.28095 / 256.0;
      if (fpm >= 500.0 && InAir() && ADS_HeightAboveGround > 30.0) {
        if (CALL_FoActionsOn != 0) {
          FS_TriggerKeyEvent(kKeyGearUp, 0);
          PlayFo(78);
        } else {
          PlayFo(112);
        }
        CALL_FoState = 16;
        gFoTimer = 360;
        RuleB();
      } else {
        RuleB();
      }
      break;
    }
    case 16:
      if (Playing(gLastFoSound)) break;
      if (Speed() >= kNoGoAroundSpeed - 10 && RadioAltitude() > 750) {
        if (CALL_FoActionsOn != 0) FS_TriggerKeyEvent(kKeyFlapsUp, 0);
        PlayFo(79);
        CALL_FoState = 1;
        gFoTimer = 360;
      } else {
        RuleB();
      }
      break;
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
      PlayFo(113 + (state - 48));
      CALL_FoState = 1;
      break;
    default:
      if (state >= 17 && state <= 34) {
        if (!Playing(gLastFoSound)) Single(kSingleSounds[static_cast<size_t>(state - 17)]);
      } else if (state == 41 || state == 42) {
        if (!Playing(gLastFoSound)) Single(state == 41 ? 102 : 103);
      } else {
        // Steps whose panel actions are not built: the request is answered with nothing.
        CALL_FoState = 1;
      }
      break;
  }
}

bool Skipped() {
  if (AFCAS_SlewWord != 0) return true;
  if (IC_GetState() >= kLinkUpState && (CALL_CabinCallsOn == 0 || IC_NoControls != 0)) return true;
  return false;
}

void Update() {
  if (Skipped()) {
    PublishLights();
    return;
  }
  const double tick = SYS_Token(kTokenTick);
  if (tick == gLastTick) return;
  gLastTick = tick;
  gTick = static_cast<int32_t>(std::clamp(tick, 0.0, 2147483647.0));
  CabinMachine();
  if (CALL_FoCalloutOn != 0) StepFo();
  PublishLights();
}

void OnInstall() {
  LOG_Write("CALL install...");
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  gSwitches = {};
  PublishSwitches();
}

void CallBlock(PanelStateFile& file) {
  STATE_CheckedField(file, CALL_CabinCallsOn, 0, 1, kModule, "cabin option");
  STATE_CheckedField(file, CALL_FoCalloutOn, 0, 1, kModule, "F/O callout option");
  STATE_CheckedField(file, CALL_FoActionsOn, 0, 1, kModule, "F/O actions option");
}

int32_t CallSwitch(Station station, uint32_t flags) {
  const auto i = static_cast<size_t>(station);
  if ((flags & MOUSE_LEFTSINGLE) != 0) {
    gSwitches[i] = 1;
  } else if ((flags & MOUSE_LEFTRELEASE) != 0) {
    gSwitches[i] = 0;
    gLatched[i] = 0;
  }
  FS_SetNamedVar(gVarIds[VAR_SW_FWD + i], gSwitches[i]);
  return 1;
}

}  // namespace

void CALL_SaveState(PanelStateFile& file) { CallBlock(file); }
void CALL_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, CallBlock, kModule); }

int32_t CALL_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(); break;
    case PANEL_SERVICE_PRE_UPDATE: Update(); break;
    case PANEL_SERVICE_STATE_LOADED:
      gSwitches = {};
      PublishSwitches();
      break;
    default: break;
  }
  return 0;
}

void CALL_ToggleOption(int32_t option) {
  int32_t* word = option == CALL_OPTION_CABIN_CALLS  ? &CALL_CabinCallsOn
                  : option == CALL_OPTION_FO_CALLOUT ? &CALL_FoCalloutOn
                  : option == CALL_OPTION_FO_ACTIONS ? &CALL_FoActionsOn
                                                     : nullptr;
  if (word != nullptr) *word = *word != 0 ? 0 : 1;
}

int32_t CALL_Answer(MousePoint*, uint32_t) {
  if (!Dc2()) return 1;
  struct Answer {
    int32_t from, sound, to;
  };
  static constexpr std::array<Answer, 6> kAnswers = {
      {{2, 52, 4}, {8, 52, 9}, {11, 55, 15}, {12, 56, 16}, {13, 57, 17}, {14, 58, 18}}};
  for (const Answer& a : kAnswers) {
    if (CALL_CabinState != a.from) continue;
    SND_Play(a.sound, 0);
    CALL_CabinState = a.to;
    break;
  }
  return 1;
}

int32_t CALL_Announcement(MousePoint*, uint32_t) {
  if (CALL_CabinState == 5) {
    SND_Play(53, 0);
    if (Dc2()) CALL_CabinState = 6;
  } else if (CALL_CabinState == 6 && !OnGround()) {
    SND_Play(54, 0);
    if (Dc2()) {
      gCabinDelay = (gTick % 256) * 6 + 540;
      CALL_CabinState = 7;
    }
  }
  return 1;
}

int32_t CALL_SwitchFwd(MousePoint*, uint32_t mouseFlags) { return CallSwitch(STATION_FWD, mouseFlags); }
int32_t CALL_SwitchAft(MousePoint*, uint32_t mouseFlags) { return CallSwitch(STATION_AFT, mouseFlags); }
int32_t CALL_SwitchGnd(MousePoint*, uint32_t mouseFlags) { return CallSwitch(STATION_GND, mouseFlags); }
int32_t CALL_LightsOff(MousePoint*, uint32_t) {
  gLatched = {};
  return 1;
}
