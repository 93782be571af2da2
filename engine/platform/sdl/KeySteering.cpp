/*
 * Turns held keys into one virtual finger. The first key down starts the touch, Advance slides it
 * each frame, and the last key up or CancelAll ends it. position_ carries over between those
 * calls, so each report continues from the one before.
 */
#include "engine/platform/sdl/KeySteering.h"

#include <algorithm>
#include <cmath>

namespace engine {

void KeySteering::SetColumn(int width, int height) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
}

void KeySteering::Press(int key, Direction direction, GestureSource& gestures) {
  if (std::any_of(keys_.begin(), keys_.end(), [key](const HeldKey& k) { return k.key == key; })) {
    return;
  }
  const bool first = keys_.empty();
  keys_.push_back({key, direction});
  if (!first) return;
  position_ = {0.5f * static_cast<float>(width_), 0.5f * static_cast<float>(height_)};
  gestures.Feed(TouchPhase::Began, kFinger, position_);
  // With a width of 1000 and a threshold of 20, a right key moves the finger from 500 to 521.
  position_.x += static_cast<float>(direction) * (gestures.swipeThreshold() + 1.f);
  gestures.Feed(TouchPhase::Moved, kFinger, position_);
}

void KeySteering::Release(int key, GestureSource& gestures) {
  const auto it =
      std::find_if(keys_.begin(), keys_.end(), [key](const HeldKey& k) { return k.key == key; });
  if (it == keys_.end()) return;
  keys_.erase(it);
  if (keys_.empty()) gestures.Feed(TouchPhase::Ended, kFinger, position_);
}

void KeySteering::Advance(double seconds, GestureSource& gestures) {
  // Written as a negated comparison so that NaN is refused too.
  if (keys_.empty() || !(seconds > 0.0) || !std::isfinite(seconds)) return;
  const float step = speed() * static_cast<float>(seconds);
  // Releasing the newest key hands steering back to the one pressed before it.
  position_.x += static_cast<float>(keys_.back().direction) * step;
  gestures.Feed(TouchPhase::Moved, kFinger, position_);
}

void KeySteering::CancelAll(GestureSource& gestures) {
  if (keys_.empty()) return;
  keys_.clear();
  gestures.Feed(TouchPhase::Cancelled, kFinger, position_);
}

}  // namespace engine
