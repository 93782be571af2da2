// The cost of drawing: a whole level-30 autopilot run rendered offscreen at 720 x 1280 (EGL; under
// Xvfb or Mesa's surfaceless platform with llvmpipe). Per frame: the time to draw and finish the
// frame (game step excluded), draw calls, instances and bytes uploaded, and heap allocations made
// by the renderer once warm (the goal is none).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/session/GameSession.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchRun.h"
#include "engine/core/World.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/offscreen/OffscreenContext.h"
#include "engine/services/Services.h"
#include "game/services/DataFolder.h"

namespace {

using bench::kMaxFrames;
using bench::Percentile;

}  // namespace

int main() {
  constexpr int kWidth = 720, kHeight = 1280, kLevel = 30;
  constexpr std::size_t kWarmFrames = 60;
  std::string error;
  engine::gfx::OffscreenContext context;
  if (!context.Create(kWidth, kHeight, error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  engine::gfx::GlRenderer renderer;
  if (!renderer.Init(error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  const auto dir = std::filesystem::temp_directory_path() / "prismhop-render-bench";
  std::filesystem::create_directories(dir);
  game::DataFolder::Set(dir);

  prismhop::GameSession session(bench::TimedRun(kLevel));
  engine::World& world = session.world();
  world.screen().SetSize(kWidth, kHeight);
  world.screen().SetDpi(320.f);
  session.Start(error);
  bool reloaded = false;

  std::vector<double> times;
  std::vector<int> draws, instances;
  std::vector<std::size_t> bytes;
  std::uint64_t allocations = 0, framesWithAllocations = 0;
  std::string allocationFrames;  // the first few "frame(count)" with allocations, to chase them
  while (!reloaded && times.size() < kMaxFrames) {
    session.Step(1.0 / 60.0);
    reloaded = session.scenesLoaded() > 1;
    context.Bind();
    const std::uint64_t before = bench::AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    renderer.Render(world, kWidth, kHeight);
    context.Finish();
    const auto t1 = std::chrono::steady_clock::now();
    const std::uint64_t made = bench::AllocationCount() - before;
    times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    const engine::gfx::FrameStats& s = renderer.stats();
    draws.push_back(s.drawCalls);
    instances.push_back(s.instances);
    bytes.push_back(s.bytesUploaded);
    if (times.size() > kWarmFrames) {
      allocations += made;
      if (made && ++framesWithAllocations <= 12)
        allocationFrames += " " + std::to_string(times.size()) + "(" + std::to_string(made) + ")";
    }
  }
  std::filesystem::remove_all(dir);

  const std::size_t counted = times.size() > kWarmFrames ? times.size() - kWarmFrames : 1;
  std::printf("level %d at %dx%d: %zu frames%s\n", kLevel, kWidth, kHeight, times.size(),
              reloaded ? "" : " (the run did not end)");
  std::printf("frame time ms     median %.2f  p99 %.2f  max %.2f\n", Percentile(times, 0.5),
              Percentile(times, 0.99), *std::max_element(times.begin(), times.end()));
  std::printf("draw calls        median %d  max %d\n", Percentile(draws, 0.5),
              *std::max_element(draws.begin(), draws.end()));
  std::printf("instances         median %d  max %d\n", Percentile(instances, 0.5),
              *std::max_element(instances.begin(), instances.end()));
  std::printf("bytes uploaded    median %zu  p99 %zu  max %zu\n", Percentile(bytes, 0.5),
              Percentile(bytes, 0.99), *std::max_element(bytes.begin(), bytes.end()));
  std::printf("renderer allocations per warm frame %.3f (%llu frames with any:%s)\n",
              static_cast<double>(allocations) / static_cast<double>(counted),
              static_cast<unsigned long long>(framesWithAllocations), allocationFrames.c_str());
  return 0;
}
