/*
 * Routes each log line to the capture buffer, the sink or stderr; while capturing without echo, a
 * line stops at the buffer.
 */
#include "engine/services/Log.h"

#include <algorithm>

#include "engine/services/ErrorLine.h"

namespace engine {

namespace {
void WriteToStderr(LogLevel level, std::string_view line) {
  // Stays empty for Info, so those lines go out without a prefix.
  std::string out;
  if (level == LogLevel::Warning) out = "warning: ";
  if (level == LogLevel::Error) out = "error: ";
  out.append(line);
  WriteErrorLine(out);
}
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  if (capturing_) {
    // Both vectors grow and are cleared together, so levels_[i] is the level of lines_[i].
    lines_.emplace_back(line);
    levels_.push_back(level);
    if (!echo_) return;
  }
  if (sink_) {
    sink_(level, std::string(line));
  } else {
    WriteToStderr(level, line);
  }
}

void Log::StartCapture(bool echo) {
  capturing_ = true;
  echo_ = echo;
}

std::size_t Log::capturedCount(LogLevel level) const {
  return static_cast<std::size_t>(std::count(levels_.begin(), levels_.end(), level));
}

void Log::ClearCaptured() {
  lines_.clear();
  levels_.clear();
}

}  // namespace engine
