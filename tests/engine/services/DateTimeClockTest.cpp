// Calendar arithmetic for reminders, and the settable wall clock.
#include <gtest/gtest.h>

#include "engine/services/Clock.h"
#include "engine/services/DateTime.h"

namespace engine::testing {
namespace {

// A day-by-day calendar walk from 1899 to 2101 agrees with the conversion both ways.
TEST(DateTime, AgreesWithAPlainCalendarWalk) {
  // The full Gregorian leap rule matters, because the walk crosses both kinds of century year:
  // 1900 has 28 days in February and 2000 has 29.
  const auto daysIn = [](int y, int m) {
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
  };
  int y = 1899, m = 1, d = 1;
  // Starting before 1970 makes the first seconds negative, so the conversion is also tried below
  // zero.
  std::int64_t seconds = DateTime::Make(y, m, d).secondsSinceEpoch();
  while (y < 2101) {
    const DateTime t = DateTime::FromSecondsSinceEpoch(seconds);
    ASSERT_EQ(t.ToString(), DateTime::Make(y, m, d).ToString());
    ASSERT_EQ(t.secondsSinceEpoch(), seconds);
    seconds += 86400;
    // Moves on one day with carries: after 31 December d becomes 32, so it returns to 1, m becomes
    // 13 and returns to 1, and the year goes up.
    if (++d > daysIn(y, m)) {
      d = 1;
      if (++m > 12) m = 1, ++y;
    }
  }
  EXPECT_EQ(DateTime::Make(1970, 1, 1).secondsSinceEpoch(), 0);
  // Thursday as 4 and Friday as 5 mean that Monday is 1.
  EXPECT_EQ(DateTime::Make(1970, 1, 1).dayOfWeek(), 4);  // a Thursday
  EXPECT_EQ(DateTime::Make(2024, 3, 1).dayOfWeek(), 5);  // a Friday
}

TEST(DateTime, FieldsOutOfRangeRollOver) {
  struct Case {
    DateTime in;
    const char* expected;
  };
  // The inputs keep their fields as written. Month 0 is the December before, day 0 the last day of
  // the previous month, and 75 minutes carry one hour.
  const Case cases[] = {
      {{2023, 13, 1}, "2024-01-01 00:00:00"},
      {{2024, 0, 15}, "2023-12-15 00:00:00"},
      {{2024, 3, 0}, "2024-02-29 00:00:00"},
      {{2023, 2, 29}, "2023-03-01 00:00:00"},
      {{2024, 12, 31, 24}, "2025-01-01 00:00:00"},
      {{2024, 1, 1, 0, 0, -1}, "2023-12-31 23:59:59"},
      {{2024, 5, 10, 19, 75, 0}, "2024-05-10 20:15:00"},
  };
  for (const Case& c : cases) {
    const DateTime rolled =
        DateTime::Make(c.in.year, c.in.month, c.in.day, c.in.hour, c.in.minute, c.in.second);
    EXPECT_EQ(rolled.ToString(), c.expected);
    EXPECT_EQ(rolled, c.in);  // compared as moments
  }
}

// "19:00 on the n-th day after today" counts calendar days, whatever the time now.
TEST(DateTime, ReminderTimesCountCalendarDays) {
  struct Case {
    DateTime now;
    int days;
    const char* fire;
    // Worked out by hand: from 20:00 to 19:00 the next day is 4 + 19 = 23 hours.
    std::int64_t hoursAway;
  };
  const Case cases[] = {
      {{2024, 5, 10, 20, 0, 0}, 1, "2024-05-11 19:00:00", 23},
      {{2024, 5, 10, 8, 0, 0}, 1, "2024-05-11 19:00:00", 35},
      {{2024, 12, 31, 23, 0, 0}, 1, "2025-01-01 19:00:00", 20},
      {{2024, 2, 28, 19, 0, 0}, 1, "2024-02-29 19:00:00", 24},
      {{2024, 1, 1, 0, 0, 0}, 90, "2024-03-31 19:00:00", 90 * 24 + 19},
  };
  for (const Case& c : cases) {
    // Date() drops the time of day first. Without it, 10 May 20:00 plus one day and 19 hours would
    // give 12 May 15:00 instead of 11 May 19:00.
    const DateTime fire = c.now.Date().AddDays(c.days).AddHours(19);
    EXPECT_EQ(fire.ToString(), c.fire);
    EXPECT_EQ(c.now.SecondsUntil(fire), c.hoursAway * 3600);
  }
}

TEST(Clock, ReadsTheSystemUntilFixedAndMovesOnWhenAdvanced) {
  Clock clock;
  EXPECT_FALSE(clock.fixed());
  const DateTime system = clock.Now();
  EXPECT_GE(system.year, 2024);
  // The clock may tick between the two readings, so they are not compared for equality.
  EXPECT_LT(system.SecondsUntil(Clock::SystemNow()), 5);

  clock.SetFixed({2024, 5, 10, 20, 0, 0});
  EXPECT_EQ(clock.Now().ToString(), "2024-05-10 20:00:00");
  // Four hours from 20:00 lands exactly on midnight, so the date has to change too.
  clock.Advance(4 * 3600);
  EXPECT_EQ(clock.Now().ToString(), "2024-05-11 00:00:00");
  clock.UseSystemTime();
  EXPECT_FALSE(clock.fixed());
  EXPECT_LT(system.SecondsUntil(clock.Now()), 5);
}

}  // namespace
}  // namespace engine::testing
