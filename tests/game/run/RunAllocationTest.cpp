// A whole run of the game, played headless by the autopilot as the frame benchmark plays it,
// allocates nothing from its second frame to the landing that ends it. Counted with the
// benchmarks' replacement of the global allocation functions, around each frame.
//
// Two scene objects leave before play, because they hand records to services outside the game
// whose formats take the heap (the benchmark reports them apart): the analytics SDK, which writes
// a line when play starts, and the reminder helper, which schedules the reminders a second in.
// The store already holds the game counter the first swipe raises, as it does after any first run.
// Under AddressSanitizer the routine frame pool hands every frame to the heap on purpose, so that
// a routine used after its end is caught; those blocks are left out of the count there.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/session/GameSession.h"
#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/routine/FramePool.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/services/Services.h"
#include "game/persistence/ProgressKeys.h"
#include "game/run/GameManager.h"
#include "game/services/NotificationHelper.h"
#include "game/services/Quillo.h"

namespace {

constexpr int kWarmFrames = 1;  // the first starts everything and lays the track
constexpr int kMostFrames = 60 * 60 * 3;

template <class T>
void RemoveFromScene(engine::World& world) {
  if (T* c = world.scenes().FindFirst<T>()) engine::Destroy(&c->gameObject());
}

// Level 1 is the bench's first run; level 8 makes the pool take gates and explosions beyond its
// start-up lists, and hangs longer combos.
class RunAllocationTest : public ::testing::TestWithParam<int> {};

TEST_P(RunAllocationTest, AWholeRunAllocatesNothingAfterItsFirstFrame) {
  const int level = GetParam();
  prismhop::SessionOptions options;
  options.startLevel = level;
  options.autopilot = prismhop::AutopilotKind::Safe;
  options.seed = 7u;
  prismhop::GameSession session(options);
  engine::World& world = session.world();
  world.screen().SetSize(1080, 1920);
  world.screen().SetDpi(440.f);
  std::string error;
  ASSERT_TRUE(session.Start(error)) << error;
  RemoveFromScene<game::Quillo>(world);
  RemoveFromScene<game::NotificationHelper>(world);
  world.services().prefs().SetInt(game::ProgressKeys::kGameCount, 0);

  std::vector<int> framesThatAllocated;
  framesThatAllocated.reserve(kMostFrames);
  long allocations = 0;
  bool started = false, ended = false;
  int frame = 0;
  for (; frame < kMostFrames && !ended; ++frame) {
    session.StepAutopilot();
    const std::uint64_t before = bench::AllocationCount();
    const std::uint64_t framesBefore = engine::FramePool::heapBlocks();
    session.Step(1.0 / 60.0, false);
    const auto stepAllocations = static_cast<long>(bench::AllocationCount() - before);
    const auto routineFrames = static_cast<long>(
        engine::FramePool::pooling() ? 0 : engine::FramePool::heapBlocks() - framesBefore);
    const game::GameManager* gm = game::GameManager::instance.get();
    started = started || (gm && gm->gameIsStarted);
    // The last landing stops the game clock; what follows is the end of the run, not play.
    ended = started && world.time().timeScale() == 0.f;
    if (ended) break;
    const long made = frame >= kWarmFrames ? stepAllocations - routineFrames : 0;
    if (made > 0) framesThatAllocated.push_back(frame);
    allocations += made;
  }
  ASSERT_TRUE(ended) << "the run did not end within " << kMostFrames << " frames";
  EXPECT_EQ(world.services().prefs().GetInt(game::ProgressKeys::kCurrentLevel, 0), level + 1)
      << "the autopilot completed the level";
  EXPECT_GT(frame, 300);
  EXPECT_EQ(allocations, 0) << "in " << framesThatAllocated.size() << " frames, the first "
                            << (framesThatAllocated.empty() ? -1 : framesThatAllocated.front());
}

INSTANTIATE_TEST_SUITE_P(Levels, RunAllocationTest, ::testing::Values(1, 8));

}  // namespace
