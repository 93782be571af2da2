// ProgressBar: runs done out of the total on stderr, with the share, the time so far and the time
// still to go. On a terminal it is one line redrawn in place (a few times a second at most);
// otherwise (a log, a pipe) a plain line every tenth of the way or every half minute.
#pragma once

#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>

namespace prismhop {

class ProgressBar {
 public:
  ProgressBar(std::ostream& out, bool terminal, std::size_t total);

  void Update(std::size_t done);
  // The last state, and on a terminal the end of its line.
  void Finish();

  // "[#####.....]  1500/3000  50.0 %  elapsed 0:42  eta 0:42" (the bar on a terminal only).
  static std::string Format(std::size_t done, std::size_t total, double elapsedSeconds,
                            bool withBar);

 private:
  using Clock = std::chrono::steady_clock;

  double Elapsed() const;
  void Draw(std::size_t done);

  std::ostream& out_;
  bool terminal_;
  std::size_t total_;
  std::size_t done_ = 0;
  Clock::time_point start_ = Clock::now();
  Clock::time_point lastDraw_{};
  std::size_t lastTenth_ = 0;
  bool drawn_ = false;
};

}  // namespace prismhop
