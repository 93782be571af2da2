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

#include <functional>
#include <memory>
#include <vector>

#include "engine/platform/Screen.h"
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

  // The World of this process. Exactly one exists at a time.
  static World& Current();
  static bool Exists();

  // Static state elsewhere (game singletons, switches) registers how to reset itself; every new
  // World runs all resets first, so each test starts as a fresh process would.
  static void RegisterStaticReset(std::function<void()> reset);

  Time& time() { return time_; }
  Screen& screen() { return screen_; }
  SceneManager& scenes() { return *scenes_; }
  RoutineScheduler& routines() { return *routines_; }
  TweenManager& tweens() { return *tweens_; }
  Physics& physics() { return *physics_; }
  GestureSource& gestures() { return *gestures_; }
  Services& services() { return *services_; }

  // Platform notifications, delivered at the start of the next frame.
  void QueuePause(bool paused);
  void QueueFocus(bool focused);
  void QueueQuit();
  bool quitRequested() const { return quitRequested_; }
  bool paused() const { return paused_; }

  // Called between the tweens and the end-of-frame routines of every frame.
  void SetRenderer(std::function<void()> render) { render_ = std::move(render); }

  // Runs one frame that lasted realSeconds of real time. While the application is paused the
  // frame counts no time.
  void Frame(double realSeconds);

 private:
  enum class AppEventKind { Pause, Focus, Quit };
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
  bool paused_ = false;
  bool quitRequested_ = false;
};

}  // namespace engine
