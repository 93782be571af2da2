// NativeGame: the desktop game. It picks the data folder and the seed, builds the game session,
// and hands it to one of two hosts: a window (WindowHost: SDL2, a GLES 3 context, the game in a
// portrait column) or, for --screenshot, an offscreen framebuffer (OffscreenHost) that plays a
// fixed number of frames and writes the last as a PNG. Either host can record the game as a
// journal (--record) or play one back instead (--replay).
#pragma once

#include <iosfwd>

#include "app/native/NativeOptions.h"

namespace prismhop {

class JournalRecorder;

class NativeGame {
 public:
  // The density an offscreen run reports: a phone's, so the HUD and the swipe feel are laid out
  // as on one.
  static constexpr float kOffscreenDpi = 320.f;
  static constexpr int kOffscreenWidth = 720;
  static constexpr int kOffscreenHeight = 1280;
  // The exit code when no offscreen context can be made here (./play then tries again under a
  // virtual X display).
  static constexpr int kNoOffscreenContext = 3;

  explicit NativeGame(NativeOptions options);

  // Plays until the window is closed (or the frames asked for have run); returns the process
  // exit code: 0, or 1 with one line on err naming what could not start; 2 for a journal that
  // cannot be written or read. A replay that goes another way than its journal is 1.
  int Run(std::ostream& out, std::ostream& err);

 private:
  // A game of the player's (or the autopilot's), written to the recorder when there is one.
  int Play(JournalRecorder* recorder, std::ostream& out, std::ostream& err);
  // A journal played back to watch (--replay).
  int Replay(std::ostream& out, std::ostream& err);

  NativeOptions options_;
};

}  // namespace prismhop
