// The preference file's text form against files written by the earlier, nlohmann-based writer:
// they read back to the same values, and what is written now is the same text, byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/services/PrefsFormat.h"

namespace engine {
namespace {

using namespace std::string_literals;

// Checks PrefsFormat::Write and PrefsFormat::Read as plain text functions, with no file involved.
// The kSaved table pairs texts with the values they stand for, and is used in both directions:
// Read must give the values, Write must give the text. Further tests feed Write broken UTF-8, Read
// version 1 files and texts it must refuse, and send a spread of floats through both.
// ExpectSameValues does the comparing wherever values are read back, because plain equality is
// wrong for some floats.
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Same keys, same types, floats the same bit for bit (negative zero and NaN included).
void ExpectSameValues(const PrefsValues& got, const PrefsValues& want) {
  // With equal sizes, finding each wanted key below also proves that got has no extra ones. A
  // failed ASSERT leaves only this helper, so the calling test carries on.
  ASSERT_EQ(got.size(), want.size());
  for (const auto& [key, value] : want) {
    SCOPED_TRACE(key);
    const auto it = got.find(key);
    ASSERT_NE(it, got.end());
    // The index tells which type the variant holds, so an int 1 read back as a float 1.0 fails
    // here. It must come before the std::get<float> below, which throws when the type differs.
    ASSERT_EQ(it->second.index(), value.index());
    if (const auto* f = std::get_if<float>(&value)) {
      const float g = std::get<float>(it->second);
      // Comparing with == would take -0.0 for 0.0 and would never find a NaN equal to itself; the
      // bytes settle both.
      EXPECT_EQ(std::memcmp(&g, f, sizeof g), 0) << g << " for " << *f;
    } else {
      EXPECT_EQ(it->second, value);
    }
  }
}

// Saves written by the earlier writer (version 2, with the checksum it made over its own dump of
// "values"), kept as it wrote them.
struct Saved {
  // Names the row in the failure trace; nothing is looked up by it.
  const char* what;
  // The whole file, including the newline at its end, since Write is compared with it in full.
  std::string text;
  PrefsValues values;
};

// RefusedTextsSayWhy takes rows 0 ("empty") and 1 ("ints") by position, so new rows belong after
// those two. The checksum in a row covers the exact bytes of its "values", so a text cannot be
// edited by hand without making Read refuse it. The s suffix matters in "x\0y"s: a plain literal
// would turn into a string that ends at the zero byte.
const Saved kSaved[] = {
    {"empty",
     R"({"crc32":"a3a6bf43","format":"prismhop-prefs","values":{},"version":2})"
     "\n",
     {}},
    {"ints",
     R"({"crc32":"bfbbe634","format":"prismhop-prefs","values":{"BEST_SCORE":{"int":20},)"
     R"("LEVEL":{"int":7},"max":{"int":2147483647},"min":{"int":-2147483648},)"
     R"("neg":{"int":-1},"zero":{"int":0}},"version":2})"
     "\n",
     {{"BEST_SCORE", 20},
      {"LEVEL", 7},
      {"max", kIntMax},
      {"min", kIntMin},
      {"neg", -1},
      {"zero", 0}}},
    {"floats",
     R"({"crc32":"987e50f3","format":"prismhop-prefs",)"
     R"("values":{"a":{"float":0.10000000149011612},"b":{"float":1.0000000116860974e-07},)"
     R"("c":{"float":3.3999999521443642e+38},"d":{"float":-0.0},"e":{"float":0.5},)"
     R"("f":{"float":1.0},"g":{"float":100.0},"h":{"float":123456.7890625},)"
     R"("i":{"float":1.401298464324817e-45},"j":{"float":3.4028234663852886e+38},)"
     R"("k":{"float":-2.4999999292951713e-10},"l":{"float":16777216.0},)"
     R"("m":{"float":999999986991104.0},"n":{"float":1.0000000272564224e+16},)"
     R"("o":{"float":9.999999747378752e-05},"p":{"float":9.999999747378752e-06},)"
     R"("q":{"float":0.0},"r":{"float":1.1754943508222875e-38},)"
     R"("s":{"float":0.30000001192092896},"t":{"float":0.6666666865348816}},"version":2})"
     "\n",
     {{"a", 0.1f},
      {"b", 1e-7f},
      {"c", 3.4e38f},
      {"d", -0.f},
      {"e", 0.5f},
      {"f", 1.f},
      {"g", 100.f},
      {"h", 123456.789f},
      {"i", std::numeric_limits<float>::denorm_min()},
      {"j", std::numeric_limits<float>::max()},
      {"k", -2.5e-10f},
      {"l", 16777216.f},
      {"m", 1e15f},
      {"n", 1e16f},
      {"o", 0.0001f},
      {"p", 0.00001f},
      {"q", 0.f},
      {"r", std::numeric_limits<float>::min()},
      {"s", 0.3f},
      {"t", 2.f / 3.f}}},
    // Floats whose shortest text lies halfway between two 17-digit decimals: the higher one.
    {"halfway floats",
     R"({"crc32":"05e69470","format":"prismhop-prefs",)"
     R"("values":{"a":{"float":2.1110000610351563},"b":{"float":128.03042602539063},)"
     R"("c":{"float":0.699999988079071},"d":{"float":12.300000190734863},)"
     R"("e":{"float":1.100000023841858},"f":{"float":8.015213012695313},)"
     R"("g":{"float":511.9989929199219}},"version":2})"
     "\n",
     {{"a", 2.111f},
      {"b", 128.03043f},
      {"c", 0.7f},
      {"d", 12.3f},
      {"e", 1.1f},
      {"f", 8.015213f},
      {"g", 511.999f}}},
    {"nonfinite",
     R"({"crc32":"64256d38","format":"prismhop-prefs","values":{"inf":{"float":"inf"},)"
     R"("minf":{"float":"-inf"},"nan":{"float":"nan"}},"version":2})"
     "\n",
     {{"inf", kInf}, {"minf", -kInf}, {"nan", std::numeric_limits<float>::quiet_NaN()}}},
    {"strings",
     R"({"crc32":"cb53a7e0","format":"prismhop-prefs","values":{"accent":{"string":"Zoë"},)"
     R"("cjk":{"string":"日本語"},"ctl":{"string":"a\nb\tc\u0001\u001f\b\f\r"},)"
     R"("emoji":{"string":"🎈"},"empty":{"string":""},"name":{"string":"Ann"},)"
     R"("nul":{"string":"x\u0000y"},"punct":{"string":"quote\" back\\ slash/"}},)"
     R"("version":2})"
     "\n",
     {{"accent", "Zo\xc3\xab"s},
      {"cjk", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"s},
      {"ctl", "a\nb\tc\x01\x1f\b\f\r"s},
      {"emoji", "\xf0\x9f\x8e\x88"s},
      {"empty", ""s},
      {"name", "Ann"s},
      {"nul", "x\0y"s},
      {"punct", "quote\" back\\ slash/"s}}},
    {"keys",
     R"({"crc32":"d38cdb24","format":"prismhop-prefs","values":{"A":{"int":1},)"
     R"("Z":{"int":4},"_":{"int":2},"a":{"int":3},"a\"b":{"float":2.5},"ü":{"string":"x"},)"
     R"("ключ":{"int":1}},"version":2})"
     "\n",
     {{"A", 1},
      {"Z", 4},
      {"_", 2},
      {"a", 3},
      {"a\"b", 2.5f},
      {"\xc3\xbc", "x"s},
      {"\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87", 1}}},
    {"game",
     R"({"crc32":"d7742a73","format":"prismhop-prefs","values":{"BEST_SCORE":{"int":143},)"
     R"("CURRENT_LEVEL":{"int":30},"DIAMONDS":{"int":12},"GAME_COUNT":{"int":9},)"
     R"("LAST_SCORE":{"int":35},"NotificationHelper":{"int":0}},"version":2})"
     "\n",
     {{"BEST_SCORE", 143},
      {"CURRENT_LEVEL", 30},
      {"DIAMONDS", 12},
      {"GAME_COUNT", 9},
      {"LAST_SCORE", 35},
      {"NotificationHelper", 0}}},
};

TEST(PrefsFormat, SavesOfTheEarlierWriterReadBackAndAreWrittenTheSameAgain) {
  for (const Saved& saved : kSaved) {
    SCOPED_TRACE(saved.what);
    PrefsValues values;
    std::string error;
    // A refused row ends the whole test, so the rows after it are not tried; the trace names the
    // one that failed.
    ASSERT_TRUE(PrefsFormat::Read(saved.text, values, error)) << error;
    ExpectSameValues(values, saved.values);
    // Byte for byte, so each save also reads in the earlier reader.
    EXPECT_EQ(PrefsFormat::Write(saved.values), saved.text);
  }
}

TEST(PrefsFormat, BadUtf8IsWrittenReplacedAsTheEarlierWriterDid) {
  // Each entry breaks UTF-8 in its own way. In "bad", ff is never a valid byte and c3 lacks its
  // second byte; the literal is split because \xffb would read as one escape. "big" lies above
  // U+10FFFF, "over" holds overlong forms of a slash, and "surr" encodes a surrogate: there every
  // byte is replaced, giving 4, 5 and 3 marks. "cut" is the start of a valid four-byte character,
  // so its three bytes give a single mark.
  const PrefsValues given{{"bad",
                           "a\xff"
                           "b\xc3"s},
                          {"big", "\xf4\x90\x80\x80!"s},
                          {"cut", "q\xf0\x9f\x8e"s},
                          {"over", "\xc0\xaf\xe0\x80\xaf"s},
                          {"surr", "\xed\xa0\x80z"s}};
  const std::string saved =
      R"({"crc32":"2a027e84","format":"prismhop-prefs","values":{"bad":{"string":"a�b�"},)"
      R"("big":{"string":"����!"},"cut":{"string":"q�"},"over":{"string":"�����"},)"
      R"("surr":{"string":"���z"}},"version":2})"
      "\n";
  EXPECT_EQ(PrefsFormat::Write(given), saved);
  PrefsValues values;
  std::string error;
  // The replacement happens in Write and cannot be undone: what reads back holds the marks, not
  // the bytes that were given.
  ASSERT_TRUE(PrefsFormat::Read(saved, values, error)) << error;
  // U+FFFD, the replacement character, in UTF-8.
  const std::string r = "\xef\xbf\xbd";
  ExpectSameValues(values, {{"bad", "a" + r + "b" + r},
                            {"big", r + r + r + r + "!"},
                            {"cut", "q" + r},
                            {"over", r + r + r + r + r},
                            {"surr", r + r + r + "z"}});
}

// Files of the first version have no checksum; they read as they always did, written compactly
// or not.
TEST(PrefsFormat, VersionOneFilesStillRead) {
  // One set of values in three spellings: compact; indented with the keys in another order, 5e-1
  // for 0.5 and an escaped "A"; and compact again behind a UTF-8 byte order mark.
  const std::string texts[] = {
      R"({"format":"prismhop-prefs","values":{"BEST_SCORE":{"int":20},"name":{"string":"Ann"},)"
      R"("volume":{"float":0.5}},"version":1})",
      "{\n  \"version\": 1,\n  \"format\": \"prismhop-prefs\",\n  \"values\": {\n"
      "    \"volume\": { \"float\": 5e-1 },\n    \"BEST_SCORE\": { \"int\": 20 },\n"
      "    \"name\": { \"string\": \"\\u0041nn\" }\n  }\n}\n",
      "\xef\xbb\xbf{\"format\":\"prismhop-prefs\",\"values\":{\"BEST_SCORE\":{\"int\":20},"
      "\"name\":{\"string\":\"Ann\"},\"volume\":{\"float\":0.5}},\"version\":1}",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    PrefsValues values;
    std::string error;
    ASSERT_TRUE(PrefsFormat::Read(text, values, error)) << error;
    ExpectSameValues(values, {{"BEST_SCORE", 20}, {"name", "Ann"s}, {"volume", 0.5f}});
  }
}

// What the reader says of what it refuses, word for word as before (the log line quotes it).
TEST(PrefsFormat, RefusedTextsSayWhy) {
  // An unfinished document: a case adds its values object and one closing brace. Being version 1
  // it needs no checksum, so a bad value inside is reached and reported instead of a mismatch.
  const std::string v1 = R"({"format":"prismhop-prefs","version":1,"values":)";
  const std::string empty = kSaved[0].text;
  std::string flippedDigit = kSaved[1].text;  // "BEST_SCORE":{"int":20} -> 21
  // The first "20" in this text is the score, as the checksum before it does not contain those
  // digits. The result is still valid JSON with a valid int, so only the checksum can tell.
  flippedDigit.replace(flippedDigit.find("20"), 2, "21");
  struct Case {
    std::string text, error;
  };
  // Some cases differ from a good text by very little. Dropping two characters from the empty save
  // loses the closing brace as well as the newline, and an "x" in place of the newline is refused
  // as trailing text. Version 2.0 is not the integer 2, the checksum must be in lower case, and
  // 2147483648 is one more than an int32 holds. With a good "b" ahead of a bad "a", the error must
  // name "a". The last case shows the key quoted in its decoded form.
  const Case cases[] = {
      {"", "not valid JSON (cut short or damaged)"},
      {empty.substr(0, empty.size() - 2), "not valid JSON (cut short or damaged)"},
      {empty.substr(0, empty.size() - 1) + "x", "not valid JSON (cut short or damaged)"},
      {v1 + R"({"a":{"int":1},"a":{"int":2}}})", "not valid JSON (cut short or damaged)"},
      {"[1,2]", "not a preference file"},
      {R"({"values":{},"version":1})", "not a preference file"},
      {R"({"format":"prismhop-prefsX","values":{},"version":1})", "not a preference file"},
      {R"({"format":"prismhop-prefs","values":{},"version":3})", "unknown version"},
      {R"({"format":"prismhop-prefs","values":{},"version":2.0})", "unknown version"},
      {R"({"format":"prismhop-prefs","values":{},"version":"2"})", "unknown version"},
      {R"({"format":"prismhop-prefs","values":{}})", "unknown version"},
      {R"({"format":"prismhop-prefs","values":[],"version":1})", "no values"},
      {R"({"format":"prismhop-prefs","version":1})", "no values"},
      {R"({"format":"prismhop-prefs","values":{},"version":2})", "checksum mismatch (damaged)"},
      {flippedDigit, "checksum mismatch (damaged)"},
      {R"({"crc32":"A3A6BF43","format":"prismhop-prefs","values":{},"version":2})",
       "checksum mismatch (damaged)"},
      // The checksum is over the bytes as they stand: "{ }" is not the "{}" it was made of.
      {R"({"crc32":"a3a6bf43","format":"prismhop-prefs","values":{ },"version":2})",
       "checksum mismatch (damaged)"},
      {v1 + R"({"a":{"int":5.0}}})", "bad value for key \"a\""},
      {v1 + R"({"a":{"int":2147483648}}})", "bad value for key \"a\""},
      {v1 + R"({"b":{"int":1},"a":{"int":1,"float":2}}})", "bad value for key \"a\""},
      {v1 + R"({"a":{"bool":true}}})", "bad value for key \"a\""},
      {v1 + R"({"a":{"float":"NaN"}}})", "bad value for key \"a\""},
      {v1 + R"({"a":{"string":3}}})", "bad value for key \"a\""},
      {v1 + R"({"a\"b":1}})", "bad value for key \"a\"b\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Starts with an entry in it, so the check for empty below proves that a failed Read clears
    // the map instead of leaving old or half-read values.
    PrefsValues values{{"left", 1}};
    std::string error;
    EXPECT_FALSE(PrefsFormat::Read(c.text, values, error));
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(values.empty());
  }
}

// Every float comes back bit for bit through the text: a spread of bit patterns over the whole
// range, and the special values as strings.
TEST(PrefsFormat, EveryFloatReadsBackBitForBit) {
  PrefsValues values;
  // The step is 2^19 - 1 and not 2^19, so the low bits of the pattern change too; with the even
  // step they would stay zero. It gives 8193 patterns, from 0 to 8192 * 524287. The counter has 64
  // bits because a 32-bit one would wrap before reaching the limit.
  for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 524287) {
    const auto b = static_cast<std::uint32_t>(bits);
    float f = 0.f;
    std::memcpy(&f, &b, sizeof f);
    // A NaN is written as the bare word "nan", which has no room for its other bits, so these
    // patterns could not come back the same. One quiet NaN is added below in their place.
    if (!std::isnan(f)) values.emplace(std::to_string(b), f);
  }
  values.emplace("nan", std::numeric_limits<float>::quiet_NaN());
  PrefsValues back;
  std::string error;
  ASSERT_TRUE(PrefsFormat::Read(PrefsFormat::Write(values), back, error)) << error;
  ASSERT_TRUE(std::isnan(std::get<float>(back["nan"])));
  // The NaN has been checked on its own, so it leaves both maps; removing it from one alone would
  // fail the size check in ExpectSameValues.
  values.erase("nan");
  back.erase("nan");
  ExpectSameValues(back, values);
}

}  // namespace
}  // namespace engine
