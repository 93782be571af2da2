// World: the one engine instance of a process — clocks, scenes, routines, tweens, physics,
// gestures and services — and the frame function that drives them in a fixed order:
//
//   platform events (pause / focus / quit) -> input -> gesture handlers -> Start of newly live
//   components -> Update (creation order) -> routines (next frame, time, condition) -> tweens and
//   delayed calls -> render -> end-of-frame routines -> deferred destroys and scene activation
//
// Backends (native, web, headless) own a World, feed it raw input and platform events, and call
// Frame once per displayed frame with the real time that passed.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/input/InputTap.h"
#include "engine/time/Time.h"

namespace engine {

class SceneManager;
class RoutineScheduler;
class TweenManager;
class Physics;
class GestureSource;
class Services;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Room made up front for tweens and routines running at once: creating them allocates nothing
  // until a game runs more than this many together (the pools grow then, and stay grown).
  static constexpr std::size_t kReservedTweens = 256;
  static constexpr std::size_t kReservedRoutines = 128;

  // The World of this process. Exactly one exists at a time.
  static World& Current();
  static bool Exists();

  Time& time() { return time_; }
  Screen& screen() { return screen_; }
  SceneManager& scenes() { return *scenes_; }
  RoutineScheduler& routines() { return *routines_; }
  TweenManager& tweens() { return *tweens_; }
  Physics& physics() { return *physics_; }
  GestureSource& gestures() { return *gestures_; }
  Services& services() { return *services_; }

  // Platform notifications, delivered at the start of the next frame.
  using AppEventKind = engine::AppEventKind;
  void QueuePause(bool paused);
  void QueueFocus(bool focused);
  void QueueQuit();
  bool quitRequested() const { return quitRequested_; }
  bool paused() const { return paused_; }

  // Called between the tweens and the end-of-frame routines of every frame.
  void SetRenderer(std::function<void()> render) { render_ = std::move(render); }

  // Runs one frame that lasted realSeconds of real time. While the application is paused the
  // frame counts no time. A frame advances both clocks by at most maxFrameTime().
  void Frame(double realSeconds);

  // Everything that reaches this World from outside goes to tap as well (nullptr: to nobody).
  void SetInputTap(InputTap* tap);

  // The longest time one frame may advance the game: 50 ms, three frames at 60 Hz. A longer frame
  // (a scene build, a first shader compile, a garbage collection, a dragged window) was not seen
  // by the player as motion, so the game takes it as 50 ms instead of letting a 0.3 s fade or a
  // whole hop pass in one picture. Below 20 frames a second the game slows down rather than
  // jumping. 0 lifts the cap (tests that drive exact long frames).
  static constexpr double kDefaultMaxFrameTime = 0.05;
  double maxFrameTime() const { return maxFrameTime_; }
  void SetMaxFrameTime(double seconds) { maxFrameTime_ = seconds > 0.0 ? seconds : 0.0; }

 private:
  struct AppEvent {
    AppEventKind kind;
    bool value;
  };

  Time time_;
  Screen screen_;
  std::unique_ptr<Services> services_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<TweenManager> tweens_;
  std::unique_ptr<Physics> physics_;
  std::unique_ptr<GestureSource> gestures_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<AppEvent> appEvents_;
  std::function<void()> render_;
  double maxFrameTime_ = kDefaultMaxFrameTime;
  InputTap* tap_ = nullptr;
  bool paused_ = false;
  bool quitRequested_ = false;
};

}  // namespace engine
