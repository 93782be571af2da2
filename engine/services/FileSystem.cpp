#include "engine/services/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace engine {

namespace {

int Result(int rc) {
  return rc < 0 ? -errno : rc;
}

bool Fail(std::string& error, const std::string& what, int negativeErrno) {
  error = what + ": " + FileSystem::Describe(negativeErrno);
  return false;
}

// Opens path with flags and keeps the descriptor only when it is a regular file: anything else (a
// FIFO, a device, a folder) could block or never end, and is refused with kNotARegularFile.
int OpenRegularFile(const std::string& path, int flags) {
  int fd;
  do fd = ::open(path.c_str(), flags, 0644);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  struct stat st {};
  if (::fstat(fd, &st) < 0) {
    const int err = -errno;
    ::close(fd);
    return err;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileSystem::kNotARegularFile;
  }
  return fd;
}

}  // namespace

FileSystem::FileSystem() {
  static const bool ignored = [] {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return true;
  }();
  (void)ignored;
}

FileSystem& FileSystem::Native() {
  static FileSystem native;
  return native;
}

int FileSystem::OpenForRead(const std::string& path) {
  return OpenRegularFile(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

// Non-blocking as well: a FIFO left at the temporary file's path then fails (ENXIO) instead of
// waiting for a reader; regular files ignore the flag.
int FileSystem::OpenForWrite(const std::string& path) {
  int fd;
  do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
  while (fd < 0 && errno == EINTR);
  return Result(fd);
}

long FileSystem::Read(int fd, char* buffer, std::size_t size) {
  long n;
  do n = ::read(fd, buffer, size);
  while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

long FileSystem::Write(int fd, const char* data, std::size_t size) {
  long n;
  do n = ::write(fd, data, size);
  while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

int FileSystem::Sync(int fd) {
  int rc;
  do rc = ::fsync(fd);
  while (rc < 0 && errno == EINTR);
  return Result(rc);
}

// No retry on EINTR: on Linux the descriptor is gone either way, and a retry could close a
// descriptor that another thread has just been given.
int FileSystem::Close(int fd) {
  return Result(::close(fd));
}

int FileSystem::Rename(const std::string& from, const std::string& to) {
  return Result(::rename(from.c_str(), to.c_str()));
}

int FileSystem::Remove(const std::string& path) {
  return Result(::unlink(path.c_str()));
}

int FileSystem::SyncFolder(const std::string& folder) {
  int fd;
  do fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return -errno;
  int rc;
  do rc = ::fsync(fd);
  while (rc < 0 && errno == EINTR);
  const int syncErr = rc < 0 ? -errno : 0;
  ::close(fd);
  return syncErr;
}

int FileSystem::MakeFolder(const std::string& folder) {
  return Result(::mkdir(folder.c_str(), 0755));
}

int FileSystem::ListFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return -errno;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return 0;
}

// Non-blocking for the same reason as OpenForWrite: a FIFO in the log's place must not hang the
// game.
int FileSystem::OpenForAppend(const std::string& path) {
  return OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC);
}

long long FileSystem::SizeOf(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) < 0) return -errno;
  return static_cast<long long>(st.st_size);
}

int FileSystem::Truncate(int fd, long long length) {
  int rc;
  do rc = ::ftruncate(fd, static_cast<off_t>(length));
  while (rc < 0 && errno == EINTR);
  return Result(rc);
}

long FileSystem::ReadAt(int fd, long long offset, char* buffer, std::size_t size) {
  long n;
  do n = ::pread(fd, buffer, size, static_cast<off_t>(offset));
  while (n < 0 && errno == EINTR);
  return n < 0 ? -errno : n;
}

int FileSystem::ReadWhole(const std::string& path, std::string& out) {
  out.clear();
  const int fd = OpenForRead(path);
  if (fd < 0) return fd;
  char buffer[16384];
  for (;;) {
    const long n = Read(fd, buffer, sizeof buffer);
    if (n < 0) {
      Close(fd);
      out.clear();
      return static_cast<int>(n);
    }
    if (n == 0) break;
    if (out.size() + static_cast<std::size_t>(n) > kMaxReadBytes) {
      Close(fd);
      out.clear();
      return -EFBIG;
    }
    out.append(buffer, static_cast<std::size_t>(n));
  }
  // A close error after a complete read loses nothing.
  Close(fd);
  return 0;
}

bool FileSystem::WriteAtomically(const std::string& path, std::string_view data, std::string& error,
                                 const std::string& keepReplacedAs) {
  const std::string temp = path + ".tmp";
  const std::string folder = FolderOf(path);

  int fd = OpenForWrite(temp);
  if (fd == -ENOENT) {
    // The data folder itself is gone (cleared by the user or never made): make it and retry.
    const int made = MakeFolders(folder);
    if (made < 0) return Fail(error, "creating folder " + folder, made);
    fd = OpenForWrite(temp);
  }
  if (fd < 0) return Fail(error, "creating " + temp, fd);

  std::size_t done = 0;
  while (done < data.size()) {
    const std::size_t left = data.size() - done;
    const long n = Write(fd, data.data() + done, left);
    if (n <= 0 || static_cast<std::size_t>(n) > left) {
      Close(fd);
      Remove(temp);
      // A zero-byte write makes no progress and would loop for ever; call it an I/O error.
      return Fail(error, "writing " + temp, n < 0 ? static_cast<int>(n) : -EIO);
    }
    done += static_cast<std::size_t>(n);
  }
  if (const int rc = Sync(fd); rc < 0) {
    Close(fd);
    Remove(temp);
    return Fail(error, "syncing " + temp, rc);
  }
  // Some file systems report deferred write errors only at close; the data is not safe then.
  if (const int rc = Close(fd); rc < 0) {
    Remove(temp);
    return Fail(error, "closing " + temp, rc);
  }
  // The old content moves aside only once the new one is safely on disk.
  const bool keptOld = !keepReplacedAs.empty() && Rename(path, keepReplacedAs) == 0;
  if (const int rc = Rename(temp, path); rc < 0) {
    if (keptOld) Rename(keepReplacedAs, path);
    Remove(temp);
    return Fail(error, "renaming " + temp + " to " + path, rc);
  }
  if (const int rc = SyncFolder(folder); rc < 0) {
    // A file system that cannot sync folders at all says so with EINVAL; there is nothing more
    // to do there.
    if (rc == -EINVAL || rc == -ENOTSUP) return true;
    return Fail(error,
                "syncing folder " + folder + " (the new content may not survive a power cut)", rc);
  }
  return true;
}

int FileSystem::MakeFolders(const std::string& folder) {
  if (folder.empty() || folder == "." || folder == "/") return 0;
  const int rc = MakeFolder(folder);
  if (rc == 0 || rc == -EEXIST) return 0;
  if (rc != -ENOENT) return rc;
  const int parent = MakeFolders(FolderOf(folder));
  if (parent < 0) return parent;
  const int again = MakeFolder(folder);
  return again == -EEXIST ? 0 : again;
}

std::string FileSystem::FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string FileSystem::Describe(int negativeErrno) {
  if (negativeErrno == kNotARegularFile) return "not a regular file";
  return std::strerror(-negativeErrno);
}

}  // namespace engine
