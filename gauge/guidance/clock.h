// Clock.
//
// Owns CLOCK_State, written only by this module (clock.cpp), and CLOCK_Time (fms/clock_time.h),
// which it keeps equal to the state's hours and minutes. The electrical network and the fire
// module call CLOCK_RefreshDisplay after a power change; the CDU's maintenance page makes the
// clock follow the host's UTC again through CLOCK_ResetOffsets.
#pragma once

#include <array>
#include <cstdint>

#include "fms/clock_time.h"
#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t CLOCK_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Formats both clock windows and publishes their digits.
// A step of the refresh after a saved state is loaded.
void CLOCK_RefreshDisplay();

// The whole state of the clock; every field 0 at module start (run mode, the time shown, the
// chronometer reset, the elapsed time running from 00:00, the host's UTC time).
enum ClockMode : int32_t { CLOCK_MODE_RUN = 0, CLOCK_MODE_YEAR = 1, CLOCK_MODE_MINUTES = 2, CLOCK_MODE_HOURS = 3 };
enum ClockChrono : int32_t { CLOCK_CHRONO_RESET = 0, CLOCK_CHRONO_RUNNING = 1, CLOCK_CHRONO_STOPPED = 2 };
inline constexpr int kClockTextBytes = 5;
struct ClockState {
  int32_t Mode;         // ClockMode: the mode selector (minutes and hours, or month and day)
  int32_t DateShown;    // 0 the upper window shows the time, 1 the date
  int32_t ChronoState;  // ClockChrono
  int32_t EtState;      // 0 RUN, 1 HOLD
  int32_t Hours;
  int32_t Minutes;
  int32_t Seconds;       // the host's last seconds value
  int32_t HourOffset;    // clock - host UTC, hours
  int32_t MinuteOffset;  // clock - host UTC, minutes
  int32_t Day;           // of the month
  int32_t DayOfYear;
  int32_t Month;
  int32_t Year;
  int32_t DayOffset;   // clock - host UTC, days of the year
  int32_t YearOffset;  // clock - host UTC, years
  int32_t ChronoMinutes;
  int32_t ChronoSeconds;
  int32_t EtSeconds;
  int32_t EtHours;  // 0 to 99
  int32_t EtMinutes;
  std::array<char, kClockTextBytes> UpperText;
  std::array<char, kClockTextBytes> LowerText;
};
extern ClockState CLOCK_State;

// The four offsets to 0: the clock follows the host's UTC again from the next new second in run
// mode.
void CLOCK_ResetOffsets();

// Dates. Days in `month` (1 to 12) of `year`, February with its leap day (a year divisible by
// 4 and not by 100, or by 400).
int CLOCK_DaysInMonth(int month, int year);
bool CLOCK_IsLeapYear(int year);
// Day and month of day `dayOfYear` + `add` of `year`; a day past the year's end counts into the
// next year once, and what still lies outside the year is held to its first or last day.
void CLOCK_DateFromDayOfYear(int& day, int& month, int dayOfYear, int add, int year);
// The day of the year of `day`.`month`.`year`: a month above 12 loses 12, a day above the
// month's length loses that length.
int CLOCK_DayOfYearFromDate(int& dayOfYear, int month, int day, int year);

// XML commands 65 to 70: DATE, CHR, the ET selector right and left, the mode selector left and
// right.
int32_t CLOCK_DateButton(MousePoint*, uint32_t mouseFlags);
int32_t CLOCK_ChrButton(MousePoint*, uint32_t mouseFlags);
int32_t CLOCK_EtSelectorRight(MousePoint*, uint32_t mouseFlags);
int32_t CLOCK_EtSelectorLeft(MousePoint*, uint32_t mouseFlags);
int32_t CLOCK_ModeSelectorLeft(MousePoint*, uint32_t mouseFlags);
int32_t CLOCK_ModeSelectorRight(MousePoint*, uint32_t mouseFlags);
