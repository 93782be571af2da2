// Prefs: the persistent key-value store for progress: int, float and string values by key.
//
// Values live in memory; reads and writes never touch the backend, and Save writes them all in
// one step (see PrefsBackend). The rules the game relies on:
//  1. A missing key, or a key that holds another type, reads as the default the reader names.
//  2. A write replaces the value and its type; it is visible to later reads at once.
//  3. The store is read once, when the backend is set. A store that cannot be read (damaged,
//     cut short, refused) is set aside, one warning line says so, and the values start empty.
//     Nothing stored yet is simply an empty store.
//  4. Save returns false when the backend refused the write. The backend's previous content stays
//     whole, the values stay in memory and the next Save tries again. One warning line reports
//     a failure; a repeat of the same failure stays quiet until a save succeeds again, so a full
//     disk or a refused web storage does not fill the log on every focus change.
//  5. Save with nothing changed since the last successful save writes nothing and returns true.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/services/PrefsBackend.h"
#include "engine/services/PrefsFormat.h"

namespace engine {

class Log;

class Prefs {
 public:
  Prefs(Log& log, std::unique_ptr<PrefsBackend> backend);
  Prefs(const Prefs&) = delete;
  Prefs& operator=(const Prefs&) = delete;

  // Drops the values in memory (saved or not) and reads the new backend's.
  void SetBackend(std::unique_ptr<PrefsBackend> backend);
  PrefsBackend& backend() { return *backend_; }

  int GetInt(std::string_view key, int defaultValue = 0) const;
  void SetInt(std::string_view key, int value);
  float GetFloat(std::string_view key, float defaultValue = 0.f) const;
  void SetFloat(std::string_view key, float value);
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  bool Save();

  // Changed since the last successful save (or the load).
  bool dirty() const { return dirty_; }
  const PrefsValues& values() const { return values_; }

 private:
  void Load();
  void Set(std::string_view key, PrefValue value);

  Log& log_;
  std::unique_ptr<PrefsBackend> backend_;
  PrefsValues values_;
  bool dirty_ = false;
  std::string lastSaveError_;  // empty while saves succeed
};

}  // namespace engine
