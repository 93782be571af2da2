// The cost of one frame of game logic and engine (no drawing) over whole autopilot runs of level 1
// and level 30: median and 99th percentile in microseconds, and heap allocations per frame once
// the pool is warm (the goal is none).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/session/GameSession.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchRun.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/run/GameManager.h"
#include "game/services/DataFolder.h"

namespace {

using bench::kMaxFrames;
using bench::Percentile;

struct RunFigures {
  int level = 0;
  std::size_t frames = 0;
  double medianUs = 0.0, p99Us = 0.0, maxUs = 0.0;
  double allocationsPerFrame = 0.0;
  std::uint64_t framesWithAllocations = 0;
  bool completed = false;
};

// Plays one whole run of the level with the safe autopilot and times every frame of it.
RunFigures MeasureRun(int level) {
  RunFigures f;
  f.level = level;
  prismhop::GameSession session(bench::TimedRun(level));
  session.world().screen().SetSize(1080, 1920);
  session.world().screen().SetDpi(440.f);
  std::string error;
  session.Start(error);

  // The first second warms the pool, the track and every container up to their run sizes.
  constexpr std::size_t kWarmFrames = 60;
  std::vector<double> times;
  times.reserve(kMaxFrames);
  std::uint64_t allocations = 0;
  // The frame timed is the World's; the autopilot's hand moves outside it, as a player's would.
  bool reloaded = false;
  while (!reloaded && times.size() < kMaxFrames) {
    session.StepAutopilot();
    const std::uint64_t before = bench::AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    session.Step(1.0 / 60.0, false);
    reloaded = session.scenesLoaded() > 1;
    const auto t1 = std::chrono::steady_clock::now();
    const std::uint64_t made = bench::AllocationCount() - before;
    times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    if (times.size() > kWarmFrames && !reloaded) {
      allocations += made;
      if (made) ++f.framesWithAllocations;
    }
  }
  f.completed = reloaded;
  f.frames = times.size();
  f.medianUs = Percentile(times, 0.5);
  f.p99Us = Percentile(times, 0.99);
  f.maxUs = times.empty() ? 0.0 : *std::max_element(times.begin(), times.end());
  const std::size_t counted = f.frames > kWarmFrames ? f.frames - kWarmFrames : 1;
  f.allocationsPerFrame = static_cast<double>(allocations) / static_cast<double>(counted);
  return f;
}

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / "prismhop-frame-bench";
  std::filesystem::create_directories(dir);
  game::DataFolder::Set(dir);
  std::printf("%-6s %7s %11s %11s %11s %16s %18s\n", "level", "frames", "median us", "p99 us",
              "max us", "allocs/frame", "frames w/ allocs");
  for (int level : {1, 30}) {
    const RunFigures f = MeasureRun(level);
    std::printf("%-6d %7zu %11.1f %11.1f %11.1f %16.2f %18llu%s\n", f.level, f.frames, f.medianUs,
                f.p99Us, f.maxUs, f.allocationsPerFrame,
                static_cast<unsigned long long>(f.framesWithAllocations),
                f.completed ? "" : "  (the run did not end)");
  }
  std::filesystem::remove_all(dir);
  return 0;
}
