/*
 * Rebuilds the pending reminders from a single coroutine that Start launches. After a short wait
 * it clears what is on display, then after a second wait it resets a preference and replaces the
 * schedule. The rebuild walks the day offsets, picks the texts by isDailyReward and hands the
 * service one notification per offset. Texts are translated at that moment, so pending reminders
 * keep their wording until the next rebuild.
 */
#include "game/services/NotificationHelper.h"

#include <string>

#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/persistence/OvLocalizationManager.h"

namespace game {

namespace {

engine::Services& Svc() {
  return engine::World::Current().services();
}

// Texts go through the translator when one is in the scene; the keys are the texts otherwise.
std::string Translate(const std::string& key) {
  if (const OvLocalizationManager* l = OvLocalizationManager::instance.get())
    return l->Translate(key);
  return key;
}

}  // namespace

void NotificationHelper::Start() {
  StartRoutine(SetupRoutine());
}

engine::Routine NotificationHelper::SetupRoutine() {
  co_await engine::RealSeconds(0.3);
  ResetAppBadgeIcon();
  // The waits add up: the old schedule stays pending until about 1.3 s after the start.
  co_await engine::RealSeconds(1.0);
  Svc().prefs().SetInt(kPrefsKey, 0);
  RegisterForNotif();
  ScheduleNotification();
}

engine::DateTime NotificationHelper::GetNextDay(int day) const {
  // Date() drops the time of day first, so day = 3 asked for on 1 March at 08:15 or at 23:50 gives
  // 4 March 19:00 either way.
  return Svc().clock().Now().Date().AddDays(day).AddHours(19);
}

void NotificationHelper::ResetAppBadgeIcon() {
  Svc().notifications().CancelAllDisplayed();
}

void NotificationHelper::RegisterForNotif() {}

void NotificationHelper::ScheduleNotification() {
  // Must come before the loop, or each scene load would add another set on top of the pending one.
  Svc().notifications().CancelAllScheduled();
  for (const int day : kDays) {
    if (isDailyReward) {
      SheduleNotificationDay(day);
    } else {
      SheduleNotificationDayNOTREWARDED(day);
    }
  }
}

void NotificationHelper::SheduleNotificationDay(int day) {
  Svc().notifications().Schedule(MakeNotification(day, Translate("DAILY_REWARD"),
                                                  Translate("NOTIFICATION"),
                                                  Translate("GET_YOUR_FREE_DIAMOND")));
}

void NotificationHelper::SheduleNotificationDayNOTREWARDED(int day) {
  // One draw per notification: its title, message and ticker always agree.
  const int k = Svc().random().Range(1, 7);
  // A draw of 3 looks up "NOTIF NOT REWARD 3"; with no translator in the scene, that key itself is
  // shown.
  const std::string text = Translate("NOTIF NOT REWARD " + std::to_string(k));
  Svc().notifications().Schedule(MakeNotification(day, text, text, text));
}

// Takes a fresh id from the service but queues nothing; the caller must pass the result to
// Schedule.
engine::Notification NotificationHelper::MakeNotification(int day, const std::string& title,
                                                          const std::string& message,
                                                          const std::string& ticker) const {
  engine::Notification n;
  n.id = Svc().notifications().NewId();
  n.title = title;
  n.body = message;
  n.ticker = ticker;
  n.fireTime = GetNextDay(day);
  n.timing = engine::NotificationTiming::Inexact;
  n.sound = true;
  n.vibrate = true;
  n.vibrationPattern = {500, 500, 500, 500, 500, 500};
  n.light = true;
  n.lightOnMs = 1000;
  n.lightOffMs = 1000;
  n.smallIcon = kSmallIcon;
  n.smallIconColor = engine::Color{0.f, 0.6f, 1.f, 1.f};
  n.largeIcon = kLargeIcon;
  return n;
}

}  // namespace game
