// OffscreenHost: the desktop game without a window (--screenshot). It plays a fixed number of
// frames at a fixed 1/60 s into a framebuffer of its own (gfx::OffscreenContext), laid out as a
// window of that size would be (the portrait column of a landscape size), and writes the last
// frame as a PNG.
#pragma once

#include <iosfwd>

#include "app/native/NativeOptions.h"
#include "app/session/GameSession.h"

namespace prismhop {

class OffscreenHost {
 public:
  explicit OffscreenHost(const NativeOptions& options) : options_(options) {}

  // The process exit code: 0, 1 with a line on err, or NativeGame::kNoOffscreenContext.
  int Run(SessionOptions sessionOptions, std::ostream& out, std::ostream& err);

 private:
  // Steps the frames asked for; false when a Ctrl-C interrupted them.
  bool PlayFrames(GameSession& session);

  const NativeOptions& options_;
};

}  // namespace prismhop
