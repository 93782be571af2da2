#include "engine/input/GestureSource.h"

#include <cmath>

namespace engine {

namespace {
bool Finite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}
}  // namespace

void GestureSource::SetSwipeThreshold(float pixels) {
  swipeThreshold_ = std::isfinite(pixels) && pixels > 0.f ? pixels : 0.f;
}

void GestureSource::Feed(TouchPhase phase, int fingerId, Vec2 screenPosition) {
  const bool finite = Finite(screenPosition);
  const bool lifts = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  // A lift must get through even with garbage coordinates, or the finger would stay down forever.
  if (!finite && !lifts) return;
  queue_.push_back({phase, fingerId, finite ? screenPosition : Vec2(0.f), finite});
}

void GestureSource::Process(double realtimeSinceStartup) {
  if (processing_) return;  // a handler calling back in: its input waits for the next frame
  processing_ = true;
  now_ = realtimeSinceStartup;
  working_.clear();
  working_.swap(queue_);
  for (const RawTouch& raw : working_) Handle(raw);
  FlushMovement();
  working_.clear();
  processing_ = false;
}

void GestureSource::Handle(const RawTouch& raw) {
  const bool driver = touching_ && raw.fingerId == finger_;
  switch (raw.phase) {
    case TouchPhase::Began:
      if (touching_ && !driver) return;
      if (driver) {
        FlushMovement();
        End();
      }
      finger_ = raw.fingerId;
      Begin(raw.position);
      return;
    case TouchPhase::Moved:
      if (driver) MoveTo(raw.position);
      return;
    case TouchPhase::Ended:
      if (!driver) return;
      if (raw.hasPosition) MoveTo(raw.position);
      FlushMovement();
      End();
      return;
    case TouchPhase::Cancelled:
      if (!driver) return;
      FlushMovement();
      End();
      return;
  }
}

void GestureSource::Begin(Vec2 position) {
  touching_ = true;
  swiping_ = false;
  movementPending_ = false;
  down_ = current_ = position;
  touchStartTime_ = now_;
  onTouchStart.Raise(position);
}

void GestureSource::MoveTo(Vec2 position) {
  if (position == current_) return;
  current_ = position;
  if (swiping_) {
    movementPending_ = true;
    return;
  }
  if (glm::length(position - down_) > swipeThreshold_) {
    swiping_ = true;
    swipeStartTime_ = now_;
    onSwipeStart.Raise(position);
  }
}

void GestureSource::FlushMovement() {
  if (!movementPending_) return;
  movementPending_ = false;
  if (swiping_) onSwipe.Raise(current_);
}

void GestureSource::End() {
  const bool wasSwiping = swiping_;
  touching_ = false;
  swiping_ = false;
  movementPending_ = false;
  if (wasSwiping) onSwipeEnd.Raise(current_);
}

}  // namespace engine
