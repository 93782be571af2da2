// The engine generator: the reference sequence, and ranges that hold at their ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/services/Random.h"

namespace engine::testing {
namespace {

TEST(Random, Seed42MatchesThePublishedPcg32Sequence) {
  Random random(42);
  // Raw 32-bit draws in order; a change to the seeding or to the generator's step shows up here
  // first.
  const std::uint32_t expected[] = {0xa15c02b7, 0x7b47f409, 0xba1d3330,
                                    0x83d2f293, 0xbfa4784b, 0xcbed606e};
  for (std::uint32_t e : expected) EXPECT_EQ(random.NextUInt(), e);

  random.Seed(42);  // reseeding starts the sequence over
  EXPECT_EQ(random.NextUInt(), expected[0]);
  Random other(43);
  EXPECT_NE(other.NextUInt(), expected[0]);
}

TEST(Random, FloatRangesNeverLeaveTheirEnds) {
  struct Case {
    float min, max;
  };
  // Covers reversed ends, equal ends, ends of mixed sign and a span of 2e30. Rounding in the
  // scaling must not push a result past either end.
  const Case cases[] = {{0.f, 1.f},      {0.f, 100.f},        {-0.1f, 0.3f},
                        {1.f, 1000.f},   {100.f, 0.f},        {5.f, 5.f},
                        {-1e30f, 1e30f}, {0.3f, 0.30000001f}, {-2.5f, -2.4f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + " .. " + std::to_string(c.max));
    // Seeded anew for each case, so a result does not depend on the cases before it.
    Random random(7);
    const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
    // Each starts at the opposite end, so the first draw already replaces or equals it.
    float seenLo = hi, seenHi = lo;
    for (int i = 0; i < 20000; ++i) {
      const float v = random.Range(c.min, c.max);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      seenLo = std::min(seenLo, v);
      seenHi = std::max(seenHi, v);
    }
    // And it spreads over the whole range, not a corner of it.
    EXPECT_LE(seenLo, lo + (hi - lo) * 0.01f);
    // For 0 to 100, some draw must be 99 or more and, by the check above, some draw 1 or less.
    EXPECT_GE(seenHi, hi - (hi - lo) * 0.01f);
  }
  Random random(9);
  double sum = 0;
  for (int i = 0; i < 100000; ++i) {
    const float v = random.Value();
    // Value may return 1 itself, while ValueExclusive must stay below it.
    ASSERT_TRUE(v >= 0.f && v <= 1.f);
    const float e = random.ValueExclusive();
    ASSERT_TRUE(e >= 0.f && e < 1.f);
    sum += v;
  }
  // The mean of 100000 uniform draws has a standard deviation of about 0.0009, so 0.01 leaves
  // ample room.
  EXPECT_NEAR(sum / 100000, 0.5, 0.01);
}

TEST(Random, IntRangesExcludeTheTopAndAreEven) {
  Random random(11);
  std::array<int, 6> counts{};
  for (int i = 0; i < 60000; ++i) {
    const int k = random.Range(1, 7);
    ASSERT_GE(k, 1);
    ASSERT_LT(k, 7);
    ++counts[static_cast<std::size_t>(k - 1)];
  }
  // 60000 draws over six values give 10000 each with a standard deviation of about 91, so 500 is
  // over five of them.
  for (int c : counts) EXPECT_NEAR(c, 10000, 500);

  struct Case {
    int min, maxExclusive, lo, hi;  // the results must cover [lo, hi] and nothing else
  };
  // Equal ends return that value. With the ends reversed, the first is still included and the
  // second still excluded, so {3, 0} gives 1 to 3.
  const Case cases[] = {{5, 5, 5, 5}, {5, 6, 5, 5}, {-2, 2, -2, 1}, {3, 0, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.min) + ", " + std::to_string(c.maxExclusive));
    std::vector<int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int k = random.Range(c.min, c.maxExclusive);
      ASSERT_GE(k, c.lo);
      ASSERT_LE(k, c.hi);
      if (std::find(seen.begin(), seen.end(), k) == seen.end()) seen.push_back(k);
    }
    // Bounds alone would pass a constant result. For {-2, 2} the count must be 1 - (-2) + 1 = 4
    // different values.
    EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1);
  }
  // The widest span does not overflow.
  for (int i = 0; i < 1000; ++i) EXPECT_LT(random.Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Random, DirectionsAndPointsAreUniformInTheirShape) {
  Random random(13);
  constexpr int kDraws = 40000;
  int innerBall = 0, innerDisc = 0, upper = 0;
  for (int i = 0; i < kDraws; ++i) {
    const Vec3 d = random.OnUnitSphere();
    ASSERT_NEAR(glm::length(d), 1.f, 1e-6f);
    if (d.y > 0.f) ++upper;
    const Vec3 p = random.InsideUnitSphere();
    ASSERT_LE(glm::length(p), 1.f + 1e-6f);
    if (glm::length(p) < 0.5f) ++innerBall;
    const Vec2 q = random.InsideUnitCircle();
    ASSERT_LE(glm::length(q), 1.f + 1e-6f);
    if (glm::length(q) < 0.5f) ++innerDisc;
  }
  // Uniform by volume and by area: an inner half radius holds 1/8 of a ball, 1/4 of a disc.
  EXPECT_NEAR(innerBall / double(kDraws), 0.125, 0.01);
  EXPECT_NEAR(innerDisc / double(kDraws), 0.25, 0.01);
  // A share of one half over 40000 draws has a standard deviation of 0.0025, so 0.015 is six of
  // them.
  EXPECT_NEAR(upper / double(kDraws), 0.5, 0.015);
}

}  // namespace
}  // namespace engine::testing
