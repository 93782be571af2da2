// Notification: one local notification as the game asks for it: when, what it says, how it
// announces itself.
//
// Fields left at their defaults mean "the facility's default" (no group, no channel, the default
// sound, vibration and light colour, no callback data, no repetition).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/services/DateTime.h"

namespace engine {

enum class NotificationTiming {
  Exact,    // at the fire time
  Inexact,  // the system may shift delivery a little to save power
};

struct Notification {
  int id = 0;
  std::string title;
  std::string body;
  std::string ticker;  // the short line some devices show in the status bar
  DateTime fireTime;   // local wall clock
  NotificationTiming timing = NotificationTiming::Exact;

  bool sound = true;
  std::string soundName;  // a custom sound resource; empty for the default sound
  bool vibrate = true;
  std::vector<int> vibrationPattern;  // milliseconds; empty for the default pattern
  bool light = false;
  int lightOnMs = 0;
  int lightOffMs = 0;
  std::optional<Color> lightColor;

  std::string smallIcon;  // resource names
  std::optional<Color> smallIconColor;
  std::string largeIcon;

  std::string group;
  std::string channel;
  std::string callbackData;
  std::int64_t repeatSeconds = 0;  // 0: fires once

  friend bool operator==(const Notification&, const Notification&) = default;
};

}  // namespace engine
