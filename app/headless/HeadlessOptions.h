// HeadlessOptions: the command line of the headless game (`./play --headless ...`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/session/Autopilot.h"
#include "game/run/Variant.h"

namespace prismhop {

struct HeadlessOptions {
  std::optional<int> runs;    // --runs N: exactly N runs
  std::optional<int> levels;  // --levels N: until N levels were completed
  std::uint32_t seed = 1;     // --seed S
  std::optional<int> level;   // --level L: stored level to start from
  std::string dataDir;        // --data-dir DIR (empty: the user's data folder)
  AutopilotKind autopilot = AutopilotKind::Safe;
  std::string tracePath;  // --trace FILE
  // --record FILE: a journal of the runs, to replay them exactly.
  std::string recordPath;
  // --replay FILE: plays a journal's runs again instead (its start, its touches), checking that
  // they go the same way.
  std::string replayPath;
  game::Variant variant;  // --flat, --race, --move-platform
  // --cues on|off: the colour cues for this run of the program, whatever the stored choice.
  std::optional<bool> colorCues;
};

// Parses argv (without the program name). On a bad command line returns nothing and sets error
// to a message that says what was wrong.
std::optional<HeadlessOptions> ParseHeadlessOptions(const std::vector<std::string>& args,
                                                    std::string& error);
// The usage text printed for --help and after a bad command line.
const char* HeadlessUsage();

}  // namespace prismhop
