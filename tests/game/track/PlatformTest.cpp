// The landing pad: landing judgement, perfect window, missed marks, effects, items and reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "TrackFixture.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/core/EventManager.h"
#include "game/core/StaticReset.h"
#include "game/track/TextFever.h"

namespace game::testing {
namespace {

using engine::HapticKind;

// Checks how a track platform behaves against a ball and a run controller: landings judged by
// colour, gap and perfect window, passed marks, fever blow-ups, pick-ups and resets. SetUp builds
// the ball before the run controller, which takes it. The tests then either call CompareColor with
// a hit point or move the ball and step the world, and read the outcome from the combo, texts,
// haptics, materials and child objects. Run state in gm, haptic counts and captured log lines
// outlive a single case, so the table loops put back what they read.
class PlatformTest : public TrackFixture {
 protected:
  void SetUp() override {
    TrackFixture::SetUp();
    // The ball is red, which makes RED the right colour and GREEN or BLUE a wrong one for landings
    // in these tests, unless a test changes the ball itself.
    ball = MakePlayer(Vec3(0.f), RED);
    MakeGameManager(ball);
    // Beat at the level's default: every ratioSpeed product is the bare duration.
    gm->speedBounceInSeconds = gm->speedBounceInSecondes_default();
  }

  // Matches a whole captured line, not a part of one. Captured lines pile up, so a loop has to
  // clear them or an earlier case's line would still be found.
  bool Logged(const std::string& line) {
    const auto& lines = log().captured();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // A mark is judged when it is both flagged and active, so both are set here. This skips the
  // frames the item routine would take to show it.
  void ShowMark(Platform* p) {
    p->canEnablePerfectSprite = true;
    p->spritePerfect->gameObject().SetActive(true);
  }

  Player* ball = nullptr;
};

// A gap is a fall even when its colour matches the ball, a visible platform of another colour ends
// the run without the fall log, and fever turns both into good landings. The score is combo plus
// one, times ten in fever: with the combo at 0 that is +1 or +10.
TEST_F(PlatformTest, LandingJudgement) {
  enum class Outcome { Fall, WrongColour, Good };
  struct Case {
    const char* name;
    bool hidden;
    COLOR platform;
    bool fever;
    Outcome outcome;
    const char* text;
  };
  const Case cases[] = {
      {"gap of the ball's colour", true, RED, false, Outcome::Fall, ""},
      {"gap of another colour", true, GREEN, false, Outcome::Fall, ""},
      {"wrong colour", false, BLUE, false, Outcome::WrongColour, ""},
      {"right colour", false, RED, false, Outcome::Good, "+1"},
      {"fever: wrong colour", false, GREEN, true, Outcome::Good, "FEVER!\n+10"},
      {"fever: gap", true, BLUE, true, Outcome::Good, "FEVER!\n+10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    haptics().ResetCounts();
    log().ClearCaptured();
    // A landing that ends the run leaves the time scale at 0, so without this the next good case
    // would read 0 instead of 1.
    world().time().SetTimeScale(1.f);
    gm->isFeverMode = c.fever;
    Platform* p = MakePlatform(Vec3(4.f, 0.f, 8.f), c.platform);
    p->m_rendererEnabled(!c.hidden);
    // A marker value: if it survives the landing, an ended run wrote no score text.
    p->textToSpawn = "untouched";

    p->CompareColor(ball, Vec3(4.f, 0.f, 8.f));

    const bool ended = c.outcome != Outcome::Good;
    EXPECT_EQ(HapticCount(HapticKind::Failure), ended ? 1 : 0);
    EXPECT_EQ(world().time().timeScale(), ended ? 0.f : 1.f);
    EXPECT_EQ(Logged("game over Fall"), c.outcome == Outcome::Fall);
    EXPECT_EQ(HapticCount(HapticKind::LightImpact), ended ? 0 : 1);
    EXPECT_EQ(p->textToSpawn, ended ? std::string("untouched") : std::string(c.text));
  }
}

TEST_F(PlatformTest, PerfectWindowIsTwoUnitsPerLossPlusPointSixExclusive) {
  struct Case {
    int losses;
    float dx;
    bool perfect;
  };
  // The mark stands at x 0, so dx is the hit's x exactly.
  const Case cases[] = {{0, 0.59f, true}, {0, 0.6f, false},  {0, -0.6f, false}, {0, -0.5f, true},
                        {1, 2.55f, true}, {1, 2.65f, false}, {3, 6.5f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("losses " + std::to_string(c.losses) + ", dx " + std::to_string(c.dx));
    haptics().ResetCounts();
    gm->NUMBER_OF_LOSE = c.losses;
    // Starting at 3 tells the two outcomes apart: a perfect hit raises the combo to 4 and scores 4
    // + 1 = 5, while a miss drops it to 0 and scores 0 + 1 = 1.
    gm->comboCount = 3;
    gm->perfectMessageCount = 0;
    Platform* p = MakePlatform(Vec3(0.f, 0.f, 8.f), RED);
    ShowMark(p);
    // SpritePerfect can shift a mark sideways when it is turned on. If that happened here, dx
    // would no longer be the distance to the mark and the cases near the edge would mean nothing.
    ASSERT_EQ(p->spritePerfect->transform().position().x, 0.f);

    p->CompareColor(ball, Vec3(c.dx, 0.f, 8.f));

    if (c.perfect) {
      EXPECT_EQ(gm->comboCount, 4);
      EXPECT_FALSE(p->spritePerfect->gameObject().activeSelf());
      // With the message count put to 0, the landing shows the message at index 1, not the one at
      // index 0.
      EXPECT_EQ(p->textToSpawn, gm->perfectMessages[1] + "\n+5");
      EXPECT_EQ(HapticCount(HapticKind::Success), 1);
      EXPECT_TRUE(p->spritePerfectEffect->gameObject().activeSelf());
      EXPECT_EQ(p->spritePerfectEffect->material()->color(),
                palette->spritePerfectMaterial->color().WithAlpha(0.5f));
      // A perfect landing plays no ring.
      EXPECT_FALSE(p->jumpEffectTransform->gameObject().activeSelf());
    } else {
      EXPECT_EQ(gm->comboCount, 0);
      EXPECT_FALSE(p->canEnablePerfectSprite);
      EXPECT_EQ(p->textToSpawn, "+1");
      EXPECT_EQ(HapticCount(HapticKind::LightImpact), 1);
      // The missed mark turns red on its own copy of the material.
      EXPECT_TRUE(tweens().IsTweening(static_cast<const engine::Renderer*>(p->spritePerfect)));
      // Missing the mark is still a good landing, so the ring plays here although it stays off
      // after a perfect one.
      EXPECT_TRUE(p->jumpEffectTransform->gameObject().activeSelf());
    }
  }
}

// The hit is dead centre, yet the combo stays at 2 because the mark object is inactive; the flag
// alone is not enough. The score is still 2 + 1 = 3.
TEST_F(PlatformTest, WithoutAShownMarkTheComboIsNeitherCountedNorBroken) {
  gm->comboCount = 2;
  Platform* p = MakePlatform(Vec3(0.f, 0.f, 8.f), RED);
  p->canEnablePerfectSprite = true;  // flagged, but the mark was never shown
  p->CompareColor(ball, Vec3(0.f, 0.f, 8.f));
  EXPECT_EQ(gm->comboCount, 2);
  EXPECT_EQ(p->textToSpawn, "+3");
}

// The hit is 3 units off, well outside the 0.6 window, and the colour is wrong too. Fever forgives
// both: the combo stays at 2, the mark keeps its flag, and the score is (2 + 1) * 10 = 30.
TEST_F(PlatformTest, FeverMissKeepsTheCombo) {
  gm->isFeverMode = true;
  gm->comboCount = 2;
  Platform* p = MakePlatform(Vec3(0.f, 0.f, 8.f), GREEN);
  ShowMark(p);
  p->CompareColor(ball, Vec3(3.f, 0.f, 8.f));
  EXPECT_EQ(gm->comboCount, 2);
  EXPECT_TRUE(p->canEnablePerfectSprite);
  EXPECT_EQ(p->textToSpawn, "FEVER!\n+30");
}

// No landing is reported in this test; the platform notices by itself, while the world steps, that
// the ball has gone by. The ball has to be more than 0.1 units past the mark, and 0.21 is enough.
TEST_F(PlatformTest, PassedMarkTurnsRedShrinksAndCostsTheComboOnce) {
  Platform* p = MakePlatform(Vec3(0.f, 0.f, 8.f), RED);
  ShowMark(p);
  gm->comboCount = 4;
  ball->transform().SetPosition(Vec3(0.f, 0.f, 8.1f));
  Step();
  EXPECT_EQ(gm->comboCount, 4) << "0.1 units behind the ball is not yet passed";

  ball->transform().SetPosition(Vec3(0.f, 0.f, 8.21f));
  Step();
  EXPECT_EQ(gm->comboCount, 0);
  EXPECT_FALSE(p->canEnablePerfectSprite);

  // A fresh value above 0 makes a second judgement visible, since it would drop the combo to 0
  // again.
  gm->comboCount = 5;
  StepSeconds(0.2);
  EXPECT_EQ(gm->comboCount, 5) << "the same mark is judged once";
  EXPECT_EQ(p->spritePerfect->sharedMaterial()->color(), Color(1.f, 0.f, 0.f, 1.f));
  EXPECT_NE(p->spritePerfect->sharedMaterial(), palette->spritePerfectMaterial);

  // By now the mark has shrunk to nothing and is back on the shared palette material. That
  // material must still have its own colour, or the red would show on other platforms' marks.
  StepSeconds(0.35);
  EXPECT_EQ(p->spritePerfect->transform().localScale(), Vec3(0.f));
  EXPECT_EQ(p->spritePerfect->sharedMaterial(), palette->spritePerfectMaterial);
  EXPECT_EQ(palette->spritePerfectMaterial->color(), Color(0.2f, 0.4f, 0.6f, 1.f));
}

TEST_F(PlatformTest, JumpRingGrowsWithTheCombo) {
  struct Case {
    int combo;
    float peak;
  };
  // The peaks fit ((combo + 1) / 2) to the power 0.3: combo 0 gives 0.5^0.3 = 0.812, combo 1 gives
  // 1, and combo 9 gives 5^0.3 = 1.62. Growth therefore flattens as the combo rises.
  const Case cases[] = {{0, 0.812252f}, {1, 1.f}, {9, 1.620657f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("combo " + std::to_string(c.combo));
    Platform* p = MakePlatform(Vec3(0.f, 0.f, 8.f), BLUE);
    p->DOJumpEffect(c.combo);
    engine::Transform& ring = *p->jumpEffectTransform;
    EXPECT_TRUE(ring.gameObject().activeSelf());
    EXPECT_EQ(ring.localScale(), Vec3(1.f, 0.1f, 1.f));
    // A quaternion and its negative describe the same rotation, so the absolute dot product is
    // compared with 1 instead of comparing components.
    EXPECT_NEAR(std::abs(glm::dot(ring.rotation(), p->m_renderer->transform().rotation())), 1.f,
                1e-5f);
    EXPECT_EQ(p->jumpEffectRenderer->material()->color(),
              ColorManager::GetColor(BLUE).WithAlpha(0.5f));

    // The ring grows for 0.3 s and shrinks for another 0.3 s. One step of exactly that length
    // lands on the turning point, where the peak can be read.
    Step(1, 0.3);
    EXPECT_NEAR(ring.localScale().y, c.peak, 1e-4);
    Step(1, 0.3);
    EXPECT_FLOAT_EQ(ring.localScale().y, 0.1f);
    EXPECT_FALSE(ring.gameObject().activeSelf());
  }
}

TEST_F(PlatformTest, FeverLandingBlowsUpItsRowOneByOneOnRealTime) {
  gm->isFeverMode = true;
  // With game time stopped, a blow-up timed on scaled time would never come.
  world().time().SetTimeScale(0.f);
  Switcher* gate = MakeSwitcher(Vec3(0.f, 0.f, 0.f), RED);
  Platform* left = MakePlatform(Vec3(-4.f, 0.f, 8.f), RED);
  Platform* landed = MakePlatform(Vec3(0.f, 0.f, 8.f), GREEN);
  Platform* right = MakePlatform(Vec3(4.f, 0.f, 8.05f), BLUE);
  right->m_rendererEnabled(false);  // gaps go up too
  Platform* nextRow = MakePlatform(Vec3(0.f, 0.f, 12.f), RED);
  Platform* previousRow = MakePlatform(Vec3(0.f, 0.f, 6.9f), RED);
  // The order matters because the place in the list sets the delay: left is first and waits 0.01
  // s, right is third and waits 0.03 s.
  gate->listPlatforms = {left, landed, right, nextRow, previousRow};
  // The gate lists its platforms and each one points back to the gate, which is how the landed
  // platform reaches its neighbours.
  for (Platform* p : gate->listPlatforms) p->mySwitcher = gate;

  landed->CompareColor(ball, Vec3(0.f, 0.f, 8.f));
  EXPECT_FALSE(landed->feverPlatformRendener->visible());
  EXPECT_TRUE(left->feverPlatformRendener->visible());

  Step(3, 0.005);  // 0.015 s: the first entry (0.01 s) went, the third (0.03 s) waits
  EXPECT_FALSE(left->feverPlatformRendener->visible());
  EXPECT_TRUE(right->feverPlatformRendener->visible());
  EXPECT_FALSE(right->splashParticles->gameObject().activeSelf());

  // Four more steps bring the total to 0.035 s, just past the third entry's 0.03 s.
  Step(4, 0.005);
  EXPECT_FALSE(right->feverPlatformRendener->visible());
  EXPECT_TRUE(right->splashParticles->gameObject().activeSelf());
  // The fourth and fifth entries would have been due at 0.04 s and 0.05 s, so after this wait
  // their fever look shows that they were left out, not just late.
  StepSeconds(0.1);
  EXPECT_TRUE(nextRow->feverPlatformRendener->visible());
  EXPECT_TRUE(previousRow->feverPlatformRendener->visible());
}

TEST_F(PlatformTest, LandingShowsAFloatingScoreAtTheModel) {
  PoolManager* pool = MakePool();
  Platform* p = MakePlatform(Vec3(4.f, 0.f, 8.f), GREEN);
  // The platform is green and the ball starts red; without this the landing would end the run and
  // show no score.
  ball->m_color = GREEN;
  p->CompareColor(ball, Vec3(4.f, 0.f, 8.f));

  // The pool puts its texts away at start-up, so an active one must be the one this landing took.
  auto shown = std::find_if(pool->textScores.begin(), pool->textScores.end(),
                            [](TextScore* t) { return t->gameObject().activeSelf(); });
  ASSERT_NE(shown, pool->textScores.end());
  EXPECT_EQ((*shown)->textMesh->text(), "+1");
  EXPECT_EQ((*shown)->transform().parent(), pool->platformParent.get());
}

TEST_F(PlatformTest, FlatRaceShowsNoScoreTextButStillScores) {
  // Has to come before MakePool, because the mode decides whether the pool makes score texts at
  // all. The landing must then cope with SpawnTextScore returning null.
  GameManager::isRaceMode = true;
  PoolManager* pool = MakePool();
  EXPECT_TRUE(pool->textScores.empty());
  EXPECT_EQ(pool->SpawnTextScore(), nullptr);
  Platform* p = MakePlatform(Vec3(0.f, 0.f, 8.f), RED);
  gm->comboCount = 1;
  p->CompareColor(ball, Vec3(0.f, 0.f, 8.f));
  EXPECT_EQ(p->textToSpawn, "+2");
  EXPECT_TRUE(pool->textScores.empty());
}

TEST_F(PlatformTest, SplashAtGroundLevelInThePlatformColourExceptWhenTheTrackMoves) {
  Platform* p = MakePlatform(Vec3(4.f, 0.f, 8.f), BLUE);
  p->transform().SetPosition(Vec3(4.f, -10.f, 8.f));  // a lowered platform still splashes at y 0
  p->Emit(30);
  EXPECT_TRUE(p->splashParticles->gameObject().activeSelf());
  EXPECT_EQ(p->splashParticles->transform().position(), Vec3(4.f, 0.f, 8.f));
  EXPECT_EQ(p->splashParticles->startColor().color(), ColorManager::GetColor(BLUE));
  EXPECT_EQ(p->splashParticles->particleCount(), 30u);

  gm->isFeverMode = true;  // six more bursts: 30 + 30 + 15 + 10 + 7 + 6 + 5
  // Removes the first 30 particles, which would otherwise make the total 133. The extra fever
  // bursts are 30 / k in whole numbers for k from 1 to 6, so 30 / 4 counts as 7, and 30 + 73 =
  // 103.
  p->splashParticles->Clear();
  p->Emit(30);
  EXPECT_EQ(p->splashParticles->particleCount(), 103u);

  GameManager::isMovePlatformMode = true;
  Platform* q = MakePlatform(Vec3(0.f, 0.f, 8.f), RED);
  // Fever is still on here, so neither the base burst nor the extra ones may appear when the track
  // moves.
  q->Emit(30);
  EXPECT_FALSE(q->splashParticles->gameObject().activeSelf());
  EXPECT_EQ(q->splashParticles->particleCount(), 0u);
}

// An item appears when the run count is above 3, the platform is visible and its colour is the one
// in PlayerColorForward. Each case breaks at most one of these conditions.
TEST_F(PlatformTest, ItemRoutineShowsTheItemThreeFramesLaterOnlyWhenAllowed) {
  struct Case {
    const char* name;
    int count;
    COLOR forward;
    bool hidden;
    bool shown;
  };
  const Case cases[] = {{"allowed", 4, RED, false, true},
                        {"count 3", 3, RED, false, false},
                        {"other colour than the ball will carry", 4, GREEN, false, false},
                        {"gap", 4, RED, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gm->count = c.count;
    Platform* mark = MakePlatform(Vec3(0.f, 0.f, 8.f), RED);
    Platform* gem = MakePlatform(Vec3(4.f, 0.f, 8.f), RED);
    for (Platform* p : {mark, gem}) {
      p->PlayerColorForward = c.forward;
      p->m_rendererEnabled(!c.hidden);
      // Starts the wait. The flags set afterwards still count because the routine looks at them
      // when the wait is over, not here.
      p->InitPlatform();
    }
    // The generator sets the flags after InitPlatform.
    mark->canEnablePerfectSprite = true;
    gem->canEnableDiamond = true;

    Step(2);
    EXPECT_FALSE(mark->spritePerfect->gameObject().activeSelf());
    EXPECT_FALSE(gem->Diamond->activeSelf());
    Step();
    EXPECT_EQ(mark->spritePerfect->gameObject().activeSelf(), c.shown);
    EXPECT_EQ(gem->Diamond->activeSelf(), c.shown);
    EXPECT_FALSE(gem->spritePerfect->gameObject().activeSelf());
  }
}

// Platforms are reused, so InitPlatform may run again on one that is already subscribed. A second
// subscription would run the handlers twice, and one left after Reset would let a put-away
// platform react to fever events.
TEST_F(PlatformTest, ReusedPlatformIsSubscribedOnceAndResetUnsubscribes) {
  Platform* p = MakePlatform(Vec3(0.f, 0.f, 8.f), RED);
  p->InitPlatform();
  p->InitPlatform();
  for (const auto& e :
       {EventManager::onGetFever, EventManager::onFeverStart, EventManager::onFeverEnd})
    EXPECT_EQ(e->Count(), 1u);

  EventManager::onFeverStart->Raise();
  EXPECT_EQ(p->spritePerfect->sharedMaterial(), palette->spritePerfectMaterialFEVER);
  EventManager::onFeverEnd->Raise();
  EXPECT_EQ(p->spritePerfect->sharedMaterial(), palette->spritePerfectMaterial);

  p->Reset();
  for (const auto& e :
       {EventManager::onGetFever, EventManager::onFeverStart, EventManager::onFeverEnd})
    EXPECT_EQ(e->Count(), 0u);
}

TEST_F(PlatformTest, DiamondIsPickedUpWithinHalfAUnit) {
  for (float offset : {0.49f, 0.51f}) {
    SCOPED_TRACE(offset);
    haptics().ResetCounts();
    gm->m_diamondCount = 4;
    Platform* p = MakePlatform(Vec3(0.f, 0.f, 8.f), RED);
    p->Diamond->SetActive(true);
    const Vec3 diamond = p->Diamond->transform().position();
    // Moving along z alone makes the offset the exact distance: 0.49 is inside the pick-up range
    // of 0.5 and 0.51 is outside.
    ball->transform().SetPosition(diamond + Vec3(0.f, 0.f, offset));
    Step();
    const bool picked = offset < 0.5f;
    EXPECT_EQ(gm->m_diamondCount, picked ? 5 : 4);
    EXPECT_EQ(p->Diamond->activeSelf(), !picked);
    EXPECT_EQ(p->DiamondParticle->activeSelf(), picked);
    EXPECT_EQ(HapticCount(HapticKind::HeavyImpact), picked ? 1 : 0);
    if (picked) {
      EXPECT_EQ(p->DiamondParticle->transform().localPosition(),
                p->Diamond->transform().localPosition());
    }
    // The next case puts its platform in the same place, so the ball is moved away and this
    // platform retired first.
    ball->transform().SetPosition(Vec3(0.f));
    p->gameObject().SetActive(false);
  }
}

TEST_F(PlatformTest, AFeverLetterShowsTheNextLetterAndIsCollectedWithinOneUnit) {
  gm->count = 4;
  Platform* first = MakePlatform(Vec3(0.f, 0.f, 8.f), RED);
  Platform* other = MakePlatform(Vec3(4.f, 0.f, 20.f), RED);
  for (Platform* p : {first, other}) {
    p->PlayerColorForward = RED;
    p->InitPlatform();
    p->canEnableFever = true;
  }
  // Keeps the ball well away from both letters while the three frames of the item routine pass, so
  // nothing is collected early.
  ball->transform().SetPosition(Vec3(0.f, 0.f, -10.f));
  Step(3);
  for (Platform* p : {first, other}) {
    ASSERT_TRUE(p->FEVER->gameObject().activeSelf());
    EXPECT_EQ(p->FEVER->worldLabel->text(), "F");
    EXPECT_EQ(p->FEVER->worldLabel->color(), ColorManager::GetColor(RED));
    EXPECT_FALSE(p->Diamond->activeSelf());
    EXPECT_FALSE(p->spritePerfect->gameObject().activeSelf());
  }

  // Just over a unit away: nothing; just under: collected, with a heavy haptic.
  const Vec3 letter = first->FEVER->transform().position();
  ball->transform().SetPosition(letter + Vec3(0.f, 0.f, -1.01f));
  Step();
  EXPECT_EQ(gm->feverCount, 0);
  ball->transform().SetPosition(letter + Vec3(0.f, 0.f, -0.99f));
  Step();
  EXPECT_EQ(gm->feverCount, 1);
  EXPECT_FALSE(first->FEVER->gameObject().activeSelf());
  EXPECT_EQ(HapticCount(HapticKind::HeavyImpact), 1);

  // The letter still on the track shrinks away and comes back at half size showing the next one.
  StepSeconds(0.25);
  EXPECT_LT(other->FEVER->transform().localScale().x, 0.1f);
  EXPECT_EQ(other->FEVER->worldLabel->text(), "F");
  StepSeconds(0.1);
  EXPECT_EQ(other->FEVER->worldLabel->text(), "E");
  StepSeconds(0.3);
  EXPECT_NEAR(other->FEVER->transform().localScale().x, 0.5f, 1e-3f);

  // Fever on: letters go away and are not shown by the item routine.
  EventManager::onFeverStart->Raise();
  EXPECT_FALSE(other->FEVER->gameObject().activeSelf());
}

TEST_F(PlatformTest, ReloadResetLeavesNothingOfAPlatformMidEffect) {
  PoolManager* pool = MakePool();
  // Taken from the pool, not built by hand, so that the reset has a pool to send it back to.
  Platform* p = pool->SpawnPlatform();
  p->gameObject().SetActive(true);
  p->color(RED);
  p->InitPlatform();
  Step();  // first active frame: subscribed to the reload notifications
  p->Diamond->SetActive(true);
  p->DOJumpEffect(2);
  p->DOSpriteColorRed();
  // Together with the ring and the red mark, this leaves several tweens half done. One that
  // survived the reset would go on changing a platform already back in the pool.
  engine::DOScale(p->transform(), 2.f, 1.f);
  Step();

  EventManager::onSceneWillLoad->Raise();

  EXPECT_FALSE(p->gameObject().activeSelf());
  EXPECT_EQ(p->transform().parent(), &pool->transform());
  EXPECT_EQ(p->m_renderer->sharedMaterial(), nullptr);
  EXPECT_FALSE(p->Diamond->activeSelf());
  EXPECT_FALSE(p->splashParticles->gameObject().activeSelf());
  EXPECT_FALSE(p->jumpEffectTransform->gameObject().activeSelf());
  EXPECT_EQ(p->jumpEffectTransform->localScale(), Vec3(1.f, 0.1f, 1.f));
  EXPECT_EQ(p->transform().localScale(), Vec3(1.f));
  EXPECT_EQ(p->spritePerfect->transform().localScale(), Vec3(1.f));
  EXPECT_EQ(tweens().activeCount(), 0);
  EXPECT_FALSE(EventManager::onFeverStart->Contains(p, &Platform::OnFeverStart));
}

TEST_F(PlatformTest, PerfectMarkShiftsSidewaysFromLevelTwo) {
  struct Case {
    int level;
    bool shifted;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{40, true}}) {
    SCOPED_TRACE(c.level);
    gm->CURRENT_LEVEL = c.level;
    Platform* p = MakePlatform(Vec3(0.f, 0.f, 8.f), RED);
    engine::Transform& mark = p->spritePerfect->transform();
    mark.SetLocalPosition(Vec3(0.3f, -0.5f, 0.f));  // where the template put it
    auto* perfect = mark.gameObject().GetComponent<SpritePerfect>();
    mark.gameObject().SetActive(true);

    // The level is held to at least 1, so level 0 counts as 1 and is not shifted either.
    EXPECT_EQ(perfect->level, std::max(1, c.level));
    EXPECT_LE(std::abs(perfect->decal.x), 0.8f);
    if (c.shifted) {
      EXPECT_EQ(mark.localPosition(), perfect->defaultLocalPosition + perfect->decal);
    } else {
      EXPECT_EQ(mark.localPosition(), Vec3(0.3f, -0.5f, 0.f));
    }
  }
}

// Uses no fixture, so no run controller is created. The level then stays at 0, a value that is not
// seen when a controller exists, because it is raised to at least 1 there.
TEST(SpritePerfectAlone, DoesNothingWithoutARunController) {
  game::ResetStatics();
  engine::World world;
  GameObject& o = GameObject::Create("Mark");
  // Off while the component is added and placed, so that turning the object on comes last, as it
  // does for a platform's mark.
  o.SetActive(false);
  auto* perfect = o.AddComponent<SpritePerfect>();
  o.transform().SetLocalPosition(Vec3(1.f, 2.f, 3.f));
  o.SetActive(true);
  EXPECT_EQ(perfect->level, 0);
  EXPECT_EQ(o.transform().localPosition(), Vec3(1.f, 2.f, 3.f));
}

}  // namespace
}  // namespace game::testing
