// The calibration window: the "THRUST_L" gauge on panel window 5027.
#pragma once

#include <cstdint>

#include "platform/gauge_api.h"

inline constexpr int32_t kCalibrationWindow = 5027;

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
