// TouchTarget: something on the screen that takes the touches that start on it — a button — so
// that they never become gestures. The gesture source asks its targets before a finger's touch
// starts (see GestureSource::AddTarget).
#pragma once

#include "engine/math/Math.h"

namespace engine {

class TouchTarget {
 public:
  // Whether a finger going down at this screen position (pixels, bottom-left origin) is this
  // target's: the target then has the whole contact, until the finger lifts.
  virtual bool ClaimsTouch(Vec2 screenPosition) const = 0;
  // The claimed finger lifted at that position, or was cancelled by the platform (its last good
  // position then, which means little).
  virtual void ReleaseTouch(Vec2 screenPosition, bool cancelled) = 0;
  // Whether a key typed on a keyboard (see GestureSource::FeedKey) is this target's, and what it
  // does with it.
  virtual bool ClaimsKey(char /*key*/) const { return false; }
  virtual void PressKey(char /*key*/) {}

 protected:
  TouchTarget() = default;
  ~TouchTarget() = default;
  TouchTarget(const TouchTarget&) = default;
  TouchTarget& operator=(const TouchTarget&) = default;
};

}  // namespace engine
