// SdlPlatform: the desktop backend's side of each frame — it takes SDL's events and hands the
// World what they mean: mouse and fingers as touches (through PointerInput), minimise, hide,
// background and zero size as pause (through AppVisibility), focus changes, quit; it keeps the
// World's screen and the main camera at the window's pixel size and measures the real time of
// each frame, leaving out the time spent paused.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/sdl/AppVisibility.h"
#include "engine/platform/sdl/PointerInput.h"

union SDL_Event;

namespace engine {

class World;
class SdlWindow;
class SdlHaptics;

class SdlPlatform {
 public:
  // The longest frame time handed to the game: a stall (a dragged window, a debugger) must not
  // throw the ball a whole second ahead.
  static constexpr double kMaxFrameTime = 0.25;

  struct Options {
    bool haptics = true;  // open the rumble devices
    // The window was opened hidden on purpose (smoke tests): being hidden or minimised is then
    // no reason to pause.
    bool hiddenWindow = false;
  };

  SdlPlatform(World& world, SdlWindow& window, Options options);
  ~SdlPlatform();
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Handles every event waiting.
  void PollEvents();
  // Blocks until at least one event arrives (or timeoutMs passes, if not negative), then handles
  // everything waiting: how an out-of-sight game waits without spinning the CPU.
  void WaitEvents(int timeoutMs = -1);
  void HandleEvent(const SDL_Event& event);

  // Reads the window's sizes and density into the World's screen, the pointer mapping and the
  // main camera (the camera of a freshly loaded scene too). Call before each frame.
  void SyncScreen();
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }

  // Real seconds since the previous call (at most kMaxFrameTime); 0 for the first frame and for
  // the first frame after a pause, so time in the background never reaches the game.
  double NextFrameTime();

  // The game is out of sight: render nothing, wait for events.
  bool outOfSight() const { return visibility_.paused(); }
  // A quit was asked for (window closed, SIGINT/SIGTERM, the system ending the application).
  bool quitQueued() const { return quitQueued_; }
  void RequestQuit();

  const AppVisibility& visibility() const { return visibility_; }
  bool hasRumble() const;

 private:
  void SetVisibility(AppVisibility::Reason reason, bool on);

  World& world_;
  SdlWindow& window_;
  Options options_;
  std::unique_ptr<SdlHaptics> haptics_;
  PointerInput pointer_;
  AppVisibility visibility_;
  bool quitQueued_ = false;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  std::uint64_t lastCounter_ = 0;
  bool restartClock_ = true;
};

}  // namespace engine
