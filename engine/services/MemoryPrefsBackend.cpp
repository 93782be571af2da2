#include "engine/services/MemoryPrefsBackend.h"

namespace engine {

PrefsLoad MemoryPrefsBackend::Load() {
  PrefsLoad load;
  if (text_) {
    load.status = PrefsLoad::Status::Loaded;
    load.text = *text_;
  }
  return load;
}

bool MemoryPrefsBackend::Store(const std::string& text, std::string& error) {
  if (storeFails_) {
    error = "memory store set to fail";
    return false;
  }
  text_ = text;
  ++storeCount_;
  return true;
}

bool MemoryPrefsBackend::SetAside(std::string& detail) {
  setAside_ = std::move(text_);
  text_.reset();
  detail = "memory (set aside)";
  return true;
}

}  // namespace engine
