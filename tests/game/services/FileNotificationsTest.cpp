// The file-backed notification facility: what notifications.json holds after the nine reminders,
// reading it back, and write failures that must not lose the schedule or flood the log.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <fstream>
#include <memory>
#include <string>

#include "ServicesTestSupport.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/FaultyFileSystem.h"
#include "engine/services/Services.h"
#include "game/services/FileNotifications.h"
#include "game/services/NotificationHelper.h"
#include "support/WorldFixture.h"

namespace game {
namespace {

using engine::DateTime;
using engine::testing::WorldFixture;
using nlohmann::json;

// Tests install a file-backed facility, let the helper schedule its reminders through the
// services, then compare the facility's memory with the file.
class FileNotificationsTest : public WorldFixture {
 protected:
  void SetUp() override {
    // 20:00 is already past the 19:00 reminder hour, so the first reminder has to fall on the next
    // day.
    world().services().clock().SetFixed(DateTime::Make(2024, 3, 1, 20, 0, 0));
    file_ = FileNotifications::DefaultPath();
  }
  FileNotifications& Install(engine::FileSystem& fs = engine::FileSystem::Native()) {
    auto owned = std::make_unique<FileNotifications>(file_, fs);
    // The reference is taken before the move, since owned is null afterwards. The services hold
    // the facility from then on, so a reference from an earlier Install must not be used after a
    // new one.
    FileNotifications& facility = *owned;
    world().services().SetNotifications(std::move(owned));
    return facility;
  }
  void RunHelper(bool dailyReward) {
    world().scenes().BeginBatch();
    engine::GameObject::Create("n").AddComponent<NotificationHelper>()->isDailyReward = dailyReward;
    world().scenes().EndBatch();
    // Long enough for the helper to have scheduled all its reminders before the caller looks.
    StepSeconds(1.4);
  }
  // With exceptions turned off, bad JSON gives a discarded value instead of throwing, so a test
  // fails on its own check and can print the text.
  json ReadFile() const { return json::parse(testing::ReadText(file_), nullptr, false); }

  // Members are built before SetUp runs, so the scratch folder is in place when DefaultPath is
  // asked for the file.
  testing::ScratchDataFolder data_;
  std::filesystem::path file_;
};

TEST_F(FileNotificationsTest, ScheduleAtSevenPmIsWrittenWithEveryParameter) {
  ASSERT_EQ(file_, data_.path() / "notifications.json");
  Install();
  RunHelper(true);

  const json doc = ReadFile();
  ASSERT_TRUE(doc.is_object()) << testing::ReadText(file_);
  EXPECT_EQ(doc["displayedClears"], 1);
  const json& list = doc["scheduled"];
  ASSERT_EQ(list.size(), 9u);
  const json& first = list[0];
  EXPECT_EQ(first["fireTime"], "2024-03-02 19:00:00");
  EXPECT_EQ(first["askedAt"], "2024-03-01 20:00:00");
  // From 20:00 on 1 March to 19:00 on 2 March is 23 hours, or 82800 seconds.
  EXPECT_EQ(first["delaySeconds"], 23 * 3600);
  EXPECT_EQ(list[8]["fireTime"], "2024-05-30 19:00:00");
  // 30 May is 89 days after the first reminder on 2 March (29 + 30 + 30), and the first 23 hours
  // are added to that: 7772400 seconds.
  EXPECT_EQ(list[8]["delaySeconds"], (89 * 24 + 23) * 3600);
  EXPECT_EQ(first["title"], "DAILY_REWARD");
  EXPECT_EQ(first["message"], "NOTIFICATION");
  EXPECT_EQ(first["ticker"], "GET_YOUR_FREE_DIAMOND");
  EXPECT_EQ(first["timing"], "inexact");
  EXPECT_EQ(first["sound"], true);
  EXPECT_EQ(first["vibrate"], true);
  EXPECT_EQ(first["vibrationPattern"], json::array({500, 500, 500, 500, 500, 500}));
  EXPECT_EQ(first["light"], true);
  EXPECT_EQ(first["lightOnMs"], 1000);
  EXPECT_EQ(first["lightOffMs"], 1000);
  // An unset optional colour is written as null, so a reader can tell it from a real colour.
  EXPECT_TRUE(first["lightColor"].is_null());
  EXPECT_EQ(first["smallIcon"], NotificationHelper::kSmallIcon);
  EXPECT_EQ(first["smallIconColor"], json::array({0.f, 0.6f, 1.f, 1.f}));
  EXPECT_EQ(first["largeIcon"], "app_icon");
  EXPECT_EQ(first["group"], "");
  EXPECT_EQ(first["channel"], "");
  EXPECT_EQ(first["repeatSeconds"], 0);
  EXPECT_TRUE(first["id"].is_number_integer());
}

TEST_F(FileNotificationsTest, ReadingTheFileBackGivesTheSameScheduleAndFreshIds) {
  FileNotifications& facility = Install();
  RunHelper(false);
  const auto written = facility.scheduled();
  ASSERT_EQ(written.size(), 9u);

  // A second facility on the same path stands in for the next launch: it knows only what its
  // constructor reads from the file.
  FileNotifications reopened(file_);
  EXPECT_EQ(reopened.scheduled(), written);
  int highest = 0;
  for (const auto& n : written) highest = std::max(highest, n.id);
  EXPECT_GT(reopened.NewId(), highest) << "ids of the earlier launch are not handed out again";

  // A second load replaces the nine, in memory and on disk.
  RunHelper(false);
  // Nine and not eighteen: the helper drops the earlier reminders before it schedules again.
  EXPECT_EQ(facility.scheduled().size(), 9u);
  EXPECT_EQ(ReadFile()["scheduled"].size(), 9u);
}

TEST_F(FileNotificationsTest, AFailingDiskKeepsTheScheduleInMemoryAndLogsOnce) {
  Install();
  RunHelper(true);
  const std::string before = testing::ReadText(file_);
  ASSERT_FALSE(before.empty());

  engine::testing::FaultyFileSystem fs;
  // Opened while the disk still works, so the nine reminders are read in before any failure
  // begins.
  FileNotifications& facility = Install(fs);
  ASSERT_EQ(facility.scheduled().size(), 9u);
  // The new content takes the file's place by a rename, so failing that step leaves the previous
  // file untouched.
  fs.FailEvery("rename");
  world().services().log().StartCapture();
  RunHelper(false);
  EXPECT_EQ(facility.scheduled().size(), 9u);
  EXPECT_FALSE(facility.lastWriteOk());
  EXPECT_EQ(world().services().log().capturedCount(engine::LogLevel::Warning), 1u)
      << "eleven failed writes, one line";
  EXPECT_EQ(testing::ReadText(file_), before) << "the old file stays whole";

  // The disk is back: the next change writes the whole schedule.
  fs.FailEvery("");
  // Clearing the displayed notifications changes no reminder, yet it saves the whole document, so
  // the schedule held in memory reaches the disk.
  facility.CancelAllDisplayed();
  EXPECT_TRUE(facility.lastWriteOk());
  FileNotifications reopened(file_);
  EXPECT_EQ(reopened.scheduled(), facility.scheduled());
}

TEST_F(FileNotificationsTest, ADamagedFileStartsAnEmptyScheduleWithOneWarning) {
  // Nothing has been written yet in this test, so the folder may not exist and the stream below
  // could not create the file.
  std::filesystem::create_directories(file_.parent_path());
  // Three kinds of damage: JSON cut off midway, valid JSON that is an array instead of an object,
  // and bytes that are no JSON at all.
  for (const std::string& damaged :
       {std::string("{\"scheduled\": [1, 2"), std::string("[]"), std::string("\x01\x02")}) {
    { std::ofstream(file_, std::ios::binary | std::ios::trunc) << damaged; }
    world().services().log().StartCapture();
    // Drops the lines of the previous round, so the count of one holds for each damaged file by
    // itself.
    world().services().log().ClearCaptured();
    FileNotifications facility(file_);
    EXPECT_TRUE(facility.scheduled().empty()) << damaged;
    EXPECT_EQ(world().services().log().capturedCount(engine::LogLevel::Warning), 1u) << damaged;
  }
  // Fields of the wrong type read as defaults rather than stopping the game.
  {
    std::ofstream(file_, std::ios::trunc)
        << R"({"nextId": "x", "scheduled": [{"id": "7", "title": 3, "fireTime": 5,)"
        << R"( "vibrationPattern": "no", "smallIconColor": [1, 2], "lightOnMs": 1e99}]})";
  }
  FileNotifications facility(file_);
  // The entry is kept although its fields are bad: each field falls back alone. The id "7" is a
  // string and reads as 0, and a colour with two of its four components reads as absent.
  ASSERT_EQ(facility.scheduled().size(), 1u);
  EXPECT_EQ(facility.scheduled()[0].id, 0);
  EXPECT_TRUE(facility.scheduled()[0].title.empty());
  EXPECT_FALSE(facility.scheduled()[0].smallIconColor.has_value());
  EXPECT_GE(facility.NewId(), 1);
}

// A file whose ids reached the top of the int range: never a negative id, never a pending one
// (scheduling it again would replace that reminder), and the counts stay at INT_MAX.
TEST_F(FileNotificationsTest, IdsAtTheTopOfTheIntRangeComeRoundPastThePendingOnes) {
  std::filesystem::create_directories(file_.parent_path());
  {
    std::ofstream(file_, std::ios::trunc)
        << R"({"nextId": 2147483646, "displayedClears": 2147483647,)"
        << R"( "scheduled": [{"id": 1}, {"id": 3}]})";
  }
  FileNotifications facility(file_);
  // The stored 2147483646 is still handed out; the count then stands at INT_MAX and is spent.
  EXPECT_EQ(facility.NewId(), INT_MAX - 1);
  // Counting starts over at 1, which is pending, so 2 is the first free id.
  EXPECT_EQ(facility.NewId(), 2);
  engine::Notification n;
  // A pending id at the very top must not push the count up by one more, which would overflow.
  n.id = INT_MAX;
  facility.Schedule(n);
  // 3 is pending, so the search steps from 2 to 4.
  EXPECT_EQ(facility.NewId(), 4);
  EXPECT_EQ(facility.NewId(), 5);
  facility.CancelAllDisplayed();

  const json doc = ReadFile();
  EXPECT_EQ(doc["nextId"], INT_MAX);
  EXPECT_EQ(doc["displayedClears"], INT_MAX);
  // Read back, the spent count goes on with the small ids, still past the pending ones.
  FileNotifications reopened(file_);
  // 2 is free again because it was handed out but never scheduled; the file records only 1, 3 and
  // INT_MAX as pending.
  EXPECT_EQ(reopened.NewId(), 2);
  EXPECT_EQ(reopened.NewId(), 4);
}

}  // namespace
}  // namespace game
