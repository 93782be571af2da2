/*
 * Shows how many runs are done, with the time elapsed and an estimate of the time left. Update
 * limits how often Draw runs: a terminal gets one line rewritten in place, other output gets
 * separate lines. Finish draws the last count given to Update, which that limit may have held
 * back.
 */
#include "app/report/ProgressBar.h"

#include <cmath>
#include <cstdio>
#include <ostream>

namespace prismhop {

namespace {

constexpr int kBarWidth = 30;
constexpr auto kTerminalRedraw = std::chrono::milliseconds(100);
constexpr auto kLogInterval = std::chrono::seconds(30);

std::string MinutesSeconds(double seconds) {
  // Rounded before the split, so 59.7 seconds reads 1:00 and not 0:60.
  const long total = std::lround(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", total / 60, total % 60);
  return text;
}

}  // namespace

ProgressBar::ProgressBar(std::ostream& out, bool terminal, std::size_t total)
    : out_(out), terminal_(terminal), total_(total) {}

double ProgressBar::Elapsed() const {
  return std::chrono::duration<double>(Clock::now() - start_).count();
}

std::string ProgressBar::Format(std::size_t done, std::size_t total, double elapsedSeconds,
                                bool withBar) {
  const double share = total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 1.0;
  std::string line;
  if (withBar) {
    // Rounds down, so 299 of 300 fills 29 of the 30 places. A done above total would make the
    // number of dots negative.
    const int filled = static_cast<int>(share * kBarWidth);
    line = "[" + std::string(static_cast<std::size_t>(filled), '#') +
           std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "]  ";
  }
  char numbers[96];
  std::snprintf(numbers, sizeof numbers, "%zu/%zu  %5.1f %%", done, total, share * 100.0);
  line += numbers;
  line += "  elapsed " + MinutesSeconds(elapsedSeconds);
  // Until a run is done there is nothing to tell the pace by.
  line += "  eta ";
  // 30 of 120 runs in 60 seconds gives 60 / 0.25 - 60 = 180, shown as 3:00.
  line += done > 0 ? MinutesSeconds(elapsedSeconds / share - elapsedSeconds) : std::string("?");
  return line;
}

void ProgressBar::Draw(std::size_t done) {
  const std::string line = Format(done, total_, Elapsed(), terminal_);
  if (terminal_) {
    // The erase after the text clears what a longer previous line left behind.
    out_ << '\r' << line << "\x1b[K" << std::flush;
  } else {
    out_ << "report: " << line << std::endl;
  }
  lastDraw_ = Clock::now();
  drawn_ = true;
}

void ProgressBar::Update(std::size_t done) {
  done_ = done;
  const Clock::time_point now = Clock::now();
  if (terminal_) {
    if (!drawn_ || now - lastDraw_ >= kTerminalRedraw) Draw(done);
    return;
  }
  const std::size_t tenth = total_ > 0 ? done * 10 / total_ : 10;
  if (!drawn_ || tenth > lastTenth_ || now - lastDraw_ >= kLogInterval) {
    lastTenth_ = tenth;
    Draw(done);
  }
}

void ProgressBar::Finish() {
  // A log that has reached the last tenth already holds its final line, so it is not repeated.
  if (terminal_ || lastTenth_ < 10) Draw(done_);
  if (terminal_) out_ << '\n' << std::flush;
}

}  // namespace prismhop
