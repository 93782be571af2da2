// JournalRecorder: writes a session's journal (see Journal.h) as it plays. It hears every raw
// touch at the gesture source, where every touch passes whoever made it, so the journal holds the
// touches themselves and not what the autopilot meant by them.
//
//   JournalRecorder recorder(file);
//   options.onStoredProgress = recorder.KeepStoredProgress();
//   GameSession session(options); session.Start(error);
//   recorder.Begin(session, dt);
//   each frame: session.Step(dt); recorder.AfterFrame();
//   recorder.Finish();
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "app/session/Journal.h"
#include "app/session/LineFile.h"

namespace prismhop {

class JournalRecorder {
 public:
  explicit JournalRecorder(LineFile& file) : file_(file) {}
  JournalRecorder(const JournalRecorder&) = delete;
  JournalRecorder& operator=(const JournalRecorder&) = delete;

  // For SessionOptions::onStoredProgress: keeps the stored values the run starts from.
  std::function<void(engine::Prefs&)> KeepStoredProgress();
  // Writes the header (after Start: the colour cues are settled then) and starts hearing touches.
  void Begin(GameSession& session, double dt);
  // After each Step: the frame's touches, and a digest every Journal::kDigestEvery frames.
  void AfterFrame();
  // Stops hearing touches (before the session goes); the last state's digest and the end line.
  void Finish();

 private:
  LineFile& file_;
  GameSession* session_ = nullptr;
  Journal start_;
  std::vector<JournalTouch> touches_;  // fed for the frame being stepped
};

}  // namespace prismhop
