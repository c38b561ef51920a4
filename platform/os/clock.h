// Local time and the monotonic clock.
//
// The module reads the local time with milliseconds (log prefixes, random seeds) and a
// monotonic millisecond count. A source installed in this copy of the clock (a test, or the
// stand-in host linked with the module) gives them first. Otherwise, in a process whose host
// exports its clock (`SIMHOST_Clock` and `SIMHOST_LocalTime`, found by name as the FSUIPC
// client finds its server), a module loaded on its own asks the host's clock, so that its time
// moves with the host's frames; only without either does the system clock answer.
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

// The entry points a host process exports for the clock of a module it loads: each writes its
// reading and returns true while the host keeps time, false when the system clock is to answer.
extern "C" {
using HostClockEntry = bool (*)(uint64_t* milliseconds);
using HostLocalTimeEntry = bool (*)(LocalTime* time);
}
inline constexpr const char* kHostClockSymbol = "SIMHOST_Clock";
inline constexpr const char* kHostLocalTimeSymbol = "SIMHOST_LocalTime";

// The first 19 characters of the C library's textual form of a time: "Thu Dec 17 00:56:10".
void FormatTimeText(const LocalTime& time, char out[20]);

}  // namespace os
