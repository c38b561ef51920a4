/*
 * Hydraulic power and flight controls.
 *
 * Two hydraulic systems, each fed by an engine-1 pump, an engine-2 pump and an electric pump
 * (AC bus 1 for system 1, AC bus 2 for system 2). A pump delivers while its switch is on and
 * its engine runs above 15 % N1 with its fire handle stowed (or, for the electric pump, its AC
 * bus is powered). HYDR_UpdatePumps recomputes the pumps on every bus recompute, pump switch,
 * fire handle and state load, never per frame; system 1 pressure charges the brake accumulator.
 * The pressure displays move 100 psi x 10 an update toward 29900 and 30100; a state load only
 * republishes them.
 *
 * Eight channel switches route the systems to the elevator, ailerons, rudder and the two
 * stabiliser channels. Each update the flight controls take the pilot's axes from FSUIPC
 * (0x3328, 0x332A, 0x332C) or, while an autopilot drives, the autoflight's servo commands; an
 * unpowered channel halves its surface (the ailerons also lose authority below 220 kt) and
 * every hundred of ice halves it once more. The surfaces go to FSUIPC 0x0BB2, 0x0BB6 and 0x0BBA,
 * and 0x310A tells the host which of them this module wrote (bit 0 elevator, 1 aileron, 2 rudder;
 * with a ControlSelect.val option the pilot's axis of that surface is left to the host).
 *
 * The same update runs the stall warning and stick pusher, the throttle limits (control lock,
 * reverse gate), nose-wheel steering, the flaps from the host's flap handle (detents 8, 15, 25
 * and 42 degrees) with " FLAP DISAGREE" 180 updates after the lever and the flaps part, the
 * stabiliser trim and its alternate switch, the lift dumpers with " LIFT DUMPER OUT" and the
 * speed brakes, whose commanded value the host is told only when it differs from its own.
 *
 * Published: the switch, light and display variables, the model animations and the manual-
 * reversion status texts; the annunciator panel's low-pressure and flap-disagree words.
 *
 * The panel link reads the position block, the three axes, the throttle word and the trim word
 * (IC_SetControlSources). On a linked seat without the controls the stall warning, the surfaces
 * and the throttle are skipped: the link writes the leader's axes, throttle and trim into these
 * words and itself sends HYDR_ControlOutput and the trim word to the host (core/ic.cpp).
 */
#include "systems/hydr.h"

#include <algorithm>
#include <cmath>

#include "core/calibration.h"
#include "core/fs.h"
#include "core/ic.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "core/units.h"
#include "fms/geodesy.h"
#include "platform/fsuipc/fsuipc.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/fac.h"
#include "systems/antiice.h"
#include "systems/brake.h"
#include "systems/elec.h"
#include "systems/fire.h"
#include "systems/lgs.h"
#include "systems/sap.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

std::array<std::array<int32_t, HYDR_SYSTEM_WORD_COUNT>, kHydrSystemCount> HYDR_SystemWords = {{
    {1, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 0, 0, 0, 0, 0, 0},
}};
int32_t& HYDR_Sys1Pressure = HYDR_SystemWords[0][HYDR_W_PRESSURE];
int32_t& HYDR_Sys2Pressure = HYDR_SystemWords[1][HYDR_W_PRESSURE];
std::span<int32_t, kHydrChannelCount> HYDR_SurfacePowered{&HYDR_SystemWords[0][HYDR_W_ELEVATOR], kHydrChannelCount};
std::array<int32_t, kHydrSystemCount> HYDR_DisplayedPressure{};

int32_t HYDR_ControlLock = 0;
int32_t HYDR_ControlLockLatch = 0;
std::array<int16_t, HYDR_AXIS_COUNT> HYDR_AxisInput{};
std::array<int16_t, HYDR_AXIS_COUNT> HYDR_ControlOutput{};

std::array<int32_t, 2> HYDR_FlapIndex{};
float HYDR_FlapFraction = 0.0f;
int32_t HYDR_FlapAngle = kHydrNoFlapAngle;
int32_t HYDR_FlapLever = 0;
int32_t HYDR_FlapKeySent = 0;
float HYDR_StabTrim = 0.0f;
std::array<float, 2> HYDR_TakeoffBand = {0.0f, 6.0f};

int32_t HYDR_SpeedBrakeLever = 0;
int32_t HYDR_SpeedBrakePosition = 0;
int32_t HYDR_LiftDumperState = HYDR_LD_OFF;
int32_t HYDR_ParkingBrake = 0;

namespace {

constexpr char kModule[] = "HYDR";

// Switches: pumps (system 1 engine 1, engine 2, electric, then system 2) and flight-control
// channels (system 1 elevator, aileron, rudder, stabiliser, then system 2); 1 on.
constexpr int kPumpCount = 6;
constexpr int kChannelSwitchCount = 8;
constexpr int kPumpsPerSystem = 3;
constexpr int kChannelsPerSystem = 4;
std::array<int32_t, kPumpCount> gPumpSwitch = {1, 1, 1, 1, 1, 1};
std::array<int32_t, kChannelSwitchCount> gChannelSwitch = {1, 1, 1, 1, 1, 1, 1, 1};

// Pressures and their texts (four digits and the end) and the constant quantity texts.
using PressureText = std::array<char, 5>;
using QuantityText = std::array<char, 4>;
std::array<int32_t, kHydrSystemCount> gTargetPressure{};
std::array<PressureText, kHydrSystemCount> gPressureText = {{{'0', '0', '0', '0', '\0'}, {'0', '0', '0', '0', '\0'}}};
constexpr std::array<QuantityText, kHydrSystemCount> kQuantityText = {{{'1', '0', '0', '\0'}, {' ', '9', '8', '\0'}}};
constexpr int32_t kPressureStep = 100;
constexpr int32_t kPressureShownMax = 31000;
constexpr int32_t kLowPressure = 25000;

// Axis inputs as the block keeps them (elevator, aileron, rudder, elevator trim), the autoflight
// commands last applied and the surface outputs with their spare words.
int16_t gTrimAxis = 0;
// The throttle lever as the panel link sends it to the seat without the controls.
int16_t gThrottleWord = 0;
std::array<int16_t, 4> gAutoflightCommand{};
int16_t gOutputSpare = 0;
// The 36-byte position block (FSUIPC 0x0560) read each update for the panel link.
std::array<uint8_t, 36> gPositionBlock{};

// Stall warning and stick pusher.
int32_t gPusherCommand = 0;
int32_t gPusherDisconnect = 0;
bool gShakerSounding = false;

// Flaps, trim and the alternate stabiliser switch.
int32_t gFlapStepRequest = 0;
int32_t gFlapDisagreeDelay = 0;
int32_t gAltStabSwitch = 0;
int32_t gAltStabRepeat = 0;

// Lift dumpers.
int32_t gLiftDumperOffSwitch = 0;
int32_t gLiftDumperGuard = 0;
int32_t gLiftDumperTarget = 0;
int32_t gLiftDumperPosition = 0;
int32_t gLiftDumperPressureSeen = 0;
int32_t gLiftDumperMemoShown = 0;

// Speed brakes and throttle.
int32_t gSpeedBrakeTarget = 0;
int32_t gSpeedBrakeRate = 0;
int32_t gSpeedBrakeStowCount = 0;
int32_t gLastThrottleSent = 0;
double gThrottleDisplay = 0.0;

// Listed flags of the manual-reversion texts (elevator, aileron, rudder, stabiliser).
std::array<int32_t, 4> gManualListed{};
constexpr std::array<const char16_t*, 4> kManualTexts = {u"EL MANUAL", u"AIL MANUAL", u"RUD MANUAL",
                                                          u"STAB TRIM SWS INOP"};
constexpr const char16_t* kLiftDumperMemo = u" LIFT DUMPER OUT";

int32_t gFlapDisagreeActive = 0;
int32_t gStickPusherActive = 0;
AlertRecord gFlapDisagreeAlert = {u" FLAP DISAGREE", 0x5C6, 0, kAlertLevelCaution2,
                                  kAlertEnginePage | kAlertMasterCaution, nullptr,
                                  &SAP_AnnunciatorWords[kSapFlapDisagree], &gFlapDisagreeActive};
AlertRecord gStickPusherAlert = {u" STICK PUSHER", 0x8E7, 0, kAlertLevelCaution2,
                                 kAlertEnginePage | kAlertMasterCaution, nullptr, nullptr, &gStickPusherActive};

// Host tokens.
constexpr int32_t kTokenOnGround = 60;      // 1.0 on the ground
constexpr int32_t kTokenSpeed = 61;         // knots
constexpr int32_t kTokenGroundSpeed = 832;  // m/s
constexpr int32_t kTokenThrottle1 = 128;
constexpr int32_t kTokenThrottle2 = 163;
constexpr std::array<int32_t, 2> kTokenN1 = {626, 645};  // percent
constexpr int32_t kTokenElevator = 782;
constexpr int32_t kTokenElevatorTrim = 783;  // radians
constexpr int32_t kTokenAileron = 784;
constexpr int32_t kTokenRudder = 786;
constexpr int32_t kTokenFlapHandle = 329;    // 0..16383
constexpr int32_t kTokenSpeedBrake = 325;    // 0..16383
constexpr int32_t kTokenParkingBrake = 323;  // 0 released

// FSUIPC offsets.
constexpr uint32_t kOffsetDisconnect = 0x310A;   // 1 byte: the axes this module writes
constexpr std::array<uint32_t, HYDR_AXIS_COUNT> kOffsetAxis = {0x3328, 0x332A, 0x332C};
constexpr std::array<uint32_t, HYDR_AXIS_COUNT> kOffsetSurface = {0x0BB2, 0x0BB6, 0x0BBA};
constexpr uint32_t kOffsetPositionBlock = 0x0560;
constexpr uint8_t kDisconnectAll = 0x0F;          // elevator, aileron, rudder, throttle

// Host key events.
constexpr int32_t kKeyThrottleCut = 65604;
constexpr int32_t kKeyTrimNoseUp = 65615;
constexpr int32_t kKeyTrimNoseDown = 65607;
constexpr int32_t kKeyFlapsIncrement = 65758;
constexpr int32_t kKeyFlapsDecrement = 65759;
constexpr int32_t kKeyFlapsSet = 65698;
constexpr int32_t kKeySpeedBrakeSet = 66382;
constexpr int32_t kKeySpeedBrakeSync = 66067;
constexpr int32_t kKeyParkingBrake = 65752;  // the host's parking brake: set or released in turn

// Sounds.
constexpr int32_t kSoundStall = 105;
constexpr int32_t kSoundLever = 46;
constexpr int32_t kSoundSwitch = 48;

// Surface limits and scales.
constexpr int32_t kAxisFull = 16383;
constexpr int32_t kPusherDown = -16383;
constexpr int32_t kLockAxisThreshold = -12000;
constexpr int32_t kIceStepUnits = 100;
constexpr int kMaxShift = 15;  // a 16-bit command is gone after 15 halvings
constexpr double kAileronFullSpeedKt = 220.0;
constexpr double kElevatorAnimation = 37549.0;
constexpr double kAileronAnimation = 46936.0;
constexpr double kRudderAnimation = 28446.0;

// Throttle.
constexpr int32_t kThrottleClimbMargin = 5462;
constexpr int32_t kThrottleIdleMargin = 100;
constexpr int32_t kLockThrottleLimit = 4096;
constexpr int32_t kLockThrottleRemembered = 2730;
constexpr double kThrottleDisplayLag = 15.0;
constexpr double kLeverPercent = 100.0 / 16384.0;

// Flaps: the handle's detents (8, 15, 25 and 42 degrees) and the flaps' full angle.
constexpr std::array<double, 5> kFlapDetents = {0.0, 3120.8, 5851.5, 9752.4, 16383.0};
constexpr std::array<int32_t, 5> kFlapSegment = {0, 0, 1, 2, 3};
constexpr double kFlapFullDeg = 42.0;
constexpr double kFlapHandleFull = 16384.0;
constexpr int32_t kFlapDisagreeUpdates = 180;
constexpr int32_t kFlapLeverStep = 0x1000;
// The host handle positions of the flap angles the flaps stand at: above 35 degrees the last
// detent, above 20, 12 and 4 the ones below.
constexpr std::array<double, 4> kFlapAngleDetentFloor = {4.0, 12.0, 20.0, 35.0};

// Stabiliser trim: degrees per radian and the model's animation scale.
constexpr double kDegreesPerRadian = 360.0 / 6.28318;
constexpr double kTrimAnimation = 9900.0 / 0.174533;
constexpr int32_t kAltStabRepeatUpdates = 10;

// Nose-wheel steering: above 20 kt the deflection is divided by up to 10.
constexpr double kKnotsPerMetrePerSecond = 3600.0 / 1852.0;
constexpr double kSteeringFullSpeedKt = 20.0;
constexpr int kSteeringDivisorMax = 10;

// Lift dumpers and speed brakes.
constexpr int32_t kSurfaceFull = 16383;
constexpr int32_t kLiftDumperStep = 911;
constexpr int32_t kLiftDumperSeenBand = 1822;
constexpr double kLiftDumperArmSpeed = 26.0;  // m/s
constexpr int32_t kSpeedBrakeRate = 342;
constexpr int32_t kSpeedBrakeUnpoweredRate = 8;
constexpr double kSpeedBrakeManualRate = 42.0 / 320.0;  // per knot
constexpr int32_t kSpeedBrakeStowUpdates = 15;
constexpr int32_t kSpeedBrakeFullThrottle = 16380;
constexpr double kSpeedBrakeBlowdownKt = 200.0;
constexpr double kSpeedBrakeBlowdownRate = 67.0;

// ---------------------------------------------------------------------------------------------
// Named variables, in registration order
// ---------------------------------------------------------------------------------------------

#define HYDR_SWITCH_NAMES(prefix)                                                                   \
  prefix "HYDR_SYS1_ENG1", prefix "HYDR_SYS1_ENG2", prefix "HYDR_SYS1_ELEC", prefix "HYDR_SYS2_ENG1",   \
      prefix "HYDR_SYS2_ENG2", prefix "HYDR_SYS2_ELEC", prefix "FCTL_SYS1_ELEV", prefix "FCTL_SYS1_AILER", \
      prefix "FCTL_SYS1_RUD", prefix "FCTL_SYS1_STAB", prefix "FCTL_SYS2_ELEV", prefix "FCTL_SYS2_AILER",  \
      prefix "FCTL_SYS2_RUD", prefix "FCTL_SYS2_STAB"

constexpr int kPanelSwitchCount = kPumpCount + kChannelSwitchCount;
enum HydrVar : int {
  VAR_SWITCH = 0,
  VAR_LIGHT = VAR_SWITCH + kPanelSwitchCount,
  VAR_FAULT = VAR_LIGHT + kPanelSwitchCount,
  VAR_PRESS1 = VAR_FAULT + kPanelSwitchCount,
  VAR_QTY1 = VAR_PRESS1 + 4,
  VAR_PRESS2 = VAR_QTY1 + 3,
  VAR_QTY2 = VAR_PRESS2 + 4,
  VAR_FCTL_LOCK = VAR_QTY2 + 3,
  VAR_THROTTLE_REV_LEFT,
  VAR_THROTTLE_REV_RIGHT,
  VAR_TRIM_POS,
  VAR_TRIM_IND_OFF,
  VAR_LIFTD_LIGHT_ARM,
  VAR_LIFTD_SWITCH_OFF,
  VAR_LIFTD_GUARD,
  VAR_LIFTD_FAULT_OFF,
  VAR_LIFTD_LIGHT_OFF,
  VAR_SPDBRK_LEVER,
  VAR_SPDBRK_LIGHT,
  VAR_ALT_STAB_SWITCH,
  VAR_FLAP_LEVER,
  VAR_STICK_PUSH_DISCO,
  VAR_THROTTLE_POS_LEFT,
  VAR_THROTTLE_POS_RIGHT,
  // The model animations the framework registered: registering them again looks their ids up.
  VAR_NOSE_WHEEL_STEER,
  VAR_FLAPS,
  VAR_ELEV_TRIM,
  VAR_ELEVATOR,
  VAR_AILERONS,
  VAR_RUDDER,
  VAR_LIFT_DUMPER,
  VAR_SPEED_BRAKES,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    HYDR_SWITCH_NAMES("XML_Switch_"), HYDR_SWITCH_NAMES("XML_Light_"), HYDR_SWITCH_NAMES("XML_Fault_"),
    "XML_Disp_HYDR_PRESS1_1", "XML_Disp_HYDR_PRESS1_2", "XML_Disp_HYDR_PRESS1_3", "XML_Disp_HYDR_PRESS1_4",
    "XML_Disp_HYDR_QTY1_1", "XML_Disp_HYDR_QTY1_2", "XML_Disp_HYDR_QTY1_3",
    "XML_Disp_HYDR_PRESS2_1", "XML_Disp_HYDR_PRESS2_2", "XML_Disp_HYDR_PRESS2_3", "XML_Disp_HYDR_PRESS2_4",
    "XML_Disp_HYDR_QTY2_1", "XML_Disp_HYDR_QTY2_2", "XML_Disp_HYDR_QTY2_3",
    "XML_HYDR_FctlLock", "XML_THROTTLE_REV_LEFT", "XML_THROTTLE_REV_RIGHT", "XML_HYDR_TrimPos",
    "XML_HYDR_TrimIndOff", "XML_FCTL_LIFTD_Light_ARM", "XML_FCTL_LIFTD_Switch_OFF", "XML_FCTL_LIFTD_Guard",
    "XML_FCTL_LIFTD_Fault_OFF", "XML_FCTL_LIFTD_Light_OFF", "XML_FCTL_SPDBRK_Lever", "XML_FCTL_SPDBRK_Light",
    "XML_FCTL_ALT_STAB_Switch", "XML_HYDR_FlapLever", "XML_HYDR_StickPushDisco", "XML_THROTTLE_POS_LEFT",
    "XML_THROTTLE_POS_RIGHT",
    "NoseWheelSteer", "Flaps", "ElevTrim", "Elevator", "Ailerons", "Rudder", "LiftDumper", "SpeedBrakes"};
#undef HYDR_SWITCH_NAMES
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(int var, double value) { FS_PublishNamedVar(gVarIds[static_cast<size_t>(var)], value); }
void PublishFlag(int var, bool on) { SYS_PublishFlag(gVarIds[static_cast<size_t>(var)], on); }

// A 16-bit surface word of a command, held within its range.
int16_t Word16(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int16_t>(std::clamp(std::trunc(value), -32768.0, 32767.0));
}

// The halvings an ice level asks for: one each hundred, never more than a command can take
// (and none for a level below 0).
int IceShift(int32_t ice) { return std::clamp(ice / kIceStepUnits, 0, kMaxShift); }
int32_t Shifted(int32_t command, int steps) { return command >> std::min(steps, kMaxShift); }

// `value` moved by at most `step` toward `target`.
int32_t StepToward(int32_t value, int32_t target, int32_t step) {
  return target > value ? std::min(value + step, target) : std::max(value - step, target);
}

bool OnGround() { return SYS_Token(kTokenOnGround) == 1.0; }
bool PilotFlies() { return AFCAS_ServoLink != 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Hydraulic systems
// ---------------------------------------------------------------------------------------------

void HYDR_UpdatePumps() {
  const std::array<int32_t, 2> acBus = {ELEC_AcBus1Powered, ELEC_AcBus2Powered};
  std::array<bool, 2> engineRuns{};
  for (int e = 0; e < 2; ++e) engineRuns[e] = SYS_Token(kTokenN1[e]) > 15.0;
  for (int s = 0; s < kHydrSystemCount; ++s) {
    auto& words = HYDR_SystemWords[s];
    const bool quantity = words[HYDR_W_QUANTITY] != 0;
    const int32_t* sw = &gPumpSwitch[static_cast<size_t>(s * kPumpsPerSystem)];
    for (int e = 0; e < 2; ++e) {
      words[HYDR_W_ENG1_PUMP + e] = engineRuns[e] && sw[e] != 0 && quantity && FIRE_HandleState[e] == 0;
    }
    words[HYDR_W_ELEC_PUMP] = acBus[s] != 0 && sw[2] != 0 && quantity;
    words[HYDR_W_PRESSURE] =
        words[HYDR_W_ENG1_PUMP] != 0 || words[HYDR_W_ENG2_PUMP] != 0 || words[HYDR_W_ELEC_PUMP] != 0;
  }
  gTargetPressure[0] = HYDR_Sys1Pressure != 0 ? kHydrSys1Pressure : 0;
  gTargetPressure[1] = HYDR_Sys2Pressure != 0 ? kHydrSys2Pressure : 0;
  if (HYDR_Sys1Pressure != 0) BRAKE_ChargeAccumulator();
  BRAKE_PowerChanged();
}

void HYDR_UpdatePressureDisplays() {
  const std::array<int32_t, 2> dcBus = {ELEC_DcBus1Powered, ELEC_DcBus2Powered};
  const std::array<int, 2> firstVar = {VAR_PRESS1, VAR_PRESS2};
  const std::array<int, 2> lowWord = {kSapHydrLowPress1, kSapHydrLowPress2};
  for (int s = 0; s < kHydrSystemCount; ++s) {
    const int32_t shown = HYDR_DisplayedPressure[s];
    int32_t value = std::clamp(shown, 0, kPressureShownMax) / 10;
    PressureText& text = gPressureText[s];
    for (int d = 3; d >= 0; --d, value /= 10) text[static_cast<size_t>(d)] = static_cast<char>('0' + value % 10);
    for (int d = 0; d < 4; ++d) {
      Publish(firstVar[s] + d, dcBus[s] != 0 ? SYS_DigitWindowValue(text[static_cast<size_t>(d)]) : kDigitWindowBlank);
    }
    SAP_AnnunciatorWords[static_cast<size_t>(lowWord[s])] = shown < kLowPressure ? 1 : 0;
  }
}

namespace {

// The displayed pressures move one step toward their targets, once an update.
void StepPressures() {
  for (int s = 0; s < kHydrSystemCount; ++s) {
    HYDR_DisplayedPressure[s] = StepToward(HYDR_DisplayedPressure[s], gTargetPressure[s], kPressureStep);
  }
  HYDR_UpdatePressureDisplays();
}

// Channel power and the manual-reversion texts: the first step of every flight-control update.
void UpdateChannels() {
  auto& s1 = HYDR_SystemWords[0];
  auto& s2 = HYDR_SystemWords[1];
  const bool p1 = HYDR_Sys1Pressure != 0, p2 = HYDR_Sys2Pressure != 0;
  for (int c = 0; c < 3; ++c) {
    const int32_t powered = (gChannelSwitch[c] != 0 && p1) || (gChannelSwitch[c + kChannelsPerSystem] != 0 && p2);
    s1[HYDR_W_ELEVATOR + c] = powered;
    s2[HYDR_W_ELEVATOR + c] = powered;
  }
  s1[HYDR_W_STAB] = gChannelSwitch[3] != 0 && p1;
  s2[HYDR_W_STAB] = gChannelSwitch[7] != 0 && p2;
  for (int c = 0; c < kChannelsPerSystem; ++c) {
    const bool bothOff = gChannelSwitch[c] == 0 && gChannelSwitch[c + kChannelsPerSystem] == 0;
    SYS_SetStatusText(kManualTexts[c], gManualListed[c], p1 && p2 && bothOff);
  }
}

// The stall warning: the shaker below a side's stall speed (the host's stall sound), the pusher
// 5 kt below it unless disconnected.
void StallWarning() {
  bool shaker = false, pusher = false;
  if (ELEC_EssBusPowered != 0 && !OnGround() && AFCAS_SlewWord == 0) {
    for (const AirDataRecord& side : ADS_AirData) {
      if (side.Ias == kNoValue || side.Vs == kNoValue) continue;
      const double speed = side.Ias / 10.0;
      shaker = shaker || speed < side.Vs;
      pusher = pusher || speed < side.Vs - 5;
    }
  }
  if (shaker != gShakerSounding) {
    if (shaker) SND_Play(kSoundStall, 1);
    else SND_Stop(kSoundStall, 1);
    gShakerSounding = shaker;
  }
  gPusherCommand = pusher && gPusherDisconnect == 0 ? kPusherDown : 0;
}

// Writes one surface when this module drives it; returns its bit of 0x310A.
uint8_t WriteSurface(int axis, int32_t command) {
  HYDR_ControlOutput[axis] = Word16(command);
  if (SET_ControlSelect[static_cast<size_t>(axis)] != 0 && PilotFlies()) return 0;
  FSUIPC_Write(kOffsetSurface[axis], sizeof(int16_t), &HYDR_ControlOutput[axis], &FSUIPC_Result);
  return static_cast<uint8_t>(1u << axis);
}

uint8_t Elevator() {
  const bool channel = HYDR_SurfacePowered[HYDR_ELEVATOR] != 0;
  int32_t command = PilotFlies() ? HYDR_AxisInput[HYDR_ELEVATOR] + gPusherCommand
                                 : (channel ? gAutoflightCommand[HYDR_ELEVATOR] : 0);
  command = Shifted(command, IceShift(ANTIICE_TailIce) + (channel ? 0 : 1));
  if (HYDR_ControlLock != 0 && HYDR_AxisInput[HYDR_ELEVATOR] < kLockAxisThreshold && HYDR_ControlLockLatch == 0) {
    HYDR_ControlLockLatch = 1;
    SND_Play(kSoundLever, 0);
  }
  if (HYDR_ControlLockLatch != 0) command = -kAxisFull;
  Publish(VAR_ELEVATOR, SYS_Token(kTokenElevator) * kElevatorAnimation);
  return WriteSurface(HYDR_ELEVATOR, command);
}

uint8_t Ailerons() {
  const bool channel = HYDR_SurfacePowered[HYDR_AILERON] != 0;
  double command = PilotFlies() ? HYDR_AxisInput[HYDR_AILERON] : (channel ? gAutoflightCommand[HYDR_AILERON] : 0);
  const double speed = SYS_Token(kTokenSpeed);
  if (!channel && speed < kAileronFullSpeedKt) command *= std::max(speed, 0.0) / kAileronFullSpeedKt;
  int32_t shifted = Shifted(Word16(command), IceShift(ANTIICE_WingIce));
  if (HYDR_ControlLockLatch != 0) shifted = 0;
  Publish(VAR_AILERONS, SYS_Token(kTokenAileron) * kAileronAnimation);
  return WriteSurface(HYDR_AILERON, shifted);
}

uint8_t Rudder() {
  const bool channel = HYDR_SurfacePowered[HYDR_RUDDER] != 0;
  int32_t command = HYDR_AxisInput[HYDR_RUDDER];
  const bool dual = AFCAS_ApState == AFCAS_AP_DUAL_FROM_AP2 || AFCAS_ApState == AFCAS_AP_DUAL_FROM_AP1;
  if (!PilotFlies() && dual && channel) command += gAutoflightCommand[HYDR_RUDDER];
  if (channel) command = std::clamp(command, -std::abs(FAC_RudderLimit), std::abs(FAC_RudderLimit));
  command = Shifted(command, IceShift(ANTIICE_TailIce) + (channel ? 0 : 1));
  Publish(VAR_RUDDER, SYS_Token(kTokenRudder) * kRudderAnimation);
  return WriteSurface(HYDR_RUDDER, command);
}

void ThrottleDisplay() {
  const double lever1 = SYS_Token(kTokenThrottle1);
  const double lever2 = SYS_Token(kTokenThrottle2);
  if (AFCAS_ThrustEngaged != 0) {
    gThrottleDisplay += (lever1 - gThrottleDisplay) / kThrottleDisplayLag;
    Publish(VAR_THROTTLE_POS_LEFT, gThrottleDisplay * 100.0 / 16384.0);
    Publish(VAR_THROTTLE_POS_RIGHT, gThrottleDisplay * 100.0 / 16384.0);
  } else {
    Publish(VAR_THROTTLE_POS_LEFT, lever1 * kLeverPercent);
    Publish(VAR_THROTTLE_POS_RIGHT, lever2 * kLeverPercent);
    gThrottleDisplay = lever1;
  }
  PublishFlag(VAR_THROTTLE_REV_LEFT, lever1 < 0.0);
  PublishFlag(VAR_THROTTLE_REV_RIGHT, lever2 < 0.0);
}

// The lift dumpers' state machine and surface.
void LiftDumpers() {
  const bool ground = OnGround();
  const double lever = SYS_Token(kTokenThrottle1);
  const double groundSpeed = SYS_Token(kTokenGroundSpeed);
  const double idle = CAL_ThrustCalib + kThrottleIdleMargin;
  if (gLiftDumperOffSwitch != 0) HYDR_LiftDumperState = HYDR_LD_SWITCHED_OFF;
  const bool pressure = HYDR_Sys1Pressure != 0 || gLiftDumperPressureSeen != 0;
  int32_t target = 0;
  switch (HYDR_LiftDumperState) {
    case HYDR_LD_OFF:
      if (lever < 0.0 && ground) HYDR_LiftDumperState = HYDR_LD_REVERSE;
      break;
    case HYDR_LD_ARMED_GROUND:
      if (!ground) HYDR_LiftDumperState = HYDR_LD_OFF;
      else if (lever < idle && groundSpeed > kLiftDumperArmSpeed) HYDR_LiftDumperState = HYDR_LD_DEPLOYED;
      break;
    case HYDR_LD_ARMED_FLIGHT:
      if (ground && groundSpeed > 0.0) HYDR_LiftDumperState = HYDR_LD_DEPLOYED;
      break;
    case HYDR_LD_DEPLOYED:
      target = pressure && ELEC_DcBusAnyPowered != 0 ? kSurfaceFull : 0;
      if (lever > idle) HYDR_LiftDumperState = HYDR_LD_OFF;
      break;
    case HYDR_LD_REVERSE:
      target = pressure && ELEC_EssBusPowered != 0 ? kSurfaceFull : 0;
      if (lever >= 0.0) HYDR_LiftDumperState = HYDR_LD_OFF;
      break;
    case HYDR_LD_SWITCHED_OFF:
      if (gLiftDumperOffSwitch == 0) HYDR_LiftDumperState = HYDR_LD_OFF;
      break;
    default: break;
  }
  gLiftDumperTarget = target;
  int32_t& position = gLiftDumperPosition;
  position = std::clamp(StepToward(position, target, kLiftDumperStep), 0, kSurfaceFull);
  gLiftDumperPressureSeen = gLiftDumperPressureSeen | HYDR_Sys1Pressure;
  if (target == 0 && position >= 0 && position <= kLiftDumperSeenBand) gLiftDumperPressureSeen = HYDR_Sys1Pressure;
  Publish(VAR_LIFT_DUMPER, position);
  SYS_SetMemo(kLiftDumperMemo, gLiftDumperMemoShown, position > 0);
}

// The speed brakes: the lever stowed by thrust, the surface moved by its power, and the host told
// of the commanded value only when its own differs.
void SpeedBrakes() {
  const double lever = SYS_Token(kTokenThrottle1);
  const double speed = SYS_Token(kTokenSpeed);
  if (HYDR_SpeedBrakeLever != 0) {
    const bool climbThrust = lever > CAL_ThrustCalib + kThrottleClimbMargin && LGS_GearDownLocked == 0;
    if (climbThrust || lever > kSpeedBrakeFullThrottle) {
      if (++gSpeedBrakeStowCount > kSpeedBrakeStowUpdates) HYDR_SpeedBrakeLever = 0;
    } else {
      gSpeedBrakeStowCount = 0;
    }
  } else {
    gSpeedBrakeStowCount = 0;
  }
  if (ELEC_DcBusAnyPowered != 0 && HYDR_Sys1Pressure != 0) {
    gSpeedBrakeTarget = HYDR_SpeedBrakeLever * kSurfaceFull;
    gSpeedBrakeRate = kSpeedBrakeRate;
  } else if (ELEC_DcBusAnyPowered != 0) {
    gSpeedBrakeRate = static_cast<int32_t>(std::clamp(kSpeedBrakeManualRate * speed, 0.0, double(kSurfaceFull)));
    gSpeedBrakeTarget = HYDR_SpeedBrakeLever != 0 ? HYDR_SpeedBrakePosition : 0;
  } else {
    gSpeedBrakeRate = kSpeedBrakeUnpoweredRate;
    gSpeedBrakeTarget = 0;
  }
  int32_t& position = HYDR_SpeedBrakePosition;
  position = std::clamp(StepToward(position, gSpeedBrakeTarget, gSpeedBrakeRate), 0, kSurfaceFull);
  int32_t commanded = position;
  if (speed > kSpeedBrakeBlowdownKt) {
    commanded = static_cast<int32_t>(std::max(position - kSpeedBrakeBlowdownRate * (speed - kSpeedBrakeBlowdownKt), 0.0));
  }
  if (commanded == 0 && ANTIICE_SpeedBrakeIce != 0) commanded = std::clamp(ANTIICE_SpeedBrakeIce, 0, kSurfaceFull);
  Publish(VAR_SPEED_BRAKES, commanded);
  if (static_cast<int32_t>(SYS_Token(kTokenSpeedBrake)) != commanded) {
    FS_SendOwnKeyEvent(kKeySpeedBrakeSet, static_cast<uint32_t>(2 * commanded - 16384));
    FS_SendOwnKeyEvent(kKeySpeedBrakeSync, 0);
  }
  Publish(VAR_SPDBRK_LEVER, HYDR_SpeedBrakeLever);
}

// The panel's lights and quantity digits (the end of every flight-control update).
void Lights() {
  const std::array<int32_t, 2> dcBus = {ELEC_DcBus1Powered, ELEC_DcBus2Powered};
  const std::array<int32_t, 2> acBus = {ELEC_AcBus1Powered, ELEC_AcBus2Powered};
  const std::array<int, 2> qtyVar = {VAR_QTY1, VAR_QTY2};
  for (int s = 0; s < kHydrSystemCount; ++s) {
    const bool dc = dcBus[s] != 0;
    const int pump = s * kPumpsPerSystem;
    const int channel = kPumpCount + s * kChannelsPerSystem;
    for (int e = 0; e < 2; ++e) PublishFlag(VAR_LIGHT + pump + e, dc && gPumpSwitch[pump + e] == 0);
    PublishFlag(VAR_LIGHT + pump + 2, acBus[s] != 0 && gPumpSwitch[pump + 2] != 0);
    for (int c = 0; c < 2; ++c) PublishFlag(VAR_LIGHT + channel + c, dc && gChannelSwitch[s * kChannelsPerSystem + c] == 0);
    for (int c = 2; c < kChannelsPerSystem; ++c) {
      PublishFlag(VAR_LIGHT + channel + c, ELEC_DcBusAnyPowered != 0 && gChannelSwitch[s * kChannelsPerSystem + c] == 0);
    }
    for (int d = 0; d < 3; ++d) {
      Publish(qtyVar[s] + d, dc ? SYS_DigitWindowValue(kQuantityText[s][static_cast<size_t>(d)]) : kDigitWindowBlank);
    }
  }
  PublishFlag(VAR_SPDBRK_LIGHT, ELEC_DcBusAnyPowered != 0 && HYDR_SpeedBrakePosition > 0);
  const bool ess = ELEC_EssBusPowered != 0;
  PublishFlag(VAR_LIFTD_LIGHT_ARM, ess && HYDR_LiftDumperState >= HYDR_LD_ARMED_GROUND && HYDR_LiftDumperState <= HYDR_LD_DEPLOYED);
  PublishFlag(VAR_LIFTD_LIGHT_OFF, ess && gLiftDumperOffSwitch != 0);
}

// The flight-control update, each update.
void FlightControls() {
  UpdateChannels();
  if (!(IC_NoControls != 0 && IC_GetState() >= IC_STATE_EXCHANGING)) {
    StallWarning();
    for (int a = 0; a < HYDR_AXIS_COUNT; ++a) {
      FS_ReadOffset(kOffsetAxis[a], sizeof(int16_t), &HYDR_AxisInput[a], &FSUIPC_Result);
    }
    gAutoflightCommand = {AFCAS_ElevatorServoCommand, AFCAS_AileronServoCommand, AFCAS_RudderServoCommand, 0};
    const uint8_t written = static_cast<uint8_t>(Elevator() | Ailerons() | Rudder());
    HYDR_SetThrottle(-1);
    gThrottleWord = Word16(SYS_HostToken(kTokenThrottle1));
    ThrottleDisplay();
    FSUIPC_Write(kOffsetDisconnect, 1, &written, &FSUIPC_Result);
  }
  LiftDumpers();
  SpeedBrakes();
  FSUIPC_Process(&FSUIPC_Result);
  Lights();
}

void NoseWheelSteering() {
  const double knots = SYS_Token(kTokenGroundSpeed) * kKnotsPerMetrePerSecond;
  double steer = SYS_Token(kTokenRudder) * kRudderAnimation;
  if (knots > kSteeringFullSpeedKt) {
    const double n = std::clamp(std::trunc((knots - kSteeringFullSpeedKt) * 0.25 + 1.0), 1.0, double(kSteeringDivisorMax));
    steer /= n;
  }
  Publish(VAR_NOSE_WHEEL_STEER, steer);
}

// The flap index of a handle position: the first detent at or above it.
int32_t FlapIndexOf(double handle) {
  for (int32_t i = 0; i < static_cast<int32_t>(kFlapDetents.size()); ++i) {
    if (handle <= kFlapDetents[static_cast<size_t>(i)]) return i;
  }
  return kHydrFlapLeverLast;
}

void PublishFlapLever() { Publish(VAR_FLAP_LEVER, HYDR_FlapLever); }

// The flaps from the host's handle. A step request is over once the flaps moved (or could not
// move that way): the lever then stands where the flaps went.
void Flaps() {
  const double handle = SYS_Token(kTokenFlapHandle);
  Publish(VAR_FLAPS, handle);
  HYDR_FlapAngle = GEO_RoundAbs(static_cast<float>(handle * kFlapFullDeg / kFlapHandleFull));
  const int32_t index = FlapIndexOf(handle);
  const int32_t segment = kFlapSegment[static_cast<size_t>(index)];
  const double low = kFlapDetents[static_cast<size_t>(segment)];
  const double high = kFlapDetents[static_cast<size_t>(segment) + 1];
  HYDR_FlapFraction = static_cast<float>(std::clamp((handle - low) / (high - low), 0.0, 1.0));
  if (index != HYDR_FlapIndex[0]) {
    gFlapDisagreeDelay = kFlapDisagreeUpdates;
    if (HYDR_FlapKeySent != 0) {
      HYDR_FlapLever = index;
      HYDR_FlapKeySent = 0;
      PublishFlapLever();
    }
  }
  HYDR_FlapIndex = {index, segment};
}

void StabiliserTrim() {
  const double trim = SYS_Token(kTokenElevatorTrim);
  HYDR_StabTrim = static_cast<float>(trim * kDegreesPerRadian);
  Publish(VAR_ELEV_TRIM, trim * kTrimAnimation);
  const bool ac = ELEC_AcPowerOnline != 0;
  Publish(VAR_TRIM_POS, ac ? HYDR_StabTrim : 0.0);
  PublishFlag(VAR_TRIM_IND_OFF, !ac);
}

void AlternateTrim() {
  if (gAltStabSwitch == 0 || ELEC_EssBusPowered == 0 || !PilotFlies()) {
    gAltStabRepeat = 0;
    return;
  }
  if (gAltStabRepeat == 0) FS_SendOwnKeyEvent(gAltStabSwitch > 0 ? kKeyTrimNoseUp : kKeyTrimNoseDown, 0);
  gAltStabRepeat = (gAltStabRepeat + 1) % kAltStabRepeatUpdates;
}

// A step request goes to the host once; where the flaps cannot move that way the lever just
// follows them.
void FlapStepRequest() {
  if (gFlapStepRequest == 0 || ELEC_EssBusPowered == 0) return;
  const int32_t step = gFlapStepRequest;
  gFlapStepRequest = 0;
  FS_SendOwnKeyEvent(step > 0 ? kKeyFlapsIncrement : kKeyFlapsDecrement, 0);
  const int32_t index = HYDR_FlapIndex[0];
  if ((step > 0 && index >= kHydrFlapLeverLast) || (step < 0 && index <= 0)) {
    HYDR_FlapLever = index;
    PublishFlapLever();
    return;
  }
  HYDR_FlapKeySent = 1;
}

bool FlapsMayMove() { return HYDR_Sys1Pressure != 0 && ELEC_EssBusPowered != 0 && HYDR_FlapKeySent == 0; }

void FlapCommand() {
  if (FlapsMayMove() && HYDR_FlapLever != HYDR_FlapIndex[0]) {
    FS_SendOwnKeyEvent(kKeyFlapsSet, static_cast<uint32_t>(HYDR_FlapLever * kFlapLeverStep));
  }
}

void FlapDisagree() {
  if (HYDR_FlapLever != HYDR_FlapIndex[0] && HYDR_FlapKeySent == 0) {
    if (gFlapDisagreeDelay > 0) --gFlapDisagreeDelay;
    SYS_SetAlert(gFlapDisagreeAlert, gFlapDisagreeDelay == 0);
    return;
  }
  gFlapDisagreeDelay = kFlapDisagreeUpdates;
  SYS_SetAlert(gFlapDisagreeAlert, false);
}

void OnUpdate() {
  FS_ReadOffset(kOffsetPositionBlock, static_cast<uint32_t>(gPositionBlock.size()), gPositionBlock.data(), &FSUIPC_Result);
  HYDR_ParkingBrake = SYS_Token(kTokenParkingBrake) > 0.0 ? 1 : 0;
  StepPressures();
  FlightControls();
  NoseWheelSteering();
  Flaps();
  StabiliserTrim();
  AlternateTrim();
  FlapStepRequest();
  FlapCommand();
  FlapDisagree();
  SYS_SetAlert(gStickPusherAlert, gPusherDisconnect != 0);
}

void PublishState() {
  for (int p = 0; p < kPumpCount; ++p) Publish(VAR_SWITCH + p, gPumpSwitch[p]);
  for (int c = 0; c < kChannelSwitchCount; ++c) Publish(VAR_SWITCH + kPumpCount + c, gChannelSwitch[c]);
  Publish(VAR_ALT_STAB_SWITCH, gAltStabSwitch);
  Publish(VAR_FCTL_LOCK, HYDR_ControlLock);
  Publish(VAR_LIFTD_SWITCH_OFF, gLiftDumperOffSwitch);
  Publish(VAR_LIFTD_GUARD, gLiftDumperGuard);
  Publish(VAR_SPDBRK_LEVER, HYDR_SpeedBrakeLever);
  PublishFlapLever();
  Publish(VAR_STICK_PUSH_DISCO, gPusherDisconnect);
  HYDR_UpdatePressureDisplays();
  HYDR_UpdatePumps();
}

void OnInstall(GaugeHeader* gauge) {
  LOG_Write("HYDR install...");
  const bool shortBand = FS_GaugeParameterChar(gauge, 1) == '1';
  HYDR_TakeoffBand = {0.0f, shortBand ? 5.5f : 6.0f};
  IC_SetControlSources(gPositionBlock.data(), 0, &HYDR_AxisInput[HYDR_ELEVATOR], &HYDR_AxisInput[HYDR_AILERON],
                       &HYDR_AxisInput[HYDR_RUDDER], &gThrottleWord, &gTrimAxis);
  FSUIPC_Write(kOffsetDisconnect, 1, &kDisconnectAll, &FSUIPC_Result);
  for (int a = 0; a < HYDR_AXIS_COUNT; ++a) {
    FSUIPC_Read(kOffsetAxis[a], sizeof(int16_t), &HYDR_AxisInput[a], &FSUIPC_Result);
  }
  FSUIPC_Process(&FSUIPC_Result);
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  PublishState();
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

void FlagField(PanelStateFile& file, int32_t& flag, const char* field) {
  STATE_CheckedField(file, flag, 0, 1, kModule, field);
}

// The block's one field list. The system words, texts, target pressures and the autoflight
// commands are recomputed after every load; switches, latches, positions and states are restored,
// each checked.
void HydrBlock(PanelStateFile& file) {
  for (const auto& words : HYDR_SystemWords) {
    for (int32_t word : words) SYS_RecomputedField(file, word);
  }
  for (int32_t& sw : gPumpSwitch) FlagField(file, sw, "pump switch");
  for (const PressureText& text : gPressureText) SYS_RecomputedBytes(file, text);
  for (const QuantityText& text : kQuantityText) SYS_RecomputedBytes(file, text);
  for (int32_t target : gTargetPressure) SYS_RecomputedField(file, target);
  for (int32_t& shown : HYDR_DisplayedPressure) STATE_CheckedField(file, shown, 0, kHydrSys2Pressure, kModule, "displayed pressure");
  BRAKE_AccumulatorField(file);
  for (int16_t& axis : HYDR_AxisInput) STATE_Field(file, axis);
  STATE_Field(file, gTrimAxis);
  for (int16_t command : gAutoflightCommand) {
    int16_t held = command;
    STATE_Field(file, held);
  }
  for (int16_t& output : HYDR_ControlOutput) STATE_Field(file, output);
  STATE_Field(file, gOutputSpare);
  for (int32_t& sw : gChannelSwitch) FlagField(file, sw, "channel switch");
  FlagField(file, HYDR_ControlLockLatch, "control lock latch");
  FlagField(file, HYDR_ControlLock, "control lock");
  FlagField(file, gLiftDumperOffSwitch, "lift dumper off switch");
  FlagField(file, gLiftDumperGuard, "lift dumper guard");
  STATE_CheckedField(file, HYDR_LiftDumperState, HYDR_LD_OFF, HYDR_LD_SPARE, kModule, "lift dumper state");
  STATE_CheckedField(file, gLiftDumperTarget, 0, kSurfaceFull, kModule, "lift dumper target");
  STATE_CheckedField(file, gLiftDumperPosition, 0, kSurfaceFull, kModule, "lift dumper position");
  FlagField(file, HYDR_SpeedBrakeLever, "speed brake lever");
  STATE_CheckedField(file, gSpeedBrakeTarget, 0, kSurfaceFull, kModule, "speed brake target");
  STATE_CheckedField(file, HYDR_SpeedBrakePosition, 0, kSurfaceFull, kModule, "speed brake position");
  STATE_CheckedField(file, gSpeedBrakeRate, 0, kSurfaceFull, kModule, "speed brake rate");
  STATE_CheckedField(file, gAltStabSwitch, -1, 1, kModule, "alternate stabiliser switch");
  STATE_CheckedField(file, HYDR_FlapLever, 0, kHydrFlapLeverLast, kModule, "flap lever");
  STATE_CheckedField(file, gFlapStepRequest, -1, 1, kModule, "flap step request");
  FlagField(file, gPusherDisconnect, "stick pusher disconnect");
}

}  // namespace

void HYDR_SaveState(PanelStateFile& file) { HydrBlock(file); }
void HYDR_LoadState(PanelStateFile& file) { HydrBlock(file); }

// ---------------------------------------------------------------------------------------------
// Routines other modules call
// ---------------------------------------------------------------------------------------------

void HYDR_SetThrottle(int32_t position) {
  const double lever = SYS_HostToken(kTokenThrottle1);
  const bool lock = HYDR_ControlLock != 0;
  if (lever < CAL_ThrustCalib + kThrottleIdleMargin && gLastThrottleSent > CAL_ThrustCalib + kThrottleClimbMargin &&
      AFCAS_ThrustEngaged != 0) {
    FS_SendOwnKeyEvent(kKeyThrottleCut, 0);
  }
  if (position >= 0 && (position < kThrottleClimbMargin || !lock)) {
    FS_SendOwnKeyEvent(kHydrThrottleKey, static_cast<uint32_t>(position));
    gLastThrottleSent = position;
  }
  if (lever > kLockThrottleLimit && lock) {
    FS_SendOwnKeyEvent(kHydrThrottleKey, kLockThrottleLimit);
    gLastThrottleSent = kLockThrottleRemembered;
  }
  if (lever < 0.0 && (ELEC_EssBusPowered == 0 || HYDR_Sys1Pressure == 0)) {
    FS_SendOwnKeyEvent(kHydrThrottleKey, 0);
    gLastThrottleSent = 0;
  }
}

bool HYDR_SetFlapLever(int32_t lever) {
  lever = std::clamp(lever, 0, kHydrFlapLeverLast);
  const bool moved = lever != HYDR_FlapLever;
  HYDR_FlapLever = lever;
  PublishFlapLever();
  int32_t handle = HYDR_FlapLever;
  if (!FlapsMayMove()) {
    handle = 0;
    for (double floor : kFlapAngleDetentFloor) handle += HYDR_FlapAngle > floor ? 1 : 0;
  }
  FS_SendOwnKeyEvent(kKeyFlapsSet, static_cast<uint32_t>(handle * kFlapLeverStep));
  return moved;
}

bool HYDR_SetSpeedBrakeLever(int32_t lever) {
  lever = lever != 0 ? 1 : 0;
  const bool moved = lever != HYDR_SpeedBrakeLever;
  HYDR_SpeedBrakeLever = lever;
  Publish(VAR_SPDBRK_LEVER, HYDR_SpeedBrakeLever);
  return moved;
}

int32_t HYDR_ToggleLiftDumperArm() {
  switch (HYDR_LiftDumperState) {
    case HYDR_LD_OFF: HYDR_LiftDumperState = OnGround() ? HYDR_LD_ARMED_GROUND : HYDR_LD_ARMED_FLIGHT; break;
    case HYDR_LD_ARMED_GROUND:
    case HYDR_LD_ARMED_FLIGHT:
    case HYDR_LD_DEPLOYED:
    case HYDR_LD_REVERSE: HYDR_LiftDumperState = HYDR_LD_OFF; break;
    default: break;
  }
  return 1;
}

// Releases the host's parking brake where it is set.
void HYDR_ReleaseParkingBrake() {
  if (HYDR_ParkingBrake != 0) FS_SendOwnKeyEvent(kKeyParkingBrake, 0);
  HYDR_ParkingBrake = 0;
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t HYDR_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(gauge); break;
    case PANEL_SERVICE_PRE_UPDATE: OnUpdate(); break;
    case PANEL_SERVICE_PRE_DRAW: IC_ExchangeSharedState(); break;
    case PANEL_SERVICE_STATE_LOADED: PublishState(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse commands
// ---------------------------------------------------------------------------------------------

int32_t HYDR_PumpSwitch(int32_t pump, uint32_t) {
  if (pump < 0 || pump >= kPumpCount) return 1;
  SYS_Toggle(gPumpSwitch[static_cast<size_t>(pump)]);
  Publish(VAR_SWITCH + pump, gPumpSwitch[static_cast<size_t>(pump)]);
  HYDR_UpdatePumps();
  return 1;
}

int32_t HYDR_ChannelSwitch(int32_t channel, uint32_t) {
  if (channel < 0 || channel >= kChannelSwitchCount) return 1;
  SYS_Toggle(gChannelSwitch[static_cast<size_t>(channel)]);
  Publish(VAR_SWITCH + kPumpCount + channel, gChannelSwitch[static_cast<size_t>(channel)]);
  return 1;
}

int32_t HYDR_ControlLockSwitch(MousePoint*, uint32_t) {
  if (HYDR_ControlLock == 0) {
    HYDR_ControlLock = 1;
  } else {
    HYDR_ControlLock = 0;
    HYDR_ControlLockLatch = 0;
  }
  Publish(VAR_FCTL_LOCK, HYDR_ControlLock);
  SND_Play(kSoundLever, 0);
  return 1;
}

int32_t HYDR_LiftDumperArmButton(MousePoint*, uint32_t) { return HYDR_ToggleLiftDumperArm(); }

int32_t HYDR_LiftDumperOffSwitch(MousePoint*, uint32_t mouseFlags) {
  if (SYS_GuardedSwitchClick(gLiftDumperGuard, gLiftDumperOffSwitch, mouseFlags) == SYS_GUARDED_GUARD) {
    SND_Play(kSoundSwitch, 0);
  }
  Publish(VAR_LIFTD_SWITCH_OFF, gLiftDumperOffSwitch);
  Publish(VAR_LIFTD_GUARD, gLiftDumperGuard);
  return 1;
}

namespace {
int32_t MainTrim(int32_t key) {
  const bool stabPowered = HYDR_SystemWords[0][HYDR_W_STAB] != 0 || HYDR_SystemWords[1][HYDR_W_STAB] != 0;
  if (PilotFlies() && stabPowered) FS_SendOwnKeyEvent(key, 0);
  return 1;
}
int32_t FlapStep(int32_t step) {
  const int32_t before = gFlapStepRequest;
  gFlapStepRequest = std::clamp(gFlapStepRequest + step, -1, 1);
  if (gFlapStepRequest != before) SND_Play(kSoundSwitch, 0);
  return 1;
}
int32_t AltStab(int32_t step) {
  const int32_t before = gAltStabSwitch;
  gAltStabSwitch = std::clamp(gAltStabSwitch + step, -1, 1);
  Publish(VAR_ALT_STAB_SWITCH, gAltStabSwitch);
  if (gAltStabSwitch != before) SND_Play(kSoundSwitch, 0);
  return 1;
}
}  // namespace

int32_t HYDR_MainTrimNoseUp(MousePoint*, uint32_t) { return MainTrim(kKeyTrimNoseUp); }
int32_t HYDR_MainTrimNoseDown(MousePoint*, uint32_t) { return MainTrim(kKeyTrimNoseDown); }
int32_t HYDR_FlapStepUp(MousePoint*, uint32_t) { return FlapStep(1); }
int32_t HYDR_FlapStepDown(MousePoint*, uint32_t) { return FlapStep(-1); }
int32_t HYDR_AltStabDown(MousePoint*, uint32_t) { return AltStab(-1); }
int32_t HYDR_AltStabUp(MousePoint*, uint32_t) { return AltStab(1); }

int32_t HYDR_StickPusherDisconnect(MousePoint*, uint32_t) {
  if (gPusherDisconnect == 0) {
    gPusherDisconnect = 1;
    SND_Play(kSoundLever, 0);
  } else if (OnGround()) {
    gPusherDisconnect = 0;
    SND_Play(kSoundLever, 0);
  }
  Publish(VAR_STICK_PUSH_DISCO, gPusherDisconnect);
  return 1;
}
