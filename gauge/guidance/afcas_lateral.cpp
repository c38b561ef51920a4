/*
 * Autoflight lateral guidance: the active lateral mode turned into a heading or track target.
 *
 * Every fourth tick, while a flight director or an autopilot is on, the frame driver runs one
 * lateral pass. The pass runs the armed lateral monitor (NAV, V/L or LOC), then flies the mode:
 *
 *   0x10            wings level, then heading hold at the heading the wings came level on
 *   0x11 0x2x ...   heading hold and select, and the degraded modes that hold a heading
 *   0x30 0x31       NAV: the leg's desired track less 10 degrees per NM off track (at most 30
 *                   once captured), arcs about a navaid, and the sequencing of the legs
 *   0x40 0x41       V/L: a VOR radial or a localizer, captured when the beam is near
 *   0x50 to 0x56    the localizer of the LAND modes with the landing sequence (LAND 2 armed
 *                   between 1500 and 1000 ft, alignment below 171 ft, roll-out on the ground)
 *                   and the approach speed alert " AFCAS SPEED"
 *   0x57            roll-out on the localizer
 *
 * Each law ends in the heading record (AFCAS_CTL_HEADING_BANK), whose auxiliary value is the
 * heading target (AFCAS_HeadingTarget): the steering laws of afcas_laws.cpp turn the error into
 * the roll record's bank target. Where the guidance changes the mode itself it goes through
 * AFCAS_SetLateralMode's commands (10 beam tracked, 12 NAV captured, 13 NAV track, 16 localizer
 * tracked, 17 LAND 2, 18 align, 19 roll-out, 23 V/L lost, 24 LAND 2 degraded, 25 localizer lost,
 * 27 NAV lost).
 *
 * Angles are degrees, "the signed difference from a to b" is GEO_AngleDiffSigned(a, b), that is
 * a - b folded into (-180, 180]. The receivers are VOR_Receivers: 0 and 1 the VORs, 2 the ILS
 * (its station the pseudo record 14 behind the database), 3 the FMS's active leg. Headings and
 * tracks come from the host (tokens 81, 834), the radio altitude and IAS from the active side's
 * air data, the pitch words from both inertial references.
 */
#include "guidance/afcas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/ic.h"
#include "core/units.h"
#include "display/du.h"
#include "fms/flightplan.h"
#include "fms/fpln_edit.h"
#include "fms/geodesy.h"
#include "fms/guidance.h"
#include "fms/navdb.h"
#include "fms/proc_record.h"
#include "guidance/ads.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/vor.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

float& AFCAS_HeadingTarget = AFCAS_Controllers[AFCAS_CTL_HEADING_BANK].Auxiliary;
int32_t& AFCAS_NavTrackCaptured = AFCAS_CaptureFlag;
int32_t& AFCAS_BeamCaptured = AFCAS_CaptureFlag;
NavReceiver AFCAS_LnavSnapshot{};

namespace {

constexpr int32_t kTokenHeading = 81;      // degrees
constexpr int32_t kTokenGroundTrack = 834;  // radians

constexpr int32_t kLocalizerRecordOffset = 14;  // the ILS station: pseudo record 14 behind the N
constexpr float kNoGlideslope = kNavNoGlideSlope;
constexpr float kLocalizerFullScale = 127.0f;  // needle units at 2.5 degrees
constexpr float kLocalizerNeedleDeg = 2.5f;

// Wings level.
constexpr float kWingsLevelDeg = 0.5f;
// NAV.
constexpr int32_t kNavMinRadioFt = 35;       // no capture and no sequencing at or below
constexpr float kNavCaptureRangeNm = 10.0f;
constexpr int32_t kNavMinLegs = 2;
constexpr float kNavGain = 5.0f;
constexpr float kNavInterceptLimitDeg = 30.0f;
constexpr float kNavTurnWindowDeg = 30.0f;
constexpr float kArcCaptureGain = 10.0f;
constexpr float kArcTrackGain = 30.0f;
constexpr float kArcCapturedNm = 1.5f;
constexpr float kArcInterceptLimitDeg = 89.0f;
constexpr float kArcCourseGainLimit = 10.0f;
// Beams.
constexpr float kVorGain = 5.0f;
constexpr float kLocGain = 12.7f;
constexpr float kBeamFoldDeg = 90.0f;
constexpr float kVorLostDeg = 45.0f;
constexpr float kInterceptBeforeCaptureDeg = 90.0f;
constexpr float kInterceptAfterCaptureDeg = 30.0f;
constexpr float kVorCaptureFloor = 1.5f;
constexpr float kLocCaptureFloor = 0.75f;
constexpr float kVorOnCourseDeg = 2.5f;
constexpr float kLocOnCourseDeg = 1.1f;
// Localizer modes and the landing sequence.
constexpr int32_t kLocLostBelowFt = 500;
constexpr int32_t kGsLostAboveFt = 50;
constexpr int32_t kLandArmAboveFt = 1000;
constexpr int32_t kLandArmBelowFt = 1500;
constexpr float kLandDeviationLimit = 25.0f;
constexpr float kLandGlideslopeLimit = 42.0f;
constexpr int32_t kAlignBelowFt = 171;
constexpr int32_t kLandLostAboveFt = 1600;
constexpr int32_t kLandGlideslopeFromFt = 150;
// The approach speed alert.
constexpr int32_t kSpeedAlertLowFt = 401;
constexpr int32_t kSpeedAlertHighFt = 1000;
constexpr int32_t kSpeedAlertKt = 160;
constexpr int32_t kSpeedAlertTenthsKt = 1600;
// The roll record while the guidance runs, and on the localizer (always the full ramp).
constexpr float kRollFineFactor = 0.5f;
constexpr float kRollFineThreshold = 5.0f;
constexpr float kRollFullRamp = -1.0f;

// Lateral commands (AFCAS_SetLateralMode).
enum LateralCommand : int32_t {
  kCmdHeadingHold = 2,
  kCmdBeamTracked = 10,
  kCmdNavCaptured = 12,
  kCmdNavTrack = 13,
  kCmdLocTracked = 16,
  kCmdLand2 = 17,
  kCmdAlign = 18,
  kCmdRollout = 19,
  kCmdVorLocLost = 23,
  kCmdLand2Degraded = 24,
  kCmdLocLost = 25,
  kCmdNavLost = 27,
};
constexpr int32_t kVerticalCmdGsDegraded = 25;
constexpr int32_t kVerticalGroupGs = 0x60;
constexpr int32_t kVerticalModeGsDegraded = 0x64;

constexpr int32_t kTurnLeft = 1;
constexpr int32_t kTurnRight = 2;

size_t Side() { return AFCAS_StateWord == 1 ? 1 : 0; }
double Token(int32_t id) { return AFCAS_HostToken(id); }
int32_t RadioAltitude() { return ADS_RadioAltitude[Side()]; }
AfcasController& Record(int index) { return AFCAS_Controllers[static_cast<size_t>(index)]; }
void Command(int32_t command) { AFCAS_SetLateralMode(command); }

float Fold360(double degrees) { return static_cast<float>(GEO_FloatMod(degrees, 360.0)); }
float Heading() { return Fold360(Token(kTokenHeading)); }
float GroundTrack() { return Fold360(Token(kTokenGroundTrack) * kDegPerRad); }
float SinDeg(float degrees) { return static_cast<float>(std::sin(degrees * kRadPerDeg)); }

// The record a NAV_Records index names, or null outside the records in use.
const NavRecord* RecordAt(int32_t index) { return FPLN_ValidRecord(index) ? &NAV_Records[index] : nullptr; }

bool Signal(const NavReceiver& r) { return r.ToFrom != 0; }
bool OnLocalizer(const NavReceiver& r) { return r.StationIndex == NAV_RecordCount + kLocalizerRecordOffset; }

// The receiver the V/L and LOC modes follow: VOR 1, VOR 2, else the ILS (the LOC modes' own).
const NavReceiver& FollowedReceiver() {
  switch (AFCAS_NavReceiver) {
    case AFCAS_RECEIVER_VOR1: return VOR_Receivers[0];
    case AFCAS_RECEIVER_VOR2: return VOR_Receivers[1];
    default: return VOR_Receivers[kVorIlsReceiver];
  }
}

// ---------------------------------------------------------------------------------------------
// Heading modes
// ---------------------------------------------------------------------------------------------

// Levels the wings, then holds the heading they came level on.
void WingsLevel() {
  Record(AFCAS_CTL_ROLL).Target = 0.0f;
  if (std::fabs(AFCAS_BankAngle) >= kWingsLevelDeg) return;
  const float heading = Heading();
  AFCAS_HeadingTarget = heading;
  AFCAS_LateralMode = 0x11;
  const int32_t whole = std::clamp(static_cast<int32_t>(heading), 0, 359);
  AFCAS_HdgBug = whole;
  char text[12];
  std::snprintf(text, sizeof text, "%03d", whole);
  for (size_t i = 0; i < AFCAS_HdgBugText.size(); ++i) AFCAS_HdgBugText[i] = i < 3 ? static_cast<char16_t>(text[i]) : u'\0';
  ND_InvalidateHeadingBug();
}

// ---------------------------------------------------------------------------------------------
// NAV
// ---------------------------------------------------------------------------------------------

// The arc the TO fix ends, when it is an arc leg with a centre among the records.
struct Arc {
  const NavRecord* centre;
  int32_t direction;
  float radiusNm;
};
bool ArcOfToFix(const NavReceiver& leg, Arc& arc) {
  const NavRecord* fix = RecordAt(leg.StationIndex);
  if (fix == nullptr || fix->Type != NAV_TYPE_PROC_ARC) return false;
  arc.centre = RecordAt(fix->Data[PROC_DATA_NAVAID]);
  arc.direction = fix->Data[PROC_DATA_TURN];
  arc.radiusNm = static_cast<float>(fix->Data[PROC_DATA_DISTANCE10]) / 10.0f;
  return true;
}

// Steers onto the arc, banking only to its side; returns the distance off it (NM).
float SteerArc(const Arc& arc) {
  float error = 0.0f;
  AFCAS_HeadingTarget = AFCAS_ArcInterceptHeading(arc.centre->Lat, arc.centre->Lon, arc.centre->CosLat, arc.direction,
                                                  arc.radiusNm, error);
  AFCAS_SteerHeadingOneSided(GroundTrack(), arc.direction);
  return error;
}

// Mode 0x30: an arc is captured within 1.5 NM of it; any other leg at once.
void NavCapture(const NavReceiver& leg, bool isArc, const Arc& arc) {
  if (!isArc) {
    AFCAS_CourseInterceptGain = kNavGain;
    AFCAS_NavTrackCaptured = 1;
    Command(kCmdNavTrack);
    return;
  }
  AFCAS_TrackInterceptGain = kArcCaptureGain;
  if (arc.centre == nullptr || SteerArc(arc) >= kArcCapturedNm) {
    AFCAS_NavTrackCaptured = 0;
    return;
  }
  AFCAS_TrackInterceptGain = kArcTrackGain;
  AFCAS_CourseInterceptGain = std::min(static_cast<float>(leg.Dme10) * kNavGain / 100.0f, kArcCourseGainLimit);
  AFCAS_NavTrackCaptured = 1;
  Record(AFCAS_CTL_ROLL).Target = 0.0f;
  AFCAS_LateralMode = 0x31;
}

// The TO fix passed: the next leg, or NAV lost at the end of the plan. True when it sequenced.
bool SequenceLegs() {
  if (RadioAltitude() <= kNavMinRadioFt || FPLN_CheckWaypointPassed(&FPLN_Primary) == 0) return false;
  int s = FPLN_SequenceLegs(&FPLN_Primary);
  if (s == FPLN_SEQ_STOP_RECORD) s = GUID_CheckLookAheadFix(&FPLN_Primary);
  if (s != 0) {
    Command(kCmdNavLost);
    return true;
  }
  GUID_UpdateLateral();
  AFCAS_LnavSnapshot = VOR_Receivers[kLnavActiveLeg];
  AFCAS_LateralMode = 0x30;
  return true;
}

// A straight leg: the desired track less 10 degrees per NM off it.
void SteerStraightLeg(const NavReceiver& leg) {
  const float delta = GEO_AngleDiffSigned(leg.CourseF, leg.Bearing10 / 10.0f);
  float intercept = SinDeg(delta) * static_cast<float>(leg.Dme10);
  AFCAS_CourseInterceptGain = kNavGain;
  if (AFCAS_NavTrackCaptured != 0) intercept = std::clamp(intercept, -kNavInterceptLimitDeg, kNavInterceptLimitDeg);
  const float target = Fold360(leg.CourseF - intercept);
  if (!std::isfinite(target)) return;
  AFCAS_HeadingTarget = target;
  const float track = GroundTrack();
  const auto turn = static_cast<int32_t>(leg.SelectedFreq);
  if (GEO_AngleDiffAbs(track, target) <= kNavTurnWindowDeg || (turn != kTurnLeft && turn != kTurnRight)) {
    AFCAS_TurnDirection = 0;
  } else {
    AFCAS_TurnDirection = turn == kTurnLeft ? -1 : 1;
  }
  if (AFCAS_NavTrackCaptured != 0) AFCAS_SteerHeading(track);
}

void Nav() {
  const NavReceiver& leg = VOR_Receivers[kLnavActiveLeg];
  Arc arc{};
  const bool isArc = ArcOfToFix(leg, arc);
  if (AFCAS_LateralMode == 0x30) NavCapture(leg, isArc, arc);
  if (SequenceLegs()) return;
  if (isArc) {
    if (AFCAS_NavTrackCaptured != 0 && arc.centre != nullptr) SteerArc(arc);
    return;
  }
  SteerStraightLeg(leg);
}

// ---------------------------------------------------------------------------------------------
// Beams
// ---------------------------------------------------------------------------------------------

// The signed difference from the course to the bearing of the station, folded into +-90 (a
// station behind is a radial flown from it); on a localizer near its course the needle's.
float BeamAngle(const NavReceiver& r, bool localizer) {
  float c = GEO_AngleDiffSigned(r.CourseF, r.Bearing10 / 10.0f);
  if (c >= kBeamFoldDeg) c = 180.0f - c;
  if (c < -kBeamFoldDeg) c = -c - 180.0f;
  if (localizer && std::fabs(c) < kLocalizerNeedleDeg) c = -r.Deviation * kLocalizerNeedleDeg / kLocalizerFullScale;
  return c;
}

// The heading onto the beam: the course less the gain times the angle off it, at most 90
// degrees before the capture and 30 after. Returns the intercept.
float InterceptBeam(const NavReceiver& r, float c) {
  const float limit = AFCAS_BeamCaptured != 0 ? kInterceptAfterCaptureDeg : kInterceptBeforeCaptureDeg;
  const float intercept = std::clamp(AFCAS_CourseInterceptGain * c, -limit, limit);
  const float target = Fold360(r.CourseF - intercept);
  if (std::isfinite(target)) AFCAS_HeadingTarget = target;
  return intercept;
}

// Before the capture: captured when the scaled angle is within the intercept or the bearing
// lies within `onCourseDeg` of the course.
bool BeamCaptureDue(const NavReceiver& r, float c, float intercept, float scale, float floor, float onCourseDeg) {
  float scaled = std::clamp(c * scale, -kInterceptBeforeCaptureDeg, kInterceptBeforeCaptureDeg);
  if (std::fabs(scaled) < floor) scaled = std::copysign(floor, scaled);
  float q = GEO_AngleDiffSigned(r.Bearing10 / 10.0f, r.CourseF);
  if (q >= kBeamFoldDeg) q -= 180.0f;
  if (q < -kBeamFoldDeg) q += 180.0f;
  return std::fabs(scaled) < std::fabs(intercept) || std::fabs(q) < onCourseDeg;
}

// Modes 0x40 and 0x41 on a VOR radial or a localizer.
void TrackBeam(const NavReceiver& r) {
  if (!Signal(r)) {
    Command(kCmdVorLocLost);
    return;
  }
  const bool localizer = OnLocalizer(r);
  const float c = BeamAngle(r, localizer);
  if (!localizer) {
    const bool wrongSide = AFCAS_ReceiverIndex >= 0 && AFCAS_ReceiverIndex != AFCAS_StateWord;
    if (AFCAS_IsNavSourceInvalid() != 0 || std::fabs(c) > kVorLostDeg || wrongSide) {
      Command(kCmdVorLocLost);
      return;
    }
  }
  const float intercept = InterceptBeam(r, c);
  if (AFCAS_BeamCaptured == 0 &&
      BeamCaptureDue(r, c, intercept, localizer ? kLocGain : kVorGain, kVorCaptureFloor,
                     localizer ? kLocOnCourseDeg : kVorOnCourseDeg)) {
    AFCAS_BeamCaptured = 1;
    Command(kCmdBeamTracked);
  }
  AFCAS_SteerHeading(GroundTrack());
}

// Mode 0x40: the capture starts again on every pass.
void CaptureBeam(const NavReceiver& r) {
  if (!Signal(r)) {
    Command(kCmdVorLocLost);
    return;
  }
  if (OnLocalizer(r)) {
    AFCAS_BeamCaptured = 0;
    AFCAS_CourseInterceptGain = kLocGain;
  } else {
    AFCAS_CourseInterceptGain = kVorGain;
    if (AFCAS_IsNavSourceInvalid() != 0) {
      Command(kCmdVorLocLost);
      return;
    }
    AFCAS_BeamCaptured = 0;
  }
  TrackBeam(r);
}

// ---------------------------------------------------------------------------------------------
// Localizer and landing
// ---------------------------------------------------------------------------------------------

bool PitchWordValid(size_t side) { return IRS_SideWords[side][IRS_PITCH] != kNoValue; }
bool AutopilotEngaged() { return AFCAS_ApState >= AFCAS_AP_AP2; }

// " AFCAS SPEED" between 401 and 1000 ft while the IAS target or the IAS is above 160 kt.
void SpeedAlert() {
  const int32_t ra = RadioAltitude();
  const int32_t ias = ADS_AirData[Side()].Ias;
  const bool fast = AFCAS_IasTarget > kSpeedAlertKt || (ias != kNoValue && ias > kSpeedAlertTenthsKt);
  AFCAS_SetSpeedAlert(ra >= kSpeedAlertLowFt && ra <= kSpeedAlertHighFt && fast);
}

// The localizer flown as a beam: captured (command 16) by the needle within 0.75 scaled, or the
// bearing within 1.1 degrees of the course; always on the full roll ramp.
void TrackLocalizer(const NavReceiver& r) {
  const float c = BeamAngle(r, true);
  const float intercept = InterceptBeam(r, c);
  if (AFCAS_BeamCaptured == 0 && BeamCaptureDue(r, c, intercept, kLocGain, kLocCaptureFloor, kLocOnCourseDeg)) {
    AFCAS_BeamCaptured = 1;
    Command(kCmdLocTracked);
  }
  AfcasController& roll = Record(AFCAS_CTL_ROLL);
  roll.FineRampFactor = kRollFullRamp;
  roll.FineRampThreshold = kRollFullRamp;
  AFCAS_SteerHeading(GroundTrack());
}

// Modes 0x50 to 0x52 and 0x55. True when the pass ends here.
bool LocalizerChecks(const NavReceiver& r) {
  const int32_t ra = RadioAltitude();
  if (!Signal(r) && AFCAS_Airborne() && AutopilotEngaged() && ra < kLocLostBelowFt) {
    Command(kCmdLocLost);
    return true;
  }
  // Once degraded the G/S mode stays in its group: it is not degraded again on every pass, which
  // would restart its flashing.
  if (r.GlideSlope == kNoGlideslope && (AFCAS_VerticalMode & kVerticalModeGroupMask) == kVerticalGroupGs &&
      AFCAS_VerticalMode != kVerticalModeGsDegraded && ra > kGsLostAboveFt) {
    AFCAS_SetVerticalMode(kVerticalCmdGsDegraded);
  }
  return false;
}

void Localizer(const NavReceiver& r, bool checks, bool speedAlert) {
  if (checks && LocalizerChecks(r)) return;
  if (speedAlert) SpeedAlert();
  if (const int32_t command = AFCAS_LandSequence(r); command != 0) Command(command);
  TrackLocalizer(r);
}

// Mode 0x50: nothing received goes back to heading hold.
void CaptureLocalizer(const NavReceiver& r) {
  if (!Signal(r)) {
    Command(kCmdHeadingHold);
    return;
  }
  AFCAS_BeamCaptured = 0;
  AFCAS_CourseInterceptGain = kLocGain;
  Localizer(r, true, true);
}

// LAND 2 is lost far from the beam, above 1600 ft or without a signal.
bool LandLost(const NavReceiver& r, int32_t ra) {
  return ra > kLandLostAboveFt || std::fabs(r.Deviation) >= kLandDeviationLimit || !Signal(r);
}

// The checks of the LAND modes, later ones winning.
int32_t LandCommonChecks(int32_t command) {
  if (!AutopilotEngaged()) command = kCmdLocTracked;
  if (AFCAS_OtherAppVorSelect() != 0) command = kCmdLand2Degraded;
  if (AFCAS_ActiveAppVorSelect() != 0) command = kCmdLand2Degraded;
  return command;
}

// Mode 0x51: LAND 2 is armed between 1000 and 1500 ft on the beams with an autopilot.
int32_t LandArming(const NavReceiver& r, int32_t ra) {
  int32_t command = 0;
  const bool onBeams = std::fabs(r.Deviation) < kLandDeviationLimit && std::fabs(r.GlideSlope) < kLandGlideslopeLimit;
  if (ra > kLandArmAboveFt && ra < kLandArmBelowFt && onBeams && Signal(r) &&
      (AFCAS_VerticalMode & kVerticalModeGroupMask) == kVerticalGroupGs && PitchWordValid(0) && PitchWordValid(1) &&
      AutopilotEngaged()) {
    command = AFCAS_OtherAppVorSelect() == 0 ? kCmdLand2 : 0;
  }
  if (AFCAS_ActiveAppVorSelect() != 0) command = kCmdLocLost;
  AFCAS_RudderServoCommand = 0;
  return command;
}

// ---------------------------------------------------------------------------------------------
// The pass
// ---------------------------------------------------------------------------------------------

// What every pass does first: the heading record restarts when it was not stepped on the last
// pass, the armed monitor runs, the roll record takes its usual ramp, the roll bar shows and the
// yaw damper runs with both autopilots.
void StartPass() {
  AfcasController& heading = Record(AFCAS_CTL_HEADING_BANK);
  if (heading.Stepped == 0) heading.ResetRequest = 1;
  heading.Stepped = 0;
  AFCAS_RunLateralArmedMonitor();
  AfcasController& roll = Record(AFCAS_CTL_ROLL);
  roll.Auxiliary = 0.0f;
  roll.FineRampFactor = kRollFineFactor;
  roll.FineRampThreshold = kRollFineThreshold;
  AFCAS_SwitchWords[AFCAS_SW_ROLL_BAR] = 1;
  if (AFCAS_ApState == AFCAS_AP_DUAL_FROM_AP2 || AFCAS_ApState == AFCAS_AP_DUAL_FROM_AP1) {
    AFCAS_YawDamperStep();
  } else {
    AFCAS_RudderServoCommand = 0;
  }
}

}  // namespace

void AFCAS_LateralGuidance() {
  StartPass();
  const NavReceiver& r = FollowedReceiver();
  switch (AFCAS_LateralMode) {
    case 0x10: WingsLevel(); break;
    case 0x11:
    case 0x20:
    case 0x32:
    case 0x42:
    case 0x53: AFCAS_SteerHeading(Heading()); break;
    case 0x30:
    case 0x31: Nav(); break;
    case 0x40: CaptureBeam(r); break;
    case 0x41: TrackBeam(r); break;
    case 0x50: CaptureLocalizer(r); break;
    case 0x51:
    case 0x52:
    case 0x55: Localizer(r, true, true); break;
    case 0x54: Localizer(r, false, true); break;
    case 0x56: Localizer(r, false, false); break;
    case 0x57:
    case 0x60: AFCAS_RolloutSteering(VOR_Receivers[kVorIlsReceiver]); break;
    default: break;
  }
}

int32_t AFCAS_LandSequence(const NavReceiver& r) {
  const int32_t ra = RadioAltitude();
  int32_t command = 0;
  switch (AFCAS_LateralMode) {
    case 0x52: return AFCAS_ActiveAppVorSelect() != 0 ? kCmdLocLost : 0;
    case 0x55: return 0;
    case 0x54:
      if (ra < kAlignBelowFt) command = kCmdAlign;
      AFCAS_RudderServoCommand = 0;
      if (LandLost(r, ra)) command = kCmdLand2Degraded;
      if (std::fabs(r.GlideSlope) >= kLandGlideslopeLimit && ra > kLandGlideslopeFromFt) command = kCmdLand2Degraded;
      return LandCommonChecks(command);
    case 0x56:
      AFCAS_AlignRudder(r);
      if (LandLost(r, ra)) command = kCmdLand2Degraded;
      if (!AFCAS_Airborne() && IRS_SideWords[Side()][IRS_PITCH] >= 0) command = kCmdRollout;
      return LandCommonChecks(command);
    default: return LandArming(r, ra);
  }
}

// ---------------------------------------------------------------------------------------------
// NAV capture
// ---------------------------------------------------------------------------------------------

void AFCAS_CheckNavCapture(int32_t which) {
  const FlightPlan& plan = FPLN_Primary;
  if (plan.LegCount < kNavMinLegs || RadioAltitude() <= kNavMinRadioFt) return;
  const int32_t i = which == kLnavNextLeg ? plan.ActiveLeg + 1 : plan.ActiveLeg;
  if (i < 0 || i >= std::min(plan.LegCount, FPLN_MAX_LEGS)) return;
  if (plan.Legs == nullptr) return;
  const NavRecord* fix = RecordAt(plan.Legs[i == 0 ? 0 : i - 1].Nav);
  if (fix == nullptr) return;
  float d = 0.0f, b = 0.0f;
  if (i == 0) {
    GEO_DistanceBearing(NAV_FmsLat, NAV_FmsLon, fix->Lat, fix->Lon, d, b, 0.0f);
    if (std::isfinite(d) && d <= kNavCaptureRangeNm) Command(kCmdNavCaptured);
    return;
  }
  GEO_DistanceBearing(fix->Lat, fix->Lon, NAV_FmsLat, NAV_FmsLon, d, b, 0.0f);
  if (!std::isfinite(d) || !std::isfinite(b)) return;
  const FlightPlanLeg& leg = plan.Legs[i];
  const float course = std::isfinite(leg.Course) ? leg.Course : 0.0f;
  const bool alongLeg = PFD_ClassifyAngleDiff(static_cast<int32_t>(b), static_cast<int32_t>(course), -90, 90) == 0;
  if (alongLeg ? d <= leg.Distance : d <= kNavCaptureRangeNm) Command(kCmdNavCaptured);
}

void AFCAS_NavArmedMonitor() { AFCAS_CheckNavCapture(kLnavActiveLeg); }
void AFCAS_NavArmedNextMonitor() { AFCAS_CheckNavCapture(kLnavNextLeg); }

// ---------------------------------------------------------------------------------------------
// Navigation source and the EFIS panels
// ---------------------------------------------------------------------------------------------

int32_t AFCAS_IsNavSourceInvalid() {
  if (IC_GetState() < IC_STATE_EXCHANGING) return (EFIS_NavSourceFlags & kEfisNavSourceFmsBit) != 0 ? 1 : 0;
  const bool own = AFCAS_OwnPanelServesActiveSide();
  const int32_t appVor = own ? EFIS_AppVorSelect : EFIS_PeerPanelState.appVorSelect;
  const int32_t ndMode = own ? EFIS_NdMode : EFIS_PeerPanelState.ndMode;
  return appVor == 0 || ndMode < 2 ? 1 : 0;
}

int32_t AFCAS_ActiveAppVorSelect() { return AFCAS_VorSelected() ? 1 : 0; }

int32_t AFCAS_OtherAppVorSelect() {
  if (IC_LinkUp == 0) return 0;
  return AFCAS_OwnPanelServesActiveSide() ? EFIS_PeerPanelState.appVorSelect : EFIS_AppVorSelect;
}

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

float AFCAS_ArcInterceptHeading(int32_t centreLat, int32_t centreLon, float cosLat, int32_t turnDirection,
                                float radiusNm, float& distanceError) {
  const float s = turnDirection == kTurnRight ? 1.0f : -1.0f;
  const double north = (ADS_AircraftLat - centreLat) / kMicroDegPerDeg * kNmPerDeg;
  const double east = std::remainder(ADS_AircraftLon - static_cast<double>(centreLon), 360.0 * kMicroDegPerDeg) /
                      kMicroDegPerDeg * kNmPerDeg * cosLat;
  const auto d = static_cast<float>(std::hypot(north, east));
  const float b = Fold360(std::atan2(east, north) * kDegPerRad);
  const float e = d - radiusNm;
  const float intercept = std::clamp(AFCAS_TrackInterceptGain * e * s, -kArcInterceptLimitDeg, kArcInterceptLimitDeg);
  distanceError = std::fabs(e);
  float heading = intercept + 90.0f * s + b;
  if (heading < 0.0f) heading += 360.0f;
  if (heading >= 360.0f) heading -= 360.0f;
  return heading;
}

void AFCAS_InterceptPoints(float x, AbeamPointRecord& p, float offset) {
  p.Track = Fold360(static_cast<double>(p.Track) + offset);
  const float course = Fold360(static_cast<double>(x) + offset);
  p.Side = GEO_AngleDiffSigned(course, p.Track) >= 0.0f ? 1 : -1;
  AFCAS_ComputeAbeamPoints(course, p);
}
