// The clock: its dates, following the host's UTC with the offsets carried across hours, days
// and years, the DATE key, setting it and running on with the set time, the elapsed time, the
// chronometer and its hand, power, refused host values, and the time the flight management reads.
#include <gtest/gtest.h>

#include <string>

#include "guidance/clock.h"
#include "guidance/cockpit_radio_bench.h"

using paneltest::Shows;
using radiotest::PanelBench;

namespace {

constexpr int kDate = 65, kChr = 66, kEtRight = 67, kEtLeft = 68, kModeLeft = 69, kModeRight = 70;
constexpr int kFramesPerSecond = 18;

class Clock : public ::testing::Test {
 protected:
  Clock() : panel_(radiotest::PanelWithSounds()) {
    panel_->bench().host().SetUtc(2031, 160, 12, 0, 0);  // 9 June 2031
    panel_->start();
    radiotest::PowerEveryBus(*panel_);
    seconds(1);
  }
  // The host's UTC moves to `hour`:`minute`:00 of day `dayOfYear` of `year`, and the clock sees
  // it at the next new second.
  void utc(int year, int dayOfYear, int hour, int minute) {
    panel_->bench().host().SetUtc(year, dayOfYear, hour, minute, 0);
    seconds(1);
  }
  void seconds(int count) { panel_->frames(count * kFramesPerSecond); }
  std::array<int, 4> upper() const { return panel_->digits("CLOCK_UpDisp_"); }
  std::array<int, 4> lower() const { return panel_->digits("CLOCK_LoDisp_"); }
  // Runs frames until the host's seconds are even (true) or odd.
  void toSecondParity(bool even) {
    for (int i = 0; i < kFramesPerSecond * 2 && (CLOCK_State.Seconds % 2 == 0) != even; ++i) panel_->frames(1);
  }
  std::unique_ptr<PanelBench> panel_;
};

TEST(ClockDates, MonthLengthsLeapYearsAndBothConversions) {
  struct MonthCase {
    int month, year, days;
  };
  const MonthCase kMonths[] = {{2, 2024, 29}, {2, 2023, 28}, {2, 1900, 28}, {2, 2100, 28},
                               {2, 2000, 29}, {4, 2023, 30}, {12, 2023, 31}, {1, 2100, 31}};
  for (const MonthCase& c : kMonths) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.year);
    EXPECT_EQ(CLOCK_DaysInMonth(c.month, c.year), c.days);
  }
  struct DateCase {
    int dayOfYear, year, day, month;
  };
  const DateCase kDates[] = {
      {61, 2024, 1, 3}, {60, 2024, 29, 2}, {60, 2023, 1, 3}, {1, 2023, 1, 1}, {366, 2024, 31, 12}, {365, 2023, 31, 12},
      {61, 2000, 1, 3}, {60, 1900, 1, 3},  {60, 2100, 1, 3},
  };
  for (const DateCase& c : kDates) {
    SCOPED_TRACE(testing::Message() << "day " << c.dayOfYear << " of " << c.year);
    int day = 0, month = 0;
    CLOCK_DateFromDayOfYear(day, month, c.dayOfYear, 0, c.year);
    EXPECT_EQ(day, c.day);
    EXPECT_EQ(month, c.month);
    int dayOfYear = 0;
    EXPECT_EQ(CLOCK_DayOfYearFromDate(dayOfYear, c.month, c.day, c.year), c.dayOfYear);
    EXPECT_EQ(dayOfYear, c.dayOfYear);
  }
  int day = 0, month = 0;
  CLOCK_DateFromDayOfYear(day, month, 360, 10, 2023);  // past the year's end: into the next
  EXPECT_EQ(day, 5);
  EXPECT_EQ(month, 1);
}

TEST_F(Clock, FollowsTheHostsUtcAndShowsTheDateAndTodaysYearInTurn) {
  EXPECT_EQ(upper(), Shows("1200"));
  EXPECT_EQ(CLOCK_Time.Hours, 12);
  EXPECT_EQ(CLOCK_Time.Minutes, 0);
  EXPECT_EQ(CLOCK_TimeWord(), 12 * 256);
  seconds(60);
  EXPECT_EQ(upper(), Shows("1201"));
  EXPECT_EQ(CLOCK_Time.Minutes, 1);

  panel_->click(kDate);
  toSecondParity(true);
  EXPECT_EQ(upper(), Shows("0906"));  // day, month
  toSecondParity(false);
  EXPECT_EQ(upper(), Shows("2031"));  // a year after 2015 is shown as it is
  panel_->click(kDate);
  EXPECT_EQ(upper(), Shows("1201"));
}

TEST_F(Clock, SettingKeepsTheSetTimeOnceBackInRunAndOffsetsCarry) {
  utc(2031, 160, 12, 55);
  panel_->click(kModeRight).click(kModeRight);  // set minutes
  EXPECT_EQ(panel_->var("CLOCK_MODE_Selector"), 2.0);
  EXPECT_EQ(PanelBench::plays(47), 2);
  seconds(10);
  EXPECT_EQ(upper(), Shows("1205"));  // the minutes wrap on their own while set
  panel_->click(kModeLeft).click(kModeLeft);
  EXPECT_EQ(panel_->var("CLOCK_MODE_Selector"), 0.0);
  seconds(2);
  EXPECT_EQ(upper(), Shows("1205"));
  seconds(60);
  EXPECT_EQ(upper(), Shows("1206"));  // running on with the host

  // Clock 50 minutes behind the host: the hour and the day are borrowed.
  utc(2031, 1, 0, 20);
  EXPECT_EQ(upper(), Shows("2330"));
  EXPECT_EQ(CLOCK_State.DayOfYear, 365);
  EXPECT_EQ(CLOCK_State.Year, 2030);
  EXPECT_EQ(CLOCK_State.Day, 31);
  EXPECT_EQ(CLOCK_State.Month, 12);
}

TEST_F(Clock, AForwardOffsetCarriesIntoTheNextHourDayAndYear) {
  utc(2031, 160, 12, 0);
  panel_->click(kModeRight).click(kModeRight);
  seconds(10);
  panel_->click(kModeLeft).click(kModeLeft);
  ASSERT_EQ(CLOCK_State.MinuteOffset, 10);
  struct Case {
    int year, dayOfYear, hour, minute;
    const char* time;
    int day, month, clockYear;
  };
  const Case kCases[] = {
      {2031, 160, 12, 55, "1305", 9, 6, 2031},   // minute 55 + 10: the next hour
      {2031, 365, 23, 55, "0005", 1, 1, 2032},   // into the next day and year
      {2032, 366, 23, 50, "0000", 1, 1, 2033},   // 31 December of a leap year
      {2032, 59, 23, 59, "0009", 29, 2, 2032},   // 28 February into the leap day
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.time);
    utc(c.year, c.dayOfYear, c.hour, c.minute);
    EXPECT_EQ(upper(), Shows(c.time));
    EXPECT_EQ(CLOCK_State.Day, c.day);
    EXPECT_EQ(CLOCK_State.Month, c.month);
    EXPECT_EQ(CLOCK_State.Year, c.clockYear);
  }
  CLOCK_ResetOffsets();
  seconds(1);
  EXPECT_EQ(upper(), Shows("2359"));
}

TEST_F(Clock, SettingTheYearWrapsFrom2099To2000AndTheDateCountsWithinItsRange) {
  panel_->click(kDate).click(kModeRight);  // set the year, date shown
  CLOCK_State.Year = 2098;
  seconds(1);
  EXPECT_EQ(upper(), Shows("2099"));
  seconds(1);
  EXPECT_EQ(upper(), Shows("2000"));
  panel_->click(kModeRight);  // months
  CLOCK_State.Month = 12;
  seconds(1);
  EXPECT_EQ(CLOCK_State.Month, 1);
  panel_->click(kModeRight);  // days
  CLOCK_State.Month = 2;
  CLOCK_State.Day = 28;
  seconds(1);
  EXPECT_EQ(CLOCK_State.Day, 29);  // 2000 is a leap year
  EXPECT_EQ(CLOCK_State.DayOfYear, 60);
  EXPECT_EQ(upper(), Shows("2902"));
  seconds(1);
  EXPECT_EQ(CLOCK_State.Day, 1);
  panel_->click(kModeLeft).click(kModeLeft).click(kModeLeft);
  EXPECT_EQ(CLOCK_State.YearOffset, 2000 - 2031);
  seconds(3);
  EXPECT_EQ(CLOCK_State.Year, 2000);
  EXPECT_EQ(CLOCK_State.Month, 2);
  EXPECT_EQ(CLOCK_State.Day, 1);
}

TEST_F(Clock, ElapsedTimeRunsHoldsResetsAndWrapsAt100Hours) {
  EXPECT_EQ(lower(), Shows("0000"));
  CLOCK_State.EtHours = 99;
  CLOCK_State.EtMinutes = 59;
  CLOCK_State.EtSeconds = 58;
  seconds(1);
  EXPECT_EQ(lower(), Shows("9959"));
  seconds(1);
  EXPECT_EQ(lower(), Shows("0000"));
  seconds(60);
  EXPECT_EQ(lower(), Shows("0001"));

  panel_->click(kEtRight);  // HOLD
  EXPECT_EQ(panel_->var("CLOCK_ETA_Selector"), 1.0);
  seconds(120);
  EXPECT_EQ(lower(), Shows("0001"));
  panel_->click(kEtRight);  // RESET, held
  EXPECT_EQ(panel_->var("CLOCK_ETA_Selector"), 2.0);
  EXPECT_EQ(lower(), Shows("    "));  // held at zero: blank
  panel_->click(kEtRight, paneltest::kLeftRelease);
  EXPECT_EQ(panel_->var("CLOCK_ETA_Selector"), 1.0);
  panel_->click(kEtLeft);  // RUN
  EXPECT_EQ(panel_->var("CLOCK_ETA_Selector"), 0.0);
  EXPECT_EQ(lower(), Shows("0000"));
  EXPECT_EQ(PanelBench::plays(47), 4);
}

TEST_F(Clock, ChronometerRunsStopsAndResetsWithItsHand) {
  panel_->click(kChr);
  seconds(5);
  const double hand = panel_->var("CLOCK_PTR");
  EXPECT_GE(hand, 4.0);
  EXPECT_LE(hand, 6.0);
  EXPECT_EQ(lower(), Shows("   0"));
  seconds(60);
  EXPECT_EQ(lower(), Shows("   1"));
  panel_->click(kChr);  // stopped
  const double stopped = panel_->var("CLOCK_PTR");
  seconds(3);
  EXPECT_EQ(panel_->var("CLOCK_PTR"), stopped);
  EXPECT_EQ(lower(), Shows("   1"));
  panel_->click(kChr);  // reset
  EXPECT_EQ(panel_->var("CLOCK_PTR"), 0.0);
  EXPECT_EQ(CLOCK_State.ChronoMinutes, 0);
  EXPECT_EQ(CLOCK_State.ChronoSeconds, 0);
  EXPECT_EQ(lower(), Shows("0001"));  // the elapsed time again
}

TEST_F(Clock, RefusesHostValuesOutOfRangeAndKeepsTheLast) {
  utc(0, 160, 12, 30);  // year 0
  EXPECT_EQ(CLOCK_State.Year, 2031);
  EXPECT_EQ(upper(), Shows("1230"));
  EXPECT_EQ(panel_->logLines("CLOCK: host token 9 value 0 refused"), 1);
}

TEST(ClockUnpowered, ShowsBlankWindows) {
  auto panel = radiotest::PanelWithSounds();
  panel->start();
  panel->frames(2 * kFramesPerSecond);
  EXPECT_EQ(panel->digits("CLOCK_UpDisp_"), Shows("    "));
  EXPECT_EQ(panel->digits("CLOCK_LoDisp_"), Shows("    "));
}

}  // namespace

namespace {

// On the first officer's seat the clock hangs on DC bus 2, not DC bus 1.
TEST(ClockPower, TheFirstOfficersClockNeedsDcBus2) {
  auto panel = radiotest::PanelWithSounds(paneltest::Seat::FirstOfficer);
  panel->start();
  panel->allBuses();
  if (ELEC_DcBus1Powered == 0) panel->click(radiotest::kTru1Switch);
  if (ELEC_DcBus2Powered != 0) panel->click(radiotest::kTru2Switch);
  panel->frames(2 * kFramesPerSecond);
  ASSERT_NE(ELEC_DcBus1Powered, 0);
  ASSERT_EQ(ELEC_DcBus2Powered, 0);
  EXPECT_EQ(panel->digits("CLOCK_UpDisp_"), Shows("    "));
  panel->click(radiotest::kTru2Switch).frames(2 * kFramesPerSecond);
  ASSERT_NE(ELEC_DcBus2Powered, 0);
  EXPECT_NE(panel->digits("CLOCK_UpDisp_"), Shows("    "));
}

}  // namespace
