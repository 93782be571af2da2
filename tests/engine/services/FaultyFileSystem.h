// A real file system that fails on demand: the k-th call alone, a run of calls from the k-th (a
// fault that lasts), or every call from the k-th on (what a crash at that instant looks like from
// the disk), and reads when asked. Reads count as calls too, so a load can be failed at each step.
#pragma once

#include <cerrno>
#include <string>
#include <vector>

#include "engine/services/FileSystem.h"

namespace engine::testing {

class FaultyFileSystem : public FileSystem {
 public:
  enum class Mode { Off, FailOne, FailFrom };

  void FailCall(int k, Mode mode) {
    failAt_ = k;
    mode_ = mode;
    runLength_ = 1;
    calls_ = 0;
    failed_.clear();
    history_.clear();
  }
  // Fails calls k, k+1, ..., k+count-1 and no others.
  void FailCalls(int k, int count) {
    FailCall(k, Mode::FailOne);
    runLength_ = count;
  }
  // Makes every call of one kind ("rename", "write", ...) fail as well.
  void FailEvery(std::string name) { failEvery_ = std::move(name); }
  // Makes reads (open for read and read) fail with this -errno; 0 turns it off.
  void SetReadError(int negativeErrno) { readError_ = negativeErrno; }
  // Caps every write at this many bytes (short writes); 0 for no cap.
  void SetMaxWrite(std::size_t bytes) { maxWrite_ = bytes; }

  int calls() const { return calls_; }
  // Every mutating call, in order: its kind, and for calls on a path, the path(s).
  const std::vector<std::string>& history() const { return history_; }
  // The calls that were made to fail, by name, in order.
  const std::vector<std::string>& failed() const { return failed_; }
  bool triggered() const { return !failed_.empty(); }

  // The errors a transient read fault gives: a refused open, then a failing disk.
  int OpenForRead(const std::string& path) override {
    if (Hit("open-read", path)) return -EMFILE;
    return readError_ ? readError_ : FileSystem::OpenForRead(path);
  }
  long Read(int fd, char* buffer, std::size_t size) override {
    if (Hit("read")) return -EIO;
    return readError_ ? readError_ : FileSystem::Read(fd, buffer, size);
  }
  int OpenForWrite(const std::string& path) override {
    return Hit("open", path) ? -EACCES : FileSystem::OpenForWrite(path);
  }
  long Write(int fd, const char* data, std::size_t size) override {
    if (Hit("write")) return -ENOSPC;
    if (maxWrite_ && size > maxWrite_) size = maxWrite_;
    return FileSystem::Write(fd, data, size);
  }
  int Sync(int fd) override { return Hit("fsync") ? -EIO : FileSystem::Sync(fd); }
  int Close(int fd) override {
    // A failed close still releases the descriptor, as on Linux.
    const int rc = FileSystem::Close(fd);
    return Hit("close") ? -EIO : rc;
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Hit("rename", from + " -> " + to) ? -EACCES : FileSystem::Rename(from, to);
  }
  int Remove(const std::string& path) override {
    return Hit("remove", path) ? -EACCES : FileSystem::Remove(path);
  }
  int SyncFolder(const std::string& folder) override {
    return Hit("fsync-folder", folder) ? -EIO : FileSystem::SyncFolder(folder);
  }
  int MakeFolder(const std::string& folder) override {
    return Hit("mkdir", folder) ? -EACCES : FileSystem::MakeFolder(folder);
  }

  // The calls of a log that grows a line at a time; reads at an offset fail like the other reads.
  int OpenForAppend(const std::string& path) override {
    return Hit("open-append", path) ? -EACCES : FileSystem::OpenForAppend(path);
  }
  long long SizeOf(int fd) override { return Hit("size") ? -EIO : FileSystem::SizeOf(fd); }
  int Truncate(int fd, long long length) override {
    return Hit("truncate") ? -EIO : FileSystem::Truncate(fd, length);
  }
  long ReadAt(int fd, long long offset, char* buffer, std::size_t size) override {
    if (Hit("read-at")) return -EIO;
    return readError_ ? readError_ : FileSystem::ReadAt(fd, offset, buffer, size);
  }

 private:
  bool Hit(const std::string& name, const std::string& detail = {}) {
    ++calls_;
    history_.push_back(detail.empty() ? name : name + " " + detail);
    const bool fail =
        (mode_ == Mode::FailOne && calls_ >= failAt_ && calls_ < failAt_ + runLength_) ||
        (mode_ == Mode::FailFrom && calls_ >= failAt_) || failEvery_ == name;
    if (fail) failed_.emplace_back(name);
    return fail;
  }

  Mode mode_ = Mode::Off;
  int failAt_ = 0;
  int runLength_ = 1;
  int calls_ = 0;
  int readError_ = 0;
  std::size_t maxWrite_ = 0;
  std::string failEvery_;
  std::vector<std::string> failed_;
  std::vector<std::string> history_;
};

}  // namespace engine::testing
