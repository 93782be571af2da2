// InputTap: hears everything that reaches a World from outside, as it arrives — every frame as it
// begins (with the real time it was given), every platform notification as it is queued, every
// raw touch and typed key as it is fed — whoever steps, queues or feeds them. With the seeds and
// the stored values, that is all a run depends on: a journal that keeps it replays the run exactly.
// One listener at a time (World::SetInputTap); it must be removed before it goes.
#pragma once

#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase;
enum class AppEventKind { Pause, Focus, Quit };

class InputTap {
 public:
  virtual ~InputTap() = default;
  virtual void OnFrame(double realSeconds) = 0;
  virtual void OnAppEvent(AppEventKind kind, bool value) = 0;
  virtual void OnTouch(TouchPhase phase, int finger, Vec2 screenPosition) = 0;
  virtual void OnKey(char key) = 0;
};

}  // namespace engine
