/*
 * Air data system and standby instruments.
 *
 * The air data system turns the host's flight values into the two air-data records every other
 * module reads (ADS_AirData: side 1 from the captain's instruments on the avionics bus, side 2
 * the first officer's on AC bus 2). On each update, in this order:
 *
 *    1  the host's values are read and checked (a value out of its range is refused with a log
 *       line and the last good one is kept);
 *    2  the speed trend, sampled every fifth update over the monotonic clock;
 *    3  the QNH difference of the host's baro from standard (when it changed), pressure,
 *       density and static pressure;
 *    4  each side's baro-corrected altitude and vertical speed;
 *    5  the standby altimeter, frozen while its static port is iced;
 *    6  each side's airspeeds, Mach, trend and static temperature, biased by pitot ice, and its
 *       speed limits (ADS_ComputeSpeedLimits) while its IRS gives a bank angle;
 *    7  the standby airspeed;
 *    8  the standby horizon, which tumbles without power and re-erects with it;
 *    9  TAS, ground speed and mass from FSUIPC;
 *   10  the magnetic compass and its light;
 *   11  the aircraft position, handed to the IRS;
 *   12  the IRS sides (guidance/isdu.cpp): a side whose power returned with its knob out of OFF
 *       aligns again (guidance/msu.cpp), then both records are stepped;
 *   13  one radio-altitude measurement: side 1, side 2, a pause, with the decision-height pulse;
 *
 * then every 19th update the ISDU display, and the flight-plan code is handed the side-1 altitude
 * and airspeed and IRS 1's wind.
 *
 * Speed limits: Vs by flap segment and weight, Vmax (320 kt, the IAS of Mach 0.77, 200 kt with
 * the gear down, the flap placard), the take-off safety speed, Vls = Vmin = Vs x 1.2 to 1.62 by
 * altitude and take-off or go-around mode, and green dot by altitude and weight.
 *
 * The baro settings of both pilots and the standby altimeter, with the pilots' STD flags, are the
 * baro module's; they are saved in this block (BARO_SettingsFields), and the standby altimeter's
 * knob steps its setting through BARO_StepSetting. The ADS block of the saved panel state (512 bytes) also holds the IRS
 * records and the alignment start positions of the mode select unit.
 */
#include "guidance/ads.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "core/units.h"
#include "fms/atmosphere.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/geodesy.h"
#include "guidance/afcas.h"
#include "guidance/baro.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/msu.h"
#include "platform/fsuipc/fsuipc.h"
#include "platform/os/clock.h"
#include "systems/antiice.h"
#include "systems/elec.h"
#include "systems/hydr.h"
#include "systems/lgs.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

namespace {
constexpr AirDataRecord kAirDataStart = {kNoValue, kNoValue, 0, 0, kNoValue, kNoValue, kNoValue,
                                         kVmaxNoLimit, -1, -1, -1, -1, -1};
}  // namespace

std::array<AirDataRecord, kAirDataSides> ADS_AirData = {kAirDataStart, kAirDataStart};
std::array<int32_t, kAirDataSides> ADS_RadioAltitude = {kNoValue, kNoValue};
int32_t ADS_RadioHeight = 0;
std::array<int32_t, kAirDataSides> ADS_MinimumsPulse{};
std::array<int32_t, kAirDataSides> ADS_MinimumsArmed{};
std::array<int32_t, kAirDataSides> ADS_MinimumsCounter{};
int32_t ADS_RadioAltPhase = 0;
double ADS_HeightAboveGround = 0.0;
int32_t ADS_RadioAltOffset = 8;
int32_t ADS_PressureAltitude = 0;
int32_t ADS_DensityAltitude = 0;
double ADS_StaticPressure = 1023.25;
double ADS_QnhDelta = 0.0;
double ADS_HostBaro = kBaroStandardHpa;
int32_t ADS_StbyAltitude = 0;
int32_t ADS_StbyAltitudeMetric = 0;
int32_t ADS_AircraftLat = 0;
int32_t ADS_AircraftLon = 0;
int32_t ADS_GroundSpeedRaw = 0;
int32_t ADS_TasRaw = 0;
double ADS_MassSlugs = 0.0;
int32_t ADS_CompassValue = 0;
int32_t ADS_CompassLightSwitch = 0;
int32_t ADS_TakeoffSafetySpeed = -1;
int32_t ADS_IsduDivider = 0;

namespace {

constexpr char kModule[] = "ADS";

// The speed trend: the IAS and monotonic milliseconds (low 32 bits) of the last sample, the
// trend shown and the one it moves toward (thousandths of a knot per second), and the updates
// to the next sample.
double gTrendPreviousIas = 0.0;
int32_t gTrendLastMs = 0;
int32_t gTrendCurrent = 0;
int32_t gTrendTarget = 0;
int32_t gTrendDivider = 0;

// The standby horizon: the offsets subtracted from the host's bank and pitch (degrees) and the
// values they return to while powered.
double gStbyBankOffset = -60.0;
double gStbyPitchOffset = -60.0;
double gStbyBankRest = 0.0;
double gStbyPitchRest = 0.0;

// The host Kohlsman value (hPa x 16) ADS_QnhDelta was computed for; 0 when forgotten.
double gLastKohlsman = 0.0;

// Host ticks of Vls ratio 1.2 left after a take-off or go-around mode, and the tick last counted.
int32_t gRatioCountdown = 0;
int32_t gRatioTick = 0;

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr double kFeetPerMetre = 3.28095;
constexpr double kFeetPerHpa = 29.53027328;
constexpr double kInHgPerHpaTimes1000 = 29.53;
constexpr double kKohlsmanPerHpa = 16.0;
constexpr double kSeaLevelHpa = 1013.25;
constexpr double kDensityFeetPerDegree = 118.6;
constexpr double kVerticalSpeedPerToken = 60.0 * kFeetPerMetre / 256.0;  // ft/min per m/s x 256
constexpr double kElevationPerToken = 1.0 / 256.0;                      // m per token unit
constexpr double kMachThousandthsPerToken = 3200.0 / 65536.0;
constexpr int32_t kIasMinTenths = 300;
constexpr int32_t kIceBiasDivisor = 5;         // pitot ice per tenth of a knot of bias
constexpr int32_t kStbyIasIceDivisor = 50;
constexpr int32_t kIceFrozenFrom = 100;        // a static port at this ice level freezes its readings
constexpr double kTasRawPerTenthKt = 128.0 / 10.0;
constexpr double kGroundSpeedKtPerRaw = 3600.0 / 1852.0 / 65536.0;

constexpr int32_t kTrendDividerReload = 4;
constexpr int32_t kTrendStep = 15;
constexpr int32_t kTrendShownMax = 3000;
constexpr int32_t kTrendStateMax = 100000000;  // a saved trend beyond this is not one
constexpr double kTrendPerKnotMs = 1000000.0;   // thousandths of kt/s per kt/ms

constexpr double kStbyErectStep = 0.055;  // degrees per update
constexpr double kStbyTumbled = -60.0;
constexpr double kStbyPowerWord = 16384.0;  // tokens 130 and 165 with standby power

constexpr int32_t kIsduDividerReload = 18;
constexpr int32_t kRadioArmAboveFt = 700;

constexpr int32_t kSoundBigSwitch = 46;
constexpr int32_t kSoundSmallSwitch = 48;

constexpr uint32_t kOffsetTasRaw = 0x02B8;
constexpr uint32_t kOffsetGroundSpeedRaw = 0x02B4;
constexpr uint32_t kOffsetMassSlugs = 0x30C8;
constexpr double kMassSlugsMax = 100000.0;

// Positions: micro-degrees per host unit, and units of eight micro-degrees per host unit.
constexpr double kLatMicroDegPerToken = 360000.0 / 40007.0;
constexpr double kLonMicroDegPerToken = 360000000.0 / 281474976710656.0;  // 2^48 a turn
constexpr double kLat8PerToken = 360000.0 / 320056.0;
constexpr double kLon8PerToken = 360000000.0 / 2251799813685248.0;  // 2^51

// ---------------------------------------------------------------------------------------------
// Speed-limit tables (kt)
// ---------------------------------------------------------------------------------------------

constexpr int kFlapPositions = 5;
constexpr double kVsWeightLowKg = 28000.0;
constexpr double kVsWeightSpanKg = 16000.0;  // to the 44 t column
constexpr std::array<std::array<int32_t, 2>, kFlapPositions> kVsByFlap = {{
    {100, 125}, {97, 122}, {93, 119}, {90, 114}, {84, 105}}};
constexpr std::array<int32_t, kFlapPositions> kFlapPlacard = {400, 250, 220, 220, 180};
constexpr std::array<int32_t, 17> kTakeoffSafetyByTonne = {119, 121, 123, 126, 128, 130, 132, 134, 135,
                                                           137, 139, 141, 143, 145, 146, 148, 150};
constexpr int32_t kTakeoffSafetyLastIndex = 15;
// Green dot at 35000 ft and above, and at 15000 ft and below, by 2-t column from 28 t; between
// them it runs linearly with altitude.
constexpr int kGreenDotColumns = 9;
constexpr std::array<int32_t, kGreenDotColumns> kGreenDotHigh = {164, 172, 179, 185, 192, 198, 204, 210, 216};
constexpr std::array<int32_t, kGreenDotColumns> kGreenDotLow = {142, 148, 154, 159, 164, 170, 174, 179, 184};
constexpr double kGreenDotLowFt = 15000.0;
constexpr double kGreenDotSpanFt = 20000.0;

constexpr double kRatioTakeoff = 1.2;
constexpr double kRatioNormal = 1.3;
constexpr double kRatioHighLow = 1.45;
constexpr double kRatioHighTop = 1.62;
constexpr double kRatioHighFromFt = 15200.0;
constexpr double kRatioHighSpanFt = 19800.0;
constexpr int32_t kRatioCountdownTicks = 360;
constexpr int32_t kGearDownVmax = 200;
constexpr double kVmaxMach = 0.77;

// ---------------------------------------------------------------------------------------------
// Host values, checked
// ---------------------------------------------------------------------------------------------

enum AdsToken : int {
  TOK_TICK = 0,
  TOK_KOHLSMAN,
  TOK_VERTICAL_SPEED,
  TOK_STATIC_TEMP,
  TOK_AIRSPEED,
  TOK_MACH,
  TOK_ALTITUDE,
  TOK_GROUND_ELEVATION,
  TOK_ON_GROUND,
  TOK_STBY_POWER_A,
  TOK_STBY_POWER_B,
  TOK_LATITUDE,
  TOK_LONGITUDE,
  TOK_TRUE_AIRSPEED,
  TOK_HEADING,
  TOK_PITCH,
  TOK_BANK,
  TOK_WIND_SPEED,
  TOK_WIND_DIRECTION,
  TOK_TRACK,
  TOK_SLIP,
  TOK_COUNT
};

struct TokenShape {
  int32_t id;
  double lowest;
  double highest;
  double start;  // the value until the host gave a good one
};
constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr std::array<TokenShape, TOK_COUNT> kTokens = {{
    {1, 0.0, 65535.0, 0.0},                                  // tick
    {348, 800.0 * kKohlsmanPerHpa, 1100.0 * kKohlsmanPerHpa, kSeaLevelHpa * kKohlsmanPerHpa},
    {65, -200.0 * 256.0, 200.0 * 256.0, 0.0},                // vertical speed, m/s x 256
    {349, -100.0, 100.0, 15.0},                              // static temperature, deg C
    {61, -100.0, 1000.0, 0.0},                               // airspeed, kt
    {64, 0.0, 5.0 * 20480.0, 0.0},                           // Mach x 20480
    {73, -1000.0, 30000.0, 0.0},                             // altitude, m
    {2, -1000.0 * 256.0, 10000.0 * 256.0, 0.0},              // ground elevation, m x 256
    {60, 0.0, 1.0, 1.0},                                     // on ground
    {130, -65536.0, 65536.0, 0.0},                           // standby power words
    {165, -65536.0, 65536.0, 0.0},
    {71, -10001750.0, 10001750.0, 0.0},                      // latitude, m of arc
    {72, -281474976710656.0, 281474976710656.0, 0.0},        // longitude, 2^48 a turn
    {86, -100.0, 2000.0, 0.0},                               // true airspeed, kt
    {81, -360.0, 720.0, 0.0},                                // heading, degrees
    {77, -360.0, 360.0, 0.0},                                // pitch, degrees
    {79, -360.0, 720.0, 0.0},                                // bank, degrees (0 to 360)
    {343, 0.0, 1000.0, 0.0},                                 // wind speed, kt
    {344, -360.0, 720.0, 0.0},                               // wind direction, degrees
    {834, -2.0 * kTwoPi, 2.0 * kTwoPi, 0.0},                 // track, radians
    {69, -256.0, 256.0, 0.0},                                // slip ball
}};

std::array<HostVarRecord*, TOK_COUNT> gTokenRecords{};
std::array<double, TOK_COUNT> gToken = [] {
  std::array<double, TOK_COUNT> values{};
  for (size_t i = 0; i < values.size(); ++i) values[i] = kTokens[i].start;
  return values;
}();
std::array<bool, TOK_COUNT> gTokenRefused{};

// Refreshes one host value; a value that is not finite or out of its range is refused with a
// log line (once, until a good value comes again) and the last good one is kept.
void ReadToken(AdsToken token) {
  const size_t t = static_cast<size_t>(token);
  const TokenShape& shape = kTokens[t];
  FS_RefreshCheckedVar(gTokenRecords[t], shape.id, shape.lowest, shape.highest, gToken[t], gTokenRefused[t], kModule);
}

double Token(AdsToken token) { return gToken[static_cast<size_t>(token)]; }

// The gross weight from "XML_WEIGHT_GW" (kg), checked like a host value.
int32_t gGrossWeightVar = -1;
double gGrossWeightKg = 0.0;
bool gGrossWeightRefused = false;
constexpr double kGrossWeightMaxKg = 200000.0;

void ReadGrossWeight() {
  const double value = FS_GetNamedVar(gGrossWeightVar);
  if (std::isfinite(value) && value >= 0.0 && value <= kGrossWeightMaxKg) {
    gGrossWeightKg = value;
    gGrossWeightRefused = false;
    return;
  }
  if (!gGrossWeightRefused) {
    LOG_Printf("%s: gross weight %g refused, kept %g", kModule, value, gGrossWeightKg);
    gGrossWeightRefused = true;
  }
}

// A double truncated toward zero into an int32, held within its range (a value out of it, or
// not finite, is a fault of the caller's inputs; 0 for not finite).
int32_t Trunc32(double value) {
  if (!std::isfinite(value)) return 0;
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(std::trunc(value), kLow, kHigh));
}

// ---------------------------------------------------------------------------------------------
// Named variables, in registration order
// ---------------------------------------------------------------------------------------------

enum AdsVar : int {
  VAR_STBY_PITCH = 0,
  VAR_ATI_FAIL,
  VAR_STBY_BANK,
  VAR_STBY_IAS,
  VAR_STBY_ALTITUDE,
  VAR_STBY_KOHLS_MB,
  VAR_STBY_KOHLS_HG,
  VAR_KOMPASS,
  VAR_KOMPASS_LIGHT,
  VAR_TRACK_MAG,  // registered only
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "ADS_StbyPitch", "ADS_AtiFail",     "ADS_StbyBank", "ADS_StbyIAS",      "ADS_StbyAltitude",
    "ADS_StbyKohlsMB", "ADS_StbyKohlsHG", "ADS_Kompass", "ADS_KompassLight", "XML_TRACK_MAG",
};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(AdsVar var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

constexpr double kAngleLimit = 720.0;
constexpr double kIasLimit = 1000.0;
constexpr double kQnhDeltaLimit = 300.0;
constexpr double kHeightLimitFt = 200000.0;

// A radio altitude: 0 to 2500 ft, or no value.
void RadioAltitudeField(PanelStateFile& file, int32_t& value) {
  if (!file.reading) {
    STATE_Field(file, value);
    return;
  }
  int32_t loaded = value;
  STATE_Field(file, loaded);
  if (loaded != kNoValue && (loaded < 0 || loaded > kRadioAltitudeMax)) {
    LOG_Printf("%s: saved radio altitude %d out of range", kModule, loaded);
    file.rejected = true;
    return;
  }
  value = loaded;
}

void AirDataFields(PanelStateFile& file, AirDataRecord& r) {
  for (int32_t* word : {&r.Altitude, &r.Ias, &r.Mach, &r.SpeedTrend, &r.Tas, &r.VerticalSpeed, &r.StaticTemp,
                        &r.Vmax, &r.Vs, &r.Vls, &r.GreenDot, &r.TakeoffSpeed, &r.Vmin}) {
    STATE_Field(file, *word);
  }
}

// The block's one field list, run by both the writer and the reader.
void AdsFields(PanelStateFile& file) {
  STATE_CheckedField(file, gStbyBankOffset, -kAngleLimit, kAngleLimit, kModule, "standby bank offset");
  STATE_CheckedField(file, gStbyPitchOffset, -kAngleLimit, kAngleLimit, kModule, "standby pitch offset");
  STATE_CheckedField(file, gStbyBankRest, -kAngleLimit, kAngleLimit, kModule, "standby bank rest");
  STATE_CheckedField(file, gStbyPitchRest, -kAngleLimit, kAngleLimit, kModule, "standby pitch rest");
  STATE_Field(file, gTrendLastMs);
  STATE_Field(file, ADS_GroundSpeedRaw);
  STATE_CheckedField(file, ADS_TasRaw, 0, UINT16_MAX, kModule, "TAS");
  STATE_CheckedField(file, gTrendPreviousIas, -kIasLimit, kIasLimit, kModule, "previous IAS");
  STATE_CheckedField(file, ADS_IsduDivider, 0, kIsduDividerReload, kModule, "ISDU divider");
  STATE_CheckedField(file, gTrendCurrent, -kTrendStateMax, kTrendStateMax, kModule, "speed trend");
  STATE_CheckedField(file, gTrendTarget, -kTrendStateMax, kTrendStateMax, kModule, "speed trend target");
  STATE_CheckedField(file, gTrendDivider, 0, kTrendDividerReload, kModule, "trend divider");
  STATE_CheckedField(file, ADS_RadioAltPhase, 0, kRadioAltPhaseLast, kModule, "radio altitude phase");
  for (int32_t& counter : ADS_MinimumsCounter) {
    STATE_CheckedField(file, counter, 0, kMinimumsPulseMeasurements, kModule, "minimums counter");
  }
  for (int32_t& armed : ADS_MinimumsArmed) STATE_CheckedField(file, armed, 0, 1, kModule, "minimums latch");
  for (AirDataRecord& record : ADS_AirData) AirDataFields(file, record);
  STATE_CheckedField(file, gLastKohlsman, 0.0, kTokens[TOK_KOHLSMAN].highest, kModule, "host Kohlsman");
  STATE_CheckedField(file, ADS_QnhDelta, -kQnhDeltaLimit, kQnhDeltaLimit, kModule, "QNH difference");
  STATE_CheckedField(file, ADS_HostBaro, 0.0, kTokens[TOK_KOHLSMAN].highest / kKohlsmanPerHpa, kModule, "host baro");
  BARO_SettingsFields(file);
  IRS_SideFields(file);
  MSU_AlignFields(file);
  for (int32_t& altitude : ADS_RadioAltitude) RadioAltitudeField(file, altitude);
  for (int32_t& pulse : ADS_MinimumsPulse) STATE_CheckedField(file, pulse, 0, 1, kModule, "minimums pulse");
  STATE_CheckedField(file, ADS_HeightAboveGround, -kHeightLimitFt, kHeightLimitFt, kModule, "height above ground");
  STATE_Field(file, ADS_PressureAltitude);
  STATE_Field(file, ADS_DensityAltitude);
  STATE_CheckedField(file, gRatioCountdown, 0, kRatioCountdownTicks, kModule, "ratio countdown");
  STATE_CheckedField(file, gRatioTick, 0, static_cast<int32_t>(kTokens[TOK_TICK].highest), kModule, "ratio tick");
  STATE_Field(file, ADS_StbyAltitude);
  STATE_Field(file, ADS_StbyAltitudeMetric);
}

}  // namespace

void ADS_SaveState(PanelStateFile& file) { STATE_WholeBlock(file, AdsFields, kModule); }
void ADS_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, AdsFields, kModule); }

// ---------------------------------------------------------------------------------------------
// Speed limits
// ---------------------------------------------------------------------------------------------

namespace {

double Interpolate(double a, double b, double fraction) { return a + (b - a) * fraction; }

// The flap segment (0 to 3) and the fraction toward the next detent, held within their ranges.
int FlapSegment() { return std::clamp(HYDR_FlapIndex[1], 0, kFlapSegmentLast); }
double FlapFraction() {
  const double fraction = HYDR_FlapFraction;
  return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
}

bool TakeoffOrGoAroundMode() {
  const int32_t group = AFCAS_VerticalMode & kVerticalModeGroupMask;
  return group == kVerticalGroupTakeoff || group == kVerticalGroupGoAround;
}

double StallSpeed(int flap, double weightKg) {
  const auto& pair = kVsByFlap[static_cast<size_t>(flap)];
  return Interpolate(pair[0], pair[1], (weightKg - kVsWeightLowKg) / kVsWeightSpanKg);
}

int32_t TakeoffSafetySpeed(double weightKg) {
  if (FMS_FlapRetractEntered != 0) return FMS_FlapRetractSpeed;
  const double tonnes = (weightKg - kVsWeightLowKg) / 1000.0;
  const int index = std::clamp(static_cast<int>(std::trunc(tonnes)), 0, kTakeoffSafetyLastIndex);
  const double fraction = std::clamp(tonnes - index, 0.0, 1.0);
  return Trunc32(Interpolate(kTakeoffSafetyByTonne[static_cast<size_t>(index)],
                             kTakeoffSafetyByTonne[static_cast<size_t>(index) + 1], fraction));
}

// The Vls ratio; a take-off or go-around mode holds 1.2 for 360 host ticks after it ends.
double VlsRatio(double altitudeFt) {
  const int32_t tick = static_cast<int32_t>(Token(TOK_TICK));
  if (tick != gRatioTick) {
    gRatioTick = tick;
    if (gRatioCountdown > 0) --gRatioCountdown;
  }
  if (altitudeFt >= kRatioHighFromFt) {
    return kRatioHighLow + (kRatioHighTop - kRatioHighLow) * (altitudeFt - kRatioHighFromFt) / kRatioHighSpanFt;
  }
  if (TakeoffOrGoAroundMode()) {
    gRatioCountdown = kRatioCountdownTicks;
    return kRatioTakeoff;
  }
  return gRatioCountdown > 0 ? kRatioTakeoff : kRatioNormal;
}

int32_t GreenDot(double altitudeFt, double weightKg) {
  const int column = std::clamp(static_cast<int>(std::trunc(std::trunc((weightKg - kVsWeightLowKg) / 1000.0) / 2.0)), 0,
                                kGreenDotColumns - 1);
  const double share = std::clamp((altitudeFt - kGreenDotLowFt) / kGreenDotSpanFt, 0.0, 1.0);
  return Trunc32(Interpolate(kGreenDotLow[static_cast<size_t>(column)], kGreenDotHigh[static_cast<size_t>(column)], share));
}

}  // namespace

int32_t ADS_GrossWeightKg() { return Trunc32(gGrossWeightKg); }

void ADS_ComputeSpeedLimits(int32_t grossWeightKg, AirDataRecord& record) {
  const double weight = grossWeightKg;
  const int k = FlapSegment();
  const double phi = FlapFraction();
  const bool flapsOut = HYDR_FlapIndex[0] != 0;
  // A side without an altitude is taken at sea level.
  const double altitude = record.Altitude == kNoValue ? 0.0 : record.Altitude;

  record.Vs = Trunc32(Interpolate(StallSpeed(k, weight), StallSpeed(k + 1, weight), phi));

  int32_t vmax = kVmaxNoLimit;
  const double machLimit = PERF_MachToIas(kVmaxMach, ADS_PressureAltitude);
  if (std::isfinite(machLimit) && machLimit < vmax) vmax = Trunc32(machLimit);
  if (LGS_GearLever != 0) vmax = kGearDownVmax;
  if (flapsOut) {
    const double placard = Interpolate(kFlapPlacard[static_cast<size_t>(k)], kFlapPlacard[static_cast<size_t>(k) + 1], phi);
    if (placard < vmax) vmax = Trunc32(placard);
  }
  record.Vmax = vmax;

  ADS_TakeoffSafetySpeed = TakeoffSafetySpeed(weight);
  record.TakeoffSpeed = flapsOut && TakeoffOrGoAroundMode() ? ADS_TakeoffSafetySpeed : -1;

  record.Vls = Trunc32(record.Vs * VlsRatio(altitude));
  record.Vmin = record.Vls;
  record.GreenDot = GreenDot(altitude, weight);
}

// ---------------------------------------------------------------------------------------------
// Update steps
// ---------------------------------------------------------------------------------------------

namespace {

double HostAltitudeFt() { return Token(TOK_ALTITUDE) * kFeetPerMetre; }

// A baro-corrected altitude: the host's less the difference of the setting from standard (none
// with STD) and the QNH difference of the host's own baro.
double CorrectedAltitude(double hostFt, double setting, bool standard) {
  const double settingTerm = standard ? 0.0 : (kSeaLevelHpa - setting) * kFeetPerHpa;
  return hostFt - settingTerm - ADS_QnhDelta * kFeetPerHpa;
}

bool SidePowered(int side) { return side == 0 ? ELEC_BusAvionics2 != 0 : ELEC_AcBus2Powered != 0; }

void ReadHostValues() {
  for (int t = 0; t < TOK_COUNT; ++t) ReadToken(static_cast<AdsToken>(t));
  ReadGrossWeight();
}

// Samples the IAS every fifth update over the monotonic clock; the trend shown moves 15 a
// update toward the sampled one. An interval of 0 ms gives no sample.
void UpdateSpeedTrend() {
  if (gTrendDivider > 0) {
    --gTrendDivider;
  } else {
    gTrendDivider = kTrendDividerReload;
    const double ias = Token(TOK_AIRSPEED);
    const uint32_t now = static_cast<uint32_t>(os::MonotonicMilliseconds());
    const uint32_t elapsed = now - static_cast<uint32_t>(gTrendLastMs);
    if (elapsed != 0) {
      gTrendTarget = std::clamp(Trunc32((ias - gTrendPreviousIas) * kTrendPerKnotMs / elapsed), -kTrendStateMax,
                                kTrendStateMax);
      gTrendPreviousIas = ias;
      gTrendLastMs = static_cast<int32_t>(now);
      if ((gTrendTarget > 0 && gTrendCurrent < 0) || (gTrendTarget < 0 && gTrendCurrent > 0)) gTrendCurrent = 0;
    }
  }
  gTrendCurrent += gTrendCurrent >= gTrendTarget ? -kTrendStep : kTrendStep;
  gTrendCurrent = std::clamp(gTrendCurrent, -kTrendStateMax, kTrendStateMax);
}

void UpdatePressure() {
  const double h = HostAltitudeFt();
  const double kohlsman = Token(TOK_KOHLSMAN);
  // The host's baro is the QNH of the day: its difference from standard, whatever the altitude
  // at which it was set.
  if (kohlsman != gLastKohlsman) {
    ADS_QnhDelta = kohlsman / kKohlsmanPerHpa - kSeaLevelHpa;
    gLastKohlsman = kohlsman;
  }
  ADS_PressureAltitude = Trunc32(h - ADS_QnhDelta * kFeetPerHpa);
  if (ANTIICE_OutsideAirTemp == kNoValue) {
    ADS_DensityAltitude = kNoValue;
  } else {
    const double isa = PERF_IsaTemperature(static_cast<float>(ADS_PressureAltitude));
    ADS_DensityAltitude = Trunc32((ANTIICE_OutsideAirTemp - isa) * kDensityFeetPerDegree + ADS_PressureAltitude);
  }
  ADS_StaticPressure = kSeaLevelHpa * PERF_PressureRatio(ADS_PressureAltitude);
}

void UpdateAltitudes() {
  const double h = HostAltitudeFt();
  for (int side = 0; side < kAirDataSides; ++side) {
    AirDataRecord& record = ADS_AirData[static_cast<size_t>(side)];
    if (!SidePowered(side)) {
      record.Altitude = kNoValue;
      record.VerticalSpeed = kNoValue;
      continue;
    }
    record.Altitude = Trunc32(CorrectedAltitude(h, BARO_Settings[static_cast<size_t>(side)], BARO_StdFlags[static_cast<size_t>(side)] != 0));
    record.VerticalSpeed = Trunc32(Token(TOK_VERTICAL_SPEED) * kVerticalSpeedPerToken);
  }
}

void UpdateStandbyAltimeter() {
  if (ANTIICE_ProbeIce[3] >= kIceFrozenFrom) return;
  const double h = HostAltitudeFt();
  ADS_HostBaro = Token(TOK_KOHLSMAN) / kKohlsmanPerHpa;
  ADS_StbyAltitude = Trunc32(CorrectedAltitude(h, BARO_Settings[BARO_STANDBY], false));
  ADS_StbyAltitudeMetric = Trunc32(CorrectedAltitude(h, BARO_Settings[BARO_FOURTH], false) / kFeetPerMetre);
  Publish(VAR_STBY_ALTITUDE, ADS_StbyAltitude);
}

void UpdateAirspeeds() {
  constexpr std::array<int, kAirDataSides> kPitot = {1, 2};
  constexpr std::array<int, kAirDataSides> kStatic = {4, 5};
  const int32_t weight = Trunc32(gGrossWeightKg);
  for (int side = 0; side < kAirDataSides; ++side) {
    const size_t s = static_cast<size_t>(side);
    AirDataRecord& record = ADS_AirData[s];
    if (!SidePowered(side)) {
      record.Ias = kNoValue;
      record.Tas = kNoValue;
      record.StaticTemp = kNoValue;
      record.Vmax = kVmaxNoLimit;
      continue;
    }
    const int32_t bias = ANTIICE_ProbeIce[static_cast<size_t>(kPitot[s])] / kIceBiasDivisor;
    if (ANTIICE_ProbeIce[static_cast<size_t>(kStatic[s])] < kIceFrozenFrom) record.StaticTemp = Trunc32(Token(TOK_STATIC_TEMP));
    record.Ias = std::max(Trunc32(Token(TOK_AIRSPEED) * 10.0 - bias), kIasMinTenths);
    record.Mach = std::max(Trunc32(Token(TOK_MACH) * kMachThousandthsPerToken - bias), 0);
    record.SpeedTrend = std::clamp(gTrendCurrent, -kTrendShownMax, kTrendShownMax);
    record.Tas = std::max(Trunc32(ADS_TasRaw / kTasRawPerTenthKt) - bias, 0);
    if (IRS_SideWords[s][IRS_BANK] != kNoValue) {
      ADS_ComputeSpeedLimits(weight, record);
      continue;
    }
    record.Vmax = kVmaxNoLimit;
    record.Vls = record.GreenDot = record.TakeoffSpeed = -1;
    if (side == 0) {
      record.Vs = -1;
      ADS_TakeoffSafetySpeed = -1;
    }
  }
}

// Moves an offset one step toward `target`, never past it.
void StepToward(double& offset, double target) {
  if (offset < target) offset = std::min(offset + kStbyErectStep, target);
  else if (offset > target) offset = std::max(offset - kStbyErectStep, target);
}

void UpdateStandbyHorizon() {
  const bool standbyPower = (Token(TOK_STBY_POWER_A) == kStbyPowerWord || Token(TOK_STBY_POWER_B) == kStbyPowerWord) &&
                            (ELEC_BatteryAvailable[0] != 0 || ELEC_BatteryAvailable[1] != 0);
  if (ELEC_EssBusPowered != 0 || standbyPower) {
    StepToward(gStbyBankOffset, gStbyBankRest);
    StepToward(gStbyPitchOffset, gStbyPitchRest);
    Publish(VAR_ATI_FAIL, 0.0);
  } else {
    if (gStbyBankOffset > kStbyTumbled) gStbyBankOffset = std::max(gStbyBankOffset - kStbyErectStep, kStbyTumbled);
    if (gStbyPitchOffset > kStbyTumbled) gStbyPitchOffset = std::max(gStbyPitchOffset - kStbyErectStep, kStbyTumbled);
    Publish(VAR_ATI_FAIL, 1.0);
  }
  Publish(VAR_STBY_BANK, (Token(TOK_BANK) - gStbyBankOffset) * std::numbers::pi / 180.0);
  Publish(VAR_STBY_PITCH, Token(TOK_PITCH) - gStbyPitchOffset);
}

void ReadFsuipcValues() {
  uint16_t tas = static_cast<uint16_t>(ADS_TasRaw);
  int32_t groundSpeed = ADS_GroundSpeedRaw;
  double mass = ADS_MassSlugs;
  FS_ReadOffset(kOffsetTasRaw, sizeof tas, &tas, &FSUIPC_Result);
  FS_ReadOffset(kOffsetGroundSpeedRaw, sizeof groundSpeed, &groundSpeed, &FSUIPC_Result);
  FS_ReadOffset(kOffsetMassSlugs, sizeof mass, &mass, &FSUIPC_Result);
  if (FSUIPC_Process(&FSUIPC_Result) == 0) return;
  ADS_TasRaw = tas;
  ADS_GroundSpeedRaw = groundSpeed;
  static bool massRefused = false;
  if (std::isfinite(mass) && mass >= 0.0 && mass <= kMassSlugsMax) {
    ADS_MassSlugs = mass;
    massRefused = false;
  } else if (!massRefused) {
    LOG_Printf("%s: FSUIPC mass %g slugs refused, kept %g", kModule, mass, ADS_MassSlugs);
    massRefused = true;
  }
}

void PublishCompassLight() {
  Publish(VAR_KOMPASS_LIGHT, ELEC_EssBusPowered != 0 ? ADS_CompassLightSwitch : 0);
}

void UpdateCompass() {
  PublishCompassLight();
  ADS_CompassValue = Trunc32(Token(TOK_SLIP) / 5.0 + Token(TOK_HEADING));
  Publish(VAR_KOMPASS, ADS_CompassValue);
}

void UpdatePosition() {
  ADS_AircraftLat = Trunc32(Token(TOK_LATITUDE) * kLatMicroDegPerToken);
  ADS_AircraftLon = Trunc32(Token(TOK_LONGITUDE) * kLonMicroDegPerToken);
  IRS_SetHostPosition({ADS_AircraftLat, ADS_AircraftLon, Trunc32(Token(TOK_LATITUDE) * kLat8PerToken),
                       Trunc32(Token(TOK_LONGITUDE) * kLon8PerToken)});
}

void UpdateIrs() {
  IrsInputs inputs;
  inputs.powered = ELEC_EssBusPowered != 0;
  inputs.groundSpeedKt = Trunc32(ADS_GroundSpeedRaw * kGroundSpeedKtPerRaw);
  inputs.headingDeg = Token(TOK_HEADING);
  inputs.pitchDeg = Token(TOK_PITCH);
  inputs.bankDeg = Token(TOK_BANK);
  inputs.trueAirspeedKt = Token(TOK_TRUE_AIRSPEED);
  inputs.slipBall = Token(TOK_SLIP);
  inputs.trackRad = Token(TOK_TRACK);
  inputs.windDirectionDeg = Token(TOK_WIND_DIRECTION);
  inputs.windSpeedKt = Token(TOK_WIND_SPEED);
  inputs.tick = Trunc32(Token(TOK_TICK));
  for (int side = 0; side < kIrsSides; ++side) {
    const size_t s = static_cast<size_t>(side);
    const IrsRecord& record = IRS_SideWords[s];
    if (inputs.powered && record[IRS_STATE] == IRS_STATE_OFF && record[IRS_MODE] != IRS_MODE_OFF) {
      MSU_ResumeAlignment(side);
    }
    inputs.verticalSpeedFpm[s] = ADS_AirData[s].VerticalSpeed;
    inputs.alignLat8[s] = MSU_AlignLat[s];
    inputs.alignLon8[s] = MSU_AlignLon[s];
  }
  IRS_StepSides(inputs);
}

// One measurement of a side's radio altitude with the decision-height pulse.
void MeasureRadioAltitude(int side) {
  const size_t s = static_cast<size_t>(side);
  const double height = (Token(TOK_ALTITUDE) - Token(TOK_GROUND_ELEVATION) * kElevationPerToken) * kFeetPerMetre +
                        ADS_RadioAltOffset;
  const int32_t whole = Trunc32(height);
  if (side == 0) {
    ADS_HeightAboveGround = height;
    ADS_RadioHeight = whole;
  }
  const int32_t altitude = std::clamp(whole, 0, kRadioAltitudeMax);
  ADS_RadioAltitude[s] = altitude;
  if (altitude > kRadioArmAboveFt) ADS_MinimumsArmed[s] = 1;
  if (altitude <= EFIS_DecisionHeight && ADS_MinimumsArmed[s] != 0) {
    ADS_MinimumsArmed[s] = 0;
    ADS_MinimumsPulse[s] = 1;
    ADS_MinimumsCounter[s] = kMinimumsPulseMeasurements;
  }
}

void RadioAltitudeSide(int side, bool powered) {
  const size_t s = static_cast<size_t>(side);
  if (powered) {
    MeasureRadioAltitude(side);
  } else {
    ADS_RadioAltitude[s] = kNoValue;
    ADS_MinimumsPulse[s] = 0;
  }
  if (ADS_MinimumsCounter[s] > 0 && --ADS_MinimumsCounter[s] == 0) ADS_MinimumsPulse[s] = 0;
}

void UpdateRadioAltitude() {
  switch (ADS_RadioAltPhase) {
    case 0:
      RadioAltitudeSide(0, ELEC_AcPowerOnline != 0);
      ADS_RadioAltPhase = 1;
      break;
    case 1:
      RadioAltitudeSide(1, ELEC_AcBus2Powered != 0);
      ADS_RadioAltPhase = 3;
      break;
    case 2: ADS_RadioAltPhase = 3; break;
    default: ADS_RadioAltPhase = 0; break;
  }
}

void Update() {
  ReadHostValues();
  UpdateSpeedTrend();
  UpdatePressure();
  UpdateAltitudes();
  UpdateStandbyAltimeter();
  UpdateAirspeeds();
  Publish(VAR_STBY_IAS, Token(TOK_AIRSPEED) - ANTIICE_ProbeIce[2] / kStbyIasIceDivisor);
  UpdateStandbyHorizon();
  ReadFsuipcValues();
  UpdateCompass();
  UpdatePosition();
  UpdateIrs();
  UpdateRadioAltitude();
  if (ADS_IsduDivider > 0) {
    --ADS_IsduDivider;
  } else {
    ADS_IsduDivider = kIsduDividerReload;
    ISDU_FormatDisplay();
  }
  const IrsRecord& irs1 = IRS_SideWords[0];
  FPLN_SetAirData(ADS_AirData[0].Altitude, ADS_AirData[0].Ias, irs1[IRS_WIND_DIRECTION], irs1[IRS_WIND_SPEED]);
}

void Republish() {
  ADS_PublishBaroSetting();
  Publish(VAR_KOMPASS, ADS_CompassValue);
  PublishCompassLight();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

void ADS_PublishBaroSetting() {
  const double setting = BARO_Settings[BARO_STANDBY];
  Publish(VAR_STBY_KOHLS_MB, setting);
  Publish(VAR_STBY_KOHLS_HG, setting * kInHgPerHpaTimes1000 / 1000.0);
}

double ADS_RelativeBearing(double windSpeed, double headingDeg, double windDirectionDeg, double tasTimes1280) {
  constexpr double kTasScale = 1280.0;
  constexpr double kDegPerRadFull = 57.29577951308232;
  if (!std::isfinite(windSpeed) || !std::isfinite(headingDeg) || !std::isfinite(windDirectionDeg) ||
      !std::isfinite(tasTimes1280)) {
    return 0.0;
  }
  const double c = (headingDeg - windDirectionDeg) * kRadPerDeg;
  const double angle = std::atan2(windSpeed * std::sin(c), tasTimes1280 / kTasScale - windSpeed * std::cos(c)) +
                       headingDeg * kRadPerDeg;
  const double track = GEO_FloatMod(angle, kTwoPi) * kDegPerRadFull / kDegPerRad;
  return std::isfinite(track) ? track : 0.0;
}

void ADS_InitAltitudes() {
  gLastKohlsman = 0.0;  // forgotten: the next update computes the QNH difference again
  ReadToken(TOK_ALTITUDE);
  const double h = HostAltitudeFt();
  for (int side = 0; side < kAirDataSides; ++side) {
    const size_t s = static_cast<size_t>(side);
    ADS_AirData[s].Altitude = Trunc32(CorrectedAltitude(h, BARO_Settings[s], BARO_StdFlags[s] != 0));
  }
  ADS_StbyAltitude = ADS_AirData[0].Altitude;
  ADS_StbyAltitudeMetric = Trunc32(ADS_StbyAltitude / kFeetPerMetre);
  ADS_PressureAltitude = Trunc32(h - ADS_QnhDelta * kFeetPerHpa);
  BARO_FormatWindows();
  IRS_ResetStates();
  uint16_t tas = static_cast<uint16_t>(ADS_TasRaw);
  FS_ReadOffset(kOffsetTasRaw, sizeof tas, &tas, &FSUIPC_Result);
  if (FSUIPC_Process(&FSUIPC_Result) != 0) ADS_TasRaw = tas;
  for (AirDataRecord& record : ADS_AirData) record.Altitude = 0;
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t ADS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("ADS install...");
      SYS_RegisterNamedVars(kVarNames, gVarIds);
      gGrossWeightVar = FS_RegisterNamedVar("XML_WEIGHT_GW");
      ADS_RadioAltOffset = -9;
      Republish();
      break;
    case PANEL_SERVICE_PRE_UPDATE: Update(); break;
    case PANEL_SERVICE_PRE_KILL: LOG_Write("ADS PANEL_SERVICE_PRE_KILL..."); break;
    case PANEL_SERVICE_STATE_LOADED: Republish(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

// The standby horizon is caged level at the present attitude and re-erects from there.
int32_t ADS_StbyAttitudeCage(MousePoint*, uint32_t) {
  ReadToken(TOK_BANK);
  ReadToken(TOK_PITCH);
  constexpr double kHalfTurn = 180.0;
  const double bank = Token(TOK_BANK);
  gStbyBankOffset = bank > kHalfTurn ? bank - 2.0 * kHalfTurn : bank;
  gStbyPitchOffset = Token(TOK_PITCH);
  SND_Play(kSoundBigSwitch, 0);
  return 1;
}

namespace {

int32_t StandbyBaro(bool up, uint32_t mouseFlags) {
  BARO_StepSetting(BARO_STANDBY, up ? 1 : -1, mouseFlags);
  ADS_PublishBaroSetting();
  BARO_FormatWindows();
  return 1;
}

}  // namespace

int32_t ADS_StbyBaroDown(MousePoint*, uint32_t mouseFlags) { return StandbyBaro(false, mouseFlags); }
int32_t ADS_StbyBaroUp(MousePoint*, uint32_t mouseFlags) { return StandbyBaro(true, mouseFlags); }

int32_t ADS_CompassLight(MousePoint*, uint32_t) {
  ADS_CompassLightSwitch = 1 - ADS_CompassLightSwitch;
  SND_Play(kSoundSmallSwitch, 0);
  return 1;
}
