// The calibration window: the "THRUST_L" gauge on panel window 5027.
#pragma once

#include "platform/gauge_api.h"

// The gauge's element list (background and the four value texts) and its two buttons.
extern ElementHeader* CAL_Elements;
extern MouseRect CAL_MouseRects[];
