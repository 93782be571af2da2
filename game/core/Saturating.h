// Saturating int arithmetic for every count the game keeps: scores, combos, diamonds, levels, the
// game count, notification ids. A stored value can sit anywhere up to the top of the int range (an
// old save, a hand-edited file), and a sum past either end must stop there rather than wrap to the
// other sign (a signed overflow is undefined behaviour, and the debug build traps on it).
#pragma once

#include <limits>

namespace game {

// a + b, held at INT_MAX or INT_MIN when the true sum lies beyond.
constexpr int SaturatingAdd(int a, int b) noexcept {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

// v + 1, staying at INT_MAX.
constexpr int SaturatingIncrement(int v) noexcept {
  return SaturatingAdd(v, 1);
}

// a * b, held at INT_MAX or INT_MIN (by the sign of the true product) when it lies beyond.
constexpr int SaturatingMultiply(int a, int b) noexcept {
  int product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return (a < 0) == (b < 0) ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace game
