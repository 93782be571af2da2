// The command lines of the headless and desktop games, and a headless trace that cannot be written.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/HeadlessGame.h"
#include "app/headless/HeadlessOptions.h"
#include "app/native/NativeOptions.h"
#include "app/session/GameSession.h"
#include "engine/services/Services.h"
#include "game/persistence/ProgressKeys.h"
#include "game/services/ServicesTestSupport.h"

namespace {

using prismhop::HeadlessGame;
using prismhop::HeadlessOptions;

struct OptionsCase {
  std::vector<std::string> args;
  std::string error;  // empty: the command line is accepted
};

template <typename Parse>
void ExpectOptions(const std::vector<OptionsCase>& cases, Parse parse) {
  for (const OptionsCase& c : cases) {
    std::string shown;
    for (const std::string& a : c.args) shown += " [" + a + "]";
    SCOPED_TRACE(shown);
    std::string error;
    const bool accepted = parse(c.args, error).has_value();
    EXPECT_EQ(accepted, c.error.empty());
    EXPECT_EQ(error, c.error);
  }
}

// An empty folder name used to mean the player's own data folder, and a repeated option
// silently kept the last value.
TEST(CommandLine, HeadlessRefusesAnEmptyDataFolderAndRepeatedOptions) {
  ExpectOptions(
      {
          {{"--headless", "--runs", "3", "--seed", "7", "--data-dir", "d", "--trace", "t"}, ""},
          {{"--data-dir", ""}, "--data-dir needs a folder name"},
          {{"--data-dir"}, "--data-dir needs a value"},
          {{"--seed", "1", "--seed", "2"}, "--seed given twice"},
          {{"--runs", "1", "--runs", "1"}, "--runs given twice"},
          {{"--trace", "a", "--level", "3", "--trace", "b"}, "--trace given twice"},
          {{"--data-dir", "a", "--data-dir", "b"}, "--data-dir given twice"},
          {{"--autopilot", "safe", "--autopilot", "human"}, "--autopilot given twice"},
          {{"--headless", "--headless"}, "--headless given twice"},
          {{"--runs", "1", "--levels", "1"}, "--runs and --levels cannot be used together"},
      },
      prismhop::ParseHeadlessOptions);
}

TEST(CommandLine, DesktopRefusesAnEmptyDataFolderAndRepeatedOptions) {
  ExpectOptions(
      {
          {{"--screenshot", "a.png", "--frames", "5", "--size", "100x200", "--data-dir", "d"}, ""},
          {{"--data-dir", ""}, "--data-dir needs a folder name"},
          {{"--screenshot", "a.png", "--screenshot", "b.png"}, "--screenshot given twice"},
          {{"--size", "100x100", "--level", "2", "--size", "200x200"}, "--size given twice"},
          {{"--frames", "5", "--frames", "6"}, "--frames given twice"},
          {{"--seed", "1", "--seed", "1"}, "--seed given twice"},
          {{"--hidden", "--hidden"}, "--hidden given twice"},
          {{"--data-dir", "a", "--data-dir", "b"}, "--data-dir given twice"},
      },
      prismhop::ParseNativeOptions);
}

// The variant's switches: on or off, on every program; what is not given keeps the build's.
TEST(CommandLine, VariantSwitchesTakeOnOrOffOnEveryProgram) {
  const std::vector<OptionsCase> cases = {
      {{"--flat", "off", "--race", "on", "--move-platform", "on"}, ""},
      {{"--flat", "1"}, "--flat wants on or off, not \"1\""},
      {{"--race", "yes"}, "--race wants on or off, not \"yes\""},
      {{"--move-platform"}, "--move-platform needs a value"},
      {{"--move", "on"}, "unknown option \"--move\""},
      {{"--flat", "on", "--flat", "off"}, "--flat given twice"},
  };
  ExpectOptions(cases, prismhop::ParseHeadlessOptions);
  ExpectOptions(cases, prismhop::ParseNativeOptions);

  std::string error;
  const auto headless = prismhop::ParseHeadlessOptions({"--race", "on"}, error);
  ASSERT_TRUE(headless);
  EXPECT_EQ(headless->variant, (game::Variant{PRISMHOP_FLAT, true, PRISMHOP_MOVE_PLATFORM}));
  const auto screenshot =
      prismhop::ParseNativeOptions({"--screenshot", "a.png", "--flat", "off"}, error);
  ASSERT_TRUE(screenshot);
  EXPECT_EQ(screenshot->variant, (game::Variant{false, PRISMHOP_RACE, PRISMHOP_MOVE_PLATFORM}));
}

// --cues on|off on every program; without it the stored choice decides (below).
TEST(CommandLine, TheCueSwitchTakesOnOrOffOnEveryProgram) {
  const std::vector<OptionsCase> cases = {
      {{"--cues", "on"}, ""},
      {{"--cues", "1"}, "--cues wants on or off, not \"1\""},
      {{"--cues"}, "--cues needs a value"},
      {{"--cues", "on", "--cues", "off"}, "--cues given twice"},
  };
  ExpectOptions(cases, prismhop::ParseHeadlessOptions);
  ExpectOptions(cases, prismhop::ParseNativeOptions);

  std::string error;
  EXPECT_EQ(prismhop::ParseHeadlessOptions({"--cues", "off"}, error)->colorCues, false);
  EXPECT_EQ(prismhop::ParseHeadlessOptions({}, error)->colorCues, std::nullopt);
  EXPECT_EQ(
      prismhop::ParseNativeOptions({"--screenshot", "a.png", "--cues", "on"}, error)->colorCues,
      true);
}

// The cues start as the player last chose (the stored setting), unless the program was told
// otherwise; telling it never changes the stored choice.
TEST(CommandLine, TheCueSwitchWinsOverTheStoredChoiceAndLeavesItAlone) {
  struct Case {
    std::optional<int> stored;
    std::optional<bool> colorCues;
    bool on;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, false},
      {1, std::nullopt, true},
      {0, std::nullopt, false},
      {1, false, false},
      {0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "stored " << c.stored.value_or(-1) << ", switch "
                                      << (c.colorCues ? (*c.colorCues ? "on" : "off") : "none"));
    prismhop::SessionOptions options;
    options.colorCues = c.colorCues;
    prismhop::GameSession session(options);
    engine::Prefs& prefs = session.world().services().prefs();
    if (c.stored) prefs.SetInt(game::ProgressKeys::kColorCues, *c.stored);
    std::string error;
    ASSERT_TRUE(session.Start(error)) << error;
    EXPECT_EQ(session.TakeSnapshot().colorCues, c.on);
    EXPECT_EQ(prefs.GetInt(game::ProgressKeys::kColorCues, -1), c.stored.value_or(-1));
  }
}

// A trace that cannot be written, at the start or on the way (a full disk shows only when the
// buffered lines go out), fails the command with a message that says which file and why.
TEST(CommandLine, ATraceThatCannotBeWrittenFailsTheHeadlessGame) {
  game::testing::ScratchDataFolder data;
  struct Case {
    const char* what;
    std::string trace;
    int errnoValue;
    bool runsPlayed;
  };
  const Case cases[] = {
      {"a full disk", "/dev/full", ENOSPC, true},
      {"a missing folder", (data.path() / "gone" / "trace.jsonl").string(), ENOENT, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!std::filesystem::exists(c.trace) && c.runsPlayed) GTEST_SKIP() << "no " << c.trace;
    HeadlessOptions o;
    o.dataDir = data.path().string();
    o.runs = 1;
    o.tracePath = c.trace;
    std::ostringstream out, err;
    EXPECT_EQ(HeadlessGame(o).Run(out, err), 2);
    const std::string message =
        "cannot write the trace file " + c.trace + ": " + std::strerror(c.errnoValue) + "\n";
    EXPECT_EQ(err.str(), message);
    EXPECT_EQ(out.str().find("run 1 ") != std::string::npos, c.runsPlayed) << out.str();
  }
}

}  // namespace
