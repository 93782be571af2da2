// NativeGame: the desktop game — a window with a GLES 3 context, the World driven frame by frame
// with the real time that passed, SDL's events as touches, keys and application notifications,
// and the renderer drawing each frame: the game in a portrait column of the window
// (PortraitColumn), the scene's background beside it. Offscreen (--screenshot) it needs no window:
// it plays a fixed number of frames at a fixed 1/60 s into a framebuffer of its own
// (gfx::OffscreenContext), laid out as a window of that size would be, and writes the last frame
// as a PNG.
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
