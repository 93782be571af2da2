/*
 * Feeds a callback its progress by the world's clock, suspending at each frame's end, then runs
 * the completion callback.
 */
#include "game/ui/TransitionHelper.h"

#include <algorithm>
#include <utility>

#include "engine/core/World.h"

namespace game {

engine::Routine TransitionHelper::Transition(float totalTime, std::function<void(float)> transition,
                                             std::function<void()> callback) {
  engine::Time& time = engine::World::Current().time();
  const double start = time.time();
  const double end = start + static_cast<double>(totalTime);
  if (totalTime > 0.f) {
    while (time.time() <= end) {
      // Rounding of start + totalTime must not hand out a hair more than 1.
      const double progress = (time.time() - start) / static_cast<double>(totalTime);
      transition(static_cast<float>(std::min(progress, 1.0)));
      co_await engine::EndOfFrame();
    }
  }
  // The loop can stop at, say, 0.99, so the exact 1 is sent here; with totalTime zero or negative
  // this is the only call.
  transition(1.f);
  if (callback) callback();
}

}  // namespace game
