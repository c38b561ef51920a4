#include "host/flight_model.h"

#include "host/atmosphere.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace simhost {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kG = 9.80665;                 // m/s^2
constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr double kFeetPerMetre = 3.28095;
constexpr double kServoFull = 16384.0;
constexpr uint32_t kElevatorOffset = 0x0BB2;   // the flight controls' surface commands
constexpr uint32_t kAileronOffset = 0x0BB6;
constexpr double kRollRateFullDps = 15.0;      // at full aileron
constexpr double kPitchRateFullDps = 5.0;      // at full elevator
constexpr double kRateLagS = 0.3;
constexpr double kAlphaBiasDeg = 0.3;
constexpr double kMassKg = 28000.0;             // without a mass on the host
constexpr uint32_t kMassOffset = 0x30C8;        // the host's mass, slugs (double)
constexpr double kKilogramsPerSlug = 14.5939029;
constexpr double kThrustFullLbf = 2 * 11000.0;  // both engines
constexpr double kNewtonsPerLbf = 4.44822;
constexpr double kDragRefKt = 280.0;
constexpr double kDragRefN = 0.45 * kThrustFullLbf * kNewtonsPerLbf;  // level at 280 kt TAS
constexpr double kN1IdlePercent = 20.0;
constexpr double kN1LagS = 2.0;
constexpr int32_t kTokenThrottle = 128;         // the host's lever, 0..16384
constexpr int32_t kTokenElevatorTrim = 783;     // radians
constexpr double kMetresPerDegreeLat = 40007000.0 / 360.0;

// The pitch feed-forward speed table of the autopilot, degrees (negative nose up) for 100 kt,
// 110 kt, ... 330 kt: the pitch of level flight, clean, light.
constexpr std::array<double, 24> kLevelPitch = {-24.02, -20.12, -16.9, -12.51, -10.77, -9.21, -7.9, -6.76,
                                                 -5.83,  -5.0,   -4.3,  -3.7,   -3.19,  -2.71, -2.26, -1.89,
                                                 -1.51,  -1.24,  -0.97, -0.74,  -0.5,   -0.3,  -0.12, 0.0};

// Angle of attack, degrees nose up, at an indicated airspeed.
double AlphaDeg(double iasKt) {
  const double at = std::clamp((iasKt - 100.0) / 10.0, 0.0, 22.999);
  const auto i = static_cast<size_t>(at);
  const double f = at - static_cast<double>(i);
  const double pitch = kLevelPitch[i] + f * (kLevelPitch[i + 1] - kLevelPitch[i]);
  return std::clamp(-pitch, 0.0, 15.0) + kAlphaBiasDeg;
}

// ISA density ratio at a pressure altitude.
double DensityRatio(double altitudeFt) {
  const double theta = IsaTemperatureRatio(altitudeFt);
  if (altitudeFt <= 36089.0) return std::pow(theta, 4.2559);
  return std::pow(theta, 4.2559) * std::exp(-(altitudeFt - 36089.0) / 20806.0);
}

// Thrust of both engines, newtons, at an N1 and a pressure altitude: the square of the lever's
// share above idle, growing with the air's density below the cruise level.
double ThrustN(double n1Percent, double altitudeFt) {
  const double share = (n1Percent - kN1IdlePercent) / (100.0 - kN1IdlePercent);
  return kThrustFullLbf * kNewtonsPerLbf * share * share * DensityRatio(altitudeFt) / DensityRatio(35000.0) * 0.5;
}

// A first-order lag of `value` toward `target`.
double Lag(double value, double target, double tauS) { return value + (target - value) * FlightModel::kStepS / tauS; }

double Wrap360(double deg) {
  double d = std::fmod(deg, 360.0);
  return d < 0.0 ? d + 360.0 : d;
}

}  // namespace

FlightState LevelCruise() {
  FlightState s;
  s.latDeg = 45.0;
  s.lonDeg = -123.0;
  s.altitudeFt = 35000;
  s.tasKt = 460;
  s.headingDeg = 90;
  s.pitchDeg = -1.5;
  s.throttle = 10650;
  s.n1Percent = 72;
  return s;
}

double IndicatedFromTrue(double tasKt, double altitudeFt) { return tasKt * std::sqrt(DensityRatio(altitudeFt)); }
double MachFromTrue(double tasKt, double altitudeFt) {
  return tasKt / (kSpeedOfSoundSeaLevelKt * std::sqrt(IsaTemperatureRatio(altitudeFt)));
}

void FlightModel::reset(const FlightState& state) {
  state_ = state;
  Write();
}

void FlightModel::ReadLevers() {
  state_.throttle = std::clamp(host_.Token(kTokenThrottle), 0.0, kServoFull);
  state_.trim = host_.Token(kTokenElevatorTrim) * kTrimUnitsPerRadian;
}

double FlightModel::MassKg() const {
  double slugs = 0.0;
  host_.PeekOffset(kMassOffset, &slugs, sizeof slugs);
  const double kilograms = slugs * kKilogramsPerSlug;
  return std::isfinite(kilograms) && kilograms >= 1000.0 ? kilograms : kMassKg;
}

ServoCommands SurfaceCommandsFromHost(const Host& host) {
  int16_t elevator = 0, aileron = 0;
  host.PeekOffset(kElevatorOffset, &elevator, sizeof elevator);
  host.PeekOffset(kAileronOffset, &aileron, sizeof aileron);
  return ServoCommands{aileron, elevator};
}

void FlightModel::step() {
  ReadLevers();
  servos_now_ = servos_ ? servos_() : ServoCommands{};
  FlightState& s = state_;
  const double dt = kStepS;
  // Attitude: rates follow the servos with a lag.
  const double aileron = std::clamp(static_cast<double>(servos_now_.aileron), -kServoFull, kServoFull);
  const double elevator = std::clamp(servos_now_.elevator + s.trim, -kServoFull, kServoFull);
  s.rollRateDps = Lag(s.rollRateDps, kRollRateFullDps * aileron / kServoFull, kRateLagS);
  s.pitchRateDps = Lag(s.pitchRateDps, kPitchRateFullDps * elevator / kServoFull, kRateLagS);
  s.bankDeg = std::clamp(s.bankDeg - s.rollRateDps * dt, -67.0, 67.0);
  s.pitchDeg = std::clamp(s.pitchDeg - s.pitchRateDps * dt, -30.0, 30.0);
  // Path: the pitch above the angle of attack.
  const double ias = IndicatedFromTrue(s.tasKt, s.altitudeFt);
  const double gammaRad = (-s.pitchDeg - AlphaDeg(ias)) * kPi / 180.0;
  const double v = s.tasKt * kMetresPerSecondPerKnot;
  // Engines and speed.
  s.n1Percent = Lag(s.n1Percent, kN1IdlePercent + (100.0 - kN1IdlePercent) * s.throttle / kServoFull, kN1LagS);
  const double thrustN = ThrustN(s.n1Percent, s.altitudeFt);
  const double dragN = kDragRefN * (ias / kDragRefKt) * (ias / kDragRefKt) * 0.5;
  const double accel = (thrustN - dragN) / MassKg() - kG * std::sin(gammaRad);
  s.tasKt = std::max(s.tasKt + accel * dt / kMetresPerSecondPerKnot, 60.0);
  // Turn and position.
  const double bankRightRad = -s.bankDeg * kPi / 180.0;
  s.headingDeg = Wrap360(s.headingDeg + std::tan(bankRightRad) * kG / std::max(v, 1.0) * dt * 180.0 / kPi);
  const double vertical = v * std::sin(gammaRad), horizontal = v * std::cos(gammaRad);
  s.verticalSpeedFpm = vertical * kFeetPerMetre * 60.0 + s.verticalGustFpm;
  s.altitudeFt += s.verticalSpeedFpm / 60.0 * dt;
  const double headingRad = s.headingDeg * kPi / 180.0;
  s.latDeg += horizontal * std::cos(headingRad) * dt / kMetresPerDegreeLat;
  s.lonDeg += horizontal * std::sin(headingRad) * dt /
              (kMetresPerDegreeLat * std::max(std::cos(s.latDeg * kPi / 180.0), 0.01));
  s.latDeg = std::clamp(s.latDeg, -89.9, 89.9);  // a flat model does not fly over a pole
  s.lonDeg = std::remainder(s.lonDeg, 360.0);    // across the date line
  s.timeS += dt;
  Write();
}

void FlightModel::Write() {
  const FlightState& s = state_;
  const double groundSpeed = s.tasKt * std::cos((-s.pitchDeg - AlphaDeg(IndicatedFromTrue(s.tasKt, s.altitudeFt))) * kPi / 180.0);
  aircraft_.at(s.latDeg, s.lonDeg)
      .altitudeFt(s.altitudeFt)
      .onGround(false)
      .verticalSpeedFpm(s.verticalSpeedFpm)
      .ias(IndicatedFromTrue(s.tasKt, s.altitudeFt))
      .mach(MachFromTrue(s.tasKt, s.altitudeFt))
      .tas(s.tasKt)
      .groundSpeed(groundSpeed)
      .attitude(s.pitchDeg, s.bankDeg)
      .heading(s.headingDeg)
      .track(s.headingDeg)
      .throttle(s.throttle)
      .elevatorTrimRad(s.trim / kTrimUnitsPerRadian);
  const double thrustLbf = ThrustN(s.n1Percent, s.altitudeFt) / kNewtonsPerLbf;  // the thrust flown
  for (int engine : {0, 1}) {
    aircraft_.engineN1(engine, s.n1Percent).engineThrust(engine, thrustLbf / 2.0);
  }
}

void FlightModel::WriteCsvHeader(std::ostream& out) {
  out << "time_s,bank_deg,pitch_deg,heading_deg,altitude_ft,vs_fpm,tas_kt,ias_kt,lat_deg,lon_deg,"
         "aileron_cmd,elevator_cmd,throttle,n1_pct\n";
}

void FlightModel::writeCsvLine(std::ostream& out) const {
  const FlightState& s = state_;
  out << s.timeS << ',' << s.bankDeg << ',' << s.pitchDeg << ',' << s.headingDeg << ',' << s.altitudeFt << ','
      << s.verticalSpeedFpm << ',' << s.tasKt << ',' << IndicatedFromTrue(s.tasKt, s.altitudeFt) << ','
      << s.latDeg << ',' << s.lonDeg << ',' << servos_now_.aileron << ',' << servos_now_.elevator << ','
      << s.throttle << ',' << s.n1Percent << '\n';
}

}  // namespace simhost
