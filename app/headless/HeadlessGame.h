// HeadlessGame: plays real runs of the game in one process, scene reload after scene reload, with
// the autopilot's touches going through the gesture source, and reports each run as one line:
//   run 3 level 2 result success score 57 best 57 diamonds 4 frames 812
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless/HeadlessOptions.h"
#include "app/session/GameSession.h"

namespace prismhop {

class HeadlessGame {
 public:
  explicit HeadlessGame(HeadlessOptions options);

  // Called after each run's line, with the World still up (tests look at the state between runs).
  std::function<void(const RunReport&, engine::World&)> onRunEnd;
  // Plays until the options are met; prints a line per run on out and problems on err. Returns
  // the process exit code (0 when every asked-for run or level was played).
  int Run(std::ostream& out, std::ostream& err);

 private:
  // Steps the session until the runs or levels asked for are played; the exit code.
  int PlayRuns(GameSession& session, const std::function<void(const nlohmann::ordered_json&)>& emit,
               std::ostream& out, std::ostream& err);

  HeadlessOptions options_;
};

}  // namespace prismhop
