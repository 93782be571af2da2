// WholeNumber: a decimal integer read from text, as std::from_chars reads one in base 10 (an
// optional '-' for a signed type, then digits; nothing else, no blanks, no '+'), without its code
// for every base, which the browser build would download.
#pragma once

#include <limits>
#include <type_traits>

namespace engine::json {

// Reads the integer at [first, last) into out and returns where it ends, or nullptr (out left as
// it was) when no digits start there or the number does not fit T.
template <class T>
const char* ReadWholeNumber(const char* first, const char* last, T& out) {
  using Unsigned = std::make_unsigned_t<T>;
  const bool negative = std::is_signed_v<T> && first != last && *first == '-';
  const char* p = first + (negative ? 1 : 0);
  // The largest magnitude the sign allows: one more below zero than above it.
  const Unsigned limit =
      static_cast<Unsigned>(std::numeric_limits<T>::max()) + (negative ? 1u : 0u);
  Unsigned magnitude = 0;
  const char* digits = p;
  bool fits = true;
  for (; p != last && *p >= '0' && *p <= '9'; ++p) {
    const auto digit = static_cast<Unsigned>(*p - '0');
    if (magnitude > (limit - digit) / 10) fits = false;
    magnitude = static_cast<Unsigned>(magnitude * 10 + digit);
  }
  if (p == digits || !fits) return nullptr;
  out = negative ? static_cast<T>(Unsigned{0} - magnitude) : static_cast<T>(magnitude);
  return p;
}

}  // namespace engine::json
