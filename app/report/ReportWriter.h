// ReportWriter: report.md — a header naming the command, the seed, the runs and the time taken;
// then, per variant, its chart and the tables: completion rate with its 95 % interval for every
// level and skill, and per skill the mean score, mean perfect rate and how the runs ended.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "app/report/ReportStats.h"

namespace prismhop {

struct ReportMeta {
  std::string command;  // as typed, e.g. ./play --report --levels 1-10
  unsigned seed = 1;
  int runs = 0;  // per level and skill
  int workers = 1;
  double seconds = 0.0;
  std::vector<std::string> variantDescriptions;  // "flat on, race off, moving platforms off"
};

class ReportWriter {
 public:
  ReportWriter(const ReportTable& table, ReportMeta meta) : table_(table), meta_(std::move(meta)) {}

  void Write(std::ostream& out) const;

  // "83 % (75-89)": the completion rate and its interval, in whole percents.
  static std::string CompletionCell(const CellStats& cell);

 private:
  void Header(std::ostream& out) const;
  void CompletionTable(std::ostream& out, int variant) const;
  void SkillTable(std::ostream& out, int variant, int skill) const;

  const ReportTable& table_;
  ReportMeta meta_;
};

}  // namespace prismhop
