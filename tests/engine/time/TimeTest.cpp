/*
 * Drives the clock with hand-picked frame lengths, first on a bare Time and then through a World
 * that is paused, and checks the scaled and real totals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/time/Time.h"
#include "support/WorldFixture.h"

namespace {

TEST(Time, ScaledAndRealClocksAdvanceTogetherUntilTheScaleChanges) {
  engine::Time t;
  t.BeginFrame(0.5);
  t.SetTimeScale(0.f);
  t.BeginFrame(0.25);
  t.SetTimeScale(2.f);
  t.BeginFrame(0.25);
  // Real time is 0.5 + 0.25 + 0.25. Scaled time is 0.5 * 1 + 0.25 * 0 + 0.25 * 2, which is 1.0 as
  // well.
  EXPECT_DOUBLE_EQ(t.realtimeSinceStartup(), 1.0);
  EXPECT_DOUBLE_EQ(t.time(), 1.0);
  EXPECT_FLOAT_EQ(t.deltaTime(), 0.5f);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.25f);
  EXPECT_EQ(t.frameCount(), 3);
}

TEST(Time, BadFrameDurationsCountAsZero) {
  engine::Time t;
  for (double bad :
       {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    t.BeginFrame(bad);
    EXPECT_EQ(t.realtimeSinceStartup(), 0.0);
  }
  t.SetTimeScale(-3.f);
  EXPECT_EQ(t.timeScale(), 0.f);
}

class WorldTime : public engine::testing::WorldFixture {};

TEST_F(WorldTime, TimeWhilePausedDoesNotCount) {
  Step(1, 0.5);
  world().QueuePause(true);
  Step(10, 1.0);
  world().QueuePause(false);
  Step(1, 0.5);
  // Only the two steps of 0.5 count; the ten paused seconds add nothing.
  EXPECT_DOUBLE_EQ(world().time().realtimeSinceStartup(), 1.0);
  EXPECT_DOUBLE_EQ(world().time().time(), 1.0);
}

}  // namespace
