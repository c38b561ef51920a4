// The stand-in host's own key events.
#include "host/key_table.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace simhost {

namespace {

// The actions below keep no state of their own: each reads and writes these tokens, so a key
// always starts from whatever last wrote the token.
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
constexpr int32_t kTokenGearHandle = 331;
constexpr int32_t kTokenGearLegs[3] = {333, 332, 334};
constexpr double kGearDown = 16383.0;

// The clamp comes before the cast to size_t, so a step past either end stays on the end detent
// instead of indexing outside the table.
void SetFlapDetent(KeyTokens& host, int detent) {
  host.SetToken(kTokenFlapHandle, kFlapDetentHandle[static_cast<size_t>(std::clamp(detent, 0, kFlapDetentCount - 1))]);
}
// Steps from the nearest detent, not from the raw handle, so a handle left between two detents
// lands exactly on one after the key.
void StepFlaps(KeyTokens& host, int step) { SetFlapDetent(host, NearestFlapDetent(host.Token(kTokenFlapHandle)) + step); }
KeyAction FlapDetent(int detent) {
  return [detent](KeyTokens& host, int32_t) { SetFlapDetent(host, detent); };
}
void SetSpeedBrake(KeyTokens& host, double handle) { host.SetToken(kTokenSpeedBrake, std::clamp(handle, 0.0, kHandleFull)); }
// Adds the step to the trim as it stands and holds the sum within 0.3 radians either way, so
// repeated keys stop at the limit.
void Trim(KeyTokens& host, double step) {
  const double trim = host.Token(kTokenElevatorTrim) + step;
  host.SetToken(kTokenElevatorTrim, std::clamp(trim, -kTrimLimitRadians, kTrimLimitRadians));
}

// COM radios and audio selection.
constexpr int32_t kTokenCom1Active = 23;
constexpr int32_t kTokenCom1Standby = 617;
constexpr int32_t kTokenCom2Active = 870;
constexpr int32_t kTokenCom2Standby = 871;
constexpr int32_t kTokenAudioSelection = 623;
constexpr int32_t kTokenCom1Receive = 874;
constexpr int32_t kTokenCom2Receive = 875;
constexpr int32_t kTokenComReceiveBoth = 876;
constexpr int kComLowestKhz = 118000;
constexpr int kComHighestKhz = 136975;
constexpr int kComMhzCount = 19;        // 118 to 136
constexpr int kComChannelsPerMhz = 40;  // 25 kHz steps

// One step of a COM word: `mhzStep` MHz and `channelStep` 25 kHz channels, each wrapping on its
// own; a word that is no frequency steps from 118.000.
KeyAction ComStep(int32_t token, int mhzStep, int channelStep) {
  // The counts are added before the remainder because C++ keeps the sign of a negative one. From
  // 118.000 one MHz down gives (0 - 1 + 19) % 19 = 18, so 136.000; from 118.975 one channel up
  // gives 40 % 40 = 0, so 118.000 with no carry into the MHz.
  return [=](KeyTokens& host, int32_t) {
    int khz = ComKhzOfWord(host.Token(token));
    if (khz < 0) khz = kComLowestKhz;
    int mhz = (khz - kComLowestKhz) / 1000;
    int channel = khz % 1000 / 25;
    mhz = (mhz + mhzStep + kComMhzCount) % kComMhzCount;
    channel = (channel + channelStep + kComChannelsPerMhz) % kComChannelsPerMhz;
    host.SetToken(token, ComWordOfKhz(kComLowestKhz + mhz * 1000 + channel * 25));
  };
}
KeyAction ComSwap(int32_t active, int32_t standby) {
  return [=](KeyTokens& host, int32_t) {
    // The active word is held first, since the next line overwrites it. Both words move as they
    // are, without a check that they are frequencies.
    const double a = host.Token(active);
    host.SetToken(active, host.Token(standby));
    host.SetToken(standby, a);
  };
}
KeyAction ComStandbySet(int32_t standby) {
  // Keeps the low 16 bits, the width of a COM word, and does not check the digits; a bad word
  // swapped to active makes the next step start from 118.000.
  return [=](KeyTokens& host, int32_t value) { host.SetToken(standby, static_cast<double>(value & 0xFFFF)); };
}
KeyAction AudioBit(uint32_t bit) {
  return [=](KeyTokens& host, int32_t value) {
    const double held = host.Token(kTokenAudioSelection);
    // A token that is negative, not finite or above 16 bits counts as no selection, because
    // converting such a double to an unsigned integer may be undefined.
    uint32_t bits = std::isfinite(held) && held >= 0.0 && held <= 0xFFFF ? static_cast<uint32_t>(held) : 0u;
    bits = value != 0 ? (bits | bit) : (bits & ~bit);
    host.SetToken(kTokenAudioSelection, bits);
  };
}
// Selecting one COM receiver deselects the other; "both" is a switch of its own.
KeyAction ComReceive(int32_t selected, int32_t other) {
  return [=](KeyTokens& host, int32_t) {
    host.SetToken(selected, 1.0);
    host.SetToken(other, 0.0);
  };
}

void AddRadioKeys(KeyTable& table) {
  struct ComKeys {
    int32_t wholeDown, wholeUp, fractionDown, fractionUp, standbySet, swap;
    int32_t active, standby;
  };
  const ComKeys radios[] = {
      {kKeyCom1WholeDown, kKeyCom1WholeUp, kKeyCom1FractionDown, kKeyCom1FractionUp, kKeyCom1StandbySet, kKeyCom1Swap,
       kTokenCom1Active, kTokenCom1Standby},
      {kKeyCom2WholeDown, kKeyCom2WholeUp, kKeyCom2FractionDown, kKeyCom2FractionUp, kKeyCom2StandbySet, kKeyCom2Swap,
       kTokenCom2Active, kTokenCom2Standby},
  };
  // The step keys retune the active word directly, while the set key writes the standby word,
  // which takes effect through the swap.
  for (const ComKeys& r : radios) {
    table.Set(r.wholeDown, ComStep(r.active, -1, 0));
    table.Set(r.wholeUp, ComStep(r.active, 1, 0));
    table.Set(r.fractionDown, ComStep(r.active, 0, -1));
    table.Set(r.fractionUp, ComStep(r.active, 0, 1));
    table.Set(r.standbySet, ComStandbySet(r.standby));
    table.Set(r.swap, ComSwap(r.active, r.standby));
  }
  table.Set(kKeyIlsAudio, AudioBit(kAudioIls));
  table.Set(kKeySecondIdentAudio, AudioBit(kAudioSecondIdent));
  table.Set(kKeyAdf1Audio, AudioBit(kAudioAdf1));
  table.Set(kKeyAdf2Audio, AudioBit(kAudioAdf2));
  table.Set(kKeyMarkerAudio, AudioBit(kAudioMarker));
  table.Set(kKeyCom1Receive, ComReceive(kTokenCom1Receive, kTokenCom2Receive));
  table.Set(kKeyCom2Receive, ComReceive(kTokenCom2Receive, kTokenCom1Receive));
  table.Set(kKeyComReceiveBoth, [](KeyTokens& host, int32_t value) { host.SetToken(kTokenComReceiveBoth, value != 0 ? 1.0 : 0.0); });
}

// One starter event: the engine's N1 and N2 a step up, no further than the starter reaches.
KeyAction Starter(int engine) {
  return [engine](KeyTokens& host, int32_t) {
    const double n1 = host.Token(kTokenN1[engine]);
    const double n2 = host.Token(kTokenN2[engine]);
    // The test keeps a spool speed already beyond the starter's reach from being pulled back by
    // the min; N1 and N2 are judged separately, so one may stop while the other still climbs.
    if (n1 < kStarterN1Reach) host.SetToken(kTokenN1[engine], std::min(n1 + kStarterN1Step, kStarterN1Reach));
    if (n2 < kStarterN2Reach) host.SetToken(kTokenN2[engine], std::min(n2 + kStarterN2Step, kStarterN2Reach));
  };
}
KeyAction FuelSelector(int engine) {
  return [engine](KeyTokens& host, int32_t value) { host.SetToken(kTokenFuelSelector[engine], value); };
}

}  // namespace

// Packs the four digits after the leading 1 as BCD and drops the last 5 of a 25 kHz channel:
// 121975 gives the digits 2, 1, 9, 7, so 0x2197. Anything outside 118000 to 136975 or off the 25
// kHz grid gives -1.
double ComWordOfKhz(int khz) {
  if (khz < kComLowestKhz || khz > kComHighestKhz || khz % 25 != 0) return -1.0;
  const int whole = khz / 1000 - 100;
  const int fraction = khz % 1000;
  return static_cast<double>(((whole / 10) << 12) | ((whole % 10) << 8) | ((fraction / 100) << 4) | (fraction % 100 / 10));
}

// The inverse of ComWordOfKhz, or -1 for a word that is no frequency. The last digit may only be
// 0, 2, 5 or 7, and after a 2 or a 7 the dropped 5 is put back: 0x2197 gives 121000 + 900 + 70 + 5
// = 121975.
int ComKhzOfWord(double word) {
  // Written as a negated range so that a NaN, which fails both comparisons, is refused before the
  // cast.
  if (!(word >= 0.0 && word <= 0xFFFF) || word != std::floor(word)) return -1;
  const auto w = static_cast<uint32_t>(word);
  const auto digit = [w](int shift) { return static_cast<int>((w >> shift) & 0xF); };
  const int last = digit(0);
  if (digit(12) > 9 || digit(8) > 9 || digit(4) > 9 || (last != 0 && last != 2 && last != 5 && last != 7)) return -1;
  const int khz = (100 + digit(12) * 10 + digit(8)) * 1000 + digit(4) * 100 + last * 10 + (last % 5 == 2 ? 5 : 0);
  return khz >= kComLowestKhz && khz <= kComHighestKhz ? khz : -1;
}

// The strict comparison leaves a handle midway between two detents on the one with the lower
// index.
int NearestFlapDetent(double handle) {
  int nearest = 0;
  for (int d = 1; d < kFlapDetentCount; ++d) {
    if (std::fabs(handle - kFlapDetentHandle[d]) < std::fabs(handle - kFlapDetentHandle[nearest])) nearest = d;
  }
  return nearest;
}

KeyTable KeyTable::Standard() {
  KeyTable table;
  // The value is signed, so a lever may go below zero as far as -16384; one event sets both
  // engines alike.
  table.Set(kKeyThrottleSet, [](KeyTokens& host, int32_t value) {
    const double lever = std::clamp(static_cast<double>(value), -kLeverFull, kLeverFull);
    host.SetToken(kTokenThrottle1, lever);
    host.SetToken(kTokenThrottle2, lever);
  });
  // Rounds to the closest detent: 6000 / 4096 is about 1.46 and gives detent 1, 6144 is exactly
  // 1.5 and gives 2. Values beyond the ends are clamped by SetFlapDetent.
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
    // Maps -16383..16383 onto 0..1, so a centred axis, value 0, gives 0.5, halfway along the
    // detents.
    const double share = (std::clamp(static_cast<double>(value), -kAxisFull, kAxisFull) + kAxisFull) / (2.0 * kAxisFull);
    SetFlapDetent(host, static_cast<int>(std::lround(share * (kFlapDetentCount - 1))));
  });
  table.Set(kKeySpeedBrakeToggle, [](KeyTokens& host, int32_t) {
    SetSpeedBrake(host, host.Token(kTokenSpeedBrake) > 0.0 ? 0.0 : kHandleFull);
  });
  table.Set(kKeySpeedBrakeOut, [](KeyTokens& host, int32_t) { SetSpeedBrake(host, kHandleFull); });
  table.Set(kKeySpeedBrakeIn, [](KeyTokens& host, int32_t) { SetSpeedBrake(host, 0.0); });
  // Maps -16384..16384 onto the handle: -16384 gives 0, 0 gives 8192, and 16384 gives 16384, which
  // the clamp brings to 16383.
  table.Set(kKeySpeedBrakeSet, [](KeyTokens& host, int32_t value) { SetSpeedBrake(host, (value + 16384.0) / 2.0); });
  table.Set(kKeyParkingBrake, [](KeyTokens& host, int32_t) {
    host.SetToken(kTokenParkingBrake, host.Token(kTokenParkingBrake) > 0.0 ? 0.0 : kParkingBrakeSet);
  });
  table.Set(kKeyTrimNoseUp, [](KeyTokens& host, int32_t) { Trim(host, kTrimStepRadians); });
  table.Set(kKeyTrimNoseDown, [](KeyTokens& host, int32_t) { Trim(host, -kTrimStepRadians); });
  AddRadioKeys(table);
  // Engines and fuel.
  table.Set(kKeyStarter1, Starter(0));
  table.Set(kKeyStarter2, Starter(1));
  table.Set(kKeyFuelSelector1, FuelSelector(0));
  table.Set(kKeyFuelSelector2, FuelSelector(1));
  // The host's own anti-ice and heat switches.
  for (const auto& keyToken : {std::pair{kKeyStructuralDeIce, 742}, std::pair{kKeyEngine1AntiIce, 141},
                                std::pair{kKeyEngine2AntiIce, 176}, std::pair{kKeyPitotHeat, 13}}) {
    // The action outlives this loop and its temporary list, so it captures a copy of the token.
    const int32_t token = keyToken.second;
    table.Set(keyToken.first, [token](KeyTokens& host, int32_t) {
      host.SetToken(token, host.Token(token) != 0.0 ? 0.0 : 1.0);
    });
  }
  for (const LightKey& light : kLightKeys) {
    table.Set(light.key, [light](KeyTokens& host, int32_t value) {
      // A toggle entry ignores the value and flips the token; the others take the value as on or
      // off.
      const bool on = light.toggle ? host.Token(light.token) == 0.0 : value != 0;
      host.SetToken(light.token, on ? 1.0 : 0.0);
    });
  }
  // The gear keys move only the handle; the legs follow it in StepGearLegs.
  table.Set(kKeyGearUp, [](KeyTokens& host, int32_t) { host.SetToken(kTokenGearHandle, 0.0); });
  table.Set(kKeyGearDown, [](KeyTokens& host, int32_t) { host.SetToken(kTokenGearHandle, kGearDown); });
  return table;
}

// Moves each leg one frame's share towards the end the handle asks for and returns whether any is
// still short of it. A handle reversed in mid-travel turns the legs round from where they are.
bool StepGearLegs(KeyTokens& host) {
  const double target = host.Token(kTokenGearHandle) > kGearDown / 2.0 ? kGearDown : 0.0;
  constexpr double kStep = kGearDown / kGearTravelFrames;
  bool moving = false;
  for (int32_t token : kTokenGearLegs) {
    const double leg = std::clamp(host.Token(token), 0.0, kGearDown);
    // The min and max land the last step exactly on the target, which is what lets the comparison
    // below end the travel.
    const double next = leg < target ? std::min(leg + kStep, target) : std::max(leg - kStep, target);
    host.SetToken(token, next);
    moving = moving || next != target;
  }
  return moving;
}

// Standard() does not enter this action, so a table answers the check only after it has been set
// for an event.
KeyAction StartupCheckAnswered() {
  return [](KeyTokens& host, int32_t) { host.SetToken(kTokenStartupCheck, 1.0); };
}

// The cast back to signed gives the actions their negative positions: 0xFFFFC000 arrives as
// -16384. An event without an entry changes no token and returns false.
bool KeyTable::Apply(KeyTokens& host, int32_t eventId, uint32_t value) const {
  auto it = actions_.find(eventId);
  if (it == actions_.end()) return false;
  it->second(host, static_cast<int32_t>(value));
  return true;
}

}  // namespace simhost
