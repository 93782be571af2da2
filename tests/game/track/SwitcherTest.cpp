// The colour gate: finish test, passage, caption fade, dressing, retirement and marks.
#include <gtest/gtest.h>

#include "TrackFixture.h"
#include "engine/tween/TweenManager.h"
#include "game/core/EventManager.h"

namespace game::testing {
namespace {

using engine::HapticKind;

// Checks the colour gate alone and together with a ball, a run controller and a pool. A passage is
// made by calling CompareColor with a hit point, while the caption fade, retirement and the swap
// to the fever body happen as the world steps, and other changes answer raised events. Static mode
// flags choose between flat and non-flat dressing, so they are set before the gates are made.
// Tests that need bursts or a return to the pool create the pool first.
class SwitcherTest : public TrackFixture {
 protected:
  // The renderer on the arrival marker, separate from the gate's own m_renderer, so the two can
  // show different colours.
  engine::Renderer* Marker(Switcher* s) { return s->arrival->GetComponent<engine::Renderer>(); }
};

TEST_F(SwitcherTest, FinishTestFollowsTheArrivalMarkerInTheScene) {
  Switcher* s = MakeSwitcher();
  EXPECT_FALSE(s->isEndPlatform());
  s->SetAsLast();
  EXPECT_TRUE(s->isEndPlatform());
  s->gameObject().SetActive(false);
  EXPECT_FALSE(s->isEndPlatform());
  EXPECT_FALSE(s->m_isEndPlatform);
  s->gameObject().SetActive(true);
  // The gate is switched on again first, so the false result comes from the marker being off and
  // not from the gate being inactive.
  s->SetNormal();
  EXPECT_FALSE(s->isEndPlatform());
  // Any active gate whose marker is on counts, however it got there.
  s->arrival->SetActive(true);
  EXPECT_TRUE(s->isEndPlatform());
}

// An ordinary gate gives the ball its own colour and the run goes on, so a red ball may pass a
// green gate. The finish leaves the ball as it is: it stays green although the finish is blue.
TEST_F(SwitcherTest, PassageRecoloursTheBallExceptAtTheFinish) {
  PoolManager* pool = MakePool();
  Player* ball = MakePlayer(Vec3(0.f, 0.f, 20.f), RED);
  MakeGameManager(ball);

  Switcher* gate = MakeSwitcher(Vec3(0.f, 0.f, 20.f), GREEN);
  gate->CompareColor(ball, Vec3(1.f, 0.f, 20.f));
  EXPECT_EQ(ball->color(), GREEN);
  EXPECT_FALSE(gate->canFade);
  EXPECT_EQ(HapticCount(HapticKind::DefaultVibration), 1);
  engine::ParticleEmitter* burst = pool->explosionParticles[0];
  EXPECT_TRUE(burst->gameObject().activeSelf());
  // The burst stands at the hit point, x 1, not at the gate's centre, x 0.
  EXPECT_EQ(burst->transform().position(), Vec3(1.f, 0.f, 20.f));
  EXPECT_EQ(world().time().timeScale(), 1.f);

  Switcher* finish = MakeSwitcher(Vec3(0.f, 0.f, 60.f), BLUE);
  finish->SetAsLast();
  finish->CompareColor(ball, Vec3(0.f, 0.f, 60.f));
  EXPECT_EQ(ball->color(), GREEN);
  // The first burst is still active, so the pool hands out its next free one.
  EXPECT_TRUE(pool->explosionParticles[1]->gameObject().activeSelf());
  // The level is completed: game time stops and the run controller counts the race as done.
  EXPECT_TRUE(gm->raceIsDone);
  EXPECT_EQ(world().time().timeScale(), 0.f);
  EXPECT_EQ(HapticCount(HapticKind::Success), 1);
}

TEST_F(SwitcherTest, CaptionAlphaIsOneMinusDistanceOverFiftyThree) {
  Player* ball = MakePlayer(Vec3(0.f), RED);
  MakeGameManager(ball);
  Switcher* gate = MakeSwitcher(Vec3(0.f, 0.f, 100.f), RED);
  struct Case {
    float distance;
    float alpha;
  };
  // The value is not clamped: at 26.5 units it is 0.5, at 53 it is 0, and at 60 it goes below zero
  // to about -0.13.
  for (const Case& c :
       {Case{0.f, 1.f}, Case{26.5f, 0.5f}, Case{53.f, 0.f}, Case{60.f, 1.f - 60.f / 53.f}}) {
    SCOPED_TRACE(c.distance);
    ball->transform().SetPosition(Vec3(0.f, 0.f, 100.f - c.distance));
    // Pushed out of place on purpose, to show that a step puts the caption back while it can fade.
    gate->textMesh->transform().SetLocalPosition(Vec3(5.f));
    Step();
    EXPECT_NEAR(gate->textMesh->alpha(), c.alpha, 1e-5f);
    EXPECT_EQ(gate->textMesh->transform().localPosition(), Switcher::kCaptionLocalPosition);
  }
  // At 10 units the fade would give about 0.81; with canFade off the last value, about -0.13,
  // stays.
  gate->canFade = false;
  ball->transform().SetPosition(Vec3(0.f, 0.f, 90.f));
  Step();
  EXPECT_NEAR(gate->textMesh->alpha(), 1.f - 60.f / 53.f, 1e-5f);
}

TEST_F(SwitcherTest, FlatGateKeepsItsDressingAndItsCaption) {
  Player* ball = MakePlayer(Vec3(0.f), RED);
  MakeGameManager(ball);
  Switcher* gate = MakeSwitcher(Vec3(0.f, 0.f, 10.f), RED);
  const auto rock = Material::Create("authored rock");
  gate->rockMaterial(rock);
  gate->color(GREEN);
  EXPECT_EQ(gate->rockRenderer->sharedMaterial(), rock);
  EXPECT_EQ(gate->waterRenderer->sharedMaterial(), nullptr);

  gate->CompareColor(ball, Vec3(0.f, 0.f, 10.f));
  // Longer than the 0.3 s in which a non-flat caption tilts, so an angle still at 90 means no tilt
  // was started.
  StepSeconds(0.5);
  EXPECT_NEAR(gate->textMesh->transform().localEulerAngles().x, 90.f, 1e-3f);
}

TEST_F(SwitcherTest, NonFlatGateDressingFollowsItsColourAndTheCaptionFliesOff) {
  // Set before the gate is made, because the gate already takes its rock material from its colour
  // when it is created.
  GameManager::isFlatVersion = false;
  Player* ball = MakePlayer(Vec3(0.f), RED);
  MakeGameManager(ball);
  gm->speedBounceInSeconds = gm->speedBounceInSecondes_default();
  Switcher* gate = MakeSwitcher(Vec3(0.f, 0.f, 10.f), RED);
  EXPECT_EQ(gate->rockRenderer->sharedMaterial(), palette->materialRockRED);
  gate->color(BLUE);
  EXPECT_EQ(gate->rockRenderer->sharedMaterial(), palette->materialRockBLUE);
  EXPECT_EQ(gate->waterRenderer->sharedMaterial(), palette->materialWaterBLUE);
  // A value that is no known colour leaves the dressing as it was, here blue.
  gate->color(static_cast<COLOR>(-1));
  EXPECT_EQ(gate->rockRenderer->sharedMaterial(), palette->materialRockBLUE);

  // Lets the distance fade set the alpha for 10 units, 1 - 10 / 53, before the passage turns that
  // fade off. The caption then keeps this alpha until its own fade starts.
  Step();
  gate->CompareColor(ball, Vec3(0.f, 0.f, 10.f));
  engine::Transform& caption = gate->textMesh->transform();
  Step(1, 0.3);
  EXPECT_NEAR(caption.localEulerAngles().x, 43.f, 1e-3f);
  EXPECT_NEAR(gate->textMesh->alpha(), 1.f - 10.f / 53.f, 1e-5f);  // the fade starts after the tilt
  // The fade ends before the flight: after 1.35 s in all the caption is invisible but still on its
  // way to z 100.
  StepSeconds(1.05);
  EXPECT_GT(caption.localPosition().z, 0.f);
  EXPECT_LT(caption.localPosition().z, 100.f);
  EXPECT_FLOAT_EQ(gate->textMesh->alpha(), 0.f);
  StepSeconds(4.f);
  EXPECT_FLOAT_EQ(caption.localPosition().z, 100.f);
}

// The limit itself does not count: at exactly 100 units the gate stays, at 100.01 it retires. It
// empties its list but leaves the platform active, since that one is still ahead of the ball.
TEST_F(SwitcherTest, GateRetiresHundredUnitsBehindAndLeavesItsPlatforms) {
  MakePool();
  Player* ball = MakePlayer(Vec3(0.f, 0.f, 100.f), RED);
  MakeGameManager(ball);
  Switcher* gate = MakeSwitcher(Vec3(0.f), RED);
  Platform* ahead = MakePlatform(Vec3(0.f, 0.f, 105.f), RED);
  gate->listPlatforms = {ahead};
  Step();
  EXPECT_TRUE(gate->gameObject().activeSelf());

  ball->transform().SetPosition(Vec3(0.f, 0.f, 100.01f));
  Step();
  EXPECT_FALSE(gate->gameObject().activeSelf());
  EXPECT_TRUE(gate->listPlatforms.empty());
  EXPECT_TRUE(ahead->gameObject().activeSelf());
  // A gate asks for no track when it retires.
  EXPECT_EQ(gm->countDespawn, 0);
}

TEST_F(SwitcherTest, FeverLookAndFireFollowFeverMode) {
  Player* ball = MakePlayer(Vec3(0.f), RED);
  MakeGameManager(ball);
  Switcher* gate = MakeSwitcher(Vec3(0.f, 0.f, 10.f), RED);
  EXPECT_FALSE(gate->FEVER_FIRE->activeSelf());
  EXPECT_TRUE(gate->rockRenderer->gameObject().activeSelf());

  gm->isFeverMode = true;
  // The body follows isFeverMode when the world steps, while the fire and the rock change when the
  // fever events are raised. That is why both a step and an event are needed in each direction.
  Step();
  EXPECT_FALSE(gate->m_renderer->gameObject().activeSelf());
  EXPECT_TRUE(gate->feverPlatform->activeSelf());
  EventManager::onFeverStart->Raise();
  EXPECT_TRUE(gate->FEVER_FIRE->activeSelf());
  EXPECT_FALSE(gate->rockRenderer->gameObject().activeSelf());

  gm->isFeverMode = false;
  EventManager::onGetFever->Raise();
  EXPECT_FALSE(gate->FEVER_FIRE->activeSelf());
  EXPECT_TRUE(gate->rockRenderer->gameObject().activeSelf());
  Step();
  EXPECT_TRUE(gate->m_renderer->gameObject().activeSelf());
  EXPECT_FALSE(gate->feverPlatform->activeSelf());
}

TEST_F(SwitcherTest, ArrivalMarkerTakesThePreviousGateColourWhenTheRunStarts) {
  Switcher* first = MakeSwitcher(Vec3(0.f), RED);
  Switcher* finish = MakeSwitcher(Vec3(0.f, 0.f, 60.f), BLUE);
  // Linked before the run starts, because the marker takes its colour from this gate when
  // onGameStart is raised. Until then it shows the finish's own blue.
  finish->switcherBeforeMe = first;
  finish->SetAsLast();
  EXPECT_EQ(Marker(finish)->sharedMaterial()->color(), Color(0.f, 0.f, 1.f, 1.f));
  // The gate's own palette material is left alone.
  EXPECT_EQ(finish->m_renderer->sharedMaterial(), palette->materialColorControllerBLUE);

  EventManager::onGameStart->Raise();
  EXPECT_EQ(Marker(finish)->sharedMaterial()->color(), Color(1.f, 0.f, 0.f, 1.f));

  Switcher* late = MakeSwitcher(Vec3(0.f, 0.f, 120.f), GREEN);
  late->switcherBeforeMe = finish;
  // This gate was made after the start event, so its marker keeps its own green although the gate
  // before it is blue.
  late->SetAsLast();
  EXPECT_EQ(Marker(late)->sharedMaterial()->color(), Color(0.f, 1.f, 0.f, 1.f));
}

TEST_F(SwitcherTest, FirstGateCaptionShowsTheLevel) {
  Player* ball = MakePlayer(Vec3(0.f), RED);
  MakeGameManager(ball);
  Switcher* gate = MakeSwitcher(Vec3(0.f), GREEN);
  // Turned on first, so that the check further down shows SetAsFirst switching it off.
  gate->arrival->SetActive(true);
  // Level 0 is shown as level 1, so the caption never starts below 1.
  for (const auto& [level, text] : {std::pair{3, "LEVEL 3"}, std::pair{0, "LEVEL 1"}}) {
    gm->CURRENT_LEVEL = level;
    gate->SetAsFirst();
    EXPECT_EQ(gate->textMesh->text(), text);
  }
  EXPECT_EQ(gate->textMesh->color(), Color(0.f, 1.f, 0.f, 1.f));
  EXPECT_FALSE(gate->arrival->activeSelf());
  gate->SetNormal();
  EXPECT_EQ(gate->textMesh->text(), "");
}

TEST_F(SwitcherTest, ResetStopsTheCaptionAndSendsTheGateBackToThePool) {
  // The caption moves after a passage in the non-flat version; in the flat one there would be no
  // animation to interrupt.
  GameManager::isFlatVersion = false;
  PoolManager* pool = MakePool();
  Player* ball = MakePlayer(Vec3(0.f), RED);
  MakeGameManager(ball);
  Switcher* gate = pool->SpawnSwitcher();
  gate->gameObject().SetActive(true);
  gate->color(RED);
  Step();  // subscribed to the reload notifications
  gate->CompareColor(ball, Vec3(0.f));
  // A third of the way through the 0.3 s tilt, so the reset has to stop a running tween and also
  // restore the angle of 90 degrees.
  Step(1, 0.1);

  EventManager::onSceneWillLoad->Raise();
  EXPECT_FALSE(gate->gameObject().activeSelf());
  EXPECT_EQ(gate->transform().parent(), &pool->transform());
  EXPECT_EQ(gate->m_renderer->sharedMaterial(), nullptr);
  EXPECT_FALSE(tweens().IsTweening(&gate->textMesh->transform()));
  EXPECT_EQ(gate->textMesh->transform().localPosition(), Switcher::kCaptionLocalPosition);
  EXPECT_NEAR(gate->textMesh->transform().localEulerAngles().x, 90.f, 1e-3f);
}

}  // namespace
}  // namespace game::testing
