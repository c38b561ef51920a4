// What the stand-in host itself does with a key event: the flaps, speed brakes, parking brake,
// pitch trim, throttles, COM frequencies and audio selection it keeps in its token variables. The host applies an event from this
// table first and then hands it to the module's key-event handlers, so the module's hook sees
// the host already moved, as a real host would have.
//
// The host's flaps stand at five detents, their handle (token 329) at the flap angle's share of
// 16383 (0, 8, 15, 25 and 42 degrees); the speed brake's handle (token 325) runs 0..16383; the
// parking brake (token 323) is 0 or 32767; the elevator trim (token 783) moves kTrimStepRadians a
// key; the throttle key (65697) sets both levers (tokens 128 and 163, below 0 in reverse).
//
// The gear keys (66080 down, 66079 up) move the gear handle (token 331, 0 up, 16383 down); the
// host then moves its three legs (tokens 333 left main, 332 nose, 334 right main) towards the
// handle over kGearTravelFrames frames (StepGearLegs, run once a frame after a gear key).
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
inline constexpr int32_t kKeyGearUp = 66079;
inline constexpr int32_t kKeyGearDown = 66080;
// The host's own de-ice, engine anti-ice and pitot heat switches: each key toggles its token
// (742 structural de-ice, 141 and 176 engine 1 and 2 anti-ice, 13 pitot heat) between 0 and 1.
inline constexpr int32_t kKeyStructuralDeIce = 66031;
inline constexpr int32_t kKeyEngine1AntiIce = 66488;
inline constexpr int32_t kKeyEngine2AntiIce = 66489;
inline constexpr int32_t kKeyPitotHeat = 66074;
// Frames a leg takes from up to down or back.
inline constexpr int kGearTravelFrames = 36;

// COM radios and audio selection (tokens 23, 617, 870, 871 the COM frequencies as BCD words
// without the leading 1; 623 the audio selection bits; 874, 875 the COM receivers, 876 both).
// The active frequency's steps wrap within 118.000 to 136.975 MHz like the knobs of a radio: the
// fraction in 25 kHz steps within its MHz, the MHz from 136 to 118 and back.
inline constexpr int32_t kKeyCom1WholeDown = 65636;
inline constexpr int32_t kKeyCom1WholeUp = 65637;
inline constexpr int32_t kKeyCom1FractionDown = 65638;
inline constexpr int32_t kKeyCom1FractionUp = 65639;
inline constexpr int32_t kKeyCom1StandbySet = 66371;
inline constexpr int32_t kKeyCom1Swap = 66372;
inline constexpr int32_t kKeyCom2WholeDown = 66436;
inline constexpr int32_t kKeyCom2WholeUp = 66437;
inline constexpr int32_t kKeyCom2FractionDown = 66438;
inline constexpr int32_t kKeyCom2FractionUp = 66440;
inline constexpr int32_t kKeyCom2StandbySet = 66443;
inline constexpr int32_t kKeyCom2Swap = 66444;
inline constexpr int32_t kKeyIlsAudio = 65847;
inline constexpr int32_t kKeySecondIdentAudio = 65848;
inline constexpr int32_t kKeyAdf1Audio = 65851;
inline constexpr int32_t kKeyAdf2Audio = 66560;
inline constexpr int32_t kKeyMarkerAudio = 66478;
inline constexpr int32_t kKeyCom1Receive = 66463;
inline constexpr int32_t kKeyCom2Receive = 66464;
inline constexpr int32_t kKeyComReceiveBoth = 66466;
// Bits of the audio selection (token 623), each set by its key's value (not 0 on).
inline constexpr uint32_t kAudioIls = 0x01;
inline constexpr uint32_t kAudioSecondIdent = 0x02;
inline constexpr uint32_t kAudioMarker = 0x04;
inline constexpr uint32_t kAudioAdf1 = 0x10;
inline constexpr uint32_t kAudioAdf2 = 0x20;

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

// Lights: each light key keeps one light token at 0 (off) or 1 (on); a toggle key flips it, a
// set key sets it to its value (not 0 on).
struct LightKey {
  int32_t key;
  int32_t token;
  bool toggle;
};
inline constexpr int kLightKeyCount = 9;
inline constexpr std::array<LightKey, kLightKeyCount> kLightKeys = {{
    {66059, 14, true},    // panel ready
    {66239, 368, true},   // beacon, first
    {66377, 622, true},   // beacon, second
    {66240, 369, false},  // taxi
    {66376, 620, false},  // navigation
    {66379, 619, false},  // logo
    {65560, 11, false},   // strobes
    {66378, 621, false},  // wing
    {65750, 10, true},    // panel lights
}};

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

// A COM frequency in kHz (118000 to 136975 in 25 kHz steps) as the host's BCD word, and back;
// -1 for what is no frequency.
double ComWordOfKhz(int khz);
int ComKhzOfWord(double word);

// One frame of the legs' travel towards the gear handle; false once every leg stands at it.
bool StepGearLegs(KeyTokens& host);

// The detent nearest a flap handle position.
int NearestFlapDetent(double handle);

}  // namespace simhost
