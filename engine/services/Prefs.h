// Prefs: the persistent key-value store for progress: int, float and string values by key.
//
// Values live in memory; reads and writes never touch the backend, and Save writes them all in
// one step (see PrefsBackend). The rules the game relies on:
//  1. A missing key reads as the default the reader names. A key that holds another type is
//     converted when that loses nothing (a whole float or a string of digits read as an int, an
//     int read as a float); otherwise it reads as the default and one warning names the key.
//  2. A write replaces the value and its type; it is visible to later reads at once.
//  3. The store is read once, when the backend is set. Progress is never thrown away on a guess:
//     - a store that was read whole but is damaged (cut short, a wrong checksum, not ours) is set
//       aside and the save before it (the backup) is used instead, saying so in one line; with
//       no good backup the values start empty;
//     - a store that could not be read (an I/O error, a refused permission) says nothing about
//       its content: one line reports it, the values start from the backup or empty, and no save
//       may replace the unread store. Each Save first tries the read again; once it works, the
//       stored values replace the stand-in ones (they are the player's real progress);
//     - nothing stored (and no backup) is simply an empty store, without a word.
//  4. Save returns false when the backend refused the write (or the store is still unread). The
//     backend's previous content stays whole, the values stay in memory and the next Save tries
//     again. One warning line reports a failure; a repeat of the same failure stays quiet until
//     a save succeeds again, so a full disk or a refused web storage does not fill the log on
//     every focus change.
//  5. Save with nothing changed since the last successful save writes nothing and returns true.
//  6. Each successful save keeps the one before it as the backup, once the store in place is
//     known to be good (read cleanly or written by us).
#pragma once

#include <memory>
#include <optional>
#include <set>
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
  // The store could not be read yet: saves are held back until it can.
  bool waitingForRead() const { return waitingForRead_; }
  const PrefsValues& values() const { return values_; }

 private:
  void Load();
  // Reads the store again while it is unread; true once saving may go on.
  bool RetryRead();
  // A damaged store: set it aside and fall back on the backup. what says what is wrong with it.
  void ReplaceDamaged(const std::string& what);
  // Fills the values from the backup; false (values empty) without a good one.
  bool UseBackup();
  void Set(std::string_view key, PrefValue value);
  // Logs a warning unless it repeats the last one (while a fault lasts).
  void WarnOnce(const std::string& line);
  // The value at key when it holds T, or converted to T without loss.
  template <typename T>
  std::optional<T> Read(std::string_view key) const;

  Log& log_;
  std::unique_ptr<PrefsBackend> backend_;
  PrefsValues values_;
  bool dirty_ = false;
  bool waitingForRead_ = false;
  // Whether the store in place is a good save, worth keeping as the backup when replaced.
  bool currentIsGood_ = false;
  std::string lastWarning_;  // empty while things work
  std::string lastReadError_;
  mutable std::set<std::string, std::less<>> typeWarned_;
};

}  // namespace engine
