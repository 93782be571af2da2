// FileSystem: the handful of POSIX file calls that saved data makes, behind one seam.
//
// Every primitive is virtual so a test can make any single call fail (or every call from the k-th
// on, as a crash would) and check what is left on disk. The helpers below them, ReadWhole and
// WriteAtomically, are written only in terms of the primitives, so the seam sees every call they
// make. Primitives return a descriptor, a byte count or 0 on success and -errno on failure, and
// retry EINTR themselves.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileSystem {
 public:
  // Files larger than this are refused as unreadable rather than read into memory.
  static constexpr std::size_t kMaxReadBytes = 16u << 20;
  // What OpenForRead answers for a path that holds something other than a regular file (a FIFO,
  // a device, a folder): reading one could block the start or never end. Describe names it.
  static constexpr int kNotARegularFile = -100000;

  // The first file system made in the process also ignores SIGXFSZ, so that a write past the
  // file-size limit fails with EFBIG, like a full disk, instead of killing the game mid-save.
  FileSystem();
  virtual ~FileSystem() = default;

  // The real file system, shared by the process.
  static FileSystem& Native();

  // Opens without blocking (a FIFO with no writer would otherwise hang) and refuses anything but
  // a regular file with kNotARegularFile.
  virtual int OpenForRead(const std::string& path);
  // Creates or truncates, write only.
  virtual int OpenForWrite(const std::string& path);
  virtual long Read(int fd, char* buffer, std::size_t size);
  // May write fewer bytes than asked.
  virtual long Write(int fd, const char* data, std::size_t size);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const std::string& from, const std::string& to);
  virtual int Remove(const std::string& path);
  virtual int SyncFolder(const std::string& folder);
  // Creates one folder; an existing one is -EEXIST.
  virtual int MakeFolder(const std::string& folder);

  // For logs that grow a line at a time: opens write only with O_APPEND, creating the file when
  // missing. Refuses anything but a regular file with kNotARegularFile, since a torn line can be
  // cut back off only a file that has a length.
  virtual int OpenForAppend(const std::string& path);
  // The file's length in bytes.
  virtual long long SizeOf(int fd);
  // Cuts the file to length bytes; the descriptor must be open for writing.
  virtual int Truncate(int fd, long long length);
  // Reads at offset without moving the file position (pread).
  virtual long ReadAt(int fd, long long offset, char* buffer, std::size_t size);

  // The names in a folder, without "." and "..".
  virtual int ListFolder(const std::string& folder, std::vector<std::string>& names);

  // Reads the whole file into out. Returns 0, -ENOENT when there is no file, another -errno when
  // it cannot be read (-EFBIG past kMaxReadBytes).
  int ReadWhole(const std::string& path, std::string& out);

  // Replaces the file at path with data so that a crash or a failure at any point leaves either
  // the old content or the new one: write path + ".tmp", fsync it, rename it over path, fsync the
  // folder. A missing folder is created first. On failure returns false with a one-line reason in
  // error; a failure before the rename leaves the old file untouched and removes the temporary
  // one. A failure of the last step (the folder fsync) leaves the new content in place, but it
  // may not survive a power cut, so it counts as a failure too.
  //
  // With keepReplacedAs, the file being replaced is first renamed there (over an older copy), so
  // the previous content stays beside the new one. A crash between the two renames leaves no
  // file at path and the previous content at keepReplacedAs; a failed second rename puts it back.
  // Keeping the copy is a courtesy: when that rename fails the save goes on without it.
  bool WriteAtomically(const std::string& path, std::string_view data, std::string& error,
                       const std::string& keepReplacedAs = {});

  // "a/b/c.json" -> "a/b"; "c.json" -> "."; "/c.json" -> "/".
  static std::string FolderOf(const std::string& path);
  // strerror of a -errno result.
  static std::string Describe(int negativeErrno);

  // Makes folder and the missing ones above it, through the primitives; 0 when it exists.
  int MakeFolders(const std::string& folder);
};

}  // namespace engine
