// The nine daily reminders: when they fire, what they carry, and how a scene load replaces them.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/MemoryNotifications.h"
#include "engine/services/Services.h"
#include "game/services/NotificationHelper.h"
#include "support/WorldFixture.h"

namespace game {
namespace {

using engine::DateTime;
using engine::Notification;
using engine::testing::WorldFixture;

// Checks the daily reminders by fixing the clock, building a helper, stepping past its start
// routine and reading what landed in the in-memory notification facility. SetUp puts the clock at
// 20:00 on 1 March 2024, and expected dates count from there unless a test moves it with Now. A
// test that wants the schedule has to step time after creating the helper, because the nine
// entries appear only once both waits have elapsed. GetNextDay is tested directly, without that
// wait.
class NotificationHelperTest : public WorldFixture {
 protected:
  void SetUp() override { Now(DateTime::Make(2024, 3, 1, 20, 0, 0)); }
  void Now(const DateTime& t) { world().services().clock().SetFixed(t); }

  engine::MemoryNotifications& facility() {
    // The reference form of dynamic_cast throws std::bad_cast if the world holds another
    // notification backend, so a wrong setup stops the test at once.
    return dynamic_cast<engine::MemoryNotifications&>(world().services().notifications());
  }
  NotificationHelper& Make(bool dailyReward) {
    world().scenes().BeginBatch();
    auto* helper = engine::GameObject::Create("Notifications").AddComponent<NotificationHelper>();
    helper->isDailyReward = dailyReward;
    world().scenes().EndBatch();
    return *helper;
  }
  // Past the 0.3 s + 1 s of the start routine.
  void RunSetup() { StepSeconds(1.4); }
};

struct DayCase {
  DateTime start;
  int day;
  DateTime expected;
  // Given separately from the expected date, so the span from start to result is checked as well
  // as the calendar day.
  long long secondsAhead;
};

void PrintTo(const DayCase& c, std::ostream* os) {
  *os << c.start.ToString() << " + day " << c.day;
}

class NextDay : public NotificationHelperTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(NextDay, IsSevenPmOnTheCalendarDay) {
  const DayCase c = GetParam();
  Now(c.start);
  NotificationHelper& helper = Make(true);
  const DateTime next = helper.GetNextDay(c.day);
  EXPECT_EQ(next.ToString(), c.expected.ToString());
  EXPECT_EQ(c.start.SecondsUntil(next), c.secondsAhead);
}

// Day 90 after 28 February 2024 passes 29 February (1), 31 March (32) and 30 April (62) to reach
// 28 May; the wait is 35 hours to the first 19:00 plus 89 full days. In 2023, 28 February is day
// 28 after 31 January, so day 30 is 2 March, exactly 30 * 24 = 720 hours on.
INSTANTIATE_TEST_SUITE_P(
    Calendar, NextDay,
    ::testing::Values(
        // Evening and morning starts: 23 and 35 hours to the first reminder.
        DayCase{DateTime::Make(2024, 3, 1, 20, 0, 0), 1, DateTime::Make(2024, 3, 2, 19), 23 * 3600},
        DayCase{DateTime::Make(2024, 3, 1, 8, 0, 0), 1, DateTime::Make(2024, 3, 2, 19), 35 * 3600},
        // Calendar days, not 24-hour periods: just before midnight the next day is 19.5 h away.
        DayCase{DateTime::Make(2024, 12, 31, 23, 30, 0), 1, DateTime::Make(2025, 1, 1, 19),
                19 * 3600 + 1800},
        // Leap day and month ends.
        DayCase{DateTime::Make(2024, 2, 28, 8, 0, 0), 1, DateTime::Make(2024, 2, 29, 19),
                35 * 3600},
        DayCase{DateTime::Make(2024, 2, 28, 8, 0, 0), 90, DateTime::Make(2024, 5, 28, 19),
                (89 * 24 + 35) * 3600},
        DayCase{DateTime::Make(2023, 1, 31, 19, 0, 0), 30, DateTime::Make(2023, 3, 2, 19),
                720 * 3600}));

TEST_F(NotificationHelperTest, DailyRewardSetIsNineRemindersWithEveryParameter) {
  Make(true);
  RunSetup();
  const std::vector<Notification>& list = facility().scheduled();
  // Fatal on a wrong count, because the loop below uses the list index to read the nine-element
  // days array.
  ASSERT_EQ(list.size(), 9u);
  const int days[] = {1, 3, 7, 15, 30, 45, 60, 75, 90};
  std::set<int> ids;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Notification& n = list[i];
    SCOPED_TRACE("day " + std::to_string(days[i]));
    ids.insert(n.id);
    // Day numbers beyond 31 rely on Make carrying them into later months: 1 + 45 = 46 stands for
    // 15 April and 1 + 90 = 91 for 30 May.
    EXPECT_EQ(n.fireTime, DateTime::Make(2024, 3, 1 + days[i], 19));
    EXPECT_EQ(n.title, "DAILY_REWARD");
    EXPECT_EQ(n.body, "NOTIFICATION");
    EXPECT_EQ(n.ticker, "GET_YOUR_FREE_DIAMOND");
    EXPECT_EQ(n.timing, engine::NotificationTiming::Inexact);
    EXPECT_TRUE(n.sound);
    EXPECT_TRUE(n.vibrate);
    EXPECT_EQ(n.vibrationPattern, (std::vector<int>{500, 500, 500, 500, 500, 500}));
    EXPECT_TRUE(n.light);
    EXPECT_EQ(n.lightOnMs, 1000);
    EXPECT_EQ(n.lightOffMs, 1000);
    EXPECT_FALSE(n.lightColor.has_value());
    EXPECT_EQ(n.smallIcon, NotificationHelper::kSmallIcon);
    EXPECT_EQ(n.smallIconColor, (engine::Color{0.f, 0.6f, 1.f, 1.f}));
    EXPECT_EQ(n.largeIcon, "app_icon");
    EXPECT_TRUE(n.group.empty() && n.channel.empty() && n.callbackData.empty() &&
                n.soundName.empty());
    EXPECT_EQ(n.repeatSeconds, 0);
  }
  EXPECT_EQ(ids.size(), 9u) << "a fresh id each";
  // The fallback of -1 tells a stored 0 from a key that was not written.
  EXPECT_EQ(world().services().prefs().GetInt("NotificationHelper", -1), 0);
}

TEST_F(NotificationHelperTest, ReminderSetDrawsItsOwnTextPerNotification) {
  Make(false);
  RunSetup();
  const std::vector<Notification>& list = facility().scheduled();
  ASSERT_EQ(list.size(), 9u);
  const std::regex key("NOTIF NOT REWARD [1-6]");
  std::set<std::string> texts;
  for (const Notification& n : list) {
    EXPECT_TRUE(std::regex_match(n.title, key)) << n.title;
    EXPECT_EQ(n.body, n.title);
    EXPECT_EQ(n.ticker, n.title);
    EXPECT_EQ(n.largeIcon, "app_icon");
    texts.insert(n.title);
  }
  // Nine independent, even draws from six keys would all agree about once in 6^8 = 1,679,616 runs,
  // so a single distinct text points to one shared draw.
  EXPECT_GT(texts.size(), 1u) << "one draw per notification, not one for all";
}

TEST_F(NotificationHelperTest, StepsRunOnRealTimeEvenWhileGameTimeIsFrozen) {
  // Something already on display from an earlier launch.
  Notification old;
  old.id = facility().NewId();
  old.fireTime = DateTime::Make(2024, 3, 1, 19);
  facility().Schedule(old);
  // The 19:00 entry is due by 20:00, so delivery moves it to the displayed list and gives the
  // first step something to clear.
  ASSERT_EQ(facility().Deliver(DateTime::Make(2024, 3, 1, 20)), 1);
  world().time().SetTimeScale(0.f);

  Make(true);
  // 0.25 s is short of the 0.3 s wait; the next 0.1 s brings the total to 0.35 s, and the last 1.0
  // s to 1.35 s, just past the 1.3 s of both waits.
  StepSeconds(0.25);
  EXPECT_EQ(facility().displayed().size(), 1u);
  StepSeconds(0.1);
  EXPECT_TRUE(facility().displayed().empty()) << "cleared 0.3 s after the start";
  EXPECT_TRUE(facility().scheduled().empty());
  EXPECT_FALSE(world().services().prefs().HasKey("NotificationHelper"));
  StepSeconds(1.0);
  EXPECT_EQ(facility().scheduled().size(), 9u);
  EXPECT_EQ(world().services().prefs().GetInt("NotificationHelper", -1), 0);
}

TEST_F(NotificationHelperTest, EverySceneLoadReplacesTheWholeSchedule) {
  bool dailyReward = true;
  world().scenes().RegisterScene("Game", [&dailyReward] {
    engine::GameObject::Create("Notifications").AddComponent<NotificationHelper>()->isDailyReward =
        dailyReward;
  });
  world().scenes().LoadScene("Game");
  RunSetup();
  ASSERT_EQ(facility().scheduled().size(), 9u);
  const int firstId = facility().scheduled().front().id;

  Now(DateTime::Make(2024, 3, 5, 9, 0, 0));
  world().scenes().LoadScene("Game");
  RunSetup();
  const auto& list = facility().scheduled();
  ASSERT_EQ(list.size(), 9u) << "nine, not eighteen";
  EXPECT_NE(list.front().id, firstId);
  EXPECT_EQ(list.front().fireTime, DateTime::Make(2024, 3, 6, 19)) << "dates move with the load";
  // One cancel per load, including the first, which had nothing scheduled to remove.
  EXPECT_EQ(facility().cancelScheduledCalls(), 2);
}

}  // namespace
}  // namespace game
