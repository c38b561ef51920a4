// The calibration window, the "THRUST_L" gauge on panel window 5027, and the idle references
// of the throttle and brake axes.
//
// Owns the CAL_* words. The three idle references are written through CAL_StoreThrottleIdle and
// CAL_StoreBrakeIdle (the window's "Calibrate Inputs" and the CDU maintenance page) and by the
// settings reader, which fills them from "thrust.val" and "brake.val" (the layout hands it these
// words). CAL_FilesFound and CAL_WindowClosed are written only by this module, CAL_CountFiles
// included, and by the MASTER start, which clears CAL_WindowClosed.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

inline constexpr int32_t kCalibrationWindow = 5027;

// 2 when both calibration files were found at the last read of the settings files (1: only
// "brake.val", 0: no "brake.val"); while below 2 the MASTER gauge keeps the calibration window
// open.
inline constexpr int32_t kCalFilesBothFound = 2;
extern int32_t CAL_FilesFound;
// 1 once the pilot closed the calibration window ("Skip calibration" or "Calibrate Inputs"):
// the window stays closed until the next start, even when a later load finds the files
// missing. Cleared at module start.
extern int32_t CAL_WindowClosed;
// Idle reference of the throttle axis (host token 128); "thrust.val", 1 when missing.
extern int32_t CAL_ThrustCalib;
// Idle references of the left and right brake pedals (tokens 320, 321); "brake.val", 1 when
// missing.
extern int32_t CAL_BrakeCalibLeft;
extern int32_t CAL_BrakeCalibRight;

// Counts the calibration files a read of the settings files found into CAL_FilesFound; a
// window the pilot closed keeps it at 2.
void CAL_CountFiles(bool thrustFound, bool brakeFound);

// The gauge's element list (background and the four value texts) and its two buttons.
extern ElementHeader* CAL_Elements;
extern MouseRect CAL_MouseRects[];

// String callbacks: refresh the raw axis value (tokens 128, 163, 320, 321) and show it as
// "%5.0f" in the element's text. The host ignores the result (0.0).
double CAL_ShowThrottle1(ElementHeader* element);
double CAL_ShowThrottle2(ElementHeader* element);
double CAL_ShowBrakeLeft(ElementHeader* element);
double CAL_ShowBrakeRight(ElementHeader* element);

// "Skip calibration": closes the window until the next start and stores nothing. Returns 1.
int32_t CAL_Cancel(MousePoint* point, uint32_t mouseFlags);
// "Calibrate Inputs": stores the shown throttle and brake values as the idle references
// ("thrust.val", "brake.val") and closes the window. Returns 1.
int32_t CAL_Accept(MousePoint* point, uint32_t mouseFlags);

// Stores a raw throttle value at rest as the idle reference: CAL_ThrustCalib := value + 1,
// truncated; writes "thrust.val". Also used by the CDU maintenance page. Returns 1 when the
// file was written.
int CAL_StoreThrottleIdle(double rawThrottle);
// Stores raw brake values at rest as the pedal references: each value + 1, truncated, 0 when
// negative; writes "brake.val". Also used by the CDU maintenance page. Returns 1 when the file
// was written.
int CAL_StoreBrakeIdle(double rawLeft, double rawRight);
