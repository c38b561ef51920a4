/*
 * Autoflight control laws: the controllers, the servo step, steering and thrust limits.
 *
 * Every loop of the autoflight is one AfcasController record of AFCAS_Controllers, stepped
 * once per pass with one of three routines. A step ramps the reference toward the target,
 * extrapolates the measurement by its damping, limits the error, and adds the proportional
 * term to an output state that follows the output by the integral factor:
 *
 *   d = x + D (x - x_prev);   e = clamp(R - d, +-E);   u = clamp(G e + I);   I += L (u - I)
 *
 * The servo step runs once per tick while the guidance runs: it turns the roll and pitch
 * records into the aileron and elevator servo commands and, with the autothrottle engaged,
 * the EPR record into a throttle position. The heading laws set the roll record's target
 * (a bank command) from the heading error; the rudder laws fly the runway alignment and the
 * roll-out; the speed law sets the EPR command; the thrust limits give the EPR limit of the
 * selected rating from four tables (afcas_epr_tables.h).
 *
 * Sign conventions are the host's: bank (token 79) positive left wing down, pitch (token 77)
 * positive nose down; a positive aileron command rolls right, a positive elevator command
 * pitches up.
 */
#include "guidance/afcas.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/fs.h"
#include "core/ic.h"
#include "core/units.h"
#include "fms/geodesy.h"
#include "guidance/ads.h"
#include "guidance/afcas_epr_tables.h"
#include "guidance/isdu.h"
#include "guidance/vor.h"
#include "systems/antiice.h"
#include "systems/eng.h"
#include "systems/hydr.h"

namespace {

constexpr int32_t kTokenAirspeed = 61;     // kt
constexpr int32_t kTokenMach = 64;         // Mach x 20480
constexpr int32_t kTokenVerticalSpeed = 65;  // m/s x 256
constexpr int32_t kTokenYawRate = 69;
constexpr int32_t kTokenAltitude = 73;     // metres
constexpr int32_t kTokenPitch = 77;        // degrees, positive nose down
constexpr int32_t kTokenBank = 79;         // degrees 0..360, positive left wing down
constexpr int32_t kTokenHeading = 81;      // degrees
constexpr int32_t kTokenThrottle1 = 128;   // 0..16384
constexpr int32_t kTokenGroundSpeed = 832;  // m/s
constexpr int32_t kTokenTrack = 834;       // radians

constexpr double kDegreesPerRadian = 57.29577951;
constexpr double kFeetPerMetre = 3.28095;
constexpr double kFeetPerMinutePerKnot = 101.27;
constexpr double kFpvScale = 1.2898511;
constexpr double kMetresPerNm = 1852.0;
constexpr float kFpvAngleLimit = 9.9f;   // degrees
constexpr float kFpvDriftLimit = 12.0f;  // degrees
constexpr double kFpvMinGroundSpeed = 1.0;  // m/s: below it the path has no angle
constexpr int32_t kServoLimit = 16383;
constexpr float kRudderLimit = 16384.0f;
constexpr int32_t kEngineOutN1 = 150;  // tenths of a percent
// The EPR the throttles leave alone, hundredths. Below 60 % N1 the engines' EPR moves in steps
// of a tenth of N1 (about 0.03 at cruise); chasing the step between two of them would move the
// levers every few frames for ever, so the throttle loop rests while the EPR lies this close.
constexpr double kEprDeadBand = 0.05;
// The least lever movement the throttles make, host units (about a tenth of a percent of the
// travel, just more than the loop's answer to one step of the EPR at cruise): smaller wishes
// wait in the loop's output until they add up, rather than sending the host a key event for
// every whole number the output crosses.
constexpr double kThrottleLeastStep = 17.0;
constexpr int32_t kEngineOne = 0;
constexpr int32_t kEngineTwo = 1;

double Token(int32_t tokenId) { return AFCAS_HostToken(tokenId); }

size_t Side() { return AFCAS_StateWord == 1 ? 1 : 0; }

// An angle difference brought into [-180, 180).
double Signed(double degrees) {
  double d = std::fmod(degrees + 180.0, 360.0);
  if (d < 0.0) d += 360.0;
  return d - 180.0;
}

// A host value cut to a servo's 16-bit word.
int16_t ServoWord(double value, double limit) {
  return static_cast<int16_t>(std::clamp(std::trunc(value), -limit, limit));
}

void StoreSwitchFloat(int index, float value) {
  AFCAS_SwitchWords[static_cast<size_t>(index)] = std::bit_cast<int32_t>(value);
}

// ---------------------------------------------------------------------------------------------
// Controller step
// ---------------------------------------------------------------------------------------------

enum class Variant { Usual, FromZero, Biased };

void Reset(AfcasController& c, float start, Variant variant) {
  const double clamped = std::clamp(static_cast<double>(start), static_cast<double>(c.OutputMin),
                                    static_cast<double>(c.OutputMax));
  switch (variant) {
    case Variant::Usual:
      c.Output = c.IntegralFactor == 0.0f ? 0.0 : clamped;
      c.PreviousMeasurement = c.Measurement;
      break;
    case Variant::FromZero:
      c.Output = 0.0;
      c.PreviousMeasurement = 0.0f;
      break;
    case Variant::Biased:
      c.Output = clamped + static_cast<double>(c.Gain) * (c.Target - c.Measurement);
      c.PreviousMeasurement = c.Measurement;
      break;
  }
  c.ResetRequest = 0;
  c.Reference = c.Measurement;
}

// The usual ramp: from the measurement (ramp mode 0) or from the reference, by the ramp step,
// or by its fine share when the target is near.
void RampFromBase(AfcasController& c) {
  const float base = c.RampMode == 0.0f ? c.Measurement : c.Reference;
  const float step = std::fabs(c.Target - base) >= c.FineRampThreshold ? c.RampStep : c.FineRampFactor * c.RampStep;
  if (c.Reference < c.Target) c.Reference = std::min(base + step, c.Target);
  if (c.Reference > c.Target) c.Reference = std::max(base - step, c.Target);
}

// The plain ramp: the reference moves by the ramp step from itself.
void RampFromReference(AfcasController& c) {
  if (c.Reference < c.Target) {
    c.Reference = std::min(c.Reference + c.RampStep, c.Target);
  } else if (c.Reference > c.Target) {
    c.Reference = std::max(c.Reference - c.RampStep, c.Target);
  }
}

// With a `deadBand` the output rests at `start` (the value in force) while the error lies within
// the band, and a larger error counts by what lies beyond it, so that the loop leaves its rest
// without a jump.
float Step(AfcasController& c, float start, Variant variant, double deadBand = 0.0) {
  if (c.ResetRequest != 0) Reset(c, start, variant);
  if (c.RampStep == 0.0f) {
    c.Reference = c.Target;
  } else if (variant == Variant::Usual) {
    RampFromBase(c);
  } else {
    RampFromReference(c);
  }
  if (variant == Variant::FromZero && std::fabs(c.Measurement - c.PreviousMeasurement) < c.Auxiliary) {
    c.PreviousMeasurement = c.Measurement;  // inside the dead band the change is ignored
  }
  const double d = c.Measurement + static_cast<double>(c.Damping) * (c.Measurement - c.PreviousMeasurement);
  c.PreviousMeasurement = c.Measurement;
  double e = c.Reference - d;
  if (deadBand > 0.0) {
    if (std::fabs(e) <= deadBand) {
      c.Output = std::clamp(static_cast<double>(start), static_cast<double>(c.OutputMin), static_cast<double>(c.OutputMax));
      c.Stepped = 1;
      return static_cast<float>(c.Output);
    }
    e = std::copysign(std::fabs(e) - deadBand, e);
  }
  if (c.ErrorLimit != 0.0f) e = std::clamp(e, -static_cast<double>(c.ErrorLimit), static_cast<double>(c.ErrorLimit));
  const double lo = c.OutputMin, hi = c.OutputMax;
  const double u = std::clamp(c.Gain * e + c.Output, lo, hi);
  c.Output = std::clamp(c.Output + c.IntegralFactor * (u - c.Output), lo, hi);
  c.Stepped = 1;
  return static_cast<float>(u);
}

AfcasController& Record(int index) { return AFCAS_Controllers[static_cast<size_t>(index)]; }

}  // namespace

float AFCAS_StepController(AfcasController& c, float start) { return Step(c, start, Variant::Usual); }
float AFCAS_StepControllerFromZero(AfcasController& c, float start) { return Step(c, start, Variant::FromZero); }
float AFCAS_StepControllerBiased(AfcasController& c, float start) { return Step(c, start, Variant::Biased); }

float AFCAS_FpvAngle() { return AFCAS_SwitchFloat(AFCAS_SW_FPV_ANGLE); }
float AFCAS_FpvDrift() { return AFCAS_SwitchFloat(AFCAS_SW_FPV_DRIFT); }

// ---------------------------------------------------------------------------------------------
// Servo step
// ---------------------------------------------------------------------------------------------

namespace {

// The drift and the angle of the flight path; the path has no angle while the aircraft is all
// but still over the ground.
void FlightPathWords() {
  const double groundSpeed = Token(kTokenGroundSpeed);
  const double drift = Signed(Token(kTokenHeading) - Token(kTokenTrack) * kDegreesPerRadian);
  StoreSwitchFloat(AFCAS_SW_FPV_DRIFT, std::clamp(static_cast<float>(drift), -kFpvDriftLimit, kFpvDriftLimit));
  float angle = 0.0f;
  if (groundSpeed >= kFpvMinGroundSpeed) {
    const double knots = groundSpeed * 3600.0 / kMetresPerNm;
    const double ratio = Token(kTokenVerticalSpeed) / knots / kFeetPerMinutePerKnot;
    angle = static_cast<float>(ratio * 360.0 / 6.283185307179586 / kFpvScale);
  }
  StoreSwitchFloat(AFCAS_SW_FPV_ANGLE, std::clamp(angle, -kFpvAngleLimit, kFpvAngleLimit));
}

void RollStep() {
  AfcasController& roll = Record(AFCAS_CTL_ROLL);
  double bank = Token(kTokenBank);
  if (bank >= 180.0) bank -= 360.0;
  roll.Measurement = static_cast<float>(bank);
  const float u = AFCAS_StepController(roll, HYDR_AxisInput[HYDR_AILERON]);
  AFCAS_AileronServoCommand = ServoWord(u, kServoLimit + 1);
  AFCAS_BankAngle = roll.Measurement;
  AFCAS_BankCommand = roll.Reference;
}

// The elevator's gain factor: more authority below 150 kt, less above.
double ElevatorFactor(double knots) {
  return knots <= 150.0 ? (150.0 - knots) / 75.0 + 1.33 : (300.0 - knots) / 454.0 + 1.0;
}

void PitchStep() {
  AfcasController& pitch = Record(AFCAS_CTL_PITCH);
  pitch.Measurement = static_cast<float>(Token(kTokenPitch));
  const float u = AFCAS_StepController(pitch, -static_cast<float>(HYDR_AxisInput[HYDR_ELEVATOR]));
  const double c = -std::trunc(static_cast<double>(u));
  AFCAS_ElevatorServoCommand = ServoWord(ElevatorFactor(Token(kTokenAirspeed)) * c, kServoLimit);
  AFCAS_FdPitchCommand = pitch.Measurement - pitch.Reference;  // degrees nose up still asked for
}

void ThrottleStep() {
  AfcasController& throttle = Record(AFCAS_CTL_EPR_THROTTLE);
  if (IC_NoControls != 0 && IC_GetState() >= IC_STATE_EXCHANGING) {
    HYDR_SetThrottle(IC_GetPeerThrottle());
    throttle.ResetRequest = 1;
    return;
  }
  throttle.Measurement = static_cast<float>(ENG_N1[kEngineOne].value < kEngineOutN1 ? ENG_Epr[kEngineTwo].exact : ENG_Epr[kEngineOne].exact);
  if (AFCAS_ThrustEngaged == 0) {
    throttle.ResetRequest = 1;
    return;
  }
  const double current = Token(kTokenThrottle1);
  const int32_t t = static_cast<int32_t>(Step(throttle, static_cast<float>(current), Variant::Usual, kEprDeadBand));
  if (static_cast<double>(t) == current) return;
  // A small step waits, unless it brings the lever to a stop or the last command is void.
  const bool atStop = t <= throttle.OutputMin || t >= throttle.OutputMax;
  const bool valid = AFCAS_ThrottleCommand >= 0 && AFCAS_ThrottleCommand <= throttle.OutputMax;
  if (std::fabs(static_cast<double>(t) - current) < kThrottleLeastStep && !atStop && valid) return;
  AFCAS_ThrottleCommand = t;
  HYDR_SetThrottle(t);
}

}  // namespace

void AFCAS_ServoStep() {
  FlightPathWords();
  RollStep();
  PitchStep();
  ThrottleStep();
}

// ---------------------------------------------------------------------------------------------
// Heading steering
// ---------------------------------------------------------------------------------------------

namespace {

constexpr float kBankBelow400Ft = 15.0f;
constexpr float kBankBelow50Ft = 5.0f;
constexpr float kForcedTurnMargin = 15.0f;

float CurrentMaxBank() {
  const float altitudeFt = static_cast<float>(Token(kTokenAltitude) * kFeetPerMetre);
  const float mach = static_cast<float>(Token(kTokenMach) * 3.2 / 65536.0);
  return AFCAS_MaxBankAngle(altitudeFt, mach);
}

// The radio-altitude limit near the ground, or 0 above 400 ft.
float LowBankLimit() {
  const int32_t ra = ADS_RadioAltitude[Side()];
  if (ra < 50) return kBankBelow50Ft;
  if (ra < 400) return kBankBelow400Ft;
  return 0.0f;
}

// Steps the heading record toward its target from `heading` and hands the bank command to the
// roll record.
void SteerWithin(float heading, float lo, float hi) {
  AfcasController& bank = Record(AFCAS_CTL_HEADING_BANK);
  if (const float low = LowBankLimit(); low != 0.0f) {
    lo = -low;
    hi = low;
  }
  bank.OutputMin = lo;
  bank.OutputMax = hi;
  bank.Measurement = 0.0f;
  float target = bank.Auxiliary - heading;
  if (target >= 180.0f) target -= 360.0f;
  if (target <= -179.0f) target += 360.0f;
  if (AFCAS_TurnDirection == -1 && target > kForcedTurnMargin) target -= 360.0f;
  if (AFCAS_TurnDirection == 1 && target < -kForcedTurnMargin) target += 360.0f;
  bank.Target = target;
  AfcasController& roll = Record(AFCAS_CTL_ROLL);
  const float u = AFCAS_StepController(bank, -roll.Measurement);
  roll.Target = -u;
}

}  // namespace

void AFCAS_SteerHeading(float heading) {
  float limit = CurrentMaxBank();
  if (AFCAS_BankSelect == 1) limit = 15.0f;
  if (AFCAS_BankSelect == 2) limit = 25.0f;
  SteerWithin(heading, -limit, limit);
}

void AFCAS_SteerHeadingOneSided(float track, int32_t side) {
  const float limit = CurrentMaxBank();
  if (side == 1) {
    SteerWithin(track, -limit, 0.0f);
  } else {
    SteerWithin(track, 0.0f, limit);
  }
}

// ---------------------------------------------------------------------------------------------
// Rudder laws
// ---------------------------------------------------------------------------------------------

namespace {

constexpr float kAlignRollGain = -5000.0f;
constexpr float kAlignInterceptGain = 20.0f;

}  // namespace

void AFCAS_YawDamperStep() {
  AfcasController& damper = Record(AFCAS_CTL_YAW_DAMPER);
  damper.Measurement = -static_cast<float>(Token(kTokenYawRate));
  damper.Target = 0.0f;
  const float u = AFCAS_StepController(damper, HYDR_ControlOutput[HYDR_RUDDER]);
  AFCAS_RudderServoCommand = ServoWord(u, kRudderLimit);
}

void AFCAS_AlignRudder(const NavReceiver& receiver) {
  AfcasController& align = Record(AFCAS_CTL_ALIGN_RUDDER);
  const double heading = IRS_SideWords[Side()][IRS_HEADING] / 10.0;
  align.Measurement = static_cast<float>(10.0 * Signed(receiver.CourseF - heading));
  align.Target = 0.0f;
  const float u = AFCAS_StepControllerBiased(align, HYDR_AxisInput[HYDR_RUDDER]);
  AFCAS_RudderServoCommand = ServoWord(u, kRudderLimit);
  Record(AFCAS_CTL_ROLL).Gain = kAlignRollGain;
  AFCAS_CourseInterceptGain = kAlignInterceptGain;
}

void AFCAS_RolloutSteering(const NavReceiver& receiver) {
  AfcasController& yaw = Record(AFCAS_CTL_ROLLOUT_YAW);
  const double course = receiver.CourseF + 0.25 * receiver.Deviation;
  const double error = Signed(course - Token(kTokenHeading));
  const double knots = Token(kTokenAirspeed);
  yaw.Measurement = -static_cast<float>(Token(kTokenYawRate));
  yaw.Target = 0.0f;
  yaw.OutputMax = static_cast<float>(std::min((knots / 120.0 + 0.2) * kRudderLimit, static_cast<double>(kRudderLimit)));
  yaw.OutputMin = -yaw.OutputMax;
  const float u = AFCAS_StepController(yaw, HYDR_ControlOutput[HYDR_RUDDER]);
  const double command = std::trunc(u) - ((yaw.Auxiliary * knots) / 60.0 + 0.2) * error;
  AFCAS_RudderServoCommand = ServoWord(command, kRudderLimit);
}

// ---------------------------------------------------------------------------------------------
// Autothrottle speed law
// ---------------------------------------------------------------------------------------------

namespace {

constexpr float kSpeedFarKnots = 15.0f;
constexpr float kMachTargetHigh = 770.0f;
constexpr float kMachTargetCapped = 765.0f;
constexpr float kMachDamping = 50.0f;

// The damping of a speed record: none while the speed is far from its target.
float NearTargetDamping(const AfcasController& c, float damping) {
  return std::fabs(c.Measurement - c.Target) > kSpeedFarKnots ? 0.0f : damping;
}

}  // namespace

void AFCAS_SpeedOnThrust() {
  const AirDataRecord& air = ADS_AirData[Side()];
  const auto group = AFCAS_SpeedMode & 0xF0;
  const float start = static_cast<float>(ENG_Epr[kEngineOne].exact);
  if (group == 0x40 || group == 0x80) {
    AfcasController& ias = Record(AFCAS_CTL_IAS_EPR);
    ias.Damping = NearTargetDamping(ias, ias.Auxiliary);
    float floor = static_cast<float>(air.Vls) + 3.0f;
    const float fpa = AFCAS_FpvAngle();
    if (ADS_RadioAltitude[Side()] < 1001 && HYDR_FlapIndex[0] > 2 && AFCAS_ThrustMode > 15 && fpa < -3.5f) {
      floor += (fpa + 3.5f) * -8.0f;
    }
    ias.Target = std::max(ias.Target, floor);
    if (ias.Target >= static_cast<float>(air.Vmax)) ias.Target = static_cast<float>(air.Vmax) - 1.0f;
    ias.Measurement = static_cast<float>(Token(kTokenAirspeed));
    AFCAS_EprCommand = AFCAS_StepController(ias, start);
    return;
  }
  AfcasController& mach = Record(AFCAS_CTL_MACH_EPR);
  mach.Damping = NearTargetDamping(mach, kMachDamping);
  if (mach.Target >= kMachTargetHigh) mach.Target = kMachTargetCapped;
  mach.Measurement = static_cast<float>(Token(kTokenMach) * 3200.0 / 65536.0);
  AFCAS_EprCommand = AFCAS_StepController(mach, start);
}

int32_t AFCAS_RoundMachTarget(int32_t value) {
  constexpr int32_t kLow = 600, kHigh = 800;
  if (value <= kLow) return kLow;
  if (value >= kHigh) return kHigh;
  const int32_t digit = value % 10, tens = value - digit;
  if (digit <= 2) return tens;
  if (digit <= 7) return tens + 5;
  return std::min(tens + 10, kHigh);
}

// ---------------------------------------------------------------------------------------------
// Thrust limits
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int32_t kCruiseEpr = 168;
constexpr float kTargetShownEpr = 100.0f;

// One table lookup: the row from the temperature, the altitude step and the fraction toward
// the next step (floating point, held within 0..1 so that no altitude reads past the end
// columns), and the column of each step.
template <size_t Cols, size_t Rows, typename ColumnOf>
int32_t Lookup(const std::array<std::array<int32_t, Cols>, Rows>& table, int32_t row, int32_t step, double fraction,
               ColumnOf columnOf) {
  const auto& r = table[static_cast<size_t>(std::clamp<int32_t>(row, 0, Rows - 1))];
  const auto at = [&](int32_t s) { return r[static_cast<size_t>(std::clamp<int32_t>(columnOf(s), 0, Cols - 1))]; };
  const double f = std::clamp(fraction, 0.0, 1.0);
  const double value = at(step) + (at(step + 1) - at(step)) * f;
  return static_cast<int32_t>(value);
}

int32_t Mct(int32_t a, int32_t t) {
  const int32_t step = std::clamp(a / 5000, 0, 7);
  return Lookup(kMctEprTable, 26 - std::clamp((t + 70) / 5, 0, 26), step, (a - 5000.0 * step) / 5000.0,
                [](int32_t s) { return s <= 2 ? s : s + 2; });
}

int32_t Takeoff(int32_t a, int32_t t) {
  const int32_t step = std::clamp((a + 1000) / 1000, 0, 9);
  return Lookup(kToEprTable, 22 - std::clamp((t + 50) / 5, 0, 22), step, (a + 1000 - 1000.0 * step) / 1000.0,
                [](int32_t s) { return s; });
}

int32_t Climb(int32_t a, int32_t t) {
  const int32_t step = std::clamp(a / 5000, 0, 7);
  return Lookup(kClbEprTable, 17 - std::clamp((t + 25) / 5, 0, 17), step, (a - 5000.0 * step) / 5000.0,
                [](int32_t s) { return s <= 2 ? s : (s <= 5 ? s + 1 : s + 2); });
}

int32_t GoAround(int32_t a, int32_t t) {
  const int32_t step = std::clamp(a / 1000, 0, 8);
  return Lookup(kGaEprTable, 10 - std::clamp(t / 5, 0, 10), step, (a - 1000.0 * step) / 1000.0,
                [](int32_t s) { return s; });
}

// A value that the tables' arithmetic cannot overflow on: the no-value marker and anything far
// outside the tables stay out.
bool Usable(int32_t value) { return value != kNoValue && value > -100000 && value < 100000; }

}  // namespace

int32_t AFCAS_RatingEpr(int32_t rating, int32_t altitudeFt, int32_t tatC) {
  switch (rating) {
    case AFCAS_RATING_TO:
    case AFCAS_RATING_FLEX: return Takeoff(altitudeFt, tatC);
    case AFCAS_RATING_GA: return GoAround(altitudeFt, tatC);
    case AFCAS_RATING_CLB: return Climb(altitudeFt, tatC);
    default: return Mct(altitudeFt, tatC);
  }
}

void AFCAS_ComputeThrustLimit() {
  const int32_t a = ADS_AirData[Side()].Altitude;
  const int32_t t = ANTIICE_TotalAirTemp;
  if (Usable(a) && Usable(t)) {
    int32_t limit = AFCAS_EprLimit;
    switch (AFCAS_ThrustRating) {
      case AFCAS_RATING_TO:
      case AFCAS_RATING_GA:
      case AFCAS_RATING_CLB:
      case AFCAS_RATING_MCT:
        limit = AFCAS_RatingEpr(AFCAS_ThrustRating, a, t);
        AFCAS_EprCeiling = limit;
        break;
      case AFCAS_RATING_FLEX:
        limit = Usable(AFCAS_FlexTemperature) ? Takeoff(a, AFCAS_FlexTemperature) : limit;
        AFCAS_EprCeiling = Takeoff(a, t);
        break;
      case AFCAS_RATING_CRZ: limit = kCruiseEpr; break;
      case AFCAS_RATING_MAN: limit = AFCAS_ManualEpr; break;
      default: break;
    }
    AFCAS_EprLimit = limit;
  }
  const bool ratingShown = AFCAS_ThrustRating == AFCAS_RATING_FLEX || AFCAS_ThrustRating == AFCAS_RATING_MAN;
  const bool pathShown = (AFCAS_VerticalMode == 0x40 || AFCAS_VerticalMode == 0x45 || AFCAS_VerticalMode == 0x46) &&
                         Record(AFCAS_CTL_EPR_THROTTLE).Target > kTargetShownEpr;
  AFCAS_EprTargetShown = ratingShown || pathShown ? 1 : 0;
}
