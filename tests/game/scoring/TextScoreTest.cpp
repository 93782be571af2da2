// The floating score text: where it appears, how it rises, tilts and fades, and its trips back to
// the pool.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "game/run/GameManager.h"
#include "game/scoring/TextScore.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using game::GameManager;
using game::TextScore;

// The alpha of 0.4 is there to be overridden: Init must show the text fully opaque whatever alpha
// the caller's colour has.
const Color kGreen{0.f, 0.8f, 0.2f, 0.4f};

class TextScoreTest : public engine::testing::WorldFixture {
 protected:
  void SetUp() override {
    SceneManager& scenes = world().scenes();
    // An empty scene is enough, and registering it by name lets a test load it again to trigger
    // the scene load listeners.
    scenes.RegisterScene("game", [] {});
    scenes.LoadScene("game");
    scenes.BeginBatch();
    GameObject& gmObject = GameObject::Create("GameManager");
    gmObject.SetActive(false);  // read only
    gm = gmObject.AddComponent<GameManager>();
    // Pooled: kept across scene loads, inactive until handed out.
    GameObject& g = GameObject::Create("TextScore");
    text = g.AddComponent<TextScore>();
    text->textMesh = g.AddComponent<TextLabel>();
    scenes.EndBatch();
    DontDestroyOnLoad(g);
    // Assigned by hand so the text reads its beat and fever flag from this run controller, which
    // each test can change directly.
    GameManager::instance = gm;
    gm->speedBounceInSeconds = gm->speedBounceInSecondes_default();  // ratioSpeed 1
    Step();  // Start: listens for scene loads
    // Deactivating must wait until the step above, since Start runs only on an active object;
    // otherwise the text would not hear the later scene load.
    g.SetActive(false);
  }

  GameManager* gm = nullptr;
  TextScore* text = nullptr;
};

TEST_F(TextScoreTest, IsAlwaysDrawnAndShowsTheTextFlatHalfAUnitAhead) {
  EXPECT_FALSE(text->textMesh->cullingEnabled());
  text->Init({4.f, 0.5f, 12.f}, kGreen, "great\n+2");
  EXPECT_TRUE(text->gameObject().activeSelf());
  EXPECT_EQ(text->textMesh->text(), "great\n+2");
  EXPECT_EQ(text->textMesh->color(), kGreen.WithAlpha(1.f));
  const Vec3 p = text->transform().position();
  EXPECT_FLOAT_EQ(p.x, 4.f);
  EXPECT_FLOAT_EQ(p.y, 0.5f);
  // The text sits half a unit further along z than the point given: 12 + 0.5.
  EXPECT_FLOAT_EQ(p.z, 12.5f);
  EXPECT_NEAR(text->transform().eulerAngles().x, 90.f, 1e-3f);
  EXPECT_EQ(text->transform().localScale(), Vec3(1.f));
}

TEST_F(TextScoreTest, FeverTextsAreHalfAgainAsLarge) {
  gm->isFeverMode = true;
  text->Init({0.f, 0.f, 0.f}, kGreen, "FEVER!\n+10");
  EXPECT_EQ(text->transform().localScale(), Vec3(1.5f));
  gm->isFeverMode = false;
  // The object is reused, so Init has to write the scale each time; otherwise the 1.5 of the fever
  // text would stay on a plain "+1".
  text->Init({0.f, 0.f, 0.f}, kGreen, "+1");
  EXPECT_EQ(text->transform().localScale(), Vec3(1.f));
}

// At ratioSpeed 1 the rise and tilt take 0.3 s and the fade 1 s. The checks fall at 0.31 s, 0.81 s
// and 1.36 s: just after the rise, mid-fade and past the end at 1.3 s.
TEST_F(TextScoreTest, RisesTiltsThenFadesAndGoesBackToThePool) {
  text->Init({0.f, 1.f, 8.f}, kGreen, "+1");
  StepSeconds(0.31);
  EXPECT_NEAR(text->transform().position().y, 3.f, 1e-4f) << "two units up";
  EXPECT_NEAR(text->transform().localEulerAngles().x, 43.f, 1e-2f);
  EXPECT_TRUE(text->gameObject().activeSelf());
  EXPECT_NEAR(text->textMesh->alpha(), 1.f, 0.1f) << "the fade has just begun";
  StepSeconds(0.5);
  EXPECT_GT(text->textMesh->alpha(), 0.f);
  EXPECT_LT(text->textMesh->alpha(), 1.f);
  StepSeconds(0.55);
  EXPECT_FALSE(text->gameObject().activeSelf());
  // Tweens left running would go on moving or fading the object after the pool hands it out again.
  EXPECT_FALSE(world().tweens().IsTweening(&text->transform()));
  EXPECT_FALSE(world().tweens().IsTweening(text->textMesh));
}

TEST_F(TextScoreTest, AQuickerBeatShortensTheWholeShow) {
  // ratioSpeed 0.5: 0.15 s of rise and tilt, 0.5 s of fade.
  gm->speedBounceInSeconds = gm->speedBounceInSecondes_default() * 0.5f;
  text->Init({0.f, 0.f, 0.f}, kGreen, "+1");
  StepSeconds(0.16);
  EXPECT_NEAR(text->transform().position().y, 2.f, 1e-4f);
  StepSeconds(0.52);
  // 0.16 + 0.52 = 0.68 s have passed, just beyond the 0.65 s of the halved show.
  EXPECT_FALSE(text->gameObject().activeSelf());
}

TEST_F(TextScoreTest, FrozenGameTimeHoldsTheText) {
  text->Init({0.f, 0.f, 0.f}, kGreen, "+1");
  Step(3);
  world().time().SetTimeScale(0.f);
  const Vec3 p = text->transform().position();
  // Longer than the whole 1.3 s show, so a tween running on unscaled time would have finished and
  // hidden the text.
  StepSeconds(2.0);
  EXPECT_EQ(text->transform().position(), p);
  EXPECT_TRUE(text->gameObject().activeSelf());
}

TEST_F(TextScoreTest, ASceneLoadSendsAShowingTextBackAtOnce) {
  text->Init({0.f, 0.f, 0.f}, kGreen, "+1");
  Step(3);
  world().scenes().LoadScene("game");
  // A Ref tests false once its object is destroyed, so this guards the raw pointer used in the
  // lines below.
  ASSERT_TRUE(Ref<TextScore>(text)) << "pooled texts outlive the load";
  EXPECT_FALSE(text->gameObject().activeSelf());
  EXPECT_FALSE(world().tweens().IsTweening(&text->transform()));

  // Handed out again, it starts afresh.
  text->Init({0.f, 0.f, 4.f}, kGreen, "+3");
  EXPECT_TRUE(text->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(text->transform().position().z, 4.5f);
}

}  // namespace
