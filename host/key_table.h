// What the stand-in host itself does with a key event: the flaps, speed brakes, parking brake,
// pitch trim and throttles it keeps in its token variables. The host applies an event from this
// table first and then hands it to the module's key-event handlers, so the module's hook sees
// the host already moved, as a real host would have.
//
// The host's flaps stand at five detents, their handle (token 329) at the flap angle's share of
// 16383 (0, 8, 15, 25 and 42 degrees); the speed brake's handle (token 325) runs 0..16383; the
// parking brake (token 323) is 0 or 32767; the elevator trim (token 783) moves kTrimStepRadians a
// key; the throttle key (65697) sets both levers (tokens 128 and 163, below 0 in reverse).
//
// A test may replace or remove any entry (a host that ignores the flap keys, say).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace simhost {

// Key events the table knows.
inline constexpr int32_t kKeyThrottleSet = 65697;
inline constexpr int32_t kKeyFlapsSet = 65698;
inline constexpr int32_t kKeyFlapsIncrement = 65758;
inline constexpr int32_t kKeyFlapsDecrement = 65759;
inline constexpr int32_t kKeyFlapsUp = 65595;
inline constexpr int32_t kKeyFlaps1 = 65597;
inline constexpr int32_t kKeyFlaps2 = 65599;
inline constexpr int32_t kKeyFlaps3 = 65601;
inline constexpr int32_t kKeyFlapsDown = 65603;
inline constexpr int32_t kKeyFlapsAxis = 66534;
inline constexpr int32_t kKeySpeedBrakeToggle = 65589;
inline constexpr int32_t kKeySpeedBrakeOut = 66064;
inline constexpr int32_t kKeySpeedBrakeIn = 66065;
inline constexpr int32_t kKeySpeedBrakeSet = 66382;
inline constexpr int32_t kKeyParkingBrake = 65752;
inline constexpr int32_t kKeyTrimNoseUp = 65615;
inline constexpr int32_t kKeyTrimNoseDown = 65607;
inline constexpr int32_t kKeyStartupCheck = 66241;

// Engines and fuel: each starter event spools its engine's N1 and N2 (tokens 626/645, 627/646)
// a step towards the starter's reach; the fuel-selector events set the engine's selector
// (tokens 307, 906) to their value.
inline constexpr int32_t kKeyStarter1 = 66300;
inline constexpr int32_t kKeyStarter2 = 66301;
inline constexpr int32_t kKeyFuelSelector1 = 65962;
inline constexpr int32_t kKeyFuelSelector2 = 66523;
inline constexpr double kStarterN1Step = 0.5;   // percent an event
inline constexpr double kStarterN2Step = 1.5;
inline constexpr double kStarterN1Reach = 22.0;
inline constexpr double kStarterN2Reach = 60.0;

// The flap handle of each detent, and the trim a trim key moves.
inline constexpr int kFlapDetentCount = 5;
inline constexpr std::array<double, kFlapDetentCount> kFlapDetentHandle = {
    0.0, 16383.0 * 8.0 / 42.0, 16383.0 * 15.0 / 42.0, 16383.0 * 25.0 / 42.0, 16383.0};
inline constexpr double kTrimStepRadians = 0.0002;
inline constexpr double kParkingBrakeSet = 32767.0;

// The host's token variables as an entry reads and writes them.
class KeyTokens {
 public:
  virtual ~KeyTokens() = default;
  virtual double Token(int32_t tokenId) const = 0;
  virtual void SetToken(int32_t tokenId, double value) = 0;
};

// One entry: what the host does with the event's value (signed as the module sent it).
using KeyAction = std::function<void(KeyTokens& host, int32_t value)>;

class KeyTable {
 public:
  // The stand-in host's table.
  static KeyTable Standard();

  void Set(int32_t eventId, KeyAction action) { actions_[eventId] = std::move(action); }
  void Remove(int32_t eventId) { actions_.erase(eventId); }
  // Applies the event; false when the table has no entry for it.
  bool Apply(KeyTokens& host, int32_t eventId, uint32_t value) const;

 private:
  std::unordered_map<int32_t, KeyAction> actions_;
};

// An entry the standard table leaves out: the host answers the module's start-up check (66241)
// in token 364, after which the module stops sending it every update.
KeyAction StartupCheckAnswered();

// The detent nearest a flap handle position.
int NearestFlapDetent(double handle);

}  // namespace simhost
