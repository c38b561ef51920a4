// The system's own clocks behind os::GetLocalTime and os::MonotonicMilliseconds (the layer's own
// use): one definition for each system, clock_posix.cpp and clock_win.cpp.
#pragma once

#include <cstdint>

#include "platform/os/clock.h"

namespace os {

LocalTime SystemLocalTime();
uint64_t SystemMonotonicMilliseconds();

}  // namespace os
