// NotificationHelper: brings players back — at every load of the scene it clears the app's
// notifications on display and replaces the schedule with nine reminders at 19:00 local time.
#pragma once

#include <array>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/services/DateTime.h"
#include "engine/services/Notification.h"

namespace game {

class NotificationHelper : public engine::Component {
  PRISMHOP_COMPONENT(NotificationHelper, engine::Component);

 public:
  static constexpr const char* kPrefsKey = "NotificationHelper";
  static constexpr std::array<int, 9> kDays{1, 3, 7, 15, 30, 45, 60, 75, 90};
  static constexpr const char* kSmallIcon = "icon_heart";
  static constexpr const char* kLargeIcon = "app_icon";

  // true: the daily-reward texts; false: the reminder texts.
  bool isDailyReward = false;

  void Start() override;
  // Waits on real time, so a frozen game clock does not hold the reminders back.
  engine::Routine SetupRoutine();

  // 19:00 local time, day calendar days after today.
  engine::DateTime GetNextDay(int day) const;

  void ResetAppBadgeIcon();
  void RegisterForNotif();
  void ScheduleNotification();
  void SheduleNotificationDay(int day);
  void SheduleNotificationDayNOTREWARDED(int day);

  // A notification at GetNextDay(day) with these texts and the game's fixed look.
  engine::Notification MakeNotification(int day, const std::string& title,
                                        const std::string& message,
                                        const std::string& ticker) const;
};

}  // namespace game
