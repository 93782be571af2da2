// HeadlessGame: plays real runs of the game in one process, scene reload after scene reload, with
// the autopilot's touches going through the gesture source, and reports each run as one line:
//   run 3 level 2 result success score 57 best 57 diamonds 4 frames 812
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "app/headless/HeadlessOptions.h"

namespace engine {
class World;
}

namespace prismhop {

struct RunReport {
  int run = 0;
  int level = 0;
  std::string result;  // success, wrong_color or fall
  int score = 0;
  int best = 0;
  int diamonds = 0;
  long long frames = 0;
};

class HeadlessGame {
 public:
  explicit HeadlessGame(HeadlessOptions options);

  // Called after each run's line, with the World still up (tests look at the state between runs).
  std::function<void(const RunReport&, engine::World&)> onRunEnd;
  // Plays until the options are met; prints a line per run on out and problems on err. Returns
  // the process exit code (0 when every asked-for run or level was played).
  int Run(std::ostream& out, std::ostream& err);

  static std::string FormatRunLine(const RunReport& r);

 private:
  HeadlessOptions options_;
};

}  // namespace prismhop
