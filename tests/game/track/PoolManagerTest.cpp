// The pool: start-up lists, one pool per process, cyclic pick of platforms and first-free pick of
// the rest, growth when everything is in use, and the spares a run prepares for that growth.
#include <gtest/gtest.h>

#include <climits>

#include "TrackFixture.h"
#include "game/core/EventManager.h"
#include "game/persistence/OvUtils.h"

namespace game::testing {
namespace {

using engine::SceneManager;

class PoolManagerTest : public TrackFixture {};

TEST_F(PoolManagerTest, StartUpMakesEveryListPutAwayAndPersistent) {
  PoolManager* pool = MakePool();
  EXPECT_EQ(PoolManager::instance.get(), pool);
  EXPECT_EQ(pool->gameObject().scene(), SceneManager::kPersistentScene);
  ASSERT_EQ(pool->platforms.size(), 130u);
  ASSERT_EQ(pool->platformSwitchers.size(), 4u);
  ASSERT_EQ(pool->textScores.size(), 5u);
  ASSERT_EQ(pool->explosionParticles.size(), 2u);
  auto putAway = [](const engine::Component* c) {
    return !c->gameObject().activeSelf() &&
           c->gameObject().scene() == SceneManager::kPersistentScene &&
           c->transform().parent() == nullptr;
  };
  for (Platform* p : pool->platforms) EXPECT_TRUE(putAway(p));
  for (Switcher* s : pool->platformSwitchers) EXPECT_TRUE(putAway(s));
  for (TextScore* t : pool->textScores) EXPECT_TRUE(putAway(t));
  for (engine::ParticleEmitter* e : pool->explosionParticles) EXPECT_TRUE(putAway(e));
  // Gates subscribe once, when the pool makes them.
  EXPECT_EQ(EventManager::onGameStart->Count(), 4u);
  EXPECT_EQ(pool->countPlatformSpawn, 0);
}

TEST_F(PoolManagerTest, SecondPoolRemovesItself) {
  PoolManager* first = MakePool();
  PoolManager* second = MakePool();
  EXPECT_TRUE(second->gameObject().destroyPending());
  EXPECT_TRUE(second->platforms.empty());
  EXPECT_EQ(PoolManager::instance.get(), first);
  Step();
  EXPECT_EQ(PoolManager::instance.get(), first);
  EXPECT_EQ(world().scenes().FindAll<PoolManager>().size(), 1u);
}

TEST_F(PoolManagerTest, CyclicPickGrowsPastPiecesInUseAndGoesOnFromThere) {
  PoolManager* pool = MakePool();
  for (int i = 0; i < 130; ++i) {
    Platform* p = pool->SpawnPlatform();
    ASSERT_EQ(p, pool->platforms[static_cast<std::size_t>(i)]);
    EXPECT_FALSE(p->gameObject().activeSelf());
    EXPECT_EQ(p->transform().parent(), pool->platformParent.get());
    p->gameObject().SetActive(true);
  }
  // A gap is still on the track.
  pool->platforms[0]->m_rendererEnabled(false);
  pool->platforms[0]->m_renderer->transform().SetLocalPosition(Vec3(0.f, -10.f, 0.f));

  Platform* extra = pool->SpawnPlatform();
  ASSERT_EQ(pool->platforms.size(), 131u);
  EXPECT_EQ(extra, pool->platforms[130]);
  EXPECT_EQ(extra->gameObject().scene(), SceneManager::kPersistentScene);
  EXPECT_EQ(extra->transform().parent(), pool->platformParent.get());
  EXPECT_EQ(pool->countPlatformSpawn, 131);

  // 131 mod 131 = 0: the cyclic pick, not the first free one.
  pool->platforms[0]->gameObject().SetActive(false);
  pool->platforms[5]->gameObject().SetActive(false);
  Platform* again = pool->SpawnPlatform();
  EXPECT_EQ(again, pool->platforms[0]);
  EXPECT_EQ(pool->platforms.size(), 131u);
  // Handed out shown, with its children where the track expects them.
  EXPECT_TRUE(again->m_rendererEnabled());
  EXPECT_TRUE(again->m_renderer->gameObject().activeSelf());
  EXPECT_EQ(again->m_renderer->transform().localPosition(), Vec3(0.f, -0.83f, 0.f));
  EXPECT_EQ(again->splashParticles->transform().localPosition(), Vec3(0.f, -0.77f, 0.f));

  // The count lasts the process: at the top of the int range it folds back onto its place in the
  // cycle, and the pick goes on as it would have.
  pool->countPlatformSpawn = INT_MAX;
  const std::size_t at = static_cast<std::size_t>(INT_MAX) % 131u;
  pool->platforms[at]->gameObject().SetActive(false);
  pool->platforms[at + 1]->gameObject().SetActive(false);
  EXPECT_EQ(pool->SpawnPlatform(), pool->platforms[at]);
  EXPECT_EQ(pool->SpawnPlatform(), pool->platforms[at + 1]);
  EXPECT_EQ(pool->countPlatformSpawn, static_cast<int>(at) + 2);
}

TEST_F(PoolManagerTest, GatesAreTakenFirstFreeAndAFifthIsMadeWhenAllAreOut) {
  PoolManager* pool = MakePool();
  pool->platformSwitchers[0]->gameObject().SetActive(true);
  pool->platformSwitchers[2]->m_rendererEnabled(false);
  Switcher* s = pool->SpawnSwitcher();
  EXPECT_EQ(s, pool->platformSwitchers[1]);
  s->gameObject().SetActive(true);
  s = pool->SpawnSwitcher();
  EXPECT_EQ(s, pool->platformSwitchers[2]);
  EXPECT_TRUE(s->m_rendererEnabled());
  EXPECT_EQ(s->transform().parent(), nullptr);
  s->gameObject().SetActive(true);
  pool->platformSwitchers[3]->gameObject().SetActive(true);

  s = pool->SpawnSwitcher();
  ASSERT_EQ(pool->platformSwitchers.size(), 5u);
  EXPECT_EQ(s, pool->platformSwitchers[4]);
  EXPECT_FALSE(s->gameObject().activeSelf());
  EXPECT_EQ(EventManager::onGameStart->Count(), 5u);
}

TEST_F(PoolManagerTest, PreparedSparesSleepUntilTheyStandInForClonesInTheOrderBuilt) {
  PoolManager* pool = MakePool();
  pool->Prepare({130, 6, 3});
  EXPECT_EQ(pool->spareCount(), 2u + 1u) << "the 130 platforms are there already";
  pool->Prepare({130, 6, 3});
  EXPECT_EQ(pool->spareCount(), 3u) << "only what is missing is built";
  ASSERT_EQ(pool->platformSwitchers.size(), 4u) << "a spare joins its list when taken";
  EXPECT_EQ(EventManager::onGameStart->Count(), 4u) << "asleep: no spare gate has subscribed";
  const std::size_t objects = world().scenes().objectCount();

  // Every gate out: the next two are the spares, woken up as fresh clones would be.
  for (Switcher* s : pool->platformSwitchers) s->gameObject().SetActive(true);
  Switcher* fifth = pool->SpawnSwitcher();
  fifth->gameObject().SetActive(true);
  Switcher* sixth = pool->SpawnSwitcher();
  sixth->gameObject().SetActive(true);
  ASSERT_EQ(pool->platformSwitchers.size(), 6u);
  EXPECT_EQ(fifth, pool->platformSwitchers[4]);
  EXPECT_EQ(EventManager::onGameStart->Count(), 6u);
  EXPECT_EQ(world().scenes().objectCount(), objects) << "nothing was made";
  EXPECT_LT(fifth->creationIndex(), sixth->creationIndex()) << "taken in the order built";

  // Past the spares the pool clones, as it always did.
  EXPECT_NE(pool->SpawnSwitcher(), nullptr);
  EXPECT_EQ(pool->platformSwitchers.size(), 7u);
  EXPECT_GT(world().scenes().objectCount(), objects);
  EXPECT_EQ(pool->spareCount(), 1u) << "the explosion's is still there";
}

TEST_F(PoolManagerTest, ExplosionsGoUnderTheTrackAndAwayAtEverySceneLoad) {
  PoolManager* pool = MakePool();
  OvUtils::InitFrameRate();
  Step(3);  // the pool subscribes one frame after it first runs

  for (int i = 0; i < 3; ++i) {
    engine::ParticleEmitter* e = pool->SpawnParticleExplosion();
    EXPECT_EQ(e->transform().parent(), pool->platformParent.get());
    e->gameObject().SetActive(true);
  }
  ASSERT_EQ(pool->explosionParticles.size(), 3u);

  OvUtils::OnSceneLoaded->Raise();
  for (engine::ParticleEmitter* e : pool->explosionParticles)
    EXPECT_FALSE(e->gameObject().activeSelf());
  EXPECT_EQ(pool->SpawnParticleExplosion(), pool->explosionParticles[0]);
}

}  // namespace
}  // namespace game::testing
