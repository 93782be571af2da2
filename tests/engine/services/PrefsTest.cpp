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

class PrefsTest : public ::testing::Test {
 protected:
  PrefsTest() { log_.StartCapture(); }

  // A store over the given stored text, as at a launch.
  std::unique_ptr<Prefs> Launch(std::optional<std::string> text) {
    auto backend =
        text ? std::make_unique<MemoryPrefsBackend>(*text) : std::make_unique<MemoryPrefsBackend>();
    backend_ = backend.get();
    return std::make_unique<Prefs>(log_, std::move(backend));
  }
  // Saves and launches again on what was saved.
  std::unique_ptr<Prefs> Relaunch(Prefs& prefs) {
    EXPECT_TRUE(prefs.Save());
    return Launch(backend_->text());
  }

  Log log_;
  MemoryPrefsBackend* backend_ = nullptr;
};

TEST_F(PrefsTest, ValuesKeepTheirTypeAndOtherTypesReadAsTheDefault) {
  auto prefs = Launch(std::nullopt);
  EXPECT_EQ(prefs->GetInt("CURRENT_LEVEL", 1), 1);
  EXPECT_FALSE(prefs->HasKey("CURRENT_LEVEL"));

  prefs->SetInt("CURRENT_LEVEL", 4);
  prefs->SetFloat("volume", 0.5f);
  prefs->SetString("name", "Ann");
  EXPECT_EQ(prefs->GetInt("CURRENT_LEVEL", 1), 4);
  EXPECT_EQ(prefs->GetFloat("volume"), 0.5f);
  EXPECT_EQ(prefs->GetString("name"), "Ann");
  EXPECT_EQ(prefs->GetFloat("CURRENT_LEVEL", -1.f), -1.f);
  EXPECT_EQ(prefs->GetInt("volume", -1), -1);
  EXPECT_EQ(prefs->GetString("CURRENT_LEVEL", "none"), "none");

  prefs->SetFloat("CURRENT_LEVEL", 2.5f);  // a write replaces the type as well
  EXPECT_EQ(prefs->GetInt("CURRENT_LEVEL", 1), 1);
  EXPECT_EQ(prefs->GetFloat("CURRENT_LEVEL"), 2.5f);

  prefs->DeleteKey("CURRENT_LEVEL");
  EXPECT_FALSE(prefs->HasKey("CURRENT_LEVEL"));
  EXPECT_EQ(prefs->GetInt("CURRENT_LEVEL", 1), 1);
  prefs->DeleteAll();
  EXPECT_TRUE(prefs->values().empty());
}

TEST_F(PrefsTest, EveryValueReadsBackExactlyAfterARelaunch) {
  auto prefs = Launch(std::nullopt);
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
  prefs->SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
  prefs->SetInt("intmin", std::numeric_limits<int>::min());
  prefs->SetInt("intmax", std::numeric_limits<int>::max());
  prefs->SetString("tricky", "quote\" backslash\\ newline\n tab\t nul\0 end"s);
  prefs->SetString("unicode", "\xc3\xa9t\xc3\xa9 \xf0\x9f\x92\x8e");
  prefs->SetString("", "empty key");

  auto again = Relaunch(*prefs);
  for (const auto& [key, value] : floats) {
    SCOPED_TRACE(key);
    const float got = again->GetFloat(key, 12345.f);
    EXPECT_EQ(got, value);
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
  prefs->SetString("bad",
                   "a\xff"
                   "b");
  auto again = Relaunch(*prefs);
  EXPECT_EQ(again->GetString("bad"),
            "a\xef\xbf\xbd"
            "b");
}

// Anything but our document, whole, is unreadable: it is set aside, one warning says so and the
// store starts empty.
TEST_F(PrefsTest, DamagedOrForeignTextIsSetAsideWithOneWarning) {
  const std::string head = R"({"format":"prismhop-prefs","version":1,"values":)";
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
    EXPECT_EQ(backend_->setAside(), text);
    EXPECT_FALSE(backend_->text().has_value());
  }
}

TEST_F(PrefsTest, HandWrittenSpecialFloatsAndWholeNumbersRead) {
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
  EXPECT_TRUE(prefs->dirty());

  backend_->SetStoreFails(false);
  EXPECT_TRUE(prefs->Save());
  EXPECT_EQ(
      Prefs(log_, std::make_unique<MemoryPrefsBackend>(*backend_->text())).GetInt("BEST_SCORE"),
      20);

  backend_->SetStoreFails(true);  // failing again after a success is news again
  prefs->SetInt("BEST_SCORE", 30);
  EXPECT_FALSE(prefs->Save());
  EXPECT_EQ(log_.captured().size(), 2u);
}

TEST_F(PrefsTest, SaveWritesOnlyWhenSomethingChanged) {
  auto prefs = Launch(std::nullopt);
  EXPECT_TRUE(prefs->Save());
  EXPECT_EQ(backend_->storeCount(), 0);
  prefs->SetInt("NotificationHelper", 0);
  EXPECT_TRUE(prefs->Save());
  prefs->SetInt("NotificationHelper", 0);  // the same value again
  prefs->DeleteKey("missing");
  EXPECT_FALSE(prefs->dirty());
  EXPECT_TRUE(prefs->Save());
  EXPECT_EQ(backend_->storeCount(), 1);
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
    other = std::make_unique<MemoryPrefsBackend>(
        *static_cast<MemoryPrefsBackend&>(writer.backend()).text());
  }
  prefs->SetBackend(std::move(other));
  EXPECT_FALSE(prefs->HasKey("unsaved"));
  EXPECT_EQ(prefs->GetInt("CURRENT_LEVEL", 1), 9);
}

}  // namespace
}  // namespace engine::testing
