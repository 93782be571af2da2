// TweenHandle: a weak reference to one tween, to ask it, tune it or stop it where it stands.
//
// A handle is an index into the manager's pool plus the generation of the tween it was made for.
// Once that tween has completed or been killed the handle is inert: IsPlaying() and IsActive()
// answer false, timeScale() answers 1, and every setup call does nothing. A default handle is
// inert too, so "if the tween exists" reads as `handle.IsActive()`.
//
// Setup calls return the handle, so a tween is built in one chain:
//   tweens.To(get, set, 3.f, 0.5f).SetEase(Ease::OutCubic).SetLoops(-1, LoopType::Yoyo);
// Delay, relative mode and loop count matter when the tween starts (its first update after the
// delay: that is when it reads its start value); ease, time scale, clock and callbacks may change
// at any time. A callback must not replace itself while it runs.
#pragma once

#include <cstdint>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenCallback.h"

namespace engine {

class GameObject;
class Tween;
class TweenManager;

// What happens when a loop ends and another begins.
enum class LoopType {
  Restart,      // jump back to the start value
  Yoyo,         // play the same curve backwards, then forwards again
  Incremental,  // go on from where the last loop ended, adding the same change again
};

class TweenHandle {
 public:
  TweenHandle() = default;

  // The tween exists: waiting for its delay, running or paused.
  bool IsActive() const;
  // The tween exists and is not paused.
  bool IsPlaying() const;
  // Loops finished so far.
  int completedLoops() const;
  float timeScale() const;

  // Stops the tween where it stands. Without complete nothing fires; with complete the tween jumps
  // to its final value (the end of the current loop when it loops endlessly) and fires OnUpdate
  // and OnComplete (not the loop ends it skipped). Either way the handle is inert from here on,
  // inside those last callbacks too.
  void Kill(bool complete = false) const;
  void Pause() const;
  void Play() const;

  // Speed factor on top of the clock the tween runs on (scaled or real time). Negative counts as 0.
  TweenHandle SetTimeScale(float scale) const;
  TweenHandle SetEase(Ease ease) const;
  // count: loops to play; -1 (or any negative) loops endlessly; 0 plays once, like 1.
  TweenHandle SetLoops(int count, LoopType type = LoopType::Restart) const;
  // Seconds to wait before starting, on the tween's own clock and at its own time scale.
  TweenHandle SetDelay(float seconds) const;
  // true: run on real time (unaffected by the global time scale); false (the default): game time.
  TweenHandle SetUpdate(bool unscaledTime) const;
  // The end value given is an offset from the start value read when the tween starts.
  TweenHandle SetRelative(bool relative = true) const;
  // What TweenManager::Kill(target) and IsTweening(target) look for.
  TweenHandle SetTarget(const void* target) const;
  // The tween dies silently with this object.
  TweenHandle SetLink(const GameObject& object) const;
  // The object whose state the tween's setter writes: the tween dies silently with it, so it never
  // touches a destroyed object. The transform helpers bind to the transform's object; code that
  // tweens a component's property binds to the component's object. Independent of SetLink.
  TweenHandle BindTo(const GameObject& object) const;

  // Runs after every write of the value: once a frame, and at each loop end the frame passes.
  TweenHandle OnUpdate(TweenCallback<void()> callback) const;
  // Runs at every loop end, the last one included, right after that loop's end value is written.
  TweenHandle OnStepComplete(TweenCallback<void()> callback) const;
  // Runs once when the last loop has ended (or on Kill(true)).
  TweenHandle OnComplete(TweenCallback<void()> callback) const;

  friend bool operator==(const TweenHandle&, const TweenHandle&) = default;

 private:
  friend class TweenManager;
  TweenHandle(TweenManager* manager, std::uint32_t index, std::uint32_t generation)
      : manager_(manager), index_(index), generation_(generation) {}
  Tween* Get() const;

  TweenManager* manager_ = nullptr;
  std::uint32_t index_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
