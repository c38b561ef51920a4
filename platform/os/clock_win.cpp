// The system's clocks on Windows: GetLocalTime, whose milliseconds come with it, and the tick
// count of 64 bits, which does not wrap.
#include <windows.h>

#include "platform/os/system_clock.h"

namespace os {

LocalTime SystemLocalTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  LocalTime time;
  time.year = now.wYear;
  time.month = now.wMonth;
  time.day = now.wDay;
  time.weekday = now.wDayOfWeek;
  time.hour = now.wHour;
  time.minute = now.wMinute;
  time.second = now.wSecond;
  time.millisecond = now.wMilliseconds;
  return time;
}

uint64_t SystemMonotonicMilliseconds() { return GetTickCount64(); }

}  // namespace os
