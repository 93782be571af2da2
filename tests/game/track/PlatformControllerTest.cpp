// The moving-platform variant's track mover: swipes move it sideways only in that variant and only
// while a run is on, and every scene load puts it back at the origin.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "game/core/EventManager.h"
#include "game/track/PlatformController.h"

namespace game::testing {
namespace {

class PlatformControllerTest : public TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    MakeGameManager(MakePlayer());
    gm->isGameOver = false;
    engine::GameObject& track = engine::GameObject::Create("Track");
    track.transform().SetPosition({1.f, 2.f, 3.f});
    mover = track.AddComponent<PlatformController>();
  }
  void TearDown() override { GameManager::isMovePlatformMode = PRISMHOP_MOVE_PLATFORM; }

  void Swipe(float x) { EventManager::onTouch->Raise(engine::Vec3(x, 5.f, 7.f), 0.5f); }
  Vec3 At() const { return mover->transform().position(); }

  PlatformController* mover = nullptr;
};

TEST_F(PlatformControllerTest, SwipesMoveTheTrackSidewaysOnlyInItsVariantAndOnlyDuringARun) {
  GameManager::isMovePlatformMode = false;
  Swipe(2.f);
  EXPECT_EQ(At(), Vec3(1.f, 2.f, 3.f)) << "outside the variant swipes steer the ball";

  GameManager::isMovePlatformMode = true;
  Swipe(2.f);  // x times the width ratio; the swipe's y and z are not the track's business
  EXPECT_EQ(At(), Vec3(2.f, 2.f, 3.f));
  Swipe(-6.f);
  EXPECT_EQ(At(), Vec3(-1.f, 2.f, 3.f));

  gm->isGameOver = true;
  Swipe(2.f);
  EXPECT_EQ(At(), Vec3(-1.f, 2.f, 3.f)) << "after game over";

  mover->gameObject().SetActive(false);
  gm->isGameOver = false;
  Swipe(2.f);
  EXPECT_EQ(At(), Vec3(-1.f, 2.f, 3.f)) << "a disabled mover listens to nothing";
}

TEST_F(PlatformControllerTest, EverySceneLoadPutsTheTrackBackAtTheOrigin) {
  engine::DontDestroyOnLoad(mover->gameObject());
  world().scenes().RegisterScene("Next", [] {});
  world().scenes().LoadScene("Next");
  Step();
  EXPECT_EQ(At(), Vec3(0.f));
}

}  // namespace
}  // namespace game::testing
