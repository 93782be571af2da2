// OffscreenHost: the desktop game without a window (--screenshot). It plays a fixed number of
// frames at a fixed 1/60 s into a framebuffer of its own (gfx::OffscreenContext), laid out as a
// window of that size would be (the portrait column of a landscape size), and writes the last
// frame as a PNG. It can record that play as a journal (Record), or play a journal instead
// (Watch: its frame --frames, or its last, is the PNG, laid out in the journal screen's shape).
#pragma once

#include <iosfwd>

#include "app/native/NativeOptions.h"
#include "app/session/GameSession.h"
#include "engine/render/PortraitColumn.h"

namespace prismhop {

class JournalRecorder;
struct Journal;

class OffscreenHost {
 public:
  explicit OffscreenHost(const NativeOptions& options) : options_(options) {}

  // The process exit code: 0, 1 with a line on err, or NativeGame::kNoOffscreenContext.
  // Before Run: the play is written to the recorder, or the journal is played instead.
  void Record(JournalRecorder& recorder) { recorder_ = &recorder; }
  void Watch(const Journal& journal) { journal_ = &journal; }

  int Run(SessionOptions sessionOptions, std::ostream& out, std::ostream& err);

 private:
  // Sizes the World's screen (the image's column, or the journal's screen) and returns the part
  // of the image the game is drawn in.
  engine::PixelRect LayOut(engine::World& world, int w, int h) const;
  // Steps the frames asked for; false when a Ctrl-C interrupted them.
  bool PlayFrames(GameSession& session);
  // Plays the journal up to the frame asked for (or its end), saying how each run ended and
  // drawing only the frame the PNG shows; false when it went another way, with the line on err.
  bool PlayJournal(GameSession& session, std::ostream& out, std::ostream& err);

  const NativeOptions& options_;
  JournalRecorder* recorder_ = nullptr;
  const Journal* journal_ = nullptr;
  bool drawThisFrame_ = true;
};

}  // namespace prismhop
