/*
 * Autoflight speed and autothrottle modes: what holds the speed (the elevator or the throttles,
 * against the selected target or the speed found on entry), the autothrottle's thrust modes,
 * the thrust-rating selection, the monitors that change these modes by themselves and the
 * managed speed target of the PROF modes.
 *
 * Speed modes (AFCAS_SpeedMode): 0x00 manual, 0x10/0x18 IAS on elevator, 0x20/0x28 Mach on
 * elevator, 0x30 take-off, 0x40/0x48 IAS on throttle, 0x50/0x58 Mach on throttle (bit 3: the
 * selected target; +1 off target), 0x60 flare, 0x70 go-around, 0x80 managed speed on throttle.
 * Thrust modes (AFCAS_ThrustMode): 0x00 off, 0x10 manual, 0x20 take-off, 0x30/0x40/0x80 rating
 * thrust, 0x50 idle, 0x55 idle of the managed descent, 0x60 retard, 0x70 go-around, 0x90 speed
 * on throttle.
 *
 * The commands write FMA fields 1 and 6 to 9, the speed records 12 to 15 of the controller table
 * and the EPR record 17; the vertical transitions, the panel, the vertical guidance, the frame
 * driver and the thrust rating panel issue them. The speed monitor raises " AFCAS TARGET" when
 * the throttles lose the selected speed: the threshold is 999 kt after every target change and
 * 15 kt once the speed has come within 5 kt of the target.
 */
#include "guidance/afcas.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "fms/atmosphere.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "guidance/ads.h"
#include "guidance/fac.h"
#include "guidance/mfds.h"
#include "systems/elec.h"
#include "systems/eng.h"

namespace {

constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kIasTargetMin = 100, kIasTargetMax = 399;  // kt
constexpr int32_t kMachTargetMin = 600, kMachTargetMax = 800;  // thousandths
constexpr int32_t kMachKnobStep = 5;                           // thousandths a click
constexpr int32_t kRatingHeightFt = 400;   // below it, in the air, only GA may be selected
constexpr int32_t kRetardHeightFt = 50;    // below it the thrust modes retard
constexpr int32_t kManGreenHeightFt = 50;  // " MAN" is green at or below it
constexpr int32_t kOffTargetKt = 15;       // the throttle-mode (current speed) off-target limit
constexpr int32_t kOnTargetKt = 5;         // within it the threshold arms
constexpr int32_t kBackOnTargetKt = 10;    // within it an off-target mode ends
// Compared with the raw IAS, which counts tenths of a knot, so the test in the take-off thrust
// mode passes above 79.9 kt.
constexpr int32_t kTakeoffIasTenths = 799;
// Exactly 2^27, so a double holds it without rounding and the == test in AFCAS_LowSpeedMonitor
// works.
constexpr double kNoHeight = 134217728.0;

// Index into the two-sided ADS arrays: a state word of exactly 1 picks side 1, every other value
// falls back to side 0.
size_t Side() { return AFCAS_StateWord == 1 ? 1 : 0; }
const AirDataRecord& Air() { return ADS_AirData[Side()]; }
bool Airborne() { return AFCAS_HostToken(kTokenOnGround) != 1.0; }
int32_t RadioAltitude() { return ADS_RadioAltitude[Side()]; }
// On the ground, or airborne at `feet` radio altitude or less (an unpowered radio altimeter on
// the ground counts as on the ground).
bool NearGround(int32_t feet) { return !Airborne() || RadioAltitude() <= feet; }
double CurrentIas() { return Air().Ias / 10.0; }
// Truncates where CurrentIas keeps the fraction: a raw 2507 gives 250 here and 250.7 there.
// Targets are taken from this one, deviations are measured with the other.
int32_t CurrentIasKt() { return Air().Ias / 10; }
int32_t CurrentMach() { return AFCAS_RoundMachTarget(Air().Mach); }
// Drops the low four bits, so a mode and its selected or off-target variants compare equal: 0x40,
// 0x41, 0x48 and 0x49 all give 0x40.
int32_t Group(int32_t mode) { return mode & 0xF0; }
AfcasController& Record(int index) { return AFCAS_Controllers[static_cast<size_t>(index)]; }
bool AutothrottleOn() { return AFCAS_ThrustMode != 0; }
// Uses the common height above ground, while RatingRefused uses the radio altitude of the active
// side. The two sources can disagree near 400 ft, which is why the rating code tests both. On the
// ground both are false, so every rating can be chosen there.
bool BelowRatingHeight() { return Airborne() && ADS_HeightAboveGround < kRatingHeightFt; }
bool RatingRefused() { return Airborne() && RadioAltitude() < kRatingHeightFt; }

void Text(int field, std::u16string_view text) { AFCAS_SetFmaText(field, text); }
void Colour(int field, int32_t colour) { AFCAS_SetFmaColour(field, colour); }

// ---------------------------------------------------------------------------------------------
// Speed modes
// ---------------------------------------------------------------------------------------------

// " MAN" in field 6: green on the ground and in the last 50 ft, amber above.
void ManualSpeedText() {
  Text(FMA_SPEED_ACTIVE, u" MAN");
  Colour(FMA_SPEED_ACTIVE, NearGround(kManGreenHeightFt) ? FMA_GREEN : FMA_AMBER);
}

// The throttle-mode text, or " MAN" (amber in flight, green on the ground) with the autothrottle off.
void ThrottleSpeedText(std::u16string_view text) {
  if (AutothrottleOn()) {
    Text(FMA_SPEED_ACTIVE, text);
    Colour(FMA_SPEED_ACTIVE, FMA_GREEN);
    return;
  }
  Text(FMA_SPEED_ACTIVE, u" MAN");
  Colour(FMA_SPEED_ACTIVE, Airborne() ? FMA_AMBER : FMA_GREEN);
}

void ElevatorSpeedText(std::u16string_view text) {
  Text(FMA_SPEED_ACTIVE, text);
  Colour(FMA_SPEED_ACTIVE, FMA_GREEN);
}

// Shared ending of the plain speed modes: removes the alert, the blinking and the boxes that an
// off-target or managed mode may have left. The managed modes repeat these steps themselves
// because they need their own setting for the active box.
void SpeedEnd() {
  AFCAS_SetTargetAlert(false);
  AFCAS_SetFmaBox(FMA_SPEED_ACTIVE, false);
  AFCAS_SetFmaBlink(FMA_SPEED_ACTIVE, kFmaSteady);
  AFCAS_SetFmaBox(FMA_SPEED_ARMED, false);
  AFCAS_PublishSpdSelLight();
}

// Overwrites both targets, so a caller that still needs a value must copy it into a record first.
void TargetsCleared() {
  AFCAS_IasTarget = kAfcasNoSelection;
  AFCAS_MachTarget = kAfcasNoSelection;
  AFCAS_PublishSpeedWindow();
}

// With the elevator holding speed the thrust is fixed: direction -1 gets the rating thrust (5),
// any other direction gets idle (7).
void ThrustByDirection() { AFCAS_SetThrustMode(AFCAS_VerticalDirection == -1 ? 5 : 7); }

// Reading an empty selection also fills it with the current speed: at 253.7 kt the target becomes
// 253. No range limit is applied here; the knob clamps afterwards.
int32_t SelectedIas() {
  if (AFCAS_IasTarget == kAfcasNoSelection) AFCAS_IasTarget = CurrentIasKt();
  return AFCAS_IasTarget;
}
int32_t SelectedMach() {
  if (AFCAS_MachTarget == kAfcasNoSelection) AFCAS_MachTarget = CurrentMach();
  return AFCAS_MachTarget;
}

// Sets a speed record's target (the auxiliary value of the elevator records) and restarts it.
void SpeedRecord(int index, float value) {
  AfcasController& c = Record(index);
  if (index == AFCAS_CTL_IAS_VS || index == AFCAS_CTL_MACH_VS) {
    c.Auxiliary = value;
  } else {
    c.Target = value;
  }
  c.ResetRequest = 1;
}

// IAS or Mach (`mach`) held by the elevator or the throttles, at the current or the selected
// speed.
void HoldMode(int32_t command, bool mach, bool selected, bool throttle) {
  // Remembered so that the mode can be issued again, by AFCAS_SpeedModeMonitor after a re-apply
  // request or by OffCommand.
  AFCAS_SpeedCommand = command;
  if (throttle) {
    ThrottleSpeedText(mach ? u"  Mt" : u" IASt");
  } else {
    ElevatorSpeedText(mach ? u"  Me" : u" IASe");
  }
  Text(FMA_SPEED_ARMED, u"");
  const int index = throttle ? (mach ? AFCAS_CTL_MACH_EPR : AFCAS_CTL_IAS_EPR) : (mach ? AFCAS_CTL_MACH_VS : AFCAS_CTL_IAS_VS);
  // Taken before TargetsCleared below wipes the selections. For a selected mode this call may
  // itself fill an empty target, so the window is published afterwards.
  const int32_t value = selected ? (mach ? SelectedMach() : SelectedIas()) : (mach ? CurrentMach() : CurrentIasKt());
  SpeedRecord(index, static_cast<float>(value));
  AFCAS_SetSpeedTargetText(static_cast<float>(value), mach);
  if (selected) {
    AFCAS_PublishSpeedWindow();
  } else {
    TargetsCleared();
  }
  // The mode is built from a family and bit 3: selected Mach on the throttles is 0x50 | 0x08 =
  // 0x58, current IAS on the elevator is 0x10.
  const int32_t family = throttle ? (mach ? 0x50 : 0x40) : (mach ? 0x20 : 0x10);
  AFCAS_SpeedMode = family | (selected ? 0x08 : 0x00);
  if (throttle) {
    // With the autothrottle off, command 11 records itself and blanks field 8 but does not enter
    // 0x90. The speed mode is still set, with " MAN" as its text.
    AFCAS_SetThrustMode(11);
    // A newly selected target may be far from the present speed, so the wide threshold applies
    // until the speed gets close. The current-speed modes start on target and are checked against
    // the fixed 15 kt instead.
    if (selected) AFCAS_SpeedDeviationThreshold = kAfcasDeviationReset;
  } else {
    ThrustByDirection();
  }
  SpeedEnd();
}

// Leaves AFCAS_SpeedCommand and the speed records alone: the target stays in force, and
// SpeedModeStep keeps measuring against it to find out when the speed is back.
void OffTarget(int32_t mode, uint32_t blink) {
  AFCAS_SetThrustMode(18);
  AFCAS_SpeedMode = mode;
  AFCAS_SetFmaBlink(FMA_SPEED_ACTIVE, blink);
  AFCAS_SetTargetAlert(true);
  AFCAS_SetFmaBox(FMA_SPEED_ACTIVE, false);
  AFCAS_PublishSpdSelLight();
}

// Managed speed on the throttles (24, 25) or in the idle descent (26).
void ManagedThrottle(int32_t command, int32_t thrustCommand, bool boxed) {
  // AFCAS_IasTarget must already hold the managed speed in knots; unlike SelectedIas, nothing here
  // replaces an empty selection. The caller writes the field 6 text, and command 25 also loads the
  // IAS record although its text is Mach.
  AFCAS_SpeedCommand = command;
  Text(FMA_SPEED_ARMED, u"");
  SpeedRecord(AFCAS_CTL_IAS_EPR, static_cast<float>(AFCAS_IasTarget));
  AFCAS_SetSpeedTargetText(static_cast<float>(AFCAS_IasTarget), false);
  // Has to follow the two uses of AFCAS_IasTarget above, since it resets that target to no
  // selection.
  TargetsCleared();
  AFCAS_SpeedMode = 0x80;
  AFCAS_SetThrustMode(thrustCommand);
  AFCAS_SetTargetAlert(false);
  AFCAS_SpeedDeviationThreshold = kAfcasDeviationReset;
  AFCAS_SetFmaBox(FMA_SPEED_ACTIVE, boxed);
  AFCAS_SetFmaBlink(FMA_SPEED_ACTIVE, kFmaSteady);
  AFCAS_SetFmaBox(FMA_SPEED_ARMED, false);
  AFCAS_PublishSpdSelLight();
}

// The speed knob: `delta` clicks of 1 kt (or 0.005 Mach); 0 only shows the preset.
void SpeedKnob(int32_t delta) {
  if (AFCAS_MachSelected == 1) {
    // Tested before SelectedMach, which fills an empty target; afterwards the first click could no
    // longer be told from later ones.
    if (delta == 0 || AFCAS_MachTarget == kAfcasNoSelection) Text(FMA_SPEED_ARMED, u"  M ");
    SelectedMach();
    // Ten clicks up from 780 ask for 830 and stop at 800. The clamp also acts on a zero delta, so
    // a preset filled from a low current Mach is raised to 600.
    AFCAS_MachTarget = std::clamp(AFCAS_MachTarget + kMachKnobStep * delta, kMachTargetMin, kMachTargetMax);
  } else {
    if (delta == 0 || AFCAS_IasTarget == kAfcasNoSelection) Text(FMA_SPEED_ARMED, u" IAS");
    SelectedIas();
    // From an empty window at 253 kt, one click up gives 254; from 395 kt, ten clicks up stop at
    // 399.
    AFCAS_IasTarget = std::clamp(AFCAS_IasTarget + delta, kIasTargetMin, kIasTargetMax);
  }
  AFCAS_PublishSpeedWindow();
  const int32_t family = Group(AFCAS_SpeedMode);
  // SpeedModeStep does nothing in the manual and take-off modes, so the knob has to update the
  // target text itself.
  if (family == 0x00 || family == 0x30 || !AutothrottleOn()) {
    AFCAS_SetSpeedTargetText(static_cast<float>(AFCAS_IasTarget), false);
  }
  // Without this, a turn of 30 kt with the 15 kt threshold armed would count as a lost target at
  // the monitor's next pass.
  AFCAS_SpeedDeviationThreshold = kAfcasDeviationReset;
  AFCAS_SetFmaBox(FMA_SPEED_ARMED, false);
  AFCAS_PublishSpdSelLight();
}

// Enters a speed mode or turns the knob. Commands 1, 17 to 20 and 21 do not store themselves in
// AFCAS_SpeedCommand, so the mode issued before them remains the one that a re-apply brings back.
void SpeedCommand(int32_t command) {
  switch (command) {
    case 1:
      AFCAS_SpeedMode = 0x00;
      ManualSpeedText();
      Text(FMA_SPEED_ARMED, u"");
      SpeedEnd();
      break;
    case 2: HoldMode(command, false, false, false); break;
    case 3: HoldMode(command, false, true, false); break;
    case 4: HoldMode(command, true, false, false); break;
    case 5: HoldMode(command, true, true, false); break;
    // Knob commands leave the mode as it is. A selected mode such as 0x48 picks up the new target
    // when SpeedModeStep next runs; a current-speed mode treats it as a preset.
    case 7: SpeedKnob(1); break;
    case 8: SpeedKnob(-1); break;
    case 9: SpeedKnob(10); break;
    case 10: SpeedKnob(-10); break;
    case 11: SpeedKnob(0); break;
    case 12:
      ElevatorSpeedText(u"  TO");
      Text(FMA_SPEED_ARMED, u"");
      AFCAS_SpeedMode = 0x30;
      AFCAS_SpeedCommand = command;
      SpeedEnd();
      break;
    case 13: HoldMode(command, false, false, true); break;
    case 14: HoldMode(command, false, true, true); break;
    case 15: HoldMode(command, true, false, true); break;
    case 16: HoldMode(command, true, true, true); break;
    case 17: OffTarget(0x41, kFmaBlinkHidden); break;
    case 18: OffTarget(0x49, kFmaBlinkShown); break;
    case 19: OffTarget(0x51, kFmaBlinkHidden); break;
    case 20: OffTarget(0x59, kFmaBlinkShown); break;
    case 21:
      Text(FMA_SPEED_ACTIVE, u"");
      Text(FMA_SPEED_ARMED, u"");
      Colour(FMA_SPEED_ACTIVE, FMA_GREEN);
      AFCAS_SpeedMode = 0x60;
      SpeedEnd();
      break;
    case 22:
      Text(FMA_SPEED_ACTIVE, u"");
      Colour(FMA_SPEED_ACTIVE, FMA_GREEN);
      AFCAS_SpeedMode = 0x70;
      AFCAS_SpeedCommand = command;
      SpeedEnd();
      break;
    case 23:
      AFCAS_SetFmaBox(FMA_SPEED_ACTIVE, true);
      AFCAS_SpeedCommand = command;
      ElevatorSpeedText(AFCAS_ProfileMach == 1 ? u"  Me" : u" IASe");
      AFCAS_SetFmaBox(FMA_SPEED_ACTIVE, true);
      Text(FMA_SPEED_ARMED, u"");
      // The managed target is in knots even when the text shows Mach, hence the IAS record in both
      // cases. It must be loaded before TargetsCleared.
      SpeedRecord(AFCAS_CTL_IAS_VS, static_cast<float>(AFCAS_IasTarget));
      AFCAS_SetSpeedTargetText(static_cast<float>(AFCAS_IasTarget), false);
      TargetsCleared();
      // Shares 0x18 with the selected IAS mode. With the window now empty, SpeedModeStep leaves
      // this target in the record until a new selection appears.
      AFCAS_SpeedMode = 0x18;
      AFCAS_SetThrustMode(AFCAS_VerticalDirection == -1 ? 17 : 16);
      AFCAS_SetTargetAlert(false);
      AFCAS_SetFmaBlink(FMA_SPEED_ACTIVE, kFmaSteady);
      AFCAS_SetFmaBox(FMA_SPEED_ARMED, false);
      AFCAS_PublishSpdSelLight();
      break;
    case 24:
      ThrottleSpeedText(u" IASt");
      ManagedThrottle(command, 11, true);
      break;
    case 25:
      ThrottleSpeedText(u"  Mt");
      ManagedThrottle(command, 11, true);
      break;
    case 26:
      Text(FMA_SPEED_ACTIVE, u"");
      Colour(FMA_SPEED_ACTIVE, FMA_GREEN);
      ManagedThrottle(command, 16, false);
      break;
    // Unknown commands, including 0 and 6, refresh the light but do not report an FMA change.
    default: AFCAS_PublishSpdSelLight(); return;
  }
  AFCAS_FmaChanged = 1;
}

// ---------------------------------------------------------------------------------------------
// Thrust modes
// ---------------------------------------------------------------------------------------------

void Rate(float hundredthsPerStep) { Record(AFCAS_CTL_EPR_THROTTLE).RampStep = hundredthsPerStep; }

// Field 1 by the FAC's autothrottle channels; with neither it keeps its text.
void AutothrottleFieldText() {
  if (FAC_At1Engaged != 0 && FAC_At2Engaged != 0) {
    Text(FMA_AUTOTHROTTLE, u"AT");
  } else if (FAC_At1Engaged != 0) {
    Text(FMA_AUTOTHROTTLE, u"AT1");
  } else if (FAC_At2Engaged != 0) {
    Text(FMA_AUTOTHROTTLE, u"AT2");
  }
}

// The length runs to the first null character, which SetRating provides by clearing the array
// before it copies. The view refers to the shared text itself and changes with the next SetRating,
// so use it at once.
std::u16string_view RatingText() { return {AFCAS_ThrustRatingText.data(), std::char_traits<char16_t>::length(AFCAS_ThrustRatingText.data())}; }

// Field 8: a blank and the rating text.
void RatingField() {
  std::u16string text = u" ";
  text += RatingText();
  Text(FMA_THRUST_ACTIVE, text);
  Colour(FMA_THRUST_ACTIVE, FMA_GREEN);
}

void ThrustActive(std::u16string_view text) {
  Text(FMA_THRUST_ACTIVE, text);
  Colour(FMA_THRUST_ACTIVE, FMA_GREEN);
}

// Common ending of the modes that start controlling thrust: restarts the EPR record and removes an
// armed climb text left by command 14. Callers set AFCAS_ThrustMode themselves.
void Engaged(bool boxed = false) {
  AFCAS_SetFmaBox(FMA_THRUST_ACTIVE, boxed);
  AFCAS_ThrustEngaged = 1;
  Record(AFCAS_CTL_EPR_THROTTLE).ResetRequest = 1;
  Text(FMA_THRUST_ARMED, u"");
  AFCAS_SetFmaBox(FMA_THRUST_ARMED, false);
}

// With the autothrottle off a mode that needs it shows amber " MAN"; true when that happened.
bool ManualFallback() {
  // Callers store AFCAS_ThrustCommand before asking, so a mode refused here can still be issued
  // again once command 2 has turned the autothrottle on.
  if (AutothrottleOn()) return false;
  Text(FMA_THRUST_ACTIVE, u" MAN");
  Colour(FMA_THRUST_ACTIVE, FMA_AMBER);
  return true;
}

// Callers that do not want to touch the refresh flag pass its present value back in.
void SetRating(int32_t rating, std::u16string_view text, int32_t refresh) {
  AFCAS_ThrustRating = rating;
  AFCAS_ThrustRatingText.fill(u'\0');
  // At most three characters are copied into the cleared array, so "GA" after "CLB" leaves no
  // trailing B.
  for (size_t i = 0; i < text.size() && i < 3; ++i) AFCAS_ThrustRatingText[i] = text[i];
  AFCAS_ThrustRatingRefresh = refresh;
}

bool RatingFieldMode(bool withTakeoff) {
  const int32_t m = AFCAS_ThrustMode;
  return m == 0x30 || m == 0x40 || m == 0x70 || m == 0x80 || (withTakeoff && m == 0x20);
}

// In the rating thrust modes the new rating shows at once, with its ramp and the panel's
// refresh flag.
void RewriteRatingField(bool withTakeoff, float rate, bool refresh) {
  // In the other modes the new rating is stored without touching field 8 or the ramp. In 0x90, for
  // instance, the ramp step stays at 0 when CLB is selected.
  if (!RatingFieldMode(withTakeoff)) return;
  RatingField();
  Rate(rate);
  if (refresh) AFCAS_ThrustRatingRefresh = 1;
  AFCAS_FmaChanged = 1;
}

// Off also drops a pending re-issue of the last commands: with the autothrottle off there is
// no mode left to return to.
void OffCommand() {
  Rate(0);
  // Must be zero before the speed command is issued again below: AutothrottleOn() then reads
  // false, the text becomes " MAN", and the nested thrust command 11 stops before it would enter
  // 0x90 again.
  AFCAS_ThrustMode = 0x00;
  AFCAS_ThrustEngaged = 0;
  AFCAS_ThrustReapply = 0;
  AFCAS_SpeedReapply = 0;
  AFCAS_TakeoffThrustLimit = 0;
  AFCAS_SetFmaBox(FMA_THRUST_ACTIVE, false);
  AFCAS_SetFmaBox(FMA_THRUST_ARMED, false);
  Text(FMA_THRUST_ARMED, u"");
  AFCAS_PublishSpdSelLight();
  // The limit passed is 51 ft, so radio altitudes up to and including 51 ft get the green text.
  if (NearGround(kManGreenHeightFt + 1)) {
    ThrustActive(u" MAN");
  } else if (AFCAS_ThrustCommand == 11) {
    ThrustActive(u"");
    // Command 11 means the throttles were holding speed. Issuing the speed command again rewrites
    // field 6 for the autothrottle now being off; command 11 itself never calls back into the
    // speed modes, so the nesting ends there.
    AFCAS_SetSpeedMode(AFCAS_SpeedCommand);
  } else {
    Text(FMA_THRUST_ACTIVE, u" MAN");
    Colour(FMA_THRUST_ACTIVE, FMA_AMBER);
  }
  // While field 1 is flashing its channel text is kept, so that there is something to flash; a
  // steady field is blanked.
  if (AFCAS_FmaFields[FMA_AUTOTHROTTLE].blink == kFmaSteady) {
    Text(FMA_AUTOTHROTTLE, u"");
  } else {
    AutothrottleFieldText();
  }
}

void ManualThrustCommand() {
  Rate(5);
  Text(FMA_AUTOTHROTTLE, u"");
  ThrustActive(u" MAN");
  AFCAS_ThrustEngaged = 0;
  AFCAS_TakeoffThrustLimit = 0;
  // Any nonzero mode makes AutothrottleOn() true, so this is the step that lets the re-issued
  // commands engage instead of falling back to " MAN".
  AFCAS_ThrustMode = 0x10;
  // This command does not store itself, so the last real thrust mode is still known here.
  const int32_t last = AFCAS_ThrustCommand;
  if (Airborne()) {
    // Picked up by AFCAS_ThrustModeMonitor on its next pass. Off, manual and retard are not
    // brought back: with a last command of 8 the thrust stays manual.
    if (last > 2 && last != 8) AFCAS_ThrustReapply = 1;
    // Speed on throttle needs its speed mode issued again too, because the field 6 text was
    // written while the autothrottle was off.
    if (last == 11 || last == 18) AFCAS_SpeedReapply = 1;
  } else if (last == 4) {
    AFCAS_ThrustReapply = 1;
  }
  AFCAS_SetFmaBox(FMA_THRUST_ACTIVE, false);
}

void TakeoffCommand() {
  Rate(20);
  AFCAS_RequestFoCallout(CALLOUT_TAKEOFF_THRUST);
  // Stored before the autothrottle test: when take-off is commanded with it off,
  // ManualThrustCommand finds 4 here and asks for take-off thrust again.
  AFCAS_ThrustCommand = 4;
  if (!AutothrottleOn()) {
    ThrustActive(u" MAN");
    return;
  }
  AutothrottleFieldText();
  ThrustActive(u"  TO");
  // A FLEX rating is kept; any other rating is replaced by TO. The inner tests follow those of
  // AFCAS_SelectThrustRating: 400 ft by both height sources, and vertical mode 0x40 blocks the
  // change.
  if (AFCAS_ThrustRating == AFCAS_RATING_FLEX) {
    if (!BelowRatingHeight()) {
      AFCAS_TakeoffThrustLimit = 0;
      if ((!Airborne() || RadioAltitude() >= kRatingHeightFt) && AFCAS_VerticalMode != 0x40) {
        SetRating(AFCAS_RATING_FLEX, u"TO", 1);
        Rate(20);
      }
    }
    MFDS_RefreshTrpLights();
  } else {
    AFCAS_SelectThrustRating(AFCAS_RATING_TO);
  }
  AFCAS_ThrustMode = 0x20;
  AFCAS_SetFmaBox(FMA_THRUST_ACTIVE, false);
  AFCAS_ThrustEngaged = 1;
  Record(AFCAS_CTL_EPR_THROTTLE).ResetRequest = 1;
}

// Commands 5, 6 and 10 differ in the mode number alone; the thrust comes from whatever rating is
// selected, and AFCAS_ThrustModeMonitor treats the three modes alike.
void RatingThrustCommand(int32_t command, int32_t mode) {
  Rate(5);
  AFCAS_ThrustCommand = command;
  if (ManualFallback()) return;
  AutothrottleFieldText();
  RatingField();
  AFCAS_ThrustMode = mode;
  Engaged();
}

// Restarts both records because the thrust command does not know whether IAS or Mach is being
// held.
void SpeedControllersRestart() {
  Record(AFCAS_CTL_IAS_EPR).ResetRequest = 1;
  Record(AFCAS_CTL_MACH_EPR).ResetRequest = 1;
}

void ManagedClimbCommand() {
  Rate(5);
  // Stored as 5, not 17, so a re-apply returns to ordinary rating thrust without the box and
  // without forcing the CLB rating.
  AFCAS_ThrustCommand = 5;
  if (ManualFallback()) return;
  AutothrottleFieldText();
  // Below 400 ft in the air the present rating is kept, yet the mode still engages with it.
  if (!BelowRatingHeight()) {
    AFCAS_TakeoffThrustLimit = 0;
    if (!Airborne() || RadioAltitude() >= kRatingHeightFt) {
      SetRating(AFCAS_RATING_CLB, u"CLB", AFCAS_ThrustRatingRefresh);
      RewriteRatingField(true, 5, true);
    }
  }
  MFDS_RefreshTrpLights();
  // RewriteRatingField above does nothing when the previous mode was not a rating mode, for
  // example 0x90, so the field is written here in any case.
  RatingField();
  AFCAS_ThrustMode = 0x30;
  Engaged(true);
}

void ThrustCommand(int32_t command) {
  switch (command) {
    case 1: OffCommand(); break;
    case 2: ManualThrustCommand(); break;
    case 4: TakeoffCommand(); break;
    case 5: RatingThrustCommand(command, 0x30); break;
    case 6: RatingThrustCommand(command, 0x40); break;
    case 10: RatingThrustCommand(command, 0x80); break;
    case 7:
      AFCAS_ThrustCommand = command;
      if (ManualFallback()) break;
      AutothrottleFieldText();
      ThrustActive(u"  LL");
      Record(AFCAS_CTL_EPR_THROTTLE).Target = 1.0f;
      AFCAS_ThrustMode = 0x50;
      Rate(3);
      AFCAS_TakeoffThrustLimit = 0;
      Engaged();
      break;
    case 8: {
      Rate(0);
      AfcasController& throttle = Record(AFCAS_CTL_EPR_THROTTLE);
      throttle.Target = 1.0f;
      throttle.Reference = 1.0f;
      AFCAS_ThrustCommand = command;
      AutothrottleFieldText();
      ThrustActive(u" RET");
      AFCAS_ThrustMode = 0x60;
      AFCAS_TakeoffThrustLimit = 0;
      Engaged();
      break;
    }
    case 9:
      Rate(10);
      AFCAS_ThrustCommand = command;
      if (ManualFallback()) break;
      AutothrottleFieldText();
      ThrustActive(u"  GA");
      AFCAS_ThrustMode = 0x70;
      // With 0x70 already set, selecting the rating also rewrites field 8 and asks for the panel
      // refresh. In the opposite order, coming from a mode such as 0x90, neither would happen.
      AFCAS_SelectThrustRating(AFCAS_RATING_GA);
      AFCAS_TakeoffThrustLimit = 0;
      Engaged();
      break;
    case 11:
      Rate(0);
      AFCAS_ThrustCommand = command;
      Text(FMA_THRUST_ACTIVE, u"");
      Colour(FMA_THRUST_ACTIVE, FMA_AMBER);
      // The command is already stored and field 8 blanked, but with the autothrottle off the mode
      // must stay 0x00.
      if (!AutothrottleOn()) break;
      AutothrottleFieldText();
      AFCAS_ThrustMode = 0x90;
      AFCAS_TakeoffThrustLimit = 0;
      Engaged();
      SpeedControllersRestart();
      break;
    case 14:
      Rate(5);
      // Commands 14 and 15 change the armed field and the ramp step; the active mode and the
      // stored command stay as they are.
      Text(FMA_THRUST_ARMED, u" CLB");
      AFCAS_SetFmaBox(FMA_THRUST_ARMED, true);
      break;
    case 15:
      Rate(5);
      Text(FMA_THRUST_ARMED, u"");
      AFCAS_SetFmaBox(FMA_THRUST_ARMED, false);
      break;
    case 16:
      AFCAS_ThrustCommand = command;
      if (ManualFallback()) break;
      AutothrottleFieldText();
      ThrustActive(u"  LL");
      Rate(0);
      AFCAS_ThrustMode = 0x55;
      AFCAS_TakeoffThrustLimit = 0;
      Engaged(true);
      SpeedControllersRestart();
      break;
    case 17: ManagedClimbCommand(); break;
    case 18: {
      Rate(0);
      // Stored as 11, so a re-apply returns to normal speed on throttle and not to the off-target
      // display.
      AFCAS_ThrustCommand = 11;
      // Shows which end of the thrust range the throttles are pressed against: with a target of
      // 250 kt, 268 kt shows "  LL" and 232 kt shows the rating text.
      if (Record(AFCAS_CTL_IAS_EPR).Target < static_cast<float>(CurrentIasKt())) {
        Text(FMA_THRUST_ACTIVE, u"  LL");
      } else {
        Text(FMA_THRUST_ACTIVE, RatingText());
      }
      Colour(FMA_THRUST_ACTIVE, FMA_MAGENTA);
      if (!AutothrottleOn()) break;
      AutothrottleFieldText();
      AFCAS_ThrustMode = 0x90;
      // Engaged() is not used here, because it would request a restart of the EPR record while the
      // controllers are still trying to recover the speed.
      AFCAS_ThrustEngaged = 1;
      AFCAS_TakeoffThrustLimit = 0;
      AFCAS_SetFmaBox(FMA_THRUST_ACTIVE, false);
      Text(FMA_THRUST_ARMED, u"");
      AFCAS_SetFmaBox(FMA_THRUST_ARMED, false);
      break;
    }
    default: return;
  }
  AFCAS_FmaChanged = 1;
}

// ---------------------------------------------------------------------------------------------
// Monitors
// ---------------------------------------------------------------------------------------------

double Deviation(float reference) { return std::fabs(CurrentIas() - reference); }

// On the ground any speed mode but the manual one goes back to manual first.
void Ground() {
  // AFCAS_SetSpeedMode turns command 1 into 14 only in the air, so on the ground manual really is
  // entered.
  if (!Airborne()) AFCAS_SetSpeedMode(1);
}

// Off-target modes are not entered at 50 ft or below, where the retard takes the thrust away and
// the speed is expected to fall.
bool HighEnough() { return RadioAltitude() > kRetardHeightFt; }

// Arms the threshold once the speed is within 5 kt; true when the speed is off by more than it.
bool OffSelectedTarget(float reference) {
  const double d = Deviation(reference);
  // After the knob moves the target from 250 to 280 kt, the 30 kt error stays under the wide
  // threshold. At 276 kt the error is 4 and the narrow threshold is armed; a later drop to 264 kt,
  // 16 kt off, then returns true.
  if (d < kOnTargetKt) AFCAS_SpeedDeviationThreshold = kAfcasDeviationArmed;
  return d > AFCAS_SpeedDeviationThreshold && HighEnough();
}

void MachTextFromRecord() { AFCAS_SetSpeedTargetText(Record(AFCAS_CTL_MACH_EPR).Target, true); }

// Carries new selections into the speed records, checks the deviation and, in the throttle modes,
// runs the speed controller. An empty selection leaves the record's target unchanged.
void SpeedModeStep() {
  AfcasController& iasEpr = Record(AFCAS_CTL_IAS_EPR);
  AfcasController& machEpr = Record(AFCAS_CTL_MACH_EPR);
  switch (AFCAS_SpeedMode) {
    case 0x10: Ground(); break;
    case 0x18: {
      Ground();
      AfcasController& c = Record(AFCAS_CTL_IAS_VS);
      if (AFCAS_IasTarget != kAfcasNoSelection && static_cast<float>(AFCAS_IasTarget) != c.Auxiliary) {
        c.Auxiliary = static_cast<float>(AFCAS_IasTarget);
        AFCAS_SetSpeedTargetText(c.Auxiliary, false);
      }
      break;
    }
    case 0x20:
      Ground();
      AFCAS_SetSpeedTargetText(Record(AFCAS_CTL_MACH_VS).Auxiliary, true);
      break;
    case 0x28:
      Ground();
      if (AFCAS_MachTarget != kAfcasNoSelection) Record(AFCAS_CTL_MACH_VS).Auxiliary = static_cast<float>(AFCAS_MachTarget);
      AFCAS_SetSpeedTargetText(Record(AFCAS_CTL_MACH_VS).Auxiliary, true);
      break;
    case 0x40:
      Ground();
      if (Deviation(iasEpr.Target) > kOffTargetKt && HighEnough()) AFCAS_SetSpeedMode(17);
      break;
    case 0x41:
    case 0x49:
      Ground();
      // Entered above 15 kt and left below 10 kt, so a speed hovering around one limit does not
      // toggle the mode. Both variants end through command 14, so 0x41 also comes back as the
      // selected mode 0x48.
      if (Deviation(iasEpr.Target) < kBackOnTargetKt) {
        AFCAS_SpeedDeviationThreshold = kAfcasDeviationArmed;
        AFCAS_SetSpeedMode(14);
      }
      break;
    case 0x48:
      Ground();
      if (AFCAS_IasTarget != kAfcasNoSelection && static_cast<float>(AFCAS_IasTarget) != iasEpr.Target) {
        iasEpr.Target = static_cast<float>(AFCAS_IasTarget);
        AFCAS_SetSpeedTargetText(iasEpr.Target, false);
      }
      if (OffSelectedTarget(iasEpr.Target)) AFCAS_SetSpeedMode(18);
      break;
    case 0x50:
      Ground();
      MachTextFromRecord();
      if (Deviation(static_cast<float>(AFCAS_SpeedTarget)) > kOffTargetKt && HighEnough()) AFCAS_SetSpeedMode(19);
      break;
    case 0x51:
    case 0x59:
      Ground();
      MachTextFromRecord();
      if (Deviation(static_cast<float>(AFCAS_SpeedTarget)) < kBackOnTargetKt) {
        AFCAS_SpeedDeviationThreshold = kAfcasDeviationArmed;
        AFCAS_SetSpeedMode(16);
      }
      break;
    case 0x58:
      Ground();
      if (AFCAS_MachTarget != kAfcasNoSelection) machEpr.Target = static_cast<float>(AFCAS_MachTarget);
      MachTextFromRecord();
      // The IAS equivalent of the Mach target, refreshed just above, as in the other Mach modes.
      if (OffSelectedTarget(static_cast<float>(AFCAS_SpeedTarget))) AFCAS_SetSpeedMode(20);
      break;
    case 0x80:
      Ground();
      // Managed speed arms the threshold but has no off-target mode of its own, so no alert is
      // raised from here.
      if (Deviation(iasEpr.Target) < kOnTargetKt) AFCAS_SpeedDeviationThreshold = kAfcasDeviationArmed;
      break;
    default: return;
  }
  // The mode is read again because the first switch may have changed it: after a return to manual
  // on the ground, the throttle speed control must not run.
  switch (AFCAS_SpeedMode) {
    case 0x40: case 0x41: case 0x48: case 0x49: case 0x50: case 0x51: case 0x58: case 0x59: case 0x80:
      AFCAS_SpeedOnThrust();
      break;
    default: break;
  }
}

}  // namespace

void AFCAS_SetSpeedMode(int32_t command) {
  // In flight with the autopilot off and the autothrottle on, going to manual would leave nothing
  // holding the speed, so the throttles take the selected IAS instead.
  if (command == 1 && AFCAS_ApState == AFCAS_AP_OFF && AutothrottleOn() && Airborne()) command = 14;
  SpeedCommand(command);
}

// The light is published after the command so that it reflects the mode just entered.
void AFCAS_SetThrustMode(int32_t command) {
  ThrustCommand(command);
  AFCAS_PublishAtsLight();
}

void AFCAS_SelectThrustRating(int32_t index) {
  // Below 400 ft in the air GA is accepted, unless vertical mode 0x40 is active; any other request
  // merely refreshes the panel lights.
  if (BelowRatingHeight()) {
    if (index == AFCAS_RATING_GA && AFCAS_VerticalMode != 0x40) {
      SetRating(AFCAS_RATING_GA, u"GA", AFCAS_ThrustRatingRefresh);
      RewriteRatingField(false, 10, true);
    }
    MFDS_RefreshTrpLights();
    return;
  }
  // Cleared even when the choice is then refused by the radio altitude or by the vertical mode.
  AFCAS_TakeoffThrustLimit = 0;
  // Vertical mode 0x40 blocks TO, FLEX, GA, MCT and CRZ; CLB and MAN still go through.
  const bool lockedInClimb = AFCAS_VerticalMode == 0x40;
  switch (index) {
    case AFCAS_RATING_TO:
    case AFCAS_RATING_FLEX:
      // A refusal by radio altitude returns without refreshing the panel lights, whereas a break
      // reaches the refresh at the end.
      if (RatingRefused()) return;
      if (lockedInClimb) break;
      // TO and FLEX share the text "TO"; the stored index is what tells them apart.
      SetRating(index, u"TO", 1);
      Rate(20);
      break;
    case AFCAS_RATING_GA:
      if (lockedInClimb) break;
      SetRating(index, u"GA", AFCAS_ThrustRatingRefresh);
      RewriteRatingField(false, 10, true);
      break;
    case AFCAS_RATING_CLB:
      if (RatingRefused()) return;
      SetRating(index, u"CLB", AFCAS_ThrustRatingRefresh);
      RewriteRatingField(true, 5, true);
      break;
    case AFCAS_RATING_MCT:
    case AFCAS_RATING_CRZ:
      if (RatingRefused()) return;
      if (lockedInClimb) break;
      SetRating(index, index == AFCAS_RATING_MCT ? u"MCT" : u"CRZ", AFCAS_ThrustRatingRefresh);
      RewriteRatingField(false, 5, true);
      break;
    case AFCAS_RATING_MAN:
      if (RatingRefused()) return;
      SetRating(index, u"MAN", 0);
      RewriteRatingField(false, 10, false);
      break;
    default: break;
  }
  MFDS_RefreshTrpLights();
}

// Idle EPR in hundredths. Integer division rounds down: 27000 ft gives 100 + 2000 / 572 = 103, and
// 28999 ft gives 106, from where the value steps to 108 at 29000 ft.
int32_t AFCAS_IdleEprReference(int32_t altitudeFt) {
  constexpr int32_t kLow = 25000, kHigh = 29000, kFeetPerHundredth = 572;
  if (altitudeFt < kLow) return 100;
  if (altitudeFt >= kHigh) return 108;
  return 100 + (altitudeFt - kLow) / kFeetPerHundredth;
}

void AFCAS_SpeedModeMonitor() {
  // Cleared before the command is issued, so one request leads to one re-issue.
  if (AFCAS_SpeedReapply == 1) {
    AFCAS_SpeedReapply = 0;
    AFCAS_SetSpeedMode(AFCAS_SpeedCommand);
  }
  // Changeover to a preset Mach: entering 0x10 or 0x40 empties both targets, so a Mach target
  // present now was selected later. Once the Mach reaches it, the same control surface or
  // throttles go on to hold Mach.
  if (AFCAS_MachTarget != kAfcasNoSelection && Air().Mach >= AFCAS_MachTarget) {
    if (AFCAS_SpeedMode == 0x10) AFCAS_SetSpeedMode(5);
    if (AFCAS_SpeedMode == 0x40) AFCAS_SetSpeedMode(16);
  }
  // The reverse changeover, from a current Mach mode to a preset IAS. A preset at or below the
  // present speed takes effect at once. The selected modes 0x28 and 0x58 are not matched, so a
  // change made just above is not undone here.
  if (AFCAS_IasTarget != kAfcasNoSelection && CurrentIas() >= AFCAS_IasTarget) {
    if (AFCAS_SpeedMode == 0x20) AFCAS_SetSpeedMode(3);
    if (AFCAS_SpeedMode == 0x50) AFCAS_SetSpeedMode(14);
  }
  SpeedModeStep();
}

void AFCAS_ThrustModeMonitor() {
  if (AFCAS_ThrustReapply == 1) {
    // Cleared first, as in the speed monitor. The command runs before the mode switch below, so
    // the restored mode gets its targets in the same pass.
    AFCAS_ThrustReapply = 0;
    AFCAS_SetThrustMode(AFCAS_ThrustCommand);
  }
  AfcasController& throttle = Record(AFCAS_CTL_EPR_THROTTLE);
  const bool low = RadioAltitude() < kRetardHeightFt;
  const int32_t idle = AFCAS_IdleEprReference(Air().Altitude);
  // A ceiling not yet known (no temperature) leaves no room above the floor rather than an
  // empty range.
  auto speedRange = [](float lo) {
    for (int i : {int{AFCAS_CTL_IAS_EPR}, int{AFCAS_CTL_MACH_EPR}}) {
      Record(i).OutputMin = lo;
      Record(i).OutputMax = std::max(lo, static_cast<float>(AFCAS_EprCeiling));
    }
  };
  switch (AFCAS_ThrustMode) {
    case 0x20:
      // Written on every pass, so a change of the EPR limit, for instance after a new rating,
      // reaches the throttles without a new command.
      throttle.Target = static_cast<float>(AFCAS_EprLimit);
      if (ENG_Epr[0].reverserDeployed != 0) {
        AFCAS_SetThrustMode(1);
      } else if (!Airborne() && Air().Ias > kTakeoffIasTenths) {
        AFCAS_TakeoffThrustLimit = 1;
      }
      break;
    case 0x30:
    case 0x40:
    case 0x80:
    case 0x70:
      // Go-around is left out of the retard, since a go-around flown below 50 ft must keep its
      // thrust.
      if (AFCAS_ThrustMode != 0x70 && low) {
        AFCAS_SetThrustMode(8);
        break;
      }
      throttle.Target = static_cast<float>(AFCAS_EprLimit);
      if (!Airborne()) AFCAS_SetThrustMode(1);
      break;
    case 0x50:
      // Follows the altitude on each pass. It is set before the checks below so that the retard
      // command can put its own target of 1.0 in its place.
      throttle.Target = static_cast<float>(idle);
      if (!Airborne()) {
        AFCAS_SetThrustMode(1);
      } else if (low) {
        AFCAS_SetThrustMode(8);
      }
      break;
    case 0x55:
      // The floor is the altitude-dependent idle, 100 to 108, whereas mode 0x90 uses a fixed 100.
      // The throttles follow the EPR command, not the idle value itself.
      speedRange(static_cast<float>(idle));
      throttle.Target = AFCAS_EprCommand;
      if (!Airborne()) {
        AFCAS_SetThrustMode(1);
      } else if (low) {
        AFCAS_SetThrustMode(8);
      }
      break;
    case 0x60:
      throttle.Target = 1.0f;
      if (!Airborne()) AFCAS_SetThrustMode(1);
      break;
    case 0x90:
      if (!Airborne()) {
        AFCAS_SetThrustMode(1);
        break;
      }
      if (low) {
        // Leaves before the target is written; otherwise the EPR command would overwrite the 1.0
        // that the retard has just set.
        AFCAS_SetThrustMode(8);
        break;
      }
      throttle.Target = AFCAS_EprCommand;
      speedRange(100.0f);
      break;
    default: break;
  }
}

void AFCAS_LowSpeedMonitor() {
  // An unavailable or non-finite height disables the protection, as does any height under 50 ft,
  // where the landing modes need low thrust.
  if (ADS_HeightAboveGround == kNoHeight || !std::isfinite(ADS_HeightAboveGround) || ADS_HeightAboveGround < 50.0) return;
  if (FAC_At1Engaged == 0 && FAC_At2Engaged == 0) return;
  if (!Airborne()) return;
  const double ias = ADS_AirData[0].Ias / 10.0;
  const AirDataRecord& limits = Air();
  const int32_t family = Group(AFCAS_VerticalMode);
  const bool autopilot = AFCAS_ApState > AFCAS_AP_AP2 - 1;
  // Presses the button only while the thrust mode is off, so an autothrottle already working is
  // left alone.
  auto engage = [] {
    if (AFCAS_ThrustMode == 0) AFCAS_AtsButton(nullptr, MOUSE_LEFTSINGLE);
  };
  // With a Vls of 130 the protection starts below 125 kt. Vertical mode families above 0x30 are
  // left untouched, thrust included.
  if (ias < limits.Vls - 5) {
    if (family > 0x30) return;
    if (family == 0x10 && autopilot) AFCAS_SetVerticalMode(11);
    if (family == 0x30 && !autopilot && AFCAS_VerticalDirection != -1) AFCAS_SetVerticalMode(2);
    MFDS_TrpTogaButton(nullptr, MOUSE_LEFTSINGLE);  // selects the GA rating in flight
    engage();
    return;
  }
  // Family 0x40 is handled here too, unlike in the low-speed case; without the autopilot it is
  // moved to vertical command 2 in the same way as 0x30.
  if (ias > limits.Vmax) {
    if (family > 0x40) return;
    if (family == 0x10 && autopilot) AFCAS_SetVerticalMode(11);
    if ((family == 0x30 || family == 0x40) && !autopilot) AFCAS_SetVerticalMode(2);
    engage();
  }
}

int32_t AFCAS_ComputeProfileSpeedTarget() {
  const int32_t altitude = Air().Altitude;
  // The result is in knots either way: strictly above the crossover altitude the schedule's Mach
  // is converted to CAS, and AFCAS_ProfileMach records that the display should show Mach.
  auto fromSchedule = [altitude](const SpeedSchedule& s, double& knots) {
    if (altitude > s.CrossoverAltitude) {
      knots = PERF_MachToCas(s.Mach, altitude);
      AFCAS_ProfileMach = 1;
    } else {
      knots = s.Cas;
      AFCAS_ProfileMach = 0;
    }
  };
  double target = 0.0;
  // The cruise schedule is the starting value; it stands when the phase has no schedule of its own
  // or when that schedule's CAS is 90 or less.
  fromSchedule(FMS_CruiseSpeed, target);
  const int32_t phase = FMS_FlightPhase;
  const bool climb = phase <= 30;
  const SpeedSchedule* phaseSchedule = climb ? &FMS_ClimbSpeed : (phase == 40 ? &FMS_DescentSpeed : nullptr);
  if (phaseSchedule != nullptr && phaseSchedule->Cas > 90) fromSchedule(*phaseSchedule, target);
  // A limit of 250 kt at 10000 ft applies below 9925 ft, so the target is released slightly before
  // the limit altitude. It caps the target and never raises it.
  if (climb && FMS_SpeedLimit > 0 && altitude < FMS_SpeedLimitAlt - 75) target = std::min(target, static_cast<double>(FMS_SpeedLimit));
  if (climb && FMS_ThrRedAltitude > 0 && altitude < FMS_ThrRedAltitude) {
    // With a take-off speed of 150 this gives 160 at 155 kt and 165 at 165 kt, so an aircraft
    // already faster is not asked to slow down. The schedule and speed limit above still cap it.
    AFCAS_TakeoffSpeedRecorded = std::max(Air().TakeoffSpeed + 10, CurrentIasKt());
    target = std::min(target, static_cast<double>(AFCAS_TakeoffSpeedRecorded));
    AFCAS_ProfileMach = 0;
  }
  if (AFCAS_DecelState == 2) target = std::min(target, static_cast<double>(Air().GreenDot));
  // A NaN passes through the std::min calls and would pass through std::clamp as well, and
  // converting it to an integer is undefined, so it has to be replaced before the cast.
  if (!std::isfinite(target)) target = CurrentIasKt();
  const int32_t knots = static_cast<int32_t>(std::clamp(target, 0.0, 999.0));
  AFCAS_SetSpeedTargetText(static_cast<float>(knots), false);
  return knots;
}
