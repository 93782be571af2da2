#include "engine/services/Clock.h"

#include <ctime>

namespace engine {

DateTime Clock::Now() const {
  return fixed_ ? *fixed_ : SystemNow();
}

DateTime Clock::SystemNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return DateTime::FromSecondsSinceEpoch(now);
  // A leap second (tm_sec 60) rolls over into the next minute.
  return DateTime::Make(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

}  // namespace engine
