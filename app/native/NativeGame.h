// NativeGame: the desktop game. It picks the data folder and the seed, builds the game session,
// and hands it to one of two hosts: a window (WindowHost: SDL2, a GLES 3 context, the game in a
// portrait column) or, for --screenshot, an offscreen framebuffer (OffscreenHost) that plays a
// fixed number of frames and writes the last as a PNG.
#pragma once

#include <iosfwd>

#include "app/native/NativeOptions.h"

namespace prismhop {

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
  // exit code: 0, or 1 with one line on err naming what could not start.
  int Run(std::ostream& out, std::ostream& err);

 private:
  NativeOptions options_;
};

}  // namespace prismhop
