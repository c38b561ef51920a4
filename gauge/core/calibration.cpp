/*
 * The calibration window.
 *
 * The throttle and brake axes of the pilot's hardware are calibrated once: with both throttles
 * and both brakes at rest the pilot clicks "Calibrate Inputs", and the raw values plus one are
 * stored as the idle references (CAL_ThrustCalib in "thrust.val", CAL_BrakeCalibLeft and
 * CAL_BrakeCalibRight in "brake.val"); the modules that read the axes treat values up to the
 * reference as idle. One throttle reference serves both throttles, so the second throttle is
 * shown but not stored.
 *
 * The window is the gauge "THRUST_L" on panel window 5027: a 485 x 314 background with the four
 * raw values (string elements filled by their own callbacks) and two buttons. Until both files
 * exist (CAL_FilesFound below 2) the MASTER gauge re-opens the window on every update; either
 * button sets CAL_FilesFound to 2 and closes it until the next start (CAL_WindowClosed keeps it
 * at 2 when a state load reads the settings again). "Skip calibration" stores nothing, so the
 * window comes back at the next start. The CDU maintenance page 3/4 stores the
 * same references through CAL_StoreThrottleIdle and CAL_StoreBrakeIdle.
 */
#include "core/calibration.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "core/fs.h"
#include "core/state.h"

int32_t CAL_FilesFound = 0;
int32_t CAL_WindowClosed = 0;
int32_t CAL_ThrustCalib = kCalibrationMissing;
int32_t CAL_BrakeCalibLeft = kCalibrationMissing;
int32_t CAL_BrakeCalibRight = kCalibrationMissing;

namespace {

// ---------------------------------------------------------------------------------------------
// Element list and buttons
// ---------------------------------------------------------------------------------------------

constexpr uint32_t kBackgroundResource = 53264;
constexpr int32_t kWindowWidthPixels = 485;
constexpr int32_t kWindowHeightPixels = 314;
constexpr int32_t kValueWidthPixels = 200;
constexpr int32_t kValueHeightPixels = 24;
constexpr int32_t kValueChars = 24;
constexpr int32_t kFontWeightNormal = 400;
constexpr int32_t kButtonWidthPixels = 105;
constexpr int32_t kButtonHeightPixels = 32;

// Host tokens of the raw axes shown.
constexpr int32_t kTokenThrottle1 = 128;
constexpr int32_t kTokenThrottle2 = 163;
constexpr int32_t kTokenBrakeLeft = 320;
constexpr int32_t kTokenBrakeRight = 321;

// The value last shown of each axis, in the order of the elements.
enum ShownAxis { kShownThrottle1, kShownThrottle2, kShownBrakeLeft, kShownBrakeRight, kShownCount };
float gShown[kShownCount] = {};

ElementHeader gBrakeRightText{ELEMENT_TYPE_STRING, 0, 27, 84, kValueWidthPixels, kValueHeightPixels,
                              0, "Arial", kFontWeightNormal, kValueChars, CAL_ShowBrakeRight, {},
                              nullptr, nullptr};
ElementHeader gBrakeLeftText{ELEMENT_TYPE_STRING, 0, 20, 57, kValueWidthPixels, kValueHeightPixels,
                             0, "Arial", kFontWeightNormal, kValueChars, CAL_ShowBrakeLeft, {},
                             nullptr, &gBrakeRightText};
ElementHeader gThrottle2Text{ELEMENT_TYPE_STRING, 0, 77, 30, kValueWidthPixels, kValueHeightPixels,
                             0, "Arial", kFontWeightNormal, kValueChars, CAL_ShowThrottle2, {},
                             nullptr, &gBrakeLeftText};
ElementHeader gThrottle1Text{ELEMENT_TYPE_STRING, 0, 69, 3, kValueWidthPixels, kValueHeightPixels,
                             0, "Arial", kFontWeightNormal, kValueChars, CAL_ShowThrottle1, {},
                             nullptr, &gThrottle2Text};
ElementHeader gBackground{ELEMENT_TYPE_STATIC_IMAGE, kBackgroundResource, 0, 0, kWindowWidthPixels,
                          kWindowHeightPixels, 0, nullptr, 0, 0, nullptr, {}, nullptr,
                          &gThrottle1Text};

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

// Refreshes an axis token, remembers its value in single precision and shows it in the element.
double ShowAxis(ElementHeader* element, int32_t tokenId, ShownAxis axis) {
  HostVarRecord* record = FS_HostVar(tokenId);
  if (record != nullptr) gShown[axis] = static_cast<float>(FS_RefreshVar(record)->value);
  if (element != nullptr) {
    std::snprintf(element->text, kValueChars + 1, "%5.0f", static_cast<double>(gShown[axis]));
  }
  return 0.0;
}

// A shown raw value plus one, truncated toward zero; values beyond the int32 range saturate.
int32_t IdleReference(double raw) {
  double value = raw + 1.0;
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  if (value >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  return static_cast<int32_t>(value);
}

}  // namespace

MouseRect CAL_MouseRects[] = {
    {MOUSE_RECT_CHILD, 160, 279, kButtonWidthPixels, kButtonHeightPixels, "Skip calibration",
     MOUSE_LEFTSINGLE, CAL_Cancel},
    {MOUSE_RECT_CHILD, 374, 279, kButtonWidthPixels, kButtonHeightPixels, "Calibrate Inputs",
     MOUSE_LEFTSINGLE, CAL_Accept},
    {MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};

ElementHeader* CAL_Elements = &gBackground;

void CAL_CountFiles(bool thrustFound, bool brakeFound) {
  if (!brakeFound) {
    CAL_FilesFound = 0;
  } else {
    CAL_FilesFound = thrustFound ? kCalFilesBothFound : 1;
  }
  // A calibration window the pilot closed stays closed until the next start, whatever a later
  // load finds.
  if (CAL_WindowClosed != 0) CAL_FilesFound = kCalFilesBothFound;
}

int CAL_StoreThrottleIdle(double rawThrottle) {
  CAL_ThrustCalib = IdleReference(rawThrottle);
  return SET_WriteFile(SETTINGS_THRUST);
}

int CAL_StoreBrakeIdle(double rawLeft, double rawRight) {
  CAL_BrakeCalibLeft = std::max(IdleReference(rawLeft), 0);
  CAL_BrakeCalibRight = std::max(IdleReference(rawRight), 0);
  return SET_WriteFile(SETTINGS_BRAKE);
}

// ---------------------------------------------------------------------------------------------
// String callbacks
// ---------------------------------------------------------------------------------------------

double CAL_ShowThrottle1(ElementHeader* element) {
  return ShowAxis(element, kTokenThrottle1, kShownThrottle1);
}
double CAL_ShowThrottle2(ElementHeader* element) {
  return ShowAxis(element, kTokenThrottle2, kShownThrottle2);
}
double CAL_ShowBrakeLeft(ElementHeader* element) {
  return ShowAxis(element, kTokenBrakeLeft, kShownBrakeLeft);
}
double CAL_ShowBrakeRight(ElementHeader* element) {
  return ShowAxis(element, kTokenBrakeRight, kShownBrakeRight);
}

// ---------------------------------------------------------------------------------------------
// Mouse handlers
// ---------------------------------------------------------------------------------------------

int32_t CAL_Cancel(MousePoint*, uint32_t) {
  CAL_WindowClosed = 1;
  CAL_FilesFound = kCalFilesBothFound;
  FS_ClosePanelWindow(kCalibrationWindow);
  return 1;
}

int32_t CAL_Accept(MousePoint*, uint32_t) {
  CAL_WindowClosed = 1;
  CAL_FilesFound = kCalFilesBothFound;
  CAL_StoreThrottleIdle(gShown[kShownThrottle1]);
  CAL_StoreBrakeIdle(gShown[kShownBrakeLeft], gShown[kShownBrakeRight]);
  FS_ClosePanelWindow(kCalibrationWindow);
  return 1;
}
