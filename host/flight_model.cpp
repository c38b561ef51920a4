#include "host/flight_model.h"

#include "host/atmosphere.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace simhost {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadPerDeg = kPi / 180.0;
constexpr double kG = 9.80665;                 // m/s^2
constexpr double kMetresPerSecondPerKnot = 1852.0 / 3600.0;
constexpr double kFeetPerMetre = 3.28095;
constexpr double kSeaLevelDensity = 1.225;     // kg/m^3, ISA
constexpr double kServoFull = 16384.0;
constexpr double kHandleFull = 16383.0;
constexpr uint32_t kElevatorOffset = 0x0BB2;   // the flight controls' surface commands
constexpr uint32_t kAileronOffset = 0x0BB6;
constexpr double kRollRateFullDps = 15.0;      // at full aileron
constexpr double kPitchRateFullDps = 5.0;      // at full elevator
constexpr double kRateLagS = 0.3;
constexpr double kMassKg = 28000.0;             // without a mass on the host
constexpr uint32_t kMassOffset = 0x30C8;        // the host's mass, slugs (double)
constexpr double kKilogramsPerSlug = 14.5939029;
constexpr double kMetresPerDegreeLat = 40007000.0 / 360.0;

// The airframe (see the header for where each number comes from).
constexpr double kWingAreaM2 = 93.5;
constexpr double kAspectRatio = 8.4;
constexpr double kOswald = 0.78;
constexpr double kInducedK = 1.0 / (kPi * kAspectRatio * kOswald);
constexpr double kLiftReferenceMassKg = 38000.0;  // the mass of the pitch feed-forward's speed table
constexpr double kMaxLiftClean = 1.45;
constexpr double kMaxLiftFullFlaps = 0.84;      // added with full flaps
constexpr double kMaxAlphaDeg = 18.0;
constexpr double kDragClean = 0.021;
constexpr double kDragPerFlapDeg = 0.0015;
constexpr double kDragGear = 0.020;
constexpr double kDragSpeedBrakes = 0.030;
constexpr double kDragLiftDumpers = 0.05;
constexpr double kLiftSpeedBrakes = -0.08;      // lift lost with the speed brakes out
constexpr double kLiftLiftDumpers = -0.5;       // and with the lift dumpers out
constexpr double kCriticalMach = 0.74;
constexpr double kWaveDragFactor = 20.0;

// The flaps: the handle's angles and the lift curve's shift at each (the autopilot's flap table).
constexpr std::array<double, 5> kFlapDetentDeg = {0.0, 8.0, 15.0, 25.0, 42.0};
constexpr std::array<double, 5> kFlapAlphaShiftDeg = {0.0, 1.77, 3.25, 5.08, 8.82};
constexpr double kFlapFullDeg = 42.0;
constexpr double kFlapRateDps = 2.0;

// The engines.
constexpr double kNewtonsPerLbf = 4.44822;
constexpr double kThrustMaxLbf = 14500.0;       // an engine, sea level, 100 % N1
constexpr double kIdleThrustShare = 0.05;
constexpr double kReverseShare = 0.45;
constexpr double kN1IdlePercent = 22.0;
constexpr double kN1LagS = 2.0;
constexpr double kN2IdlePercent = 61.0, kN2FullPercent = 97.0;
constexpr double kTgtIdleC = 420.0, kTgtFullC = 640.0;
constexpr double kFuelFlowIdlePph = 800.0, kFuelFlowFullPph = 5600.0;
constexpr std::array<int32_t, 2> kTokenThrottle = {128, 163};  // the host's levers, -16384..16384
constexpr std::array<int32_t, 2> kTokenFuelValve = {130, 165};
constexpr std::array<int32_t, 2> kTokenN1 = {626, 645};
constexpr int32_t kTokenElevatorTrim = 783;     // radians

// The ground.
constexpr int32_t kTokenGroundElevation = 2;    // m x 256
constexpr int32_t kTokenFlapHandle = 329;
constexpr std::array<int32_t, 3> kTokenGearLegs = {332, 333, 334};
constexpr int32_t kTokenSpeedBrakeHandle = 325;
constexpr std::array<int32_t, 2> kTokenBrakePedals = {320, 321};
constexpr int32_t kTokenParkingBrake = 323;
constexpr double kRollingFriction = 0.02;
constexpr double kBrakingFriction = 0.4;
constexpr double kTailClearanceDeg = 13.0;
constexpr double kNoseLoweringDps = 3.0;

// ISA density ratio at a pressure altitude.
double DensityRatio(double altitudeFt) {
  const double theta = IsaTemperatureRatio(altitudeFt);
  if (altitudeFt <= 36089.0) return std::pow(theta, 4.2559);
  return std::pow(theta, 4.2559) * std::exp(-(altitudeFt - 36089.0) / 20806.0);
}

// The lift curve's shift, degrees, with the flaps at `flapDeg`.
double FlapAlphaShiftDeg(double flapDeg) {
  const double at = std::clamp(flapDeg, 0.0, kFlapFullDeg);
  size_t i = 0;
  while (i + 2 < kFlapDetentDeg.size() && at > kFlapDetentDeg[i + 1]) ++i;
  const double f = (at - kFlapDetentDeg[i]) / (kFlapDetentDeg[i + 1] - kFlapDetentDeg[i]);
  return kFlapAlphaShiftDeg[i] + f * (kFlapAlphaShiftDeg[i + 1] - kFlapAlphaShiftDeg[i]);
}

// A first-order lag of `value` toward `target`.
double Lag(double value, double target, double tauS) { return value + (target - value) * FlightModel::kStepS / tauS; }

double Wrap360(double deg) {
  double d = std::fmod(deg, 360.0);
  return d < 0.0 ? d + 360.0 : d;
}

// A token's share of a full handle, 0..1; a value that is not a number counts as 0.
double Share(double value, double full) { return std::isfinite(value) ? std::clamp(value / full, 0.0, 1.0) : 0.0; }

// The lift the airframe gives at an angle of attack, and the angle a lift needs, with the flaps
// and the spoilers' loss; both within the curve's maximum.
// The clean lift curve: the autopilot's pitch feed-forward speed table (the level pitch, degrees
// negative nose up, at 100, 110, ... 330 kt and 38 t) with its speeds turned into the lift
// coefficients that carry 38 t there: angles of attack from 24 degrees at CL 2.6 down to 0 at CL
// 0.23, a slope of 0.07 to 0.11 per degree over the flying range.
constexpr std::array<double, 24> kLevelPitch = {-24.02, -20.12, -16.9, -12.51, -10.77, -9.21, -7.9, -6.76,
                                                 -5.83,  -5.0,   -4.3,  -3.7,   -3.19,  -2.71, -2.26, -1.89,
                                                 -1.51,  -1.24,  -0.97, -0.74,  -0.5,   -0.3,  -0.12, 0.0};

double TableLift(size_t i) {
  const double knots = 100.0 + 10.0 * static_cast<double>(i);
  const double metresPerSecond = knots * kMetresPerSecondPerKnot;
  return kLiftReferenceMassKg * kG / (0.5 * kSeaLevelDensity * metresPerSecond * metresPerSecond * kWingAreaM2);
}

// The clean angle of attack, degrees, that gives a lift coefficient, and the lift coefficient of
// a clean angle; beyond the table's fast end along its last slope.
double CleanAlphaDeg(double lift) {
  size_t i = kLevelPitch.size() - 2;  // the fast end: the lift falls as the table goes on
  while (i > 0 && lift > TableLift(i)) --i;
  const double f = (lift - TableLift(i + 1)) / (TableLift(i) - TableLift(i + 1));
  return -(kLevelPitch[i + 1] + f * (kLevelPitch[i] - kLevelPitch[i + 1]));
}
double CleanLift(double alphaDeg) {
  size_t i = kLevelPitch.size() - 2;
  while (i > 0 && alphaDeg > -kLevelPitch[i]) --i;
  const double f = (alphaDeg + kLevelPitch[i + 1]) / (kLevelPitch[i + 1] - kLevelPitch[i]);
  return TableLift(i + 1) + f * (TableLift(i) - TableLift(i + 1));
}

// The lift the airframe gives at an angle of attack, and the angle a lift needs: the clean curve
// moved by the flaps, less the spoilers' loss; both within the curve's maximum.
struct LiftCurve {
  double flapShiftDeg;
  double spoilerLoss;  // negative
  double maxLift;
  double Lift(double alphaDeg) const { return std::min(CleanLift(alphaDeg + flapShiftDeg) + spoilerLoss, maxLift); }
  double AlphaFor(double lift) const {
    return std::min(CleanAlphaDeg(std::min(lift, maxLift) - spoilerLoss) - flapShiftDeg, kMaxAlphaDeg);
  }
};

LiftCurve CurveFor(double flapDeg, double speedBrakes, double liftDumpers) {
  const double shift = FlapAlphaShiftDeg(flapDeg);
  const double spoilers = kLiftSpeedBrakes * speedBrakes + kLiftLiftDumpers * liftDumpers;
  return {shift, spoilers, kMaxLiftClean + kMaxLiftFullFlaps * shift / kFlapAlphaShiftDeg.back() + spoilers};
}

// One engine's thrust, newtons (negative in reverse), at an N1, a lever and a pressure altitude.
double EngineThrustN(double n1Percent, double lever, double altitudeFt) {
  const double share = std::clamp((n1Percent - kN1IdlePercent) / (100.0 - kN1IdlePercent), 0.0, 1.0);
  double fraction = kIdleThrustShare + (1.0 - kIdleThrustShare) * share * share;
  if (n1Percent < kN1IdlePercent) fraction = kIdleThrustShare * std::max(n1Percent, 0.0) / kN1IdlePercent;
  const double thrust = kThrustMaxLbf * kNewtonsPerLbf * fraction * DensityRatio(altitudeFt);
  return lever < 0.0 ? -kReverseShare * thrust : thrust;
}

}  // namespace

FlightState LevelCruise() {
  FlightState s;
  s.latDeg = 45.0;
  s.lonDeg = -123.0;
  s.altitudeFt = 35000;
  s.tasKt = 460;
  s.headingDeg = 90;
  s.pitchDeg = -2.35;
  s.throttle = 13100;
  s.n1Percent = 84;
  return s;
}

double IndicatedFromTrue(double tasKt, double altitudeFt) { return tasKt * std::sqrt(DensityRatio(altitudeFt)); }
double MachFromTrue(double tasKt, double altitudeFt) {
  return tasKt / (kSpeedOfSoundSeaLevelKt * std::sqrt(IsaTemperatureRatio(altitudeFt)));
}

void FlightModel::reset(const FlightState& state) {
  state_ = state;
  engineN1_ = {state.n1Percent, state.n1Percent};
  engineRuns_ = {state.n1Percent >= kN1IdlePercent - 0.5, state.n1Percent >= kN1IdlePercent - 0.5};
  pathDeg_ = std::asin(std::clamp(state.verticalSpeedFpm / kFeetPerMetre / 60.0 /
                                      std::max(state.tasKt * kMetresPerSecondPerKnot, 1.0),
                                  -1.0, 1.0)) / kRadPerDeg;
  if (state.onGround) pathDeg_ = 0.0;
  Write();
}

void FlightModel::ReadLevers() {
  const double lever = host_.Token(kTokenThrottle[0]);
  state_.throttle = std::isfinite(lever) ? std::clamp(lever, -kServoFull, kServoFull) : 0.0;
  state_.trim = host_.Token(kTokenElevatorTrim) * kTrimUnitsPerRadian;
  if (!std::isfinite(state_.trim)) state_.trim = 0.0;
}

FlightModel::Configuration FlightModel::ReadConfiguration() const {
  Configuration c;
  for (int32_t leg : kTokenGearLegs) c.gearDown += Share(host_.Token(leg), kHandleFull) / kTokenGearLegs.size();
  c.speedBrakes = Share(host_.Token(kTokenSpeedBrakeHandle), kHandleFull);
  c.liftDumpers = host_.HasNamedVar("LiftDumper") ? Share(host_.NamedVar("LiftDumper"), kHandleFull) : 0.0;
  const double pedals = (Share(host_.Token(kTokenBrakePedals[0]), kHandleFull) +
                         Share(host_.Token(kTokenBrakePedals[1]), kHandleFull)) / 2.0;
  c.brakes = host_.Token(kTokenParkingBrake) > 0.0 ? 1.0 : pedals;
  const double elevation = host_.Token(kTokenGroundElevation) / 256.0 * kFeetPerMetre;
  c.groundElevationFt = std::isfinite(elevation) ? elevation : 0.0;
  return c;
}

double FlightModel::MassKg() const {
  double slugs = 0.0;
  host_.PeekOffset(kMassOffset, &slugs, sizeof slugs);
  const double kilograms = slugs * kKilogramsPerSlug;
  return std::isfinite(kilograms) && kilograms >= 1000.0 && kilograms <= 200000.0 ? kilograms : kMassKg;
}

ServoCommands SurfaceCommandsFromHost(const Host& host) {
  int16_t elevator = 0, aileron = 0;
  host.PeekOffset(kElevatorOffset, &elevator, sizeof elevator);
  host.PeekOffset(kAileronOffset, &aileron, sizeof aileron);
  return ServoCommands{aileron, elevator};
}

// Each engine: one whose fuel valve the host opened follows the valve; one whose valve was never
// opened (a host that does not model the fuel) runs while it stands at idle or above. A running
// engine spools after its lever; one that does not keeps the N1 the host gave it.
void FlightModel::StepEngines() {
  double sum = 0.0;
  for (size_t e = 0; e < 2; ++e) {
    const bool valve = host_.Token(kTokenFuelValve[e]) != 0.0;
    if (valve) valveSeen_[e] = true;
    if (!engineRuns_[e]) {
      const double hostN1 = host_.Token(kTokenN1[e]);
      engineN1_[e] = std::isfinite(hostN1) ? std::clamp(hostN1, 0.0, 120.0) : 0.0;
    }
    engineRuns_[e] = valveSeen_[e] ? valve : engineN1_[e] >= kN1IdlePercent - 0.5;
    if (engineRuns_[e]) {
      const double lever = std::clamp(host_.Token(kTokenThrottle[e]), -kServoFull, kServoFull);
      const double target = kN1IdlePercent + (100.0 - kN1IdlePercent) * std::fabs(std::isfinite(lever) ? lever : 0.0) / kServoFull;
      engineN1_[e] = Lag(engineN1_[e], target, kN1LagS);
    }
    sum += engineN1_[e];
  }
  state_.n1Percent = sum / 2.0;
}

double FlightModel::ThrustN() const {
  double thrust = 0.0;
  for (size_t e = 0; e < 2; ++e) {
    if (engineRuns_[e]) thrust += EngineThrustN(engineN1_[e], host_.Token(kTokenThrottle[e]), state_.altitudeFt);
  }
  return thrust;
}

void FlightModel::step() {
  ReadLevers();
  servos_now_ = servos_ ? servos_() : ServoCommands{};
  const Configuration config = ReadConfiguration();
  FlightState& s = state_;
  const double dt = kStepS;
  const double mass = MassKg();
  const double weight = mass * kG;
  // Flaps follow the handle.
  const double flapTarget = Share(host_.Token(kTokenFlapHandle), kHandleFull) * kFlapFullDeg;
  s.flapDeg += std::clamp(flapTarget - s.flapDeg, -kFlapRateDps * dt, kFlapRateDps * dt);
  const LiftCurve curve = CurveFor(s.flapDeg, config.speedBrakes, config.liftDumpers);

  // Attitude: rates follow the servos with a lag. On the ground the wings stay level and the
  // nose rises only while the elevator pulls.
  const double aileron = std::clamp(static_cast<double>(servos_now_.aileron), -kServoFull, kServoFull);
  const double elevator = std::clamp(servos_now_.elevator + s.trim, -kServoFull, kServoFull);
  s.rollRateDps = Lag(s.rollRateDps, kRollRateFullDps * aileron / kServoFull, kRateLagS);
  s.pitchRateDps = Lag(s.pitchRateDps, kPitchRateFullDps * elevator / kServoFull, kRateLagS);
  if (s.onGround) {
    s.rollRateDps = 0.0;
    s.bankDeg = 0.0;
    if (servos_now_.elevator <= 0) s.pitchRateDps = -kNoseLoweringDps;
    s.pitchDeg = std::clamp(s.pitchDeg - s.pitchRateDps * dt, -kTailClearanceDeg, 0.0);
  } else {
    s.bankDeg = std::clamp(s.bankDeg - s.rollRateDps * dt, -67.0, 67.0);
    s.pitchDeg = std::clamp(s.pitchDeg - s.pitchRateDps * dt, -30.0, 30.0);
  }

  // Lift: the weight's share normal to the path, times the bank's load factor.
  const double v = s.tasKt * kMetresPerSecondPerKnot;
  const double ias = IndicatedFromTrue(s.tasKt, s.altitudeFt);
  const double iasMs = ias * kMetresPerSecondPerKnot;
  const double qS = 0.5 * kSeaLevelDensity * iasMs * iasMs * kWingAreaM2;
  const double cosBank = std::max(std::cos(s.bankDeg * kRadPerDeg), 0.34);
  const double liftNeeded = qS > 1.0 ? weight * std::cos(pathDeg_ * kRadPerDeg) / cosBank / qS : 1e9;
  double lift = std::min(liftNeeded, curve.maxLift);
  double groundReaction = 0.0;
  if (s.onGround) {
    // Rolling: off the ground once the pitch stands above the angle that carries the weight.
    const double carry = qS > 1.0 ? weight / qS : 1e9;
    const double alphaCarry = curve.AlphaFor(carry);
    if (carry <= curve.maxLift && -s.pitchDeg > alphaCarry) {
      s.onGround = false;
      s.alphaDeg = alphaCarry;
      pathDeg_ = -s.pitchDeg - alphaCarry;
      lift = carry;
    } else {
      s.alphaDeg = -s.pitchDeg;
      lift = std::max(curve.Lift(s.alphaDeg), 0.0);
      pathDeg_ = 0.0;
      groundReaction = std::max(weight - lift * qS, 0.0);
    }
  } else {
    s.alphaDeg = curve.AlphaFor(liftNeeded);
    pathDeg_ = -s.pitchDeg - s.alphaDeg;
  }

  // Engines and speed: thrust against the polar's drag, the climb and, rolling, the wheels.
  StepEngines();
  const double mach = MachFromTrue(s.tasKt, s.altitudeFt);
  const double wave = mach > kCriticalMach ? kWaveDragFactor * std::pow(mach - kCriticalMach, 4) : 0.0;
  const double drag0 = kDragClean + kDragPerFlapDeg * s.flapDeg + kDragGear * config.gearDown +
                       kDragSpeedBrakes * config.speedBrakes + kDragLiftDumpers * config.liftDumpers;
  const double dragN = qS * (drag0 + kInducedK * lift * lift + wave);
  const double gammaRad = pathDeg_ * kRadPerDeg;
  const double pushing = (ThrustN() - dragN) / mass - kG * std::sin(gammaRad);
  const double friction = s.onGround ? (kRollingFriction + kBrakingFriction * config.brakes) * groundReaction / mass : 0.0;
  double accel = pushing;
  if (s.onGround) accel = s.tasKt > 0.0 ? pushing - friction : std::max(pushing - friction, 0.0);
  s.tasKt = std::max(s.tasKt + accel * dt / kMetresPerSecondPerKnot, 0.0);

  // Turn and position.
  const double bankRightRad = -s.bankDeg * kRadPerDeg;
  if (!s.onGround) s.headingDeg = Wrap360(s.headingDeg + std::tan(bankRightRad) * kG / std::max(v, 1.0) * dt / kRadPerDeg);
  const double vertical = v * std::sin(gammaRad), horizontal = v * std::cos(gammaRad);
  s.verticalSpeedFpm = vertical * kFeetPerMetre * 60.0 + (s.onGround ? 0.0 : s.verticalGustFpm);
  s.altitudeFt += s.verticalSpeedFpm / 60.0 * dt;
  if (s.altitudeFt <= config.groundElevationFt && (s.onGround || s.verticalSpeedFpm <= 0.0)) {
    // On the runway: a descent to it is the touchdown.
    s.onGround = true;
    s.altitudeFt = config.groundElevationFt;
    s.verticalSpeedFpm = 0.0;
    s.bankDeg = 0.0;
    pathDeg_ = 0.0;
  }
  const double headingRad = s.headingDeg * kRadPerDeg;
  s.latDeg += horizontal * std::cos(headingRad) * dt / kMetresPerDegreeLat;
  s.lonDeg += horizontal * std::sin(headingRad) * dt /
              (kMetresPerDegreeLat * std::max(std::cos(s.latDeg * kRadPerDeg), 0.01));
  s.latDeg = std::clamp(s.latDeg, -89.9, 89.9);  // a flat model does not fly over a pole
  s.lonDeg = std::remainder(s.lonDeg, 360.0);    // across the date line
  s.timeS += dt;
  Write();
}

void FlightModel::Write() {
  const FlightState& s = state_;
  const double groundSpeed = s.tasKt * std::cos(pathDeg_ * kRadPerDeg);
  aircraft_.at(s.latDeg, s.lonDeg)
      .altitudeFt(s.altitudeFt)
      .onGround(s.onGround)
      .verticalSpeedFpm(s.verticalSpeedFpm)
      .ias(IndicatedFromTrue(s.tasKt, s.altitudeFt))
      .mach(MachFromTrue(s.tasKt, s.altitudeFt))
      .tas(s.tasKt)
      .groundSpeed(groundSpeed)
      .attitude(s.pitchDeg, s.bankDeg)
      .heading(s.headingDeg)
      .track(s.headingDeg)
      .loadFactorG(s.onGround ? 1.0 : 1.0 / std::max(std::cos(s.bankDeg * kRadPerDeg), 0.34))
      .throttle(s.throttle)
      .elevatorTrimRad(s.trim / kTrimUnitsPerRadian);
  for (int e = 0; e < 2; ++e) {
    if (!engineRuns_[static_cast<size_t>(e)]) continue;
    const double n1 = engineN1_[static_cast<size_t>(e)];
    const double lever = host_.Token(kTokenThrottle[static_cast<size_t>(e)]);
    aircraft_.engineN1(e, n1).engineThrust(e, std::fabs(EngineThrustN(n1, lever, s.altitudeFt)) / kNewtonsPerLbf);
    if (n1 < kN1IdlePercent - 0.5) continue;  // still spooling up from the start
    const double share = std::clamp((n1 - kN1IdlePercent) / (100.0 - kN1IdlePercent), 0.0, 1.2);
    aircraft_.engineN2(e, kN2IdlePercent + (kN2FullPercent - kN2IdlePercent) * share)
        .engineTgtC(e, kTgtIdleC + (kTgtFullC - kTgtIdleC) * share)
        .engineFuelFlowPph(e, kFuelFlowIdlePph + (kFuelFlowFullPph - kFuelFlowIdlePph) * share * share);
  }
}

void FlightModel::WriteCsvHeader(std::ostream& out) {
  out << "time_s,bank_deg,pitch_deg,heading_deg,altitude_ft,vs_fpm,tas_kt,ias_kt,lat_deg,lon_deg,"
         "aileron_cmd,elevator_cmd,throttle,n1_pct,alpha_deg,flap_deg,on_ground\n";
}

void FlightModel::writeCsvLine(std::ostream& out) const {
  const FlightState& s = state_;
  out << s.timeS << ',' << s.bankDeg << ',' << s.pitchDeg << ',' << s.headingDeg << ',' << s.altitudeFt << ','
      << s.verticalSpeedFpm << ',' << s.tasKt << ',' << IndicatedFromTrue(s.tasKt, s.altitudeFt) << ','
      << s.latDeg << ',' << s.lonDeg << ',' << servos_now_.aileron << ',' << servos_now_.elevator << ','
      << s.throttle << ',' << s.n1Percent << ',' << s.alphaDeg << ',' << s.flapDeg << ',' << (s.onGround ? 1 : 0)
      << '\n';
}

}  // namespace simhost
