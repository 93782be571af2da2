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

struct Journal;

class HeadlessGame {
 public:
  explicit HeadlessGame(HeadlessOptions options);

  // Called after each run's line, with the World still up (tests look at the state between runs).
  std::function<void(const RunReport&, engine::World&)> onRunEnd;
  // Plays until the options are met; prints a line per run on out and problems on err. Returns
  // the process exit code (0 when every asked-for run or level was played).
  int Run(std::ostream& out, std::ostream& err);

 private:
  using Emit = std::function<void(const nlohmann::ordered_json&)>;

  // The session a play starts from (a replay's is the journal's).
  SessionOptions PlayOptions() const;
  // A run's line on out, and its stored values in the trace.
  void ReportRun(GameSession& session, const RunReport& run, const Emit& emit, std::ostream& out);
  // Steps the session until the runs or levels asked for are played; the exit code.
  int PlayRuns(GameSession& session, const Emit& emit, std::ostream& out, std::ostream& err);
  // Plays the journal's frames with its touches; 1 at the first digest that differs.
  int Replay(GameSession& session, const Journal& journal, const Emit& emit, std::ostream& out,
             std::ostream& err);

  HeadlessOptions options_;
};

}  // namespace prismhop
