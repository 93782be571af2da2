// WindowHost: the desktop game in a window — SDL2 with a GLES 3 context, SDL's events as touches,
// keys and application notifications (SdlPlatform), the game session stepped with the real time
// that passed, and the renderer drawing the game in a portrait column of the window with the
// scene's background beside it. With --frames N it closes itself after N frames (and --capture
// writes the last of them as a PNG).
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>

#include "app/native/NativeOptions.h"
#include "app/session/GameSession.h"
#include "engine/gfx/GlRenderer.h"

namespace engine {
class SdlPlatform;
class SdlWindow;
}  // namespace engine

namespace prismhop {

class WindowHost {
 public:
  explicit WindowHost(const NativeOptions& options);
  ~WindowHost();

  int Run(SessionOptions sessionOptions, std::ostream& out, std::ostream& err);

 private:
  // Opens the window and starts the renderer; false with a line on err.
  bool Open(GameSession& session, std::ostream& err);
  void Draw(engine::World& world, std::ostream& err);
  void Loop(GameSession& session);
  // While out of sight: one frame tells the game it is paused (it saves then), after that the
  // loop sleeps until the window comes back. True when the frame was spent so.
  bool WaitWhileOutOfSight(engine::World& world);
  // Paces the loop after a frame: sleeping while the player paused, else the frame rate.
  void Pace(engine::World& world, bool wasUserPaused);
  int Report(std::ostream& out, std::ostream& err) const;

  const NativeOptions& options_;
  // First, so it goes last: the backend below holds on to its World until it is gone.
  std::optional<GameSession> session_;
  std::unique_ptr<engine::SdlWindow> window_;
  engine::gfx::GlRenderer renderer_;
  std::unique_ptr<engine::SdlPlatform> platform_;
  bool pauseDelivered_ = false;
  long long frames_ = 0;
  std::optional<bool> captureOk_;  // set once the frame to capture was drawn
  std::uint64_t nextFrameAt_ = 0;  // the frame pacer's clock, in SDL performance counts
};

}  // namespace prismhop
