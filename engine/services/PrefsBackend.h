// PrefsBackend: where the preference store's text lives between launches.
//
// The store hands its backend one string that holds every value (see PrefsFormat) and asks for it
// back whole; parsing, defaults, recovery and the log lines stay in Prefs, so a backend is a few
// small calls that each platform does in one step:
//
//   native file   Load: read the file. Store: write a temporary file, fsync, move the current
//                 file to <name>.bak, rename the new one over, fsync the folder. LoadBackup: read
//                 <name>.bak. SetAside: rename the file to <name>.corrupt-N, a new N each time.
//   web storage   Load: localStorage.getItem(key). Store: setItem(key, text), then the text it
//                 replaced under key + ".bak". SetAside: copy to key + ".corrupt-N", then
//                 removeItem(key). Every storage call can throw (quota, private mode): catch it and
//                 return false with the reason; the store keeps its values in memory.
//   memory        string members (tests, and a fallback where nothing persists).
//
// One string rather than per-key calls: a store that is written whole can never end up with half
// of one save and half of another, and the web side needs no knowledge of value types.
#pragma once

#include <string>

namespace engine {

struct PrefsLoad {
  enum class Status {
    Missing,    // nothing stored (first launch, cleared data): an empty store, no log line
    Loaded,     // text holds what was stored, read whole
    ReadError,  // something may be there but reading it failed (permissions, I/O, no memory):
                // it says nothing about the content, which must be left as it is
  };
  Status status = Status::Missing;
  std::string text;
  std::string error;
};

class PrefsBackend {
 public:
  virtual ~PrefsBackend() = default;

  virtual PrefsLoad Load() = 0;
  // The save before the current one, kept by Store; Missing where the backend keeps none.
  virtual PrefsLoad LoadBackup() { return {}; }
  // Replaces the stored text in one step. With keepPrevious, the text replaced becomes the
  // backup (Prefs asks for it only when that text is a good save). On failure returns false with
  // the reason in error, and the previously stored text must still read back whole.
  virtual bool Store(const std::string& text, bool keepPrevious, std::string& error) = 0;
  // Moves a damaged store out of the way, so it can be looked at and the next Store starts
  // afresh; it never replaces a store set aside earlier. On success detail names where it went;
  // on failure, why not.
  virtual bool SetAside(std::string& detail) = 0;
  // Names the store in log lines: a path, a storage key, "memory".
  virtual std::string description() const = 0;
  // Names the backup in log lines.
  virtual std::string backupDescription() const { return description() + " backup"; }
};

}  // namespace engine
