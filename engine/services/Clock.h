// Clock: "now" on the local wall clock, for the few things that follow the calendar (reminders at
// 19:00). Frame timing never reads it; that comes from Time.
//
// It reads the system's local time unless fixed; tests fix it to a chosen moment and move it on.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/services/DateTime.h"

namespace engine {

class Clock {
 public:
  DateTime Now() const;

  void SetFixed(const DateTime& now) { fixed_ = now; }
  // Fixes the clock at Now() + seconds (so a system clock becomes fixed).
  void Advance(std::int64_t seconds) { fixed_ = Now().AddSeconds(seconds); }
  void UseSystemTime() { fixed_.reset(); }
  bool fixed() const { return fixed_.has_value(); }

  static DateTime SystemNow();

 private:
  std::optional<DateTime> fixed_;
};

}  // namespace engine
