/*
 * Writes lines through stdio and keeps the first failure in error_, after which further lines are
 * dropped and Close answers false.
 */
#include "app/session/LineFile.h"

#include <cerrno>
#include <cstring>

namespace prismhop {

LineFile::~LineFile() {
  if (file_) std::fclose(file_);
}

bool LineFile::Open(const std::string& path) {
  path_ = path;
  errno = 0;
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) KeepError();
  return file_ != nullptr;
}

void LineFile::WriteLine(const std::string& line) {
  if (!file_ || error_) return;
  errno = 0;
  if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
      std::fputc('\n', file_) == EOF)
    KeepError();
}

bool LineFile::Close() {
  if (!file_) return error_ == 0;
  errno = 0;
  // The stream is gone even when fclose fails, so file_ is cleared either way; an earlier write
  // error is not replaced.
  if (std::fclose(file_) != 0 && !error_) KeepError();
  file_ = nullptr;
  return error_ == 0;
}

std::string LineFile::Failure() const {
  return "cannot write the " + what_ + " file " + path_ + ": " + std::strerror(error_);
}

void LineFile::KeepError() {
  error_ = errno ? errno : EIO;
}

}  // namespace prismhop
