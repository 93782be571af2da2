#include "engine/json/Decimal.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "engine/json/WholeNumber.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <cstdio>
#include <cstdlib>
#include <string>
#endif

namespace engine::json {

int DigitsOfDecimalText(const char* text, char (&digits)[24], int& point) {
  int count = 0, beforePoint = 0, exponent = 0;
  bool seenPoint = false, leading = true;
  const char* p = text;
  for (; *p && *p != 'e'; ++p) {
    if (*p == '.') {
      seenPoint = true;
      continue;
    }
    if (leading && *p == '0') {  // 0.000123: each zero after the point moves it
      if (seenPoint) --beforePoint;
      continue;
    }
    leading = false;
    if (!seenPoint) ++beforePoint;
    if (count < 17) digits[count++] = *p;
  }
  if (*p == 'e') ReadWholeNumber(p + (p[1] == '+' ? 2 : 1), p + std::strlen(p), exponent);
  point = beforePoint + exponent;
  while (count > 1 && digits[count - 1] == '0') --count;
  return count;
}

#ifdef __EMSCRIPTEN__

namespace {

// clang-format off
EM_JS(double, prismhop_parse_decimal, (const char* text, int length), {
  return Number(UTF8ToString(text, length));
});

// The first of d.toPrecision(from), (from + 1), ... 17 that reads back as d: toPrecision rounds the
// exact value, halfway cases up, as the native writer does.
EM_JS(void, prismhop_round_trip_precision, (double d, int from, char* out, int size), {
  for (var p = from; ; ++p) {
    var s = d.toPrecision(p);
    if (p >= 17 || Number(s) === d) return stringToUTF8(s, out, size);
  }
});
// clang-format on

}  // namespace

double ParseDecimal(std::string_view text) {
  return prismhop_parse_decimal(text.data(), static_cast<int>(text.size()));
}

int ShortestDigits(double d, char (&digits)[24], int& point) {
  char text[64];
  prismhop_round_trip_precision(d, d < std::numeric_limits<double>::min() ? 1 : 15, text,
                                sizeof text);
  return DigitsOfDecimalText(text, digits, point);
}

#else

double ParseDecimal(std::string_view text) {
  // strtod wants a terminated copy; numbers are short, but nothing stops a long one.
  const std::string copy(text);
  return std::strtod(copy.c_str(), nullptr);
}

// The shortest digits that read back as d (finite, above 0), and where the decimal point goes:
// d = 0.digits * 10^point. A shortest form of up to 15 digits is what rounding to 15 digits gives
// (two 15-digit decimals lie further apart than a double's rounding step), so only 15, 16 and 17
// digits need trying; 17 always read back. Subnormal doubles have fewer digits of precision and
// try every length. Rounding is to nearest with halfway cases rounded up, as the files have always
// been written (2.111f is 2.1110000610351563, not ...562).
int ShortestDigits(double d, char (&digits)[24], int& point) {
  // 40 digits, enough to round to 17 or fewer from.
  char text[64];
  std::snprintf(text, sizeof text, "%.39e", d);
  char all[40];
  int count = 0;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') all[count++] = *p;
  }
  int exponent = 0;
  ReadWholeNumber(p + (p[1] == '+' ? 2 : 1), text + std::strlen(text), exponent);
  char candidate[32];
  for (int precision = d < std::numeric_limits<double>::min() ? 1 : 15;; ++precision) {
    std::memcpy(digits, all, static_cast<std::size_t>(precision));
    point = exponent + 1;
    if (all[precision] >= '5') {
      int i = precision - 1;
      for (; i >= 0 && digits[i] == '9'; --i) digits[i] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits[0] = '1';  // 9.99 rounded up to 10.0
        ++point;
      }
    }
    count = precision;
    while (count > 1 && digits[count - 1] == '0') --count;
    if (precision == 17) return count;
    // Read back as "0.DIGITSe<point>".
    std::memcpy(candidate, "0.", 2);
    std::memcpy(candidate + 2, digits, static_cast<std::size_t>(count));
    candidate[2 + count] = 'e';
    *std::to_chars(candidate + 3 + count, candidate + sizeof candidate - 1, point).ptr = '\0';
    if (std::strtod(candidate, nullptr) == d) return count;
  }
}

#endif

}  // namespace engine::json
