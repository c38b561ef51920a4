/*
 * Ground-proximity warning.
 *
 * Six modes watch the aircraft near the ground, one mode an update in a cycle of six steps:
 *
 *   step 0  mode 1, excessive sink rate        sink rate against radio altitude ("SINK RATE",
 *                                              "PULL UP")
 *   step 1  mode 2, terrain closure            the rate at which the ground comes up, from the
 *                                              height samples of the cycle ("TERRAIN", "PULL UP")
 *   step 2  mode 3, altitude loss after take-off  ("DON'T SINK")
 *   step 3  mode 4, unsafe terrain clearance   low without gear or landing flaps ("TOO LOW GEAR",
 *                                              "TOO LOW FLAPS", "TOO LOW TERRAIN")
 *   step 4  mode 5, below the glideslope       ("GLIDESLOPE", soft and loud); held here while the
 *                                              G/S inhibit is on
 *   step 5  mode 6, bank angle                 ("BANK ANGLE"); held here while the bank is invalid
 *
 * and the self-test, step -1, plays every voice in turn. The radio-altitude callouts (500, 100,
 * 50, 40, 30, 20, 10 ft and minimums) run every update. The voices are the sound table's ids 3
 * to 20.
 *
 * Height-rate samples are taken on the updates whose extra word is not 0: the height above the
 * ground from the host's altitude and ground elevation, its change accumulated in feet a minute;
 * mode 2 takes their mean. A cycle without a sample has no rate: it detects nothing and releases
 * a held terrain-closure warning. A radio altitude at or below 0 (touchdown) puts the aircraft
 * outside modes 1 and 2, whose limits are ratios to it.
 *
 * Without AC bus 1, airspeed or radio altitude the module cannot work: it raises " GPWS" and
 * waits. The GPWS OFF switch silences it and returns every mode to its start. Lights: GPWS and
 * G/S warnings, fault, OFF, G/S inhibit and the self-test, and the terrain-display button's
 * lights, which show the weather radar's terrain mode that the button toggles.
 */
#include "systems/gpws.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "core/units.h"
#include "display/du.h"
#include "display/wxr.h"
#include "fms/guidance.h"
#include "guidance/ads.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/vor.h"
#include "systems/elec.h"
#include "systems/hydr.h"
#include "systems/lgs.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

int32_t GPWS_ActiveModes = 0;
int32_t GPWS_CycleStep = 0;

namespace {

constexpr char kModule[] = "GPWS";

// Switches.
int32_t gGsInhibit = 0;
int32_t gFlapOverride = 0;
int32_t gFlapOverrideGuard = 0;
int32_t gOff = 0;
int32_t gOffGuard = 0;

// The words of the modes; ResetModes gives each its start value.
int32_t gGsWarning = 0;
double gLastHeight = 0.0;      // ft
double gRateAccumulator = 0.0; // ft/min, summed over the samples
int32_t gSampleCount = 0;
int32_t gMode2Latch = 0;
int32_t gMode2Reference = 0;   // ft, the altitude of the last terrain or pull-up warning
int32_t gMode2Timer = 0;       // mode-2 steps
int32_t gMode3Armed = 0;
int32_t gMode3Highest = -1000; // ft
int32_t gMode3Latch = 0;
int32_t gMode4State = 0;
int32_t gMode4LastCallout = 2500; // ft radio altitude
int32_t gMode5Armed = 0;
int32_t gMode5Repeat = 0;
int32_t gMode5LastDeviation = -127;
int32_t gCalloutsArmed = 0;
int32_t gCalloutStep = 0;
int32_t gMinimumsCalled = 0;
int32_t gTestSound = 3;
int32_t gTestCountdown = 108;

int32_t gGpwsActive = 0;
AlertRecord gGpwsAlert = {u" GPWS", 0x843, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr, nullptr, &gGpwsActive};

// Mode-4 states: disarmed, armed (or the last callout was the flaps'), the last callout was the
// gear's, the terrain's.
enum Mode4State : int32_t { MODE4_DISARMED = 0, MODE4_FLAPS = 1, MODE4_GEAR = 2, MODE4_TERRAIN = 3, MODE4_LAST = 3 };

// Sounds.
constexpr int32_t kSoundSinkRate = 3;
constexpr int32_t kSoundPullUp = 4;
constexpr int32_t kSoundTerrain = 5;
constexpr int32_t kSoundDontSink = 6;
constexpr int32_t kSoundTooLowTerrain = 7;
constexpr int32_t kSoundTooLowGear = 8;
constexpr int32_t kSoundTooLowFlaps = 9;
constexpr int32_t kSoundGlideslopeLoud = 10;
constexpr int32_t kSoundGlideslopeSoft = 11;
constexpr int32_t kSoundFirstCallout = 12;  // 500 ft; then 100, 50, 40, 30, 20, 10 ft
constexpr int32_t kSoundMinimums = 19;
constexpr int32_t kSoundBankAngle = 20;
constexpr int32_t kSoundFirstVoice = kSoundSinkRate;
constexpr int32_t kSoundLastVoice = kSoundBankAngle;

// The self-test button: held kTestHoldUpdates updates it starts the test.
constexpr int32_t kTestIdle = 108;
constexpr int32_t kTestHoldUpdates = 107;

// Host tokens.
constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenAltitude = 73;         // m
constexpr int32_t kTokenGroundElevation = 2;   // m x 256
constexpr double kFeetPerMetre = 3.28095;
constexpr double kUpdatesPerMinute = 1080.0;   // 18 updates a second

// Limits, feet unless said.
constexpr int32_t kModesCeiling = 2500;    // modes 1 and 2 work below it
constexpr int32_t kArmHeight = 2000;       // modes 4, 5 and the callouts arm above it
constexpr int32_t kSinkRateFloor = -1000;  // ft/min
constexpr double kPullUpRatio = 2.2;
constexpr double kSinkRateRatio = 1.6;
constexpr int32_t kMode2SlowIas = 2200;    // tenths of a knot
constexpr double kMode2FeetPerTenth = 0.8888888;
constexpr int32_t kMode2LowLimit = 1650;
constexpr int32_t kMode2SteepBelow = 1250;
constexpr double kMode2RateLow = -2000.0;  // ft/min
constexpr double kMode2ThresholdLow = 1.2;
constexpr double kMode2ThresholdHigh = 5.0;
constexpr int32_t kMode2Timer = 45;        // mode-2 steps
constexpr int32_t kMode2GainLimit = 300;
constexpr int32_t kMode2ReleaseHeight = 2450;
constexpr int32_t kMode3Ceiling = 1500;
constexpr int32_t kMode3ArmFlapIndex = 2;  // above it the mode arms
constexpr int32_t kMode4GearHeight = 500;
constexpr int32_t kMode4FlapsHeight = 250;
constexpr int32_t kMode4LandingFlapIndex = 3;
constexpr int32_t kMode4GearSlowIas = 1900;   // tenths of a knot
constexpr int32_t kMode4FlapsSlowIas = 1590;  // tenths of a knot
constexpr double kMode4RepeatShare = 0.8;
constexpr int32_t kMode5Floor = 125;
constexpr int32_t kMode5Ceiling = 500;
constexpr int32_t kMode5CeilingMax = 1000;
constexpr int32_t kMode5LoudBelow = 300;
constexpr float kMode5LoudDeviation = -84.0f;
constexpr float kMode5SoftDeviation = -55.0f;
constexpr float kMode5LocalizerLimit = 85.0f;
constexpr double kMode5SoftGrowth = 1.2;
constexpr int32_t kMode5Reset = 127;
constexpr int32_t kMode5Start = -127;
constexpr int32_t kMode5LowestDeviation = -2 * kMode5Reset;  // what the last deviation keeps at most
constexpr int32_t kMode5Repeat = 5;
constexpr int kCalloutCount = 7;
constexpr std::array<int32_t, kCalloutCount> kCalloutHeights = {500, 100, 50, 40, 30, 20, 10};

enum GpwsVar : int {
  VAR_FAULT_LIGHT = 0,
  VAR_TAWS_DISP_LIGHT,
  VAR_TAWS_TERR_LIGHT,
  VAR_GPWS_LIGHT,
  VAR_GS_LIGHT,
  VAR_GS_INHIBIT_LIGHT,
  VAR_OFF_LIGHT,
  VAR_FLAP_OVERRIDE,
  VAR_FLAP_OVERRIDE_GUARD,
  VAR_OFF_SWITCH,
  VAR_OFF_GUARD,
  VAR_TEST_FAULT_LIGHT,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "GPWS_FaultLight",         "GPWS_TAWS_Disp_Light",           "GPWS_TAWS_Terr_Light",
    "GPWS_GPWS_Light",         "GPWS_GS_Light",                  "XML_GPWS_Light_GS_Inhibit",
    "XML_GPWS_Light_OFF",      "XML_GPWS_Switch_Flap_Override",  "XML_GPWS_Switch_Flap_Over_Lock",
    "XML_GPWS_Switch_OFF",     "XML_GPWS_Switch_Lock",           "XML_GPWS_Light_FAULT"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

void PublishSwitches() {
  Publish(VAR_FLAP_OVERRIDE, gFlapOverride);
  Publish(VAR_FLAP_OVERRIDE_GUARD, gFlapOverrideGuard);
  Publish(VAR_OFF_SWITCH, gOff);
  Publish(VAR_OFF_GUARD, gOffGuard);
}

bool OnGround() { return SYS_Token(kTokenOnGround) != 0.0; }
bool SelfTestRunning() { return GPWS_CycleStep == kGpwsSelfTestStep; }

void SetMode(int32_t bit) {
  if ((GPWS_ActiveModes & bit) != 0) return;
  GPWS_ActiveModes |= bit;
  GPWS_UpdateLights();
}
void ClearMode(int32_t bit) {
  if ((GPWS_ActiveModes & bit) == 0) return;
  GPWS_ActiveModes &= ~bit;
  GPWS_UpdateLights();
}
void SetGlideslopeWarning(bool on) {
  if (on == (gGsWarning != 0)) return;
  gGsWarning = on ? 1 : 0;
  GPWS_UpdateLights();
}

void Play(int32_t sound) { SND_Play(sound, 0); }

// Every mode word back to its start value (GPWS OFF).
void ResetModes() {
  GPWS_ActiveModes = 0;
  gGsWarning = 0;
  gRateAccumulator = 0.0;
  gSampleCount = 0;
  gMode2Latch = 0;
  gMode2Reference = 0;
  gMode2Timer = 0;
  gMode3Armed = 0;
  gMode3Highest = -1000;
  gMode3Latch = 0;
  gMode4State = MODE4_DISARMED;
  gMode4LastCallout = kModesCeiling;
  gMode5Armed = 0;
  gMode5Repeat = 0;
  gMode5LastDeviation = kMode5Start;
  gCalloutsArmed = 0;
  gCalloutStep = 0;
  gMinimumsCalled = 0;
  gTestSound = kSoundFirstVoice;
  gTestCountdown = kTestIdle;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

void FlagField(PanelStateFile& file, int32_t& flag, const char* field) {
  STATE_CheckedField(file, flag, 0, 1, kModule, field);
}

// Heights and altitudes the module keeps, feet; the accumulator's bound is far past any rate
// the samples of one cycle can sum to.
constexpr double kHeightLimit = 100000.0;
constexpr double kAccumulatorLimit = 1.0e9;
constexpr int32_t kAltitudeLow = -5000;
constexpr int32_t kAltitudeHigh = 100000;
constexpr int32_t kSampleCountMax = 0x7FFFFFFF;

// The block's one field list; the sample count and the mode-2 latch stand in it twice, and the
// reader reads the second copy over the first.
void GpwsBlock(PanelStateFile& file) {
  FlagField(file, gGsInhibit, "G/S inhibit");
  FlagField(file, gFlapOverride, "flap override");
  FlagField(file, gFlapOverrideGuard, "flap override guard");
  FlagField(file, gOff, "GPWS OFF");
  FlagField(file, gOffGuard, "GPWS OFF guard");
  STATE_CheckedField(file, GPWS_CycleStep, kGpwsSelfTestStep, kGpwsLastStep, kModule, "cycle step");
  STATE_CheckedField(file, GPWS_ActiveModes, 0, GPWS_MODE_ALL, kModule, "active modes");
  FlagField(file, gGsWarning, "glideslope warning");
  STATE_CheckedField(file, gLastHeight, -kHeightLimit, kHeightLimit, kModule, "last height");
  STATE_CheckedField(file, gRateAccumulator, -kAccumulatorLimit, kAccumulatorLimit, kModule, "height-rate accumulator");
  STATE_CheckedField(file, gSampleCount, 0, kSampleCountMax, kModule, "sample count");
  FlagField(file, gMode2Latch, "mode-2 latch");
  STATE_CheckedField(file, gSampleCount, 0, kSampleCountMax, kModule, "sample count");
  STATE_CheckedField(file, gMode2Timer, 0, kMode2Timer, kModule, "mode-2 timer");
  FlagField(file, gMode2Latch, "mode-2 latch");
  FlagField(file, gMode3Armed, "mode-3 armed");
  STATE_CheckedField(file, gMode3Highest, kAltitudeLow, kAltitudeHigh, kModule, "mode-3 highest altitude");
  FlagField(file, gMode3Latch, "mode-3 latch");
  STATE_CheckedField(file, gMode4State, MODE4_DISARMED, MODE4_LAST, kModule, "mode-4 state");
  STATE_CheckedField(file, gMode4LastCallout, 0, kModesCeiling, kModule, "mode-4 last callout");
  FlagField(file, gMode5Armed, "mode-5 armed");
  STATE_CheckedField(file, gMode5Repeat, 0, kMode5Repeat, kModule, "mode-5 repeat");
  STATE_CheckedField(file, gMode5LastDeviation, kMode5LowestDeviation, kMode5Reset, kModule, "mode-5 last deviation");
  FlagField(file, gCalloutsArmed, "callouts armed");
  STATE_CheckedField(file, gCalloutStep, 0, kCalloutCount, kModule, "callout step");
  FlagField(file, gMinimumsCalled, "minimums called");
}

}  // namespace

void GPWS_SaveState(PanelStateFile& file) { GpwsBlock(file); }
void GPWS_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, GpwsBlock, kModule); }

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

void GPWS_UpdateLights() {
  const bool ac = ELEC_AcBus1Powered != 0;
  SYS_PublishFlag(gVarIds[VAR_GPWS_LIGHT], ac && GPWS_ActiveModes != 0);
  SYS_PublishFlag(gVarIds[VAR_GS_LIGHT], ac && gGsWarning != 0);
  SYS_PublishFlag(gVarIds[VAR_FAULT_LIGHT], ac && gGpwsActive != 0);
  SYS_PublishFlag(gVarIds[VAR_OFF_LIGHT], ac && gOff != 0);
  SYS_PublishFlag(gVarIds[VAR_GS_INHIBIT_LIGHT], ac && (SelfTestRunning() || gGsInhibit != 0));
  SYS_PublishFlag(gVarIds[VAR_TEST_FAULT_LIGHT], ac && SelfTestRunning());
  const bool dc1 = ELEC_DcBus1Powered != 0;
  Publish(VAR_TAWS_TERR_LIGHT, dc1 && WXR_Brightness != 0 ? WXR_TerrainMode : 0);
  SYS_PublishFlag(gVarIds[VAR_TAWS_DISP_LIGHT], dc1);
}

namespace {

// What one update reads of the aircraft.
struct Inputs {
  int32_t radioAltitude;  // ft
  int32_t altitude;       // ft, kNoValue when invalid
  int32_t ias;            // tenths of a knot
  int32_t verticalSpeed;  // ft/min, kNoValue when invalid
  bool onGround;
  bool gearDown;
};

bool Valid(int32_t word) { return word != kNoValue; }

// One height-rate sample.
void Sample() {
  const double height = (SYS_Token(kTokenAltitude) - SYS_Token(kTokenGroundElevation) / 256.0) * kFeetPerMetre -
                        ADS_RadioAltOffset;
  if (!std::isfinite(height) || std::fabs(height) > kHeightLimit) return;
  gRateAccumulator = std::clamp(gRateAccumulator + (height - gLastHeight) * kUpdatesPerMinute, -kAccumulatorLimit,
                                kAccumulatorLimit);
  gLastHeight = height;
  if (gSampleCount < kSampleCountMax) ++gSampleCount;
}

void TestButtonCountdown() {
  if (gTestCountdown >= kTestIdle) return;
  if (--gTestCountdown > 0) return;
  gTestCountdown = kTestIdle;
  if (gTestSound != kSoundFirstVoice) return;
  Play(kSoundFirstVoice);
  GPWS_CycleStep = kGpwsSelfTestStep;
}

// Step -1: the next voice once the last has finished; after the last, back to the cycle.
void SelfTest() {
  if (SND_IsPlaying(gTestSound) != 0) return;
  if (++gTestSound <= kSoundLastVoice) {
    Play(gTestSound);
    return;
  }
  gTestSound = kSoundFirstVoice;
  GPWS_CycleStep = 0;
}

// Mode 1: the sink rate against the height left.
void Mode1(const Inputs& in) {
  const int32_t ra = in.radioAltitude;
  const bool inside = ra > 0 && ra < kModesCeiling && !in.onGround && Valid(in.verticalSpeed) &&
                      in.verticalSpeed < kSinkRateFloor;
  if (!inside) return ClearMode(GPWS_MODE_SINK_RATE);
  const double r = (kSinkRateFloor - static_cast<double>(in.verticalSpeed)) / ra;
  if (r > kSinkRateRatio) {
    SetMode(GPWS_MODE_SINK_RATE);
    Play(r > kPullUpRatio ? kSoundPullUp : kSoundSinkRate);
    return;
  }
  ClearMode(GPWS_MODE_SINK_RATE);
}

void ReleaseMode2() {
  ClearMode(GPWS_MODE_TERRAIN_CLOSURE);
  gMode2Latch = 0;
}

// Mode 2: the ground coming up faster than the height allows.
void Mode2(const Inputs& in) {
  if (gMode2Timer > 0) --gMode2Timer;
  if (gSampleCount == 0) return ReleaseMode2();  // no rate this cycle
  const double rate = gRateAccumulator / gSampleCount;
  const int32_t ra = in.radioAltitude;
  const double upper = std::trunc((in.ias - kMode2SlowIas) * kMode2FeetPerTenth + kMode2LowLimit);
  const double limit = std::clamp(upper, static_cast<double>(kMode2LowLimit), static_cast<double>(kModesCeiling));
  const bool inside = ra > 0 && ra < limit && !in.gearDown && !in.onGround;
  if (!inside) return ClearMode(GPWS_MODE_TERRAIN_CLOSURE);
  const bool low = ra < kMode2SteepBelow;
  const double f = low ? (-rate + kMode2RateLow) / ra : (-rate + 2500.0) / ra;
  const double threshold = low ? kMode2ThresholdLow : kMode2ThresholdHigh;
  if (gMode2Latch == 0) {
    if (!(rate < kMode2RateLow && f > threshold)) return;
    gMode2Latch = 1;
    gMode2Timer = kMode2Timer;
    if ((GPWS_ActiveModes & GPWS_MODE_TERRAIN_CLOSURE) != 0) return;
    SetMode(GPWS_MODE_TERRAIN_CLOSURE);
    Play(kSoundTerrain);
    gMode2Reference = in.altitude;
    return;
  }
  if (rate >= 0.0) return ReleaseMode2();
  if (f > threshold) {
    Play(kSoundPullUp);
    gMode2Reference = in.altitude;
    gMode2Timer = kMode2Timer;
  } else {
    Play(kSoundTerrain);
  }
  const bool gained = Valid(in.altitude) && Valid(gMode2Reference) && in.altitude - gMode2Reference > kMode2GainLimit;
  if (gained || gMode2Timer == 0 || ra > kMode2ReleaseHeight) ReleaseMode2();
}

// Mode 3: altitude lost after take-off or a go-around.
void Mode3(const Inputs& in) {
  if (!Valid(in.altitude)) return;
  if (in.onGround || HYDR_FlapIndex[0] > kMode3ArmFlapIndex) {
    gMode3Armed = 1;
    gMode3Highest = in.altitude;
  }
  if (gMode3Armed == 0 || in.radioAltitude >= kMode3Ceiling) {
    gMode3Armed = 0;
    return;
  }
  if (in.altitude > gMode3Highest) {
    ClearMode(GPWS_MODE_ALTITUDE_LOSS);
    gMode3Highest = in.altitude;
  } else if (gMode3Highest - in.altitude > in.radioAltitude / 10.0) {
    SetMode(GPWS_MODE_ALTITUDE_LOSS);
    gMode3Latch = 1;
  }
  if (gMode3Latch == 0) return;
  if (Valid(in.verticalSpeed) && in.verticalSpeed > 0) {
    ClearMode(GPWS_MODE_ALTITUDE_LOSS);
    gMode3Latch = 0;
    gMode3Highest = in.altitude;
    return;
  }
  Play(kSoundDontSink);
}

// Mode 4: too low without the gear, or without landing flaps. A callout repeats only once the
// radio altitude has fallen below 0.8 of that of the last one, or at once for another callout.
void Mode4(const Inputs& in) {
  const int32_t ra = in.radioAltitude;
  if (in.onGround) gMode4State = MODE4_DISARMED;
  if (ra > kArmHeight) {
    gMode4State = MODE4_FLAPS;
    gMode4LastCallout = kArmHeight;
  }
  if (gMode4State == MODE4_DISARMED) return;
  int32_t sound = 0;
  int32_t state = MODE4_DISARMED;
  if (!in.gearDown && ra < kMode4GearHeight) {
    SetMode(GPWS_MODE_TERRAIN_CLEARANCE);
    const bool slow = in.ias < kMode4GearSlowIas;
    sound = slow ? kSoundTooLowGear : kSoundTooLowTerrain;
    state = slow ? MODE4_GEAR : MODE4_TERRAIN;
  } else if (in.gearDown && ra < kMode4FlapsHeight && gFlapOverride == 0 && HYDR_FlapIndex[0] < kMode4LandingFlapIndex) {
    const bool slow = in.ias < kMode4FlapsSlowIas;
    sound = slow ? kSoundTooLowFlaps : kSoundTooLowTerrain;
    state = slow ? MODE4_FLAPS : MODE4_TERRAIN;
  } else {
    ClearMode(GPWS_MODE_TERRAIN_CLEARANCE);
    return;
  }
  if (ra >= gMode4LastCallout && gMode4State == state) return;
  Play(sound);
  gMode4State = state;
  gMode4LastCallout = static_cast<int32_t>(kMode4RepeatShare * ra);
}

void ResetMode5Band() {
  gMode5Repeat = 0;
  gMode5LastDeviation = kMode5Reset;
  SetGlideslopeWarning(false);
}

// Mode 5: below the glideslope on an ILS approach.
void Mode5(const Inputs& in) {
  const int32_t ra = in.radioAltitude;
  if (in.onGround) gMode5Armed = 0;
  if (ra > kArmHeight) {
    gMode5Armed = 1;
    gMode5Repeat = 0;
    gMode5LastDeviation = kMode5Reset;
  }
  if (gMode5Armed == 0) return;
  const NavReceiver& ils = VOR_Receivers[kVorIlsReceiver];
  const float deviation = ils.GlideSlope;
  const bool signal = std::isfinite(deviation) && deviation != kVorNoGlideslope && ils.ToFrom != 0;
  const int32_t vs = Valid(in.verticalSpeed) ? in.verticalSpeed : 0;
  const int32_t ceiling = std::clamp(kMode5Ceiling - vs, kMode5Ceiling, kMode5CeilingMax);
  if (!signal || ra < kMode5Floor || ra > ceiling) return ResetMode5Band();
  if (!(std::fabs(VOR_LocDeviation) < kMode5LocalizerLimit) && ra >= kMode5Ceiling) return;
  if (ra < kMode5LoudBelow && deviation < kMode5LoudDeviation && gMode5Repeat == 0) {
    gMode5Repeat = kMode5Repeat;
    gMode5LastDeviation = kMode5Reset;
    Play(kSoundGlideslopeLoud);
  } else if (deviation < kMode5SoftDeviation && deviation < gMode5LastDeviation) {
    gMode5Repeat = 0;
    gMode5LastDeviation = std::max(static_cast<int32_t>(deviation * kMode5SoftGrowth), kMode5LowestDeviation);
    Play(kSoundGlideslopeSoft);
    SetGlideslopeWarning(true);
  } else if (deviation > kMode5SoftDeviation) {
    ResetMode5Band();
  }
}

// Mode 6: the bank angle allowed grows with the height. False while the bank is invalid.
bool Mode6(const Inputs& in) {
  const int32_t bank = IRS_SideWords[0][IRS_BANK];
  if (!Valid(bank)) return false;
  const double limit = std::clamp((in.radioAltitude - 30) * 30.0 / 120.0 + 10.0, 10.0, 40.0);
  if (std::abs(bank) / 10.0 > limit) {
    Play(kSoundBankAngle);
    SetMode(GPWS_MODE_BANK_ANGLE);
  } else {
    ClearMode(GPWS_MODE_BANK_ANGLE);
  }
  return true;
}

// One step of the cycle; a step that completes hands on to the next.
void CycleStep(const Inputs& in) {
  switch (GPWS_CycleStep) {
    case kGpwsSelfTestStep: SelfTest(); return;
    case 0: Mode1(in); break;
    case 1:
      Mode2(in);
      gRateAccumulator = 0.0;
      gSampleCount = 0;
      break;
    case 2: Mode3(in); break;
    case 3: Mode4(in); break;
    case 4:
      if (gGsInhibit != 0) return;
      Mode5(in);
      if (gMode5Repeat != 0) --gMode5Repeat;
      break;
    case 5:
      if (!Mode6(in)) return;
      break;
    default: break;
  }
  GPWS_CycleStep = GPWS_CycleStep >= kGpwsLastStep ? 0 : GPWS_CycleStep + 1;
}

// The radio-altitude callouts, at most one height an update; the decision height's own height
// is left to the minimums voice.
void Callouts(const Inputs& in) {
  const int32_t ra = in.radioAltitude;
  if (in.onGround) gCalloutsArmed = 0;
  if (ra > kArmHeight) {
    gCalloutsArmed = 1;
    gCalloutStep = 0;
    gMinimumsCalled = 0;
  }
  if (gCalloutsArmed == 0) return;
  const int32_t dh = EFIS_DecisionHeight;
  if (gMinimumsCalled == 0 && ra <= dh) {
    Play(kSoundMinimums);
    gMinimumsCalled = 1;
  }
  while (gCalloutStep < kCalloutCount) {
    const int32_t height = kCalloutHeights[static_cast<size_t>(gCalloutStep)];
    if (dh == height) {
      ++gCalloutStep;
      continue;
    }
    if (ra <= height) {
      Play(kSoundFirstCallout + gCalloutStep);
      ++gCalloutStep;
    }
    return;
  }
}

void OnUpdate(uint32_t extra) {
  GPWS_UpdateLights();
  if (gOff != 0) {
    SYS_SetAlert(gGpwsAlert, false);
    ResetModes();
    GPWS_CycleStep = 0;
    return;
  }
  const AirDataRecord& air = ADS_AirData[0];
  const int32_t ra = ADS_RadioAltitude[0];
  if (ELEC_AcBus1Powered == 0 || !Valid(air.Ias) || !Valid(ra)) {
    SYS_SetAlert(gGpwsAlert, true);
    gMode2Latch = 0;
    return;
  }
  SYS_SetAlert(gGpwsAlert, false);
  const Inputs in = {ra, air.Altitude, air.Ias, air.VerticalSpeed, OnGround(), LGS_GearDownLocked != 0};
  if (extra != 0) Sample();
  TestButtonCountdown();
  CycleStep(in);
  Callouts(in);
}

void OnInstall() {
  LOG_Write("GPWS install...");
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  PublishSwitches();
  GPWS_UpdateLights();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t GPWS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t extra) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(); break;
    case PANEL_SERVICE_STATE_LOADED:
      PublishSwitches();
      GPWS_UpdateLights();
      break;
    case PANEL_SERVICE_PRE_UPDATE: OnUpdate(extra); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse commands
// ---------------------------------------------------------------------------------------------

int32_t GPWS_NoAction(MousePoint*, uint32_t) { return 1; }

int32_t GPWS_TerrainButton(MousePoint*, uint32_t) {
  if (WXR_Brightness <= 0) {
    WXR_TerrainMode = 0;
    return 1;
  }
  WXR_TerrainMode = WXR_TerrainMode != 0 ? 0 : 1;
  GPWS_UpdateLights();
  ND_RequestWeatherRedraw();
  return 1;
}

int32_t GPWS_GsInhibitButton(MousePoint*, uint32_t) {
  SYS_Toggle(gGsInhibit);
  GPWS_UpdateLights();
  return 1;
}

int32_t GPWS_TestButton(MousePoint*, uint32_t mouseFlags) {
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0 && gTestCountdown == kTestIdle) gTestCountdown = kTestHoldUpdates;
  if ((mouseFlags & MOUSE_LEFTRELEASE) != 0) gTestCountdown = kTestIdle;
  return 1;
}

int32_t GPWS_FlapOverrideSwitch(MousePoint*, uint32_t mouseFlags) {
  if ((mouseFlags & MOUSE_RIGHTSINGLE) != 0) {
    SYS_Toggle(gFlapOverrideGuard);
    if (gFlapOverrideGuard == 0) gFlapOverride = 0;
  } else if ((mouseFlags & MOUSE_LEFTSINGLE) != 0) {
    if (gFlapOverrideGuard != 0) SYS_Toggle(gFlapOverride);
    else gFlapOverride = 0;
  }
  PublishSwitches();
  return 1;
}

int32_t GPWS_OffSwitch(MousePoint*, uint32_t mouseFlags) {
  SYS_GuardedSwitchClick(gOffGuard, gOff, mouseFlags);
  PublishSwitches();
  GPWS_UpdateLights();
  return 1;
}
