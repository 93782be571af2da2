#include "game/services/FileNotifications.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/core/Saturating.h"
#include "game/services/DataFolder.h"

namespace game {

namespace {

using nlohmann::json;

// nextId_ at the top of the int range: the count has handed out its last id, INT_MAX - 1.
constexpr int kSpentNextId = std::numeric_limits<int>::max();

// Readers that never throw: a value of the wrong type reads as the default, so a hand-edited
// file cannot stop the game (the web build aborts on any throw).
int IntOr(const json& j, const char* key, int fallback) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return fallback;
  const auto v = it->get<long long>();
  if (v < INT32_MIN || v > INT32_MAX) return fallback;
  return static_cast<int>(v);
}
long long Int64Or(const json& j, const char* key, long long fallback) {
  const auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<long long>() : fallback;
}
bool BoolOr(const json& j, const char* key, bool fallback) {
  const auto it = j.find(key);
  return it != j.end() && it->is_boolean() ? it->get<bool>() : fallback;
}
std::string StringOr(const json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

json ColorJson(const std::optional<engine::Color>& c) {
  if (!c) return nullptr;
  return json::array({c->r, c->g, c->b, c->a});
}
std::optional<engine::Color> ColorFrom(const json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_array() || it->size() != 4) return std::nullopt;
  float v[4];
  for (std::size_t i = 0; i < 4; ++i) {
    if (!(*it)[i].is_number()) return std::nullopt;
    v[i] = (*it)[i].get<float>();
  }
  return engine::Color{v[0], v[1], v[2], v[3]};
}

// "2024-03-01 19:00:00", as DateTime::ToString writes it.
bool ParseDateTime(const std::string& s, engine::DateTime& out) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
  if (std::sscanf(s.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &se) != 6) return false;
  out = engine::DateTime::Make(y, mo, d, h, mi, se);
  return true;
}

engine::Log* GameLog() {
  return engine::World::Exists() ? &engine::World::Current().services().log() : nullptr;
}

engine::DateTime LocalNow() {
  return engine::World::Exists() ? engine::World::Current().services().clock().Now()
                                 : engine::Clock::SystemNow();
}

}  // namespace

FileNotifications::FileNotifications(std::filesystem::path file, engine::FileSystem& fileSystem)
    : path_(std::move(file)), fs_(fileSystem) {
  Load();
}

std::filesystem::path FileNotifications::DefaultPath() {
  return DataFolder::Get() / kFileName;
}

void FileNotifications::CancelAllDisplayed() {
  // Nothing is ever on display in these builds; the clear is kept in the file all the same, so a
  // trace shows that it was asked for.
  displayedClears_ = SaturatingIncrement(displayedClears_);
  Write();
}

void FileNotifications::CancelAllScheduled() {
  scheduled_.clear();
  asked_.clear();
  Write();
}

int FileNotifications::NewId() {
  if (nextId_ < kSpentNextId) return nextId_++;
  // The ids have run up to the top of the int range (a very old or a hand-edited file). Counting on
  // would wrap to negative ids, and one id for all nine reminders would have each replace the last,
  // so the small ids come round again: on from the last one this process handed out, skipping the
  // pending ones (so none is replaced by mistake).
  for (;;) {
    const int id = recycledId_;
    recycledId_ = id == kSpentNextId - 1 ? 1 : id + 1;
    if (!IsPending(id)) return id;
  }
}

bool FileNotifications::IsPending(int id) const {
  return std::any_of(scheduled_.begin(), scheduled_.end(),
                     [id](const engine::Notification& n) { return n.id == id; });
}

void FileNotifications::Schedule(const engine::Notification& notification) {
  const engine::DateTime now = LocalNow();
  const Asked asked{now, static_cast<long long>(now.SecondsUntil(notification.fireTime))};
  // The same id again replaces that notification in place.
  bool replaced = false;
  for (std::size_t i = 0; i < scheduled_.size(); ++i) {
    if (scheduled_[i].id == notification.id) {
      scheduled_[i] = notification;
      asked_[i] = asked;
      replaced = true;
      break;
    }
  }
  if (!replaced) {
    scheduled_.push_back(notification);
    asked_.push_back(asked);
  }
  nextId_ = std::max(nextId_, SaturatingIncrement(notification.id));
  Write();
}

json FileNotifications::ToJson(const engine::Notification& n) {
  return json{{"id", n.id},
              {"title", n.title},
              {"message", n.body},
              {"ticker", n.ticker},
              {"fireTime", n.fireTime.ToString()},
              {"timing", n.timing == engine::NotificationTiming::Inexact ? "inexact" : "exact"},
              {"sound", n.sound},
              {"soundName", n.soundName},
              {"vibrate", n.vibrate},
              {"vibrationPattern", n.vibrationPattern},
              {"light", n.light},
              {"lightOnMs", n.lightOnMs},
              {"lightOffMs", n.lightOffMs},
              {"lightColor", ColorJson(n.lightColor)},
              {"smallIcon", n.smallIcon},
              {"smallIconColor", ColorJson(n.smallIconColor)},
              {"largeIcon", n.largeIcon},
              {"group", n.group},
              {"channel", n.channel},
              {"callbackData", n.callbackData},
              {"repeatSeconds", n.repeatSeconds}};
}

engine::Notification FileNotifications::FromJson(const json& j) {
  engine::Notification n;
  if (!j.is_object()) return n;
  n.id = IntOr(j, "id", 0);
  n.title = StringOr(j, "title");
  n.body = StringOr(j, "message");
  n.ticker = StringOr(j, "ticker");
  ParseDateTime(StringOr(j, "fireTime"), n.fireTime);
  n.timing = StringOr(j, "timing") == "inexact" ? engine::NotificationTiming::Inexact
                                                : engine::NotificationTiming::Exact;
  n.sound = BoolOr(j, "sound", true);
  n.soundName = StringOr(j, "soundName");
  n.vibrate = BoolOr(j, "vibrate", true);
  if (const auto it = j.find("vibrationPattern"); it != j.end() && it->is_array()) {
    for (const json& v : *it)
      if (v.is_number_integer()) n.vibrationPattern.push_back(v.get<int>());
  }
  n.light = BoolOr(j, "light", false);
  n.lightOnMs = IntOr(j, "lightOnMs", 0);
  n.lightOffMs = IntOr(j, "lightOffMs", 0);
  n.lightColor = ColorFrom(j, "lightColor");
  n.smallIcon = StringOr(j, "smallIcon");
  n.smallIconColor = ColorFrom(j, "smallIconColor");
  n.largeIcon = StringOr(j, "largeIcon");
  n.group = StringOr(j, "group");
  n.channel = StringOr(j, "channel");
  n.callbackData = StringOr(j, "callbackData");
  n.repeatSeconds = Int64Or(j, "repeatSeconds", 0);
  return n;
}

void FileNotifications::Load() {
  std::string text;
  const int rc = fs_.ReadWhole(path_.string(), text);
  if (rc == -ENOENT) return;  // nothing scheduled yet
  const json doc = rc == 0 ? json::parse(text, nullptr, false) : json();
  if (rc != 0 || !doc.is_object()) {
    if (engine::Log* log = GameLog())
      log->Warning("notifications: cannot read " + path_.string() +
                   (rc != 0 ? ": " + engine::FileSystem::Describe(rc) : std::string(": damaged")) +
                   "; starting with an empty schedule");
    return;
  }
  nextId_ = std::max(1, IntOr(doc, "nextId", 1));
  displayedClears_ = std::max(0, IntOr(doc, "displayedClears", 0));
  if (const auto it = doc.find("scheduled"); it != doc.end() && it->is_array()) {
    for (const json& entry : *it) {
      if (!entry.is_object()) continue;
      scheduled_.push_back(FromJson(entry));
      Asked asked;
      ParseDateTime(StringOr(entry, "askedAt"), asked.at);
      asked.delaySeconds = Int64Or(entry, "delaySeconds", 0);
      asked_.push_back(asked);
      nextId_ = std::max(nextId_, SaturatingIncrement(scheduled_.back().id));
    }
  }
}

void FileNotifications::Write() {
  json list = json::array();
  for (std::size_t i = 0; i < scheduled_.size(); ++i) {
    json entry = ToJson(scheduled_[i]);
    entry["askedAt"] = asked_[i].at.ToString();
    entry["delaySeconds"] = asked_[i].delaySeconds;
    list.push_back(std::move(entry));
  }
  const json doc{{"nextId", nextId_}, {"displayedClears", displayedClears_}, {"scheduled", list}};
  const std::string text = doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

  std::string error;
  lastWriteOk_ = fs_.WriteAtomically(path_.string(), text, error);
  if (lastWriteOk_) {
    lastError_.clear();
    return;
  }
  // The schedule stays in memory and the next change tries again; one line per kind of failure.
  if (error != lastError_) {
    lastError_ = error;
    if (engine::Log* log = GameLog()) log->Warning("notifications: " + error);
  }
}

}  // namespace game
