// MemoryNotifications: a notification facility that keeps its schedule and its "on display" list
// in memory (headless runs and tests).
//
// Deliver(now) plays the device's part: due notifications go on display, repeating ones are
// scheduled again.
#pragma once

#include <vector>

#include "engine/services/Notifications.h"

namespace engine {

class MemoryNotifications : public Notifications {
 public:
  void CancelAllDisplayed() override;
  void CancelAllScheduled() override;
  int NewId() override { return nextId_++; }
  void Schedule(const Notification& notification) override;

  // Pending notifications in the order they were scheduled (a replaced one keeps its place).
  const std::vector<Notification>& scheduled() const { return scheduled_; }
  const std::vector<Notification>& displayed() const { return displayed_; }
  const Notification* FindScheduled(int id) const;

  // Moves every notification whose fire time is at or before now to the display, in fire-time
  // order, and returns how many went.
  int Deliver(const DateTime& now);

  int cancelDisplayedCalls() const { return cancelDisplayedCalls_; }
  int cancelScheduledCalls() const { return cancelScheduledCalls_; }

 private:
  std::vector<Notification> scheduled_;
  std::vector<Notification> displayed_;
  int nextId_ = 1;
  int cancelDisplayedCalls_ = 0;
  int cancelScheduledCalls_ = 0;
};

}  // namespace engine
