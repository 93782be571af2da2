// GestureSource: turns raw touches (and the mouse, as one finger) into the game's gesture
// reports — touch start, swipe start, swipe movement, swipe end — each with its own handler list.
//
// Positions are screen pixels with the origin at the bottom-left corner and y pointing up, the
// convention the camera's screen-to-world conversion uses; a backend whose window reports
// top-left coordinates flips y (height - y) before feeding.
//
// The rules:
//  - The first finger down drives. Fingers that go down while it is down are ignored for their
//    whole contact, even after the driving finger lifts.
//  - Touch start: when the driving finger goes down, at its position.
//  - Swipe start: once the finger is more than swipeThreshold() pixels from where it went down,
//    at its position then. At most once per touch.
//  - Swipe movement: after the swipe start, at most once per frame, at the finger's latest
//    position, in every frame it moved (several raw moves in one frame make one report). A
//    movement still pending is reported before any swipe end that follows it.
//  - Swipe end: when the driving finger lifts or is cancelled, only if its swipe had started,
//    at the finger's last position. A lift's own position counts as a last movement first (it
//    may still start the swipe or report a movement); a cancel's position is ignored, since the
//    platform cancels when it takes the touch away and its coordinates then mean nothing.
//  - Began/Moved reports with a non-finite coordinate are dropped. A lift or cancel with a
//    non-finite coordinate still ends the touch, at the last good position.
//  - A second Began of the driving finger (the platform lost its lift) ends the old touch first.
// Touch targets (buttons on the HUD) come first: a finger that goes down on one — while no other
// finger is down on a target — belongs to that target for its whole contact, whether or not
// another finger drives. It raises no gesture report at all, however far it moves, and does not
// take the driver's place; its lift (or cancel) goes to the target. A finger that goes down on a
// target while another finger holds one is ignored for its whole contact.
// Handlers are engine Events: add/remove by (receiver, operation); a handler removed during a
// report is still called for that report.
#pragma once

#include <functional>
#include <vector>

#include "engine/event/Event.h"
#include "engine/input/InputTap.h"
#include "engine/input/TouchTarget.h"
#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class GestureSource {
 public:
  // The finger id backends use for the mouse (real touch ids are >= 0).
  static constexpr int kMouseFinger = -1;
  // Pixels; small enough that a deliberate drag starts at once, big enough that a tap with a
  // fat finger stays a tap.
  static constexpr float kDefaultSwipeThreshold = 10.f;

  GestureSource() = default;
  GestureSource(const GestureSource&) = delete;
  GestureSource& operator=(const GestureSource&) = delete;

  // Each receives the finger's screen position in pixels.
  Event<Vec2> onTouchStart;
  Event<Vec2> onSwipeStart;
  Event<Vec2> onSwipe;
  Event<Vec2> onSwipeEnd;

  // Input side: backends (and tests) queue raw touch reports as they arrive.
  void Feed(TouchPhase phase, int fingerId, Vec2 screenPosition);
  // Every raw report and key, as it is fed and before anything is dropped, goes to tap as well
  // (the World's, see World::SetInputTap).
  void SetInputTap(InputTap* tap) { tap_ = tap; }
  // Consumes the reports queued so far, in order, and raises the gesture reports; called by the
  // World once per frame after the platform events. Reports fed by a handler wait for the next
  // frame.
  void Process(double realtimeSinceStartup);

  // Distance in pixels the finger must move beyond (strictly) from where it went down before a
  // touch becomes a swipe. Negative or non-finite values mean 0.
  float swipeThreshold() const { return swipeThreshold_; }
  void SetSwipeThreshold(float pixels);

  // Touch targets ask before a touch starts; the one added last asks first (it is drawn on top).
  // A target must be removed before it goes; one removed while a finger holds it leaves the
  // finger to nobody until it lifts.
  void AddTarget(TouchTarget& target);
  void RemoveTarget(const TouchTarget& target);
  // A key typed on a keyboard, as its lower-case character: in the next Process it goes to the
  // first target that claims it (a button's shortcut), or nowhere.
  void FeedKey(char key);

  // State as of the last report processed.
  bool isTouching() const { return touching_; }
  bool isSwiping() const { return swiping_; }
  // The driving finger's id (the last driver's once it has lifted).
  int activeFinger() const { return finger_; }
  // The driving finger's latest position (kept after it lifts).
  Vec2 currentPosition() const { return current_; }
  // Where the driving finger went down.
  Vec2 touchStartPosition() const { return down_; }
  // Real time (seconds since start-up) of the frame in which the touch, and its swipe, began.
  double touchStartTime() const { return touchStartTime_; }
  double swipeStartTime() const { return swipeStartTime_; }
  // Raw reports waiting for the next Process.
  std::size_t pendingCount() const { return queue_.size(); }
  // A finger is down on a touch target.
  bool isPressingTarget() const { return pressing_; }

 private:
  struct RawTouch {
    TouchPhase phase;
    int fingerId;
    Vec2 position;
    bool hasPosition;
  };

  void Handle(const RawTouch& raw);
  // The claim step: true when the report is a target's finger's, or a finger on a target.
  bool HandlePress(const RawTouch& raw);
  void EndPress(bool cancelled);
  TouchTarget* TargetAt(Vec2 position) const;
  void HandleKeys();
  void Begin(Vec2 position);
  void MoveTo(Vec2 position);
  void FlushMovement();
  void End();

  std::vector<RawTouch> queue_;
  std::vector<RawTouch> working_;  // the batch being processed (kept to reuse its storage)
  float swipeThreshold_ = kDefaultSwipeThreshold;
  bool processing_ = false;
  double now_ = 0.0;

  std::vector<TouchTarget*> targets_;
  std::vector<char> keys_;
  std::vector<char> workingKeys_;
  bool pressing_ = false;
  int pressFinger_ = 0;
  TouchTarget* pressTarget_ = nullptr;  // null once the target went while pressed
  Vec2 pressLast_{0.f};

  bool touching_ = false;
  bool swiping_ = false;
  bool movementPending_ = false;
  InputTap* tap_ = nullptr;
  int finger_ = 0;
  Vec2 down_{0.f};
  Vec2 current_{0.f};
  double touchStartTime_ = 0.0;
  double swipeStartTime_ = 0.0;
};

}  // namespace engine
