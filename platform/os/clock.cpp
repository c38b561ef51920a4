// Local time and the monotonic clock, both replaceable for repeatable runs.
#include "platform/os/clock.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <ctime>

namespace os {

namespace {
std::function<LocalTime()> gLocalTimeSource;
std::function<uint64_t()> gMonotonicSource;

// The host process's entry point `name`, looked up once; null when the process exports none.
template <typename Entry>
Entry HostEntry(const char* name) {
  return reinterpret_cast<Entry>(dlsym(RTLD_DEFAULT, name));
}

LocalTime SystemLocalTime() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  std::tm parts{};
  localtime_r(&seconds, &parts);
  LocalTime time;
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
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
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
