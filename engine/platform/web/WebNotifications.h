// WebNotifications: the reminder facility of the browser build. A page cannot schedule a
// notification for a time when it is closed, so the schedule is only kept (in memory, so the game's
// calls behave as on a phone) and the console says once that nothing will be delivered.
#pragma once

#include "engine/services/MemoryNotifications.h"

namespace engine {

class WebNotifications : public MemoryNotifications {
 public:
  void Schedule(const Notification& notification) override;

 private:
  bool told_ = false;
};

}  // namespace engine
