// BenchRun: what the game benchmarks share — the run they time, and how they read their figures.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "app/session/GameSession.h"

namespace bench {

// Five minutes of frames: a run that has not ended by then has gone wrong.
constexpr std::size_t kMaxFrames = std::size_t{60} * 60 * 5;

// A whole run of the level with the safe autopilot, on the World's own start seeds and the
// autopilot's 7: the runs these figures have always timed.
inline prismhop::SessionOptions TimedRun(int level) {
  prismhop::SessionOptions options;
  options.startLevel = level;
  options.autopilot = prismhop::AutopilotKind::Safe;
  options.seed = std::nullopt;
  options.autopilotSeed = 7u;
  return options;
}

// The p-th fraction of v, nearest rank (0.5 the median).
template <class T>
T Percentile(std::vector<T> v, double p) {
  if (v.empty()) return T{};
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(std::lround(p * static_cast<double>(v.size() - 1)));
  return v[std::min(i, v.size() - 1)];
}

}  // namespace bench
