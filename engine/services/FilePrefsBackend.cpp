#include "engine/services/FilePrefsBackend.h"

#include <cerrno>

namespace engine {

PrefsLoad FilePrefsBackend::Load() {
  PrefsLoad load;
  const int rc = fs_.ReadWhole(path_, load.text);
  if (rc == 0) {
    load.status = PrefsLoad::Status::Loaded;
  } else if (rc == -ENOENT) {
    load.status = PrefsLoad::Status::Missing;
  } else {
    load.status = PrefsLoad::Status::Unreadable;
    load.error = "reading failed: " + FileSystem::Describe(rc);
  }
  return load;
}

bool FilePrefsBackend::Store(const std::string& text, std::string& error) {
  return fs_.WriteAtomically(path_, text, error);
}

bool FilePrefsBackend::SetAside(std::string& detail) {
  const std::string target = corruptPath();
  const int rc = fs_.Rename(path_, target);
  if (rc < 0) {
    detail = "could not rename it to " + target + ": " + FileSystem::Describe(rc);
    return false;
  }
  detail = target;
  return true;
}

}  // namespace engine
