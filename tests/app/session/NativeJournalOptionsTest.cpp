// The desktop game's journal options: --record goes with any play, --replay takes its start from
// the journal and refuses whatever would say otherwise, --speed only goes with a watched replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/native/NativeOptions.h"

namespace {

// Runs a table of argument lists through ParseNativeOptions and holds each to two results: options
// come back exactly when the row's error is empty, and the error text matches in full. Accepted
// rows come first, then flags a replay rejects, then empty file names and speeds out of range or
// out of place.
TEST(NativeJournalOptions, AReplayRefusesWhatWouldChangeItsStart) {
  // Each refused row appends the flag at fault, whichever side of --replay it stands on: "--level
  // 2 --replay j" must still end in "--level".
  const std::string refused =
      "--replay plays the journal's runs as they started; it cannot be "
      "used with ";
  const struct {
    std::vector<std::string> args;
    std::string error;  // empty: accepted
  } cases[] = {
      {{"--record", "j", "--autopilot", "safe", "--seed", "4"}, ""},
      {{"--screenshot", "a.png", "--record", "j"}, ""},
      {{"--replay", "j", "--speed", "16", "--size", "900x600", "--frames", "9", "--capture", "c",
        "--hidden"},
       ""},
      {{"--screenshot", "a.png", "--replay", "j", "--frames", "9"}, ""},
      {{"--replay", "j", "--seed", "4"}, refused + "--seed"},
      {{"--level", "2", "--replay", "j"}, refused + "--level"},
      {{"--replay", "j", "--autopilot", "safe"}, refused + "--autopilot"},
      {{"--replay", "j", "--record", "k"}, refused + "--record"},
      {{"--replay", "j", "--flat", "on"}, refused + "--flat"},
      {{"--replay", "j", "--race", "off"}, refused + "--race"},
      {{"--replay", "j", "--move-platform", "on"}, refused + "--move-platform"},
      {{"--replay", "j", "--cues", "on"}, refused + "--cues"},
      {{"--replay", "j", "--data-dir", "d"}, refused + "--data-dir"},
      {{"--replay", ""}, "--replay needs a file name"},
      {{"--record", ""}, "--record needs a file name"},
      {{"--replay", "j", "--speed", "0"}, "--speed wants a whole number from 1 to 16, not \"0\""},
      {{"--replay", "j", "--speed", "17"}, "--speed wants a whole number from 1 to 16, not \"17\""},
      {{"--speed", "1"}, "--speed goes with --replay in a window"},
      {{"--screenshot", "a.png", "--replay", "j", "--speed", "2"},
       "--speed goes with --replay in a window"},
  };
  for (const auto& c : cases) {
    // The brackets keep an empty argument visible in a failure message: {"--replay", ""} shows as
    // " [--replay] []".
    std::string shown;
    for (const std::string& a : c.args) shown += " [" + a + "]";
    // Fresh for each row, so a refusal's text can't carry over into a row that must leave it
    // empty.
    std::string error;
    const auto options = prismhop::ParseNativeOptions(c.args, error);
    EXPECT_EQ(options.has_value(), c.error.empty()) << shown;
    EXPECT_EQ(error, c.error) << shown;
  }
}

}  // namespace
