// The system's clocks on POSIX: the C library's local time and the steady clock.
#include <chrono>
#include <ctime>

#include "platform/os/system_clock.h"

namespace os {

// Splits one wall-clock reading into local calendar fields and milliseconds, and gives the steady
// clock as a count whose starting point is unspecified, so only differences between its readings
// mean anything.
LocalTime SystemLocalTime() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  LocalTime time;
  // The C library counts years from 1900 and months from 0: 124 and 11 become 2024 and 12.
  time.year = parts.tm_year + 1900;
  time.month = parts.tm_mon + 1;
  time.day = parts.tm_mday;
  time.weekday = parts.tm_wday;
  time.hour = parts.tm_hour;
  time.minute = parts.tm_min;
  time.second = parts.tm_sec;
  time.millisecond = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  return time;
}
uint64_t SystemMonotonicMilliseconds() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace os
