// SdlPlatform: the desktop backend's side of each frame — it takes SDL's events and hands the
// World what they mean: mouse and fingers as touches (through PointerInput), the steer keys as a
// finger of their own (KeySteering), Escape / P as the player's pause, F11 as full screen,
// minimise, hide, background and zero size as pause (through AppVisibility), focus changes, quit.
// It installs the desktop's sound (SdlAudio) in the World and keeps it silent while paused.
// It keeps the World's screen and the main camera at the size of the game's column in the window
// (PortraitColumn) and measures the real time of each frame, leaving out the time spent paused.
//
// Keys: Left / A and Right / D steer, Escape and P pause and resume, F11 toggles full screen; the
// other letters and digits go to the game's buttons as shortcuts (GestureSource::FeedKey).
//
// Watching a replay (Options::watchOnly), the World gets everything from the journal instead: the
// window's pointer, keys and notifications never reach it, its screen is left as the journal set
// it, and the column takes that screen's shape. Escape / P, F11 and closing the window still work,
// for the viewer.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/platform/Backend.h"
#include "engine/platform/sdl/AppVisibility.h"
#include "engine/platform/sdl/KeySteering.h"
#include "engine/platform/sdl/PauseOverlay.h"
#include "engine/platform/sdl/PointerInput.h"
#include "engine/render/PortraitColumn.h"

union SDL_Event;
struct SDL_KeyboardEvent;

namespace engine {

class World;
class SdlWindow;
class SdlHaptics;

class SdlPlatform : public Backend {
 public:
  // The longest frame time handed to the game: a stall (a dragged window, a debugger) must not
  // throw the ball a whole second ahead.
  static constexpr double kMaxFrameTime = 0.25;

  struct Options {
    bool haptics = true;  // open the rumble devices
    // Open the sound device, before the game loads its sounds (they are rendered at its rate).
    bool sound = true;
    // The window was opened hidden on purpose (smoke tests): being hidden or minimised is then
    // no reason to pause.
    bool hiddenWindow = false;
    // A replay is being watched: the World's screen, input, pause and focus are the journal's.
    bool watchOnly = false;
  };

  SdlPlatform(World& world, SdlWindow& window, Options options);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Handles every event waiting, then brings the screen up to date (SyncScreen).
  void PollEvents() override;
  // Blocks until at least one event arrives (or timeoutMs passes, if not negative), then handles
  // everything waiting: how an out-of-sight game waits without spinning the CPU.
  void WaitEvents(int timeoutMs = -1);
  void HandleEvent(const SDL_Event& event);

  // Reads the window's sizes and density into the World's screen and the pointer mapping: both
  // get the column's size (the World passes it on to the main camera). Watching, only the
  // window's own numbers change, and the column fits the World's screen.
  void SyncScreen();
  // The window's drawable, and the column the game is drawn in (pixels, bottom-left origin).
  int pixelWidth() const { return pixelWidth_; }
  int pixelHeight() const { return pixelHeight_; }
  const PixelRect& column() const { return column_; }

  // Moves the steer keys' finger for a frame of the given real seconds (NextFrameTime's).
  void SteerHeldKeys(double seconds);

  // Real seconds since the previous call (at most kMaxFrameTime), to the whole microsecond so
  // that a journal's line for it stays short and the game steps with exactly the number written;
  // 0 for the first frame and for the first frame after a pause, so time in the background never
  // reaches the game.
  double NextFrameTime() override;
  // Swaps the window's buffers, unless the window is out of sight.
  void Present() override;

  // The game is out of sight: render nothing, wait for events.
  bool outOfSight() const { return visibility_.paused(); }
  // The player paused (Escape or P): the game is still drawn, dimmed under a "PAUSED" sign, with
  // time stopped and the pointer and the steer keys ignored, until the same keys resume it.
  // Watching, the World is not told and no sign is made (it would add objects to the replayed
  // scene): the host just holds the picture.
  bool userPaused() const { return userPaused_; }
  void SetUserPaused(bool paused);
  // A quit was asked for (window closed, SIGINT/SIGTERM, the system ending the application).
  bool quitQueued() const { return quitQueued_; }
  void RequestQuit();

  const AppVisibility& visibility() const { return visibility_; }
  bool hasRumble() const;

 private:
  void SetVisibility(AppVisibility::Reason reason, bool on);
  void HandleKey(const SDL_KeyboardEvent& key, bool down);
  void HandleWindowEvent(std::uint8_t event);
  // Mouse and fingers, as touches.
  void HandlePointer(const SDL_Event& e);
  // The game's own keys: shortcuts and steering.
  void HandleGameKey(const SDL_KeyboardEvent& key, bool down);
  // The column and the World's screen for the window's drawable.
  void SyncPlayScreen();
  // Tells the World when the pause it should be in (the player's or out of sight) changes.
  void UpdatePause();
  // Ends every touch held (mouse, fingers, keys): their lifts will never reach the game.
  void CancelContacts();

  World& world_;
  SdlWindow& window_;
  Options options_;
  std::unique_ptr<SdlHaptics> haptics_;
  PointerInput pointer_;
  KeySteering keys_;
  AppVisibility visibility_;
  PauseOverlay pauseSign_;
  bool userPaused_ = false;
  bool worldPaused_ = false;  // what the World was last told
  bool quitQueued_ = false;
  int pixelWidth_ = 0;
  int pixelHeight_ = 0;
  PixelRect column_;
  std::uint64_t lastCounter_ = 0;
  bool restartClock_ = true;
};

}  // namespace engine
