// The shuffle behind every colour draw, the frame setup and its scene-loaded event, scene reloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "game/core/COLOR.h"
#include "game/persistence/OvUtils.h"
#include "game/persistence/Util.h"
#include "support/WorldFixture.h"

namespace game {
namespace {

using engine::testing::WorldFixture;

class OvUtilsTest : public WorldFixture {};

// True when both generators will hand out the same next values.
bool SameState(engine::Random a, engine::Random b) {
  for (int i = 0; i < 4; ++i)
    if (a.NextUInt() != b.NextUInt()) return false;
  return true;
}

TEST_F(OvUtilsTest, ShuffleOfThreeColoursGivesEverySixOrdersEvenlyWithTwoDraws) {
  std::map<std::vector<COLOR>, int> seen;
  constexpr int kRounds = 60000;
  for (int i = 0; i < kRounds; ++i) {
    std::vector<COLOR> colors{RED, GREEN, BLUE};
    engine::Random before = *OvUtils::rng;
    OvUtils::Shuffle(colors);
    before.Below(3), before.Below(2);
    ASSERT_TRUE(SameState(before, *OvUtils::rng)) << "a shuffle of three takes exactly two draws";
    ++seen[colors];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (const auto& [order, count] : seen) EXPECT_NEAR(count, kRounds / 6, 400);
}

TEST_F(OvUtilsTest, ShuffleSwapsFromTheEndOnTheShuffleGenerator) {
  // Fisher-Yates from the end: k in [0, n), then n - 1, swap k and n. Replaying the same draws by
  // hand must give the same order (other pieces rely on the draw count and order).
  std::vector<std::string> list{"a", "b", "c", "d", "e"};
  std::vector<std::string> expected = list;
  engine::Random replay = *OvUtils::rng;
  for (std::size_t n = expected.size(); n > 1; --n) {
    const std::size_t k = replay.Below(static_cast<std::uint32_t>(n));
    std::swap(expected[k], expected[n - 1]);
  }
  OvUtils::Shuffle(list);
  EXPECT_EQ(list, expected);
  EXPECT_TRUE(SameState(replay, *OvUtils::rng));
}

TEST_F(OvUtilsTest, ShortListsStayAsTheyAreAndDrawNothing) {
  const engine::Random before = *OvUtils::rng;
  std::vector<int> empty;
  OvUtils::Shuffle(empty);
  std::vector<COLOR> one{BLUE};
  OvUtils::Shuffle(one);
  EXPECT_TRUE(empty.empty());
  EXPECT_EQ(one, std::vector<COLOR>{BLUE});
  EXPECT_TRUE(SameState(before, *OvUtils::rng));
  // The engine's generator is not the shuffle's.
  const engine::Random engineBefore = world().services().random();
  std::vector<int> three{1, 2, 3};
  OvUtils::Shuffle(three);
  EXPECT_TRUE(SameState(engineBefore, world().services().random()));
}

TEST_F(OvUtilsTest, SceneLoadedEventIsAbsentUntilTheFirstInitFrameRate) {
  EXPECT_FALSE(OvUtils::isInit);
  EXPECT_EQ(OvUtils::OnSceneLoaded, nullptr);
  OvUtils::SceneLoaded("Game");  // nothing to raise yet: no fault
  world().scenes().RegisterScene("Game", [] {});
  world().scenes().LoadScene("Game");
  EXPECT_EQ(OvUtils::OnSceneLoaded, nullptr);
}

TEST_F(OvUtilsTest, SecondInitFrameRateKeepsTheEventAndItsOneSubscriptionButReappliesSettings) {
  world().scenes().RegisterScene("Game", [] {});
  OvUtils::InitFrameRate();
  const auto event = OvUtils::OnSceneLoaded;
  ASSERT_NE(event, nullptr);
  int raised = 0;
  event->Add(&raised, &raised, [&raised] { ++raised; });
  EXPECT_EQ(world().screen().targetFrameRate(), 60);

  // Something else changed the settings in between; the second call puts them back.
  world().screen().SetTargetFrameRate(30);
  OvUtils::quality = QualitySettings{4, true, 2, 0, 0.02f, 0.1f};
  OvUtils::InitFrameRate();
  EXPECT_EQ(OvUtils::OnSceneLoaded, event) << "no second event";
  EXPECT_EQ(event->Count(), 1u);
  EXPECT_EQ(world().screen().targetFrameRate(), 60);
  const QualitySettings& q = OvUtils::quality;
  EXPECT_EQ(q.antiAliasing, 0);
  EXPECT_FALSE(q.anisotropicFiltering);
  EXPECT_EQ(q.shadowCascades, 0);
  EXPECT_EQ(q.vSyncCount, 1);
  EXPECT_FLOAT_EQ(q.fixedDeltaTime, 16666.666f);
  EXPECT_FLOAT_EQ(q.maximumDeltaTime, 8333.333f);

  // Subscribed to the engine's scene loads once: one raise per load.
  world().scenes().LoadScene("Game");
  EXPECT_EQ(raised, 1);
  world().scenes().LoadScene("Game");
  EXPECT_EQ(raised, 2);
}

TEST_F(OvUtilsTest, ReloadLevelLoadsTheActiveSceneInTheBackgroundAndSetsTheFrameRate) {
  int builds = 0;
  world().scenes().RegisterScene("Game", [&builds] { ++builds; });
  world().scenes().LoadScene("Game");
  ASSERT_EQ(builds, 1);
  world().screen().SetTargetFrameRate(-1);

  const auto op = Util::ReloadLevel();
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(world().screen().targetFrameRate(), 60);
  op->allowSceneActivation = false;
  Step(3);
  EXPECT_FLOAT_EQ(op->progress, 0.9f);
  EXPECT_EQ(builds, 1) << "held back while activation is not allowed";
  op->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(world().scenes().activeSceneName(), "Game");
}

TEST_F(OvUtilsTest, NextAndPreviousSceneFollowTheBuildList) {
  std::vector<std::string> built;
  for (const char* name : {"Menu", "Game", "Bonus"})
    world().scenes().RegisterScene(name, [&built, name] { built.emplace_back(name); });
  OvUtils::scenesInBuild = {"Menu", "Game", "Bonus"};
  world().scenes().LoadScene("Game");

  ASSERT_NE(OvUtils::LoadNextScene(), nullptr);
  Step();
  EXPECT_EQ(world().scenes().activeSceneName(), "Bonus");
  EXPECT_EQ(OvUtils::LoadNextScene(), nullptr) << "nothing after the last scene";
  ASSERT_NE(OvUtils::LoadPreviousScene(), nullptr);
  Step();
  EXPECT_EQ(world().scenes().activeSceneName(), "Game");
}

}  // namespace
}  // namespace game
