// One run from the scene's creation to its end and the reload: what is read and set up at
// creation, what the start routine lays out, the three ways a run ends with their timing, the SDK
// reports, and the teardown.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "RunFixture.h"
#include "engine/input/GestureSource.h"
#include "engine/render/Glow.h"
#include "engine/services/Haptics.h"
#include "engine/services/Log.h"
#include "engine/time/Time.h"
#include "game/persistence/ProgressKeys.h"
#include "game/services/DataFolder.h"
#include "game/services/Quillo.h"

namespace game {
namespace {

// Builds the game scene, calls the run controller's handlers directly and steps frames or seconds
// to see what a run changes in the clock, the store, the gesture handlers and the events. Load
// applies the `tune` hook to the new controller, so a test sets its prefabs and switches there
// beforehand. One further frame runs the start routine, and only then can a swipe start play.
// Counters on the hub's events and the JSON lines in `reports` record what the run announced.
// Endings are checked by stepping to just before and just past the expected moment.
class LifecycleTest : public testing::RunFixture {
 protected:
  // The observer captures this fixture and fills `reports`, so TearDown has to clear it before the
  // fixture goes away. A test that assigns its own `tune` replaces this one and must set the SDK
  // prefab again if it needs it.
  void SetUp() override {
    DataFolder::Set(::testing::TempDir() + "prismhop-run-tests");
    Quillo::observer = [this](const nlohmann::json& line) { reports.push_back(line); };
    tune = [](GameManager& g) { g.quilloPrefab = templates::Quillo(); };
  }
  // Each Remove repeats the owner and counter address given to Add, which together identify the
  // handler. Tests that call Load alone never added them, so removal also has to work for a pair
  // that is not registered. The listeners go before the base teardown.
  void TearDown() override {
    Quillo::observer = nullptr;
    EventManager::onGameOver->Remove(this, &gameOvers);
    EventManager::onSceneWillLoad->Remove(this, &willLoads);
    EventManager::onGetFever->Remove(this, &getFevers);
    RunFixture::TearDown();
    DataFolder::Clear();
  }

  // The scene, with counters on the events its hub creates (the first load makes new ones).
  void LoadAndListen() {
    Load();
    EventManager::onGameOver->Add(this, &gameOvers, [this] { ++gameOvers; });
    EventManager::onSceneWillLoad->Add(this, &willLoads, [this] { ++willLoads; });
    EventManager::onGetFever->Add(this, &getFevers, [this] { ++getFevers; });
  }

  // Scene, first frame (start routine) and the first swipe, so play is on.
  void StartPlaying() {
    // The order matters: listeners need the events made by the load, and the frame lets the start
    // routine lay the track before the swipe handler is called.
    LoadAndListen();
    Step();
    gm->OnSwipeStart({500.f, 900.f});
    ASSERT_TRUE(gm->gameIsStarted);
  }

  float timeScale() { return world().time().timeScale(); }
  int haptic(engine::HapticKind kind) { return world().services().haptics().count(kind); }

  std::vector<nlohmann::json> reports;
  int gameOvers = 0;
  int willLoads = 0;
  int getFevers = 0;
};

TEST_F(LifecycleTest, CreationReadsTheStoreAndPreparesTheRun) {
  prefs().SetInt(ProgressKeys::kDiamonds, 5);
  prefs().SetInt(ProgressKeys::kNumberOfLose, 3);
  engine::Glow* glow = nullptr;
  engine::GameObject* speed = nullptr;
  engine::TextLabel* fever = nullptr;
  // The objects are made inside the hook so the controller already holds them when its creation
  // code runs. The pointers are captured by reference and are therefore filled in only once Load
  // has run.
  tune = [&](GameManager& g) {
    g.quilloPrefab = templates::Quillo();
    glow = engine::GameObject::Create("RaceGlow").AddComponent<engine::Glow>();
    speed = &engine::GameObject::Create("SpeedParticle");
    fever = engine::GameObject::Create("Fever").AddComponent<engine::TextLabel>();
    // Starting from 2 makes the reset to 1 visible, just as the stopped clock below shows that
    // creation sets the time scale back to 1.
    fever->transform().SetLocalScale(engine::Vec3(2.f));
    g.glowEffect = glow;
    g.speedParticle = speed;
    g.feverText = fever;
  };
  world().time().SetTimeScale(0.f);
  Load();

  EXPECT_EQ(GameManager::instance.get(), gm);
  EXPECT_EQ(gm->diamondCount(), 5);
  EXPECT_EQ(diamondLabel->text(), "5");
  EXPECT_EQ(gm->NUMBER_OF_LOSE, 3);
  EXPECT_FALSE(glow->enabled());  // only the race glows
  EXPECT_FALSE(speed->activeSelf());
  EXPECT_EQ(fever->transform().localScale(), engine::Vec3(1.f));
  EXPECT_TRUE(gm->isGameOver);
  EXPECT_FALSE(gm->gameIsStarted);
  EXPECT_FLOAT_EQ(timeScale(), 1.f);
  EXPECT_EQ(gm->numOfRacer, 0);
  EXPECT_TRUE(gm->listBots.empty());
  EXPECT_NEAR(gm->zDist,
              glm::distance(player->transform().position(), camera->transform().position()), 1e-4f);
  // The SDK object is made once per process and survives the reload.
  ASSERT_TRUE(Quillo::instance);
  Quillo* sdk = Quillo::instance.get();
  Load();
  EXPECT_EQ(Quillo::instance.get(), sdk);
  EXPECT_EQ(world().scenes().FindAll<Quillo>().size(), 1u);
}

TEST_F(LifecycleTest, StartRoutineLaysTheFirstGateInTheBallsColourAndWaits) {
  LoadAndListen();
  // Copied before the first frame because the start routine reorders the list in place. Both
  // copies are sorted below, so the check covers the set of words and not their order.
  const std::vector<std::string> words = gm->perfectMessages;
  Step();

  ASSERT_NE(gm->startSwicther, nullptr);
  EXPECT_EQ(gm->startSwicther->switcherBeforeMe, nullptr);
  EXPECT_EQ(player->color(), gm->startSwicther->m_color);
  EXPECT_EQ(gm->startSwicther->transform().localPosition(), engine::Vec3(0.f));
  EXPECT_FLOAT_EQ(gm->targetPosZ, 60.f);  // level 1: 1 × 4 × 15
  EXPECT_EQ(getFevers, 1);
  EXPECT_FALSE(gm->gameIsStarted);
  EXPECT_TRUE(gm->isGameOver);
  std::vector<std::string> a = words, b = gm->perfectMessages;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);  // shuffled, same words

  // It waits: frames go by and nothing starts.
  Step(30);
  EXPECT_FALSE(gm->gameIsStarted);
  EXPECT_TRUE(reports.empty());
}

TEST_F(LifecycleTest, FallEndsTheRunAfterOnePointThreeSecondsOfRealTime) {
  // A nonzero score is stored so that the later 0 proves a reset; reading it back with -1 as
  // default also tells a written 0 from a missing key.
  prefs().SetInt(ProgressKeys::kLastScore, 12);
  prefs().SetInt(ProgressKeys::kDiamonds, 2);
  StartPlaying();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["call"], "OnGameStarted");
  EXPECT_EQ(reports[0]["level"], GameManager::FormatLevel(gm->level));
  EXPECT_EQ(prefs().GetInt(ProgressKeys::kGameCount, 0),
            0);  // no bridge in this scene: no count, no crash

  world().services().log().StartCapture();
  // One diamond on top of the stored 2 gives the 3 expected in the store after the run has ended.
  gm->AddDiamond();
  gm->GameOverFall();
  const auto& lines = world().services().log().captured();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "game over Fall"), lines.end());
  world().services().log().StopCapture();

  EXPECT_EQ(haptic(engine::HapticKind::Failure), 1);
  EXPECT_FLOAT_EQ(timeScale(), 0.f);
  EXPECT_EQ(prefs().GetInt(ProgressKeys::kLastScore, -1), 0);
  // Swipe start and movement are unhooked at once, so no input can steer or restart during the
  // wait; the swipe-end handler stays registered.
  EXPECT_EQ(world().gestures().onSwipeStart.Count(), 0u);
  EXPECT_EQ(world().gestures().onSwipe.Count(), 0u);
  EXPECT_EQ(world().gestures().onSwipeEnd.Count(), 1u);
  EXPECT_FALSE(player->tweenerMoveZ.IsActive());

  // The game clock stands at 0, so the delay must run on real time. The steps bracket it: 1.25 s
  // is short of 1.3 s, and 1.25 + 0.1 = 1.35 s is past it. The game-over flag turns true only with
  // the event.
  StepSeconds(1.25);
  EXPECT_EQ(gameOvers, 0);
  EXPECT_FALSE(gm->isGameOver);
  StepSeconds(0.1);
  EXPECT_EQ(gameOvers, 1);
  EXPECT_TRUE(gm->isGameOver);
  EXPECT_FLOAT_EQ(timeScale(), 1.f);
  EXPECT_EQ(prefs().GetInt(ProgressKeys::kDiamonds, 0), 3);
  // The ball dropped to -5 and shrank away.
  EXPECT_NEAR(player->transform().position().y, -5.f, 1e-4f);
  EXPECT_EQ(player->transform().localScale(), engine::Vec3(0.f));
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1]["call"], "OnGameFinished");
  EXPECT_EQ(reports[1]["completion"], false);
  // Without the reload switch nothing more happens.
  StepSeconds(3.0);
  EXPECT_EQ(willLoads, 0);
  EXPECT_EQ(builds, 1);
}

TEST_F(LifecycleTest, WrongColourShakesTheCameraForOneSecondThenEnds) {
  StartPlaying();
  // Kept to show both halves of the shake: the camera is off this spot at 0.5 s and exactly back
  // on it at the end. The end itself lies between 0.5 + 0.45 = 0.95 s and 1.05 s.
  const engine::Vec3 cameraAt = camera->transform().localPosition();
  gm->GameOverWrongColor(nullptr);
  EXPECT_FLOAT_EQ(timeScale(), 0.f);
  EXPECT_EQ(prefs().GetInt(ProgressKeys::kLastScore, -1), 0);
  StepSeconds(0.5);
  EXPECT_NE(camera->transform().localPosition(), cameraAt);
  StepSeconds(0.45);
  EXPECT_EQ(gameOvers, 0);
  StepSeconds(0.1);
  EXPECT_EQ(gameOvers, 1);
  EXPECT_FLOAT_EQ(timeScale(), 1.f);
  EXPECT_EQ(camera->transform().localPosition(), cameraAt);
}

TEST_F(LifecycleTest, RaceRunsKeepTheCarriedScoreOnAGameOver) {
  StartPlaying();
  // The flag is raised after play has begun, so it is the game over that sees it. Outside a race
  // the same call writes 0 over the last score; here the 12 stays.
  GameManager::isRaceMode = true;
  prefs().SetInt(ProgressKeys::kLastScore, 12);
  gm->GameOverWrongColor(nullptr);
  EXPECT_EQ(prefs().GetInt(ProgressKeys::kLastScore, -1), 12);
}

TEST_F(LifecycleTest, SuccessReportsTwiceAndEndsTwoSecondsLater) {
  StartPlaying();
  gm->OnSuccess();
  EXPECT_TRUE(gm->raceIsDone);
  EXPECT_FLOAT_EQ(timeScale(), 0.f);
  EXPECT_EQ(haptic(engine::HapticKind::Success), 1);
  // The first report is from the start of play and the second from the success. The end step adds
  // a third with completion false but the same score and level.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1]["completion"], true);
  EXPECT_EQ(world().gestures().onSwipe.Count(), 0u);

  // Brackets the two seconds: nothing at 1.9 s, ended by 1.9 + 0.15 = 2.05 s.
  StepSeconds(1.9);
  EXPECT_EQ(gameOvers, 0);
  StepSeconds(0.15);
  EXPECT_EQ(gameOvers, 1);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[2]["completion"], false);
  EXPECT_EQ(reports[2]["score"], reports[1]["score"]);
  EXPECT_EQ(reports[2]["level"], reports[1]["level"]);
  EXPECT_FLOAT_EQ(timeScale(), 1.f);
}

TEST_F(LifecycleTest, EndStepReloadsTheSceneWhenAsked) {
  // This switch makes the end step go on to a reload; without it the run stops at the game-over
  // event and the scene is built only once.
  tune = [](GameManager& g) { g.doGameOver = true; };
  StartPlaying();
  GameManager* first = gm;
  Player* firstBall = player;
  gm->GameOverWrongColor(nullptr);
  StepSeconds(1.05);
  ASSERT_EQ(gameOvers, 1);
  Step(2);  // the background load reaches 0.9
  EXPECT_EQ(willLoads, 1);
  // The store has no unsaved changes by the time the coming load is announced.
  EXPECT_FALSE(prefs().dirty());
  EXPECT_EQ(builds, 1);

  // The old scene stays up for about a second after the announcement: still there after 0.9 s,
  // replaced by 0.9 + 0.2 = 1.1 s. The old ball may be read here only because no second build has
  // happened yet.
  StepSeconds(0.9);
  EXPECT_EQ(builds, 1);
  EXPECT_TRUE(firstBall->gameObject().activeSelf());
  StepSeconds(0.2);
  EXPECT_EQ(builds, 2);
  ASSERT_NE(gm, first);
  EXPECT_EQ(GameManager::instance.get(), gm);
  EXPECT_FLOAT_EQ(timeScale(), 1.f);
  // The new controller needs its first frame, since its start routine lays the track and registers
  // the swipe handlers counted below.
  Step();
  // The old run controller left no handlers behind; the new one registered its own once.
  EXPECT_EQ(world().gestures().onSwipeStart.Count(), 1u);
  EXPECT_EQ(world().gestures().onSwipe.Count(), 1u);
  EXPECT_EQ(world().gestures().onSwipeEnd.Count(), 1u);
  EXPECT_TRUE(gm->isGameOver);
  EXPECT_FALSE(gm->gameIsStarted);
  EXPECT_EQ(gm->count > 0, true);  // the new run laid its own track
  EXPECT_EQ(willLoads, 1);
}

TEST_F(LifecycleTest, TeardownPutsTimeBackAndDropsTheFeverListener) {
  Load();
  Step();
  // Leaves the state of a run cut off in mid-fever: clock stopped, fever on, and a bounce listener
  // bound to the controller. Destroying the controller has to undo it, or the clock would stay at
  // 0 and the event would keep a handler to a dead object.
  world().time().SetTimeScale(0.f);
  gm->isFeverMode = true;
  EventManager::onPlayerBounce->Add(gm, &GameManager::DOEndFeverMode);
  engine::Destroy(&gm->gameObject());
  Step();
  EXPECT_FLOAT_EQ(timeScale(), 1.f);
  EXPECT_FALSE(GameManager::instance);
  EXPECT_EQ(EventManager::onPlayerBounce->Count(), 0u);
  EXPECT_EQ(world().gestures().onSwipeEnd.Count(), 0u);
}

TEST_F(LifecycleTest, EndFeverRemovesItselfFromTheBounceEvent) {
  Load();
  EventManager::onPlayerBounce->Add(gm, &GameManager::DOEndFeverMode);
  // The handler removes itself while the event is still raising, so the event must cope with its
  // list changing during the call.
  EventManager::onPlayerBounce->Raise();
  EXPECT_FALSE(EventManager::onPlayerBounce->Contains(gm, &GameManager::DOEndFeverMode));
}

}  // namespace
}  // namespace game
