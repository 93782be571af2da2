/*
 * Holds the store, its backup and the text set aside as three optional strings, with switches that
 * make Load or Store fail on demand.
 */
#include "engine/services/MemoryPrefsBackend.h"

namespace engine {

namespace {

PrefsLoad LoadOf(const std::optional<std::string>& text) {
  PrefsLoad load;
  if (text) {
    load.status = PrefsLoad::Status::Loaded;
    load.text = *text;
  }
  return load;
}

}  // namespace

PrefsLoad MemoryPrefsBackend::Load() {
  if (!readError_.empty()) {
    PrefsLoad load;
    load.status = PrefsLoad::Status::ReadError;
    load.error = readError_;
    return load;
  }
  return LoadOf(text_);
}

PrefsLoad MemoryPrefsBackend::LoadBackup() {
  return LoadOf(backup_);
}

bool MemoryPrefsBackend::Store(const std::string& text, bool keepPrevious, std::string& error) {
  if (storeFails_) {
    error = "memory store set to fail";
    return false;
  }
  // Without keepPrevious, or on the first Store, an older backup stays as it is.
  if (keepPrevious && text_) backup_ = std::move(text_);
  text_ = text;
  ++storeCount_;
  return true;
}

bool MemoryPrefsBackend::SetAside(std::string& detail) {
  setAside_ = std::move(text_);
  // A moved-from optional still counts as holding a value, so without the reset Load would report
  // Loaded.
  text_.reset();
  detail = "memory (set aside)";
  return true;
}

}  // namespace engine
