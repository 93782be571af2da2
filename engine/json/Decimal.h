// Decimal: the two conversions between doubles and decimal text the JSON reader and writer need.
// Natively they are the C library's (strtod, printf); the browser build has the page's own
// (Number and toPrecision), which are exact too and keep the C library's number formatting and
// parsing code, a tenth of the download, out of the wasm.
#pragma once

#include <string_view>

namespace engine::json {

// The double nearest to a JSON number's text (infinite when out of range).
double ParseDecimal(std::string_view text);

// The shortest digits that read back as d (finite, above 0), and where the decimal point goes:
// d = 0.digits * 10^point. Returns how many digits (no trailing zeros, at most 17).
int ShortestDigits(double d, char (&digits)[24], int& point);

// The digits and the point (as ShortestDigits gives them) of a positive decimal's text, in fixed or
// exponential notation ("2.111", "0.000123", "1.5e-7"; at most 17 digits kept): how the browser
// build reads what the page's toPrecision wrote.
int DigitsOfDecimalText(const char* text, char (&digits)[24], int& point);

}  // namespace engine::json
