// The JSON reader and writer: exactly RFC 8259 in, compact sorted text out, never a throw.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "engine/json/Decimal.h"
#include "engine/json/Json.h"

namespace engine::json {
namespace {

// Nested(2) gives "[[]]", well-formed text whose depth is the number of opening brackets.
std::string Nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

// Offsets count bytes from 0. Text that ends too soon is reported at its length, and an error
// inside it at the offending byte or at the start of the offending item. The repeated key in
// {"a":1,"a":2} is reported at 7, its opening quote, and a number out of range at its first
// character. For nesting, the brackets at bytes 0 to 63 are accepted and the one at byte 64 is too
// many.
TEST(JsonRead, MalformedDocumentsSayWhatIsWrongAndAtWhichByte) {
  struct Case {
    // A std::string rather than a char pointer, because one case contains a NUL byte and needs its
    // length of 3 given.
    std::string text, error;
  };
  const Case cases[] = {
      {"", "cut short at byte 0"},
      {" \n", "cut short at byte 2"},
      {"{\"a\":1", "cut short at byte 6"},
      {"[1,2", "cut short at byte 4"},
      {"\"abc", "cut short at byte 4"},
      {"tru", "cut short at byte 3"},
      {"\"\xe6\x97", "cut short at byte 3"},
      {"trux", "unexpected character at byte 3"},
      {"{} x", "trailing characters at byte 3"},
      {"[1] [2]", "trailing characters at byte 4"},
      {"[1,]", "unexpected character at byte 3"},
      {"{\"a\":1,}", "unexpected character at byte 7"},
      {"{a:1}", "unexpected character at byte 1"},
      {"{\"a\" 1}", "unexpected character at byte 5"},
      {"[01]", "unexpected character at byte 2"},
      {"[-]", "unexpected character at byte 2"},
      {"[1.]", "unexpected character at byte 3"},
      {"[.5]", "unexpected character at byte 1"},
      {"[+1]", "unexpected character at byte 1"},
      {"[1e]", "unexpected character at byte 3"},
      {"[0x10]", "unexpected character at byte 2"},
      {"[NaN]", "unexpected character at byte 1"},
      {"[1e400]", "number out of range at byte 1"},
      {"[-1e400]", "number out of range at byte 1"},
      {"\"\\x\"", "bad escape at byte 2"},
      {"\"\\u12G4\"", "bad escape at byte 5"},
      {"\"\\ud800\"", "lone surrogate at byte 1"},
      {"\"\\udc00\\ud800\"", "lone surrogate at byte 1"},
      {"\"\\ud800\\u0041\"", "lone surrogate at byte 1"},
      {"\"a\tb\"", "control character in a string at byte 2"},
      {std::string("\"\0\"", 3), "control character in a string at byte 1"},
      {"\"\xff\"", "invalid UTF-8 at byte 1"},
      {"\"\xc0\xaf\"", "invalid UTF-8 at byte 1"},          // overlong '/'
      {"\"\xed\xa0\x80\"", "invalid UTF-8 at byte 2"},      // a surrogate, encoded
      {"\"\xf4\x90\x80\x80\"", "invalid UTF-8 at byte 2"},  // past U+10FFFF
      {"\"\xe6\x97x\"", "invalid UTF-8 at byte 3"},
      {"{\"a\":1,\"a\":2}", "repeated key at byte 7"},
      {Nested(kMaxDepth + 1), "nested too deep at byte 64"},
      {"\xef\xbb", "unexpected character at byte 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts out as true, so the null check below proves that a failed Parse resets its output
    // instead of leaving it untouched.
    Value v = true;
    std::string error;
    EXPECT_FALSE(Parse(c.text, v, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(v.isNull());
  }
}

// A fraction or an exponent makes a number a double even when its value is whole, so "1e2" is
// 100.0 and not 100. "-0" has neither and becomes the int 0. Too small a number such as "1e-400"
// quietly becomes 0.0, while too large a one is an error.
TEST(JsonRead, NumbersKeepIntsApartFromDoubles) {
  struct Case {
    const char* text;
    Value value;
  };
  const Case cases[] = {
      {"0", 0},
      {"-0", 0},
      {"42", 42},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      // Past 64 bits an integer is a double, as it would be with a fraction.
      {"9223372036854775808", 9223372036854775808.0},
      {"1.0", 1.0},
      {"1e2", 100.0},
      {"1E+2", 100.0},
      {"-2.5e-3", -0.0025},
      {"0.30000000000000004", 0.30000000000000004},
      {"1e-400", 0.0},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Value v;
    std::string error;
    ASSERT_TRUE(Parse(c.text, v, error)) << error;
    EXPECT_EQ(v, c.value);
    EXPECT_EQ(v.type(), c.value.type());
  }
  Value negativeZero;
  std::string error;
  ASSERT_TRUE(Parse("-0.0", negativeZero, error));
  // Looks at the sign bit because 0.0 and -0.0 compare equal.
  EXPECT_TRUE(negativeZero.isDouble() && std::signbit(negativeZero.asDouble()));
}

TEST(JsonRead, StringsEscapesSpacingAndAByteOrderMark) {
  Value v;
  std::string error;
  ASSERT_TRUE(
      Parse("\xef\xbb\xbf \t\r\n{ \"s\" : \"\\u00e9\\ud83c\\udf88\\/\\b\\f\\n\\r\\t\\\"\\\\\" ,"
            " \"raw\":\"\x7f\xc3\xa9\xf0\x9f\x8e\x88\", \"nul\":\"\\u0000\","
            " \"list\" : [ true , false , null , { } , [ ] ] }\n",
            v, error))
      << error;
  EXPECT_EQ(v, (Value::Object{
                   {"s", "\xc3\xa9\xf0\x9f\x8e\x88/\b\f\n\r\t\"\\"},
                   {"raw", "\x7f\xc3\xa9\xf0\x9f\x8e\x88"},
                   {"nul", std::string(1, '\0')},
                   {"list", Value::Array{true, false, nullptr, Value::Object(), Value::Array()}},
               }));
  // As deep as allowed still reads.
  EXPECT_TRUE(Parse(Nested(kMaxDepth), v, error)) << error;
}

TEST(JsonRead, SpansGiveEachTopLevelValueAsWritten) {
  // Kept in a named variable because the spans point into it and are valid only while it lives.
  const std::string text = R"( { "a" : [1, 2] , "b":{"c":"}"} ,"d":-1.50, "e":"x"} )";
  Value v;
  std::string error;
  Spans spans;
  ASSERT_TRUE(Parse(text, v, error, &spans)) << error;
  // A span leaves out the blanks around a value but keeps those inside it, as in "[1, 2]". "-1.50"
  // keeps the zero that a parsed double would lose, and the brace inside the string "}" does not
  // end the object.
  EXPECT_EQ(spans, (Spans{{"a", "[1, 2]"}, {"b", R"({"c":"}"})"}, {"d", "-1.50"}, {"e", "\"x\""}}));
  for (const auto& [key, span] : spans) {
    // Views into the text itself.
    EXPECT_GE(span.data(), text.data());
    EXPECT_LE(span.data() + span.size(), text.data() + text.size());
  }
  // The member "a" was complete before the text broke off, and the spans still hold the earlier
  // result, yet a failure must leave none of either.
  EXPECT_FALSE(Parse(R"({"a":1,"b":)", v, error, &spans));
  EXPECT_TRUE(spans.empty());
}

TEST(JsonWrite, CompactWithSortedKeysAndReadsBackTheSame) {
  Value v;
  v["zeta"] = Value::Array{1, -2, 2.5, "s", nullptr, false, Value::Object()};
  // Indexing a missing key creates it, and the new null member turns into an object when it is
  // indexed in turn.
  v["alpha"]["inner"] = std::numeric_limits<std::int64_t>::min();
  // The float is widened to double before it is written, so the digits are those of the nearest
  // float to 0.1.
  v["Beta"] = 0.1f;
  v["\xc3\xa9"] = "caf\xc3\xa9";
  v["a\"b"] = Value::Array();
  const std::string text = Write(v);
  // Keys are sorted by their bytes: capital B comes before the small letters, a"b before alpha
  // because the quote is lower than l, and é last because its first byte is 0xC3.
  EXPECT_EQ(text, R"({"Beta":0.10000000149011612,"a\"b":[],"alpha":{"inner":-9223372036854775808},)"
                  R"("zeta":[1,-2,2.5,"s",null,false,{}],"é":"café"})");
  Value back;
  std::string error;
  ASSERT_TRUE(Parse(text, back, error)) << error;
  EXPECT_EQ(back, v);
  EXPECT_EQ(Write(back), text);

  // Members of what is not an object: none, and asking for one makes it an object.
  Value number = 3;
  // Find only looks, so the value is still the number 3 here. The indexing on the next line is
  // what replaces it with an object.
  EXPECT_EQ(number.Find("x"), nullptr);
  number["x"] = 1;
  EXPECT_EQ(Write(number), R"({"x":1})");
  EXPECT_NE(Value(1), Value(1.0)) << "an int is not a double";
}

// Copying one value over another, of every kind over every kind: the copy is equal to its source
// and apart from it, whatever the target held (its strings, elements and members all go).
TEST(JsonValue, CopyAssignmentReplacesWhatWasThereWithAnIndependentCopy) {
  const Value kinds[] = {Value(),
                         Value(true),
                         Value(7),
                         Value(0.5),
                         Value("text"),
                         Value::Array{1, "two", Value::Array{3}},
                         Value::Object{{"a", 1}, {"b", Value::Object{{"c", "d"}}}}};
  for (const Value& from : kinds) {
    for (const Value& before : kinds) {
      // A fresh target for each pair, so that what it held before the assignment is really the
      // kind under test and not a leftover from the last round.
      Value to = before;
      to = from;
      EXPECT_EQ(to, from);
      EXPECT_EQ(Write(to), Write(from));
    }
    Value self = from;
    const Value& same = self;
    // An assignment that released the old content before copying would lose the value here, as
    // source and target are the same object.
    self = same;
    EXPECT_EQ(self, from) << "assigned to itself";
  }
  const Value source = Value::Object{{"a", Value::Array{1}}};
  Value copy = Value::Array{2};
  copy = source;
  // If the two shared the inner storage, this change would show up in the source's text.
  copy["a"] = 2;
  EXPECT_EQ(Write(source), R"({"a":[1]})");
}

// A whole double gets ".0" so that it reads back as a double and not as an int. The fixed form
// holds for 123456789012345.0 and 0.0001, while 1e15 and 0.00001 go over to an exponent of at
// least two digits. NaN and the infinities have no JSON form and are written as null.
TEST(JsonWrite, DoublesAreShortestAndLookLikeDoubles) {
  struct Case {
    double value;
    const char* text;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {12.0, "12.0"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {static_cast<double>(0.1f), "0.10000000149011612"},
      // Exactly halfway between two 17-digit decimals: the higher one, as the files always had.
      {static_cast<double>(2.111f), "2.1110000610351563"},
      {-static_cast<double>(2.111f), "-2.1110000610351563"},
      {1234.5678, "1234.5678"},
      {123456789012345.0, "123456789012345.0"},
      {1e15, "1e+15"},
      {1.5e300, "1.5e+300"},
      {0.0001, "0.0001"},
      {0.00001, "1e-05"},
      {1.5e-7, "1.5e-07"},
      {5e-324, "5e-324"},
      {2.5e-320, "2.5e-320"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      {std::nan(""), "null"},
      {inf, "null"},
      {-inf, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Write(Value(c.value)), c.text);
  }
}

// The browser build's writer takes its digits from the page's toPrecision, which prints fixed or
// exponential notation with the precision's trailing zeros.
TEST(JsonWrite, DigitsAndPointReadFromEitherNotation) {
  struct Case {
    const char* text;
    const char* digits;
    // Where the decimal point stands relative to the first digit, so the value is 0.digits times
    // ten to this power. For 1234.5678 it is 4, and for 0.0001 it is -3, as 0.1 times 10^-3.
    int point;
  };
  const Case cases[] = {
      {"2.1110000610351563", "21110000610351563", 1},
      {"1234.56780000000", "12345678", 4},
      {"0.000100000000000000", "1", -3},
      {"1.00000000000000e+21", "1", 22},
      {"1.50000000000000e-7", "15", -6},
      {"4.9406564584124654e-324", "49406564584124654", -323},
      {"5", "5", 1},
      {"123456789012345", "123456789012345", 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    char digits[24];
    int point = 0;
    const int count = DigitsOfDecimalText(c.text, digits, point);
    // The count sets the length of the string, so the check does not rely on a terminating NUL.
    // Leading and trailing zeros are not part of the digits.
    EXPECT_EQ(std::string(digits, static_cast<std::size_t>(count)), c.digits);
    EXPECT_EQ(point, c.point);
  }
}

// Across the whole range of doubles (a spread of bit patterns, every eighth one subnormal): the
// text reads back as the same double, and is never longer than what the earlier writer
// (nlohmann's) gave.
TEST(JsonWrite, EveryDoubleReadsBackAndIsNoLongerThanBefore) {
  std::uint64_t seed = 0x9e3779b97f4a7c15u;
  for (int i = 0; i < 20000; ++i) {
    // The multiplication is meant to wrap around at 64 bits, which unsigned arithmetic defines.
    // With the fixed seed each run tests the same numbers.
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    // The mask clears the eleven exponent bits and keeps the sign and the fraction, which is what
    // makes the number subnormal.
    const std::uint64_t bits = i % 8 == 0 ? seed & 0x800fffffffffffffu : seed;
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    // Infinities and NaN are written as null, so there is no number to read back.
    if (!std::isfinite(d)) continue;
    const std::string text = Write(Value(d));
    const double back = std::strtod(text.c_str(), nullptr);
    // Compares bytes instead of using ==, which would let a lost minus sign on zero pass.
    ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << text;
    ASSERT_LE(text.size(), nlohmann::json(d).dump().size()) << text;
  }
}

// Only '"', '\' and control characters are escaped; bytes that are not UTF-8 become U+FFFD, one
// for each bad byte or broken-off start of a sequence, just as the earlier writer replaced them.
TEST(JsonWrite, StringsEscapeLittleAndReplaceBadUtf8AsBefore) {
  struct Case {
    std::string bytes, text;
  };
  // U+FFFD in UTF-8.
  const std::string bad = "\xef\xbf\xbd";
  // F0 9F 8E is a good start that breaks off, so it gives one replacement. In C0 AF E0 80 AF no
  // two neighbours form a valid start, so each of the five bytes gives its own. Some literals are
  // split in two because a hex escape would otherwise swallow a following letter such as a or b as
  // another digit.
  const Case cases[] = {
      {"plain / text \x7f", "\"plain / text \x7f\""},
      {"q\"b\\", R"("q\"b\\")"},
      {"\b\f\n\r\t\x01\x1f", R"("\b\f\n\r\t\u0001\u001f")"},
      {std::string("x\0y", 3), R"("x\u0000y")"},
      {"\xc3\xa9\xe6\x97\xa5\xf0\x9f\x8e\x88", "\"\xc3\xa9\xe6\x97\xa5\xf0\x9f\x8e\x88\""},
      {"a\xff"
       "b\xc3",
       "\"a" + bad + "b" + bad + "\""},
      {"\xc0\xaf\xe0\x80\xaf", "\"" + bad + bad + bad + bad + bad + "\""},
      {"\xed\xa0\x80z", "\"" + bad + bad + bad + "z\""},
      {"q\xf0\x9f\x8e", "\"q" + bad + "\""},
      {"\xf4\x90\x80\x80!", "\"" + bad + bad + bad + bad + "!\""},
      {"\xe6\x97"
       "a\xc3",
       "\"" + bad + "a" + bad + "\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Write(Value(c.bytes)), c.text);
    // These arguments ask for compact output, with non-ASCII text left unescaped and bad bytes
    // replaced instead of an exception thrown.
    EXPECT_EQ(Write(Value(c.bytes)), nlohmann::json(c.bytes).dump(
                                         -1, ' ', false, nlohmann::json::error_handler_t::replace));
    Value back;
    std::string error;
    // Only checks that the output is valid JSON. The value is not compared with the input, since
    // replaced bytes cannot come back.
    EXPECT_TRUE(Parse(c.text, back, error)) << error;
  }
}

}  // namespace
}  // namespace engine::json
