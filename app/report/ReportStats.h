// ReportStats: what a cell of the report (one variant, level and skill) says about its runs — the
// completion rate with its 95 % Wilson interval, the mean score and perfect rate, and how the
// failed runs ended — and the grid of cells a whole report is.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/report/RunOutcome.h"

namespace prismhop {

struct Interval {
  double low = 0.0;
  double high = 0.0;
};

// The Wilson score interval of a share of successes out of n trials at the normal quantile z
// (1.96 for 95 %); it stays within 0..1 and is sound for shares near 0 or 1, where the plain
// normal interval is not. n = 0 gives the whole 0..1.
Interval WilsonInterval(int successes, int n, double z = 1.96);

struct CellStats {
  int runs = 0;
  int successes = 0;
  int falls = 0;
  int wrongColors = 0;
  int stuck = 0;
  double completion = 0.0;  // successes / runs
  Interval interval;
  double meanScore = 0.0;
  // The mean over runs with a landing of each run's perfect landings / landings.
  std::optional<double> meanPerfectRate;
  // The median of the rows where failed runs ended.
  std::optional<double> medianEndRow;
};

CellStats Summarise(const std::vector<RunOutcome>& runs);

// A whole report: cells[variant][level - firstLevel][skill].
struct ReportTable {
  int firstLevel = 1;
  std::vector<std::string> skills;
  std::vector<std::string> variants;
  std::vector<std::vector<std::vector<CellStats>>> cells;

  int levels() const { return cells.empty() ? 0 : static_cast<int>(cells.front().size()); }
  const CellStats& Cell(int variant, int level, int skill) const;
};

}  // namespace prismhop
