// Local time and the monotonic clock, both replaceable for repeatable runs; the system's own
// clocks are in clock_posix.cpp and clock_win.cpp.
#include "platform/os/clock.h"

#include <cstdio>

#include "platform/os/library.h"
#include "platform/os/system_clock.h"

namespace os {

namespace {
std::function<LocalTime()> gLocalTimeSource;
std::function<uint64_t()> gMonotonicSource;

// The host process's entry point `name`, looked up once; null when the process exports none.
template <typename Entry>
Entry HostEntry(const char* name) {
  return reinterpret_cast<Entry>(ProgramSymbol(name));
}
}  // namespace

LocalTime GetLocalTime() {
  if (gLocalTimeSource) return gLocalTimeSource();
  static const HostLocalTimeEntry host = HostEntry<HostLocalTimeEntry>(kHostLocalTimeSymbol);
  LocalTime time;
  if (host != nullptr && host(&time)) return time;
  return SystemLocalTime();
}

uint64_t MonotonicMilliseconds() {
  if (gMonotonicSource) return gMonotonicSource();
  static const HostClockEntry host = HostEntry<HostClockEntry>(kHostClockSymbol);
  uint64_t hostMilliseconds = 0;
  if (host != nullptr && host(&hostMilliseconds)) return hostMilliseconds;
  return SystemMonotonicMilliseconds();
}

void SetLocalTimeSource(std::function<LocalTime()> source) { gLocalTimeSource = std::move(source); }
void SetMonotonicSource(std::function<uint64_t()> source) { gMonotonicSource = std::move(source); }

void FormatTimeText(const LocalTime& time, char out[20]) {
  static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  int weekday = (time.weekday >= 0 && time.weekday <= 6) ? time.weekday : 0;
  int month = (time.month >= 1 && time.month <= 12) ? time.month - 1 : 0;
  char text[32];
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d", kWeekdays[weekday], kMonths[month],
                time.day % 100, time.hour % 100, time.minute % 100, time.second % 100);
  std::snprintf(out, 20, "%.19s", text);
}

}  // namespace os
