// FileNotifications: the local notification facility of the native and headless builds — the
// schedule is kept in notifications.json in the data folder, every parameter of every pending
// notification, rewritten whole (atomically) after each change.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services/FileSystem.h"
#include "engine/services/Notifications.h"

namespace game {

class FileNotifications : public engine::Notifications {
 public:
  static constexpr const char* kFileName = "notifications.json";

  // Reads the schedule the file holds (a missing or damaged file starts empty). The file system
  // must outlive this object.
  explicit FileNotifications(std::filesystem::path file,
                             engine::FileSystem& fileSystem = engine::FileSystem::Native());
  // notifications.json in the data folder of the moment.
  static std::filesystem::path DefaultPath();

  void CancelAllDisplayed() override;
  void CancelAllScheduled() override;
  int NewId() override;
  void Schedule(const engine::Notification& notification) override;

  const std::vector<engine::Notification>& scheduled() const { return scheduled_; }
  const std::filesystem::path& path() const { return path_; }
  // Whether the last write reached the disk.
  bool lastWriteOk() const { return lastWriteOk_; }

  static nlohmann::json ToJson(const engine::Notification& n);
  static engine::Notification FromJson(const nlohmann::json& j);

 private:
  void Load();
  void Write();
  bool IsPending(int id) const;

  std::filesystem::path path_;
  engine::FileSystem& fs_;
  std::vector<engine::Notification> scheduled_;
  // Beside each pending notification: when it was asked for on the local clock and the delay from
  // then until it fires, as the device would be told.
  struct Asked {
    engine::DateTime at;
    long long delaySeconds = 0;
  };
  std::vector<Asked> asked_;
  // Every id from nextId_ on is free; at INT_MAX the count is spent and NewId hands out the small
  // ids again, from recycledId_ on (kept in memory only: the file format stays as it is).
  int nextId_ = 1;
  int recycledId_ = 1;
  int displayedClears_ = 0;
  bool lastWriteOk_ = true;
  std::string lastError_;
};

}  // namespace game
