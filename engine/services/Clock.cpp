#include "engine/services/Clock.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <ctime>
#endif

namespace engine {

DateTime Clock::Now() const {
  return fixed_ ? *fixed_ : SystemNow();
}

#ifdef __EMSCRIPTEN__

namespace {
// The browser's local wall clock: year, month (1-12), day, hour, minute, second. Asked of the page
// directly, as the C library's local time would ask it, without the time zone and environment
// emulation that comes with the C library's.
// clang-format off
EM_JS(void, prismhop_local_now, (int* fields), {
  var d = new Date();
  var f = fields >> 2;
  HEAP32[f] = d.getFullYear();
  HEAP32[f + 1] = d.getMonth() + 1;
  HEAP32[f + 2] = d.getDate();
  HEAP32[f + 3] = d.getHours();
  HEAP32[f + 4] = d.getMinutes();
  HEAP32[f + 5] = d.getSeconds();
});
// clang-format on
}  // namespace

DateTime Clock::SystemNow() {
  int f[6] = {};
  prismhop_local_now(f);
  return DateTime::Make(f[0], f[1], f[2], f[3], f[4], f[5]);
}

#else

DateTime Clock::SystemNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return DateTime::FromSecondsSinceEpoch(now);
  // A leap second (tm_sec 60) rolls over into the next minute.
  return DateTime::Make(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

#endif

}  // namespace engine
