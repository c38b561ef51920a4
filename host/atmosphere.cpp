/*
 * Works out the air around the aircraft from the standard atmosphere: altitude gives a temperature
 * ratio, which with the deviation gives static temperature, then Mach and total temperature.
 */
#include "host/atmosphere.h"

#include <algorithm>
#include <cmath>

namespace simhost {

namespace {
constexpr double kIsaSeaLevelK = 288.15;
constexpr double kTropopauseK = 216.65;
constexpr double kTropopauseFt = 36089.0;
constexpr double kLapseKPerFt = 0.0019812;
constexpr double kZeroCelsiusK = 273.15;
constexpr double kColdestK = 150.0;
}  // namespace

// At 10000 ft, 288.15 - 19.81 = 268.34 K, a ratio of about 0.931; from 36089 ft up it stays near
// 0.752.
double IsaTemperatureRatio(double altitudeFt) {
  return std::max(kIsaSeaLevelK - kLapseKPerFt * std::min(altitudeFt, kTropopauseFt), kTropopauseK) / kIsaSeaLevelK;
}

OutsideAir OutsideAirAt(double altitudeFt, double tasKt, double isaDeviationC) {
  // The 150 K floor keeps the square root below real and the divisor above zero, however large a
  // negative deviation is given.
  const double staticK = std::max(kIsaSeaLevelK * IsaTemperatureRatio(altitudeFt) + isaDeviationC, kColdestK);
  OutsideAir air;
  air.staticC = staticK - kZeroCelsiusK;
  air.mach = std::max(tasKt, 0.0) / (kSpeedOfSoundSeaLevelKt * std::sqrt(staticK / kIsaSeaLevelK));
  air.totalC = staticK * (1.0 + 0.2 * air.mach * air.mach) - kZeroCelsiusK;
  return air;
}

}  // namespace simhost
