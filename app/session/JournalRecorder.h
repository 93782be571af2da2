// JournalRecorder: writes a session's journal (see Journal.h) as it plays. It hears the World
// itself: every frame as it begins, every raw touch and key at the gesture source and every
// notification as it is queued, whoever made them (a backend, the autopilot, a test), so the
// journal holds what the game was given and not what anyone meant by it.
//
//   JournalRecorder recorder([&](const std::string& line) { file.WriteLine(line); });
//   options.onStoredProgress = recorder.KeepStoredProgress();
//   GameSession session(options); session.Start(error);
//   recorder.Begin(session);
//   ... play ...
//   recorder.Finish();
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/session/Journal.h"

namespace prismhop {

class JournalRecorder : private engine::InputTap {
 public:
  using LineSink = std::function<void(const std::string&)>;

  explicit JournalRecorder(LineSink sink) : sink_(std::move(sink)) {}
  ~JournalRecorder() override;
  JournalRecorder(const JournalRecorder&) = delete;
  JournalRecorder& operator=(const JournalRecorder&) = delete;

  // For SessionOptions::onStoredProgress: keeps the stored values the run starts from.
  std::function<void(engine::Prefs&)> KeepStoredProgress();
  // Writes the header (after Start: the colour cues and the screen are settled then) and starts
  // hearing the World.
  void Begin(GameSession& session);
  // Writes the lines that end the journal (the frames since the last digest, the state's digest
  // now and the end line) and stops hearing the World (before the session goes).
  void Finish();

 private:
  // What the World hears from outside.
  void OnFrame(double realSeconds) override;
  void OnAppEvent(engine::AppEventKind kind, bool value) override;
  void OnTouch(engine::TouchPhase phase, int finger, engine::Vec2 at) override;
  void OnKey(char key) override;
  void Stop();

  LineSink sink_;
  GameSession* session_ = nullptr;
  Journal start_;
  JournalInput pending_;            // what came in for the frame about to begin
  JournalScreen screen_;            // the screen as the journal last gave it
  std::vector<double> frameTimes_;  // of the frames since the last digest
  std::int64_t frames_ = 0;
};

}  // namespace prismhop
