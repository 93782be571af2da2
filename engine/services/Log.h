// Log: the platform log, plain text lines with a level, on stderr unless redirected.
//
// Game code writes a handful of diagnostic lines ("game over Fall", "NO COLOR"); tests capture them
// to assert on the exact text, so a line is stored as written, without the level prefix that the
// stderr copy gets.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

class Log {
 public:
  // Receives every line instead of stderr (the web backend routes to the console, a trace writer
  // may tee them).
  using Sink = std::function<void(LogLevel level, const std::string& line)>;

  void Write(LogLevel level, std::string_view line);
  void Info(std::string_view line) { Write(LogLevel::Info, line); }
  void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  void Error(std::string_view line) { Write(LogLevel::Error, line); }

  // An empty sink restores stderr.
  void SetSink(Sink sink) { sink_ = std::move(sink); }

  // While capturing, lines are kept (in order) and, unless echo is set, go nowhere else.
  void StartCapture(bool echo = false);
  void StopCapture() { capturing_ = false; }
  bool capturing() const { return capturing_; }
  const std::vector<std::string>& captured() const { return lines_; }
  // How many captured lines have this level.
  std::size_t capturedCount(LogLevel level) const;
  void ClearCaptured();

 private:
  Sink sink_;
  bool capturing_ = false;
  bool echo_ = false;
  std::vector<std::string> lines_;
  std::vector<LogLevel> levels_;
};

}  // namespace engine
