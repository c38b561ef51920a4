// The calibration window: not simulated yet.
#include "core/calibration.h"

namespace {
ElementHeader gBackground{ELEMENT_TYPE_STATIC_IMAGE, 53264, 0, 0, 485, 314, 0, nullptr, 0, 0, nullptr, {}, nullptr, nullptr};
}

ElementHeader* CAL_Elements = &gBackground;
// Not simulated yet: no buttons.
MouseRect CAL_MouseRects[] = {{MOUSE_RECT_EOL, 0, 0, 0, 0, nullptr, 0, nullptr}};
