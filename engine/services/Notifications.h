// Notifications: the device's local notification facility, as the game uses it: clear what is on
// display, cancel what was scheduled, take a fresh id, schedule one notification.
//
// Ids are the facility's: NewId never hands out an id twice in a process, and scheduling an id
// that is already pending replaces that notification. Refusals are the facility's business (the
// game neither checks nor retries), so Schedule returns nothing.
#pragma once

#include "engine/services/Notification.h"

namespace engine {

class Notifications {
 public:
  virtual ~Notifications() = default;

  virtual void CancelAllDisplayed() = 0;
  virtual void CancelAllScheduled() = 0;
  virtual int NewId() = 0;
  virtual void Schedule(const Notification& notification) = 0;
};

}  // namespace engine
