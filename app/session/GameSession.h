// GameSession: one game, whatever program plays it. It owns the World, seeds its random streams,
// points the services at the data folder, loads the game scene, owns the optional autopilot, and
// follows the runs scene reload after scene reload. A front end only gathers input and the frame
// time, calls Step, and draws the World:
//
//   GameSession session(options);
//   if (!session.Start(error)) ...;
//   for (;;) { backend events -> session.world(); session.Step(dt); draw session.world(); }
//
// The headless game, the desktop window and its offscreen screenshots, the browser build, the
// benchmarks and the tests all play through it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/session/Autopilot.h"
#include "app/session/Snapshot.h"
#include "engine/core/World.h"
#include "game/core/Trace.h"
#include "game/run/Variant.h"

namespace engine {
class Prefs;
}  // namespace engine

namespace prismhop {

// One run, from the scene load that began it to the reload that ended it.
struct RunReport {
  int run = 0;
  int level = 0;
  std::string result;  // success, wrong_color or fall
  int score = 0;
  int best = 0;
  int diamonds = 0;
  long long frames = 0;
  // The race variant: the ball's place at the end, among this many racers (0 outside a race).
  int rank = 0;
  int racers = 0;
  game::Variant variant;  // the switches it played under
};

struct SessionOptions {
  // The variant's switches, set before the first scene load and kept for the process.
  game::Variant variant;
  // Every random stream of the game derives from it: the same seed plays the same runs. Without
  // one the World's own start seeds stay (the benchmarks measure the runs they always have).
  std::optional<std::uint32_t> seed = 1u;
  // The autopilot's own draws (a human's aim, the random swipes); the seed's when not given.
  std::optional<std::uint32_t> autopilotSeed;
  // The home of prefs.json, analytics.jsonl and notifications.json, made if missing. Without
  // one the services stay as they are: in memory, or what the backend installed (the browser's
  // storage).
  std::optional<std::filesystem::path> dataFolder;
  // Stored as the level to play before the first run.
  std::optional<int> startLevel;
  // The colour-cue switch the program was given (--cues); without one the stored choice decides.
  // Either way nothing is stored.
  std::optional<bool> colorCues;
  std::optional<AutopilotKind> autopilot;
  // Called in Start once the stored progress is in place (the data folder read, the start level
  // stored) and before the scene loads, which reads it: a journal keeps it or puts its own back.
  std::function<void(engine::Prefs&)> onStoredProgress;
  // Follows each run's judgements, so run reports say how it ended; every record also goes to
  // traceSink when one is given. Off, nothing of the trace is even built.
  bool followRuns = false;
  game::Trace::Sink traceSink;
};

class GameSession {
 public:
  explicit GameSession(SessionOptions options);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  const SessionOptions& options() const { return options_; }
  engine::World& world() { return *world_; }
  const engine::World& world() const { return *world_; }

  // Opens the data folder (when given) and loads the game scene. False with the reason in error.
  bool Start(std::string& error);

  // One frame that lasted dt seconds of real time: the autopilot's hand moves (unless rested),
  // the World steps, and a scene reload ends the run (onRunEnd hears of it).
  void Step(double dt, bool autopilotActive = true);
  // The autopilot's hand alone, for a caller that times the World's frame without it (Step then
  // goes with autopilotActive false).
  void StepAutopilot();

  Snapshot TakeSnapshot() const;

  // Ends the game as a closed window does: nothing more is drawn, the game hears that it quits
  // (it saves then) in one last frame, unless it already has, and the store is saved.
  void Quit();

  // Called after each run, with the World still up and the next scene loaded.
  std::function<void(const RunReport&)> onRunEnd;

  const RunReport& currentRun() const { return current_; }
  long long framesInRun() const { return framesInRun_; }
  std::int64_t frames() const { return frames_; }
  int scenesLoaded() const { return scenesLoaded_; }
  const Autopilot* autopilot() const { return autopilot_ ? &*autopilot_ : nullptr; }

  static std::string FormatRunLine(const RunReport& r);

 private:
  // Statics of the game go back to their start values before the World is built, as in a fresh
  // process.
  struct FreshStatics {
    FreshStatics();
  };

  bool UseDataFolder(const std::filesystem::path& folder, std::string& error);
  void OnSceneLoaded();
  void OnTraceRecord(const game::Trace::Record& record);
  void BeginRun();
  void EndRun();

  SessionOptions options_;
  FreshStatics fresh_;
  std::unique_ptr<engine::World> world_;
  std::optional<Autopilot> autopilot_;
  RunReport current_;
  long long framesInRun_ = 0;
  std::int64_t frames_ = 0;
  int scenesLoaded_ = 0;
  int runs_ = 0;
  bool reloaded_ = false;
};

}  // namespace prismhop
