// The per-frame path of the tween manager must not touch the heap: a frame of a thousand running
// tweens (loops ending, shakes swinging, time scales set) allocates nothing, and neither does
// starting and ending tweens within the room reserved for them, with captures as large as the
// game's. Counted with the benchmarks' replacement of the global allocation functions, around
// the frames under test.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "engine/time/Time.h"
#include "engine/tween/TweenManager.h"

namespace {

using namespace engine;

TEST(TweenAllocationTest, SteadyFramesOfAThousandTweensDoNotAllocate) {
  Time time;
  TweenManager tweens(time);
  std::vector<float> floats(400, 0.f);
  std::vector<Vec3> vectors(500, Vec3(0.f));
  long loopEnds = 0, updates = 0;
  std::vector<TweenHandle> scaledEveryFrame;
  for (std::size_t i = 0; i < 400; ++i) {
    float* f = &floats[i];
    TweenHandle h = tweens
                        .To([f] { return *f; }, [f](float v) { *f = v; }, 3.f,
                            0.2f + 0.001f * static_cast<float>(i))
                        .SetEase(Ease::OutCubic)
                        .SetLoops(-1, LoopType::Yoyo)
                        .OnUpdate([&updates] { ++updates; })
                        .OnStepComplete([&loopEnds] { ++loopEnds; });
    if (i % 4 == 0) scaledEveryFrame.push_back(h);
  }
  for (std::size_t i = 0; i < 300; ++i) {
    Vec3* v = &vectors[i];
    tweens.To([v] { return *v; }, [v](const Vec3& x) { *v = x; }, Vec3(0.f, 0.f, 4.f), 0.25f)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental)
        .OnStepComplete([&loopEnds] { ++loopEnds; });
  }
  for (std::size_t i = 300; i < 400; ++i) {
    Vec3* v = &vectors[i];
    tweens.Shake([v] { return *v; }, [v](const Vec3& x) { *v = x; }, 1.f, Vec3(1.f), 100)
        .SetLoops(-1);
  }
  for (std::size_t i = 400; i < 500; ++i) {
    Vec3* v = &vectors[i];
    tweens
        .ToEuler([v] { return *v; }, [v](const Vec3& x) { *v = x; }, Vec3(0.f, 720.f, 0.f), 0.5f,
                 RotateMode::FastBeyond360)
        .SetLoops(-1)
        .SetUpdate(true);
  }
  for (int i = 0; i < 100; ++i)
    tweens.DelayedCall(
        1000.f, [] {}, i % 2 == 0);
  ASSERT_EQ(tweens.activeCount(), 1000);

  for (int frame = 0; frame < 10; ++frame) tweens.Update(1.f / 60.f, 1.f / 60.f);
  const std::uint64_t before = bench::AllocationCount();
  for (int frame = 0; frame < 600; ++frame) {
    for (const TweenHandle& h : scaledEveryFrame) h.SetTimeScale(frame % 2 ? 1.f : 1.5f);
    tweens.Update(1.f / 60.f, 1.f / 60.f);
  }
  EXPECT_EQ(bench::AllocationCount() - before, 0u);
  EXPECT_GT(loopEnds, 10000) << "the frames under test did pass loop ends";
  EXPECT_GT(updates, 0);
  EXPECT_EQ(tweens.activeCount(), 1000);
}

TEST(TweenAllocationTest, TweensStartedAndEndedWithinTheReservedRoomDoNotAllocate) {
  Time time;
  TweenManager tweens(time);
  tweens.Reserve(300);
  float out = 0.f;
  int completed = 0;
  const std::uint64_t before = bench::AllocationCount();
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 250; ++i) {
      // A pointer and two colours: what the environment's colour shift captures.
      const Color from(0.1f, 0.2f, 0.3f, 1.f);
      const Color to(0.9f, 0.8f, 0.7f, static_cast<float>(i) / 250.f);
      float* value = &out;
      tweens
          .VirtualFloat(0.f, 1.f, 0.04f,
                        [value, from, to](float t) { *value = Color::Lerp(from, to, t).a; })
          .OnUpdate([value, from] { *value += from.g; })
          .OnComplete([&completed, from, to] { completed += from.r < to.r ? 1 : 0; });
    }
    for (int frame = 0; frame < 4; ++frame) tweens.Update(1.f / 60.f, 1.f / 60.f);
  }
  EXPECT_EQ(bench::AllocationCount() - before, 0u);
  EXPECT_EQ(completed, 20 * 250);
  EXPECT_EQ(tweens.activeCount(), 0);
}

}  // namespace
