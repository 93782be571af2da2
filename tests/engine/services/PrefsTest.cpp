// The preference store's rules and text format, on the memory backend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "engine/services/Log.h"
#include "engine/services/MemoryPrefsBackend.h"
#include "engine/services/Prefs.h"

namespace engine::testing {
namespace {

using namespace std::string_literals;

// The store under test owns its backend, and the fixture keeps only a plain pointer to it. Through
// that pointer a test inspects the text, the backup and the set-aside copy without going through
// Prefs.
class PrefsTest : public ::testing::Test {
 protected:
  // Capture starts before any store is built, so warnings logged while a store loads are counted
  // too.
  PrefsTest() { log_.StartCapture(); }

  // A store over the given stored text, as at a launch.
  std::unique_ptr<Prefs> Launch(std::optional<std::string> text) {
    // No text and empty text are different launches: nullopt gives a backend built with nothing in
    // it, while an empty string is stored text that gets set aside as damage.
    auto backend =
        text ? std::make_unique<MemoryPrefsBackend>(*text) : std::make_unique<MemoryPrefsBackend>();
    // Taken before the move, which leaves the unique_ptr empty. The pointer is good only as long
    // as the returned store keeps this backend.
    backend_ = backend.get();
    return std::make_unique<Prefs>(log_, std::move(backend));
  }
  // Saves and launches again on what was saved.
  std::unique_ptr<Prefs> Relaunch(Prefs& prefs) {
    EXPECT_TRUE(prefs.Save());
    // The text is copied into Launch's parameter before backend_ is pointed at the new backend.
    // The old store lives on in the caller, so a test can compare the two.
    return Launch(backend_->text());
  }

  Log log_;
  MemoryPrefsBackend* backend_ = nullptr;
};

TEST_F(PrefsTest, ValuesKeepTheirTypeAndAWriteReplacesIt) {
  auto prefs = Launch(std::nullopt);
  EXPECT_EQ(prefs->GetInt("CURRENT_LEVEL", 1), 1);
  // Reading with a default must not create the key.
  EXPECT_FALSE(prefs->HasKey("CURRENT_LEVEL"));

  prefs->SetInt("CURRENT_LEVEL", 4);
  prefs->SetFloat("volume", 0.5f);
  prefs->SetString("name", "Ann");
  EXPECT_EQ(prefs->GetInt("CURRENT_LEVEL", 1), 4);
  EXPECT_EQ(prefs->GetFloat("volume"), 0.5f);
  EXPECT_EQ(prefs->GetString("name"), "Ann");
  // An int is not turned into text: the stored 4 reads as the caller's default string.
  EXPECT_EQ(prefs->GetString("CURRENT_LEVEL", "none"), "none");

  prefs->SetFloat("CURRENT_LEVEL", 2.5f);  // a write replaces the type as well
  EXPECT_EQ(prefs->GetFloat("CURRENT_LEVEL"), 2.5f);

  prefs->DeleteKey("CURRENT_LEVEL");
  EXPECT_FALSE(prefs->HasKey("CURRENT_LEVEL"));
  EXPECT_EQ(prefs->GetInt("CURRENT_LEVEL", 1), 1);
  prefs->DeleteAll();
  EXPECT_TRUE(prefs->values().empty());
}

// A value of another type than the reader's (a hand edit, an older build) is converted when
// nothing is lost; otherwise it reads as the default and one warning names the key, however
// often it is read.
TEST_F(PrefsTest, AnotherTypeIsConvertedWithoutLossOrReadAsTheDefaultWithOneWarning) {
  struct Case {
    const char* stored;
    bool asFloat;  // read with GetFloat, else GetInt
    // Int results are compared as floats as well; the ints expected here are small enough to be
    // exact.
    float expected;
    bool warns;
  };
  // Loss decides each row. 10.5 has a fraction, and 3e9 and 99999999999 lie beyond the int maximum
  // of 2147483647. 16777217 is 2^24 + 1, which a float would round to 16777216. A string must be a
  // whole int to its last character, so the trailing space in "12 " is refused. No row stores -1,
  // so a result of -1 means the default was used.
  const Case cases[] = {
      {R"({"float":10})", false, 10.f, false},
      {R"({"float":-3.0})", false, -3.f, false},
      {R"({"float":10.5})", false, -1.f, true},
      {R"({"float":3e9})", false, -1.f, true},
      {R"({"float":"nan"})", false, -1.f, true},
      {R"({"string":"12"})", false, 12.f, false},
      {R"({"string":"-7"})", false, -7.f, false},
      {R"({"string":"12 "})", false, -1.f, true},
      {R"({"string":""})", false, -1.f, true},
      {R"({"string":"99999999999"})", false, -1.f, true},
      {R"({"int":3})", true, 3.f, false},
      {R"({"int":16777217})", true, -1.f, true},
      {R"({"string":"0.5"})", true, -1.f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    log_.ClearCaptured();
    // The first row becomes "values":{"k":{"float":10}}}. There is no checksum in this text, and
    // it loads all the same.
    auto prefs =
        Launch(R"({"format":"prismhop-prefs","version":1,"values":{"k":)"s + c.stored + "}}");
    // Three reads against at most one warning: a store that warned on each read would log three.
    for (int read = 0; read < 3; ++read) {
      const float got =
          c.asFloat ? prefs->GetFloat("k", -1.f) : static_cast<float>(prefs->GetInt("k", -1));
      EXPECT_EQ(got, c.expected);
    }
    EXPECT_EQ(log_.capturedCount(LogLevel::Warning), c.warns ? 1u : 0u);
    if (c.warns) {
      EXPECT_NE(log_.captured()[0].find("\"k\""), std::string::npos);
    }
  }
}

TEST_F(PrefsTest, EveryValueReadsBackExactlyAfterARelaunch) {
  auto prefs = Launch(std::nullopt);
  // Values that a text format loses easily: 0.1f has no exact binary form, denorm_min is the
  // smallest positive float, and JSON has no number for the infinities.
  const std::pair<const char*, float> floats[] = {
      {"tenth", 0.1f},
      {"max", std::numeric_limits<float>::max()},
      {"lowest", std::numeric_limits<float>::lowest()},
      {"denormal", std::numeric_limits<float>::denorm_min()},
      {"negzero", -0.f},
      {"inf", std::numeric_limits<float>::infinity()},
      {"-inf", -std::numeric_limits<float>::infinity()},
  };
  for (const auto& [key, value] : floats) prefs->SetFloat(key, value);
  // Kept out of the table because NaN is not equal to itself, so the EXPECT_EQ in the loop below
  // would fail even on a correct read.
  prefs->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  prefs->SetInt("intmin", std::numeric_limits<int>::min());
  prefs->SetInt("intmax", std::numeric_limits<int>::max());
  // The s suffix makes a std::string of the full length, so " end" after the zero byte is part of
  // the value. A plain literal would be cut at that byte.
  prefs->SetString("tricky", "quote\" backslash\\ newline\n tab\t nul\0 end"s);
  prefs->SetString("unicode", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x92\x8e");
  // The empty string is an ordinary key.
  prefs->SetString("", "empty key");

  auto again = Relaunch(*prefs);
  for (const auto& [key, value] : floats) {
    SCOPED_TRACE(key);
    // 12345 is not among the stored values, so a lost key cannot pass by reading as the default.
    const float got = again->GetFloat(key, 12345.f);
    EXPECT_EQ(got, value);
    // -0.f == 0.f holds, so only the sign bit shows whether negative zero survived.
    EXPECT_EQ(std::signbit(got), std::signbit(value));
  }
  EXPECT_TRUE(std::isnan(again->GetFloat("nan")));
  EXPECT_EQ(again->GetInt("intmin"), std::numeric_limits<int>::min());
  EXPECT_EQ(again->GetInt("intmax"), std::numeric_limits<int>::max());
  EXPECT_EQ(again->GetString("tricky"), prefs->GetString("tricky"));
  EXPECT_EQ(again->GetString("unicode"), prefs->GetString("unicode"));
  EXPECT_EQ(again->GetString(""), "empty key");
  EXPECT_TRUE(log_.captured().empty());
}

TEST_F(PrefsTest, BadUtf8IsReplacedOnSaveInsteadOfFailingIt) {
  auto prefs = Launch(std::nullopt);
  // The literal is split because a hex escape takes in every hex digit after it, and b is one:
  // \xffb would be a single escape.
  prefs->SetString("bad",
                   "a\xff"
                   "b");
  auto again = Relaunch(*prefs);
  // The lone byte ff comes back as U+FFFD, which is ef bf bd in UTF-8; the letters around it are
  // untouched.
  EXPECT_EQ(again->GetString("bad"),
            "a\xef\xbf\xbd"
            "b");
}

// Anything but our document, whole, is unreadable: it is set aside, one warning says so and the
// store starts empty.
TEST_F(PrefsTest, DamagedOrForeignTextIsSetAsideWithOneWarning) {
  // Stops just before the values object, so each row below supplies that object and the closing
  // brace.
  const std::string head = R"({"format":"prismhop-prefs","version":1,"values":)";
  // The first rows fail as JSON or in the header, the later ones in a single entry, and one bad
  // entry rejects the whole text. An entry holds exactly one known type with a fitting value:
  // 2147483648 is one above the int maximum, and "NaN" is refused although "nan" is read. The row
  // ending in "b": has a good entry before the cut, and that entry is not kept either.
  const std::string cases[] = {
      "",
      "   \n",
      std::string("\0\0\0\0", 4),
      "\xff\xfe garbage",
      "null",
      "[]",
      "{}",
      R"({"format":"other","version":1,"values":{}})",
      R"({"format":"prismhop-prefs","version":2,"values":{}})",
      R"({"format":"prismhop-prefs","values":{}})",
      head + "[]}",
      head + R"({"a":5}})",
      head + R"({"a":{}}})",
      head + R"({"a":{"int":1,"float":2}}})",
      head + R"({"a":{"int":2147483648}}})",
      head + R"({"a":{"int":-2147483649}}})",
      head + R"({"a":{"int":1.5}}})",
      head + R"({"a":{"float":"NaN"}}})",
      head + R"({"a":{"float":true}}})",
      head + R"({"a":{"string":3}}})",
      head + R"({"a":{"long":3}}})",
      head + R"({"a":{"int":1}},"b":)",
      head + "{\"a\":{\"string\":\"caf\xc3\"}}}",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    log_.ClearCaptured();
    auto prefs = Launch(text);
    EXPECT_TRUE(prefs->values().empty());
    EXPECT_EQ(log_.captured().size(), 1u);
    EXPECT_EQ(log_.capturedCount(LogLevel::Warning), 1u);
    // The text is set aside byte for byte, and the main slot is left without any text.
    EXPECT_EQ(backend_->setAside(), text);
    EXPECT_FALSE(backend_->text().has_value());
  }
}

// Damage that still parses (a flipped bit in a key name or a digit) is caught by the checksum:
// no single flipped bit anywhere in a save goes unseen.
TEST_F(PrefsTest, EveryFlippedBitOfASaveIsSeenAsDamage) {
  auto prefs = Launch(std::nullopt);
  prefs->SetInt("CURRENT_LEVEL", 10);
  prefs->SetInt("BEST_SCORE", 626);
  prefs->SetFloat("volume", 0.5f);
  prefs->SetString("name", "Ann");
  ASSERT_TRUE(prefs->Save());
  const std::string saved = *backend_->text();
  // Text without a checksum loads too, so the test first makes sure that this save carries one;
  // otherwise the flips below would prove nothing.
  ASSERT_NE(saved.find("crc32"), std::string::npos);

  int missed = 0;
  for (std::size_t i = 0; i + 1 < saved.size(); ++i) {  // the final newline carries nothing
    for (int bit = 0; bit < 8; ++bit) {
      // Each flip starts from a new copy, so the text differs from the save in exactly one bit.
      std::string flipped = saved;
      flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
      log_.ClearCaptured();
      auto damaged = Launch(flipped);
      // Damage counts as seen only if the store is empty and the text was set aside; either one
      // alone is a miss.
      if (!damaged->values().empty() || !backend_->setAside()) {
        ++missed;
        // ADD_FAILURE does not end the test, so one run lists every bit that was missed.
        ADD_FAILURE() << "byte " << i << " bit " << bit << " read as " << damaged->values().size()
                      << " values: " << flipped;
      }
    }
  }
  EXPECT_EQ(missed, 0);
}

TEST_F(PrefsTest, ADamagedStoreIsReplacedByTheSaveBeforeItSayingSo) {
  auto prefs = Launch(std::nullopt);
  prefs->SetInt("CURRENT_LEVEL", 9);
  ASSERT_TRUE(prefs->Save());
  prefs->SetInt("CURRENT_LEVEL", 10);
  ASSERT_TRUE(prefs->Save());
  ASSERT_TRUE(backend_->backup().has_value());  // the save of level 9
  const std::string backup = *backend_->backup();

  // Only the first 20 characters of the newest save remain, while the backup is whole.
  auto backend = std::make_unique<MemoryPrefsBackend>(backend_->text()->substr(0, 20));
  backend->SetBackup(backup);
  backend_ = backend.get();
  log_.ClearCaptured();
  Prefs recovered(log_, std::move(backend));
  // 9 is the backup's level. 10 was in the damaged text, and 1 would mean that nothing was
  // recovered.
  EXPECT_EQ(recovered.GetInt("CURRENT_LEVEL", 1), 9);
  ASSERT_EQ(log_.captured().size(), 1u);
  EXPECT_NE(log_.captured()[0].find("recovered the save before it"), std::string::npos)
      << log_.captured()[0];
  EXPECT_TRUE(backend_->setAside().has_value());
  // The recovered values reach the main store at the next save; the backup stays as it was.
  ASSERT_TRUE(recovered.Save());
  // This third store gets the main text and no backup, so the 9 can only have come from the main
  // text.
  EXPECT_EQ(Prefs(log_, std::make_unique<MemoryPrefsBackend>(*backend_->text()))
                .GetInt("CURRENT_LEVEL", 1),
            9);
  EXPECT_EQ(*backend_->backup(), backup);
}

// A read that fails says nothing about what is stored: nothing may be saved over it until it has
// been read, and once it reads, its progress wins over what was played in the meantime.
TEST_F(PrefsTest, AStoreThatCannotBeReadIsNeverSavedOverAndIsReadAgainBeforeEachSave) {
  auto first = Launch(std::nullopt);
  first->SetInt("CURRENT_LEVEL", 9);
  ASSERT_TRUE(first->Save());
  first->SetInt("CURRENT_LEVEL", 10);
  ASSERT_TRUE(first->Save());
  const std::string stored = *backend_->text();

  // The main text holds level 10 and the backup level 9, so the level that is read tells which of
  // them was used.
  auto backend = std::make_unique<MemoryPrefsBackend>(stored);
  backend->SetBackup(*backend_->backup());
  backend->SetReadError("Input/output error");
  // Bound before the move; the object stays where it is when prefs takes over the pointer.
  MemoryPrefsBackend& disk = *backend;
  log_.ClearCaptured();
  Prefs prefs(log_, std::move(backend));
  EXPECT_TRUE(prefs.waitingForRead());
  EXPECT_EQ(prefs.GetInt("CURRENT_LEVEL", 1), 9);  // played on from the save before it
  ASSERT_EQ(log_.captured().size(), 1u);
  EXPECT_NE(log_.captured()[0].find("Input/output error"), std::string::npos);

  prefs.SetInt("CURRENT_LEVEL", 10);  // a level completed meanwhile
  prefs.SetInt("GAME_COUNT", 1);
  // While the read keeps failing, Save returns false and stores nothing, sets nothing aside and
  // logs no further line.
  for (int attempt = 0; attempt < 3; ++attempt) EXPECT_FALSE(prefs.Save());
  EXPECT_EQ(disk.storeCount(), 0);
  EXPECT_EQ(*disk.text(), stored);
  EXPECT_FALSE(disk.setAside().has_value());
  EXPECT_EQ(log_.captured().size(), 1u) << "the same fault is reported once";

  disk.SetReadError("");
  // This Save reads instead of writing. The stored text replaces the values in memory, which is
  // why GAME_COUNT is gone below, and with nothing left to write it returns true.
  EXPECT_TRUE(prefs.Save());
  EXPECT_FALSE(prefs.waitingForRead());
  EXPECT_EQ(disk.storeCount(), 0);  // what is stored is already the best there is
  EXPECT_EQ(prefs.GetInt("CURRENT_LEVEL", 1), 10);
  EXPECT_FALSE(prefs.HasKey("GAME_COUNT"));
  prefs.SetInt("CURRENT_LEVEL", 11);
  EXPECT_TRUE(prefs.Save());
  EXPECT_EQ(disk.storeCount(), 1);
  // The first real write moves the text that was read into the backup.
  EXPECT_EQ(*disk.backup(), stored);
}

TEST_F(PrefsTest, HandWrittenSpecialFloatsAndWholeNumbersRead) {
  // The special values are strings because JSON has no numbers for them, and "w" is a JSON integer
  // under float. The text has no checksum, which brings no warning.
  const std::string text =
      R"({"format":"prismhop-prefs","version":1,"values":{"n":{"float":"nan"},)"
      R"("i":{"float":"-inf"},"w":{"float":2},"k":{"int":-7}}})";
  auto prefs = Launch(text);
  EXPECT_TRUE(log_.captured().empty());
  EXPECT_TRUE(std::isnan(prefs->GetFloat("n")));
  EXPECT_EQ(prefs->GetFloat("i"), -std::numeric_limits<float>::infinity());
  EXPECT_EQ(prefs->GetFloat("w"), 2.f);
  EXPECT_EQ(prefs->GetInt("k"), -7);
}

TEST_F(PrefsTest, FailedSaveKeepsTheOldTextAndTheValuesAndWarnsOncePerFailure) {
  auto prefs = Launch(std::nullopt);
  prefs->SetInt("BEST_SCORE", 10);
  ASSERT_TRUE(prefs->Save());
  const std::string saved = *backend_->text();

  backend_->SetStoreFails(true);
  prefs->SetInt("BEST_SCORE", 20);
  EXPECT_FALSE(prefs->Save());
  EXPECT_FALSE(prefs->Save());  // the same failure again: no second line
  EXPECT_EQ(log_.captured().size(), 1u);
  EXPECT_EQ(*backend_->text(), saved);
  EXPECT_EQ(prefs->GetInt("BEST_SCORE"), 20);
  // Values and dirty flag outlive the failure; without the flag, the next Save would find nothing
  // to write.
  EXPECT_TRUE(prefs->dirty());

  backend_->SetStoreFails(false);
  EXPECT_TRUE(prefs->Save());
  EXPECT_EQ(
      Prefs(log_, std::make_unique<MemoryPrefsBackend>(*backend_->text())).GetInt("BEST_SCORE"),
      20);

  backend_->SetStoreFails(true);  // failing again after a success is news again
  prefs->SetInt("BEST_SCORE", 30);
  EXPECT_FALSE(prefs->Save());
  // The capture was not cleared, so this counts one line for the first run of failures and one for
  // the second.
  EXPECT_EQ(log_.captured().size(), 2u);
}

TEST_F(PrefsTest, SaveWritesOnlyWhenSomethingChanged) {
  auto prefs = Launch(std::nullopt);
  EXPECT_TRUE(prefs->Save());
  // With nothing changed, Save succeeds without calling the backend's store.
  EXPECT_EQ(backend_->storeCount(), 0);
  prefs->SetInt("NotificationHelper", 0);
  EXPECT_TRUE(prefs->Save());
  prefs->SetInt("NotificationHelper", 0);  // the same value again
  prefs->DeleteKey("missing");
  EXPECT_FALSE(prefs->dirty());
  EXPECT_TRUE(prefs->Save());
  EXPECT_EQ(backend_->storeCount(), 1);
  // Removing the one stored value is a change, so an emptied store is written as well.
  prefs->DeleteAll();
  EXPECT_TRUE(prefs->Save());
  EXPECT_EQ(backend_->storeCount(), 2);
}

TEST_F(PrefsTest, SetBackendDropsUnsavedValuesAndReadsTheNewStore) {
  auto prefs = Launch(std::nullopt);
  prefs->SetInt("unsaved", 1);
  auto other = std::make_unique<MemoryPrefsBackend>();
  {
    Log quiet;
    Prefs writer(quiet, std::make_unique<MemoryPrefsBackend>());
    writer.SetInt("CURRENT_LEVEL", 9);
    ASSERT_TRUE(writer.Save());
    // The text is copied into a new backend before writer and its own backend go away with the
    // block. The downcast holds because writer was built on a MemoryPrefsBackend.
    other = std::make_unique<MemoryPrefsBackend>(
        *static_cast<MemoryPrefsBackend&>(writer.backend()).text());
  }
  prefs->SetBackend(std::move(other));
  EXPECT_FALSE(prefs->HasKey("unsaved"));
  EXPECT_EQ(prefs->GetInt("CURRENT_LEVEL", 1), 9);
}

}  // namespace
}  // namespace engine::testing
