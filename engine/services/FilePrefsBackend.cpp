/*
 * Keeps the preference text in one file and turns FileSystem's 0 or -errno results into load
 * statuses, booleans and messages. Both loads share one reader, which tells an absent file from an
 * unreadable one. Setting a damaged file aside lists the folder for earlier numbered copies,
 * renames the file to the next number, then prunes the oldest.
 */
#include "engine/services/FilePrefsBackend.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

namespace engine {

PrefsLoad FilePrefsBackend::Read(const std::string& path) {
  PrefsLoad load;
  const int rc = fs_.ReadWhole(path, load.text);
  if (rc == 0) {
    load.status = PrefsLoad::Status::Loaded;
  } else if (rc == -ENOENT) {
    load.status = PrefsLoad::Status::Missing;
  } else {
    load.status = PrefsLoad::Status::ReadError;
    load.error = FileSystem::Describe(rc);
  }
  return load;
}

PrefsLoad FilePrefsBackend::Load() {
  return Read(path_);
}

PrefsLoad FilePrefsBackend::LoadBackup() {
  return Read(backupPath());
}

bool FilePrefsBackend::Store(const std::string& text, bool keepPrevious, std::string& error) {
  return fs_.WriteAtomically(path_, text, error, keepPrevious ? backupPath() : std::string());
}

std::vector<int> FilePrefsBackend::DamagedCopies() {
  const std::string folder = FileSystem::FolderOf(path_);
  const std::string prefix = path_.substr(path_.find_last_of('/') + 1) + ".corrupt-";
  std::vector<std::string> names;
  std::vector<int> numbers;
  if (fs_.ListFolder(folder, names) < 0) return numbers;
  for (const std::string& name : names) {
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    int n = 0;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    const auto [end, ec] = std::from_chars(first, last, n);
    // The whole rest of the name must be a positive number that fits an int: "12" counts, "12.old"
    // and "0" do not.
    if (ec == std::errc() && end == last && n > 0) numbers.push_back(n);
  }
  // A folder listing has no set order, and SetAside takes the last entry as the highest number.
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

bool FilePrefsBackend::SetAside(std::string& detail) {
  const std::vector<int> earlier = DamagedCopies();
  const int next = earlier.empty() ? 1 : earlier.back() + 1;
  const std::string target = damagedPath(next);
  const int rc = fs_.Rename(path_, target);
  if (rc < 0) {
    detail = "could not rename it to " + target + ": " + FileSystem::Describe(rc);
    return false;
  }
  // The newest copies tell the most about what went wrong; a damage that repeats at every launch
  // must not fill the folder.
  const int keepFrom = next - kKeptDamagedCopies + 1;
  // With next = 7, keepFrom is 3: copies 1 and 2 go, 3 to 7 stay.
  for (const int n : earlier)
    if (n < keepFrom) fs_.Remove(damagedPath(n));
  detail = target;
  return true;
}

}  // namespace engine
