// The cockpit clock's time as the flight management reads it: the flight-plan sequencing
// records it at a passage, the FMS driver stores it as the origin's time and the CDU pages show
// it.
//
// Owns CLOCK_Time, written only by the clock (gauge/guidance/clock.cpp) whenever its hours or
// minutes change; declared here so that the flight management reads it without a cockpit
// header.
#pragma once

#include <cstdint>

struct ClockTime {
  int32_t Hours = 0;    // 0 to 23
  int32_t Minutes = 0;  // 0 to 59
};
extern ClockTime CLOCK_Time;

// The time as a leg records it: hours x 256 + minutes.
inline int32_t CLOCK_TimeWord() { return CLOCK_Time.Hours * 256 + CLOCK_Time.Minutes; }
