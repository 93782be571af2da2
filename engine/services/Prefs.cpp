#include "engine/services/Prefs.h"

#include "engine/services/Log.h"

namespace engine {

static_assert(sizeof(int) == sizeof(std::int32_t), "stored ints are 32-bit");

Prefs::Prefs(Log& log, std::unique_ptr<PrefsBackend> backend)
    : log_(log), backend_(std::move(backend)) {
  Load();
}

void Prefs::SetBackend(std::unique_ptr<PrefsBackend> backend) {
  backend_ = std::move(backend);
  lastSaveError_.clear();
  Load();
}

void Prefs::Load() {
  values_.clear();
  dirty_ = false;
  PrefsLoad load = backend_->Load();
  if (load.status == PrefsLoad::Status::Missing) return;

  std::string problem = load.error;
  if (load.status == PrefsLoad::Status::Loaded && PrefsFormat::Read(load.text, values_, problem))
    return;

  std::string detail;
  const bool movedAside = backend_->SetAside(detail);
  log_.Warning("prefs: " + backend_->description() + " could not be read (" + problem + "); " +
               (movedAside ? "moved it aside to " + detail : detail) + "; starting empty");
  // A store left in place would be read and reported again at every launch; the next save
  // replaces it instead.
  dirty_ = !movedAside;
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<std::int32_t>(&it->second);
  return v ? *v : defaultValue;
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const auto* v = std::get_if<float>(&it->second);
  return v ? *v : defaultValue;
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = values_.find(key);
  if (it != values_.end())
    if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(defaultValue);
}

void Prefs::SetInt(std::string_view key, int value) {
  Set(key, std::int32_t{value});
}
void Prefs::SetFloat(std::string_view key, float value) {
  Set(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  Set(key, std::string(value));
}

void Prefs::Set(std::string_view key, PrefValue value) {
  const auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(value));
  } else {
    // Rewriting the same value (the game re-stores markers at every scene load) costs no save.
    if (it->second == value) return;
    it->second = std::move(value);
  }
  dirty_ = true;
}

bool Prefs::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void Prefs::DeleteKey(std::string_view key) {
  const auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void Prefs::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  dirty_ = true;
}

bool Prefs::Save() {
  if (!dirty_) return true;
  std::string error;
  if (!backend_->Store(PrefsFormat::Write(values_), error)) {
    if (error.empty()) error = "unknown error";
    if (error != lastSaveError_)
      log_.Warning("prefs: saving " + backend_->description() + " failed (" + error +
                   "); the previous save is kept");
    lastSaveError_ = error;
    return false;
  }
  lastSaveError_.clear();
  dirty_ = false;
  return true;
}

}  // namespace engine
