// Tween: the record of one tween — what it writes, its setup and where it stands. Owned and
// stepped by the TweenManager (which handles time, loops and callbacks); this class only turns a
// point in time into a value and writes it. Game code holds TweenHandles, never Tweens.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/ShakeSequence.h"
#include "engine/tween/TweenCallback.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class Tween {
 public:
  enum class Kind : std::uint8_t { Call, Float, Vector, Colour, Alpha, Euler, Shake };

  // Reads the start value and resolves the change (from an absolute or a relative end): the moment
  // the tween starts, after its delay.
  void Begin();
  // Writes the value the tween has `position` seconds into loop `loop` (counted from 0).
  void WriteAt(std::int64_t loop, float position);
  // Back to a blank record; the generation is set by the manager.
  void Reset();

  // What it writes.
  Kind kind = Kind::Call;
  TweenCallback<float()> getFloat;
  TweenCallback<void(float)> setFloat;
  TweenCallback<Vec3()> getVec3;
  TweenCallback<void(const Vec3&)> setVec3;
  TweenCallback<Color()> getColor;
  TweenCallback<void(const Color&)> setColor;
  Vec4 endValue{0.f};  // as given: absolute, or an offset when relative
  RotateMode rotateMode = RotateMode::Fast;
  ShakeSequence shake;

  // Setup.
  float duration = 0.f;
  Ease ease = Ease::OutQuad;
  int loops = 1;  // < 0: endless
  LoopType loopType = LoopType::Restart;
  float delay = 0.f;
  bool unscaled = false;
  bool relative = false;
  bool paused = false;
  float timeScale = 1.f;
  const void* target = nullptr;
  std::uint64_t linkId = 0;   // 0: none
  std::uint64_t boundId = 0;  // 0: none
  TweenCallback<void()> onUpdate;
  TweenCallback<void()> onStepComplete;
  TweenCallback<void()> onComplete;

  // Where it stands.
  std::uint32_t generation = 0;
  bool alive = false;
  bool started = false;
  float delayElapsed = 0.f;
  float position = 0.f;  // seconds into the current loop
  std::int64_t completedLoops = 0;
  Vec4 startValue{0.f};
  Vec4 change{0.f};
};

}  // namespace engine
