// Local time and the monotonic clock.
//
// The module reads the local time with milliseconds (log prefixes, random seeds) and a
// monotonic millisecond count. Both come from the system unless a test or the stand-in host
// installs its own source, so that a run can be repeated to the millisecond.
#pragma once

#include <cstdint>
#include <functional>

namespace os {

// The local time as the module sees it: calendar fields and milliseconds.
struct LocalTime {
  int year = 1970;
  int month = 1;         // 1..12
  int day = 1;           // 1..31
  int weekday = 4;       // 0 Sunday .. 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;   // 0..999
};

LocalTime GetLocalTime();
uint64_t MonotonicMilliseconds();

// Installs a source of local time (null restores the system clock).
void SetLocalTimeSource(std::function<LocalTime()> source);
// Installs a source of monotonic milliseconds (null restores the system clock).
void SetMonotonicSource(std::function<uint64_t()> source);

// The first 19 characters of the C library's textual form of a time: "Thu Dec 17 00:56:10".
void FormatTimeText(const LocalTime& time, char out[20]);

}  // namespace os
