/*
 * Flight guidance panel: the knobs, buttons and switches of the autoflight.
 *
 * The panel is drawn by the aircraft's XML gauges; each control reaches the module as an XML
 * command (core/xmlif.cpp) that calls one handler here with the host's mouse flags. A handler
 * turns the pilot's action into the mode commands of the autoflight (AFCAS_SetApState,
 * AFCAS_SetLateralMode, AFCAS_SetVerticalMode, AFCAS_SetSpeedMode, AFCAS_SetThrustMode), steps a
 * selection, plays the switch sound and publishes what changed. Every handler returns 1.
 *
 * Most mode buttons do nothing at all with nothing engaged, on the ground or while a landing
 * mode flies; the knobs always move their selections. With the log verbose, a handler writes
 * its "--> user input:" line and then seven "--> system state:" lines (AFCAS_TraceState).
 *
 * The key-event hook calls four of them too: the autothrottle button, TOGA, the disconnect bar
 * (left click when the key goes down, left release when it comes up) and the thrust command;
 * the autoflight's own update presses the disconnect bar for an automatic disconnect.
 */
#include "guidance/afcas.h"

#include <algorithm>

#include "cdu/cdu_engine.h"
#include "core/log.h"
#include "core/sound.h"
#include "display/du.h"
#include "fms/fms.h"
#include "fms/flightplan.h"
#include "fms/navdb.h"
#include "guidance/isdu.h"
#include "guidance/ads.h"
#include "guidance/vor.h"
#include "core/units.h"
#include "systems/hydr.h"

namespace {

constexpr int32_t kSoundDisconnect = 21;  // looped while the bar is held
constexpr int32_t kSoundSelector = 47;
constexpr int32_t kSoundFdSwitch = 48;
constexpr int32_t kBankSelectLast = 2;
constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kFmsApproachRecordOffset = 14;  // the FMS approach pseudo-record after the N records
// The speed knob adds its step to this value while a bug is still negative, so a first step of +1
// on an unset bug gives 100 and a first step of -10 gives 89.
constexpr int32_t kVSpeedUnset = 99;              // an unset V-speed counts from here
constexpr int32_t kVSpeedMin = 80;
constexpr int32_t kVSpeedMax = 180;
constexpr int32_t kIasOnMachSwitch = 280;
constexpr int32_t kMachOnIasSwitch = 680;
constexpr int32_t kGoAroundIas = 200;
// Written to AFCAS_ThrottleCommand as the last state change of a TOGA press, after the thrust mode
// has been commanded.
constexpr int32_t kSendNextThrottle = 20000;     // a throttle position never sent: the next one goes
constexpr int32_t kNoAutoRadioAltFt = 500;

bool Verbose() { return LOG_Verbose != 0; }

// Returns a pointer into the live field, not a copy, and the index is not checked. Use the text at
// once, as the trace calls do, and pass only indices that exist in AFCAS_FmaFields.
const char16_t* FieldText(int field) { return AFCAS_FmaFields[static_cast<size_t>(field)].text.data(); }

}  // namespace

// Writes unconditionally; the verbose test sits in Trace, so a direct caller must make its own.
// The annunciator texts are stored in pairs, an even index holding the active text and the
// following odd index the armed one, which is why the two last lines read 8, 6, 4, 2, 0 and 9, 7,
// 5, 3, 1.
void AFCAS_TraceState() {
  LOG_Printf("--> system state:\t\tAFCAS AP:  Mode 0x%x,", AFCAS_ApState);
  LOG_Printf("--> system state:\t\tAFCAS LAT: Mode 0x%x,HdgWnd: %d", AFCAS_LateralMode, AFCAS_HdgSelect);
  LOG_Printf("--> system state:\t\tAFCAS VER: Mode 0x%x,AltWnd: %d, VerWnd: %d", AFCAS_VerticalMode, AFCAS_AltSel,
             AFCAS_VsSel);
  // One column serves both units: it shows the Mach target only while AFCAS_MachSelected is
  // exactly 1, and the IAS target otherwise.
  LOG_Printf("--> system state:\t\tAFCAS SPD: Mode 0x%x,SpdWnd: %d", AFCAS_SpeedMode,
             AFCAS_MachSelected == 1 ? AFCAS_MachTarget : AFCAS_IasTarget);
  LOG_Printf("--> system state:\t\tAFCAS ATS: Mode 0x%x,", AFCAS_ThrustMode);
  LOG_Printf("--> system state:\t\tAFCAS FMA active:\t|%S|\t|%S|\t|%S|\t|%S|\t|%S|", FieldText(8), FieldText(6),
             FieldText(4), FieldText(2), FieldText(0));
  LOG_Printf("--> system state:\t\tAFCAS FMA armed:\t|%S|\t|%S|\t|%S|\t|%S|\t|%S|", FieldText(9), FieldText(7),
             FieldText(5), FieldText(3), FieldText(1));
}

namespace {

// A handler's own trace line followed by the state lines, when the log is verbose.
template <typename... Args>
void Trace(const char* format, Args... args) {
  // The arguments are evaluated before this test, even with the log quiet, so callers should pass
  // only cheap expressions without side effects.
  if (!Verbose()) return;
  LOG_Printf(format, args...);
  AFCAS_TraceState();
}

// Relies on the numeric order of the state constants: everything from AFCAS_AP_AP2 upwards counts
// as an autopilot. Inserting or reordering states changes the answer. It is stricter than
// Engaged(), which is also true with only a flight director on.
bool AutopilotEngaged() { return AFCAS_ApState >= AFCAS_AP_AP2; }

// The bank-limit selector one step within 0..2, with its click.
int32_t StepBankSelect(int32_t step) {
  // A step past either end is dropped rather than wrapped: from 2, a step of 1 gives 3, so the
  // selector stays at 2 and there is no click. Publishing and tracing still happen.
  const int32_t next = AFCAS_BankSelect + step;
  if (next >= 0 && next <= kBankSelectLast) {
    AFCAS_BankSelect = next;
    SND_Play(kSoundSelector, 0);
  }
  AFCAS_PublishBankSelect();
  Trace("--> user input: AFCAS HDG BANKE: %d", AFCAS_BankSelect);
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Disconnect bar, autothrottle button, bank limit
// ---------------------------------------------------------------------------------------------

int32_t AFCAS_PressDisconnectBar(uint32_t mouseFlags, bool trace) {
  // Traced before anything changes, so the logged blink and state lines show the situation the
  // press found. Callers that pass trace as false get the same action without the log lines.
  if (trace) Trace("--> user input: AFCAS DISCO BAR: %d", static_cast<int32_t>(AFCAS_FmaFields[FMA_ENGAGEMENT].blink));
  // The press only warns: it starts the sound and marks the annunciation, while the autopilot
  // state is left as it is until the release below. A caller that sends the press must therefore
  // also send the release, or the held flag and the looping sound remain.
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0) {
    AFCAS_DisconnectHeld = 1;
    // The loop is started only when it is not already running, so repeated presses do not restart
    // it.
    if (SND_IsPlaying(kSoundDisconnect) == 0) SND_Play(kSoundDisconnect, 1);
    // A steady field means the warning has not yet been shown. With an autopilot engaged the field
    // starts blinking here, so a second press before the release asks for no further callout.
    if (AFCAS_FmaFields[FMA_ENGAGEMENT].blink == kFmaSteady) {
      AFCAS_RequestFoCallout(CALLOUT_AP_DISCONNECT);
      if (AutopilotEngaged()) {
        AFCAS_ServoLink = 1;
        AFCAS_SetFmaColour(FMA_ENGAGEMENT, FMA_AMBER);
        AFCAS_SetFmaBlink(FMA_ENGAGEMENT, kFmaBlinkShown);
      }
    }
    return 1;
  }
  // Other mouse events, such as a wheel turn, carry neither flag and leave everything untouched.
  if ((mouseFlags & MOUSE_LEFTRELEASE) == 0) return 1;
  AFCAS_DisconnectHeld = 0;
  // Replaces the loop with a single run of the same sound, so the warning ends by itself once the
  // bar is let go.
  if (SND_IsPlaying(kSoundDisconnect) != 0) {
    SND_Stop(kSoundDisconnect, 1);
    SND_Play(kSoundDisconnect, 0);
  }
  // With an autopilot engaged, control falls back to a flight director that is switched on, side 1
  // being preferred over side 2; only with neither on does the whole system disengage. With no
  // autopilot engaged this block is skipped, so a flight director on its own survives the bar.
  if (AutopilotEngaged()) {
    AFCAS_SetFmaColour(FMA_ENGAGEMENT, FMA_WHITE);
    AFCAS_SetFmaColour(FMA_AUTOTHROTTLE, FMA_WHITE);
    AFCAS_SetFmaBlink(FMA_ENGAGEMENT, kFmaSteady);
    if (AFCAS_FdSwitchOf(0) == 1) {
      AFCAS_WriteApState(AFCAS_AP_FD1);
    } else if (AFCAS_FdSwitchOf(1) == 1) {
      AFCAS_WriteApState(AFCAS_AP_FD2);
    } else {
      AFCAS_Disengage();
    }
    AFCAS_PublishAp1Light();
    AFCAS_PublishAp2Light();
  }
  AFCAS_FmaChanged = 1;
  AFCAS_ServoLink = 1;
  return 1;
}

int32_t AFCAS_DisconnectBar(MousePoint*, uint32_t mouseFlags) { return AFCAS_PressDisconnectBar(mouseFlags, true); }

// A left click acts on the thrust mode only from 0 (command 2) or 0x10 (command 1), and then
// returns without a trace. From other modes it just turns the field white. A right click always
// sends command 1.
int32_t AFCAS_AtsButton(MousePoint*, uint32_t mouseFlags) {
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0) {
    AFCAS_SetFmaColour(FMA_AUTOTHROTTLE, FMA_WHITE);
    if (AFCAS_ThrustMode == 0 || AFCAS_ThrustMode == 0x10) {
      AFCAS_SetFmaBlink(FMA_AUTOTHROTTLE, kFmaSteady);
      AFCAS_SetThrustMode(AFCAS_ThrustMode == 0 ? 2 : 1);
      return 1;
    }
  } else if ((mouseFlags & MOUSE_RIGHTSINGLE) != 0) {
    // The mode is judged before command 1 can change it. Below 0x20 the field goes steady white;
    // from 0x20 up it blinks amber, so the pilot sees that the mode was dropped.
    if (AFCAS_ThrustMode < 0x20) {
      AFCAS_SetFmaBlink(FMA_AUTOTHROTTLE, kFmaSteady);
      AFCAS_SetFmaColour(FMA_AUTOTHROTTLE, FMA_WHITE);
    } else {
      AFCAS_SetFmaBlink(FMA_AUTOTHROTTLE, kFmaBlinkHidden);
      AFCAS_SetFmaColour(FMA_AUTOTHROTTLE, FMA_AMBER);
    }
    AFCAS_SetThrustMode(1);
  }
  Trace("--> user input: AFCAS ATS Button: %d", AFCAS_IasTarget);
  return 1;
}

int32_t AFCAS_BankLimitUp(MousePoint*, uint32_t) { return StepBankSelect(1); }
int32_t AFCAS_BankLimitDown(MousePoint*, uint32_t) { return StepBankSelect(-1); }

// ---------------------------------------------------------------------------------------------
// Guards and flags
// ---------------------------------------------------------------------------------------------

namespace {

// The high digit of a mode names its family and the low digit a variant, so 0x48 and 0x40 both
// give 0x40. Buttons compare families to see whether their mode is already flying.
int32_t Group(int32_t mode) { return mode & 0xF0; }
// True with a flight director alone as well, because the mode buttons serve the directors as much
// as the autopilots. Use AutopilotEngaged() where an autopilot itself matters.
bool Engaged() { return AFCAS_ApState != AFCAS_AP_OFF; }
bool Airborne() { return AFCAS_Airborne(); }
bool Landing() { return AFCAS_LandingMode(); }
bool Left(uint32_t flags) { return (flags & MOUSE_LEFTSINGLE) != 0; }
bool Right(uint32_t flags) { return (flags & MOUSE_RIGHTSINGLE) != 0; }
bool WheelUp(uint32_t flags) { return (flags & MOUSE_WHEEL_UP) != 0; }
bool WheelDown(uint32_t flags) { return (flags & MOUSE_WHEEL_DOWN) != 0; }
int32_t OnGroundToken() { return static_cast<int32_t>(AFCAS_HostToken(kTokenOnGround)); }

// NAV has two armed values, and both must count, or a press of the NAV button would arm again
// instead of disarming.
bool NavArmed() {
  return AFCAS_LateralArmedMonitor == AFCAS_LAT_MONITOR_NAV || AFCAS_LateralArmedMonitor == AFCAS_LAT_MONITOR_NAV_NEXT;
}
bool LocArmed() { return AFCAS_LateralArmedMonitor == AFCAS_LAT_MONITOR_LOC; }
bool VorLocArmed() { return AFCAS_LateralArmedMonitor == AFCAS_LAT_MONITOR_VORLOC; }
bool GsArmed() { return AFCAS_VerticalArmedMonitor == AFCAS_VERT_MONITOR_GS; }
bool ProfArmed() { return AFCAS_VerticalArmedMonitor == AFCAS_VERT_MONITOR_PROF; }

// The command of a knob for the mouse flags: left click, right click, wheel up, wheel down; 0 for
// none.
int32_t KnobCommand(uint32_t flags, int32_t left, int32_t right, int32_t wheelUp, int32_t wheelDown) {
  // The tests are in order of precedence: if several flags arrive together, the left click wins
  // and only one command results.
  if (Left(flags)) return left;
  if (Right(flags)) return right;
  if (WheelUp(flags)) return wheelUp;
  if (WheelDown(flags)) return wheelDown;
  return 0;
}

const NavReceiver& Receiver(int index) { return VOR_Receivers[static_cast<size_t>(index)]; }
// Cuts towards zero, so a deviation of -0.9 is logged as 0. Used for traces only.
int32_t Whole(float value) { return static_cast<int32_t>(value); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Flight directors
// ---------------------------------------------------------------------------------------------

namespace {

// The FD/FPV switch of `side` one step up: an FD switched on engages its director (side 1 from
// nothing or from FD2, side 2 only from nothing); an FD switched off hands over or disengages.
int32_t FdSwitchUp(int side, uint32_t flags) {
  const size_t index = static_cast<size_t>(side);
  int32_t position = AFCAS_SwitchWords[AFCAS_SW_FDFPV + index];
  // The upper position 2 is momentary: letting go returns the switch to 1 and keeps the director's
  // on or off value as the click left it.
  if ((flags & MOUSE_LEFTRELEASE) != 0) {
    if (position == 2) AFCAS_SetFdSwitches(side, AFCAS_FdSwitchOf(side), 1);
    AFCAS_PublishFdFpvSwitches();
    return 1;
  }
  if (!Left(flags)) return 1;
  PFD_InvalidateFlightDirector();
  if (position < 2) ++position;
  // Each click toggles the director. With the switch at 1 and the director on, the position
  // becomes 2, the director value 2 (off) and command 4 or 2 is sent; the release brings the
  // position back to 1. The next click finds a director value other than 1 and switches it on
  // again.
  if (AFCAS_FdSwitchOf(side) != 1) {
    AFCAS_SetFdSwitches(side, 1, position);
    AFCAS_SetFmaColour(FMA_ENGAGEMENT, FMA_WHITE);
    AFCAS_SetFmaColour(FMA_AUTOTHROTTLE, FMA_WHITE);
    AFCAS_SetApState(side == 0 ? 3 : 1);
  } else {
    AFCAS_SetFdSwitches(side, 2, position);
    AFCAS_SetApState(side == 0 ? 4 : 2);
  }
  AFCAS_PublishFdFpvSwitches();
  PFD_InvalidateFlightDirector();
  AFCAS_FmaChanged = 1;
  SND_Play(kSoundFdSwitch, 0);
  Trace("--> user input: AFCAS FD_Switch: %d", AFCAS_FdSwitchOf(0));
  return 1;
}

// The FD/FPV switch of `side` one step down; at 0 its director goes off.
int32_t FdSwitchDown(int side) {
  PFD_InvalidateFlightDirector();
  // The mouse flags are not looked at, so every call is one step. The new position is also stored
  // as the director value: reaching 1 stores on, reaching 0 stores off and sends the off command.
  // A further step at 0 stays at 0 and sends that command again.
  const int32_t position = std::max(AFCAS_SwitchWords[AFCAS_SW_FDFPV + static_cast<size_t>(side)] - 1, 0);
  AFCAS_SetFdSwitches(side, position, position);
  if (position == 0) AFCAS_SetApState(side == 0 ? 4 : 2);
  AFCAS_PublishFdFpvSwitches();
  AFCAS_FmaChanged = 1;
  Trace("--> user input: AFCAS FD_Switch: %d", AFCAS_FdSwitchOf(0));
  SND_Play(kSoundFdSwitch, 0);
  return 1;
}

}  // namespace

int32_t AFCAS_Fd1Switch(MousePoint*, uint32_t mouseFlags) { return FdSwitchUp(0, mouseFlags); }
int32_t AFCAS_Fd2Switch(MousePoint*, uint32_t mouseFlags) { return FdSwitchUp(1, mouseFlags); }
int32_t AFCAS_Fd1SwitchDown(MousePoint*, uint32_t) { return FdSwitchDown(0); }
int32_t AFCAS_Fd2SwitchDown(MousePoint*, uint32_t) { return FdSwitchDown(1); }

// ---------------------------------------------------------------------------------------------
// Autopilots and TOGA
// ---------------------------------------------------------------------------------------------

namespace {

// One missing bank or pitch on either side is enough to count as invalid; a good second side does
// not make up for it.
bool AttitudeInvalid() {
  for (const IrsRecord& side : IRS_SideWords) {
    if (side[IRS_BANK] == kNoValue || side[IRS_PITCH] == kNoValue) return true;
  }
  return false;
}

bool LowWithoutAttitude() {
  // The radio altitude comes from side 2 when AFCAS_StateWord is 1 and from side 1 otherwise. Both
  // conditions must hold to block the autopilot: with invalid attitude, 499 ft blocks and 500 ft
  // does not.
  const int32_t ra = ADS_RadioAltitude[AFCAS_StateWord == 1 ? 1 : 0];
  return AttitudeInvalid() && ra < kNoAutoRadioAltFt;
}

// An autopilot button: in the air it engages `engaged` from a flight director or nothing and
// asks for its callout; on the ground it is the autopilot's off command.
int32_t AutopilotButton(int32_t engaged, int32_t engageCommand, int32_t callout, int32_t other, int32_t offCommand,
                        const char* trace) {
  if (Airborne()) {
    if (LowWithoutAttitude()) return 1;
    const int32_t s = AFCAS_ApState;
    // An autopilot that already flies, alone or as part of a dual engagement, ignores its button,
    // so a second press neither repeats the callout nor drops out of dual.
    if (s == engaged || s == AFCAS_AP_DUAL_FROM_AP2 || s == AFCAS_AP_DUAL_FROM_AP1) return 1;
    AFCAS_SetFmaBlink(FMA_ENGAGEMENT, kFmaSteady);
    AFCAS_SetFmaColour(FMA_ENGAGEMENT, FMA_WHITE);
    AFCAS_SetFmaColour(FMA_AUTOTHROTTLE, FMA_WHITE);
    // With the other autopilot engaged no command is sent, so this button does not take control
    // from it.
    if (s != other) AFCAS_SetApState(engageCommand);
    AFCAS_RequestFoCallout(callout);
    Trace(trace, OnGroundToken());
    return 1;
  }
  AFCAS_SetApState(offCommand);  // a switched-on director takes over, else its own states go off
  return 1;
}

}  // namespace

// The two buttons share one routine and differ only in numbers: 7 engages and 8 switches off
// autopilot 1, 5 and 6 do the same for autopilot 2.
int32_t AFCAS_Ap1Button(MousePoint*, uint32_t) {
  return AutopilotButton(AFCAS_AP_AP1, 7, CALLOUT_AP1, AFCAS_AP_AP2, 8, "--> user input: AFCAS AP1 Button: %d");
}

int32_t AFCAS_Ap2Button(MousePoint*, uint32_t) {
  return AutopilotButton(AFCAS_AP_AP2, 5, CALLOUT_AP2, AFCAS_AP_AP1, 6, "--> user input: AFCAS AP2 Button: %d");
}

int32_t AFCAS_TogaButton(MousePoint*, uint32_t) {
  if (!Engaged()) return 1;
  // In the air TOGA is a go-around and drops the approach first: the selected receiver and the
  // armed vertical mode are cleared before new modes are commanded. On the ground it only commands
  // thrust, lateral and vertical modes, and leaves the speed target alone.
  if (Airborne()) {
    AFCAS_NavReceiver = AFCAS_RECEIVER_NONE;
    AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
    AFCAS_SetFmaColour(FMA_ENGAGEMENT, FMA_WHITE);
    AFCAS_SetFmaColour(FMA_AUTOTHROTTLE, FMA_WHITE);
    // Flight director 2 alone hands over to flight director 1, and the controllers are reset
    // because the guiding side has changed.
    if (AFCAS_ApState == AFCAS_AP_FD2) {
      AFCAS_WriteApState(AFCAS_AP_FD1);
      AFCAS_ResetControllers();
    }
    AFCAS_SetVerticalMode(26);
    AFCAS_SetLateralMode(2);
    // The target is written and the profile cancelled before the speed commands, so that they find
    // the go-around speed in place. Keep this order when changing the sequence.
    AFCAS_IasTarget = kGoAroundIas;
    AFCAS_CancelProfile();
    AFCAS_SetSpeedMode(11);
    AFCAS_SetVerticalMode(10);
    AFCAS_SetSpeedMode(22);
    AFCAS_SetThrustMode(9);
  } else {
    AFCAS_SetThrustMode(4);
    AFCAS_SetLateralMode(2);
    AFCAS_SetVerticalMode(12);
  }
  HYDR_ReleaseParkingBrake();
  // The call is a toggle, so it is made only from a state above 1; calling it without the test
  // would flip the dumper the other way from 0 or 1.
  if (HYDR_LiftDumperState > 1) HYDR_ToggleLiftDumperArm();
  AFCAS_ThrottleCommand = kSendNextThrottle;
  Trace("--> user input: AFCAS TOGA Button: %d", OnGroundToken());
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Heading, NAV, V/L, LAND
// ---------------------------------------------------------------------------------------------

namespace {

int32_t HeadingKnob(int32_t command) {
  // An event without a known flag gives command 0, which changes nothing but is still traced.
  if (command != 0) AFCAS_SetLateralMode(command);
  Trace("--> user input: AFCAS HDG Sel: %d,%d", AFCAS_HdgSelect, AFCAS_TurnDirection);
  return 1;
}

}  // namespace

// Only the clicks differ between the up and down handlers, 4 and 6 against 5 and 7. The wheel
// gives 4 or 5 in both, so its direction decides and not the half of the knob under the pointer.
int32_t AFCAS_HdgKnobUp(MousePoint*, uint32_t f) { return HeadingKnob(KnobCommand(f, 4, 6, 4, 5)); }
int32_t AFCAS_HdgKnobDown(MousePoint*, uint32_t f) { return HeadingKnob(KnobCommand(f, 5, 7, 4, 5)); }

int32_t AFCAS_HdgButton(MousePoint*, uint32_t flags) {
  if (!Airborne() || Landing() || !Engaged()) return 1;
  // Left and right clicks lead to different mode families, 0x10 and 0x20, and each is skipped when
  // its own family already flies.
  if (Left(flags) && Group(AFCAS_LateralMode) != 0x10) AFCAS_SetLateralMode(2);
  if (Right(flags) && Group(AFCAS_LateralMode) != 0x20) AFCAS_SetLateralMode(3);
  Trace("--> user input: AFCAS HDG button: %d,%d", AFCAS_HdgSelect, AFCAS_TurnDirection);
  return 1;
}

// The lateral guidance's active and next waypoint numbers are not kept yet: the NAV traces print
// 0 for both.
int32_t AFCAS_NavButton(MousePoint*, uint32_t) {
  // There is no airborne test here, unlike the heading and LAND buttons, so NAV can be armed
  // before take-off.
  if (Landing() || Group(AFCAS_LateralMode) == 0x30 || !Engaged()) return 1;
  constexpr int32_t kActive = 0, kNext = 0;
  if (NavArmed()) {
    AFCAS_SetLateralMode(20);
    Trace("--> user input: AFCAS NAV button(disarm), ActWpt: %d,NextWpt: %d", kActive, kNext);
  } else if (LocArmed()) {
    AFCAS_SetLateralMode(22);
    AFCAS_SetVerticalMode(24);
    Trace("--> user input: AFCAS NAV button(loc disarm), ActWpt: %d,NextWpt: %d", kActive, kNext);
  } else {
    // A glide slope may be armed without the localizer; it is dropped before NAV is armed, so that
    // it does not stay armed behind the new lateral mode.
    if (GsArmed()) AFCAS_SetVerticalMode(24);
    AFCAS_SetLateralMode(11);
    Trace("--> user input: AFCAS NAV button(arm), ActWpt: %d,NextWpt: %d", kActive, kNext);
  }
  return 1;
}

int32_t AFCAS_VorLocButton(MousePoint*, uint32_t) {
  if (Landing() || Group(AFCAS_LateralMode) == 0x40 || !Engaged()) return 1;
  // The button's own armed mode is tested first, then an armed localizer; either way the press
  // only disarms. Command 8 goes out only when neither is armed.
  if (VorLocArmed()) {
    AFCAS_SetLateralMode(21);
    Trace("--> user input: AFCAS V/L button(disarm)");
  } else if (LocArmed()) {
    AFCAS_SetLateralMode(22);
    AFCAS_SetVerticalMode(24);
    Trace("--> user input: AFCAS V/L button(loc disarm)");
  } else {
    AFCAS_SetLateralMode(8);
    // The branches select which deviation is logged, and are evaluated after the command, so they
    // reflect the source as the command left it.
    if (AFCAS_StateWord == 1) {
      Trace("--> user input: AFCAS V/L button, dev VOR2:%d", Whole(Receiver(1).Deviation));
    } else if (AFCAS_VorSelected()) {
      Trace("--> user input: AFCAS V/L button, dev VOR1:%d", Whole(Receiver(0).Deviation));
    } else {
      Trace("--> user input: AFCAS V/L button, dev LOC:%d", Whole(Receiver(kVorIlsReceiver).Deviation));
    }
  }
  return 1;
}

int32_t AFCAS_LandButton(MousePoint*, uint32_t) {
  if (Landing() || !Airborne() || Group(AFCAS_LateralMode) == 0x50 || !Engaged()) return 1;
  // Disarming comes before the signal test, so an armed approach can be cancelled even when the
  // ILS receiver has no indication.
  if (LocArmed()) {
    AFCAS_SetLateralMode(22);
    AFCAS_SetVerticalMode(24);
    Trace("--> user input: AFCAS LAND button(loc disarm)");
    return 1;
  }
  const NavReceiver& ils = Receiver(kVorIlsReceiver);
  // Without a valid indication nothing is armed and nothing is logged.
  if (ils.ToFrom == 0) return 1;
  // The approach built by the FMS has no real station record; its index lies beyond the table.
  // With 1000 records it would be 1014, so such an index must not be used to look up a record.
  const bool fmsApproach = ils.StationIndex == NAV_RecordCount + kFmsApproachRecordOffset;
  // Command 15 needs both the 0x40 lateral family and the FMS approach; every other combination
  // arms with 14.
  AFCAS_SetLateralMode(Group(AFCAS_LateralMode) == 0x40 && fmsApproach ? 15 : 14);
  AFCAS_SetVerticalMode(17);
  Trace("--> user input: AFCAS V/L button, dev LOC:%d, dev APP:%d", Whole(ils.Deviation), Whole(ils.GlideSlope));
  return 1;
}

int32_t AFCAS_NoAutolandReset(MousePoint*, uint32_t) {
  AFCAS_SetVar(AFCAS_VAR_NO_ALAND, 0.0);
  // Only the 0x50 family, which the LAND button treats as already flying, gets the lateral
  // command; otherwise the press just clears the variable.
  if (Group(AFCAS_LateralMode) == 0x50) AFCAS_SetLateralMode(26);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Vertical
// ---------------------------------------------------------------------------------------------

int32_t AFCAS_LvlChgButton(MousePoint*, uint32_t) {
  if (!Engaged() || Landing() || !Airborne()) return 1;
  // The profile is cancelled before the family is tested, so the test sees the mode that remains
  // afterwards. With 0x30 already flying, the command is left out.
  AFCAS_CancelProfile();
  if (Group(AFCAS_VerticalMode) != 0x30) AFCAS_SetVerticalMode(11);
  Trace("--> user input: AFCAS LVL/CHG button");
  return 1;
}

// The FMS profile altitude is not kept yet: the PROF trace prints 0 for it.
int32_t AFCAS_ProfButton(MousePoint*, uint32_t) {
  if (Landing() || !Engaged()) return 1;
  if (ProfArmed()) {
    AFCAS_SetVerticalMode(29);
    Trace("--> user input: AFCAS PROF button(disarm)");
    return 1;
  }
  // Traced before the command, unlike most handlers, so the state lines show the modes before PROF
  // was requested.
  Trace("--> user input: AFCAS PROF button, profalt:%d,Alt: %d", 0, static_cast<int32_t>(AFCAS_CurrentAltitude()));
  AFCAS_SetVerticalMode(28);
  return 1;
}

namespace {

int32_t AltitudeKnob(int32_t command) {
  if (command != 0) {
    AFCAS_SetVerticalMode(command);
    // Runs after the selection has moved, so the flight plans are recomputed with the new
    // altitude. Each knob step costs one recomputation.
    FPLN_RecomputeAll();
  }
  Trace("--> user input: AFCAS ALT sel: %d", AFCAS_AltSel);
  return 1;
}

// The FMS cruise altitude rises to a selected altitude above it.
void RaiseCruiseToSelection() {
  // Only ever raises: with cruise at 33000 ft, a selection of 35000 lifts it to 35000, while 31000
  // or 33000 returns here.
  if (AFCAS_AltSel <= FPLN_Primary.CruiseAltitude) return;
  CDU_SetCruiseAltitude(&FPLN_Primary, AFCAS_AltSel);
  CDU_RefreshCruiseLevelTexts();
  FPLN_RecomputeAll();
  // Last on purpose, after the texts and the plans are up to date, so the page is redrawn with the
  // new values.
  CDU_RefreshCurrentPage();
}

}  // namespace

int32_t AFCAS_AltKnobUp(MousePoint*, uint32_t f) { return AltitudeKnob(KnobCommand(f, 8, 9, 8, 6)); }
int32_t AFCAS_AltKnobDown(MousePoint*, uint32_t f) { return AltitudeKnob(KnobCommand(f, 6, 7, 8, 6)); }

int32_t AFCAS_AltButton(MousePoint*, uint32_t flags) {
  if (Landing() || !Airborne() || !Engaged()) return 1;
  if (Left(flags)) {
    AFCAS_CancelProfile();
    if (Group(AFCAS_VerticalMode) != 0x20) AFCAS_SetVerticalMode(5);
    Trace("--> user input: AFCAS ALT button push @Alt %d", static_cast<int32_t>(AFCAS_CurrentAltitude()));
    return 1;
  }
  if (!Right(flags)) return 1;
  RaiseCruiseToSelection();
  // Outside the profile family 0x40 a pull means level change, and is left out if 0x30 already
  // flies. Only a pull in profile goes on to the phase decision below.
  if (Group(AFCAS_VerticalMode) != 0x40) {
    if (Group(AFCAS_VerticalMode) != 0x30) AFCAS_SetVerticalMode(11);
    Trace("--> user input: AFCAS ALT button pull(lvlchg) ALT sel: %d", AFCAS_AltSel);
    return 1;
  }
  const int32_t cruise = FPLN_Primary.CruiseAltitude;
  if (FMS_FlightPhase < FMS_PHASE_CRUISE) {
    AFCAS_SetVerticalMode(31);
  } else if (FMS_FlightPhase == FMS_PHASE_CRUISE && AFCAS_AltSel > cruise + 500) {
    FMS_SetFlightPhase(FMS_PHASE_CLIMB);
    AFCAS_SetVerticalMode(31);
  } else if (AFCAS_AltSel < cruise - 250) {
    AFCAS_SetVerticalMode(41);
  }
  Trace("--> user input: AFCAS ALT button pull(prof) phase: %d", FMS_FlightPhase);
  return 1;
}

namespace {

int32_t VsWheel(int32_t command) {
  if (Landing() || !Airborne() || !Engaged()) return 1;
  if (command != 0) {
    AFCAS_CancelProfile();
    // With no selection yet, the current vertical speed becomes the starting point. This must come
    // before the command, which would otherwise step from the no-selection marker.
    if (AFCAS_VsSel == kAfcasNoSelection) AFCAS_VsSel = AFCAS_CutToHundreds(AFCAS_CurrentVerticalSpeed());
    AFCAS_SetVerticalMode(command);
    // If the step has not left the vertical mode at exactly 0x10, command 2 follows, so turning
    // the wheel also asks for the vertical speed mode.
    if (AFCAS_VerticalMode != 0x10) {
      AFCAS_CancelProfile();
      AFCAS_SetVerticalMode(2);
    }
  }
  Trace("--> user input: AFCAS VS sel: %d", AFCAS_VsSel);
  return 1;
}

}  // namespace

// Click and wheel run opposite ways: 14 comes from a left click here and from the wheel turned
// down. A right click gives 0 and is only traced.
int32_t AFCAS_VsWheelUp(MousePoint*, uint32_t f) { return VsWheel(KnobCommand(f, 14, 0, 15, 14)); }
int32_t AFCAS_VsWheelDown(MousePoint*, uint32_t f) { return VsWheel(KnobCommand(f, 15, 0, 15, 14)); }

// ---------------------------------------------------------------------------------------------
// Speed
// ---------------------------------------------------------------------------------------------

namespace {

int32_t SpeedSource(int32_t step) {
  const int32_t next = AFCAS_SpdSource + step;
  // Position 1 is the selected speed, 0 the V1 bug and 2 the V2 bug; SpeedKnob reads it to decide
  // what it turns. Steps outside 0..2 are dropped without a click.
  if (next >= 0 && next <= 2) {
    AFCAS_SpdSource = next;
    SND_Play(kSoundSelector, 0);
  }
  AFCAS_PublishSpeedWindow();
  Trace("--> user input: AFCAS SPD SRC Select: %d", AFCAS_SpdSource);
  return 1;
}

// One step of the speed knob: the selected speed, or the V1 or V2 bug with the selector there.
int32_t SpeedKnob(int32_t step) {
  if (step != 0 && AFCAS_SpdSource == 1) {
    // Turns the step into a command: 1 gives 7, -1 gives 8, 10 gives 9 and anything else, here
    // -10, gives 10. A new step size needs its own case.
    AFCAS_SetSpeedMode(step == 1 ? 7 : step == -1 ? 8 : step == 10 ? 9 : 10);
  } else if (step != 0) {
    int32_t& speed = AFCAS_SpdSource == 0 ? CDU_V1Speed : CDU_V2Speed;
    // Any negative value counts as unset. The result is clamped after the step, so 176 plus 10
    // ends at 180 and 81 minus 10 at 80.
    speed = std::clamp((speed < 0 ? kVSpeedUnset : speed) + step, kVSpeedMin, kVSpeedMax);
    AFCAS_PublishSpeedWindow();
    CDU_FormatVSpeedTexts();
    CDU_RefreshCurrentPage();
    PFD_InvalidateSpeedTape();
  }
  Trace("--> user input: AFCAS SPD Select: %d", AFCAS_IasTarget);
  return 1;
}

}  // namespace

int32_t AFCAS_SpdSourceUp(MousePoint*, uint32_t) { return SpeedSource(1); }
int32_t AFCAS_SpdSourceDown(MousePoint*, uint32_t) { return SpeedSource(-1); }
int32_t AFCAS_SpdKnobUp(MousePoint*, uint32_t f) { return SpeedKnob(KnobCommand(f, 1, 10, 1, -1)); }
int32_t AFCAS_SpdKnobDown(MousePoint*, uint32_t f) { return SpeedKnob(KnobCommand(f, -1, -10, 1, -1)); }

int32_t AFCAS_SpdButton(MousePoint*, uint32_t flags) {
  // Tests a single bit, not the family, so a thrust mode of 0x30 passes as well as 0x10.
  if (!Airborne() || (AFCAS_ThrustMode & 0x10) == 0) return 1;
  // Read before the profile is cancelled, because cancelling may change the mode and the command
  // must follow from the one the pilot saw.
  const int32_t mode = AFCAS_SpeedMode;
  if (Left(flags)) {
    AFCAS_CancelProfile();
    // A left click acts on the modes ending in 8 and a right click on those ending in 0. In other
    // modes no speed command is sent, though the profile has been cancelled all the same.
    const int32_t command = mode == 0x18 ? 2 : mode == 0x28 ? 4 : mode == 0x48 ? 13 : mode == 0x58 ? 15 : 0;
    if (command != 0) AFCAS_SetSpeedMode(command);
  } else if (Right(flags)) {
    AFCAS_CancelProfile();
    const int32_t command = mode == 0x10 ? 3 : mode == 0x20 ? 5 : mode == 0x40 ? 14 : mode == 0x50 ? 16 : 0;
    if (command != 0) AFCAS_SetSpeedMode(command);
  } else {
    Trace("--> user input: AFCAS SPD Button: %d", AFCAS_IasTarget);
  }
  return 1;
}

int32_t AFCAS_IasMachButton(MousePoint*, uint32_t) {
  if (!Airborne()) return 1;
  // The unit flips first and the tests below use the new one. It stays flipped even when no branch
  // matches and no speed mode is commanded.
  AFCAS_MachSelected = AFCAS_MachSelected == 1 ? 0 : 1;
  const int32_t mode = AFCAS_SpeedMode;
  const bool selectedModes = mode == 0x10 || mode == 0x20 || mode == 0x40 || mode == 0x50;
  // Tested first, so in mode 0x80 with a profile Mach the Mach target is loaded whichever unit was
  // just chosen.
  if (AFCAS_ProfileMach != 0 && mode == 0x80) {
    AFCAS_MachTarget = kMachOnIasSwitch;
    AFCAS_SetSpeedMode(11);
  } else if (AFCAS_MachSelected == 0 && selectedModes) {
    // The target of the new unit is preset before the command, since the old figure means nothing
    // in the other unit.
    AFCAS_IasTarget = kIasOnMachSwitch;
    AFCAS_SetSpeedMode(11);
  } else if (AFCAS_MachSelected == 0 && (mode == 0x28 || mode == 0x58)) {
    // These modes carry no selected target, so the selection is cleared and commands 3 or 14 go
    // out, the same ones a right click on the speed button sends from 0x10 and 0x40. The Mach
    // branch mirrors this with 5 and 16.
    AFCAS_IasTarget = kAfcasNoSelection;
    AFCAS_SetSpeedMode(mode == 0x28 ? 3 : 14);
  } else if (AFCAS_MachSelected == 1 && selectedModes) {
    AFCAS_MachTarget = kMachOnIasSwitch;
    AFCAS_SetSpeedMode(11);
  } else if (AFCAS_MachSelected == 1 && (mode == 0x18 || mode == 0x48)) {
    AFCAS_MachTarget = kAfcasNoSelection;
    AFCAS_SetSpeedMode(mode == 0x18 ? 5 : 16);
  } else {
    Trace("--> user input: AFCAS IASM Button: %d", AFCAS_MachSelected);
  }
  return 1;
}
