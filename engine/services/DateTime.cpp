#include "engine/services/DateTime.h"

#include <cstddef>

namespace engine {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days from 1970-01-01 to year-month-day (month 1..12), in the proleptic Gregorian calendar; the
// era-based method counts 400-year eras from March 1st so the leap day falls at the end of a year.
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = FloorDiv(y, 400);
  const std::int64_t yoe = y - era * 400;                                   // [0, 399]
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;  // [0, 365]
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;           // [0, 146096]
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = FloorDiv(z, 146097);
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

}  // namespace

DateTime DateTime::Make(int year, int month, int day, int hour, int minute, int second) {
  return FromSecondsSinceEpoch(
      DateTime{year, month, day, hour, minute, second}.secondsSinceEpoch());
}

DateTime DateTime::FromSecondsSinceEpoch(std::int64_t seconds) {
  const std::int64_t days = FloorDiv(seconds, kSecondsPerDay);
  const std::int64_t rest = seconds - days * kSecondsPerDay;
  DateTime t;
  std::int64_t y = 0;
  CivilFromDays(days, y, t.month, t.day);
  t.year = static_cast<int>(y);
  t.hour = static_cast<int>(rest / 3600);
  t.minute = static_cast<int>(rest % 3600 / 60);
  t.second = static_cast<int>(rest % 60);
  return t;
}

// Out-of-range fields count on linearly (day 0 is the last day of the month before), which is
// what lets Make roll them over.
std::int64_t DateTime::secondsSinceEpoch() const {
  const std::int64_t monthIndex = std::int64_t{month} - 1;
  const std::int64_t yearCarry = FloorDiv(monthIndex, 12);
  const std::int64_t days =
      DaysFromCivil(year + yearCarry, monthIndex - yearCarry * 12 + 1, 1) + day - 1;
  return days * kSecondsPerDay + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
}

DateTime DateTime::AddSeconds(std::int64_t seconds) const {
  return FromSecondsSinceEpoch(secondsSinceEpoch() + seconds);
}

int DateTime::dayOfWeek() const {
  const std::int64_t days = FloorDiv(secondsSinceEpoch(), kSecondsPerDay);
  // 1970-01-01 was a Thursday.
  return static_cast<int>(((days + 4) % 7 + 7) % 7);
}

std::string DateTime::ToString() const {
  // "YYYY-MM-DD hh:mm:ss", each field zero-padded to its width (by hand: the browser build leaves
  // printf out).
  std::string out;
  const auto field = [&out](int value, int width, char after) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) out += '-';  // inside the width, as printf counts it
    const std::size_t room = static_cast<std::size_t>(width - (value < 0 ? 1 : 0));
    if (digits.size() < room) out.append(room - digits.size(), '0');
    out += digits;
    if (after) out += after;
  };
  field(year, 4, '-');
  field(month, 2, '-');
  field(day, 2, ' ');
  field(hour, 2, ':');
  field(minute, 2, ':');
  field(second, 2, 0);
  return out;
}

}  // namespace engine
