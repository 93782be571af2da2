// LineFile: a file the headless game writes line by line (the trace, the journal). The first
// write error is kept, so that a full disk fails the command instead of leaving a short file that
// looks complete.
#pragma once

#include <cstdio>
#include <string>

namespace prismhop {

class LineFile {
 public:
  // what names the file in the failure message ("trace", "journal").
  explicit LineFile(std::string what) : what_(std::move(what)) {}
  LineFile(const LineFile&) = delete;
  LineFile& operator=(const LineFile&) = delete;
  ~LineFile();

  bool Open(const std::string& path);
  bool isOpen() const { return file_ != nullptr; }
  void WriteLine(const std::string& line);
  // Flushes and closes the file (buffered lines fail only here); false when any write failed.
  bool Close();
  std::string Failure() const;

 private:
  // stdio need not set errno on every failure (errno is cleared before each call); the message
  // always gives a reason.
  void KeepError();

  std::string what_;
  std::FILE* file_ = nullptr;
  std::string path_;
  int error_ = 0;
};

}  // namespace prismhop
