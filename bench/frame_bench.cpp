// The cost of one frame of game logic and engine (no drawing) over whole autopilot runs of level 1
// and level 30: median and 99th percentile in microseconds, and heap allocations per frame of play
// (the goal is none). Then the race against the default variant, both at level 5 (from which 19
// bots race the ball): the same figures, and the race's median over the default's (the goal is
// at most 2).
//
// Frames of play are every frame after the scene's first, up to the one in which the run ends (the
// last landing stops the game clock), except two, whose allocations are reported on their own:
// the frame the run starts in (the first swipe writes the analytics line and counts the game in
// the store) and the frame the reminders are scheduled in. Those hand records to services outside
// the game (the analytics SDK, the store, the notification facility) whose formats take the heap.
// So does the end of the run, reported on its own too: the end screen, the analytics line, saving
// the store and asking for the next scene (whose build, in the last frame, is left out).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "app/session/GameSession.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchRun.h"
#include "engine/core/World.h"
#include "engine/services/MemoryNotifications.h"
#include "engine/services/Services.h"
#include "game/run/GameManager.h"
#include "game/run/Variant.h"
#include "game/services/DataFolder.h"

namespace {

using bench::kMaxFrames;
using bench::Percentile;

struct RunFigures {
  int level = 0;
  int racers = 0;  // the ball and its bots (0 outside the race)
  std::size_t frames = 0;
  double medianUs = 0.0, p99Us = 0.0, maxUs = 0.0;
  std::size_t playFrames = 0;
  std::uint64_t playAllocations = 0, framesWithAllocations = 0;
  std::uint64_t startAllocations = 0, reminderAllocations = 0, endAllocations = 0;
  bool completed = false;
};

// The scene's first frame starts everything: it lays the track ahead and fills the routine pool.
constexpr std::size_t kWarmFrames = 1;

// What a frame was, for the allocation count.
enum class FrameKind { Warm, Play, Start, Reminders, End };

// Watches the run from outside, between frames.
class RunWatch {
 public:
  explicit RunWatch(engine::World& world) : world_(world) {}

  FrameKind KindOf(std::size_t frame) {
    const game::GameManager* gm = game::GameManager::instance.get();
    const bool started = gm && gm->gameIsStarted;
    const auto* reminders =
        dynamic_cast<const engine::MemoryNotifications*>(&world_.services().notifications());
    const int scheduled = reminders ? reminders->cancelScheduledCalls() : 0;
    // The landing that ends the run stops the game clock.
    if (started && world_.time().timeScale() == 0.f) ended_ = true;

    FrameKind kind = FrameKind::Play;
    if (ended_) {
      kind = FrameKind::End;
    } else if (started && !started_) {
      kind = FrameKind::Start;
    } else if (scheduled != scheduled_) {
      kind = FrameKind::Reminders;
    } else if (frame < kWarmFrames) {
      kind = FrameKind::Warm;
    }
    started_ = started;
    scheduled_ = scheduled;
    return kind;
  }

 private:
  engine::World& world_;
  bool started_ = false;
  bool ended_ = false;
  int scheduled_ = 0;
};

// Plays one whole run of the level with the safe autopilot and times every frame of it.
RunFigures MeasureRun(int level, const game::Variant& variant = {}) {
  RunFigures f;
  f.level = level;
  prismhop::SessionOptions options = bench::TimedRun(level);
  options.variant = variant;
  prismhop::GameSession session(std::move(options));
  session.world().screen().SetSize(1080, 1920);
  session.world().screen().SetDpi(440.f);
  std::string error;
  session.Start(error);
  // The bots are cloned with the scene.
  if (const game::GameManager* gm = game::GameManager::instance.get(); gm && variant.race)
    f.racers = gm->numOfRacer + 1;

  std::vector<double> times;
  times.reserve(kMaxFrames);
  RunWatch watch(session.world());
  // The frame timed is the World's; the autopilot's hand moves outside it, as a player's would.
  bool reloaded = false;
  while (!reloaded && times.size() < kMaxFrames) {
    session.StepAutopilot();
    const std::uint64_t before = bench::AllocationCount();
    const auto t0 = std::chrono::steady_clock::now();
    session.Step(1.0 / 60.0, false);
    const auto t1 = std::chrono::steady_clock::now();
    const std::uint64_t made = bench::AllocationCount() - before;
    reloaded = session.scenesLoaded() > 1;
    times.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    // The frame that loads the next scene builds it: it belongs to no run.
    if (reloaded) break;
    switch (watch.KindOf(times.size() - 1)) {
      case FrameKind::Warm:
        break;
      case FrameKind::Play:
        ++f.playFrames;
        f.playAllocations += made;
        if (made) ++f.framesWithAllocations;
        break;
      case FrameKind::Start:
        f.startAllocations += made;
        break;
      case FrameKind::Reminders:
        f.reminderAllocations += made;
        break;
      case FrameKind::End:
        f.endAllocations += made;
        break;
    }
  }
  f.completed = reloaded;
  f.frames = times.size();
  f.medianUs = Percentile(times, 0.5);
  f.p99Us = Percentile(times, 0.99);
  f.maxUs = times.empty() ? 0.0 : *std::max_element(times.begin(), times.end());
  return f;
}

double AllocationsPerFrame(const RunFigures& f) {
  return f.playFrames ? static_cast<double>(f.playAllocations) / static_cast<double>(f.playFrames)
                      : 0.0;
}

// One row of the table under the header: the figures after the first column.
void PrintFigures(const RunFigures& f) {
  std::printf(" %7zu %10.1f %9.1f %9.1f %13.2f %17llu   %llu / %llu / %llu%s\n", f.frames,
              f.medianUs, f.p99Us, f.maxUs, AllocationsPerFrame(f),
              static_cast<unsigned long long>(f.framesWithAllocations),
              static_cast<unsigned long long>(f.startAllocations),
              static_cast<unsigned long long>(f.reminderAllocations),
              static_cast<unsigned long long>(f.endAllocations),
              f.completed ? "" : "  (the run did not end)");
}

// Level 5 in the default variant and in the race, one after the other.
void CompareTheRace() {
  constexpr int kLevel = 5;
  const game::Variant plain;
  game::Variant race = plain;
  race.race = true;
  const RunFigures d = MeasureRun(kLevel, plain);
  const RunFigures r = MeasureRun(kLevel, race);
  std::printf("\nlevel %d, default (%s) against the race (%s), %d racers:\n", kLevel,
              plain.Describe().c_str(), race.Describe().c_str(), r.racers);
  std::printf("%-8s %7s %10s %9s %9s %13s %17s   %s\n", "variant", "frames", "median us", "p99 us",
              "max us", "allocs/frame", "frames w/ allocs",
              "allocations at the start / reminders / end");
  std::printf("%-8s", "default");
  PrintFigures(d);
  std::printf("%-8s", "race");
  PrintFigures(r);
  std::printf("race / default, median us per frame: %.2f (goal: at most 2)\n",
              d.medianUs > 0.0 ? r.medianUs / d.medianUs : 0.0);
}

}  // namespace

int main() {
  const auto dir = std::filesystem::temp_directory_path() / "prismhop-frame-bench";
  std::filesystem::create_directories(dir);
  game::DataFolder::Set(dir);
  std::printf("%-6s %7s %10s %9s %9s %13s %17s   %s\n", "level", "frames", "median us", "p99 us",
              "max us", "allocs/frame", "frames w/ allocs",
              "allocations at the start / reminders / end");
  for (int level : {1, 30}) {
    std::printf("%-6d", level);
    PrintFigures(MeasureRun(level));
  }
  CompareTheRace();
  std::filesystem::remove_all(dir);
  return 0;
}
