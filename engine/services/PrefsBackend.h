// PrefsBackend: where the preference store's text lives between launches.
//
// The store hands its backend one string that holds every value (see PrefsFormat) and asks for it
// back whole; parsing, defaults and the log lines stay in Prefs, so a backend is three small calls
// that each platform does in one step:
//
//   native file   Load: read the file. Store: write a temporary file, fsync, rename over, fsync
//                 the folder. SetAside: rename the file to <name>.corrupt.
//   web storage   Load: localStorage.getItem(key). Store: setItem(key, text). SetAside: setItem
//                 of key + ".corrupt", then removeItem(key). Every storage call can throw (quota,
//                 private mode): catch it and return false with the reason; the store keeps its
//                 values in memory and logs the failure once.
//   memory        a string member (tests, and a fallback where nothing persists).
//
// One string rather than per-key calls: a store that is written whole can never end up with half
// of one save and half of another, and the web side needs no knowledge of value types.
#pragma once

#include <string>

namespace engine {

struct PrefsLoad {
  enum class Status {
    Missing,     // nothing stored yet (first launch, cleared data): an empty store, no log line
    Loaded,      // text holds what was stored
    Unreadable,  // something is there but could not be read; error says why
  };
  Status status = Status::Missing;
  std::string text;
  std::string error;
};

class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;

  virtual PrefsLoad Load() = 0;
  // Replaces the stored text in one step. On failure returns false with the reason in error, and
  // the previously stored text must still read back whole.
  virtual bool Store(const std::string& text, std::string& error) = 0;
  // Moves a store that could not be read out of the way, so the damage can be looked at and the
  // next Store starts afresh. On success detail names where it went; on failure, why not.
  virtual bool SetAside(std::string& detail) = 0;
  // Names the store in log lines: a path, a storage key, "memory".
  virtual std::string description() const = 0;
};

}  // namespace engine
