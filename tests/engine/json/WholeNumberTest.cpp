// Whole numbers from text read exactly as std::from_chars reads them in base 10: the same value,
// the same end, and the same refusals (no digits, a '+', a blank, a number too big for the type).
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>

#include "engine/json/WholeNumber.h"

namespace engine::json {
namespace {

template <class T>
void ExpectAsFromChars(const char* text) {
  const char* last = text + std::strlen(text);
  T want = 42;  // what a refusal leaves
  T got = 42;
  const auto [wantEnd, ec] = std::from_chars(text, last, want);
  const char* gotEnd = ReadWholeNumber(text, last, got);
  EXPECT_EQ(gotEnd, ec == std::errc() ? wantEnd : nullptr);
  EXPECT_EQ(got, want);
}

TEST(WholeNumber, ReadsAsFromCharsDoes) {
  const char* texts[] = {"0",
                         "7",
                         "-7",
                         "-0",
                         "007",
                         "12ab",
                         "1.5",
                         "1e5",
                         "2147483647",
                         "2147483648",
                         "-2147483648",
                         "-2147483649",
                         "9223372036854775807",
                         "9223372036854775808",
                         "-9223372036854775808",
                         "-9223372036854775809",
                         "99999999999999999999999",
                         "",
                         "-",
                         "--1",
                         "+5",
                         " 5"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    ExpectAsFromChars<std::int32_t>(text);
    ExpectAsFromChars<std::int64_t>(text);
    ExpectAsFromChars<unsigned>(text);
  }
}

}  // namespace
}  // namespace engine::json
