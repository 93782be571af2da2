// WebPrefsBackend: the preference store of the browser build — the whole store as one string in
// localStorage under one key. Storage can refuse anything at any moment (private mode, a full
// quota, storage switched off): the calls are caught in the page's script, and when the storage
// cannot even be read the backend keeps the text in memory for this visit and says so once.
//
// The game may be open in several tabs, all on the same key. Only the tab that plays writes (the
// page hands play from tab to tab, see WebGame::SetOwnsPlay), and every write first checks that the
// key still holds what this tab last read or wrote: a tab that missed the hand-over can then never
// put its older progress over what another tab saved. Such a write is refused and reported.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/services/PrefsBackend.h"

namespace engine {

class WebPrefsBackend : public PrefsBackend {
 public:
  static constexpr const char* kDefaultKey = "prismhop.prefs";

  explicit WebPrefsBackend(std::string key = kDefaultKey);

  PrefsLoad Load() override;
  PrefsLoad LoadBackup() override;
  bool Store(const std::string& text, bool keepPrevious, std::string& error) override;
  bool SetAside(std::string& detail) override;
  std::string description() const override;
  std::string backupDescription() const override;

  // False once the storage could not be read: the values then live in memory only.
  bool persistent() const { return persistent_; }

  // While not writable (another tab plays), Store keeps nothing and says it succeeded: this tab's
  // values are read afresh before it plays again, so there is nothing of its own left to keep.
  void SetWritable(bool writable) { writable_ = writable; }
  bool writable() const { return writable_; }
  // Called when a write found the key changed by someone else since this tab read it.
  void SetConflictHandler(std::function<void()> handler) { onConflict_ = std::move(handler); }

 private:
  std::string key_;
  bool persistent_ = true;
  bool writable_ = true;
  std::string memory_;  // the stored text while the storage is out of reach
  // What the key held when this tab last read or wrote it (nullopt: nothing stored).
  std::optional<std::string> known_;
  std::function<void()> onConflict_;
};

}  // namespace engine
