/*
 * Cabin calls and first-officer callouts.
 *
 * Both machines advance once per host tick (token 1), not per update. The cabin crew calls the
 * cockpit before taxi, before landing, on a cold or hot cabin and on a cabin too high or climbing
 * or descending too fast (sound 51 and the forward call light), and once per load of the module
 * on turbulence with the seat belts off (the aft light); the pilot answers on the interphone
 * (command 411) and makes the announcements (command 412). The first officer answers the callout
 * requests other modules put into AFCAS_FoCalloutRequest (engine start, take-off, go-around,
 * single callouts) and, while idle, watches the flight himself: gear down on the approach,
 * lights through 10000 ft, climb thrust, taxi, the transition altitude, after landing. With the
 * FO actions option on he works switches through their owners' handlers, as the pilot's clicks,
 * and the gear, flaps and speed brakes through key events triggered as the pilot's own. A
 * request outside 0..52 names no state: it is dropped and cleared.
 */
#include "systems/call.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "cdu/cdu_engine.h"
#include "fms/flightplan.h"
#include "fms/geodesy.h"
#include "fms/navdb.h"
#include "core/fs.h"
#include "core/ic.h"
#include "core/ic_link.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "core/units.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/baro.h"
#include "guidance/mfds.h"
#include "guidance/xpndr.h"
#include "systems/bleed.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fws.h"
#include "systems/hydr.h"
#include "systems/lgs.h"
#include "systems/light.h"
#include "systems/press.h"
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
constexpr int32_t kTokenHeading = 81;        // degrees
constexpr int32_t kTokenParkingBrake = 323;
constexpr int32_t kTokenLoadFactor = 351;    // 624 per g
constexpr int32_t kTokenGroundSpeed = 832;   // m/s
constexpr std::array<int32_t, 2> kTokenStartValve = {626, 645};
constexpr std::array<int32_t, 2> kTokenOilPressure = {138, 173};
constexpr std::array<int32_t, 2> kTokenN2 = {627, 646};
constexpr int32_t kLinkUpState = 106;

constexpr int32_t kSoundCall = 51;
constexpr int32_t kSoundAnswer = 52;
constexpr int32_t kSoundGearDown = 98;
constexpr int32_t kKeyGearUp = 66079;
constexpr int32_t kKeyGearDown = 66080;
constexpr int32_t kKeyFlapsUp = 65595;
constexpr int32_t kKeyFlapsOneUp = 65759;
constexpr int32_t kKeySpeedBrakesIn = 66065;
constexpr int32_t kFoStateLast = 52;
constexpr int32_t kFoDoneTimer = 360;
constexpr int32_t kRuleBSpeed = 40;   // kt
constexpr int32_t kVSpeedFloor = 80;  // kt: a V-speed below it counts as none
constexpr double kFeetPerMetre = 3.28095;
constexpr double kClimbRateFpm = 500.0;

// The first officer's own steps, which the idle state's checks choose.
constexpr int32_t kFoGearDown = 35;
constexpr int32_t kFoLightsOff = 39;
constexpr int32_t kFoLightsOn = 40;
constexpr int32_t kFoClimbThrust = 43;
constexpr int32_t kFoTaxi = 44;
constexpr int32_t kFoStd = CALLOUT_BARO_STD;
constexpr int32_t kFoAfterLanding = 47;

// The checks' limits: altitudes in feet, speeds in knots (ground speed in m/s).
constexpr int32_t kLightsOffAltitude = 10250;
constexpr int32_t kLightsOnAltitude = 9900;
constexpr int32_t kArmGearDownRadioAltitude = 2250;
constexpr int32_t kGearDownRadioAltitude = 1400;
constexpr int32_t kClimbThrustRadioAltitude = 1500;
constexpr int32_t kFlapsUpRadioAltitude = 750;
constexpr int32_t kGearDownSpeed = 195;
constexpr double kTaxiGroundSpeed = 2.5;
constexpr double kAfterLandingSpeed = 35.0;
constexpr float kAfterLandingTurn = 30.0f;
constexpr int32_t kTransitionCeiling = 18000;
constexpr int32_t kNoTransitionAltitude = 50000;
constexpr int8_t kTcasAbove = 2;
constexpr int kXpndrKnobSteps = 4;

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
// Cold cabin, hot cabin and pressurisation; the last runs out at the first tick its condition holds.
std::array<int32_t, 3> gCabinTimers = {5400, 5400, 1};
// Set at load and cleared by the one turbulence call of a flight.
int32_t gTurbulenceCall = 1;
int32_t gLoadFactorRefused = 0;
int32_t gFoTimer = 0;
int32_t gLastFoSound = 0;
int32_t gFlag2250 = 0;
int32_t gAfterLanding = 1;
int32_t gTaxiDone = 0;
int32_t gTransitionDone = 0;
// The altitude of the last idle pass (none before the first), the heading stored on touching
// down and the on-ground value of the last idle pass.
int32_t gPrevAltitude = kNoValue;
float gStoredHeading = 0.0f;
int32_t gPrevOnGround = 0;
int32_t gTick = 0;
// The third character of the MASTER gauge's parameters, read at install.
int32_t gPanelOption2 = 0;

constexpr int32_t kColdLimit = 209;  // tenths of a degree C
constexpr int32_t kHotLimit = 241;
constexpr int32_t kCabinTimerStart = 5400;
constexpr int32_t kCabinAltitudeLimit = 8500;  // ft
constexpr int32_t kCabinRateLimit = 1501;      // the shown vertical speed doubled, ft/min
constexpr double kOneG = 624.0;
constexpr double kTurbulenceG = 156.0;
constexpr double kLoadFactorLimit = 10.0 * kOneG;  // a reading beyond it is refused

bool OnGround() { return SYS_Token(kTokenOnGround) == 1.0; }
bool InAir() { return SYS_Token(kTokenOnGround) == 0.0; }
bool Dc2() { return ELEC_DcBus2Powered != 0; }
double Speed() { return SYS_Token(kTokenSpeed); }
double N1(int e) { return ENG_N1[static_cast<size_t>(e)].value / 10.0; }
bool Playing(int32_t sound) { return SND_IsPlaying(sound) != 0; }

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

// The cabin below its altitude limit and neither climbing nor descending fast, by the gauge.
bool CabinPressureNormal() {
  return PRESS_CabinAltitude < kCabinAltitudeLimit && std::abs(2 * PRESS_CabinVSShown) < kCabinRateLimit;
}

// Turbulence with the seat belts off: the aft station calls, once a flight.
void TurbulenceCall() {
  const double loadFactor = SYS_Token(kTokenLoadFactor);
  if (std::abs(loadFactor) > kLoadFactorLimit) {
    if (gLoadFactorRefused == 0) LOG_Write("CALL: load factor refused");
    gLoadFactorRefused = 1;
    return;
  }
  gLoadFactorRefused = 0;
  if (!Dc2() || std::abs(loadFactor - kOneG) <= kTurbulenceG || FWS_SeatBeltSign != 0 || gTurbulenceCall == 0 ||
      gTick % 32 != 21) {
    return;
  }
  gTurbulenceCall = 0;
  SND_Play(kSoundCall, 0);
  gLatched[STATION_AFT] = 1;
  CALL_CabinState = 14;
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
      CabinTimer(gCabinTimers[2], Dc2() && !CabinPressureNormal(), 13);
      TurbulenceCall();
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

// Back to waiting for the last callout to end, with the timer at `timer`.
void Done(int32_t timer) {
  CALL_FoState = 1;
  gFoTimer = timer;
}

// A single callout or a first-officer action: its sound, then back to waiting.
void Single(int32_t sound) {
  PlayFo(sound);
  Done(kFoDoneTimer);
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

// The first officer works a switch as the pilot clicks it: two steps up (right clicks) or down.
using SwitchHandler = int32_t (*)(MousePoint*, uint32_t);
void TwoSteps(SwitchHandler handler, bool up) {
  const uint32_t flags = up ? MOUSE_RIGHTSINGLE : 0u;
  handler(nullptr, flags);
  handler(nullptr, flags);
}
void LandingLights(bool up) {
  TwoSteps(LIGHT_LandingRightSwitch, up);
  TwoSteps(LIGHT_LandingLeftSwitch, up);
}

double ClimbRateFpm() { return SYS_Token(kTokenVerticalSpeed) * 60.0 * kFeetPerMetre / 256.0; }
bool Climbing() { return ClimbRateFpm() >= kClimbRateFpm && InAir(); }

// Gear up on the climb: the key as the pilot's and the taxi light two steps down.
void GearUpActions() {
  FS_TriggerKeyEvent(kKeyGearUp, 0);
  TwoSteps(LIGHT_TaxiSwitch, false);
}

// The air-data side the first officer reads: side 2 unless the third character of the MASTER
// gauge's parameters is '1', then side 1.
size_t FoSide() { return gPanelOption2 == 0 ? 1u : 0u; }

// The transition altitude of the primary plan's departure airport; 50000 ft where there is
// none (no airport, or a value of 0 or less).
int32_t DepartureTransitionAltitude() {
  const int32_t origin = FPLN_Primary.Origin;
  if (NAV_Records == nullptr || origin < 0 || origin >= NAV_RecordCount) return kNoTransitionAltitude;
  const int32_t altitude = NAV_Records[origin].Data[NAV_DATA_TRANSITION_ALT];
  return altitude > 0 ? altitude : kNoTransitionAltitude;
}

// The automatic checks of the idle state, with the FO actions option on and no request: each
// later match overrides an earlier one.
void AutomaticChecks(int32_t altitude, int32_t radioAltitude) {
  const bool ground = OnGround();
  const bool altitudes = altitude != kNoValue && gPrevAltitude != kNoValue;
  const bool radio = radioAltitude != kNoValue;
  if (altitudes && gPrevAltitude < kLightsOffAltitude && altitude >= kLightsOffAltitude &&
      (LIGHT_LandingLeft != 0 || LIGHT_Taxi != 0 || LIGHT_LandingRight != 0)) {
    CALL_FoState = kFoLightsOff;
  }
  if (altitudes && gPrevAltitude >= kLightsOnAltitude && altitude < kLightsOnAltitude &&
      (LIGHT_LandingLeft == 0 || LIGHT_LandingRight == 0)) {
    CALL_FoState = kFoLightsOn;
  }
  if (gFlag2250 != 0 && radio && radioAltitude < kGearDownRadioAltitude) CALL_FoState = kFoGearDown;
  const int32_t group = AFCAS_VerticalMode & kVerticalModeGroupMask;
  if (radio && radioAltitude > kClimbThrustRadioAltitude && AFCAS_ThrustRating != AFCAS_RATING_CLB &&
      (group == kVerticalGroupTakeoff || group == kVerticalGroupGoAround)) {
    CALL_FoState = kFoClimbThrust;
  }
  if (N1(0) < 10.0 && N1(1) < 10.0) {
    gTaxiDone = 0;
  } else if (ground && gTaxiDone == 0 && SYS_Token(kTokenGroundSpeed) > kTaxiGroundSpeed) {
    CALL_FoState = kFoTaxi;
  }
  if (ground && Speed() < kAfterLandingSpeed && gAfterLanding == 0 &&
      GEO_AngleDiffAbs(static_cast<float>(SYS_Token(kTokenHeading)), gStoredHeading) > kAfterLandingTurn) {
    CALL_FoState = kFoAfterLanding;
  }
  if (InAir() && gTransitionDone == 0) {
    const size_t side = FoSide();
    const int32_t sideAltitude = ADS_AirData[side].Altitude;
    if (sideAltitude != kNoValue && BARO_StdFlags[side] == 0 &&
        (sideAltitude > DepartureTransitionAltitude() || sideAltitude > kTransitionCeiling)) {
      CALL_StdCalloutLatch = 1;
      AFCAS_RequestFoCallout(kFoStd);
      gTransitionDone = 1;
    }
  } else if (ground) {
    gTransitionDone = 0;
  }
}

void FoIdle() {
  int32_t request = AFCAS_FoCalloutRequest;
  if (request < 0 || request > kFoStateLast) {
    // A request that names no state is dropped.
    LOG_Write("CALL: callout request out of range dropped");
    AFCAS_RequestFoCallout(0);
    request = 0;
  }
  CALL_FoState = request;
  gFoTimer = 90;
  const int32_t radioAltitude = ADS_RadioAltitude[0];
  const bool ground = OnGround();
  if (radioAltitude != kNoValue && radioAltitude > kArmGearDownRadioAltitude) gFlag2250 = 1;
  if (ground) gFlag2250 = 0;
  if (InAir()) gAfterLanding = 0;
  if (gPrevOnGround == 0 && ground) gStoredHeading = static_cast<float>(SYS_Token(kTokenHeading));
  gPrevOnGround = ground ? 1 : 0;
  const int32_t altitude = ADS_AirData[0].Altitude;
  if (request == 0 && CALL_FoActionsOn != 0) AutomaticChecks(altitude, radioAltitude);
  gPrevAltitude = altitude;
}

// The V1, VR and V2 callouts (states 12 to 14), each after the previous callout.
void VSpeedCallout(int32_t state) {
  const int32_t vSpeed = state == 12 ? CDU_V1Speed : state == 13 ? CDU_VRSpeed : CDU_V2Speed;
  if (vSpeed >= kVSpeedFloor && Speed() < vSpeed) {
    RuleB();
    return;
  }
  if (vSpeed >= kVSpeedFloor) PlayFo(75 + (state - 12));
  CALL_FoState = state + 1;
  gFoTimer = 720;
  RuleB();
}

// Gear down on the approach: below 195 kt, or at once when the gear is already down.
void GearDown() {
  gFlag2250 = 0;
  if (LGS_GearDownLocked != 0) {
    gLastFoSound = kSoundGearDown;  // nothing to say: the gear is down
  } else if (Speed() < kGearDownSpeed) {
    if (CALL_FoActionsOn != 0) {
      PlayFo(kSoundGearDown);
      FS_TriggerKeyEvent(kKeyGearDown, 0);
      TwoSteps(LIGHT_TaxiSwitch, true);
    }
  } else {
    RuleB();
    return;
  }
  CALL_FoState = 36;
  gFoTimer = kFoDoneTimer;
  RuleB();
}

// Lift dumpers armed after the gear is down.
void ArmLiftDumpers() {
  if (CALL_FoActionsOn != 0 && HYDR_LiftDumperState == HYDR_LD_OFF) {
    PlayFo(99);
    HYDR_ToggleLiftDumperArm();
  }
  Done(Speed() < kRuleBSpeed ? 0 : 359);
}

void GoAround() {
  CALL_FoState = 15;
  gFoTimer = kFoDoneTimer;
  const bool actions = CALL_FoActionsOn != 0;
  if (HYDR_FlapIndex[0] < 4) {
    PlayFo(100);
    if (actions) FS_TriggerKeyEvent(kKeyFlapsUp, 0);
  } else {
    PlayFo(101);
    if (actions) {
      FS_TriggerKeyEvent(kKeyFlapsOneUp, 0);
      FS_TriggerKeyEvent(kKeyFlapsOneUp, 0);
    }
  }
}

// The first officer's cleanup on the taxi out.
void TaxiActions() {
  if (CALL_FoActionsOn != 0) {
    PlayFo(106);
    if (AFCAS_ThrustMode == 0) AFCAS_AtsButton(nullptr, MOUSE_LEFTSINGLE);
    if (HYDR_ControlLock != 0) HYDR_ControlLockSwitch(nullptr, MOUSE_LEFTSINGLE);
    TwoSteps(LIGHT_TaxiSwitch, true);
    if (HYDR_LiftDumperState == HYDR_LD_OFF) HYDR_ToggleLiftDumperArm();
  }
  gTaxiDone = 1;
  Done(kFoDoneTimer);
}

// Passing the transition altitude: standard setting, climb thrust and TCAS above.
void StdActions() {
  if (CALL_FoActionsOn != 0 && InAir()) {
    PlayFo(107);
    const size_t side = FoSide();
    if (BARO_StdFlags[side] == 0) (side == 1 ? BARO_StdButtonRight : BARO_StdButtonLeft)(nullptr, MOUSE_LEFTSINGLE);
    MFDS_TrpClbButton(nullptr, MOUSE_LEFTSINGLE);
    for (int i = 0; i < 2 && XPNDR_Units[0].TcasRange != kTcasAbove; ++i) {
      XPNDR_RangeSelector(nullptr, MOUSE_LEFTSINGLE);
    }
  }
  CALL_StdCalloutLatch = 0;
  gTaxiDone = 1;
  Done(kFoDoneTimer);
}

void TakeoffConfigActions() {
  if (CALL_FoActionsOn != 0) {
    PlayFo(108);
    LandingLights(true);
    TwoSteps(LIGHT_StrobeSwitch, true);
  }
  gTaxiDone = 1;
  Done(kFoDoneTimer);
}

void AfterLandingActions() {
  if (CALL_FoActionsOn != 0 && OnGround()) {
    PlayFo(109);
    LandingLights(false);
    TwoSteps(LIGHT_StrobeSwitch, false);
    if (HYDR_ControlLock == 0) HYDR_ControlLockSwitch(nullptr, MOUSE_LEFTSINGLE);
    FS_TriggerKeyEvent(kKeyFlapsUp, 0);
    FS_TriggerKeyEvent(kKeySpeedBrakesIn, 0);
    for (int i = 0; i < kXpndrKnobSteps && XPNDR_Units[static_cast<size_t>(XPNDR_Selected)].TcasKnob > 0; ++i) {
      XPNDR_ModeKnobDown(nullptr, MOUSE_LEFTSINGLE);
    }
  }
  gAfterLanding = 1;
  Done(kFoDoneTimer);
}

constexpr std::array<int32_t, 18> kSingleSounds = {110, 111, 80, 81, 82, 83, 84, 85, 86,
                                                   87,  90,  92, 91, 93, 94, 95, 88, 89};

// The sound of single callout `state` (17 to 34, 41, 42), 0 for any other state.
int32_t SingleSound(int32_t state) {
  if (state >= 17 && state <= 34) return kSingleSounds[static_cast<size_t>(state - 17)];
  if (state == 41 || state == 42) return state == 41 ? 102 : 103;
  return 0;
}

void StepFo() {
  const int32_t state = CALL_FoState;
  const bool actions = CALL_FoActionsOn != 0;
  // A single callout waits while its own sound plays; the steps that speak after a callout
  // wait for the last one to end.
  const int32_t single = SingleSound(state);
  const bool afterLast = state == 1 || (state >= 3 && state <= 5) || (state >= 7 && state <= 9) ||
                         (state >= 11 && state <= 16) || state == 36 || state == 38;
  if (single != 0 ? Playing(single) : afterLast && Playing(gLastFoSound)) return;
  switch (state) {
    case 0: FoIdle(); break;
    case 1:
      CALL_FoState = 0;
      AFCAS_RequestFoCallout(0);
      break;
    case 2:
    case 6:
      PlayFo(state == 2 ? 67 : 71);
      CALL_FoState = state + 1;
      gFoTimer = state == 2 ? 89 : 90;
      break;
    case 3:
    case 7:
    case 4:
    case 8:
    case 5:
    case 9: {
      // Engine start: start valve, oil pressure, then N2 of the engine the sequence started.
      const auto e = static_cast<size_t>(state < 6 ? 0 : 1);
      const int32_t step = state < 6 ? state - 3 : state - 7;
      if (step == 0 && SYS_Token(kTokenStartValve[e]) > 1.0) {
        PlayFo(68);
        CALL_FoState = state + 1;
        gFoTimer = 359;
      } else if (step == 1 && SYS_Token(kTokenOilPressure[e]) > 275.0) {
        PlayFo(69);
        CALL_FoState = state + 1;
        gFoTimer = 89;
      } else if (step == 2 && SYS_Token(kTokenN2[e]) > 20.0) {
        PlayFo(state == 5 ? 70 : 72);
        Done(89);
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
    case 14: VSpeedCallout(state); break;
    case 15:
      if (Climbing() && ADS_HeightAboveGround > 30.0) {
        if (actions) {
          GearUpActions();
          PlayFo(78);
        } else {
          PlayFo(112);
        }
        CALL_FoState = 16;
        gFoTimer = kFoDoneTimer;
      }
      RuleB();
      break;
    case 16: {
      const int32_t goAroundSpeed = ADS_AirData[0].TakeoffSpeed;
      const int32_t radioAltitude = ADS_RadioAltitude[0];
      if (goAroundSpeed != kNoValue && Speed() >= goAroundSpeed - 10 && radioAltitude != kNoValue &&
          radioAltitude > kFlapsUpRadioAltitude) {
        if (actions) FS_TriggerKeyEvent(kKeyFlapsUp, 0);
        PlayFo(79);
        Done(kFoDoneTimer);
      } else {
        RuleB();
      }
      break;
    }
    case 35: GearDown(); break;
    case 36: ArmLiftDumpers(); break;
    case 37: GoAround(); break;
    case 38:
      if (Climbing()) {
        if (actions) {
          PlayFo(78);
          GearUpActions();
          CALL_FoState = 16;
        } else {
          PlayFo(112);
          Done(90);
        }
      }
      RuleB();
      break;
    case kFoLightsOff:
      if (!actions) break;  // waits for the option
      PlayFo(96);
      TwoSteps(LIGHT_TaxiSwitch, false);
      LandingLights(false);
      Done(kFoDoneTimer);
      break;
    case kFoLightsOn:
      if (!actions) break;  // waits for the option
      PlayFo(97);
      LandingLights(true);
      Done(kFoDoneTimer);
      break;
    case kFoClimbThrust:
      if (actions) {
        PlayFo(104);
        MFDS_TrpClbButton(nullptr, MOUSE_LEFTSINGLE);
      }
      Done(kFoDoneTimer);
      break;
    case kFoTaxi: TaxiActions(); break;
    case kFoStd: StdActions(); break;
    case 46: TakeoffConfigActions(); break;
    case kFoAfterLanding: AfterLandingActions(); break;
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
      PlayFo(113 + (state - 48));
      CALL_FoState = 1;
      break;
    default:
      if (single != 0) Single(single);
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

void OnInstall(const GaugeHeader* gauge) {
  LOG_Write("CALL install...");
  constexpr size_t kPanelOption2 = 2;
  gPanelOption2 = FS_GaugeParameterChar(gauge, kPanelOption2) == '1' ? 1 : 0;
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

int32_t CALL_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(gauge); break;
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
