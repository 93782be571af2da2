// DifficultyChart: one variant of a report as an SVG picture — the completion rate (0-100 %)
// against the level, a coloured line per skill with its 95 % interval as a faint band, axes with
// ticks, a legend and a title. It is drawn on a white background, so it reads the same on a light
// page and a dark one.
#pragma once

#include <string>

#include "app/report/ReportStats.h"

namespace prismhop {

class DifficultyChart {
 public:
  DifficultyChart(const ReportTable& table, int variant) : table_(table), variant_(variant) {}

  // The whole SVG document.
  std::string Svg(const std::string& title) const;

  // difficulty.svg for the first variant, difficulty-<name>.svg (+ as -) for the others.
  static std::string FileName(const ReportTable& table, int variant);

 private:
  void Axes(std::string& svg) const;
  void Series(std::string& svg, int skill) const;
  void Legend(std::string& svg) const;
  double X(int level) const;
  static double Y(double share);

  const ReportTable& table_;
  int variant_;
};

}  // namespace prismhop
