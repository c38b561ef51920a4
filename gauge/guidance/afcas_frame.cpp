/*
 * Autoflight update and frame driver: what the autoflight does once per host tick.
 *
 * The MASTER gauge forwards every update message; the autoflight refreshes the six host values
 * it reads on each of them, and does the rest once per host tick (token 1):
 *
 *   - reads the host's pause and slew words;
 *   - supervises: " NO AP BELOW 500FT" while a DC bus or the bank of either inertial reference
 *     is lost, " NO ALAND" also while a receiver's bus is off; disconnects an engaged autopilot
 *     when a flight-control channel loses its hydraulics or both stabilizer channels are off,
 *     and the autothrottle when both of its FAC channels are off;
 *   - without DC power blanks the 15 window digits (254) and switches the lights off; on the
 *     first powered tick after that publishes everything again;
 *   - computes the thrust limits, and while neither paused nor slewing with a flight director,
 *     autopilot or the autothrottle on, runs the servo step and the frame driver.
 *
 * The frame driver runs one of the four guidance steps in turn (thrust monitor, lateral
 * guidance, vertical guidance, speed monitor), the range to the selected altitude for the
 * navigation display's arc, and every 19th tick the slow step: the FMS cruise altitude follows
 * a higher selected altitude after five more slow steps, and the pitch trim is run by keys
 * while the elevator servo holds more than 250 units, with " OUT OF TRIM NOSE UP/DN" after 46
 * slow steps beyond 2000.
 */
#include "guidance/afcas.h"

#include <cmath>

#include "cdu/cdu_engine.h"
#include "core/fs.h"
#include "core/units.h"
#include "fms/flightplan.h"
#include "guidance/ads.h"
#include "guidance/fac.h"
#include "guidance/isdu.h"
#include "guidance/vor.h"
#include "platform/fsuipc/fsuipc.h"
#include "systems/elec.h"
#include "systems/hydr.h"
#include "systems/system_common.h"

namespace {

constexpr uint32_t kOffsetPause = 0x0264;
constexpr uint32_t kOffsetSlew = 0x05DC;
constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenTick = 1;
// The host values refreshed on every update message, in this order.
constexpr int32_t kUpdateTokens[] = {81, 79, 77, 65, 128, kTokenTick};

constexpr int32_t kSlowDividerReload = 18;  // the slow step runs once every 19 ticks
constexpr int32_t kCruiseRaiseDelay = 5;
constexpr int32_t kRangeMinVsFpm = 500;
constexpr float kRangeMinNm = 1.0f;
constexpr int32_t kTrimKeyThreshold = 250;
constexpr int32_t kOutOfTrimThreshold = 2000;
constexpr int32_t kOutOfTrimSteps = 45;  // raised when the count exceeds it
constexpr int32_t kTrimUpKey = 65615;    // sent while the servo holds the nose up
constexpr int32_t kTrimDownKey = 65607;  // sent while it holds the nose down

AlertRecord gNoApAlert = {u" NO AP BELOW 500FT", 0xC03, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr, nullptr,
                          &AFCAS_SupervisionIndicators[AFCAS_SUPERVISION_NO_AP]};
AlertRecord gNoAutolandAlert = {u" NO ALAND", 0x843, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr, nullptr,
                                &AFCAS_SupervisionIndicators[AFCAS_SUPERVISION_NO_ALAND]};
AlertRecord gTrimUpAlert = {u" OUT OF TRIM NOSE UP", 0x8C1, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr,
                            nullptr, &AFCAS_SupervisionIndicators[AFCAS_SUPERVISION_TRIM_UP]};
AlertRecord gTrimDownAlert = {u" OUT OF TRIM NOSE DN", 0x8C1, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr,
                              nullptr, &AFCAS_SupervisionIndicators[AFCAS_SUPERVISION_TRIM_DOWN]};

// An automatic disconnect presses the bar on every tick its condition holds; only the first
// press of such a run is traced. The bar it pressed is let go on the next tick, as a pilot lets
// go of it: the autopilot drops to the flight director (or off) and can be engaged again, where
// a bar held down for good would leave it flashing amber with every mode button refused.
bool gAutoRun = false;
bool gAutoPressed = false;
bool gAutoHolding = false;

void AutoDisconnect() {
  AFCAS_PressDisconnectBar(MOUSE_LEFTSINGLE, !gAutoRun);
  gAutoRun = true;
  gAutoPressed = true;
  gAutoHolding = true;
}

void ReleaseAutoDisconnect() {
  if (!gAutoHolding) return;
  gAutoHolding = false;
  if (AFCAS_DisconnectHeld != 0) AFCAS_PressDisconnectBar(MOUSE_LEFTRELEASE, false);
}

bool Powered() { return ELEC_DcBus1Powered != 0 || ELEC_DcBus2Powered != 0; }
bool AutopilotEngaged() { return AFCAS_ApState >= AFCAS_AP_AP2; }
size_t Side() { return AFCAS_StateWord == 1 ? 1 : 0; }

void ReadPauseAndSlew() {
  int16_t paused = AFCAS_HostPaused;
  int16_t slew = static_cast<int16_t>(AFCAS_SlewWord);
  FS_ReadOffset(kOffsetPause, sizeof paused, &paused, &FSUIPC_Result);
  FS_ReadOffset(kOffsetSlew, sizeof slew, &slew, &FSUIPC_Result);
  if (FSUIPC_Process(&FSUIPC_Result) == 0) return;
  AFCAS_HostPaused = paused;
  AFCAS_SlewWord = slew;
}

// The autopilot's and autoland's availability alerts.
void Supervise() {
  const bool irsBankLost =
      IRS_SideWords[0][IRS_BANK] == kNoValue || IRS_SideWords[1][IRS_BANK] == kNoValue;
  const bool noAutopilot = ELEC_DcBus1Powered == 0 || ELEC_DcBus2Powered == 0 || irsBankLost;
  SYS_SetAlert(gNoApAlert, noAutopilot);
  const bool receiverOff = VOR_PowerFlags[kVorPowerFlagBusFirst] != 0 || VOR_PowerFlags[kVorPowerFlagBusFirst + 1] != 0;
  SYS_SetAlert(gNoAutolandAlert, receiverOff || noAutopilot);
}

void AutomaticDisconnects() {
  bool channelLost = false;
  for (int32_t channel : HYDR_SurfacePowered) channelLost = channelLost || channel == 0;
  const bool stabilizersOff = FAC_TrimChannels[0] == 0 && FAC_TrimChannels[1] == 0;
  if (AutopilotEngaged() && (channelLost || stabilizersOff)) AutoDisconnect();
  if (FAC_At1Engaged == 0 && FAC_At2Engaged == 0 && AFCAS_ThrustMode > 0) AFCAS_AtsButton(nullptr, MOUSE_RIGHTSINGLE);
}

void PublishLightsAndSwitches() {
  AFCAS_PublishFdFpvSwitches();
  AFCAS_PublishSpdSelLight();
  AFCAS_PublishAtsLight();
  AFCAS_PublishAp1Light();
  AFCAS_PublishAp2Light();
  AFCAS_PublishBankSelect();
  AFCAS_PublishHdgSelLight();
  AFCAS_PublishNavLight();
  AFCAS_PublishVorLocLight();
  AFCAS_PublishAppLight();
  AFCAS_PublishProfLight();
  AFCAS_PublishLvlChgLight();
}

// Without DC power every window is blank and every light off.
void BlankPanel() {
  constexpr int kWindows[] = {AFCAS_VAR_SPD_WINDOW_1, AFCAS_VAR_SPD_WINDOW_2, AFCAS_VAR_SPD_WINDOW_3,
                              AFCAS_VAR_HDG_WINDOW_1, AFCAS_VAR_HDG_WINDOW_2, AFCAS_VAR_HDG_WINDOW_3,
                              AFCAS_VAR_ALT_WINDOW_1, AFCAS_VAR_ALT_WINDOW_2, AFCAS_VAR_ALT_WINDOW_3,
                              AFCAS_VAR_ALT_WINDOW_4, AFCAS_VAR_VS_WINDOW_1,  AFCAS_VAR_VS_WINDOW_2,
                              AFCAS_VAR_VS_WINDOW_3,  AFCAS_VAR_VS_WINDOW_4,  AFCAS_VAR_VS_WINDOW_5};
  for (int var : kWindows) AFCAS_SetVar(var, kAfcasDigitBlank);
  PublishLightsAndSwitches();
  if (AutopilotEngaged()) AutoDisconnect();
}

// The first powered tick after a blank panel shows every window and light again.
void RestorePanelAfterBlank() {
  if (AFCAS_GetVar(AFCAS_VAR_VS_WINDOW_4) != kAfcasDigitBlank) return;
  AFCAS_PublishHdgWindow();
  AFCAS_PublishSpeedWindow();
  AFCAS_PublishAltWindow();
  AFCAS_PublishVsWindow(AFCAS_VsSel);
  PublishLightsAndSwitches();
}

// Nautical miles to where the selected altitude is reached at the present vertical speed.
void RangeToAltitude() {
  const AirDataRecord& air = ADS_AirData[Side()];
  const int32_t groundSpeed = IRS_SideWords[Side()][IRS_GROUND_SPEED];
  AFCAS_RangeToAltitude = 0.0f;
  if (air.Altitude == kNoValue || air.VerticalSpeed == kNoValue || groundSpeed == kNoValue) return;
  if (std::abs(air.VerticalSpeed) < kRangeMinVsFpm || (AFCAS_VerticalMode & 0x40) != 0) return;
  const float range = (static_cast<float>(AFCAS_AltSel - air.Altitude) * static_cast<float>(groundSpeed) /
                       static_cast<float>(air.VerticalSpeed)) / 60.0f;
  if (range >= kRangeMinNm) AFCAS_RangeToAltitude = range;
}

// The FMS cruise altitude follows a selected altitude above it on the sixth slow step in a row.
void CruiseFollowUp() {
  if (FPLN_Primary.CruiseAltitude >= AFCAS_AltSel) {
    AFCAS_CruiseRaiseDelay = kCruiseRaiseDelay;
    return;
  }
  if (AFCAS_CruiseRaiseDelay != 0) {
    --AFCAS_CruiseRaiseDelay;
    return;
  }
  CDU_SetCruiseAltitude(&FPLN_Primary, AFCAS_AltSel);
  CDU_RefreshCruiseLevelTexts();
  FPLN_RecomputeAll();
  CDU_RefreshCurrentPage();
  AFCAS_CruiseRaiseDelay = kCruiseRaiseDelay;
}

// The pitch trim follows the elevator servo; a large servo command for 46 slow steps is out of
// trim.
void PitchTrim() {
  if (AFCAS_ServoLink != 0 || AFCAS_HostToken(kTokenOnGround) != 0.0) {
    SYS_SetAlert(gTrimUpAlert, false);
    SYS_SetAlert(gTrimDownAlert, false);
    return;
  }
  const int32_t c = AFCAS_ElevatorServoCommand;
  if (c > kTrimKeyThreshold) FS_SendOwnKeyEvent(kTrimUpKey, 0);
  if (c < -kTrimKeyThreshold) FS_SendOwnKeyEvent(kTrimDownKey, 0);
  if (c > kOutOfTrimThreshold) {
    ++AFCAS_TrimNoseUpCount;
    AFCAS_TrimNoseDownCount = 0;
  } else {
    AFCAS_TrimNoseUpCount = 0;
    AFCAS_TrimNoseDownCount = c < -kOutOfTrimThreshold ? AFCAS_TrimNoseDownCount + 1 : 0;
  }
  SYS_SetAlert(gTrimUpAlert, AFCAS_TrimNoseUpCount > kOutOfTrimSteps);
  SYS_SetAlert(gTrimDownAlert, AFCAS_TrimNoseDownCount > kOutOfTrimSteps);
}

}  // namespace

void AFCAS_FrameDriver() {
  switch (AFCAS_FramePhase) {
    case 0:
      AFCAS_ThrustModeMonitor();
      AFCAS_FramePhase = 1;
      break;
    case 1:
      AFCAS_FramePhase = 2;
      if (AFCAS_ApState != AFCAS_AP_OFF) AFCAS_LateralGuidance();
      break;
    case 2:
      AFCAS_FramePhase = 3;
      if (AFCAS_ApState != AFCAS_AP_OFF) AFCAS_VerticalGuidance();
      break;
    default:
      AFCAS_SpeedModeMonitor();
      AFCAS_FramePhase = 0;
      break;
  }
  RangeToAltitude();
  if (AFCAS_SlowDivider != 0) {
    --AFCAS_SlowDivider;
    return;
  }
  AFCAS_SlowDivider = kSlowDividerReload;
  CruiseFollowUp();
  PitchTrim();
}

void AFCAS_Update() {
  if (FS_StartupWindowFlags != 0) FS_RestorePanelWindows();
  for (int32_t token : kUpdateTokens) FS_RefreshVar(FS_HostVar(token));
  if (static_cast<int32_t>(FS_Tick) == AFCAS_LastTick) return;
  AFCAS_LastTick = static_cast<int32_t>(FS_Tick);
  if (AFCAS_AltitudeAlertTimer != 0) --AFCAS_AltitudeAlertTimer;
  ReadPauseAndSlew();
  Supervise();
  gAutoPressed = false;
  ReleaseAutoDisconnect();
  AutomaticDisconnects();
  if (!Powered()) {
    BlankPanel();
    gAutoRun = gAutoPressed;
    return;
  }
  gAutoRun = gAutoPressed;
  RestorePanelAfterBlank();
  AFCAS_SetVar(AFCAS_VAR_VS_WINDOW_4, 0.0);
  AFCAS_ComputeThrustLimit();
  AFCAS_PublishAp1Light();
  AFCAS_PublishAp2Light();
  if (AFCAS_HostPaused != 0 || AFCAS_SlewWord != 0) return;
  AFCAS_LowSpeedMonitor();
  if (AFCAS_ApState == AFCAS_AP_OFF && AFCAS_ThrustMode == 0) return;
  AFCAS_ServoStep();
  AFCAS_FrameDriver();
}
