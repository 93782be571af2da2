// The flickering light, the scrolling water and the flat-variant remover.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "game/actors/DisableIfFlatVersion.h"
#include "game/actors/LightFlicker.h"
#include "game/actors/WaterParalax.h"
#include "game/run/GameManager.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using game::DisableIfFlatVersion;
using game::GameManager;
using game::LightFlicker;
using game::WaterParalax;

// Checks three scene actors by driving world frames by hand and reading back what they changed: a
// light's intensity, a material's texture offset, whether an object still exists. Components are
// created and wired first, then Step lets them run, so their per-frame work shows up in the
// asserts after it. The flicker tests pick their own frame length because they measure hold times
// in frames.
class LightFlickerTest : public engine::testing::WorldFixture {
 protected:
  LightFlicker& Flicker() {
    world().scenes().BeginBatch();
    GameObject& g = GameObject::Create("light");
    light = g.AddComponent<Light>();
    auto* f = g.AddComponent<LightFlicker>();
    world().scenes().EndBatch();
    return *f;
  }
  Light* light = nullptr;
};

TEST_F(LightFlickerTest, DefaultsAlternateARandomLevelWithDarknessEveryFewHundredths) {
  LightFlicker& f = Flicker();
  constexpr double kMs = 0.001;
  Step(1, kMs);
  EXPECT_EQ(f._light, light);

  // Runs of equal intensity, frame by frame at 1 ms.
  std::vector<float> levels;
  std::vector<int> lengths;
  // Reads before stepping, so a sample stands for one 1 ms frame and 3000 of them cover 3 s. With
  // holds of at most 0.1 s that gives about 30 runs even at the slowest.
  for (int i = 0; i < 3000; ++i) {
    const float v = light->intensity();
    if (levels.empty() || v != levels.back()) {
      levels.push_back(v);
      lengths.push_back(0);
    }
    ++lengths.back();
    Step(1, kMs);
  }
  ASSERT_GT(levels.size(), 30u);
  // Leaves out the first and last runs, which sampling may have cut short; stopping one early also
  // keeps levels[i + 1] in range.
  for (std::size_t i = 1; i + 1 < levels.size(); ++i) {
    EXPECT_GE(levels[i], 0.f);
    EXPECT_LE(levels[i], 1.f);
    EXPECT_TRUE((levels[i] == 0.f) != (levels[i + 1] == 0.f)) << "bright and dark alternate";
    // 0.01 s is 10 frames here; the bounds of 9 and 101 leave one frame of slack for rounding.
    EXPECT_GE(lengths[i], 9) << "holds at least 0.01 s";
    EXPECT_LE(lengths[i], 101) << "holds at most 0.1 s";
  }
}

TEST_F(LightFlickerTest, FrozenTimeHoldsTheLight) {
  Flicker();
  Step(5);
  world().time().SetTimeScale(0.f);
  const float held = light->intensity();
  Step(120);
  EXPECT_EQ(light->intensity(), held);
}

TEST_F(LightFlickerTest, DisablingFinishesTheCycleInTheDarkAndEnablingDoesNotRestart) {
  LightFlicker& f = Flicker();
  f.minLightIntensity = 0.2f;
  f.maxLightIntensity = 1.f;
  // Equal limits take the randomness out of the hold: 0.05 s is 5 frames of 0.01 s.
  f.minFlickerSpeed = f.maxFlickerSpeed = 0.05f;
  constexpr double kFrame = 1.0 / 100.0;
  Step(1, kFrame);  // the first bright level
  Step(2, kFrame);
  EXPECT_GT(light->intensity(), 0.2f) << "in the bright hold";
  f.SetEnabled(false);
  // Three frames into the 5-frame bright hold, three more pass its end and land in the dark one.
  Step(3, kFrame);
  EXPECT_FLOAT_EQ(light->intensity(), 0.2f) << "the dark hold still comes";
  Step(20, kFrame);
  EXPECT_FLOAT_EQ(light->intensity(), 0.2f);
  f.SetEnabled(true);
  Step(30, kFrame);
  EXPECT_FLOAT_EQ(light->intensity(), 0.2f) << "the routine is over for good";
}

class AmbientTest : public engine::testing::WorldFixture {};

TEST_F(AmbientTest, WaterScrollsBackOneRepeatPerEightPointFourUnits) {
  GameObject& ball = GameObject::Create("ball");
  GameObject& water = GameObject::Create("water");
  auto* w = water.AddComponent<WaterParalax>();
  w->mat = Material::Create("water");
  w->player = &ball.transform();
  // 16.8 / 8.4 is 2 repeats, scrolled backwards as -2; the ball's x of 1 must leave the offset's x
  // at 0.
  ball.transform().SetPosition({1.f, 0.f, 16.8f});
  Step();
  EXPECT_NEAR(w->mat->mainTextureOffset().x, 0.f, 1e-6f);
  EXPECT_NEAR(w->mat->mainTextureOffset().y, -2.f, 1e-5f);
}

TEST_F(AmbientTest, FlatVariantRemovesTheObjectOnItsFirstFrame) {
  GameObject& g = GameObject::Create("decor");
  g.AddComponent<DisableIfFlatVersion>();
  Ref<GameObject> decor(&g);
  Step();
  EXPECT_FALSE(decor) << "deactivated and destroyed";

  GameManager::isFlatVersion = false;
  GameObject& kept = GameObject::Create("decor");
  kept.AddComponent<DisableIfFlatVersion>();
  Ref<GameObject> other(&kept);
  Step(3);
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->activeSelf());
}

}  // namespace
