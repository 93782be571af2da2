// ReportPlan: the grid of runs a report plays — every variant, level, skill and run number — in a
// fixed order, each run with its own seed. A run's seed depends only on the base seed, its level,
// its skill's name and its number, so a run plays the same whichever worker gets it, and adding a
// skill or a level leaves the other runs as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/report/ReportOptions.h"

namespace prismhop {

struct RunJob {
  int variant = 0;  // indices into the options' variants and skills
  int level = 1;
  int skill = 0;
  int run = 0;  // 0-based, per level and skill
  std::uint32_t seed = 0;
};

class ReportPlan {
 public:
  explicit ReportPlan(const ReportOptions& options);

  std::size_t size() const;
  // The index-th run: variants outermost, then levels, skills and run numbers.
  RunJob Job(std::size_t index) const;
  // Where a cell's runs start in the order above; its runs follow one another.
  std::size_t FirstOfCell(int variant, int level, int skill) const;
  // Every index, the runs likely to be longest first: the order above backwards, so the highest
  // levels come first, and within a level the last skill (the default list ends with the
  // strongest). The workers then finish at about the same time: what is left at the end is short.
  std::vector<std::size_t> DispatchOrder() const;

  static std::uint32_t SeedOf(std::uint32_t base, int level, const std::string& skill, int run);

  const ReportOptions& options() const { return options_; }
  int levels() const { return options_.lastLevel - options_.firstLevel + 1; }

 private:
  const ReportOptions& options_;
  std::vector<std::uint64_t> skillHashes_;
};

}  // namespace prismhop
