// The stand-in host's air: the standard atmosphere, the air outside on a day warmer or colder
// than it, and the token variables in which the host keeps the air temperatures and the Mach
// number (each said in degrees C or Mach by host/aircraft.h and by the host's own outside air).
#pragma once

#include <cstdint>

namespace simhost {

// Static air temperature in degrees C (tokens 349 and 341), total air temperature in degrees C
// divided by 256 (token 350), Mach x 20480 (token 64).
inline constexpr int32_t kTokenStaticTemp = 349;
inline constexpr int32_t kTokenOutsideTemp = 341;
inline constexpr int32_t kTokenTotalTemp = 350;
inline constexpr double kTotalTempPerToken = 256.0;
inline constexpr int32_t kTokenMach = 64;
inline constexpr double kMachTokenUnits = 20480.0;

// The ISA temperature at a pressure altitude over the sea-level one, 216.65 / 288.15 from the
// tropopause (36089 ft) up.
double IsaTemperatureRatio(double altitudeFt);
// The speed of sound at sea level in the standard atmosphere, knots.
inline constexpr double kSpeedOfSoundSeaLevelKt = 661.47;

// The air outside on a day `isaDeviationC` degrees warmer than the standard atmosphere: the
// static air temperature at a pressure altitude, the Mach number of a true airspeed in that air
// and the total air temperature its ram rise gives, T (1 + 0.2 M^2) in kelvin. The air is never
// colder than 150 K, so that every value stays finite.
struct OutsideAir {
  double staticC = 0.0;
  double mach = 0.0;
  double totalC = 0.0;
};
OutsideAir OutsideAirAt(double altitudeFt, double tasKt, double isaDeviationC);

}  // namespace simhost
