// The aircraft's state in the host's units.
#include "host/aircraft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "host/atmosphere.h"
#include "host/host.h"
#include "host/key_table.h"

namespace simhost {

namespace {

// Token variables.
constexpr int32_t kTokenTick = 1;
constexpr int32_t kTokenGroundElevation = 2;  // m x 256
constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenAirspeed = 61;        // kt
constexpr int32_t kTokenVerticalSpeed = 65;   // m/s x 256
constexpr int32_t kTokenSlipBall = 69;
constexpr int32_t kTokenLatitude = 71;        // m of arc
constexpr int32_t kTokenLongitude = 72;       // 2^48 a turn
constexpr int32_t kTokenAltitude = 73;        // m
constexpr int32_t kTokenPitch = 77;           // degrees
constexpr int32_t kTokenBank = 79;            // degrees, 0 to 360
constexpr int32_t kTokenHeading = 81;         // degrees
constexpr int32_t kTokenLoadFactor = 351;     // 624 per g
constexpr int32_t kTokenTrueAirspeed = 86;    // kt
constexpr int32_t kTokenWindSpeed = 343;      // kt
constexpr int32_t kTokenWindDirection = 344;  // degrees
constexpr int32_t kTokenKohlsman = 348;       // hPa x 16
constexpr int32_t kTokenTrack = 834;          // radians
constexpr int32_t kTokenGroundSpeed = 832;    // m/s
constexpr int32_t kTokenThrottle1 = 128;      // 0..16384
constexpr int32_t kTokenThrottle2 = 163;
constexpr int32_t kTokenN1[2] = {626, 645};      // percent
constexpr int32_t kTokenThrust[2] = {633, 652};  // pounds
constexpr int32_t kTokenN2[2] = {627, 646};      // percent
constexpr int32_t kTokenTgt[2] = {631, 650};     // degrees Rankine
constexpr int32_t kTokenFuelValve[2] = {130, 165};
constexpr int32_t kTokenComActive[2] = {23, 870};    // BCD, 0x1800 = 118.000 MHz
constexpr int32_t kTokenComStandby[2] = {617, 871};
constexpr int32_t kTokenAudioSelection = 623;
constexpr int32_t kTokenComReceive[2] = {874, 875};
constexpr int32_t kTokenComReceiveBoth = 876;
constexpr int32_t kTokenFuelFlow[2] = {138, 173};      // lb/h
constexpr int32_t kTokenVibration[2] = {153, 188};
constexpr int32_t kTokenOilPressure[2] = {562, 572};   // lb/ft2
constexpr int32_t kTokenOilTemp[2] = {416, 455};       // degrees Rankine
constexpr int32_t kTokenFuelSelector[2] = {307, 906};
constexpr int32_t kTokenTankCentre = 305;              // gallons
constexpr int32_t kTokenTankLeft = 304;
constexpr int32_t kTokenTankRight = 303;
constexpr double kRankineAtZeroCelsius = 491.67;
constexpr double kRankinePerCelsius = 1.8;

// FSUIPC offsets.
constexpr uint32_t kOffsetGroundSpeed = 0x02B4;  // int32, m/s x 65536
constexpr uint32_t kOffsetTrueAirspeed = 0x02B8; // uint16, kt x 128
constexpr uint32_t kOffsetMass = 0x30C8;         // double, slugs
constexpr uint32_t kOffsetPause = 0x0264;        // int16, non-zero while paused
constexpr uint32_t kOffsetSlew = 0x05DC;         // int16, non-zero while slewing
constexpr uint32_t kOffsetCloudLayers = 0xC27C;  // int32 count, then 24 records of 16 bytes

constexpr double kFeetPerMetre = 3.28095;
// The meridian circumference of 40007 km spread over 360 million micro-degrees, about 0.111 m
// each, so 90 degrees of latitude comes to 10001750 m.
constexpr double kMetresOfArcPerMicroDeg = 40007.0 / 360000.0;
constexpr double kLongitudeUnitsPerMicroDeg = 281474976710656.0 / 360000000.0;  // 2^48 a turn
constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr double kKilogramsPerSlug = 14.5939029;
constexpr double kPi = 3.14159265358979323846;

// A count of the module's units (micro-degrees, tenths of a degree) moved half a unit away from
// zero, so that the module's truncation gives it back.
double HalfAway(double units) {
  // Rounding first absorbs floating-point error in the product: 45204999.9999999 becomes 45205000
  // and leaves as 45205000.5, which truncates to 45205000. Any finer fraction the caller gave is
  // lost here.
  double whole = std::round(units);
  // Negative counts go further down, since truncation moves toward zero: -123575000 becomes
  // -123575000.5. Zero takes the positive branch and gives 0.5, which still truncates to 0.
  return whole + (whole < 0.0 ? -0.5 : 0.5);
}

}  // namespace

Aircraft& Aircraft::at(double latDeg, double lonDeg) {
  // The half unit must be added while the value is still in micro-degrees; after the scaling it
  // would no longer mean half a micro-degree. Southern and western positions stay negative.
  host_.SetToken(kTokenLatitude, HalfAway(latDeg * 1e6) * kMetresOfArcPerMicroDeg);
  host_.SetToken(kTokenLongitude, HalfAway(lonDeg * 1e6) * kLongitudeUnitsPerMicroDeg);
  return *this;
}

Aircraft& Aircraft::altitudeFt(double feet) {
  host_.SetToken(kTokenAltitude, feet / kFeetPerMetre);
  return *this;
}

Aircraft& Aircraft::groundElevationFt(double feet) {
  // 1000 ft is about 304.79 m and is stored as about 78026. Altitude uses the same feet factor
  // without the 256, so equal feet in both give a height above ground of zero.
  host_.SetToken(kTokenGroundElevation, feet / kFeetPerMetre * 256.0);
  return *this;
}

Aircraft& Aircraft::onGround(bool onGround) {
  host_.SetToken(kTokenOnGround, onGround ? 1.0 : 0.0);
  return *this;
}

Aircraft& Aircraft::throttleLevers(double lever1, double lever2) {
  constexpr int32_t kTokenThrottle1 = 128;
  constexpr int32_t kTokenThrottle2 = 163;
  host_.SetToken(kTokenThrottle1, lever1);
  host_.SetToken(kTokenThrottle2, lever2);
  return *this;
}

Aircraft& Aircraft::verticalSpeedFpm(double feetPerMinute) {
  // Feet per minute go to feet per second, then metres per second, then 256ths: 1000 ft/min is
  // about 5.08 m/s and is stored as about 1300. A descent stays negative.
  host_.SetToken(kTokenVerticalSpeed, feetPerMinute / 60.0 / kFeetPerMetre * 256.0);
  return *this;
}

Aircraft& Aircraft::ias(double knots) {
  host_.SetToken(kTokenAirspeed, knots);
  return *this;
}

Aircraft& Aircraft::mach(double mach) {
  host_.SetToken(kTokenMach, mach * kMachTokenUnits);
  return *this;
}

Aircraft& Aircraft::tas(double knots) {
  // 250 kt is stored as 32000. The 16-bit word tops out just under 512 kt, so the value is clamped
  // before the cast, because converting an out-of-range double to uint16_t is undefined. The token
  // below takes the knots unclamped, so the two differ outside that range.
  const double raw = std::round(knots * 128.0);
  const uint16_t word = static_cast<uint16_t>(raw < 0.0 ? 0.0 : raw > 65535.0 ? 65535.0 : raw);
  host_.PokeOffset(kOffsetTrueAirspeed, &word, sizeof word);
  host_.SetToken(kTokenTrueAirspeed, knots);
  return *this;
}

Aircraft& Aircraft::groundSpeed(double knots) {
  // Up to the next host unit, so that the module's truncation gives the knots asked for.
  const int32_t raw = static_cast<int32_t>(std::ceil(knots * kMetresPerSecondPerKnot * 65536.0));
  host_.PokeOffset(kOffsetGroundSpeed, &raw, sizeof raw);
  host_.SetToken(kTokenGroundSpeed, knots * kMetresPerSecondPerKnot);
  return *this;
}

Aircraft& Aircraft::throttle(double position) {
  host_.SetToken(kTokenThrottle1, position);
  host_.SetToken(kTokenThrottle2, position);
  return *this;
}

// Reads lever 1 only. It stands for both engines after throttle(), but after throttleLevers() with
// different values it says nothing about lever 2.
double Aircraft::throttlePosition() const { return host_.Token(kTokenThrottle1); }

Aircraft& Aircraft::slewing(bool on) {
  // The word is exactly two bytes, matching the width of the offset; the size passed to PokeOffset
  // comes from the variable, so changing its type changes how many bytes are written.
  const int16_t word = on ? 1 : 0;
  host_.PokeOffset(kOffsetSlew, &word, sizeof word);
  return *this;
}

Aircraft& Aircraft::paused(bool on) {
  const int16_t word = on ? 1 : 0;
  host_.PokeOffset(kOffsetPause, &word, sizeof word);
  return *this;
}

Aircraft& Aircraft::engineN1(int engine, double percent) {
  // The token tables have two entries, so the index is checked before use. Any other engine number
  // writes nothing and still returns the aircraft, so a call chain carries on without a sign of
  // it. The other engine setters do the same.
  if (engine == 0 || engine == 1) host_.SetToken(kTokenN1[engine], percent);
  return *this;
}

Aircraft& Aircraft::engineThrust(int engine, double pounds) {
  if (engine == 0 || engine == 1) host_.SetToken(kTokenThrust[engine], pounds);
  return *this;
}

Aircraft& Aircraft::engineN2(int engine, double percent) {
  if (engine == 0 || engine == 1) host_.SetToken(kTokenN2[engine], percent);
  return *this;
}

Aircraft& Aircraft::engineTgtC(int engine, double celsius) {
  // 500 degrees C becomes 500.5, then 900.9 + 491.67 = 1392.57 Rankine, which converts back to
  // 500.5 and truncates to 500. HalfAway works on whole degrees here, so a fraction in the
  // argument is rounded off first.
  if (engine == 0 || engine == 1) {
    // Half a degree away from zero, so that the module's truncation gives the degree asked for.
    host_.SetToken(kTokenTgt[engine], HalfAway(celsius) * kRankinePerCelsius + kRankineAtZeroCelsius);
  }
  return *this;
}

Aircraft& Aircraft::engineFuelFlowPph(int engine, double poundsPerHour) {
  if (engine == 0 || engine == 1) host_.SetToken(kTokenFuelFlow[engine], poundsPerHour);
  return *this;
}

Aircraft& Aircraft::engineVibration(int engine, double vibration) {
  if (engine == 0 || engine == 1) host_.SetToken(kTokenVibration[engine], vibration);
  return *this;
}

Aircraft& Aircraft::engineOilPressurePsi(int engine, double psi) {
  // A square foot has 144 square inches, so 50 psi is written as 7200 lb/ft2.
  if (engine == 0 || engine == 1) host_.SetToken(kTokenOilPressure[engine], psi * 144.0);
  return *this;
}

Aircraft& Aircraft::engineOilTempC(int engine, double celsius) {
  // Celsius to Fahrenheit to Rankine: 100 degrees gives 180 + 32 + 459.67 = 671.67. Unlike the
  // TGT, no half degree is added, so the reader gets the exact temperature.
  if (engine == 0 || engine == 1) host_.SetToken(kTokenOilTemp[engine], celsius * 1.8 + 32.0 + 459.67);
  return *this;
}

double Aircraft::engineN1Percent(int engine) const {
  // An engine number outside 0 and 1 reads as 0.0, which can't be told apart from a stopped
  // engine.
  return engine == 0 || engine == 1 ? host_.Token(kTokenN1[engine]) : 0.0;
}

Aircraft& Aircraft::fuelTankGallons(double centre, double left, double right) {
  host_.SetToken(kTokenTankCentre, centre);
  host_.SetToken(kTokenTankLeft, left);
  host_.SetToken(kTokenTankRight, right);
  return *this;
}

double Aircraft::fuelSelector(int engine) const {
  return engine == 0 || engine == 1 ? host_.Token(kTokenFuelSelector[engine]) : 0.0;
}

Aircraft& Aircraft::hostTick(double tick) {
  host_.SetToken(kTokenTick, tick);
  return *this;
}

Aircraft& Aircraft::engineFuelValve(int engine, bool open) {
  if (engine == 0 || engine == 1) host_.SetToken(kTokenFuelValve[engine], open ? 1.0 : 0.0);
  return *this;
}

Aircraft& Aircraft::attitude(double pitchDeg, double bankDeg) {
  host_.SetToken(kTokenPitch, pitchDeg);
  // A left-down bank arrives positive and passes as it is, while -30 becomes 330. Only one turn is
  // added, so the argument must lie from -360 up to, but not including, 360 to land in the host's
  // range.
  host_.SetToken(kTokenBank, bankDeg < 0.0 ? bankDeg + 360.0 : bankDeg);
  return *this;
}

Aircraft& Aircraft::heading(double degrees) {
  host_.SetToken(kTokenHeading, degrees);
  return *this;
}

Aircraft& Aircraft::loadFactorG(double g) {
  host_.SetToken(kTokenLoadFactor, g * 624.0);
  return *this;
}

Aircraft& Aircraft::track(double degrees) {
  // HalfAway counts tenths here: 90 degrees becomes 900.5 tenths, 90.05 degrees, about 1.5717
  // radians, so truncating to tenths gives back 90.0.
  host_.SetToken(kTokenTrack, HalfAway(degrees * 10.0) / 10.0 * kPi / 180.0);
  return *this;
}

Aircraft& Aircraft::slipBall(double ball) {
  host_.SetToken(kTokenSlipBall, ball);
  return *this;
}

Aircraft& Aircraft::wind(double fromDeg, double knots) {
  host_.SetToken(kTokenWindDirection, fromDeg);
  host_.SetToken(kTokenWindSpeed, knots);
  return *this;
}

Aircraft& Aircraft::kohlsmanHpa(double hectopascals) {
  host_.SetToken(kTokenKohlsman, hectopascals * 16.0);
  return *this;
}

Aircraft& Aircraft::staticTempC(double celsius) {
  // Both tokens get the same temperature, so a reader of either one sees the same air. The total
  // temperature is separate and is not derived from it; set it with totalTempC().
  host_.SetToken(kTokenStaticTemp, celsius);
  host_.SetToken(kTokenOutsideTemp, celsius);
  return *this;
}

Aircraft& Aircraft::totalTempC(double celsius) {
  host_.SetToken(kTokenTotalTemp, celsius / kTotalTempPerToken);
  return *this;
}

Aircraft& Aircraft::cloudLayers(const std::vector<CloudLayer>& layers, std::optional<int32_t> layerCount) {
  constexpr size_t kRecordBytes = 16;
  constexpr size_t kCapacity = 24;
  // Zero-filled and written whole below, 388 bytes, so records left from an earlier call with more
  // layers are wiped, and the record bytes not set here read as 0.
  std::array<uint8_t, 4 + kRecordBytes * kCapacity> block{};
  // The override changes only the count word. The records still follow the vector, so a test can
  // announce a count that disagrees with the layers present.
  const int32_t count = layerCount.value_or(static_cast<int32_t>(layers.size()));
  std::memcpy(block.data(), &count, sizeof count);
  for (size_t k = 0; k < layers.size() && k < kCapacity; ++k) {
    // Records start after the 4-byte count: layer 0 at byte 4, layer 1 at byte 20.
    uint8_t* record = block.data() + 4 + k * kRecordBytes;
    // Clamped before the cast, because a double outside the 16-bit range has no defined
    // conversion. Fractions of a metre are cut off: 1524.9 becomes 1524.
    const auto upper = static_cast<uint16_t>(std::clamp(layers[k].upperM, 0.0, 65535.0));
    const auto lower = static_cast<uint16_t>(std::clamp(layers[k].lowerM, 0.0, 65535.0));
    std::memcpy(record, &upper, sizeof upper);
    std::memcpy(record + 2, &lower, sizeof lower);
    record[13] = static_cast<uint8_t>(std::clamp(layers[k].precipitationRate, 0, 255));
  }
  host_.PokeOffset(kOffsetCloudLayers, block.data(), static_cast<uint32_t>(block.size()));
  return *this;
}

Aircraft& Aircraft::grossWeightKg(double kilograms) {
  // This named variable and the mass offset written by massKg() are independent; setting one
  // leaves the other as it was, so a test needing both to agree must call both.
  host_.SetNamedVar("XML_WEIGHT_GW", kilograms);
  return *this;
}

Aircraft& Aircraft::massKg(double kilograms) {
  // 60000 kg is about 4111.3 slugs, written as an 8-byte double.
  const double slugs = kilograms / kKilogramsPerSlug;
  host_.PokeOffset(kOffsetMass, &slugs, sizeof slugs);
  return *this;
}

namespace {
constexpr int32_t kTokenFlapHandle = 329;
constexpr int32_t kTokenSpeedBrakeHandle = 325;
constexpr int32_t kTokenElevatorTrim = 783;
constexpr int32_t kTokenBrakePedal[2] = {320, 321};
constexpr int32_t kTokenParkingBrake = 323;
constexpr int32_t kTokenGear[3] = {332, 333, 334};
constexpr double kParkingBrakeSetValue = 32767.0;
constexpr double kGearDownValue = 16383.0;
constexpr int32_t kTokenGearHandle = 331;
constexpr uint32_t kOffsetAxes[3] = {0x3328, 0x332A, 0x332C};
constexpr uint32_t kOffsetSurfaces[3] = {0x0BB2, 0x0BB6, 0x0BBA};
constexpr uint32_t kOffsetTakenOver = 0x310A;

// The clamp comes before the cast and keeps the result inside int16_t: 20000 becomes 16384, and
// -0.6 becomes -1.
int16_t AxisWord(double value) { return static_cast<int16_t>(std::clamp(std::round(value), -16384.0, 16384.0)); }
}  // namespace

Aircraft& Aircraft::pilotAxes(double elevator, double aileron, double rudder) {
  const double axes[3] = {elevator, aileron, rudder};
  for (int a = 0; a < 3; ++a) {
    const int16_t word = AxisWord(axes[a]);
    host_.PokeOffset(kOffsetAxes[a], &word, sizeof word);
  }
  return *this;
}

Aircraft& Aircraft::flapHandle(double handle) {
  host_.SetToken(kTokenFlapHandle, handle);
  return *this;
}

Aircraft& Aircraft::speedBrakeHandle(double handle) {
  host_.SetToken(kTokenSpeedBrakeHandle, handle);
  return *this;
}

Aircraft& Aircraft::elevatorTrimRad(double radians) {
  host_.SetToken(kTokenElevatorTrim, radians);
  return *this;
}

double Aircraft::flapHandlePosition() const { return host_.Token(kTokenFlapHandle); }
double Aircraft::speedBrakeHandlePosition() const { return host_.Token(kTokenSpeedBrakeHandle); }
double Aircraft::elevatorTrimRadians() const { return host_.Token(kTokenElevatorTrim); }

int16_t Aircraft::surfaceCommand(int axis) const {
  int16_t word = 0;
  // An axis outside 0 to 2 leaves the word at its initial 0, the same answer as a centred surface.
  // The three offsets lie four bytes apart, so each word is read on its own.
  if (axis >= 0 && axis < 3) host_.PeekOffset(kOffsetSurfaces[axis], &word, sizeof word);
  return word;
}

uint8_t Aircraft::controlsTakenOver() const {
  uint8_t bits = 0;
  host_.PeekOffset(kOffsetTakenOver, &bits, sizeof bits);
  return bits;
}

Aircraft& Aircraft::brakePedals(double left, double right) {
  host_.SetToken(kTokenBrakePedal[0], left);
  host_.SetToken(kTokenBrakePedal[1], right);
  return *this;
}

Aircraft& Aircraft::parkingBrake(bool set) {
  host_.SetToken(kTokenParkingBrake, set ? kParkingBrakeSetValue : 0.0);
  return *this;
}

// Any positive value counts as set, not just the 32767 that parkingBrake() writes.
bool Aircraft::parkingBrakeSet() const { return host_.Token(kTokenParkingBrake) > 0.0; }

Aircraft& Aircraft::gearDown(bool down) {
  // Moves the three legs at once and leaves the handle token alone, so gearHandlePosition() keeps
  // its old value.
  for (int32_t token : kTokenGear) host_.SetToken(token, down ? kGearDownValue : 0.0);
  return *this;
}

double Aircraft::gearLegPosition(int leg) const {
  // The caller's order is left main, nose, right main, while the nose leg has the lowest token,
  // 332. This table does the reordering; kTokenGear can't be indexed by leg number.
  constexpr int32_t kTokenLeg[3] = {333, 332, 334};
  return leg >= 0 && leg < 3 ? host_.Token(kTokenLeg[leg]) : 0.0;
}

double Aircraft::gearHandlePosition() const { return host_.Token(kTokenGearHandle); }

namespace {

// Any number other than 1 selects the first radio, unlike the engine methods, which ignore a bad
// index.
size_t RadioIndex(int radio) { return radio == 1 ? 1u : 0u; }
// Rounds because a product such as 118.025 * 1000 may fall just short of 118025. The bounds keep
// the result within int, and a frequency outside them, or NaN, becomes -1, no frequency.
int KhzOf(double mhz) { return mhz > 0.0 && mhz < 1000.0 ? static_cast<int>(std::lround(mhz * 1000.0)) : -1; }
double MhzOf(double word) {
  const int khz = ComKhzOfWord(word);
  return khz < 0 ? -1.0 : khz / 1000.0;
}

}  // namespace

Aircraft& Aircraft::comFrequencies(int radio, double activeMhz, double standbyMhz) {
  // Both frequencies are written on every call, so changing one means passing the other again.
  host_.SetToken(kTokenComActive[RadioIndex(radio)], ComWordOfKhz(KhzOf(activeMhz)));
  host_.SetToken(kTokenComStandby[RadioIndex(radio)], ComWordOfKhz(KhzOf(standbyMhz)));
  return *this;
}
double Aircraft::comActiveMhz(int radio) const { return MhzOf(host_.Token(kTokenComActive[RadioIndex(radio)])); }
double Aircraft::comStandbyMhz(int radio) const { return MhzOf(host_.Token(kTokenComStandby[RadioIndex(radio)])); }

Aircraft& Aircraft::audioSelection(uint32_t bits) {
  host_.SetToken(kTokenAudioSelection, bits);
  return *this;
}
uint32_t Aircraft::audioSelection() const {
  const double bits = host_.Token(kTokenAudioSelection);
  // The range is tested before the cast, since a negative or oversized double has no defined
  // conversion to unsigned; such a value reads as no bits set.
  return bits >= 0.0 && bits <= 0xFFFF ? static_cast<uint32_t>(bits) : 0u;
}
Aircraft& Aircraft::comReceivers(bool com1, bool com2, bool both) {
  host_.SetToken(kTokenComReceive[0], com1 ? 1.0 : 0.0);
  host_.SetToken(kTokenComReceive[1], com2 ? 1.0 : 0.0);
  host_.SetToken(kTokenComReceiveBoth, both ? 1.0 : 0.0);
  return *this;
}
bool Aircraft::comReceiving(int radio) const { return host_.Token(kTokenComReceive[RadioIndex(radio)]) != 0.0; }
bool Aircraft::comReceivingBoth() const { return host_.Token(kTokenComReceiveBoth) != 0.0; }

}  // namespace simhost
