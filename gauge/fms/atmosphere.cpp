/*
 * The standard atmosphere and speed conversions.
 *
 * The flight management system converts speeds with the ICAO standard atmosphere below the
 * tropopause: temperature falls 1.98 °C per 1000 ft from 15 °C and stays at -56.5 °C above
 * 36000 ft; the pressure ratio is (1 - 6.8755856e-6 h)^5.2558797. CAS and Mach meet through the
 * subsonic impact-pressure relations with the sea-level speed of sound 661.4786 kt.
 *
 * Speeds are flown as schedules {CAS, Mach, crossover altitude}: CAS below the crossover, Mach
 * above. When only one of the pair is entered the other follows the system's straight-line
 * rule around 280 kt / Mach 0.7 (600 kt per unit Mach), kept below Mach 0.75 and 310 kt.
 *
 * The performance tables and their predictions (perf.cpp) and the guidance, CDU and autoflight
 * modules read these functions. The only state read is the host's airspeed, Mach and altitude,
 * refreshed by PERF_MachToIas to correct for the host's own airspeed error.
 */
#include "fms/atmosphere.h"

#include <algorithm>
#include <cmath>

#include "core/fs.h"
#include "core/units.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr float kSeaLevelIsaC = 15.0f;
constexpr float kLapseCPer1000Ft = 1.98f;
constexpr float kTropopauseTempC = -56.5f;
constexpr float kTropopauseFt = 35999.0f;          // above this the temperature stays constant

constexpr double kSeaLevelSoundKt = 661.4786;
constexpr double kMachMargin = 0.015;              // added to the Mach before the CAS conversion

constexpr float kCrossoverCasFactor = 4.57086504e-7f;  // 0.2 / 661.4786²
constexpr float kCrossoverScaleFt = 147058.8235f;
constexpr float kCrossoverExponent = 0.1923076923f;
constexpr int32_t kCrossoverMaxFt = 35000;
constexpr int32_t kCrossoverMinFt = 7000;

constexpr double kRuleCasKt = 280.0;               // the CAS/Mach rule: 280 kt is Mach 0.7,
constexpr double kRuleMach = 0.7;                  // 600 kt a unit of Mach
constexpr double kRuleKtPerMach = 600.0;
constexpr float kRuleMaxMach = 0.75f;
constexpr int32_t kRuleMaxCasKt = 310;

// Host tokens read by the IAS correction.
constexpr int32_t kTokenAirspeedKt = 61;
constexpr int32_t kTokenMach = 64;                 // Mach × 20480
constexpr int32_t kTokenAltitudeM = 73;
constexpr double kHostMachPerUnit = 3.2 / 65536.0;
constexpr double kFeetPerMetre = 3.28095;

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

// CAS (kt) of a Mach number at a pressure altitude: impact pressure over the static pressure,
// referred back to sea level.
double CasOfMach(double mach, double altitudeFt) {
  double delta = PERF_PressureRatio(altitudeFt);
  double impact = std::pow(1.0 + mach * mach / 5.0, 3.5) - 1.0;
  return kSeaLevelSoundKt * std::sqrt(5.0 * (std::pow(impact * delta + 1.0, 0.2857142857142857) - 1.0));
}

// The value of a host token, refreshed now (0 when the host has no such record).
double HostValue(int32_t token) {
  HostVarRecord* record = FS_RefreshVar(FS_HostVar(token));
  return record != nullptr ? record->value : 0.0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Atmosphere and speeds
// ---------------------------------------------------------------------------------------------

float PERF_IsaTemperature(float altitudeFt) {
  if (altitudeFt > kTropopauseFt) return kTropopauseTempC;
  return kSeaLevelIsaC - kLapseCPer1000Ft * altitudeFt / 1000.0f;
}

double PERF_PressureRatio(double altitudeFt) {
  return std::pow(1.0 - kPressureLapsePerFt * altitudeFt, kPressureExponent);
}

double PERF_MachToCas(double mach, double altitudeFt) { return CasOfMach(mach + kMachMargin, altitudeFt); }

double PERF_MachToIas(double mach, double altitudeFt) {
  double hostIas = HostValue(kTokenAirspeedKt);
  double hostMach = HostValue(kTokenMach) * kHostMachPerUnit;
  double hostAltitudeFt = HostValue(kTokenAltitudeM) * kFeetPerMetre;
  double correction = hostIas - CasOfMach(hostMach, hostAltitudeFt);
  return CasOfMach(mach, altitudeFt) + correction;
}

// Computed in single precision, as the crossover altitudes of the plans were always computed.
int32_t PERF_CrossoverAltitude(int32_t casKt, float mach) {
  float cas = static_cast<float>(casKt);
  float c = 1.0f + kCrossoverCasFactor * cas * cas;
  float m = 1.0f + 0.2f * mach * mach;
  float delta = (std::pow(c, 3.5f) - 1.0f) / (std::pow(m, 3.5f) - 1.0f);
  float altitude = kCrossoverScaleFt - kCrossoverScaleFt * std::pow(delta, kCrossoverExponent);
  if (!(altitude <= static_cast<float>(kCrossoverMaxFt))) return kCrossoverMaxFt;  // also a NaN
  if (altitude <= static_cast<float>(kCrossoverMinFt - 1)) return kCrossoverMinFt;
  return static_cast<int32_t>(altitude);
}

void PERF_ScheduleFromCas(SpeedSchedule& schedule) {
  double mach = (schedule.Cas - kRuleCasKt) / kRuleKtPerMach + kRuleMach;
  schedule.Mach = std::min(static_cast<float>(mach), kRuleMaxMach);
  schedule.CrossoverAltitude = PERF_CrossoverAltitude(schedule.Cas, schedule.Mach);
}

SpeedSchedule PERF_ScheduleOfCas(int32_t casKt) {
  SpeedSchedule schedule{casKt, 0.0f, 0};
  PERF_ScheduleFromCas(schedule);
  return schedule;
}

void PERF_ScheduleFromMach(SpeedSchedule& schedule) {
  auto cas = static_cast<int32_t>((schedule.Mach - kRuleMach) * kRuleKtPerMach + kRuleCasKt);
  schedule.Cas = std::min(cas, kRuleMaxCasKt);
  schedule.CrossoverAltitude = PERF_CrossoverAltitude(schedule.Cas, schedule.Mach);
}

void PERF_ScheduleSetDefault(SpeedSchedule& schedule) {
  schedule = {PERF_NO_CONSTRAINT_CAS_KT, PERF_NO_CONSTRAINT_MACH, PERF_NO_CONSTRAINT_CROSSOVER_FT};
}

float PERF_CostIndexFactor(int32_t costIndex) {
  float ci = static_cast<float>(costIndex);
  if (costIndex <= 50) return 1.0f - (ci - 50.0f) / 200.0f;
  return 1.0f + (ci - 50.0f) / 455.0f;
}

// ---------------------------------------------------------------------------------------------
// Wind and tables
// ---------------------------------------------------------------------------------------------

// The wind triangle solved for the ground speed along the track.
float PERF_GroundSpeed(float tasKt, float trackDeg, float windDirDeg, float windSpeedKt) {
  double e = (windDirDeg - trackDeg) * kRadPerDeg;
  double s = windSpeedKt / tasKt * std::sin(e);
  if (!(std::fabs(s) <= 1.0)) return tasKt;  // also a TAS of 0
  double ground = tasKt * std::sqrt(1.0 - s * s) - windSpeedKt * std::cos(e);
  if (ground < 0.0) return tasKt;
  return static_cast<float>(ground);
}

int32_t PERF_TableIndex(double value, double start, double end, double step) {
  double last = std::max(std::trunc((end - start) / step), 0.0);
  double index = std::trunc((value - start) / step);
  if (!(index >= 0.0)) return 0;  // also a NaN
  return static_cast<int32_t>(std::min(index, last));
}
