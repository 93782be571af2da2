/*
 * Boils the outcomes of one cell down to counts, means, a median and a confidence interval, and
 * looks cells up in the finished table. Empty input is allowed throughout: figures with nothing to
 * average stay unset or zero.
 */
#include "app/report/ReportStats.h"

#include <algorithm>
#include <cmath>

namespace prismhop {

Interval WilsonInterval(int successes, int n, double z) {
  if (n <= 0) return {0.0, 1.0};
  const double trials = n;
  const double p = successes / trials;
  const double z2 = z * z;
  const double centre = (p + z2 / (2.0 * trials)) / (1.0 + z2 / trials);
  const double half =
      z * std::sqrt(p * (1.0 - p) / trials + z2 / (4.0 * trials * trials)) / (1.0 + z2 / trials);
  // The clamps catch rounding at the ends: 10 successes out of 10 give about 0.72 to 1.
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

namespace {

// Takes its own copy to sort. An even count averages the middle two, so 3 and 8 give 5.5.
std::optional<double> Median(std::vector<int> values) {
  if (values.empty()) return std::nullopt;
  std::sort(values.begin(), values.end());
  const std::size_t mid = values.size() / 2;
  if (values.size() % 2 == 1) return values[mid];
  return (values[mid - 1] + values[mid]) / 2.0;
}

}  // namespace

CellStats Summarise(const std::vector<RunOutcome>& runs) {
  CellStats c;
  c.runs = static_cast<int>(runs.size());
  double scores = 0.0;
  double rates = 0.0;
  int rated = 0;
  std::vector<int> endRows;
  for (const RunOutcome& run : runs) {
    scores += run.score;
    if (run.landings > 0) {
      rates += static_cast<double>(run.perfect) / run.landings;
      ++rated;
    }
    switch (run.end) {
      case RunEnd::Success:
        ++c.successes;
        // Goes on to the next run and so skips the push below the switch, as a stuck run does:
        // only falls and wrong colours have an end row.
        continue;
      case RunEnd::Fall:
        ++c.falls;
        break;
      case RunEnd::WrongColor:
        ++c.wrongColors;
        break;
      case RunEnd::Stuck:
        ++c.stuck;
        continue;
    }
    endRows.push_back(run.endRow);
  }
  if (c.runs > 0) {
    // Stuck runs count in the divisor, so they lower the completion rate.
    c.completion = static_cast<double>(c.successes) / c.runs;
    c.meanScore = scores / c.runs;
  }
  c.interval = WilsonInterval(c.successes, c.runs);
  if (rated > 0) c.meanPerfectRate = rates / rated;
  c.medianEndRow = Median(std::move(endRows));
  return c;
}

// Takes the real level number: with firstLevel 5, level 7 reads index 2.
const CellStats& ReportTable::Cell(int variant, int level, int skill) const {
  return cells[static_cast<std::size_t>(variant)][static_cast<std::size_t>(level - firstLevel)]
              [static_cast<std::size_t>(skill)];
}

}  // namespace prismhop
