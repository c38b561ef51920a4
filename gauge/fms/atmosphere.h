// The standard atmosphere and the speed conversions of the flight management system: ISA
// temperature, Mach to calibrated and indicated airspeed, crossover altitudes, the CAS/Mach
// speed schedules, the cost-index factor, wind and ground speed, and the table index helper.
//
// Owns no shared words: functions of their arguments and the host's air-data tokens.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Speed schedules
// ---------------------------------------------------------------------------------------------

// A climb, cruise or descent speed: CAS below the crossover altitude, Mach above it.
struct SpeedSchedule {
  int32_t Cas;         // kt
  float Mach;
  int32_t CrossoverAltitude;  // ft
};

// The no-constraint schedule {400, 0.8, 40000}.
constexpr int32_t PERF_NO_CONSTRAINT_CAS_KT = 400;
constexpr float PERF_NO_CONSTRAINT_MACH = 0.8f;
constexpr int32_t PERF_NO_CONSTRAINT_CROSSOVER_FT = 40000;

// ---------------------------------------------------------------------------------------------
// Atmosphere and speeds
// ---------------------------------------------------------------------------------------------

// ISA temperature (°C) at a pressure altitude (ft); -56.5 above 35999 ft.
float PERF_IsaTemperature(float altitudeFt);

// Static pressure over sea-level pressure at a pressure altitude (ft), ISA below the tropopause
// (the same law above it): (1 - kPressureLapsePerFt x altitude) ^ kPressureExponent.
inline constexpr double kPressureLapsePerFt = 6.8755856e-6;
inline constexpr double kPressureExponent = 5.2558797;
double PERF_PressureRatio(double altitudeFt);

// CAS (kt) of a Mach number at a pressure altitude (ft), with the system's 0.015 Mach margin.
double PERF_MachToCas(double mach, double altitudeFt);

// IAS (kt) of a Mach number at a pressure altitude: the CAS without the margin, corrected by
// the host's current difference between its indicated airspeed and the CAS of its Mach.
// Refreshes the host's airspeed, Mach and altitude tokens.
double PERF_MachToIas(double mach, double altitudeFt);

// Altitude (ft) at which a CAS (kt) and a Mach give the same true airspeed, within 7000 to
// 35000 ft.
int32_t PERF_CrossoverAltitude(int32_t casKt, float mach);

// Completes a schedule from its CAS: Mach by the system's rule, then the crossover.
void PERF_ScheduleFromCas(SpeedSchedule& schedule);
// A new schedule of `casKt` with the Mach of the rule and their crossover altitude.
SpeedSchedule PERF_ScheduleOfCas(int32_t casKt);
// Completes a schedule from its Mach: CAS by the system's rule, then the crossover.
void PERF_ScheduleFromMach(SpeedSchedule& schedule);
// Sets the no-constraint schedule.
void PERF_ScheduleSetDefault(SpeedSchedule& schedule);

// Speed factor of a cost index: 1.25 at CI 0, 1 at CI 50, 1.10989 at CI 100.
float PERF_CostIndexFactor(int32_t costIndex);

// Ground speed (kt) from the TAS (kt), the track and the wind (direction it comes from,
// degrees; speed kt). A crosswind stronger than the TAS, or a headwind that would give a
// negative result, gives the TAS.
float PERF_GroundSpeed(float tasKt, float trackDeg, float windDirDeg, float windSpeedKt);

// (value - start) / step, held within 0 and (end - start) / step.
int32_t PERF_TableIndex(double value, double start, double end, double step);
