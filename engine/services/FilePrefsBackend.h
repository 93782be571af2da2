// FilePrefsBackend: the preference store as one file in the user's data folder (native builds).
//
// Saves are atomic (FileSystem::WriteAtomically): a crash at any instant leaves the old file or the
// new one. A file that cannot be read is renamed to <path>.corrupt, replacing an older one there.
#pragma once

#include <string>

#include "engine/services/FileSystem.h"
#include "engine/services/PrefsBackend.h"

namespace engine {

class FilePrefsBackend : public PrefsBackend {
 public:
  // The file system must outlive the backend; tests pass one that fails on demand.
  explicit FilePrefsBackend(std::string path, FileSystem& fileSystem = FileSystem::Native())
      : path_(std::move(path)), fs_(fileSystem) {}

  PrefsLoad Load() override;
  bool Store(const std::string& text, std::string& error) override;
  bool SetAside(std::string& detail) override;
  std::string description() const override { return path_; }

  const std::string& path() const { return path_; }
  std::string corruptPath() const { return path_ + ".corrupt"; }

 private:
  std::string path_;
  FileSystem& fs_;
};

}  // namespace engine
