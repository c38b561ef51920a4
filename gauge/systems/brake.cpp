/*
 * Brakes, autobrake and the host key-event hook.
 *
 * The brakes are the host's: this module heats and cools the brake temperatures from the pedals
 * (tokens 320, 321), the ground speed and the gross weight, spends the brake accumulator while
 * both hydraulic systems are unpressurised (4500 psi x 10 an application; the hydraulics charge it
 * to 29900), lists "ANTI SKID INOP" and the " PARK BRAKE SET" memo, and runs the autobrake:
 * the selector (0 take-off, 1 off, 2 to 4 landing), armed for take-off on the ground or for
 * landing in the air, braking through the host's brake keys (66387, 66388, or pulses of 65588 with
 * the pulse setting of "abs.val") until the pilot brakes, the thrust comes up or the aircraft
 * stops. Without DC power or hydraulic system 2 the selector falls back to off.
 *
 * The host calls BRAKE_KeyEventHook for every key event. The crew's events (not marked as sent
 * by this module) go to the linked simulator; then each is routed to what it moves: speed
 * brakes, flap lever, trims, autothrottle, disconnect bar, baro, anti-ice. The host has already
 * acted on the event, so where the aircraft forbids it the hook sends the compensating event
 * (the opposite trim key, the flaps back where they are, the same toggle again).
 *
 * Pulse mode leaves the autobrake's landing positions to this module: position 2 pulses every
 * fourth call, position 3 every third.
 */
#include "systems/brake.h"

#include <algorithm>
#include <cmath>

#include "core/calibration.h"
#include "core/fs.h"
#include "core/ic.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "core/units.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/baro.h"
#include "guidance/fac.h"
#include "guidance/mfds.h"
#include "systems/antiice.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/hydr.h"
#include "systems/lgs.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

int32_t BRAKE_AccumulatorPressure = 0;
int32_t BRAKE_AutobrakeSelector = kAutobrakeOff;
std::array<int32_t, kAutobrakePositions> BRAKE_AutobrakeValues = {16300, -16383, 4096, 10000, 16300};
int32_t BRAKE_AutobrakeState = BRAKE_AB_OFF;
int32_t BRAKE_PedalOverride = 0;
std::array<double, 2> BRAKE_Temperature{};
int32_t BRAKE_TrimHoldCounter = 0;

namespace {

constexpr char kModule[] = "BRAKE";

int32_t gFaultLight = 0;
int32_t gApplicationCounted = 0;
int32_t gBrakesReleased = 1;
std::array<int32_t, 2> gHeatCounter{};
int32_t gTrimStartDelay = 18;
double gLastTick = -1.0;
int32_t gPulseCounter = 0;
int32_t gParkMemoShown = 0;
int32_t gAntiSkidListed = 0;
// The hook's user data: the module's data word.
int32_t gModuleData = 0;
// The gross weight the weight gauge shows ("XML_WEIGHT_GW", kilograms), which the brake
// temperatures take; registering the name again looks the framework's id up.
int32_t gGrossWeightVar = -1;

constexpr const char16_t* kParkBrakeMemo = u" PARK BRAKE SET";
constexpr const char16_t* kAntiSkidText = u"ANTI SKID INOP";

// Host tokens.
constexpr int32_t kTokenTick = 1;
constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenSpeed = 61;         // knots
constexpr int32_t kTokenGroundSpeed = 832;  // m/s
constexpr int32_t kTokenThrottle1 = 128;
constexpr int32_t kTokenThrottle2 = 163;
constexpr std::array<int32_t, 2> kTokenPedal = {320, 321};
constexpr int32_t kTokenParkingBrake = 323;
constexpr std::array<int32_t, 2> kTokenMainGear = {333, 334};  // 0 up

// Host key events.
constexpr int32_t kKeyBrakeLeft = 66387;
constexpr int32_t kKeyBrakeRight = 66388;
constexpr int32_t kKeyBrakePulse = 65588;
constexpr int32_t kKeyAccumulatorEmpty = 66310;
constexpr int32_t kKeyTrimNoseUp = 65615;
constexpr int32_t kKeyTrimNoseDown = 65607;

// Sounds.
constexpr int32_t kSoundTrimWheel = 23;
constexpr int32_t kSoundLever = 46;
constexpr int32_t kSoundSelector = 47;
constexpr int32_t kSoundFlapLever = 49;

constexpr int32_t kBrakeRelease = -16383;
constexpr int32_t kPulseReset = -16384;
constexpr int32_t kPulseEveryCall = 16300;
constexpr int32_t kPedalMargin = 100;
constexpr double kParkBrakeApplied = 100.0;
constexpr int32_t kAccumulatorApplication = 4500;
constexpr int32_t kAccumulatorEmpty = 1000;
constexpr int32_t kWheelChocksN1 = 10;  // tenths of a percent
constexpr double kAutobrakeSpeed = 44.0;  // m/s
constexpr int32_t kTrimHoldTicks = 9;
constexpr int32_t kTrimDelayGround = 18;
constexpr int32_t kTrimDelayAir = 45;

// Brake temperature model.
constexpr double kKnotsPerMetrePerSecond = 3600.0 / 1852.0;
constexpr double kWeightFloor = 24.0;
constexpr double kHeatScale = 2000000.0;
constexpr double kHeatLoss = 1000.0;
constexpr double kCoolDivisor = 30000.0;
constexpr double kGearCoolingPerKnot = 1.0 / 250.0;
constexpr int32_t kHeatStep = 100;
constexpr int32_t kHeatCounterMax = 14000;

enum BrakeVar : int {
  VAR_SWITCH_POS = 0,
  VAR_FAIL_LIGHT,
  VAR_TEMP_L,
  VAR_TEMP_R,
  VAR_ACCU,
  VAR_ASKID_TEST,
  VAR_WHEEL_CHOCKS,
  VAR_PARKED_COVERS,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "ADS_Switch_Pos", "ADS_Fail_Light", "XML_BRAKE_TEMP_L", "XML_BRAKE_TEMP_R", "XML_BRAKE_ACCU", "XML_ASKID_TEST",
    // The framework's model variables: registering them again looks their ids up.
    "WheelChoks", "ParkedCovers"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }
void PublishSelector() { Publish(VAR_SWITCH_POS, BRAKE_AutobrakeSelector); }
void PublishFaultLight() { Publish(VAR_FAIL_LIGHT, ELEC_DcBusAnyPowered != 0 ? gFaultLight : 0); }

bool OnGround() { return SYS_Token(kTokenOnGround) == 1.0; }
bool PedalPressed(int side) {
  const int32_t calib = side == 0 ? CAL_BrakeCalibLeft : CAL_BrakeCalibRight;
  return SYS_HostToken(kTokenPedal[side]) > calib + kPedalMargin;
}
bool HydraulicsLost() { return HYDR_Sys1Pressure == 0 && HYDR_Sys2Pressure == 0; }

void SendBothBrakes(int32_t value) {
  FS_SendOwnKeyEvent(kKeyBrakeLeft, static_cast<uint32_t>(value));
  FS_SendOwnKeyEvent(kKeyBrakeRight, static_cast<uint32_t>(value));
}
void ReleaseBrakes() {
  if (SET_AbsSetting == 0) SendBothBrakes(kBrakeRelease);
}

// The selector back to off and the autobrake disarmed.
void Disarm() {
  BRAKE_AutobrakeState = BRAKE_AB_OFF;
  BRAKE_AutobrakeSelector = kAutobrakeOff;
  SND_Play(kSoundSelector, 0);
  PublishSelector();
}
void FallBackToOff() {
  if (BRAKE_AutobrakeSelector != kAutobrakeOff) SND_Play(kSoundSelector, 0);
  BRAKE_AutobrakeSelector = kAutobrakeOff;
  PublishSelector();
  BRAKE_AutobrakeState = BRAKE_AB_OFF;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

void BRAKE_PowerChanged() {
  if (ELEC_DcBusAnyPowered == 0) FallBackToOff();
  if (HYDR_Sys2Pressure == 0) FallBackToOff();
}

void BRAKE_ChargeAccumulator() {
  if (BRAKE_AccumulatorPressure == 0) FS_SendOwnKeyEvent(kKeyAccumulatorEmpty, 0);
  BRAKE_AccumulatorPressure = kBrakeAccumulatorCharged;
}

void BRAKE_AccumulatorField(PanelStateFile& file) {
  STATE_CheckedField(file, BRAKE_AccumulatorPressure, 0, kBrakeAccumulatorCharged, kModule, "accumulator pressure");
}

void BRAKE_ApplyBrakes(int32_t value) {
  if (SET_AbsSetting == 0) return SendBothBrakes(value);
  if (value == kPulseReset) {
    gPulseCounter = 0;
    return;
  }
  // Calls between two pulses: none at full braking, 2 (every third call) for position 3's value
  // and 0x2000, 3 (every fourth) for position 2's and 0x3000; other values do not pulse.
  int32_t gap = -1;
  if (value == kPulseEveryCall) gap = 0;
  if (value == 0x2000 || value == BRAKE_AutobrakeValues[3]) gap = 2;
  if (value == 0x3000 || value == BRAKE_AutobrakeValues[2]) gap = 3;
  if (gap < 0) return;
  if (gap > 0 && gPulseCounter > 0) {
    --gPulseCounter;
    return;
  }
  FS_SendOwnKeyEvent(kKeyBrakePulse, 1);
  gPulseCounter = gap;
}

namespace {

// The trim-wheel noise: it starts once the trim has run for the start delay, in host ticks.
void TrimWheelSound() {
  const double tick = SYS_Token(kTokenTick);
  if (tick == gLastTick) return;
  gLastTick = tick;
  if (BRAKE_TrimHoldCounter > 0) {
    --BRAKE_TrimHoldCounter;
    gTrimStartDelay = std::max(gTrimStartDelay - 1, 0);
    if (gTrimStartDelay == 1) SND_Play(kSoundTrimWheel, 1);
    return;
  }
  if (SND_IsPlaying(kSoundTrimWheel) != 0) SND_Stop(kSoundTrimWheel, 1);
  gTrimStartDelay = OnGround() ? kTrimDelayGround : kTrimDelayAir;
}

void ModelVariables(double parkingBrake) {
  const bool enginesStopped = ENG_N1[0].value < kWheelChocksN1 && ENG_N1[1].value < kWheelChocksN1;
  SYS_PublishFlag(gVarIds[VAR_WHEEL_CHOCKS], parkingBrake > 0.0 && enginesStopped);
  SYS_PublishFlag(gVarIds[VAR_PARKED_COVERS], enginesStopped && ELEC_EssBusPowered == 0);
}

void Texts(double parkingBrake) {
  const bool noDc = ELEC_DcBusAnyPowered == 0 && ELEC_Dc1OrAcPowered == 0;
  SYS_SetStatusText(kAntiSkidText, gAntiSkidListed, noDc || HydraulicsLost());
  const bool park = parkingBrake > 0.0;
  if (park == (gParkMemoShown != 0)) return;
  SYS_SetMemo(kParkBrakeMemo, gParkMemoShown, park);
  MFDS_SelectPage(5, park ? 1 : 0);
}

// The lowest temperature a brake cools to: the outside air's, 0 while none is known.
double TemperatureFloor() {
  const int32_t sat = ANTIICE_OutsideAirTemp;
  return sat == kNoValue ? 0.0 : std::clamp(static_cast<double>(sat), -100.0, kBrakeTemperatureMax);
}

void Temperatures() {
  const double gross = FS_GetNamedVar(gGrossWeightVar);
  const double weight = std::isfinite(gross) ? std::max(gross, kWeightFloor) : kWeightFloor;
  double knots = SYS_HostToken(kTokenGroundSpeed) * kKnotsPerMetrePerSecond;
  if (knots < 1.0) knots = 0.0;
  const bool ground = OnGround();
  const double speed = SYS_Token(kTokenSpeed);
  const double floor = TemperatureFloor();
  for (int side = 0; side < 2; ++side) {
    double& t = BRAKE_Temperature[side];
    int32_t& counter = gHeatCounter[side];
    bool decay = true;
    if (PedalPressed(side) && ground) {
      counter += kHeatStep;
      t += knots * weight / kHeatScale - t / kHeatLoss;
      if (counter > kHeatCounterMax) {
        counter = kHeatCounterMax - 1;
        decay = false;
      }
    }
    if (decay) {
      if (counter != 0) --counter;
      else t -= t / kCoolDivisor;
    }
    if (SYS_Token(kTokenMainGear[side]) > 0.0) t -= speed * kGearCoolingPerKnot;
    if (!std::isfinite(t) || t <= floor) {
      t = floor;
      counter = 0;
    }
    t = std::min(t, kBrakeTemperatureMax);
  }
  Publish(VAR_TEMP_L, ELEC_AcBus1Powered != 0 ? BRAKE_Temperature[0] : 0.0);
  Publish(VAR_TEMP_R, ELEC_AcBus2Powered != 0 ? BRAKE_Temperature[1] : 0.0);
}

void Accumulator(double parkingBrake) {
  const bool applied = PedalPressed(0) || PedalPressed(1) || parkingBrake > kParkBrakeApplied;
  if (applied) {
    gBrakesReleased = 0;
    if (HydraulicsLost() && BRAKE_AccumulatorPressure != 0 && gApplicationCounted == 0) {
      BRAKE_AccumulatorPressure -= kAccumulatorApplication;
      gApplicationCounted = 1;
      if (BRAKE_AccumulatorPressure < kAccumulatorEmpty) {
        BRAKE_AccumulatorPressure = 0;
        FS_SendOwnKeyEvent(kKeyAccumulatorEmpty, 0);
      }
    }
  } else {
    gApplicationCounted = 0;
    if (gBrakesReleased == 0) {
      gBrakesReleased = 1;
      ReleaseBrakes();
    }
  }
  Publish(VAR_ACCU, ELEC_DcBus1Powered != 0 ? BRAKE_AccumulatorPressure : 0);
}

int32_t SelectedValue() {
  return BRAKE_AutobrakeValues[static_cast<size_t>(std::clamp(BRAKE_AutobrakeSelector, 0, kAutobrakeMax))];
}

void Autobrake() {
  const bool ground = OnGround();
  const double speed = SYS_HostToken(kTokenGroundSpeed);
  const double lever1 = SYS_HostToken(kTokenThrottle1);
  const double lever2 = SYS_HostToken(kTokenThrottle2);
  const bool idle = lever1 <= CAL_ThrustCalib;
  switch (BRAKE_AutobrakeState) {
    case BRAKE_AB_OFF: gFaultLight = 0; break;
    case BRAKE_AB_ARMED_TAKEOFF:
      if (!ground) {
        Disarm();
      } else if (lever1 <= 0.0 && lever2 <= 0.0 && speed > kAutobrakeSpeed) {
        BRAKE_ApplyBrakes(SelectedValue());
        BRAKE_AutobrakeState = BRAKE_AB_BRAKING;
      }
      break;
    case BRAKE_AB_BRAKING:
      if (ground && idle && speed >= 1.0 && BRAKE_PedalOverride == 0) {
        if (SET_AbsSetting != 0) BRAKE_ApplyBrakes(SelectedValue());
      } else {
        if (ground) BRAKE_PedalOverride = 0;
        Disarm();
        ReleaseBrakes();
      }
      break;
    case BRAKE_AB_ARMED_LANDING:
      if (ground) BRAKE_AutobrakeState = BRAKE_AB_ARMED_LANDING_GROUND;
      break;
    case BRAKE_AB_ARMED_LANDING_GROUND:
      if (idle && speed > kAutobrakeSpeed) {
        BRAKE_ApplyBrakes(SelectedValue());
        BRAKE_AutobrakeState = BRAKE_AB_BRAKING;
      }
      break;
    case BRAKE_AB_FAULT:
      if (!ground) Disarm();
      break;
    default: break;
  }
}

void OnUpdate() {
  const double parkingBrake = SYS_HostToken(kTokenParkingBrake);
  TrimWheelSound();
  ModelVariables(parkingBrake);
  Texts(parkingBrake);
  Temperatures();
  Accumulator(parkingBrake);
  Autobrake();
  PublishFaultLight();
}

void PublishState() {
  PublishSelector();
  PublishFaultLight();
}

void OnInstall() {
  LOG_Write("BRAKE install...");
  FS_RegisterKeyEventHandler(BRAKE_KeyEventHook, &gModuleData);
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  gGrossWeightVar = FS_RegisterNamedVar("XML_WEIGHT_GW");
  PublishState();
}

void OnKill() {
  FS_UnregisterKeyEventHandler(BRAKE_KeyEventHook, &gModuleData);
  LOG_Write("BRAKE PANEL_SERVICE_PRE_KILL...");
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

void BrakeBlock(PanelStateFile& file) {
  STATE_CheckedField(file, gApplicationCounted, 0, 1, kModule, "application counted");
  STATE_CheckedField(file, BRAKE_AutobrakeState, BRAKE_AB_OFF, BRAKE_AB_FAULT, kModule, "autobrake state");
  STATE_CheckedField(file, BRAKE_AutobrakeSelector, 0, kAutobrakeMax, kModule, "autobrake selector");
  for (int32_t& value : BRAKE_AutobrakeValues) {
    STATE_CheckedField(file, value, -16384, 16384, kModule, "autobrake value");
  }
  STATE_CheckedField(file, gFaultLight, 0, 1, kModule, "fault light");
  STATE_CheckedField(file, BRAKE_PedalOverride, 0, 1, kModule, "pedal override");
}

}  // namespace

void BRAKE_SaveState(PanelStateFile& file) { BrakeBlock(file); }
void BRAKE_LoadState(PanelStateFile& file) { BrakeBlock(file); }

// ---------------------------------------------------------------------------------------------
// Key-event hook
// ---------------------------------------------------------------------------------------------

namespace {

// Vertical modes of take-off and go-around keep the speed brakes in.
bool TakeoffOrGoAround() {
  const int32_t group = AFCAS_VerticalMode & kVerticalModeGroupMask;
  return group == kVerticalGroupTakeoff || group == kVerticalGroupGoAround;
}
bool ClimbThrustGearUp() {
  return SYS_HostToken(kTokenThrottle1) > CAL_ThrustCalib + 5462 && LGS_GearDownLocked == 0;
}

void SpeedBrakeLever(int32_t lever, bool soundAlways) {
  const bool moved = HYDR_SetSpeedBrakeLever(lever);
  if (moved || soundAlways) SND_Play(kSoundLever, 0);
}

void FlapLever(int32_t lever, bool soundAlways) {
  const bool inRange = lever >= 0 && lever <= kHydrFlapLeverLast;
  const bool moved = HYDR_SetFlapLever(lever);
  if (moved || (soundAlways && inRange)) SND_Play(kSoundFlapLever, 0);
}

// The flap lever of the host's flap axis (-16383..16383).
int32_t FlapLeverOfAxis(int32_t value) {
  if (value < -9380) return 0;
  if (value < -3276) return 1;
  if (value < 3276) return 2;
  if (value < 9380) return 3;
  return 4;
}

// The crew's trim key: the host applies it while a stabiliser channel is powered with its trim
// channel engaged and the pilot flies; otherwise it is undone.
void TrimKey(int32_t eventId) {
  const bool stab1 = HYDR_SystemWords[0][HYDR_W_STAB] != 0 && FAC_TrimChannels[0] != 0;
  const bool stab2 = HYDR_SystemWords[1][HYDR_W_STAB] != 0 && FAC_TrimChannels[1] != 0;
  if ((stab1 || stab2) && AFCAS_ServoLink != 0) {
    BRAKE_TrimHoldCounter = kTrimHoldTicks;
    return;
  }
  BRAKE_TrimHoldCounter = 0;
  if (eventId == kKeyTrimNoseDown) FS_SendOwnKeyEvent(kKeyTrimNoseUp, 0);
  if (eventId == kKeyTrimNoseUp) FS_SendOwnKeyEvent(kKeyTrimNoseDown, 0);
}

// One anti-ice switch as the host's keys move it: a toggle key, optional on and off keys, and
// the set key (value not 0 on, 0 off), which the module sends with 1 before an off or a toggle.
struct AntiIceKeys {
  int32_t toggle, on, off, set;
  void (*operation)(int32_t mode);
};
constexpr std::array<AntiIceKeys, 4> kAntiIceKeys = {{
    {65571, 66029, 66030, 66031, ANTIICE_SetAirframe},
    {65858, 66072, 66073, 66074, ANTIICE_SetProbeHeat},
    {66484, -1, -1, 66488, ANTIICE_SetEngine1},
    {66485, -1, -1, 66489, ANTIICE_SetEngine2},
}};

// True when the event is one of the anti-ice keys, which it then acts on.
bool AntiIceKey(int32_t eventId, uint32_t value, bool selfSent) {
  for (const AntiIceKeys& keys : kAntiIceKeys) {
    if (eventId == keys.toggle) {
      FS_SendOwnKeyEvent(keys.set, 1);
      keys.operation(kAntiIceToggle);
    } else if (eventId == keys.on) {
      keys.operation(kAntiIceOn);
    } else if (eventId == keys.off || (eventId == keys.set && !selfSent && value == 0)) {
      FS_SendOwnKeyEvent(keys.set, 1);
      keys.operation(kAntiIceOff);
    } else if (eventId == keys.set) {
      if (!selfSent) keys.operation(kAntiIceOn);
    } else {
      continue;
    }
    return true;
  }
  return false;
}

// The crew's event to a control the aircraft may refuse: undone with `undo` while `powered` is 0.
void ChannelKey(bool powered, int32_t undo) {
  if (!powered) FS_SendOwnKeyEvent(undo, 0);
}

// Routes one event; `selfSent` says it was this module's own.
void Route(int32_t eventId, uint32_t value, bool selfSent) {
  const int32_t signedValue = static_cast<int32_t>(value);
  switch (eventId) {
    case kKeyBrakePulse:
    case kKeyBrakeLeft:
    case kKeyBrakeRight:
      if (!selfSent && BRAKE_AutobrakeState == BRAKE_AB_BRAKING) BRAKE_PedalOverride = 1;
      return;
    case 65589:
      SpeedBrakeLever(HYDR_SpeedBrakeLever == 0 ? 1 : 0, true);
      if (HYDR_SpeedBrakeLever != 0 && (ClimbThrustGearUp() || TakeoffOrGoAround())) HYDR_SetSpeedBrakeLever(0);
      return;
    case 66064:
      SpeedBrakeLever(1, false);
      if (ClimbThrustGearUp() || (TakeoffOrGoAround() && !OnGround())) HYDR_SetSpeedBrakeLever(0);
      return;
    case 66065: SpeedBrakeLever(0, false); return;
    case 65602:
    case 65604:
      if (AFCAS_AtsEprActive != 0 && AFCAS_ThrustEngaged != 0) {
        HYDR_SetThrottle(0);
        AFCAS_SetThrustMode(1);
      }
      return;
    case 65580:
    case 65791:
      AFCAS_DisconnectBar(nullptr, AFCAS_DisconnectHeld != 0 ? MOUSE_LEFTRELEASE : MOUSE_LEFTSINGLE);
      return;
    case 65584:
      BARO_CopyHostSetting(ADS_HostBaro);
      ADS_PublishBaroSetting();
      return;
    case 65860: AFCAS_AtsButton(nullptr, MOUSE_RIGHTSINGLE); return;
    case 65861: AFCAS_TogaButton(nullptr, MOUSE_LEFTSINGLE); return;
    default: break;
  }
  if (AntiIceKey(eventId, value, selfSent)) return;
  if (selfSent) return;  // every other row only takes the module's own events' marks
  switch (eventId) {
    case 65595: FlapLever(0, false); return;
    case 65603: FlapLever(kHydrFlapLeverLast, false); return;
    case 65758: FlapLever(HYDR_FlapLever + 1, true); return;
    case 65759: FlapLever(HYDR_FlapLever - 1, true); return;
    case 65597:
    case 65599:
    case 65601: FlapLever(HYDR_FlapLever, true); return;
    case 66534: FlapLever(FlapLeverOfAxis(signedValue), false); return;
    case 65607:
    case 65615:
    case 65706:
    case 65766: TrimKey(eventId); return;
    case 66224: FS_SendOwnKeyEvent(66224, value); return;
    case 66276: ChannelKey(HYDR_SurfacePowered[HYDR_AILERON] != 0, 66277); return;
    case 66277: ChannelKey(HYDR_SurfacePowered[HYDR_AILERON] != 0, 66276); return;
    case 66278: ChannelKey(HYDR_SurfacePowered[HYDR_RUDDER] != 0, 66279); return;
    case 66279: ChannelKey(HYDR_SurfacePowered[HYDR_RUDDER] != 0, 66278); return;
    default: return;
  }
}

}  // namespace

void BRAKE_KeyEventHook(int32_t eventId, uint32_t value, void* userData) {
  const bool selfSent = FS_TakeSelfSentMark(eventId);
  if (!selfSent && IC_GetState() >= IC_STATE_EXCHANGING) IC_FilterKeyEvent(eventId, value, userData);
  Route(eventId, value, selfSent);
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t BRAKE_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(); break;
    case PANEL_SERVICE_PRE_KILL: OnKill(); break;
    case PANEL_SERVICE_STATE_LOADED: PublishState(); break;
    case PANEL_SERVICE_PRE_UPDATE: OnUpdate(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse commands
// ---------------------------------------------------------------------------------------------

namespace {
// Arming for take-off on the ground: refused with the thrust up or a pedal pressed unless the
// parking brake holds the aircraft.
void ArmTakeoff() {
  if (ELEC_DcBusAnyPowered != 0 && HYDR_Sys2Pressure != 0) {
    BRAKE_AutobrakeSelector = kAutobrakeRto;
    SND_Play(kSoundSelector, 0);
  }
  const bool thrust = SYS_HostToken(kTokenThrottle1) > CAL_ThrustCalib;
  const bool parked = SYS_HostToken(kTokenParkingBrake) > 0.0;
  const bool refused = thrust || (!parked && (PedalPressed(0) || PedalPressed(1)));
  BRAKE_AutobrakeState = refused ? BRAKE_AB_FAULT : BRAKE_AB_ARMED_TAKEOFF;
  gFaultLight = refused ? 1 : 0;
}
}  // namespace

int32_t BRAKE_SelectorAnticlockwise(MousePoint*, uint32_t) {
  if (OnGround() && BRAKE_AutobrakeSelector == kAutobrakeOff) {
    ArmTakeoff();
  } else {
    if (BRAKE_AutobrakeSelector > kAutobrakeOff) {
      --BRAKE_AutobrakeSelector;
      SND_Play(kSoundSelector, 0);
    }
    if (BRAKE_AutobrakeSelector == kAutobrakeOff) {
      const bool braking = BRAKE_AutobrakeState == BRAKE_AB_BRAKING || BRAKE_AutobrakeState == BRAKE_AB_ARMED_LANDING_GROUND;
      if (braking) ReleaseBrakes();
      BRAKE_AutobrakeState = BRAKE_AB_OFF;
    }
  }
  BRAKE_PowerChanged();
  PublishSelector();
  PublishFaultLight();
  return 1;
}

int32_t BRAKE_SelectorClockwise(MousePoint*, uint32_t) {
  int32_t& selector = BRAKE_AutobrakeSelector;
  if (!OnGround()) {
    if (selector < kAutobrakeMax) {
      ++selector;
      BRAKE_AutobrakeState = BRAKE_AB_ARMED_LANDING;
      SND_Play(kSoundSelector, 0);
    }
  } else if (selector == 2 || selector == 3) {
    ++selector;
    SND_Play(kSoundSelector, 0);
  } else if (selector == kAutobrakeRto) {
    selector = kAutobrakeOff;
    BRAKE_AutobrakeState = BRAKE_AB_OFF;
    SND_Play(kSoundSelector, 0);
  }
  BRAKE_PowerChanged();
  PublishSelector();
  return 1;
}

int32_t BRAKE_AntiSkidTest(MousePoint*, uint32_t mouseFlags) {
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0) Publish(VAR_ASKID_TEST, ELEC_Dc1OrAcPowered != 0 ? 1.0 : 0.0);
  if ((mouseFlags & MOUSE_LEFTRELEASE) != 0) Publish(VAR_ASKID_TEST, 0.0);
  return 1;
}
