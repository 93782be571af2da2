// FilePrefsBackend: the preference store as one file in the user's data folder (native builds).
//
// Saves are atomic (FileSystem::WriteAtomically): a crash at any instant leaves the old file or the
// new one, and the save before the current one is kept beside it as <path>.bak. A damaged file is
// renamed to <path>.corrupt-N with a new N each time, so one damage never hides another; the
// newest few are kept.
#pragma once

#include <string>

#include "engine/services/FileSystem.h"
#include "engine/services/PrefsBackend.h"

namespace engine {

class FilePrefsBackend : public PrefsBackend {
 public:
  // How many set-aside copies stay; older ones are removed when a new one is made.
  static constexpr int kKeptDamagedCopies = 5;

  // The file system must outlive the backend; tests pass one that fails on demand.
  explicit FilePrefsBackend(std::string path, FileSystem& fileSystem = FileSystem::Native())
      : path_(std::move(path)), fs_(fileSystem) {}

  PrefsLoad Load() override;
  PrefsLoad LoadBackup() override;
  bool Store(const std::string& text, bool keepPrevious, std::string& error) override;
  bool SetAside(std::string& detail) override;
  std::string description() const override { return path_; }
  std::string backupDescription() const override { return backupPath(); }

  const std::string& path() const { return path_; }
  std::string backupPath() const { return path_ + ".bak"; }
  // The n-th copy set aside (1, 2, ...).
  std::string damagedPath(int n) const { return path_ + ".corrupt-" + std::to_string(n); }

 private:
  PrefsLoad Read(const std::string& path);
  // The numbers of the copies set aside so far, from the folder's listing.
  std::vector<int> DamagedCopies();

  std::string path_;
  FileSystem& fs_;
};

}  // namespace engine
