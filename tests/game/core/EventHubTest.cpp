// The event hub's creation rule: the first load installs fresh events, every reload keeps them
// (with the pooled gates' subscriptions) and removes the reloaded scene's own hub.
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "game/core/EventManager.h"
#include "game/track/TrackFixture.h"

namespace game::testing {
namespace {

class EventHubTest : public TrackFixture {
 protected:
  void SetUp() override {
    log().StartCapture();
    // The authored order: the hub first, then the pool, then the palette holder.
    world().scenes().RegisterScene("Game", [this] {
      hubs.push_back(GameObject::Create("EventManager").AddComponent<EventManager>());
      pools.push_back(BuildPool());
      palette = GameObject::Create("ColorManager").AddComponent<ColorManager>();
      palette->materialColorControllerGREEN = Material::Create("piece GREEN");
    });
  }

  std::vector<EventManager*> hubs;
  std::vector<PoolManager*> pools;
};

TEST_F(EventHubTest, FirstLoadInstallsNineEmptyEvents) {
  int staleCalls = 0;
  EventManager::onGameStart->Add(&staleCalls, &staleCalls, [&staleCalls] { ++staleCalls; });
  EventManager::onTouch->Add(&staleCalls, &staleCalls,
                             [&staleCalls](Vec3, float) { ++staleCalls; });
  const auto before = EventManager::onGameStart;

  world().scenes().LoadScene("Game");

  EXPECT_EQ(EventManager::instance.get(), hubs[0]);
  EXPECT_NE(EventManager::onGameStart, before);
  EventManager::onGameStart->Raise();
  EventManager::onTouch->Raise(Vec3(1.f), 2.f);
  EXPECT_EQ(staleCalls, 0);
  // Only the pool's gates, subscribed during the pool's creation right after the hub's.
  EXPECT_EQ(EventManager::onGameStart->Count(),
            static_cast<std::size_t>(PoolManager::kInitialSwitchers));
  EXPECT_EQ(EventManager::onGetFever->Count(),
            static_cast<std::size_t>(PoolManager::kInitialSwitchers));
  EXPECT_EQ(EventManager::onSceneWillLoad->Count(), 0u);
  EXPECT_EQ(EventManager::onPlayerBounce->Count(), 0u);
}

TEST_F(EventHubTest, ReloadKeepsTheFirstEventsAndRemovesTheNewHub) {
  world().scenes().LoadScene("Game");
  const auto onGameStart = EventManager::onGameStart;
  const auto onSceneWillLoad = EventManager::onSceneWillLoad;

  // A piece in use when the run ends: laid, coloured, hidden, under the track parent.
  Platform* p = pools[0]->SpawnPlatform();
  p->gameObject().SetActive(true);
  p->color(GREEN);
  p->m_rendererEnabled(false);
  Step();  // first active frame: the platform subscribes to the reload notifications
  EXPECT_EQ(onSceneWillLoad->Count(), 1u);

  world().scenes().LoadScene("Game");
  ASSERT_EQ(hubs.size(), 2u);
  EXPECT_TRUE(hubs[1]->gameObject().destroyPending());
  EXPECT_TRUE(pools[1]->gameObject().destroyPending());
  EXPECT_EQ(EventManager::onGameStart, onGameStart);
  EXPECT_EQ(EventManager::onSceneWillLoad, onSceneWillLoad);
  EXPECT_EQ(PoolManager::instance.get(), pools[0]);
  Step();
  EXPECT_NE(EventManager::instance.get(), hubs[1]);

  // The gates made at the first load still hear the old events in the new scene.
  EXPECT_EQ(onGameStart->Count(), static_cast<std::size_t>(PoolManager::kInitialSwitchers));
  EXPECT_EQ(pools[0]->platformSwitchers.size(),
            static_cast<std::size_t>(PoolManager::kInitialSwitchers));

  // The scene-loaded notification sent the piece back: inactive, no material, under the pool.
  EXPECT_FALSE(p->gameObject().activeSelf());
  EXPECT_EQ(p->m_renderer->sharedMaterial(), nullptr);
  EXPECT_TRUE(p->m_renderer->visible());
  EXPECT_EQ(p->transform().parent(), &pools[0]->transform());
}

}  // namespace
}  // namespace game::testing
