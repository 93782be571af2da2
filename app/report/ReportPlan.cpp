/*
 * Numbers the grid of runs so that one index stands for a variant, level, skill and run, and
 * derives each run's seed. Job takes an index apart and FirstOfCell builds one, so both must keep
 * the same nesting. The skill names are hashed once, at construction, and the options are held by
 * reference, so they must outlive the plan unchanged.
 */
#include "app/report/ReportPlan.h"

namespace prismhop {

namespace {

// A 64-bit mix with every input bit reaching every output bit, so that neighbouring runs, levels
// and seeds get unrelated seeds.
std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  return x;
}

std::uint64_t HashName(const std::string& name) {
  std::uint64_t h = 0xCBF29CE484222325ull;  // FNV-1a
  for (const char c : name) {
    // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001B3ull;
  }
  return h;
}

std::uint32_t SeedFromHash(std::uint32_t base, int level, std::uint64_t skillHash, int run) {
  // Mix turns 0 into 0, so the added constant keeps a base seed of 0 from starting there. Mixing
  // between the inputs makes their order count: level 1 run 2 and level 2 run 1 don't simply
  // cancel to the same value.
  std::uint64_t h = Mix(base + 0x9E3779B97F4A7C15ull);
  h = Mix(h ^ static_cast<std::uint64_t>(level));
  h = Mix(h ^ skillHash);
  h = Mix(h ^ static_cast<std::uint64_t>(run));
  return static_cast<std::uint32_t>(h >> 32);
}

}  // namespace

ReportPlan::ReportPlan(const ReportOptions& options) : options_(options) {
  for (const ReportSkill& skill : options_.skills) skillHashes_.push_back(HashName(skill.name));
}

std::uint32_t ReportPlan::SeedOf(std::uint32_t base, int level, const std::string& skill, int run) {
  return SeedFromHash(base, level, HashName(skill), run);
}

std::size_t ReportPlan::size() const {
  return options_.variants.size() * static_cast<std::size_t>(levels()) * options_.skills.size() *
         static_cast<std::size_t>(options_.runs);
}

std::size_t ReportPlan::FirstOfCell(int variant, int level, int skill) const {
  const std::size_t levelIndex = static_cast<std::size_t>(level - options_.firstLevel);
  // With levels 1-30, 5 skills and 200 runs, variant 0, level 2, skill 1 is cell (0 * 30 + 1) * 5
  // + 1 = 6 and starts at 1200.
  const std::size_t cell =
      (static_cast<std::size_t>(variant) * static_cast<std::size_t>(levels()) + levelIndex) *
          options_.skills.size() +
      static_cast<std::size_t>(skill);
  return cell * static_cast<std::size_t>(options_.runs);
}

RunJob ReportPlan::Job(std::size_t index) const {
  const std::size_t runs = static_cast<std::size_t>(options_.runs);
  const std::size_t skills = options_.skills.size();
  const std::size_t levelCount = static_cast<std::size_t>(levels());
  RunJob job;
  // Peels off the innermost part first. In the same grid, index 1207 gives run 7 and leaves 6,
  // then skill 1 and leaves 1, then level 2 of variant 0.
  job.run = static_cast<int>(index % runs);
  index /= runs;
  job.skill = static_cast<int>(index % skills);
  index /= skills;
  job.level = options_.firstLevel + static_cast<int>(index % levelCount);
  job.variant = static_cast<int>(index / levelCount);
  job.seed = SeedFromHash(options_.seed, job.level,
                          skillHashes_[static_cast<std::size_t>(job.skill)], job.run);
  return job;
}

std::vector<std::size_t> ReportPlan::DispatchOrder() const {
  std::vector<std::size_t> order(size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
  return order;
}

}  // namespace prismhop
