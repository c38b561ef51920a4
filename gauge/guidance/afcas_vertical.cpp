/*
 * Autoflight vertical guidance: the active vertical mode turned into a pitch target.
 *
 * Every fourth tick, while a flight director or an autopilot is on, the frame driver runs one
 * vertical pass. The pass gives the altitude alert (sound 22 without an autopilot, first-officer
 * callout 41) when the aircraft comes within 750 ft of the selected altitude, then flies the
 * active mode: V/S, altitude capture and hold, level change (speed on pitch), the PROF climb,
 * holds and descent with its speed management, take-off, glideslope, flare, roll-out and
 * go-around. Each law ends on the pitch record (AFCAS_CTL_PITCH), whose target the servo step
 * flies: a feed-forward pitch for the commanded vertical speed (AFCAS_PitchForVs) corrected by
 * the vertical-speed record (8), the altitude record (11), the speed records (12, 13), the
 * glideslope record (10, its second spare word the capture flag) or the profile record (16).
 *
 * Pitch follows the host: negative is nose up. Altitudes are ft, speeds kt, vertical speeds
 * ft/min. The transitions go through AFCAS_SetVerticalMode and AFCAS_SetSpeedMode.
 */
#include "guidance/afcas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "cdu/cdu_engine.h"
#include "core/sound.h"
#include "core/units.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/guidance.h"
#include "guidance/ads.h"
#include "guidance/isdu.h"
#include "guidance/vor.h"
#include "systems/hydr.h"

namespace {

constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenAirspeed = 61;  // kt
constexpr int32_t kTokenMach = 64;      // Mach x 20480
constexpr int32_t kTokenPitch = 77;     // degrees, positive nose down
constexpr int32_t kTokenBank = 79;      // degrees 0..360

// Feed-forward tables: pitch by flap detent, and by speed and the weight share for 100..330 kt.
constexpr std::array<float, 5> kFlapPitch = {0.0f, 1.77f, 3.25f, 5.08f, 8.82f};
// Entry i belongs to 100 + 10·i kt, so the 24 entries end at 330 kt. AFCAS_PitchForVs reads
// entries i and i + 1, so changing the table length or spacing means changing its index limit of
// 22 as well.
constexpr std::array<float, 24> kSpeedPitch = {-24.02f, -20.12f, -16.9f, -12.51f, -10.77f, -9.21f, -7.9f, -6.76f,
                                               -5.83f,  -5.0f,   -4.3f,  -3.7f,   -3.19f,  -2.71f, -2.26f, -1.89f,
                                               -1.51f,  -1.24f,  -0.97f, -0.74f,  -0.5f,   -0.3f,  -0.12f, 0.0f};
constexpr std::array<float, 24> kWeightPitch = {-2.12f, -2.12f, -2.12f, -2.12f, -2.0f,  -1.82f, -1.71f, -1.54f,
                                                -1.41f, -1.29f, -1.17f, -1.1f,  -1.01f, -0.92f, -0.82f, -0.77f,
                                                -0.71f, -0.68f, -0.62f, -0.58f, -0.54f, -0.5f,  -0.47f, 0.0f};
constexpr double kMinGroundSpeedKt = 1.0;  // a stopped or slewed aircraft still divides safely
constexpr double kSlugFactor = 32.174049 * 0.00045359;  // slugs to tonnes

constexpr int32_t kAlertBandFt = 750;
constexpr int32_t kAltitudeAlertTicks = 90;
constexpr int32_t kSoundAltitudeAlert = 22;
// At 2000 ft/min this lead is 400 ft. CaptureLaw divides by the same constant, so at the moment a
// capture falls due the commanded V/S roughly equals the present one and the handover is smooth.
constexpr double kCaptureLeadMin = 0.2;  // minutes of the present vertical speed
constexpr double kCaptureToHoldFt = 50.0;
constexpr double kHoldLeaveFt = 250.0;
constexpr float kPitchNoseUpLimit = -18.0f;
constexpr float kPitchNoseDownLimit = 10.0f;
constexpr float kMachPitchCap = 765.0f, kMachPitchHigh = 770.0f;
constexpr int32_t kAdvisorySpeedLimit = 6;

// Any state word other than 1 selects index 0, so the air data and the radio altitude change
// source together.
size_t Side() { return AFCAS_StateWord == 1 ? 1 : 0; }
const AirDataRecord& Air() { return ADS_AirData[Side()]; }
AfcasController& Record(int index) { return AFCAS_Controllers[static_cast<size_t>(index)]; }
double Token(int32_t id) { return AFCAS_HostToken(id); }
bool OnGround() { return Token(kTokenOnGround) == 1.0; }
double Altitude() { return AFCAS_CurrentAltitude(); }
double VerticalSpeed() { return AFCAS_CurrentVerticalSpeed(); }
double IasKt() { return Air().Ias / 10.0; }
int32_t RadioAltitude() { return ADS_RadioAltitude[Side()]; }
float CaptureAltitude() { return Record(AFCAS_CTL_ALT_CAPTURE).Auxiliary; }
// This stores the command without flying it. The pitch target follows at the next AFCAS_VsToPitch,
// so whether a law calls this before or after that step decides which pass uses the value.
void CommandVs(float fpm) { Record(AFCAS_CTL_VS_PITCH).Auxiliary = fpm; }

void PitchLaw(float gain, float ramp) {
  AfcasController& pitch = Record(AFCAS_CTL_PITCH);
  pitch.Gain = gain;
  pitch.RampStep = ramp;
}

float MeasuredPitch() { return static_cast<float>(Token(kTokenPitch)); }

// A vertical-speed record's law: `record` holds the commanded V/S as its auxiliary value.
float VsLaw(int index, float gain, float ramp) {
  PitchLaw(gain, ramp);
  AfcasController& c = Record(index);
  const float ff = AFCAS_PitchForVs(c.Auxiliary);
  c.Target = c.Auxiliary;
  c.Measurement = static_cast<float>(VerticalSpeed());
  // The target is ff - u, so the start value has to be chosen so that a restart reproduces the
  // present attitude. With a measured pitch of -5 and a feed-forward of -3, a reset offers -(-5 +
  // 3) = 2, and -3 - 2 gives -5 again.
  float start = -MeasuredPitch();
  if (c.ResetRequest != 0) start = -(MeasuredPitch() - ff);
  const float u = AFCAS_StepController(c, start);
  const float target = ff - u;
  Record(AFCAS_CTL_PITCH).Target = target;
  return target;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Pitch laws
// ---------------------------------------------------------------------------------------------

float AFCAS_PitchForVs(float vsFpm) {
  const double v = Token(kTokenAirspeed);
  // Picks the 10 kt interval: 255 kt gives i = 15 and f = 0.5, so the speed pitch lies midway
  // between -1.89 and -1.51, at -1.70. The limit of 22 keeps i + 1 inside the tables. The fraction
  // f is not limited, so beyond either end the last interval is extended in a straight line.
  const int i = static_cast<int>(std::clamp(std::trunc((v - 100.0) / 10.0), 0.0, 22.0));
  const double f = (v - (10.0 * i + 100.0)) / 10.0;
  const int k = std::clamp(HYDR_FlapIndex[1], 0, kFlapSegmentLast);
  const double flapFraction = std::clamp(static_cast<double>(HYDR_FlapFraction), 0.0, 1.0);
  const double flap = kFlapPitch[k] + (kFlapPitch[k + 1] - kFlapPitch[k]) * flapFraction;
  const double speed = kSpeedPitch[i] + f * (kSpeedPitch[i + 1] - kSpeedPitch[i]);
  const double weight = kWeightPitch[i] + f * (kWeightPitch[i + 1] - kWeightPitch[i]);
  // Folds 0..360 into a signed angle, so 350 becomes -10 and the absolute value below sees a bank
  // of 10 degrees, not 350.
  double bank = Token(kTokenBank);
  if (bank >= 180.0) bank -= 360.0;
  // Bank needs more nose up, the more so the slower the aircraft: 30 degrees costs 2.93 degrees of
  // pitch at 160 kt but 1 degree at 320 kt.
  const double bankTerm = ((320.0 - v) * 1.93 / 160.0 + 1.0) * std::fabs(bank) / 30.0;
  // The weight table holds the change for 6 tonnes above 38. At 44 tonnes and 250 kt the term is
  // the full -0.77, at 38 tonnes it is zero, and below that it turns nose down.
  const double massTerm = (ADS_MassSlugs * kSlugFactor - 38.0) * weight / 6.0;
  const double groundSpeed = std::max(ADS_GroundSpeedRaw / 65536.0 * 3600.0 / 1852.0, kMinGroundSpeedKt);
  // A climb gives a negative, nose-up share: 1000 ft/min at 300 kt ground speed is -1.9 degrees,
  // and the same climb at 150 kt is -3.8.
  const double verticalTerm = (vsFpm / 1000.0) * (-570.0 / groundSpeed);
  const double result = verticalTerm + massTerm + (flap + speed - bankTerm);
  return std::isfinite(result) ? static_cast<float>(result) : 0.0f;
}

// The integer spare word carries the bit pattern of a float. Writing a plain integer 1 there would
// not read back as 1.0, which is what mode 0x60 compares with, so go through this pair of
// functions.
float AFCAS_GsCaptureFlag() { return std::bit_cast<float>(Record(AFCAS_CTL_GS_PITCH).Spare[1]); }
void AFCAS_SetGsCaptureFlag(float value) { Record(AFCAS_CTL_GS_PITCH).Spare[1] = std::bit_cast<int32_t>(value); }

float AFCAS_VsToPitch() { return VsLaw(AFCAS_CTL_VS_PITCH, 5000.0f, 0.035f); }

float AFCAS_HoldAltitudeToPitch() {
  AfcasController& alt = Record(AFCAS_CTL_ALT_CAPTURE);
  // The altitude record is used here without a controller step, so it is marked by hand. Otherwise
  // AFCAS_VerticalGuidance would request a reset of it on the next pass.
  alt.Stepped = 1;
  // The altitude error becomes a V/S command: with a record gain of 5, being 40 ft low asks for 2
  // · 5 · 40 = 400 ft/min. It must be written before AFCAS_VsToPitch, which flies it in the same
  // pass.
  CommandVs(2.0f * alt.Gain * (alt.Auxiliary - static_cast<float>(Altitude())));
  return AFCAS_VsToPitch();
}

float AFCAS_GlideslopeToPitch(int32_t radioAltitudeFt, bool apply) {
  AfcasController& gs = Record(AFCAS_CTL_GS_PITCH);
  PitchLaw(8000.0f, radioAltitudeFt < 1000 ? 0.05f : Record(AFCAS_CTL_PITCH).RampStep);
  gs.Gain = AFCAS_GsGainBase;
  // The gain shrinks with height because the same needle deflection means fewer feet near the
  // runway. At 600 ft it is 0.4 of the base, and from 150 ft down it stays at one tenth, so the
  // law keeps some authority.
  if (radioAltitudeFt < 1000) {
    gs.Gain = std::max(AFCAS_GsGainBase * static_cast<float>(radioAltitudeFt) / 1500.0f, AFCAS_GsGainBase / 10.0f);
  }
  const float deviation = VOR_Receivers[kVorIlsReceiver].GlideSlope;
  // Without a usable signal the needle counts as centred, so an invalid receiver value cannot
  // reach the controller.
  gs.Measurement = std::isfinite(deviation) && deviation != kNavNoGlideSlope ? deviation : 0.0f;
  const float ff = AFCAS_PitchForVs(0.0f) + 2.5f;
  // With apply false the gains and the measurement are already updated, but the record is not
  // stepped and the pitch target is left to the caller's own law.
  if (!apply) return ff;
  // Routine C: its dead band keeps the damping term off the needle's small changes.
  const float u = AFCAS_StepControllerFromZero(gs, -MeasuredPitch());
  Record(AFCAS_CTL_PITCH).Target = ff - u;
  return ff - u;
}

float AFCAS_ProfileVsToPitch(bool apply) {
  if (!apply) return AFCAS_PitchForVs(Record(AFCAS_CTL_PROFILE_PITCH).Auxiliary);
  return VsLaw(AFCAS_CTL_PROFILE_PITCH, 5000.0f, 0.0075f);
}

float AFCAS_FlareToPitch() {
  PitchLaw(5000.0f, 0.05f);
  AfcasController& flare = Record(AFCAS_CTL_FLARE_PITCH);
  flare.Target = flare.Auxiliary;
  flare.Measurement = static_cast<float>(VerticalSpeed());
  const float u = AFCAS_StepController(flare, -MeasuredPitch());
  // There is no feed-forward in this law. The controller output alone is the pitch, with its sign
  // turned, which is why its start value is the plain negative of the measured pitch.
  Record(AFCAS_CTL_PITCH).Target = -u;
  return -u;
}

float AFCAS_SpeedOnPitch() {
  AfcasController& pitch = Record(AFCAS_CTL_PITCH);
  pitch.RampStep = 0.05f;
  const float vs = static_cast<float>(VerticalSpeed());
  // The speed record's output is a vertical speed, and this window keeps it in the wanted
  // direction: at least 500 ft/min up in a climb, at least 500 ft/min down when
  // AFCAS_VerticalDirection is 1.
  float lo = 500.0f, hi = 5000.0f;
  if (AFCAS_VerticalDirection == 1) {
    lo = -5000.0f;
    hi = -500.0f;
    // Once the last pass left pitch at its limit, the bound on that side moves to the present
    // vertical speed, so the speed controller cannot keep asking for more than the pitch can
    // deliver.
    if (pitch.Target >= kPitchNoseDownLimit) lo = vs;
  } else if (pitch.Target <= kPitchNoseUpLimit) {
    hi = vs;
  }
  // Moving a bound can cross the other one. Descending at 300 ft/min on the nose-down limit gives
  // lo = -300 and hi = -500, and the swap restores a valid range of -500 to -300.
  if (lo > hi) std::swap(lo, hi);
  for (int i : {int{AFCAS_CTL_IAS_VS}, int{AFCAS_CTL_MACH_VS}}) {
    Record(i).OutputMin = lo;
    Record(i).OutputMax = hi;
  }
  const int32_t speedGroup = AFCAS_SpeedMode & 0xF0;
  // Mode 0x46 and the 0x70 group write their speed into the IAS record, so they need this branch
  // whatever the speed mode is.
  const bool iasControl = speedGroup == 0x10 || speedGroup == 0x30 || (AFCAS_VerticalMode & 0xF0) == 0x70 ||
                          AFCAS_VerticalMode == 0x46;
  float u = 0.0f;
  if (iasControl) {
    AfcasController& ias = Record(AFCAS_CTL_IAS_VS);
    ias.Measurement = static_cast<float>(Token(kTokenAirspeed));
    // The lower limit is applied first and the upper one last, so Vmax wins if they conflict. With
    // Vls 210 a request for 200 becomes 213, and with Vmax 340 a request for 345 becomes 339.
    ias.Target = std::max(ias.Auxiliary, static_cast<float>(Air().Vls) + 3.0f);
    if (ias.Target >= static_cast<float>(Air().Vmax)) ias.Target = static_cast<float>(Air().Vmax) - 1.0f;
    u = AFCAS_StepController(ias, vs);
  } else {
    AfcasController& mach = Record(AFCAS_CTL_MACH_VS);
    // Converts the token to thousandths of Mach: Mach 0.80 arrives as 16384 and becomes 800, the
    // scale of the 765 and 770 limits.
    mach.Measurement = static_cast<float>(Token(kTokenMach) * 3200.0 / 65536.0);
    mach.Target = mach.Auxiliary >= kMachPitchHigh ? kMachPitchCap : mach.Auxiliary;
    u = AFCAS_StepController(mach, vs);
  }
  CommandVs(u);
  AFCAS_VsToPitch();
  // The clamp follows the V/S law because that law overwrites the target. The limited value is
  // also what the limit tests at the top of this function read on the next pass.
  pitch.Target = std::clamp(pitch.Target, kPitchNoseUpLimit, kPitchNoseDownLimit);
  return pitch.Target;
}

// ---------------------------------------------------------------------------------------------
// Captures
// ---------------------------------------------------------------------------------------------

namespace {

// Whether the capture of `level` should start: 0.2 minute of the present vertical speed before it.
bool CaptureDue(double level) {
  // Climbing at 2000 ft/min toward 10000 ft, the capture is due above 9600 ft: at 9700, -300 >
  // -400 holds, at 9500 it does not. Flying away from the level turns the sign of the lead, so
  // nothing triggers. The call also sets AFCAS_VerticalDirection, even when it returns false, and
  // AFCAS_SpeedOnPitch depends on that.
  const double a = Altitude(), v = VerticalSpeed();
  if (a < level) {
    AFCAS_VerticalDirection = -1;
    return a - level > -kCaptureLeadMin * v;
  }
  AFCAS_VerticalDirection = 1;
  return a - level < -kCaptureLeadMin * v;
}

// Returns null unless the plan has at least two legs and the active index lies inside both the
// plan and the leg array. Callers must test for null before reading a constraint.
const FlightPlanLeg* ActiveLeg() {
  const FlightPlan& plan = FPLN_Primary;
  if (plan.LegCount < 2 || plan.ActiveLeg < 0 || plan.ActiveLeg >= plan.LegCount ||
      plan.ActiveLeg >= FPLN_LEG_SLOTS || plan.Legs == nullptr) {
    return nullptr;
  }
  return &plan.Legs[static_cast<size_t>(plan.ActiveLeg)];
}

}  // namespace

void AFCAS_CheckAltCapture() {
  // The setter takes request numbers, which are not the hexadecimal values held in
  // AFCAS_VerticalMode: requests such as 36 or 43 match no case in ModeStep.
  if (CaptureDue(AFCAS_AltSel)) AFCAS_SetVerticalMode(3);
}

void AFCAS_CheckProfileCapture() {
  // There is no return after this request, so a constraint capture further down can still issue
  // request 38 in the same pass.
  if (CaptureDue(AFCAS_AltSel)) AFCAS_SetVerticalMode(35);
  const FlightPlanLeg* leg = ActiveLeg();
  if (leg == nullptr || leg->Segment != AFCAS_PhaseSegment()) return;
  const double a = Altitude(), v = VerticalSpeed();
  // Constraints less than 250 ft below cruise, or above it, are left to the normal altitude
  // capture. With cruise at 35000 ft, 34750 and higher are ignored.
  const int32_t ceiling = FPLN_Primary.CruiseAltitude - 250;
  if (a < AFCAS_AltSel) {
    AFCAS_ConstraintAltitude = leg->AltHigh;
    if (AFCAS_ConstraintAltitude < ceiling && a - AFCAS_ConstraintAltitude > -kCaptureLeadMin * v && v > 0.0) {
      AFCAS_VerticalDirection = -1;
      AFCAS_SetVerticalMode(38);
    }
    return;
  }
  AFCAS_ConstraintAltitude = leg->VnavDistance > 0 ? leg->VnavValue : leg->AltLow;
  // In descent the capture window is a fixed 1 to 999 ft above the constraint, independent of the
  // vertical speed, unlike the climb test above.
  const double above = a - AFCAS_ConstraintAltitude;
  if (AFCAS_ConstraintAltitude < ceiling && above >= 1.0 && above <= 999.0) {
    AFCAS_VerticalDirection = 1;
    AFCAS_SetVerticalMode(38);
  }
}

void AFCAS_UpdateConstraintAltitude() {
  const FlightPlanLeg* leg = ActiveLeg();
  // Without an active leg the previous constraint altitude stays in force.
  if (leg == nullptr) return;
  if (Altitude() < AFCAS_AltSel) {
    AFCAS_ConstraintAltitude = leg->AltHigh;
    return;
  }
  AFCAS_ConstraintAltitude = leg->AltLow;
  if (leg->VnavDistance > 0 && leg->VnavValue > AFCAS_ConstraintAltitude) AFCAS_ConstraintAltitude = leg->VnavValue;
}

void AFCAS_ProfileArmedMonitor() {
  if (FMS_CurrentWeight < 0 || FMS_CostIndex < 0) return;
  const int32_t cruise = FPLN_Primary.CruiseAltitude;
  // Up to phase 49 a cruise altitude is required before PROF can engage. From phase 50 on, the
  // monitor runs without one.
  if (FMS_FlightPhase <= 49 && cruise <= 0) return;
  switch (FMS_FlightPhase) {
    case 0: case 1: case 2: case 10: case 11: case 20: case 30:
      if (FMS_ThrRedAltitude >= 0 && Altitude() >= FMS_ThrRedAltitude) AFCAS_SetVerticalMode(31);
      break;
    case 40:
      if (std::fabs(Altitude() - cruise) <= 250.0 && AFCAS_AltSel == cruise) {
        AFCAS_SetFmaText(FMA_VERTICAL_ARMED, u"");
        AFCAS_SetVerticalMode(36);
      }
      break;
    case 50:
      if (VNAV_Deviation < 1000) AFCAS_SetVerticalMode(33);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// The vertical pass
// ---------------------------------------------------------------------------------------------

namespace {

void AltitudeAlert() {
  const double off = std::fabs(AFCAS_AltSel - Altitude());
  // The latch gives one alert per entry into the band. It is released only at 750 ft or more,
  // which can come from the aircraft moving away or from a new selected altitude.
  if (off >= kAlertBandFt) {
    AFCAS_AltAlertLatched = 0;
    return;
  }
  if (AFCAS_AltAlertLatched != 0) return;
  if (AFCAS_ApState < AFCAS_AP_AP2) SND_Play(kSoundAltitudeAlert, 0);
  AFCAS_AltitudeAlertTimer = kAltitudeAlertTicks;
  AFCAS_AltAlertLatched = 1;
  AFCAS_RequestFoCallout(CALLOUT_ALTITUDE_ALERT);
}

// The profile's speed target into the IAS target and the throttle speed record.
void ProfileSpeed() {
  AFCAS_IasTarget = AFCAS_ComputeProfileSpeedTarget();
  Record(AFCAS_CTL_IAS_EPR).Target = static_cast<float>(AFCAS_IasTarget);
}

// The capture toward `level`: the V/S that closes the gap in 0.2 minute.
void CaptureLaw(double level) {
  // The step runs before the new command is stored, so each pass flies the V/S computed on the
  // pass before. The command fades with the gap: 300 ft to go asks for 1500 ft/min, 50 ft for 250.
  AFCAS_VsToPitch();
  CommandVs(static_cast<float>((level - Altitude()) / kCaptureLeadMin));
}

void ResumeBeforeCapture() {
  // The remembered targets are put back before the mode requests, so both are in place when the
  // setters run. Any other remembered mode leaves the capture running.
  if (AFCAS_RememberedVerticalMode == 0x10) {
    AFCAS_IasTarget = static_cast<int32_t>(AFCAS_RememberedSpeedTarget);
    AFCAS_VsSel = AFCAS_RememberedVsSel;
    AFCAS_SetSpeedMode(11);
    AFCAS_SetVerticalMode(2);
  } else if (AFCAS_RememberedVerticalMode == 0x30) {
    AFCAS_IasTarget = static_cast<int32_t>(AFCAS_RememberedSpeedTarget);
    AFCAS_SetSpeedMode(11);
    AFCAS_SetVerticalMode(11);
  }
}

void DualAutopilotCheck() {
  if (RadioAltitude() >= 1500) return;
  for (const IrsRecord& irs : IRS_SideWords) {
    if (irs[IRS_PITCH] == kNoValue) return;
  }
  if (AFCAS_ApState != AFCAS_AP_AP1 && AFCAS_ApState != AFCAS_AP_AP2) return;
  // The new state records which autopilot was engaged first. The test above admits only the two
  // single-autopilot states, so this runs once per approach unless the state is changed elsewhere.
  AFCAS_ApState = AFCAS_ApState == AFCAS_AP_AP1 ? AFCAS_AP_DUAL_FROM_AP1 : AFCAS_AP_DUAL_FROM_AP2;
  AFCAS_StateWord = 0;
  AFCAS_SetFmaColour(FMA_ENGAGEMENT, FMA_WHITE);
  AFCAS_SetFmaColour(FMA_AUTOTHROTTLE, FMA_WHITE);
  AFCAS_SetFmaText(FMA_ENGAGEMENT, u"AP");
  AFCAS_FmaChanged = 1;
}

// Speed management of the PROF descent on the path; returns the pitch limit a.
float DescentSpeedManagement() {
  const double s = IasKt();
  AfcasController& iasEpr = Record(AFCAS_CTL_IAS_EPR);
  float a = kPitchNoseDownLimit;
  if (FMS_FlightPhase == 60) {
    AFCAS_IasTarget = FMS_Vapp;
    AFCAS_DescentSpeedState = -1;
    iasEpr.Target = static_cast<float>(AFCAS_IasTarget);
    return a;
  }
  // The throttle target sits 20 kt below the profile speed, and gap adds the 20 back. With a
  // profile speed of 290 and an IAS of 315, gap is -25: the aircraft is 25 kt fast.
  AFCAS_IasTarget = AFCAS_ComputeProfileSpeedTarget() - 20;
  // The throttle record still holds the target stored at the end of the last pass, so any change
  // of target shows here and restarts the state at -1, which waits until the speed is within 5 kt.
  if (static_cast<float>(AFCAS_IasTarget) != iasEpr.Target) AFCAS_DescentSpeedState = -1;
  const double gap = AFCAS_IasTarget + 20 - s;
  switch (AFCAS_DescentSpeedState) {
    case 0:
      if (gap > 10.0 && HYDR_SpeedBrakePosition > 0) AFCAS_DescentSpeedState = 2;
      if (gap < -20.0) AFCAS_DescentSpeedState = 1;
      break;
    case 1:
      if (gap >= -5.0) AFCAS_DescentSpeedState = 0;
      // Too fast: state 1 starts beyond 20 kt over the profile speed and ends at 5 kt over. The
      // speed flown on pitch is the profile speed plus 20, but no more than Vmax - 10, and the
      // resulting pitch becomes the nose-down limit for the path law.
      Record(AFCAS_CTL_IAS_VS).Auxiliary =
          static_cast<float>(std::min(AFCAS_IasTarget + 40, Air().Vmax - 10));
      a = AFCAS_SpeedOnPitch();
      break;
    case 2:
      if (gap <= 5.0 || HYDR_SpeedBrakePosition == 0) AFCAS_DescentSpeedState = 0;
      break;
    default:
      if (std::fabs(gap) <= 5.0) AFCAS_DescentSpeedState = 0;
      break;
  }
  const bool belowLimitAlt = Altitude() < FMS_SpeedLimitAlt;
  if (belowLimitAlt && FMS_SpeedLimit - s < -15.0 && AFCAS_SpeedLimitAdvised == 0) {
    CDU_PostAdvisory(kAdvisorySpeedLimit);
    AFCAS_SpeedLimitAdvised = 1;
  }
  // The separate thresholds stop the advisory from flickering: with a limit of 250 it is posted
  // above 265 kt and removed below 255 kt, or on leaving the limited altitudes.
  if ((!belowLimitAlt || s < FMS_SpeedLimit + 5) && AFCAS_SpeedLimitAdvised != 0) {
    CDU_RemoveAdvisory(kAdvisorySpeedLimit);
    AFCAS_SpeedLimitAdvised = 0;
  }
  iasEpr.Target = static_cast<float>(AFCAS_IasTarget);
  return a;
}

void ModeStep() {
  AfcasController& pitch = Record(AFCAS_CTL_PITCH);
  const double altitude = Altitude();
  switch (AFCAS_VerticalMode) {
    case 0x00: AFCAS_CheckAltCapture(); break;
    case 0x10:
      // Without a selection the last commanded vertical speed remains in the record and is flown
      // on.
      if (AFCAS_VsSel != kAfcasNoSelection) CommandVs(static_cast<float>(AFCAS_VsSel));
      AFCAS_VsToPitch();
      AFCAS_CheckAltCapture();
      break;
    case 0x11:
      if (AFCAS_VsSel != kAfcasNoSelection) CommandVs(static_cast<float>(AFCAS_VsSel));
      AFCAS_VsToPitch();
      // This mode makes no capture check, so a V/S started at the selected altitude is not
      // captured again at once. Beyond 20 ft it becomes 0x10, which does check.
      if (std::fabs(altitude - AFCAS_AltSel) > 20.0) AFCAS_VerticalMode = 0x10;
      break;
    case 0x20:
    case 0x21:
      // Both capture modes fly to the altitude stored at capture, not to the selector. Only 0x20
      // reacts when the selector moves away from it, by going back to the earlier mode.
      CaptureLaw(CaptureAltitude());
      if (std::fabs(CaptureAltitude() - altitude) < kCaptureToHoldFt) {
        AFCAS_SetVerticalMode(4);
      } else if (AFCAS_VerticalMode == 0x20 && static_cast<float>(AFCAS_AltSel) != CaptureAltitude()) {
        ResumeBeforeCapture();
      }
      break;
    case 0x22:
      AFCAS_HoldAltitudeToPitch();
      if (std::fabs(CaptureAltitude() - altitude) > kHoldLeaveFt) AFCAS_SetVerticalMode(43);
      break;
    case 0x23:
      if (std::fabs(CaptureAltitude() - altitude) <= kHoldLeaveFt) AFCAS_SetVerticalMode(4);
      AFCAS_HoldAltitudeToPitch();
      break;
    case 0x30:
      AFCAS_SpeedOnPitch();
      AFCAS_CheckAltCapture();
      break;
    case 0x40:
      AFCAS_IasTarget = AFCAS_ComputeProfileSpeedTarget();
      Record(AFCAS_CTL_IAS_VS).Auxiliary = static_cast<float>(AFCAS_IasTarget);
      AFCAS_SpeedOnPitch();
      if (AFCAS_ProfileMach != AFCAS_PreviousProfileMach) AFCAS_SetSpeedMode(23);
      AFCAS_PreviousProfileMach = AFCAS_ProfileMach;
      AFCAS_CheckProfileCapture();
      break;
    case 0x41:
      ProfileSpeed();
      CaptureLaw(CaptureAltitude());
      if (std::fabs(CaptureAltitude() - altitude) < kCaptureToHoldFt) AFCAS_SetVerticalMode(36);
      break;
    case 0x42:
      ProfileSpeed();
      AFCAS_HoldAltitudeToPitch();
      AFCAS_DecelState =
          FMS_FlightPhase > 49 && FMS_TacticalMode == 0 && altitude > VNAV_ProfileAltitude + 400.0 ? 1 : 0;
      break;
    case 0x43: {
      ProfileSpeed();
      AFCAS_VsToPitch();
      AfcasController& vs = Record(AFCAS_CTL_VS_PITCH);
      // In a descent the larger value is the shallower one. At -1800 ft/min, a constraint 500 ft
      // below would ask for -2500 and the command stays; at 200 ft it asks for -1000, which takes
      // over.
      CommandVs(std::max(vs.Auxiliary, static_cast<float>((AFCAS_ConstraintAltitude - altitude) / kCaptureLeadMin)));
      if (std::fabs(AFCAS_ConstraintAltitude - altitude) < kCaptureToHoldFt) {
        // The hold law reads its altitude from this record, so the constraint must be copied in
        // before the hold is requested.
        Record(AFCAS_CTL_ALT_CAPTURE).Auxiliary = static_cast<float>(AFCAS_ConstraintAltitude);
        AFCAS_SetVerticalMode(39);
      }
      break;
    }
    case 0x44:
      ProfileSpeed();
      AFCAS_HoldAltitudeToPitch();
      AFCAS_UpdateConstraintAltitude();
      if (FMS_FlightPhase <= 40 && AFCAS_ConstraintAltitude - altitude > kHoldLeaveFt) {
        AFCAS_SetVerticalMode(31);
      } else if (FMS_FlightPhase >= 50 && VNAV_ProfileAltitude - altitude < 1000.0) {
        AFCAS_SetVerticalMode(33);
      }
      break;
    case 0x45: {
      ProfileSpeed();
      AfcasController& prof = Record(AFCAS_CTL_PROFILE_PITCH);
      // Adding 3 ft/min per foot of deviation and a further 200 makes the descent shallower than
      // the path until the path is met. A target of -1500 with a deviation of 300 gives -400, and
      // the cap at zero prevents a climb.
      prof.Auxiliary = std::min(static_cast<float>(VNAV_TargetVs + 3 * VNAV_Deviation + 200), 0.0f);
      AFCAS_ProfileVsToPitch(true);
      AFCAS_CheckProfileCapture();
      AFCAS_DescentSpeedState = -1;
      // The capture check may just have changed the mode, so the switch is made only if 0x45 is
      // still active. Otherwise it would undo that change.
      if (VNAV_Deviation < 0 && AFCAS_VerticalMode == 0x45) AFCAS_VerticalMode = 0x46;
      break;
    }
    case 0x46: {
      // This must come before the path law: in state 1 it writes the pitch target itself, and
      // AFCAS_ProfileVsToPitch then overwrites it. The returned limit is what survives for the
      // comparison below.
      const float a = DescentSpeedManagement();
      AfcasController& prof = Record(AFCAS_CTL_PROFILE_PITCH);
      prof.Auxiliary = std::min(static_cast<float>(VNAV_TargetVs + 3 * VNAV_Deviation), 0.0f);
      const float target = AFCAS_ProfileVsToPitch(true);
      // Positive is nose down, so a target above the limit would dive too fast. Whichever law
      // loses gets a reset request, so it restarts from the present state when it takes over
      // again.
      if (target > a && IasKt() >= AFCAS_SpeedTarget + 50) {
        pitch.Target = a;
        prof.ResetRequest = 1;
      } else {
        Record(AFCAS_CTL_IAS_VS).ResetRequest = 1;
      }
      AFCAS_CheckProfileCapture();
      break;
    }
    case 0x47:
      ProfileSpeed();
      CommandVs(static_cast<float>(AFCAS_ImmDescentVs));
      AFCAS_VsToPitch();
      AFCAS_CheckProfileCapture();
      if (AFCAS_ProfileMach != AFCAS_PreviousProfileMach) {
        AFCAS_SetVerticalMode(42);
      } else if (VNAV_ProfileAltitude - altitude < 1000.0) {
        AFCAS_SetVerticalMode(33);
      }
      AFCAS_PreviousProfileMach = AFCAS_ProfileMach;
      break;
    case 0x50:
      pitch.Target = -8.0f;
      pitch.Reference = -8.0f;
      if (!OnGround()) AFCAS_SetVerticalMode(13);
      break;
    case 0x51: {
      AfcasController& ias = Record(AFCAS_CTL_IAS_VS);
      ias.Auxiliary = std::max(ias.Auxiliary, static_cast<float>(Air().Vmin));
      AFCAS_SpeedOnPitch();
      AFCAS_CheckAltCapture();
      DualAutopilotCheck();
      break;
    }
    case 0x52: {
      PitchLaw(6000.0f, 0.05f);
      pitch.Target = kPitchNoseUpLimit;
      AFCAS_CheckAltCapture();
      AfcasController& ias = Record(AFCAS_CTL_IAS_VS);
      ias.Auxiliary = std::max(ias.Auxiliary, static_cast<float>(Air().Vmin));
      // The 18 degree climb lasts until the speed falls below its target, then speed on pitch
      // takes over. The mode is tested again because the capture check above may have changed it.
      if (ias.Auxiliary > IasKt() && AFCAS_VerticalMode == 0x52) AFCAS_VerticalMode = 0x51;
      DualAutopilotCheck();
      break;
    }
    case 0x53: pitch.Target = 0.0f; break;
    case 0x60: {
      const int32_t ra = RadioAltitude();
      if (AFCAS_GsCaptureFlag() == 1.0f) {
        AFCAS_VsToPitch();
        const float deviation = VOR_Receivers[kVorIlsReceiver].GlideSlope;
        const float d = std::isfinite(deviation) && deviation != kNavNoGlideSlope ? deviation : 0.0f;
        const float base = -300.0f - (static_cast<float>(Token(kTokenAirspeed)) - 120.0f) / 0.108f;
        // At 140 kt the base is -300 - 20 / 0.108, about -485 ft/min. A deviation of -50 cancels
        // it to level flight, -25 gives half of it, and the cap rules out a climb. The flag clears
        // as soon as the deviation reaches zero, which a missing signal also reads as.
        CommandVs(std::min(base + base / 50.0f * d, 0.0f));
        if (d >= 0.0f) AFCAS_SetGsCaptureFlag(0.0f);
        // Called for its settings only: it replaces the pitch gain AFCAS_VsToPitch has just set,
        // so the order of the two calls matters.
        AFCAS_GlideslopeToPitch(ra, false);
        break;
      }
      if (ra <= 150 && AFCAS_LateralMode == 0x56) AFCAS_SetVerticalMode(22);
      [[fallthrough]];
    }
    case 0x61: {
      const int32_t ra = RadioAltitude();
      AFCAS_GlideslopeToPitch(ra, true);
      if (ra <= 30) AFCAS_SwitchWords[AFCAS_SW_PITCH_BAR] = 0;
      if (ra <= 50 && AFCAS_LateralMode == 0x56) AFCAS_SetVerticalMode(21);
      break;
    }
    case 0x62: {
      // The sink rate follows the height, 500 ft/min at 50 ft, and stays at 200 ft/min from 20 ft
      // down so that the aircraft still reaches the runway.
      const float sink = -10.0f * static_cast<float>(RadioAltitude());
      Record(AFCAS_CTL_FLARE_PITCH).Auxiliary = std::min(sink, -200.0f);
      if (OnGround()) AFCAS_SetVerticalMode(23);
      AFCAS_FlareToPitch();
      break;
    }
    case 0x63:
      pitch.Target = 15.0f;
      AFCAS_SwitchWords[AFCAS_SW_PITCH_BAR] = 0;
      break;
    case 0x64: AFCAS_VsToPitch(); break;
    case 0x70:
      Record(AFCAS_CTL_IAS_VS).Auxiliary = static_cast<float>(Air().Vmin);
      AFCAS_SpeedOnPitch();
      AFCAS_CheckAltCapture();
      // CaptureDue sets direction 1 at or above the selected altitude, where AFCAS_SpeedOnPitch
      // would command a descent, so the mode is left then too.
      if (VerticalSpeed() >= 2000.0 || AFCAS_VerticalDirection == 1) AFCAS_SetVerticalMode(27);
      break;
    case 0x71:
      AFCAS_VsToPitch();
      AFCAS_CheckAltCapture();
      if (IasKt() <= Air().Vmin) AFCAS_SetVerticalMode(26);
      break;
    default: break;
  }
}

}  // namespace

void AFCAS_VerticalGuidance() {
  // A record still unmarked from the last pass was not in use, and its stored state no longer fits
  // the flight. The reset request makes it start afresh, and clearing the mark prepares the test
  // for the next pass.
  for (int i : {int{AFCAS_CTL_ALT_CAPTURE}, int{AFCAS_CTL_VS_PITCH}, int{AFCAS_CTL_IAS_VS}, int{AFCAS_CTL_MACH_VS}}) {
    AfcasController& c = Record(i);
    if (c.Stepped == 0) c.ResetRequest = 1;
    c.Stepped = 0;
  }
  AFCAS_RunVerticalArmedMonitor();
  AltitudeAlert();
  // Switched on before the mode step, because the low-level modes clear it again on each pass in
  // which the bar should be hidden.
  AFCAS_SwitchWords[AFCAS_SW_PITCH_BAR] = 1;
  ModeStep();
}
