// DateTime: a calendar date and time of day as the local wall clock shows it, without a time zone.
//
// Arithmetic is plain calendar arithmetic (proleptic Gregorian, every day 24 hours long), the way
// reminders are reasoned about: "19:00 on the 3rd day after today" is
// Date().AddDays(3).AddHours(19) whatever daylight saving does in between. Turning a wall-clock
// value into an instant is the job of whichever platform facility finally fires at it.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace engine {

struct DateTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;

  // Fields out of range roll over (month 13 is January of the next year, hour 24 the next day).
  static DateTime Make(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  // Wall-clock seconds since 1970-01-01 00:00:00 and back.
  static DateTime FromSecondsSinceEpoch(std::int64_t seconds);
  std::int64_t secondsSinceEpoch() const;

  // The same day at 00:00:00.
  DateTime Date() const { return Make(year, month, day); }
  DateTime AddSeconds(std::int64_t seconds) const;
  DateTime AddMinutes(std::int64_t minutes) const { return AddSeconds(minutes * 60); }
  DateTime AddHours(std::int64_t hours) const { return AddSeconds(hours * 3600); }
  DateTime AddDays(std::int64_t days) const { return AddSeconds(days * 86400); }
  // Seconds from this value to later (negative when later is earlier).
  std::int64_t SecondsUntil(const DateTime& later) const {
    return later.secondsSinceEpoch() - secondsSinceEpoch();
  }
  // 0 = Sunday .. 6 = Saturday.
  int dayOfWeek() const;

  // "2024-03-01 19:00:00"
  std::string ToString() const;

  // Compared as moments, so an unnormalised value (hour 24) equals its rolled-over form.
  friend std::strong_ordering operator<=>(const DateTime& a, const DateTime& b) {
    return a.secondsSinceEpoch() <=> b.secondsSinceEpoch();
  }
  friend bool operator==(const DateTime& a, const DateTime& b) {
    return a.secondsSinceEpoch() == b.secondsSinceEpoch();
  }
};

}  // namespace engine
