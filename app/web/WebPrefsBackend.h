// WebPrefsBackend: the preference store of the browser build — the whole store as one string in
// localStorage under one key. Storage can refuse anything at any moment (private mode, a full
// quota, storage switched off): the calls are caught in the page's script, and when the storage
// cannot even be read the backend keeps the text in memory for this visit and says so once.
#pragma once

#include <string>

#include "engine/services/PrefsBackend.h"

namespace prismhop {

class WebPrefsBackend : public engine::PrefsBackend {
 public:
  static constexpr const char* kDefaultKey = "prismhop.prefs";

  explicit WebPrefsBackend(std::string key = kDefaultKey);

  engine::PrefsLoad Load() override;
  bool Store(const std::string& text, std::string& error) override;
  bool SetAside(std::string& detail) override;
  std::string description() const override;

  // False once the storage could not be read: the values then live in memory only.
  bool persistent() const { return persistent_; }

 private:
  std::string key_;
  bool persistent_ = true;
  std::string memory_;  // the stored text while the storage is out of reach
};

}  // namespace prismhop
