// The stand-in host's own key events.
#include "host/key_table.h"

#include <algorithm>
#include <cmath>


namespace simhost {

namespace {

constexpr int32_t kTokenThrottle1 = 128;
constexpr int32_t kTokenThrottle2 = 163;
constexpr int32_t kTokenParkingBrake = 323;
constexpr int32_t kTokenSpeedBrake = 325;  // 0..16383
constexpr int32_t kTokenFlapHandle = 329;  // 0..16383
constexpr int32_t kTokenElevatorTrim = 783;  // radians
constexpr int32_t kTokenStartupCheck = 364;
constexpr int32_t kTokenN1[2] = {626, 645};            // percent
constexpr int32_t kTokenN2[2] = {627, 646};            // percent
constexpr int32_t kTokenFuelSelector[2] = {307, 906};  // 1 once the host saw the module's start-up check
constexpr double kLeverFull = 16384.0;
constexpr double kHandleFull = 16383.0;
constexpr double kFlapsSetStep = 4096.0;   // a detent a step of the flaps-set value
constexpr double kAxisFull = 16383.0;
constexpr double kTrimLimitRadians = 0.3;

void SetFlapDetent(KeyTokens& host, int detent) {
  host.SetToken(kTokenFlapHandle, kFlapDetentHandle[static_cast<size_t>(std::clamp(detent, 0, kFlapDetentCount - 1))]);
}
void StepFlaps(KeyTokens& host, int step) { SetFlapDetent(host, NearestFlapDetent(host.Token(kTokenFlapHandle)) + step); }
KeyAction FlapDetent(int detent) {
  return [detent](KeyTokens& host, int32_t) { SetFlapDetent(host, detent); };
}
void SetSpeedBrake(KeyTokens& host, double handle) { host.SetToken(kTokenSpeedBrake, std::clamp(handle, 0.0, kHandleFull)); }
void Trim(KeyTokens& host, double step) {
  const double trim = host.Token(kTokenElevatorTrim) + step;
  host.SetToken(kTokenElevatorTrim, std::clamp(trim, -kTrimLimitRadians, kTrimLimitRadians));
}

// One starter event: the engine's N1 and N2 a step up, no further than the starter reaches.
KeyAction Starter(int engine) {
  return [engine](KeyTokens& host, int32_t) {
    const double n1 = host.Token(kTokenN1[engine]);
    const double n2 = host.Token(kTokenN2[engine]);
    if (n1 < kStarterN1Reach) host.SetToken(kTokenN1[engine], std::min(n1 + kStarterN1Step, kStarterN1Reach));
    if (n2 < kStarterN2Reach) host.SetToken(kTokenN2[engine], std::min(n2 + kStarterN2Step, kStarterN2Reach));
  };
}
KeyAction FuelSelector(int engine) {
  return [engine](KeyTokens& host, int32_t value) { host.SetToken(kTokenFuelSelector[engine], value); };
}

}  // namespace

int NearestFlapDetent(double handle) {
  int nearest = 0;
  for (int d = 1; d < kFlapDetentCount; ++d) {
    if (std::fabs(handle - kFlapDetentHandle[d]) < std::fabs(handle - kFlapDetentHandle[nearest])) nearest = d;
  }
  return nearest;
}

KeyTable KeyTable::Standard() {
  KeyTable table;
  table.Set(kKeyThrottleSet, [](KeyTokens& host, int32_t value) {
    const double lever = std::clamp(static_cast<double>(value), -kLeverFull, kLeverFull);
    host.SetToken(kTokenThrottle1, lever);
    host.SetToken(kTokenThrottle2, lever);
  });
  table.Set(kKeyFlapsSet, [](KeyTokens& host, int32_t value) {
    SetFlapDetent(host, static_cast<int>(std::lround(static_cast<double>(value) / kFlapsSetStep)));
  });
  table.Set(kKeyFlapsIncrement, [](KeyTokens& host, int32_t) { StepFlaps(host, 1); });
  table.Set(kKeyFlapsDecrement, [](KeyTokens& host, int32_t) { StepFlaps(host, -1); });
  table.Set(kKeyFlapsUp, FlapDetent(0));
  table.Set(kKeyFlaps1, FlapDetent(1));
  table.Set(kKeyFlaps2, FlapDetent(2));
  table.Set(kKeyFlaps3, FlapDetent(3));
  table.Set(kKeyFlapsDown, FlapDetent(kFlapDetentCount - 1));
  table.Set(kKeyFlapsAxis, [](KeyTokens& host, int32_t value) {
    const double share = (std::clamp(static_cast<double>(value), -kAxisFull, kAxisFull) + kAxisFull) / (2.0 * kAxisFull);
    SetFlapDetent(host, static_cast<int>(std::lround(share * (kFlapDetentCount - 1))));
  });
  table.Set(kKeySpeedBrakeToggle, [](KeyTokens& host, int32_t) {
    SetSpeedBrake(host, host.Token(kTokenSpeedBrake) > 0.0 ? 0.0 : kHandleFull);
  });
  table.Set(kKeySpeedBrakeOut, [](KeyTokens& host, int32_t) { SetSpeedBrake(host, kHandleFull); });
  table.Set(kKeySpeedBrakeIn, [](KeyTokens& host, int32_t) { SetSpeedBrake(host, 0.0); });
  table.Set(kKeySpeedBrakeSet, [](KeyTokens& host, int32_t value) { SetSpeedBrake(host, (value + 16384.0) / 2.0); });
  table.Set(kKeyParkingBrake, [](KeyTokens& host, int32_t) {
    host.SetToken(kTokenParkingBrake, host.Token(kTokenParkingBrake) > 0.0 ? 0.0 : kParkingBrakeSet);
  });
  table.Set(kKeyTrimNoseUp, [](KeyTokens& host, int32_t) { Trim(host, kTrimStepRadians); });
  table.Set(kKeyTrimNoseDown, [](KeyTokens& host, int32_t) { Trim(host, -kTrimStepRadians); });
  // Engines and fuel.
  table.Set(kKeyStarter1, Starter(0));
  table.Set(kKeyStarter2, Starter(1));
  table.Set(kKeyFuelSelector1, FuelSelector(0));
  table.Set(kKeyFuelSelector2, FuelSelector(1));
  return table;
}

KeyAction StartupCheckAnswered() {
  return [](KeyTokens& host, int32_t) { host.SetToken(kTokenStartupCheck, 1.0); };
}

bool KeyTable::Apply(KeyTokens& host, int32_t eventId, uint32_t value) const {
  auto it = actions_.find(eventId);
  if (it == actions_.end()) return false;
  it->second(host, static_cast<int32_t>(value));
  return true;
}

}  // namespace simhost
