// The in-memory notification facility: ids, the schedule, delivery and cancelling.
#include <gtest/gtest.h>

#include "engine/services/MemoryNotifications.h"

namespace engine::testing {
namespace {

// Schedules notifications in a MemoryNotifications object and checks its two lists, the scheduled
// and the displayed. Time passes only through the moment handed to Deliver, which moves due
// entries from the first list to the second, so nothing here waits or reads a clock. This helper
// gives title, body and ticker the same text, which lets a test recognise an entry by its title.
Notification Reminder(int id, DateTime at, const char* text) {
  Notification n;
  n.id = id;
  n.title = n.body = n.ticker = text;
  n.fireTime = at;
  return n;
}

TEST(MemoryNotifications, KeepsEveryFieldAndReplacesAPendingId) {
  MemoryNotifications facility;
  const int first = facility.NewId();
  const int second = facility.NewId();
  EXPECT_NE(first, second);

  // The optional fields get values of their own, so the whole-struct comparison below has
  // something to notice if one is lost.
  Notification full = Reminder(first, {2024, 5, 11, 19, 0, 0}, "DAILY_REWARD");
  full.body = "NOTIFICATION";
  full.ticker = "GET_YOUR_FREE_DIAMOND";
  full.timing = NotificationTiming::Inexact;
  full.vibrationPattern = {500, 500, 500, 500, 500, 500};
  full.light = true;
  full.lightOnMs = 1000;
  full.lightOffMs = 1000;
  full.smallIcon = "icon_heart";
  full.smallIconColor = Color(0.f, 0.6f, 1.f, 1.f);
  full.largeIcon = "app_icon";
  facility.Schedule(full);
  facility.Schedule(Reminder(second, {2024, 5, 13, 19, 0, 0}, "later"));
  ASSERT_EQ(facility.scheduled().size(), 2u);
  EXPECT_EQ(facility.scheduled()[0], full);

  facility.Schedule(Reminder(first, {2024, 5, 12, 19, 0, 0}, "moved"));
  ASSERT_EQ(facility.scheduled().size(), 2u);
  EXPECT_EQ(facility.FindScheduled(first)->title, "moved");
  EXPECT_EQ(facility.scheduled()[0].id, first);  // keeps its place

  facility.CancelAllScheduled();
  EXPECT_TRUE(facility.scheduled().empty());
  EXPECT_EQ(facility.cancelScheduledCalls(), 1);
}

TEST(MemoryNotifications, DeliverShowsWhatIsDueInFireOrderAndRepeats) {
  MemoryNotifications facility;
  facility.Schedule(Reminder(1, {2024, 5, 12, 19, 0, 0}, "b"));
  facility.Schedule(Reminder(2, {2024, 5, 11, 19, 0, 0}, "a"));
  facility.Schedule(Reminder(3, {2024, 5, 20, 19, 0, 0}, "future"));
  Notification daily = Reminder(4, {2024, 5, 10, 9, 0, 0}, "daily");
  daily.repeatSeconds = 86400;
  facility.Schedule(daily);

  // The limit is inclusive: "b" is due at exactly this moment. "daily" has come due three times by
  // now (10, 11 and 12 May at 09:00) but is shown once, which makes 3 in all.
  EXPECT_EQ(facility.Deliver({2024, 5, 12, 19, 0, 0}), 3);
  ASSERT_EQ(facility.displayed().size(), 3u);
  EXPECT_EQ(facility.displayed()[0].title, "daily");
  EXPECT_EQ(facility.displayed()[1].title, "a");
  EXPECT_EQ(facility.displayed()[2].title, "b");
  ASSERT_EQ(facility.scheduled().size(), 2u);
  // The repeat moves on in steps of 86400 s until it is past the delivery time: 11 and 12 May at
  // 09:00 are already over, so 13 May is next.
  EXPECT_EQ(facility.FindScheduled(4)->fireTime.ToString(), "2024-05-13 09:00:00");

  facility.CancelAllDisplayed();
  EXPECT_TRUE(facility.displayed().empty());
  EXPECT_EQ(facility.scheduled().size(), 2u);
  EXPECT_EQ(facility.cancelDisplayedCalls(), 1);
}

}  // namespace
}  // namespace engine::testing
