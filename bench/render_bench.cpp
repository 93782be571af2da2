// The cost of drawing: a whole level-30 autopilot run rendered offscreen at 720 x 1280 (EGL; under
// Xvfb or Mesa's surfaceless platform with llvmpipe). Per frame: the time to draw and finish the
// frame (game step excluded), its longest frame and which one it was, GL calls, draw calls,
// instances and bytes uploaded, and heap allocations made by the renderer once warm (the goal is
// none). Start-up (the renderer's Init, which compiles and warms up every pipeline) is timed
// apart.
//
//   render_bench [--size WxH] [--dpi D] [--samples N] [--level L] [--frames N]
//                [--flat on|off] [--race on|off] [--move-platform on|off]
//
// --dpi is the screen's density (320 by default: a phone at two pixels per point); --samples the
// multisampling of the framebuffer (by default what the renderer's rule picks for that density).
// The variant's switches are the build's unless given, read as every program of the game reads
// them; in the race the bots and their place labels are drawn too.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/session/ArgReader.h"
#include "app/session/GameSession.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchRun.h"
#include "bench/support/GlCallCounter.h"
#include "engine/core/World.h"
#include "engine/gfx/Antialiasing.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/offscreen/OffscreenContext.h"
#include "engine/services/Services.h"
#include "game/run/GameManager.h"
#include "game/run/Variant.h"
#include "game/services/DataFolder.h"

namespace {

using bench::kMaxFrames;
using bench::Percentile;

struct Options {
  int width = 720, height = 1280, level = 30;
  float dpi = 320.f;
  int samples = -1;  // the renderer's rule for the density
  std::size_t frames = kMaxFrames;
  game::Variant variant;
};

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// False with the reason in error.
bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  prismhop::ArgReader in(args);
  std::string v;
  long long n = 0;
  std::optional<int> level;
  while (in.Next()) {
    if (in.VariantSwitch(o.variant)) {
      continue;
    } else if (in.Is("--size")) {
      if (in.Value(v) && (std::sscanf(v.c_str(), "%dx%d", &o.width, &o.height) != 2 ||
                          o.width <= 0 || o.height <= 0))
        in.Fail("--size wants WxH, not \"" + v + "\"");
    } else if (in.Is("--dpi")) {
      if (in.Value(v) && !((o.dpi = std::strtof(v.c_str(), nullptr)) > 0.f))
        in.Fail("--dpi wants a density above 0, not \"" + v + "\"");
    } else if (in.Is("--samples")) {
      if (in.Int(0, 64, n)) o.samples = static_cast<int>(n);
    } else if (in.Is("--level")) {
      if (in.Level(level)) o.level = *level;
    } else if (in.Is("--frames")) {
      if (in.Int(1, 1000000000, n)) o.frames = static_cast<std::size_t>(n);
    } else {
      in.Unknown();
    }
  }
  error = in.error();
  return !in.failed();
}

// The per-frame figures of the timed frames.
struct Figures {
  std::vector<double> times;
  // CPU time over the same span: the drawing thread's own (the renderer, and the driver's work
  // on that thread), and the whole process's (the driver's worker threads too). Less swayed by a
  // busy machine than the time on the clock.
  std::vector<double> threadCpu, processCpu;
  std::vector<int> draws, instances;
  std::vector<std::uint64_t> glCalls;
  std::vector<std::size_t> bytes;
  std::uint64_t allocations = 0, framesWithAllocations = 0;
  std::string allocationFrames;  // the first few "frame(count)" with allocations, to chase them
  std::vector<std::uint64_t> warmCallsByEntry;  // GL calls of the warm frames, by entry point
};

void PrintCallsByEntry(const Figures& f, std::size_t warmFrames) {
  std::vector<std::pair<std::uint64_t, std::size_t>> byCount;
  for (std::size_t i = 0; i < f.warmCallsByEntry.size(); ++i)
    if (f.warmCallsByEntry[i]) byCount.emplace_back(f.warmCallsByEntry[i], i);
  std::sort(byCount.rbegin(), byCount.rend());
  std::printf("GL calls per warm frame by entry point:");
  for (const auto& [count, i] : byCount)
    std::printf(" %s %.1f", bench::GlEntryPointName(i),
                static_cast<double>(count) / static_cast<double>(warmFrames));
  std::printf("\n");
}

// The five longest frames, with what they drew: a slow frame that drew little was held up.
void PrintLongestFrames(const Figures& f) {
  std::vector<std::size_t> order(f.times.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const std::size_t n = std::min<std::size_t>(5, order.size());
  std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(n), order.end(),
                    [&](std::size_t a, std::size_t b) { return f.times[a] > f.times[b]; });
  std::printf("longest frames    ");
  for (std::size_t k = 0; k < n; ++k)
    std::printf(" %zu: %.1f ms, %d draws, %d instances;", order[k] + 1, f.times[order[k]],
                f.draws[order[k]], f.instances[order[k]]);
  std::printf("\n");
}

void Report(const Options& o, int samples, int racers, double initMs, bool reloaded,
            const Figures& f, std::size_t warmFrames) {
  const std::size_t counted = f.times.size() > warmFrames ? f.times.size() - warmFrames : 1;
  const auto longest = std::max_element(f.times.begin(), f.times.end());
  const std::string field = racers ? ", " + std::to_string(racers) + " racers" : "";
  std::printf("level %d at %dx%d, %.0f dpi, %d samples: %zu frames%s\n", o.level, o.width, o.height,
              static_cast<double>(o.dpi), samples, f.times.size(),
              reloaded ? "" : " (the run did not end)");
  std::printf("variant           %s%s\n", o.variant.Describe().c_str(), field.c_str());
  std::printf("renderer start-up ms %.1f (programs, buffers, atlas and the warm-up draws)\n",
              initMs);
  std::printf("frame time ms     median %.2f  p99 %.2f  longest %.2f (frame %td)\n",
              Percentile(f.times, 0.5), Percentile(f.times, 0.99), *longest,
              longest - f.times.begin() + 1);
  std::printf("CPU ms            drawing thread median %.2f  all threads median %.2f\n",
              Percentile(f.threadCpu, 0.5), Percentile(f.processCpu, 0.5));
  PrintLongestFrames(f);
  std::printf(
      "GL calls          median %llu  max %llu\n",
      static_cast<unsigned long long>(Percentile(f.glCalls, 0.5)),
      static_cast<unsigned long long>(*std::max_element(f.glCalls.begin(), f.glCalls.end())));
  std::printf("draw calls        median %d  max %d\n", Percentile(f.draws, 0.5),
              *std::max_element(f.draws.begin(), f.draws.end()));
  std::printf("instances         median %d  max %d\n", Percentile(f.instances, 0.5),
              *std::max_element(f.instances.begin(), f.instances.end()));
  std::printf("bytes uploaded    median %zu  p99 %zu  max %zu\n", Percentile(f.bytes, 0.5),
              Percentile(f.bytes, 0.99), *std::max_element(f.bytes.begin(), f.bytes.end()));
  std::printf("renderer allocations per warm frame %.3f (%llu frames with any:%s)\n",
              static_cast<double>(f.allocations) / static_cast<double>(counted),
              static_cast<unsigned long long>(f.framesWithAllocations), f.allocationFrames.c_str());
  PrintCallsByEntry(f, counted);
}

void PrintUsage(const std::string& error) {
  std::fprintf(stderr,
               "render_bench: %s\n"
               "usage: render_bench [--size WxH] [--dpi D] [--samples N] [--level L] "
               "[--frames N]\n"
               "                    [--flat on|off] [--race on|off] [--move-platform on|off]\n",
               error.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  std::string error;
  if (!ParseOptions(argc, argv, o, error)) {
    PrintUsage(error);
    return 2;
  }
  constexpr std::size_t kWarmFrames = 60;
  // A phone's density is 160 dpi per device pixel per point.
  const int samples = o.samples >= 0 ? o.samples : engine::gfx::MultisamplesFor(o.dpi / 160.f);
  engine::gfx::OffscreenContext context;
  if (!context.Create(o.width, o.height, error, samples)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  engine::gfx::GlRenderer renderer;
  const auto i0 = std::chrono::steady_clock::now();
  if (!renderer.Init(error)) {
    std::fprintf(stderr, "render_bench: %s\n", error.c_str());
    return 1;
  }
  const double initMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - i0).count();
  const auto dir = std::filesystem::temp_directory_path() / "prismhop-render-bench";
  std::filesystem::create_directories(dir);
  game::DataFolder::Set(dir);

  prismhop::SessionOptions options = bench::TimedRun(o.level);
  options.variant = o.variant;
  prismhop::GameSession session(std::move(options));
  engine::World& world = session.world();
  world.screen().SetSize(o.width, o.height);
  world.screen().SetDpi(o.dpi);
  session.Start(error);
  // The bots are cloned with the scene.
  const game::GameManager* gm = game::GameManager::instance.get();
  const int racers = gm && o.variant.race ? gm->numOfRacer + 1 : 0;
  bool reloaded = false;

  Figures f;
  f.warmCallsByEntry.assign(bench::GlEntryPointCount(), 0);
  std::vector<std::uint64_t> callsBefore(bench::GlEntryPointCount());
  while (!reloaded && f.times.size() < o.frames) {
    session.Step(1.0 / 60.0);
    reloaded = session.scenesLoaded() > 1;
    context.Bind();
    for (std::size_t i = 0; i < callsBefore.size(); ++i) callsBefore[i] = bench::GlCallCountOf(i);
    const std::uint64_t calls = bench::GlCallCount();
    const std::uint64_t before = bench::AllocationCount();
    const double thread0 = CpuMs(CLOCK_THREAD_CPUTIME_ID);
    const double process0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    const auto t0 = std::chrono::steady_clock::now();
    renderer.Render(world, o.width, o.height);
    const std::uint64_t made = bench::AllocationCount() - before;
    const std::uint64_t called = bench::GlCallCount() - calls;
    if (f.times.size() >= kWarmFrames) {
      for (std::size_t i = 0; i < callsBefore.size(); ++i)
        f.warmCallsByEntry[i] += bench::GlCallCountOf(i) - callsBefore[i];
    }
    context.Finish();
    const auto t1 = std::chrono::steady_clock::now();
    f.threadCpu.push_back(CpuMs(CLOCK_THREAD_CPUTIME_ID) - thread0);
    f.processCpu.push_back(CpuMs(CLOCK_PROCESS_CPUTIME_ID) - process0);
    f.times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    f.glCalls.push_back(called);
    const engine::gfx::FrameStats& s = renderer.stats();
    f.draws.push_back(s.drawCalls);
    f.instances.push_back(s.instances);
    f.bytes.push_back(s.bytesUploaded);
    if (f.times.size() > kWarmFrames) {
      f.allocations += made;
      if (made && ++f.framesWithAllocations <= 12)
        f.allocationFrames +=
            " " + std::to_string(f.times.size()) + "(" + std::to_string(made) + ")";
    }
  }
  std::filesystem::remove_all(dir);
  Report(o, samples, racers, initMs, reloaded, f, kWarmFrames);
  return 0;
}
