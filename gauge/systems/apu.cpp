/*
 * Auxiliary power unit.
 *
 * A state machine driven by the three-position switch (OFF, ON, START), one step an update:
 *
 *    0 off -> ON -> 1 waiting -> 2 doors opening (53) -> 3 ready to start -> START ->
 *    4 spool-up (temperature +1 an update, speed = temperature / 3, to 100 %) ->
 *    5 acceleration (218) -> 6 available: generator on line (2600) -> 7 bleed on the ground
 *    OFF -> 8 shutdown (25) -> 9 spool-down (1 % an update to 7 %) -> 10 doors closing (250) -> 0
 *    11 failed: START before the unit was ready, the fire panel's APU discharge switch, a bottle
 *       that is not full; the unit spools down and stays failed until the switch is OFF and its
 *       timer has run out
 *
 * The unit runs on the essential bus and on fuel from the right side (FUEL_ApuFeed). It feeds
 * ELEC_ApuGenAvailable to the electrical network, APU_BleedAvailable to the bleed air, its
 * state, speed and exhaust temperature to the MFDU APU page, the memo " APU AVAILABLE", the two
 * " APU FAULT" alerts (level 2 on the ground, level 1 in the air) and the first officer's
 * callouts 48 (ready), 49 (start), 50 (available) and 51 (bleed).
 *
 * The saved block keeps the switch, state, timer, exhaust temperature and speed in one byte
 * each, as the file has always had them: a timer or temperature that does not fit a byte is
 * rebuilt on load from the state (the timer held within the state's range, the temperature
 * derived from the state and speed).
 */
#include "systems/apu.h"

#include <algorithm>
#include <cmath>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "guidance/afcas.h"
#include "guidance/mfds.h"
#include "systems/bleed.h"
#include "systems/elec.h"
#include "systems/fire.h"
#include "systems/fuel.h"
#include "systems/fws.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

int32_t APU_Switch = APU_SWITCH_OFF;
int32_t APU_State = APU_STATE_OFF;
int32_t APU_Timer = 0;
int32_t APU_ExhaustTemp = 0;
int32_t APU_Speed = 0;
int32_t APU_FaultPending = 0;
int32_t APU_BleedAvailable = 0;
int32_t APU_FaultAirActive = 0;
int32_t APU_FaultGroundActive = 0;

namespace {

constexpr const char* kModule = "APU";

constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenOutsideTemp = 341;  // degrees C
constexpr uint32_t kStartupWindowApuBit = 4;
constexpr int32_t kSoundSelector = 47;
constexpr int32_t kMfdsRequestApu = 3;
constexpr int32_t kCalloutReady = 48;
constexpr int32_t kCalloutStart = 49;
constexpr int32_t kCalloutAvailable = 50;
constexpr int32_t kCalloutBleed = 51;
constexpr int32_t kSpoolDownSpeed = 7;     // percent: the spool-down ends here
constexpr int32_t kSpoolDownTempPerSpeed = 7;
constexpr int32_t kSpoolUpTempPerSpeed = 3;
constexpr int32_t kAccelerationStartTemp = kSpoolUpTempPerSpeed * kApuSpeedFull;
constexpr const char16_t* kAvailableMemo = u" APU AVAILABLE";

int32_t gLastOnGround = 0;
int32_t gMemoListed = 0;
AlertRecord gFaultGround = {u" APU FAULT", 0xC07, 0, kAlertLevelCaution2, kAlertEnginePage, nullptr, nullptr, &APU_FaultGroundActive};
AlertRecord gFaultAir = {u" APU FAULT", 0x040, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr, nullptr, &APU_FaultAirActive};

enum ApuVar : int { VAR_FAIL = 0, VAR_LIGHT, VAR_SWITCH, VAR_COUNT };
constexpr std::array<const char*, VAR_COUNT> kVarNames = {"XML_APU_Fail", "XML_APU_Light", "XML_APU_Switch"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

int32_t TokenInt(int32_t tokenId) {
  const double v = std::clamp(std::trunc(SYS_Token(tokenId)), -1000.0, 1000.0);
  return static_cast<int32_t>(v);
}
bool OnGround() { return SYS_Token(kTokenOnGround) != 0.0; }
bool EssPowered() { return ELEC_EssBusPowered != 0; }
bool CanRun() { return FIRE_ApuDischargeSwitch == 0 && FIRE_ApuBottle >= kFireApuBottleFull; }

void PowerChanged() {
  ELEC_UpdateBuses();
  BLEED_PowerChanged();
}

void PublishSwitch() { FS_SetNamedVar(gVarIds[VAR_SWITCH], APU_Switch); }

void RefreshLights() {
  const bool ess = EssPowered();
  SYS_PublishFlag(gVarIds[VAR_FAIL], ess && APU_State == APU_STATE_FAILED && APU_Switch != APU_SWITCH_OFF);
  SYS_PublishFlag(gVarIds[VAR_LIGHT], ess && (APU_State == APU_STATE_AVAILABLE || APU_State == APU_STATE_BLEED));
}

// The unit stops: generator and bleed off, switch OFF (published), the shutdown timer started.
void ShutDown() {
  APU_State = APU_STATE_SHUTDOWN;
  ELEC_ApuGenAvailable = 0;
  APU_BleedAvailable = 0;
  PowerChanged();
  APU_Switch = APU_SWITCH_OFF;
  PublishSwitch();
  APU_Timer = kApuShutdownUpdates;
  APU_FaultPending = 0;
  SYS_SetMemo(kAvailableMemo, gMemoListed, false);
}

void ClearFaults() {
  SYS_SetAlert(gFaultGround, false);
  SYS_SetAlert(gFaultAir, false);
}
// The fault alert of the present ground state, the other one cleared.
void RaiseFault() {
  const bool ground = OnGround();
  SYS_SetAlert(ground ? gFaultAir : gFaultGround, false);
  SYS_SetAlert(ground ? gFaultGround : gFaultAir, true);
}

void WarmUp() {
  if (APU_ExhaustTemp < kApuEgtMax) ++APU_ExhaustTemp;
}

// One percent of spool-down; the temperature follows the speed down to the outside's.
void SpoolDown() {
  const int32_t outside = TokenInt(kTokenOutsideTemp);
  if (APU_Speed <= kSpoolDownSpeed) {
    APU_ExhaustTemp = outside;
    return;
  }
  --APU_Speed;
  APU_ExhaustTemp = outside < APU_ExhaustTemp ? kSpoolDownTempPerSpeed * APU_Speed : outside;
}

// States 1 to 3 need the essential bus; without it the unit is off again.
bool LostEss() {
  if (EssPowered()) return false;
  APU_State = APU_STATE_OFF;
  return true;
}

void Step() {
  if (APU_State >= APU_STATE_WAITING && APU_State <= APU_STATE_READY && LostEss()) return;
  if (APU_State >= APU_STATE_WAITING && APU_State <= APU_STATE_DOORS_CLOSING && !CanRun()) {
    APU_State = APU_STATE_FAILED;
    return;
  }
  switch (APU_State) {
    case APU_STATE_OFF: ClearFaults(); break;
    case APU_STATE_WAITING:
      APU_Timer = kApuDoorsUpdates;
      APU_State = APU_STATE_DOORS;
      break;
    case APU_STATE_DOORS:
      if (APU_Timer > 0) {
        --APU_Timer;
        break;
      }
      AFCAS_FoCalloutRequest = kCalloutReady;
      APU_State = APU_STATE_READY;
      APU_Timer = kApuReadyTimer;
      APU_ExhaustTemp = TokenInt(kTokenOutsideTemp);
      break;
    case APU_STATE_READY: break;
    case APU_STATE_SPOOL_UP:
      if (!EssPowered() || FUEL_ApuFeed == 0) {
        ShutDown();
        break;
      }
      ++APU_ExhaustTemp;
      APU_Speed = std::max(APU_ExhaustTemp / kSpoolUpTempPerSpeed, 0);
      if (APU_Speed < kApuSpeedFull) break;
      APU_Speed = kApuSpeedFull;
      if (APU_FaultPending == 0) {
        APU_State = APU_STATE_ACCELERATION;
        APU_Timer = kApuAccelerationUpdates;
      } else {
        APU_State = APU_STATE_FAILED;
        APU_Timer = 0;
        RaiseFault();
      }
      break;
    case APU_STATE_ACCELERATION:
      WarmUp();
      if (APU_Timer > 0) {
        --APU_Timer;
        break;
      }
      APU_State = APU_STATE_AVAILABLE;
      APU_Timer = kApuWarmUpUpdates;
      ELEC_ApuGenAvailable = 1;
      SYS_SetMemo(kAvailableMemo, gMemoListed, true);
      PowerChanged();
      AFCAS_FoCalloutRequest = kCalloutAvailable;
      ELEC_UpdateBuses();
      break;
    case APU_STATE_AVAILABLE:
      WarmUp();
      if (FUEL_ApuFeed == 0) {
        ShutDown();
        break;
      }
      if (APU_Timer > 0) {
        --APU_Timer;
        break;
      }
      APU_State = APU_STATE_BLEED;
      if (SYS_Token(kTokenOnGround) == 1.0) {
        APU_BleedAvailable = 1;
        AFCAS_FoCalloutRequest = kCalloutBleed;
      }
      // The ground state the bleed was just set from: a take-off on the next update is a change
      // from it, even when the value held since install was already "in the air".
      gLastOnGround = TokenInt(kTokenOnGround);
      PowerChanged();
      break;
    case APU_STATE_BLEED: {
      WarmUp();
      if (FUEL_ApuFeed == 0) {
        ShutDown();
        break;
      }
      const int32_t ground = TokenInt(kTokenOnGround);
      if (ground != gLastOnGround) {
        gLastOnGround = ground;
        APU_BleedAvailable = ground;
        PowerChanged();
      }
      break;
    }
    case APU_STATE_SHUTDOWN:
      if (APU_Timer == 0) {
        APU_State = APU_STATE_SPOOL_DOWN;
      } else {
        --APU_Timer;
      }
      break;
    case APU_STATE_SPOOL_DOWN:
      if (APU_Speed <= kSpoolDownSpeed) {
        APU_ExhaustTemp = TokenInt(kTokenOutsideTemp);
        APU_State = APU_STATE_DOORS_CLOSING;
        APU_Timer = kApuDoorsClosingUpdates;
      } else {
        SpoolDown();
      }
      break;
    case APU_STATE_DOORS_CLOSING:
      if (APU_Timer > 0) {
        --APU_Timer;
        if (APU_Speed > 0) --APU_Speed;
      } else {
        APU_State = APU_STATE_OFF;
        APU_Speed = 0;
      }
      break;
    case APU_STATE_FAILED:
      SpoolDown();
      if (APU_Timer > 0) {
        --APU_Timer;
        if (APU_Speed > 0) --APU_Speed;
      }
      if (APU_Timer == 0 && APU_Switch == APU_SWITCH_OFF) {
        APU_State = APU_STATE_OFF;
        APU_Speed = 0;
        APU_FaultPending = 0;
      }
      if (APU_Switch == APU_SWITCH_OFF) {
        ClearFaults();
      } else {
        RaiseFault();
      }
      break;
    default: break;
  }
}

void PublishAll() {
  PublishSwitch();
  RefreshLights();
}

void OnInstall() {
  LOG_Write("APU install...");
  APU_ExhaustTemp = TokenInt(kTokenOutsideTemp);
  gLastOnGround = TokenInt(kTokenOnGround);
  FS_StartupWindowFlags &= ~kStartupWindowApuBit;
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  PublishAll();
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

// The block as the file has it: one byte for the switch, state, timer, temperature and speed,
// and the two bytes after the fields.
struct ApuBlockBytes {
  uint8_t sw = 0, state = 0, timer = 0;
  int32_t reserved = 0;
  int32_t lastOnGround = 0;
  uint8_t egt = 0, speed = 0;
  uint8_t pad1 = 0, pad2 = 0;
};
ApuBlockBytes gBlock;

void ApuBlock(PanelStateFile& file) {
  STATE_CheckedField(file, gBlock.sw, APU_SWITCH_OFF, APU_SWITCH_START, kModule, "switch");
  STATE_CheckedField(file, gBlock.state, APU_STATE_OFF, APU_STATE_LAST, kModule, "state");
  STATE_Field(file, gBlock.timer);
  SYS_RecomputedField(file, gBlock.reserved);
  STATE_CheckedField(file, gBlock.lastOnGround, 0, 1, kModule, "last on-ground value");
  STATE_Field(file, gBlock.egt);
  STATE_CheckedField(file, gBlock.speed, 0, kApuSpeedFull, kModule, "speed");
  STATE_Field(file, gBlock.pad1);
  STATE_Field(file, gBlock.pad2);
}

// The block from the words, each one-byte field its low 8 bits.
void FillBlock() {
  gBlock.sw = static_cast<uint8_t>(APU_Switch);
  gBlock.state = static_cast<uint8_t>(APU_State);
  gBlock.timer = static_cast<uint8_t>(APU_Timer & 0xFF);
  gBlock.reserved = 0;
  gBlock.lastOnGround = gLastOnGround;
  gBlock.egt = static_cast<uint8_t>(APU_ExhaustTemp & 0xFF);
  gBlock.speed = static_cast<uint8_t>(APU_Speed);
}

}  // namespace

void APU_SaveState(PanelStateFile& file) {
  FillBlock();
  ApuBlock(file);
}

// The loaded state with its timer held within the state's range and the temperature derived;
// the bleed and memo follow the state (the electrical block keeps the generator's word).
void APU_LoadState(PanelStateFile& file) {
  FillBlock();
  if (!STATE_WholeBlock(file, ApuBlock, kModule)) return;
  APU_Switch = gBlock.sw;
  APU_State = gBlock.state;
  APU_Timer = std::clamp<int32_t>(gBlock.timer, 0, APU_StateTimerMax(APU_State));
  gLastOnGround = gBlock.lastOnGround;
  APU_Speed = gBlock.speed;
  APU_ExhaustTemp = APU_DerivedExhaustTemp(APU_State, APU_Speed, APU_Timer, TokenInt(kTokenOutsideTemp));
  const bool available = APU_State == APU_STATE_AVAILABLE || APU_State == APU_STATE_BLEED;
  APU_BleedAvailable = APU_State == APU_STATE_BLEED ? gLastOnGround : 0;
  SYS_SetMemo(kAvailableMemo, gMemoListed, available);
}

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

int32_t APU_StateTimerMax(int32_t state) {
  switch (state) {
    case APU_STATE_DOORS: return kApuDoorsUpdates;
    case APU_STATE_READY: return kApuReadyTimer;
    case APU_STATE_ACCELERATION: return kApuAccelerationUpdates;
    case APU_STATE_AVAILABLE: return kApuWarmUpUpdates;
    case APU_STATE_SHUTDOWN: return kApuShutdownUpdates;
    case APU_STATE_DOORS_CLOSING: return kApuDoorsClosingUpdates;
    case APU_STATE_FAILED: return kApuWarmUpUpdates;  // a failure keeps the timer it found
    default: return 0;
  }
}

int32_t APU_DerivedExhaustTemp(int32_t state, int32_t speed, int32_t timer, int32_t outsideTemp) {
  int32_t temp = outsideTemp;
  switch (state) {
    case APU_STATE_SPOOL_UP: temp = kSpoolUpTempPerSpeed * speed; break;
    case APU_STATE_ACCELERATION: temp = kAccelerationStartTemp + (kApuAccelerationUpdates - timer); break;
    case APU_STATE_AVAILABLE:
      temp = kAccelerationStartTemp + kApuAccelerationUpdates + (kApuWarmUpUpdates - timer);
      break;
    case APU_STATE_BLEED: temp = kApuEgtMax; break;
    case APU_STATE_SHUTDOWN: temp = speed >= kApuSpeedFull ? kApuEgtMax : kSpoolUpTempPerSpeed * speed; break;
    case APU_STATE_SPOOL_DOWN:
    case APU_STATE_FAILED: temp = kSpoolDownTempPerSpeed * speed; break;
    default: break;
  }
  return std::max(std::min(temp, kApuEgtMax), outsideTemp);
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t APU_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(); break;
    case PANEL_SERVICE_PRE_UPDATE:
      if (FS_StartupWindowFlags != 0) FS_RestorePanelWindows();
      Step();
      RefreshLights();
      break;
    case PANEL_SERVICE_STATE_LOADED: PublishAll(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse handlers
// ---------------------------------------------------------------------------------------------

// OFF to ON opens the doors; ON to START (before the spool-up) starts the unit, failing later
// when the doors were not open yet; the release lets the switch back to ON.
int32_t APU_SwitchOnStart(MousePoint*, uint32_t mouseFlags) {
  const bool click = (mouseFlags & MOUSE_LEFTSINGLE) != 0;
  if (APU_Switch == APU_SWITCH_OFF && click) {
    SND_Play(kSoundSelector, 0);
    APU_Switch = APU_SWITCH_ON;
    MFDS_SelectPage(kMfdsRequestApu, 1);
    if (APU_State == APU_STATE_OFF && EssPowered()) APU_State = APU_STATE_WAITING;
    if (APU_State != APU_STATE_FAILED) PowerChanged();
  } else if (APU_Switch == APU_SWITCH_ON && click && APU_State < APU_STATE_SPOOL_UP) {
    SND_Play(kSoundSelector, 0);
    APU_Switch = APU_SWITCH_START;
    if (APU_State < APU_STATE_READY) APU_FaultPending = 1;
    APU_State = APU_STATE_SPOOL_UP;
    AFCAS_FoCalloutRequest = kCalloutStart;
    PowerChanged();
  } else if (APU_Switch == APU_SWITCH_START && (mouseFlags & MOUSE_LEFTRELEASE) != 0) {
    SND_Play(kSoundSelector, 0);
    APU_Switch = APU_SWITCH_ON;
  }
  PublishSwitch();
  ELEC_UpdateBuses();
  return 1;
}

// OFF: a failed unit only moves its switch; a running one shuts down, and one not yet started
// is off at once.
int32_t APU_SwitchOff(MousePoint*, uint32_t mouseFlags) {
  if (APU_Switch != APU_SWITCH_OFF) SND_Play(kSoundSelector, 0);
  if (APU_State == APU_STATE_FAILED) {
    APU_Switch = APU_SWITCH_OFF;
  } else if (APU_Switch == APU_SWITCH_ON && (mouseFlags & MOUSE_LEFTSINGLE) != 0) {
    const int32_t before = APU_State;
    ShutDown();
    MFDS_SelectPage(kMfdsRequestApu, 0);
    if (before <= APU_STATE_READY) {
      APU_State = APU_STATE_OFF;
      APU_Speed = 0;
    }
  }
  PublishSwitch();
  ELEC_UpdateBuses();
  return 1;
}
