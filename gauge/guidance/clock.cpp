/*
 * Clock.
 *
 * The cockpit clock: an upper four-digit window with the time (hours and minutes) or the date,
 * a lower one with the elapsed time (ET, hours and minutes) or the chronometer's minutes, the
 * chronometer's sweep second hand, a DATE key, a CHR key (run, stop, reset), an ET selector
 * (RUN, HOLD and a spring-loaded RESET) and a mode selector to set the clock.
 *
 * The clock follows the host's UTC (tokens 5 seconds, 6 hours, 7 minutes, 8 day of the year, 9
 * year) plus offsets the pilot sets. Everything moves on a new host second only. In run mode the
 * clock is the host's time with the offsets added as one count of minutes, so that hours, days
 * and years carry (a minute 55 and an offset of 10 give the next hour's 05). In a set position
 * of the mode selector one value counts up once a second: the year (2099 wraps to 2000), the
 * month or the minutes, the day or the hours, whichever of date and time is shown; turning the
 * selector back to run takes the offsets again, so that the clock keeps the set time while it
 * follows the host.
 *
 * Its hours and minutes are the time base of the flight management (CLOCK_Time). It is powered
 * by DC bus 1, on the first officer's seat by DC bus 2; unpowered windows are blank while the
 * clock keeps its state. Nothing of it is saved: every start follows the host's UTC again.
 *
 * Named variables: "CLOCK_ETA_Selector", "CLOCK_MODE_Selector", "CLOCK_UpDisp_0".."3",
 * "CLOCK_LoDisp_0".."3" and "CLOCK_PTR", the second hand (0 to 59).
 */
#include "guidance/clock.h"

#include <cstdio>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "systems/elec.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

ClockState CLOCK_State{};
ClockTime CLOCK_Time{};

namespace {

constexpr const char* kModule = "CLOCK";

// The MASTER gauge's parameter character that puts the panel on the first officer's seat.
constexpr size_t kSeatOption = 2;
bool gFirstOfficerSeat = false;

constexpr int32_t kSoundSelector = 47;
constexpr int kMinutesPerHour = 60;
constexpr int kMinutesPerDay = 24 * kMinutesPerHour;
constexpr int kEtHoursWrap = 100;
constexpr int kSetYearFirst = 2000;
constexpr int kSetYearLast = 2099;
constexpr int kEtReset = 2;  // the ET selector's spring-loaded RESET position

enum ClockVar : int { VAR_ETA_SELECTOR, VAR_MODE_SELECTOR, VAR_UP_DISP_0, VAR_LO_DISP_0 = VAR_UP_DISP_0 + 4, VAR_PTR = VAR_LO_DISP_0 + 4, VAR_COUNT };
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "CLOCK_ETA_Selector", "CLOCK_MODE_Selector", "CLOCK_UpDisp_0", "CLOCK_UpDisp_1", "CLOCK_UpDisp_2",
    "CLOCK_UpDisp_3",     "CLOCK_LoDisp_0",      "CLOCK_LoDisp_1", "CLOCK_LoDisp_2", "CLOCK_LoDisp_3",
    "CLOCK_PTR",
};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

// The host's UTC: one record and kept value per token, each checked against its range.
struct UtcToken {
  int32_t tokenId;
  double lowest, highest;
  HostVarRecord record;
  double kept;
  bool refused;
};
enum UtcField : int { UTC_SECONDS, UTC_HOURS, UTC_MINUTES, UTC_DAY_OF_YEAR, UTC_YEAR, UTC_COUNT };
std::array<UtcToken, UTC_COUNT> gUtc = {{
    {5, 0, 59, {5, nullptr, 0, 0, 0}, 0, false},
    {6, 0, 23, {6, nullptr, 0, 0, 0}, 0, false},
    {7, 0, 59, {7, nullptr, 0, 0, 0}, 0, false},
    {8, 1, 366, {8, nullptr, 0, 0, 0}, 1, false},
    {9, 1, 9999, {9, nullptr, 0, 0, 0}, 2000, false},
}};

void RefreshUtc() {
  for (UtcToken& t : gUtc) {
    HostVarRecord* record = &t.record;
    FS_RefreshCheckedVar(record, t.tokenId, t.lowest, t.highest, t.kept, t.refused, kModule);
  }
}

int Utc(UtcField field) { return static_cast<int>(gUtc[static_cast<size_t>(field)].kept); }

bool Powered() { return (gFirstOfficerSeat ? ELEC_DcBus2Powered : ELEC_DcBus1Powered) != 0; }

int DaysInYear(int year) { return CLOCK_IsLeapYear(year) ? 366 : 365; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------------------------

bool CLOCK_IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int CLOCK_DaysInMonth(int month, int year) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 31;
  return kDays[month - 1] + (month == 2 && CLOCK_IsLeapYear(year) ? 1 : 0);
}

void CLOCK_DateFromDayOfYear(int& day, int& month, int dayOfYear, int add, int year) {
  int d = dayOfYear + add;
  if (d > DaysInYear(year)) d -= DaysInYear(year);
  d = d < 1 ? 1 : d > DaysInYear(year) ? DaysInYear(year) : d;
  month = 1;
  while (month < 12 && d > CLOCK_DaysInMonth(month, year)) d -= CLOCK_DaysInMonth(month++, year);
  day = d;
}

int CLOCK_DayOfYearFromDate(int& dayOfYear, int month, int day, int year) {
  if (month > 12) month -= 12;
  if (month < 1) month = 1;
  if (day > CLOCK_DaysInMonth(month, year)) day -= CLOCK_DaysInMonth(month, year);
  int d = day;
  for (int m = 1; m < month; ++m) d += CLOCK_DaysInMonth(m, year);
  if (d > DaysInYear(year)) d -= DaysInYear(year);
  dayOfYear = d;
  return d;
}

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

namespace {

ClockState& S() { return CLOCK_State; }

void SetDateFromDayOfYear() {
  int day = 0, month = 0;
  CLOCK_DateFromDayOfYear(day, month, S().DayOfYear, 0, S().Year);
  S().Day = day;
  S().Month = month;
}

void RecomputeDayOfYear() {
  int dayOfYear = 0;
  S().DayOfYear = CLOCK_DayOfYearFromDate(dayOfYear, S().Month, S().Day, S().Year);
}

// Run mode: the host's time and the offsets as one count of minutes from the start of the
// host's year, the days and years carried.
void FollowHost() {
  ClockState& s = S();
  int64_t minutes = (static_cast<int64_t>(Utc(UTC_DAY_OF_YEAR)) - 1) * kMinutesPerDay +
                    Utc(UTC_HOURS) * kMinutesPerHour + Utc(UTC_MINUTES);
  minutes += static_cast<int64_t>(s.DayOffset) * kMinutesPerDay + static_cast<int64_t>(s.HourOffset) * kMinutesPerHour +
             s.MinuteOffset;
  int year = Utc(UTC_YEAR) + s.YearOffset;
  int64_t days = minutes >= 0 ? minutes / kMinutesPerDay : -((-minutes + kMinutesPerDay - 1) / kMinutesPerDay);
  const int64_t ofDay = minutes - days * kMinutesPerDay;
  while (days < 0) days += DaysInYear(--year);
  while (days >= DaysInYear(year)) days -= DaysInYear(year++);
  s.Year = year;
  s.DayOfYear = static_cast<int32_t>(days) + 1;
  s.Hours = static_cast<int32_t>(ofDay / kMinutesPerHour);
  s.Minutes = static_cast<int32_t>(ofDay % kMinutesPerHour);
  SetDateFromDayOfYear();
}

// One second of a set position: the value shown counts up.
void SetStep() {
  ClockState& s = S();
  const bool date = s.DateShown != 0;
  switch (s.Mode) {
    case CLOCK_MODE_YEAR:
      if (date) s.Year = s.Year >= kSetYearLast || s.Year < kSetYearFirst ? kSetYearFirst : s.Year + 1;
      break;
    case CLOCK_MODE_MINUTES:
      if (date) {
        s.Month = s.Month >= 12 ? 1 : s.Month + 1;
        RecomputeDayOfYear();
      } else {
        s.Minutes = s.Minutes >= kMinutesPerHour - 1 ? 0 : s.Minutes + 1;
      }
      break;
    case CLOCK_MODE_HOURS:
      if (date) {
        s.Day = s.Day >= CLOCK_DaysInMonth(s.Month, s.Year) ? 1 : s.Day + 1;
        RecomputeDayOfYear();
      } else {
        s.Hours = s.Hours >= 23 ? 0 : s.Hours + 1;
      }
      break;
    default: break;
  }
}

void StepElapsedTime() {
  ClockState& s = S();
  if (s.EtState != 0) return;
  if (++s.EtSeconds < 60) return;
  s.EtSeconds = 0;
  if (++s.EtMinutes < 60) return;
  s.EtMinutes = 0;
  if (++s.EtHours >= kEtHoursWrap) s.EtHours = 0;
}

void StepChronometer() {
  ClockState& s = S();
  int32_t hand = 0;
  if (s.ChronoState == CLOCK_CHRONO_RUNNING) {
    if (++s.ChronoSeconds > 59) {
      s.ChronoSeconds = 0;
      ++s.ChronoMinutes;
    }
    hand = s.ChronoSeconds;
  } else if (s.ChronoState == CLOCK_CHRONO_STOPPED) {
    hand = s.ChronoSeconds;
  }
  Publish(VAR_PTR, hand);
}

void OnUpdate() {
  if (!Powered()) {
    CLOCK_RefreshDisplay();
    return;
  }
  RefreshUtc();
  ClockState& s = S();
  if (Utc(UTC_SECONDS) == s.Seconds) return;
  s.Seconds = Utc(UTC_SECONDS);
  if (s.Mode == CLOCK_MODE_RUN) {
    FollowHost();
  } else {
    SetStep();
  }
  CLOCK_Time.Hours = s.Hours;
  CLOCK_Time.Minutes = s.Minutes;
  StepElapsedTime();
  StepChronometer();
  CLOCK_RefreshDisplay();
}

// Two numbers as "%02d%02d", each held to 0..99.
void FormatPair(std::array<char, kClockTextBytes>& text, int a, int b) {
  const auto two = [](int v) { return v < 0 ? 0 : v % 100; };
  std::snprintf(text.data(), text.size(), "%02d%02d", two(a), two(b));
}

// A number as "%4d", held to 0..9999.
void FormatFour(std::array<char, kClockTextBytes>& text, int v) {
  std::snprintf(text.data(), text.size(), "%4d", v < 0 ? 0 : v % 10000);
}

void PublishWindow(int first, const char* text) {
  for (int i = 0; i < 4; ++i) Publish(first + i, SYS_DigitWindowValue(text[i]));
}

void PublishSelectors() {
  Publish(VAR_ETA_SELECTOR, S().EtState);
  Publish(VAR_MODE_SELECTOR, S().Mode);
}

// Run mode again: the offsets that make the host's time the clock's.
void TakeOffsets() {
  ClockState& s = S();
  s.MinuteOffset = s.Minutes - Utc(UTC_MINUTES);
  s.HourOffset = s.Hours - Utc(UTC_HOURS);
  s.DayOffset = s.DayOfYear - Utc(UTC_DAY_OF_YEAR);
  s.YearOffset = s.Year - Utc(UTC_YEAR);
  SetDateFromDayOfYear();
}

}  // namespace

void CLOCK_RefreshDisplay() {
  ClockState& s = S();
  const bool date = s.DateShown != 0;
  if (s.Mode == CLOCK_MODE_RUN && date && s.Seconds % 2 != 0) {
    FormatFour(s.UpperText, s.Year);
  } else if (s.Mode == CLOCK_MODE_YEAR && date) {
    FormatFour(s.UpperText, s.Year);
  } else if (date) {
    FormatPair(s.UpperText, s.Day, s.Month);
  } else {
    FormatPair(s.UpperText, s.Hours, s.Minutes);
  }
  if (s.ChronoState > CLOCK_CHRONO_RESET) {
    FormatFour(s.LowerText, s.ChronoMinutes);
  } else if (s.EtState != 0 && s.EtHours == 0 && s.EtMinutes == 0 && s.EtSeconds == 0) {
    std::snprintf(s.LowerText.data(), s.LowerText.size(), "    ");
  } else {
    FormatPair(s.LowerText, s.EtHours, s.EtMinutes);
  }
  static constexpr char kBlank[] = "    ";
  const bool powered = Powered();
  PublishWindow(VAR_UP_DISP_0, powered ? s.UpperText.data() : kBlank);
  PublishWindow(VAR_LO_DISP_0, powered ? s.LowerText.data() : kBlank);
}

void CLOCK_ResetOffsets() {
  ClockState& s = S();
  s.HourOffset = s.MinuteOffset = s.DayOffset = s.YearOffset = 0;
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t CLOCK_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("CLOCK install...");
      gFirstOfficerSeat = FS_GaugeParameterChar(gauge, kSeatOption) == '1';
      SYS_RegisterNamedVars(kVarNames, gVarIds);
      PublishSelectors();
      break;
    case PANEL_SERVICE_PRE_UPDATE: OnUpdate(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

int32_t CLOCK_DateButton(MousePoint*, uint32_t) {
  SYS_Toggle(S().DateShown);
  CLOCK_RefreshDisplay();
  return 1;
}

int32_t CLOCK_ChrButton(MousePoint*, uint32_t) {
  ClockState& s = S();
  if (++s.ChronoState > CLOCK_CHRONO_STOPPED) {
    s.ChronoState = CLOCK_CHRONO_RESET;
    s.ChronoMinutes = s.ChronoSeconds = 0;
    Publish(VAR_PTR, 0);
  }
  CLOCK_RefreshDisplay();
  return 1;
}

int32_t CLOCK_EtSelectorRight(MousePoint*, uint32_t mouseFlags) {
  ClockState& s = S();
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0) {
    SND_Play(kSoundSelector, 0);
    ++s.EtState;
    Publish(VAR_ETA_SELECTOR, s.EtState);
    if (s.EtState >= kEtReset) {
      s.EtState = 1;
      s.EtHours = s.EtMinutes = s.EtSeconds = 0;
    }
  } else if ((mouseFlags & MOUSE_LEFTRELEASE) != 0) {
    Publish(VAR_ETA_SELECTOR, s.EtState);
    SND_Play(kSoundSelector, 0);
  }
  CLOCK_RefreshDisplay();
  return 1;
}

int32_t CLOCK_EtSelectorLeft(MousePoint*, uint32_t) {
  ClockState& s = S();
  if (s.EtState > 0) {
    --s.EtState;
    SND_Play(kSoundSelector, 0);
  }
  CLOCK_RefreshDisplay();
  Publish(VAR_ETA_SELECTOR, s.EtState);
  return 1;
}

int32_t CLOCK_ModeSelectorLeft(MousePoint*, uint32_t) {
  ClockState& s = S();
  if (s.Mode > CLOCK_MODE_RUN) {
    --s.Mode;
    SND_Play(kSoundSelector, 0);
  }
  if (s.Mode == CLOCK_MODE_RUN) TakeOffsets();
  CLOCK_RefreshDisplay();
  Publish(VAR_MODE_SELECTOR, s.Mode);
  return 1;
}

int32_t CLOCK_ModeSelectorRight(MousePoint*, uint32_t) {
  ClockState& s = S();
  if (s.Mode < CLOCK_MODE_HOURS) {
    ++s.Mode;
    SND_Play(kSoundSelector, 0);
  }
  CLOCK_RefreshDisplay();
  Publish(VAR_MODE_SELECTOR, s.Mode);
  return 1;
}
