// Position shakes: bounded by their strength, swinging as often as the vibrato says, fading, and
// always back on the start at the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "TweenSupport.h"

namespace {

using namespace engine;
using engine::testing::TweenTest;

class ShakeTest : public TweenTest {
 protected:
  // The offsets from the start at every frame of a shake run to its end.
  std::vector<Vec3> Run(float duration, const Vec3& strength, int vibrato, float randomness,
                        bool fadeOut, float dt = 1.f / 600.f) {
    const Vec3 start = position;
    TweenHandle h =
        tweens.Shake([this] { return position; }, [this](const Vec3& p) { position = p; }, duration,
                     strength, vibrato, randomness, fadeOut);
    std::vector<Vec3> offsets;
    while (h.IsActive()) {
      Step(1, dt);
      offsets.push_back(position - start);
    }
    return offsets;
  }
  static float MaxLength(const std::vector<Vec3>& v, std::size_t from, std::size_t to) {
    float m = 0.f;
    for (std::size_t i = from; i < to; ++i) m = std::max(m, glm::length(v[i]));
    return m;
  }

  Vec3 position{1.f, 2.f, 3.f};
};

TEST_F(ShakeTest, StaysWithinItsStrengthMovesAndEndsExactlyOnTheStart) {
  struct Case {
    Vec3 strength;
    int vibrato;
    float randomness;
    bool fadeOut;
  };
  const Case cases[] = {
      {Vec3(1.f), 10, 90.f, false},
      {Vec3(0.5f, 2.f, 0.f), 30, 180.f, true},
      {Vec3(1.f), 1000, 90.f, true},  // the camera's end-of-run shake
  };
  for (const Case& c : cases) {
    position = Vec3(1.f, 2.f, 3.f);
    const std::vector<Vec3> offsets = Run(1.f, c.strength, c.vibrato, c.randomness, c.fadeOut);
    ASSERT_FALSE(offsets.empty());
    float largest = 0.f;
    for (const Vec3& o : offsets) {
      for (int axis = 0; axis < 3; ++axis)
        ASSERT_LE(std::fabs(o[axis]), c.strength[axis] + 1e-5f) << "vibrato " << c.vibrato;
      largest = std::max(largest, glm::length(o));
    }
    EXPECT_GT(largest, 0.3f) << "vibrato " << c.vibrato;
    EXPECT_EQ(position, Vec3(1.f, 2.f, 3.f)) << "vibrato " << c.vibrato;
  }
}

TEST_F(ShakeTest, VibratoIsSwingsPerSecond) {
  // With no randomness the shake swings along one line, so the swings can be counted as
  // crossings of the start: vibrato v over one second makes v legs and v - 2 crossings.
  for (int vibrato : {10, 20}) {
    position = Vec3(0.f);
    const std::vector<Vec3> offsets = Run(1.f, Vec3(1.f), vibrato, 0.f, false);
    const Vec3 line = offsets[offsets.size() / (2 * static_cast<std::size_t>(vibrato))];
    int crossings = 0;
    float previous = 0.f;
    for (const Vec3& o : offsets) {
      EXPECT_LT(glm::length(glm::cross(o, line)), 1e-4f);
      const float along = glm::dot(o, line);
      if (std::fabs(along) < 1e-6f) continue;
      if (previous != 0.f && (along > 0.f) != (previous > 0.f)) ++crossings;
      previous = along;
    }
    EXPECT_EQ(crossings, vibrato - 2) << "vibrato " << vibrato;
  }
}

TEST_F(ShakeTest, FadeOutShrinksTheSwingsTowardsNothing) {
  for (bool fadeOut : {true, false}) {
    const std::vector<Vec3> offsets = Run(1.f, Vec3(1.f), 40, 90.f, fadeOut);
    const std::size_t quarter = offsets.size() / 4;
    const float early = MaxLength(offsets, 0, quarter);
    const float late = MaxLength(offsets, 3 * quarter, offsets.size());
    EXPECT_GT(early, 0.7f);
    if (fadeOut) {
      EXPECT_LT(late, 0.3f);
    } else {
      EXPECT_GT(late, 0.7f);
    }
  }
}

TEST_F(ShakeTest, TheSameSeedShakesTheSameWay) {
  tweens.SetRandomSeed(7);
  const std::vector<Vec3> a = Run(0.5f, Vec3(1.f), 20, 90.f, true);
  tweens.SetRandomSeed(7);
  const std::vector<Vec3> b = Run(0.5f, Vec3(1.f), 20, 90.f, true);
  tweens.SetRandomSeed(8);
  const std::vector<Vec3> c = Run(0.5f, Vec3(1.f), 20, 90.f, true);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ShakeTest, AYoyoShakeRetracesItsPathBackwards) {
  position = Vec3(0.f);
  tweens
      .Shake([this] { return position; }, [this](const Vec3& p) { position = p; }, 1.f, Vec3(1.f),
             25, 120.f, true)
      .SetLoops(2, LoopType::Yoyo);
  Step(1, 0.3f);
  const Vec3 out = position;
  Step(1, 0.5f);
  Step(1, 0.9f);  // 0.3 s before the end of the way back, behind where the path had got to
  EXPECT_NEAR(position.x, out.x, 1e-4f);
  EXPECT_NEAR(position.y, out.y, 1e-4f);
  EXPECT_NEAR(position.z, out.z, 1e-4f);
  Step(1, 0.3f);
  EXPECT_EQ(position, Vec3(0.f));
}

}  // namespace
