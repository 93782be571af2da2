// WebAnalyticsSink: where the analytics lines go in the browser build, which has no files — a
// log of its own in localStorage, one JSON line per report, the newest kLimit kept. When the
// storage refuses, the lines are kept in memory for this visit without a word: the preference
// store has already said that storage is out.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "game/services/Quillo.h"

namespace prismhop {

class WebAnalyticsSink : public game::Quillo::Sink {
 public:
  static constexpr const char* kDefaultKey = "prismhop.analytics";
  static constexpr int kLimit = 500;

  explicit WebAnalyticsSink(std::string key = kDefaultKey);

  bool Append(const std::string& line, std::string& error) override;

  // The log as it stands, oldest first, one line per entry (what the page hands to tests).
  std::string Text() const;
  // From now on the lines stay in memory only, as when the storage refuses.
  void KeepInMemory() { persistent_ = false; }

 private:
  std::string key_;
  bool persistent_ = true;
  std::deque<std::string> memory_;  // the lines while the storage refuses
};

}  // namespace prismhop
