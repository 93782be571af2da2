/*
 * Queues raw input as it arrives and turns it into gesture events and target calls in Process.
 * Each touch is offered to HandlePress first; what it leaves drives the one-finger states of
 * Begin, MoveTo, FlushMovement and End. Keys follow once the touches are done. Handlers run in the
 * middle of this, so state is updated before an event is raised.
 */
#include "engine/input/GestureSource.h"

#include <algorithm>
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
  if (tap_) tap_->OnTouch(phase, fingerId, screenPosition);
  const bool finite = Finite(screenPosition);
  const bool lifts = phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
  // A lift must get through even with garbage coordinates, or the finger would stay down forever.
  if (!finite && !lifts) return;
  // The zero position is only a filler; hasPosition tells the handling code not to use it.
  queue_.push_back({phase, fingerId, finite ? screenPosition : Vec2(0.f), finite});
}

void GestureSource::FeedKey(char key) {
  if (tap_) tap_->OnKey(key);
  keys_.push_back(key);
}

void GestureSource::AddTarget(TouchTarget& target) {
  // A target listed twice would outlive a single RemoveTarget and leave a dangling pointer.
  if (std::find(targets_.begin(), targets_.end(), &target) == targets_.end())
    targets_.push_back(&target);
}

void GestureSource::RemoveTarget(const TouchTarget& target) {
  const auto at = std::find(targets_.begin(), targets_.end(), &target);
  if (at != targets_.end()) targets_.erase(at);
  // pressing_ stays set, so the finger's remaining reports are still swallowed until it lifts.
  if (pressTarget_ == &target) pressTarget_ = nullptr;
}

void GestureSource::Process(double realtimeSinceStartup) {
  if (processing_) return;  // a handler calling back in: its input waits for the next frame
  processing_ = true;
  now_ = realtimeSinceStartup;
  working_.clear();
  // Swapping leaves queue_ empty for input fed by handlers, which therefore cannot disturb the
  // loop below, and lets the two vectors reuse their storage.
  working_.swap(queue_);
  for (const RawTouch& raw : working_) Handle(raw);
  FlushMovement();
  working_.clear();
  HandleKeys();
  processing_ = false;
}

TouchTarget* GestureSource::TargetAt(Vec2 position) const {
  for (auto it = targets_.rbegin(); it != targets_.rend(); ++it)
    if ((*it)->ClaimsTouch(position)) return *it;
  return nullptr;
}

void GestureSource::HandleKeys() {
  workingKeys_.clear();
  workingKeys_.swap(keys_);
  for (const char key : workingKeys_) {
    // Found first, pressed after: pressing may add or remove targets.
    TouchTarget* target = nullptr;
    for (auto it = targets_.rbegin(); it != targets_.rend() && !target; ++it)
      if ((*it)->ClaimsKey(key)) target = *it;
    if (target) target->PressKey(key);
  }
  workingKeys_.clear();
}

bool GestureSource::HandlePress(const RawTouch& raw) {
  if (pressing_ && raw.fingerId == pressFinger_) {
    if (raw.phase != TouchPhase::Began) {
      // A cancel's position means nothing; the target hears of the last good one.
      if (raw.phase != TouchPhase::Cancelled && raw.hasPosition) pressLast_ = raw.position;
      if (raw.phase != TouchPhase::Moved) EndPress(raw.phase == TouchPhase::Cancelled);
      return true;
    }
    EndPress(true);  // the platform lost its lift: that contact is over, this one is new
  }
  if (raw.phase != TouchPhase::Began) return false;
  TouchTarget* target = TargetAt(raw.position);
  if (!target) return false;
  if (touching_ && raw.fingerId == finger_) {  // the driver's lift was lost: its swipe is over
    FlushMovement();
    End();
  }
  // Tested after the lost swipe is ended, so that clean-up happens even when another finger holds
  // a target.
  if (pressing_) return true;  // one finger on a target at a time; this one is nobody's
  pressing_ = true;
  pressFinger_ = raw.fingerId;
  pressTarget_ = target;
  pressLast_ = raw.position;
  return true;
}

void GestureSource::EndPress(bool cancelled) {
  // The press is cleared before the call because ReleaseTouch can run click handlers that remove
  // targets.
  pressing_ = false;
  TouchTarget* target = pressTarget_;
  pressTarget_ = nullptr;
  if (target) target->ReleaseTouch(pressLast_, cancelled);
}

void GestureSource::Handle(const RawTouch& raw) {
  if (HandlePress(raw)) return;
  const bool driver = touching_ && raw.fingerId == finger_;
  switch (raw.phase) {
    case TouchPhase::Began:
      // An extra finger is never recorded, so its later moves and lift fail the driver test and
      // are ignored.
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
      // With a threshold of 10, a touch down at x = 100 and lifted at x = 120 without moves
      // between starts its swipe here, and End then finishes it.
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
  // The distance is measured from where the finger went down, not from the last move, so slow
  // drags add up. The move that crosses the threshold raises onSwipeStart alone, with no onSwipe
  // pending for it.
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
  // Remembered first, as the flags are cleared before the event so that handlers already see the
  // touch as over.
  const bool wasSwiping = swiping_;
  touching_ = false;
  swiping_ = false;
  movementPending_ = false;
  if (wasSwiping) onSwipeEnd.Raise(current_);
}

}  // namespace engine
