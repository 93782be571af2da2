/*
 * Keeps pending notifications in scheduled_ until Deliver moves the due ones to displayed_; a
 * repeating one goes on display and back into the schedule with a later time.
 */
#include "engine/services/MemoryNotifications.h"

#include <algorithm>

namespace engine {

void MemoryNotifications::CancelAllDisplayed() {
  ++cancelDisplayedCalls_;
  displayed_.clear();
}

void MemoryNotifications::CancelAllScheduled() {
  ++cancelScheduledCalls_;
  scheduled_.clear();
}

void MemoryNotifications::Schedule(const Notification& notification) {
  for (Notification& pending : scheduled_) {
    if (pending.id == notification.id) {
      pending = notification;
      return;
    }
  }
  scheduled_.push_back(notification);
}

// The pointer goes into scheduled_, so a later Schedule, Deliver or CancelAllScheduled can leave
// it dangling.
const Notification* MemoryNotifications::FindScheduled(int id) const {
  for (const Notification& pending : scheduled_)
    if (pending.id == id) return &pending;
  return nullptr;
}

int MemoryNotifications::Deliver(const DateTime& now) {
  std::vector<Notification> due;
  std::vector<Notification> kept;
  for (Notification& pending : scheduled_) {
    (pending.fireTime <= now ? due : kept).push_back(std::move(pending));
  }
  std::stable_sort(due.begin(), due.end(), [](const Notification& a, const Notification& b) {
    return a.fireTime < b.fireTime;
  });
  for (Notification& n : due) {
    // A copy, so the display keeps the original fire time.
    displayed_.push_back(n);
    if (n.repeatSeconds > 0) {
      // Next occurrence after now; a device that was off for a while shows a repeat once.
      const std::int64_t late = n.fireTime.SecondsUntil(now);
      // With a repeat of 60 s that is 150 s late, 150 / 60 + 1 = 3 periods move it 180 s on, 30 s
      // past now; one exactly on time moves one full period.
      n.fireTime = n.fireTime.AddSeconds((late / n.repeatSeconds + 1) * n.repeatSeconds);
      kept.push_back(std::move(n));
    }
  }
  scheduled_ = std::move(kept);
  return static_cast<int>(due.size());
}

}  // namespace engine
