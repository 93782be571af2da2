// The beat of a level and the swipe steering.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <optional>

#include "RunFixture.h"
#include "engine/input/GestureSource.h"
#include "engine/time/Time.h"
#include "game/persistence/ProgressKeys.h"

namespace game {
namespace {

class RhythmTest : public testing::RunFixture {
 protected:
  // A touch that becomes a swipe at `at` (it goes down 20 px to the left of it).
  void SwipeStart(engine::Vec2 at) {
    world().gestures().Feed(engine::TouchPhase::Began, 0, at - engine::Vec2(20.f, 0.f));
    world().gestures().Feed(engine::TouchPhase::Moved, 0, at);
    Step();
  }
  void MoveFinger(engine::Vec2 to) {
    world().gestures().Feed(engine::TouchPhase::Moved, 0, to);
    Step();
  }
  void Lift(engine::Vec2 at) {
    world().gestures().Feed(engine::TouchPhase::Ended, 0, at);
    Step();
  }
};

TEST_F(RhythmTest, CreationReadsTheLevelAndSetsItsBeat) {
  withPool = false;
  struct Case {
    std::optional<int> stored;
    int level;
    float beat;  // seconds a hop: max(0.5, 0.7 - level / 150)
  };
  const Case cases[] = {
      {std::nullopt, 1, 0.693333f},  // 0.7 - 1/150 = 0.7 - 0.006667
      {1, 1, 0.693333f},
      {0, 1, 0.693333f},
      {-3, 1, 0.693333f},
      {INT_MIN, 1, 0.693333f},
      {7, 7, 0.653333f},         // 0.7 - 7/150 = 0.7 - 0.046667
      {30, 30, 0.5f},            // 0.7 - 30/150 = 0.5, the floor
      {INT_MAX, INT_MAX, 0.5f},  // 0.7 - 2147483647/150 is far below the floor
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? *c.stored : -999);
    prefs().DeleteKey(ProgressKeys::kCurrentLevel);
    if (c.stored) prefs().SetInt(ProgressKeys::kCurrentLevel, *c.stored);
    Load();  // replaces the previous run controller at once
    EXPECT_EQ(gm->CURRENT_LEVEL, c.level);
    EXPECT_NEAR(gm->speedBounceInSeconds, c.beat, 1e-5f);
    EXPECT_FLOAT_EQ(gm->m_speedBounceInSecondes_default, gm->speedBounceInSeconds);
    EXPECT_FLOAT_EQ(gm->ratioSpeed(), 1.f);
    EXPECT_TRUE(gm->isGameOver);
    EXPECT_FALSE(gm->gameIsStarted);
  }
}

TEST_F(RhythmTest, BeatShrinksWithTheBallsProgress) {
  withPool = false;
  Load();
  ASSERT_EQ(gm->CURRENT_LEVEL, 1);
  // Level 1: the beat starts at 0.7 - 1/150 = 0.693333 s and ends at 0.6 - 1/150 = 0.593333 s.
  const float start = 0.693333f;
  const float end = 0.593333f;

  // The finish is not known yet: the beat stays at the level's start.
  player->transform().SetPosition({0.f, 0.f, 50.f});
  gm->targetPosZ = std::numeric_limits<float>::infinity();
  gm->Update();
  EXPECT_NEAR(gm->speedBounceInSeconds, start, 1e-5f);

  gm->targetPosZ = 60.f;
  struct Case {
    float z;
    float beat;
  };
  // Half way to the finish (z 30 of 60), half way between the two: (0.693333 + 0.593333) / 2.
  for (const Case& c : {Case{0.f, start}, Case{30.f, 0.643333f}, Case{60.f, end}, Case{200.f, end},
                        Case{-8.f, start}}) {
    SCOPED_TRACE(c.z);
    player->transform().SetPosition({0.f, 0.f, c.z});
    gm->Update();
    EXPECT_NEAR(gm->speedBounceInSeconds, c.beat, 1e-5f);
    EXPECT_NEAR(gm->m_speedBounceInSecondes_max, end, 1e-5f);
  }
  player->transform().SetPosition({0.f, 0.f, 60.f});
  gm->Update();
  EXPECT_NEAR(gm->ratioSpeed(), 0.8558f, 1e-3f);
}

TEST_F(RhythmTest, TimedBeatTweenRunsOnGameTimeExceptInTheFlatRace) {
  withPool = false;
  tune = [](GameManager& g) { g.timeToMaxSpeed = 10.f; };
  Load();
  Step();
  // Level 1 starts at 0.7 - 1/150 = 0.693333 s a hop and ends at 0.6 - 1/150 = 0.593333 s.
  const float start = 0.693333f;

  gm->DOSpeedBounce();
  StepSeconds(5.0);
  // Half of the 10 s tween: (0.693333 + 0.593333) / 2.
  EXPECT_NEAR(gm->speedBounceInSeconds, 0.643333f, 0.01f);
  StepSeconds(6.0);
  // Done: the per-frame beat (ball at the start) is all that writes now.
  EXPECT_NEAR(gm->speedBounceInSeconds, start, 1e-5f);

  GameManager::isRaceMode = true;  // with the flat switch: combos drive the beat instead
  gm->DOSpeedBounce();
  StepSeconds(5.0);
  EXPECT_NEAR(gm->speedBounceInSeconds, start, 1e-5f);
}

TEST_F(RhythmTest, ScreenInchReadsTheScreen) {
  withPool = false;
  Load();
  world().screen().SetSize(1380, 2000);
  world().screen().SetDpi(200.f);
  gm->ScreenInch();
  EXPECT_NEAR(gm->width, 6.9f, 1e-5f);
  EXPECT_NEAR(gm->ratioWidth, 3.f, 1e-5f);

  world().screen().SetDpi(0.f);
  gm->ScreenInch();
  EXPECT_FLOAT_EQ(gm->ratioWidth, 4.f);
  EXPECT_TRUE(std::isfinite(gm->width));
}

TEST_F(RhythmTest, FirstSwipeMeasuresTheScreenAndStartsPlayLaterOnesOnlySteer) {
  Load();
  Step();  // start routine: track laid, handlers registered
  engine::GestureSource& gestures = world().gestures();
  EXPECT_EQ(gestures.onSwipeStart.Count(), 1u);
  EXPECT_EQ(gestures.onSwipe.Count(), 1u);
  EXPECT_EQ(gestures.onSwipeEnd.Count(), 1u);

  int starts = 0;
  int tag = 0;
  EventManager::onGameStart->Add(this, &tag, [&starts] { ++starts; });
  std::vector<std::pair<engine::Vec3, float>> touches;
  EventManager::onTouch->Add(
      this, &tag, [&touches](engine::Vec3 v, float gain) { touches.emplace_back(v, gain); });

  // Before play a movement report is ignored.
  gm->OnSwipe({900.f, 900.f});
  EXPECT_TRUE(touches.empty());

  SwipeStart({500.f, 900.f});
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(gm->gameIsStarted);
  EXPECT_FALSE(gm->isGameOver);
  EXPECT_EQ(gm->startPosition, engine::Vec2(500.f, 900.f));
  // One pixel at the ball's depth, worked out from the camera's view.
  const float viewWidth =
      2.f * gm->zDist * std::tan(glm::radians(camera->fieldOfView() / 2.f)) * camera->aspect();
  EXPECT_NEAR(gm->ratioScreenToWorldX, viewWidth / static_cast<float>(camera->pixelWidth()), 1e-5f);

  // 100 px to the right at 0.02 units per pixel and gain 2: the ball goes 4 units right.
  gm->ratioScreenToWorldX = 0.02f;
  gm->ratioWidth = 2.f;
  const float x0 = player->transform().position().x;
  MoveFinger({600.f, 900.f});
  ASSERT_EQ(touches.size(), 1u);
  EXPECT_NEAR(touches[0].first.x, 2.f, 1e-5f);
  EXPECT_FLOAT_EQ(touches[0].first.z, 0.f);
  EXPECT_FLOAT_EQ(touches[0].second, 2.f);
  EXPECT_NEAR(player->transform().position().x - x0, 4.f, 1e-4f);
  EXPECT_EQ(gm->deltaPosition, touches[0].first);
  Lift({600.f, 900.f});

  // A second swipe in the same run neither measures again nor starts again.
  SwipeStart({100.f, 300.f});
  EXPECT_EQ(starts, 1);
  EXPECT_FLOAT_EQ(gm->ratioScreenToWorldX, 0.02f);
  EXPECT_EQ(gm->startPosition, engine::Vec2(100.f, 300.f));
  // Steering is relative to where this finger started.
  MoveFinger({50.f, 310.f});
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_NEAR(touches[1].first.x, -1.f, 1e-5f);
  EXPECT_NEAR(touches[1].first.y, 0.2f, 1e-5f);

  EventManager::onGameStart->Remove(this, &tag);
  EventManager::onTouch->Remove(this, &tag);
}

}  // namespace
}  // namespace game
