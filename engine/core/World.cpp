/*
 * Builds the engine's parts, registers the World as the process-wide instance and steps the parts
 * in sequence once per frame. Platform notifications collect in appEvents_ until Frame delivers
 * them to the scenes, and a pause among them also stops the time that frame counts. Routines and
 * tweens are built on the same time_, so BeginFrame must run before either is stepped. An optional
 * tap hears notifications and frame lengths as they arrive.
 */
#include "engine/core/World.h"

#include <cstdlib>

#include "engine/input/GestureSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/ErrorLine.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
World* gCurrent = nullptr;
}  // namespace

World& World::Current() {
  if (!gCurrent) {
    WriteErrorLine("engine: no World exists");
    std::abort();
  }
  return *gCurrent;
}

bool World::Exists() {
  return gCurrent != nullptr;
}

World::World() {
  if (gCurrent) {
    WriteErrorLine("engine: a second World was created while one exists");
    std::abort();
  }
  // Set before the parts are built, so Current() already answers inside their constructors.
  gCurrent = this;
  services_ = std::make_unique<Services>();
  routines_ = std::make_unique<RoutineScheduler>(time_);
  routines_->Reserve(kReservedRoutines);
  tweens_ = std::make_unique<TweenManager>(time_);
  tweens_->Reserve(kReservedTweens);
  physics_ = std::make_unique<Physics>();
  gestures_ = std::make_unique<GestureSource>();
  scenes_ = std::make_unique<SceneManager>(*this);
}

World::~World() {
  // Objects first (their OnDestroy may still use the other parts), then the rest.
  scenes_->DestroyAll();
  routines_->StopEverything();
  scenes_.reset();
  gestures_.reset();
  physics_.reset();
  tweens_.reset();
  routines_.reset();
  services_.reset();
  // Cleared last, so Current() still answers while the parts are being destroyed.
  gCurrent = nullptr;
}

void World::QueuePause(bool paused) {
  appEvents_.push_back({AppEventKind::Pause, paused});
  if (tap_) tap_->OnAppEvent(AppEventKind::Pause, paused);
}
void World::QueueFocus(bool focused) {
  appEvents_.push_back({AppEventKind::Focus, focused});
  if (tap_) tap_->OnAppEvent(AppEventKind::Focus, focused);
}
void World::QueueQuit() {
  appEvents_.push_back({AppEventKind::Quit, true});
  if (tap_) tap_->OnAppEvent(AppEventKind::Quit, true);
}

void World::SetInputTap(InputTap* tap) {
  tap_ = tap;
  gestures_->SetInputTap(tap);
}

void World::Frame(double realSeconds) {
  // The tap gets the raw length, before the cap and the pause change it.
  if (tap_) tap_->OnFrame(realSeconds);
  // Platform events.
  std::vector<AppEvent> events;
  // Swapping empties the queue first: an event queued by a handler waits for the next frame and
  // cannot move the vector being looped over.
  events.swap(appEvents_);
  for (const AppEvent& e : events) {
    switch (e.kind) {
      case AppEventKind::Pause:
        paused_ = e.value;
        scenes_->BroadcastPause(e.value);
        break;
      case AppEventKind::Focus:
        scenes_->BroadcastFocus(e.value);
        break;
      case AppEventKind::Quit:
        quitRequested_ = true;
        scenes_->BroadcastQuit();
        break;
    }
  }
  // With the default cap a 0.3 s frame counts as 0.05 s; a pause delivered above already makes
  // this frame count 0.
  if (maxFrameTime_ > 0.0 && realSeconds > maxFrameTime_) realSeconds = maxFrameTime_;
  time_.BeginFrame(paused_ ? 0.0 : realSeconds);

  // The main camera (a freshly loaded scene's too) sees the screen the backend reported.
  if (Camera* camera = Camera::main()) {
    if (camera->pixelWidth() != screen_.width() || camera->pixelHeight() != screen_.height())
      camera->SetScreenSize(screen_.width(), screen_.height());
  }

  // Input, then the gesture handlers it triggers.
  gestures_->Process(time_.realtimeSinceStartup());

  scenes_->RunStarts();
  scenes_->RunUpdates();
  routines_->StepTimed();
  tweens_->Update(time_.deltaTime(), time_.unscaledDeltaTime());
  if (render_) render_();
  routines_->StepEndOfFrame();
  scenes_->FlushDestroys();
  scenes_->ProcessLoads();
}

}  // namespace engine
