// The SDK bridge: one per process, the game counter, flushes on pause, focus and quit, and the
// frame setup after every scene load.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/services/MemoryPrefsBackend.h"
#include "engine/services/Services.h"
#include "game/persistence/OvUtils.h"
#include "game/persistence/ProgressKeys.h"
#include "game/services/ZintaraHelper.h"
#include "support/WorldFixture.h"

namespace game {
namespace {

using engine::testing::WorldFixture;

// Loads a scene that contains a bridge, in some tests repeatedly, and checks what the surviving
// ZintaraHelper does with preferences, frame settings and scene-load events. The first bridge
// stays reachable through the static instance pointer, while copies from later loads are gone
// after a step. analyticsClones_ counts runs of the template that each bridge receives. Pause,
// focus and quit are queued on the world, so a Step has to follow before their flush can be
// checked.
class ZintaraHelperTest : public WorldFixture {
 protected:
  void SetUp() override {
    // Every load of "Game" brings a bridge, as the authored scene does.
    world().scenes().RegisterScene("Game", [this] {
      auto* bridge = engine::GameObject::Create("ZintaraHelper").AddComponent<ZintaraHelper>();
      bridge->analyticsTemplate =
          engine::Template([this](engine::Transform* parent) -> engine::GameObject& {
            ++analyticsClones_;
            return engine::GameObject::Create("analytics", parent);
          });
    });
  }
  engine::Prefs& prefs() { return world().services().prefs(); }
  int CountBridges() { return static_cast<int>(world().scenes().FindAll<ZintaraHelper>().size()); }

  int analyticsClones_ = 0;
};

TEST_F(ZintaraHelperTest, TheFirstBridgeStaysAndLaterCopiesRemoveThemselves) {
  world().scenes().LoadScene("Game");
  ZintaraHelper* first = ZintaraHelper::instance.get();
  ASSERT_NE(first, nullptr);
  Step();
  EXPECT_EQ(analyticsClones_, 1);

  for (int load = 0; load < 3; ++load) {
    world().scenes().LoadScene("Game");
    Step();
  }
  EXPECT_EQ(CountBridges(), 1);
  EXPECT_EQ(ZintaraHelper::instance.get(), first);
  EXPECT_EQ(analyticsClones_, 1) << "the analytics object is cloned once";
  // Fatal on null, because the next check calls through this pointer.
  ASSERT_NE(OvUtils::OnSceneLoaded, nullptr);
  EXPECT_EQ(OvUtils::OnSceneLoaded->Count(), 1u) << "one listener, from the surviving bridge";
}

TEST_F(ZintaraHelperTest, EverySceneLoadReappliesTheFrameSetup) {
  world().scenes().LoadScene("Game");
  EXPECT_EQ(world().screen().targetFrameRate(), 60);
  // Both settings are spoiled first, so the second load has to write them again for the checks to
  // pass; no Step follows, so this must happen during LoadScene itself.
  world().screen().SetTargetFrameRate(24);
  OvUtils::quality.antiAliasing = 4;
  world().scenes().LoadScene("Game");
  EXPECT_EQ(world().screen().targetFrameRate(), 60);
  EXPECT_EQ(OvUtils::quality.antiAliasing, 0);
}

TEST_F(ZintaraHelperTest, TenGamesCountTenAndTheCountSurvivesTheNextPause) {
  world().services().SetPrefsBackend(std::make_unique<engine::MemoryPrefsBackend>());
  prefs().SetInt(ProgressKeys::kGameCount, 5);
  world().scenes().LoadScene("Game");
  // Starting from the stored 5, ten starts give 15 and leave the store dirty, as counting does not
  // flush by itself.
  for (int i = 0; i < 10; ++i) ZintaraHelper::instance->OnNewGameStart();
  EXPECT_EQ(prefs().GetInt(ProgressKeys::kGameCount, 0), 15);
  EXPECT_TRUE(prefs().dirty());
  world().QueuePause(true);
  Step();
  EXPECT_FALSE(prefs().dirty()) << "flushed on the pause change";

  // An INT_MAX counter stays put instead of wrapping.
  prefs().SetInt(ProgressKeys::kGameCount, INT32_MAX);
  ZintaraHelper::instance->OnNewGameStart();
  EXPECT_EQ(prefs().GetInt(ProgressKeys::kGameCount, 0), INT32_MAX);
}

TEST_F(ZintaraHelperTest, FocusAndQuitFlushTheStore) {
  world().scenes().LoadScene("Game");
  Step();
  for (const char* what : {"focus lost", "focus gained", "quit"}) {
    // Each round leaves 4 behind, so writing 3 first makes a real change before 4 goes back in,
    // whether or not an equal write would mark the store dirty.
    prefs().SetInt(ProgressKeys::kLastScore, 3);
    prefs().SetInt(ProgressKeys::kLastScore, 4);
    ASSERT_TRUE(prefs().dirty());
    if (std::string(what) == "quit") {
      world().QueueQuit();
    } else {
      world().QueueFocus(std::string(what) == "focus gained");
    }
    Step();
    EXPECT_FALSE(prefs().dirty()) << what;
  }
}

}  // namespace
}  // namespace game
