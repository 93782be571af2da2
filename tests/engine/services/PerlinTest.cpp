// Perlin noise: the reference value, its range and its shape.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/services/Perlin.h"

namespace engine::testing {
namespace {

TEST(Perlin, MatchesTheReferenceImprovedNoise) {
  // The value the reference implementation prints for this point.
  EXPECT_NEAR(Perlin::Improved(3.14, 42, 7), 0.13691995878400012, 1e-12);
}

TEST(Perlin, NoiseStaysInZeroToOneAndUsesTheRange) {
  float lo = 1.f, hi = 0.f;
  for (float x = -300.f; x < 300.f; x += 0.37f) {
    for (float y = -20.f; y < 20.f; y += 0.53f) {
      const float n = Perlin::Noise(x, y);
      ASSERT_GE(n, 0.f);
      ASSERT_LE(n, 1.f);
      lo = std::min(lo, n);
      hi = std::max(hi, n);
    }
  }
  EXPECT_LT(lo, 0.2f);
  EXPECT_GT(hi, 0.8f);
}

TEST(Perlin, HalfAtLatticePointsSmoothBetweenAndRepeatingEvery256) {
  for (int i = -5; i <= 5; ++i) EXPECT_FLOAT_EQ(Perlin::Noise(float(i), float(2 * i)), 0.5f);
  // Steps of 1/8 keep x + 256 exact in a float.
  for (float x = 0.f; x < 10.f; x += 0.125f) {
    const float y = 1.7f;
    EXPECT_NEAR(Perlin::Noise(x + 0.001f, y), Perlin::Noise(x, y), 0.01f);
    EXPECT_FLOAT_EQ(Perlin::Noise(x + 256.f, y), Perlin::Noise(x, y));
  }
}

TEST(Perlin, ExtremeInputGivesAValueInRange) {
  const float inf = std::numeric_limits<float>::infinity();
  const float cases[][2] = {{std::nanf(""), 0.f}, {inf, 1.f},   {-inf, -inf},
                            {3e38f, -3e38f},      {1e9f, 0.5f}, {-1e20f, 7.25f}};
  for (const auto& c : cases) {
    const float n = Perlin::Noise(c[0], c[1]);
    EXPECT_TRUE(n >= 0.f && n <= 1.f) << c[0] << ", " << c[1] << " -> " << n;
  }
}

}  // namespace
}  // namespace engine::testing
