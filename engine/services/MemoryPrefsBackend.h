// MemoryPrefsBackend: a preference backend that keeps the stored text in memory (tests, headless).
//
// It keeps the serialised text rather than the values, so tests go through the same format as the
// file does, can hand a store damaged text, and can "relaunch" by building a second store on the
// text of the first.
#pragma once

#include <optional>
#include <string>

#include "engine/services/PrefsBackend.h"

namespace engine {

class MemoryPrefsBackend : public PrefsBackend {
 public:
  MemoryPrefsBackend() = default;
  explicit MemoryPrefsBackend(std::string initialText) : text_(std::move(initialText)) {}

  PrefsLoad Load() override;
  PrefsLoad LoadBackup() override;
  bool Store(const std::string& text, bool keepPrevious, std::string& error) override;
  bool SetAside(std::string& detail) override;
  std::string description() const override { return "memory"; }

  // What is stored; empty before the first Store.
  const std::optional<std::string>& text() const { return text_; }
  // The save before it, kept by a Store asked to keep it.
  const std::optional<std::string>& backup() const { return backup_; }
  void SetBackup(std::string text) { backup_ = std::move(text); }
  // What the last SetAside moved away.
  const std::optional<std::string>& setAside() const { return setAside_; }
  // While set, every Store fails (as a full disk or a refused web storage would).
  void SetStoreFails(bool fails) { storeFails_ = fails; }
  // While not empty, every Load fails with this reason (as an I/O error would).
  void SetReadError(std::string error) { readError_ = std::move(error); }
  int storeCount() const { return storeCount_; }

 private:
  std::optional<std::string> text_;
  std::optional<std::string> backup_;
  std::optional<std::string> setAside_;
  bool storeFails_ = false;
  std::string readError_;
  int storeCount_ = 0;
};

}  // namespace engine
