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

#include "core/log.h"
#include "core/sound.h"

namespace {

constexpr int32_t kSoundDisconnect = 21;  // looped while the bar is held
constexpr int32_t kSoundSelector = 47;
constexpr int32_t kBankSelectLast = 2;

bool Verbose() { return LOG_Verbose != 0; }

const char16_t* FieldText(int field) { return AFCAS_FmaFields[static_cast<size_t>(field)].text.data(); }

}  // namespace

void AFCAS_TraceState() {
  LOG_Printf("--> system state:\t\tAFCAS AP:  Mode 0x%x,", AFCAS_ApState);
  LOG_Printf("--> system state:\t\tAFCAS LAT: Mode 0x%x,HdgWnd: %d", AFCAS_LateralMode, AFCAS_HdgSelect);
  LOG_Printf("--> system state:\t\tAFCAS VER: Mode 0x%x,AltWnd: %d, VerWnd: %d", AFCAS_VerticalMode, AFCAS_AltSel,
             AFCAS_VsSel);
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
  if (!Verbose()) return;
  LOG_Printf(format, args...);
  AFCAS_TraceState();
}

bool AutopilotEngaged() { return AFCAS_ApState >= AFCAS_AP_AP2; }

// The bank-limit selector one step within 0..2, with its click.
int32_t StepBankSelect(int32_t step) {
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
  if (trace) Trace("--> user input: AFCAS DISCO BAR: %d", static_cast<int32_t>(AFCAS_FmaFields[FMA_ENGAGEMENT].blink));
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0) {
    AFCAS_DisconnectHeld = 1;
    if (SND_IsPlaying(kSoundDisconnect) == 0) SND_Play(kSoundDisconnect, 1);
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
  if ((mouseFlags & MOUSE_LEFTRELEASE) == 0) return 1;
  AFCAS_DisconnectHeld = 0;
  if (SND_IsPlaying(kSoundDisconnect) != 0) {
    SND_Stop(kSoundDisconnect, 1);
    SND_Play(kSoundDisconnect, 0);
  }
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

int32_t AFCAS_AtsButton(MousePoint*, uint32_t mouseFlags) {
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0) {
    AFCAS_SetFmaColour(FMA_AUTOTHROTTLE, FMA_WHITE);
    if (AFCAS_ThrustMode == 0 || AFCAS_ThrustMode == 0x10) {
      AFCAS_SetFmaBlink(FMA_AUTOTHROTTLE, kFmaSteady);
      AFCAS_SetThrustMode(AFCAS_ThrustMode == 0 ? 2 : 1);
      return 1;
    }
  } else if ((mouseFlags & MOUSE_RIGHTSINGLE) != 0) {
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
