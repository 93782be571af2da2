// Whole runs of the authored game, played through the real touch input, headless.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/headless/HeadlessGame.h"
#include "engine/core/World.h"
#include "engine/input/GestureSource.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/FilePrefsBackend.h"
#include "engine/services/Log.h"
#include "engine/services/Prefs.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/Player.h"
#include "game/core/EventManager.h"
#include "game/core/StaticReset.h"
#include "game/core/Trace.h"
#include "game/run/GameManager.h"
#include "game/scene/GameScene.h"
#include "game/services/DataFolder.h"
#include "game/services/Quillo.h"
#include "game/track/Platform.h"
#include "game/track/PoolManager.h"
#include "game/track/Switcher.h"
#include "game/ui/MenuManager.h"

namespace {

namespace fs = std::filesystem;
using Record = nlohmann::ordered_json;
using prismhop::AutopilotKind;
using prismhop::HeadlessGame;
using prismhop::HeadlessOptions;
using prismhop::RunReport;

// A data folder of its own per test.
class TempDataDir {
 public:
  TempDataDir() {
    path_ = fs::temp_directory_path() /
            ("prismhop-e2e-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDataDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
    game::DataFolder::Clear();
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::vector<Record> ReadTrace(const fs::path& file) {
  std::vector<Record> records;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) records.push_back(Record::parse(line));
  return records;
}

HeadlessOptions Options(const TempDataDir& dir, AutopilotKind pilot) {
  HeadlessOptions o;
  o.dataDir = dir.path().string();
  o.autopilot = pilot;
  o.tracePath = (dir.path() / "trace.jsonl").string();
  return o;
}

// Every combination of the switches starts and plays, under the switches asked for from the first
// scene load on; the trace's first record and every run line name them.
TEST(HeadlessRun, EverySwitchCombinationPlaysUnderTheSwitchesItNames) {
  for (int bits = 0; bits < 8; ++bits) {
    const game::Variant variant{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    SCOPED_TRACE(variant.Describe());
    TempDataDir dir;
    HeadlessOptions o = Options(dir, AutopilotKind::Random);
    o.runs = 1;
    o.variant = variant;
    std::optional<game::Variant> playedUnder;
    HeadlessGame game(o);
    game.onRunEnd = [&](const RunReport&, engine::World&) {
      playedUnder = game::GameManager::CurrentVariant();
    };
    std::ostringstream out, err;
    ASSERT_EQ(game.Run(out, err), 0) << err.str();
    EXPECT_EQ(playedUnder, variant);
    EXPECT_NE(out.str().find("(" + variant.Describe() + ")\n"), std::string::npos) << out.str();
    const auto trace = ReadTrace(dir.path() / "trace.jsonl");
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace[0], (Record{{"ev", "session"},
                                {"flat", variant.flat},
                                {"race", variant.race},
                                {"movePlatform", variant.movePlatform},
                                {"seed", 1}}));
  }
}

// The listeners the game's events and the gesture source hold, but for the scene-load ones (a
// pooled piece subscribes to those the first time it is used, and stays subscribed).
std::size_t RunListeners(engine::World& w) {
  std::size_t n = 0;
  for (const auto& e : {game::EventManager::onGameOver, game::EventManager::onGameStart,
                        game::EventManager::onGetFever, game::EventManager::onFeverStart,
                        game::EventManager::onFeverEnd, game::EventManager::onPlayerBounce})
    n += e->Count();
  n += game::EventManager::onTouch->Count() + game::EventManager::onUpdateCamera->Count();
  const engine::GestureSource& g = w.gestures();
  return n + g.onTouchStart.Count() + g.onSwipeStart.Count() + g.onSwipe.Count() +
         g.onSwipeEnd.Count();
}

// Twenty runs of level 1 with the random and the safe autopilots under each combination of the
// switches: nothing crashes (or trips a sanitizer), and no run leaves a listener behind.
class SwitchCombination : public testing::TestWithParam<int> {};

TEST_P(SwitchCombination, PlaysTwentyRunsWithEachAutopilotWithoutLeavingListenersBehind) {
  const int bits = GetParam();
  const game::Variant variant{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
  for (AutopilotKind pilot : {AutopilotKind::Random, AutopilotKind::Safe}) {
    SCOPED_TRACE(std::string(prismhop::ToString(pilot)) + ", " + variant.Describe());
    TempDataDir dir;
    HeadlessOptions o = Options(dir, pilot);
    o.tracePath.clear();
    o.runs = 20;
    o.variant = variant;
    HeadlessGame game(o);
    std::vector<std::size_t> listeners;
    int ended = 0;
    game.onRunEnd = [&](const RunReport& r, engine::World& w) {
      ++ended;
      EXPECT_TRUE(r.result == "success" || r.result == "fall" || r.result == "wrong_color")
          << r.result;
      listeners.push_back(RunListeners(w));
      // Scene-load listeners: at most the pooled pieces', the pool's own and a few singletons'.
      const game::PoolManager* pool = game::PoolManager::instance.get();
      ASSERT_TRUE(pool);
      const std::size_t pooled = pool->platforms.size() + pool->platformSwitchers.size() +
                                 pool->textScores.size() + pool->explosionParticles.size();
      EXPECT_LE(game::EventManager::onSceneWillLoad->Count(), pooled);
      EXPECT_LE(w.scenes().sceneLoaded.Count(), pooled + 8);
      // Every run plays level 1: a completed level does not make the next run longer.
      w.services().prefs().SetInt("CURRENT_LEVEL", 1);
    };
    std::ostringstream out, err;
    ASSERT_EQ(game.Run(out, err), 0) << err.str();
    EXPECT_EQ(ended, 20);
    for (std::size_t i = 1; i < listeners.size(); ++i)
      EXPECT_EQ(listeners[i], listeners[0]) << "listeners after run " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, SwitchCombination, testing::Range(0, 8));

// With the track moving under the ball, the ball never leaves the middle and the landings are
// still judged on the pieces where they are drawn: the safe autopilot completes its levels.
TEST(HeadlessRun, TheMovingTrackCarriesTheRightPiecesUnderABallThatStaysPut) {
  TempDataDir dir;
  HeadlessOptions o = Options(dir, AutopilotKind::Safe);
  o.levels = 2;
  o.variant.movePlatform = true;
  HeadlessGame game(o);
  std::vector<RunReport> reports;
  game.onRunEnd = [&](const RunReport& r, engine::World&) { reports.push_back(r); };
  std::ostringstream out, err;
  ASSERT_EQ(game.Run(out, err), 0) << err.str();
  ASSERT_EQ(reports.size(), 2u) << out.str();
  for (const RunReport& r : reports) EXPECT_EQ(r.result, "success");
  std::set<double> trackX;
  double farthest = 0.0;  // the ball's distance from the middle at a landing
  for (const auto& r : ReadTrace(dir.path() / "trace.jsonl")) {
    if (r["ev"] != "landing") continue;
    farthest = std::max(farthest, std::abs(r["x"].get<double>()));
    trackX.insert(r["trackX"].get<double>());
  }
  EXPECT_LT(farthest, 1e-6);
  EXPECT_GE(trackX.size(), 3u) << "the track went left and right";
}

// A race of two levels: 3 and then 7 bots, none of which ends a run; the places are recounted as
// the racers hop, a bot at the level's end leaves the count with its last place while the others
// count on from the finished bots, and once the level is completed nothing is recounted.
TEST(HeadlessRun, ARaceCountsEveryRacersPlaceUntilTheLevelIsCompleted) {
  TempDataDir dir;
  HeadlessOptions o = Options(dir, AutopilotKind::Safe);
  o.levels = 2;
  o.variant.race = true;
  HeadlessGame game(o);
  std::vector<RunReport> reports;
  game.onRunEnd = [&](const RunReport& r, engine::World&) { reports.push_back(r); };
  std::ostringstream out, err;
  ASSERT_EQ(game.Run(out, err), 0) << err.str();
  ASSERT_EQ(reports.size(), 2u) << out.str();
  for (const RunReport& r : reports) {
    EXPECT_EQ(r.result, "success");
    EXPECT_GE(r.rank, 1);
    EXPECT_LE(r.rank, r.racers);
    EXPECT_NE(out.str().find(" rank " + std::to_string(r.rank) + " of " + std::to_string(r.racers) +
                             " ("),
              std::string::npos)
        << out.str();
  }
  EXPECT_EQ(reports[0].racers, 4);
  EXPECT_EQ(reports[1].racers, 8);

  std::vector<int> botsPerRun;  // the next level's scene is built as the last run ends
  int bots = 0, rankEvents = 0, finishedBots = 0;
  std::set<std::string> finished;
  bool completed = false;
  for (const auto& r : ReadTrace(dir.path() / "trace.jsonl")) {
    const std::string ev = r["ev"];
    if (ev == "bot") {
      if (r["name"] == "Bot(0)") {
        if (bots) botsPerRun.push_back(bots);
        bots = 0;
        finished.clear();
        completed = false;
      }
      ++bots;
    } else if (ev == "botFinished") {
      finished.insert(r["name"]);
      ++finishedBots;
    } else if (ev == "landing" && r["result"] == "finish") {
      completed = true;
    } else if (ev == "landing") {
      EXPECT_NE(r["result"], "fall");
      EXPECT_NE(r["result"], "wrong_color");
    } else if (ev == "rank") {
      ++rankEvents;
      EXPECT_FALSE(completed) << "recounted after the level was completed, frame " << r["frame"];
      // The racers still counted hold the places after the finished bots', one each.
      std::vector<int> places;
      for (const auto& [name, place] : r["ranks"].items()) {
        EXPECT_FALSE(finished.count(name)) << name << " finished but was recounted";
        places.push_back(place.get<int>());
      }
      std::sort(places.begin(), places.end());
      for (std::size_t i = 0; i < places.size(); ++i)
        EXPECT_EQ(places[i], static_cast<int>(finished.size() + i) + 1) << r.dump();
      EXPECT_EQ(places.size() + finished.size(), static_cast<std::size_t>(bots) + 1);
    }
  }
  botsPerRun.push_back(bots);
  ASSERT_GE(botsPerRun.size(), 2u);
  EXPECT_EQ(botsPerRun[0], 3);
  EXPECT_EQ(botsPerRun[1], 7);
  EXPECT_GT(rankEvents, 4);
  EXPECT_GT(finishedBots, 0) << "no bot reached the end of a level";
}

TEST(HeadlessRun, SafeLevelOneSucceedsAdvancesTheLevelAndCarriesTheScore) {
  TempDataDir dir;
  HeadlessOptions o = Options(dir, AutopilotKind::Safe);
  o.runs = 2;
  std::vector<RunReport> reports;
  int storedLevel = 0, lastScore = -1;
  HeadlessGame game(o);
  game.onRunEnd = [&](const RunReport& r, engine::World& w) {
    reports.push_back(r);
    if (reports.size() == 1) {
      storedLevel = w.services().prefs().GetInt("CURRENT_LEVEL", 1);
      lastScore = w.services().prefs().GetInt("LAST_SCORE", 0);
    }
  };
  std::ostringstream out, err;
  ASSERT_EQ(game.Run(out, err), 0) << err.str();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].result, "success");
  EXPECT_EQ(reports[0].level, 1);
  EXPECT_GT(reports[0].score, 0);
  EXPECT_EQ(storedLevel, 2);
  EXPECT_EQ(lastScore, reports[0].score);
  EXPECT_EQ(reports[1].level, 2);
  EXPECT_GE(reports[1].score, reports[0].score) << "the second level starts from the carried score";
  EXPECT_NE(out.str().find("run 1 level 1 result success score "), std::string::npos);

  // The track of level 1: gates on rows 0 and 15, fourteen full-colour rows between them.
  const auto trace = ReadTrace(dir.path() / "trace.jsonl");
  std::vector<Record> gates, platforms, sdk;
  for (const auto& r : trace) {
    if (r["ev"] == "prefs") break;
    if (r["ev"] == "gate") gates.push_back(r);
    if (r["ev"] == "platform") platforms.push_back(r);
    if (r["ev"] == "sdk") sdk.push_back(r);
  }
  ASSERT_EQ(gates.size(), 2u);
  EXPECT_EQ(gates[0]["kind"], "first");
  EXPECT_EQ(gates[1]["kind"], "finish");
  EXPECT_EQ(gates[1]["row"], 15);
  EXPECT_NE(gates[0]["color"], gates[1]["color"]);
  ASSERT_EQ(platforms.size(), 14u * 3u);
  for (const auto& p : platforms) {
    EXPECT_EQ(p["color"], gates[0]["color"]) << p.dump();
    if (p["row"].get<int>() <= 2) {
      EXPECT_TRUE(p["visible"].get<bool>()) << p.dump();
    }
  }
  // A success reports a start, a finish as complete, then the end step's finish two seconds later.
  ASSERT_EQ(sdk.size(), 3u);
  EXPECT_EQ(sdk[0]["call"], "OnGameStarted");
  EXPECT_EQ(sdk[1]["completion"], true);
  EXPECT_EQ(sdk[2]["completion"], false);
  EXPECT_EQ(sdk[1]["score"], sdk[2]["score"]);
}

// The beat quickens evenly with the distance covered: a hop lasts the period at its place in the
// level, whatever the timed beat tween writes in the same frames.
TEST(HeadlessRun, HopsShortenEvenlyWithProgressToTheLevelsFastestBeat) {
  struct Case {
    int level;
    double firstPeriod, lastPeriod;  // seconds, at the start and at the end of the level
    int lastHopFramesAtMost;
  };
  for (const Case c : {Case{1, 0.6933, 0.5933, 36}, Case{30, 0.5, 0.4, 25}}) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    TempDataDir dir;
    HeadlessOptions o = Options(dir, AutopilotKind::Safe);
    o.runs = 1;
    o.level = c.level;
    HeadlessGame game(o);
    std::ostringstream out, err;
    ASSERT_EQ(game.Run(out, err), 0) << err.str();

    std::vector<std::pair<float, int>> landings;  // (z, frame)
    float finishZ = 0.f;
    for (const auto& r : ReadTrace(dir.path() / "trace.jsonl")) {
      if (r["ev"] != "landing") continue;
      landings.emplace_back(r["z"].get<float>(), r["frame"].get<int>());
      if (r["result"] == "finish") finishZ = r["z"].get<float>();
    }
    ASSERT_GT(landings.size(), 10u);
    ASSERT_GT(finishZ, 0.f) << "the run reached the level's last gate";
    for (std::size_t i = 1; i < landings.size(); ++i) {
      const auto [z, frame] = landings[i];
      const int hop = frame - landings[i - 1].second;
      // The period at the middle of the hop, at 60 frames a second.
      const double progress = std::clamp((z - 2.0) / finishZ, 0.0, 1.0);
      const double expected = 60.0 * (c.firstPeriod + (c.lastPeriod - c.firstPeriod) * progress);
      EXPECT_NEAR(hop, expected, 1.5) << "hop ending at z " << z;
      if (i > 1) {
        EXPECT_LE(hop, landings[i - 1].second - landings[i - 2].second + 1) << "at z " << z;
      }
    }
    EXPECT_LE(landings.back().second - landings[landings.size() - 2].second, c.lastHopFramesAtMost);
  }
}

// Drives the authored game by hand: a finger that starts the run and then steers where told.
class ScriptedRun : public ::testing::Test {
 protected:
  void SetUp() override {
    game::ResetStatics();
    world_ = std::make_unique<engine::World>();
    game::DataFolder::Set(dir_.path());
    platform_ = std::make_unique<engine::HeadlessPlatform>(*world_);
    platform_->SetScreen(1080, 1920, 440.f);
    game::Trace::SetSink([this](const Record& r) {
      Record stamped = r;
      stamped["t"] = world_->time().realtimeSinceStartup();
      records_.push_back(stamped);
    });
  }
  void TearDown() override {
    game::Trace::SetSink(nullptr);
    platform_.reset();
    world_.reset();
  }
  void LoadAtLevel(int level) {
    world_->services().prefs().SetInt("CURRENT_LEVEL", level);
    game::GameScene::Load();
    platform_->RunFrames(10);
  }
  void StartPlay() {
    finger_ = {540.f, 600.f};
    platform_->TouchDown(finger_);
    platform_->RunFrame();
    finger_.y += 30.f;
    platform_->TouchMove(finger_);
    platform_->RunFrame();
    ASSERT_TRUE(game::GameManager::instance->gameIsStarted);
  }
  // Moves the ball sideways to world x through the finger.
  void SteerTo(float x) {
    game::GameManager& gm = *game::GameManager::instance;
    const float gain = gm.ratioScreenToWorldX * gm.ratioWidth;
    finger_.x += (x - gm.player->transform().position().x) / gain;
    platform_->TouchMove(finger_);
    platform_->RunFrame();
  }
  const Record* Find(const std::string& ev, const std::string& result = "") const {
    for (const auto& r : records_)
      if (r["ev"] == ev && (result.empty() || r.value("result", "") == result)) return &r;
    return nullptr;
  }

  TempDataDir dir_;
  std::unique_ptr<engine::World> world_;
  std::unique_ptr<engine::HeadlessPlatform> platform_;
  std::vector<Record> records_;
  engine::Vec2 finger_{0.f, 0.f};
};

TEST_F(ScriptedRun, SteeringOffTheTrackFallsAndEndsAfterOnePointThreeSeconds) {
  LoadAtLevel(1);
  StartPlay();
  SteerTo(12.f);  // nothing out there
  ASSERT_TRUE(platform_->RunUntil([&] { return Find("end") != nullptr; }, 600));
  const Record* fall = Find("landing", "fall");
  ASSERT_NE(fall, nullptr);
  EXPECT_EQ((*fall)["piece"], "none");
  const double endAfter = (*Find("end"))["t"].get<double>() - (*fall)["t"].get<double>();
  EXPECT_NEAR(endAfter, 1.3, 1.5 / 60.0);
  EXPECT_EQ(world_->services().prefs().GetInt("LAST_SCORE", -1), 0);
  EXPECT_EQ(world_->time().timeScale(), 1.f) << "the end step restores time";
  // The reload follows: a new run controller at the same level.
  engine::Ref<game::GameManager> old = game::GameManager::instance;
  ASSERT_TRUE(platform_->RunUntil([&] { return game::GameManager::instance != old; }, 600));
  EXPECT_EQ(game::GameManager::instance->CURRENT_LEVEL, 1);
}

TEST_F(ScriptedRun, LandingOnAnotherColourEndsAfterOneSecond) {
  LoadAtLevel(5);  // from level 3 on, rows mix the colours
  StartPlay();
  game::GameManager& gm = *game::GameManager::instance;
  // Find the nearest row ahead that shows a platform of another colour, and go for it.
  const float ballColour = static_cast<float>(gm.player->color());
  game::Platform* target = nullptr;
  for (game::Platform* p : game::PoolManager::instance->platforms) {
    if (!p->gameObject().activeInHierarchy() || !p->m_rendererEnabled()) continue;
    if (static_cast<float>(p->color()) == ballColour || p->transform().position().z < 8.f) continue;
    if (!target || p->transform().position().z < target->transform().position().z) target = p;
  }
  ASSERT_NE(target, nullptr);
  const float targetZ = target->transform().position().z;
  // Land safely until the row before, then swing onto the wrong colour.
  ASSERT_TRUE(platform_->RunUntil(
      [&] {
        const float z = gm.player->transform().position().z;
        if (z > targetZ - 3.5f) return true;
        // Keep to a platform of the ball's colour on the next row.
        for (game::Platform* p : game::PoolManager::instance->platforms) {
          if (!p->gameObject().activeInHierarchy() || !p->m_rendererEnabled()) continue;
          const float pz = p->transform().position().z;
          if (p->color() == gm.player->color() && pz > z + 0.01f && pz < z + 4.01f) {
            SteerTo(p->transform().position().x);
            break;
          }
        }
        return false;
      },
      2000));
  SteerTo(target->transform().position().x);
  ASSERT_TRUE(platform_->RunUntil([&] { return Find("end") != nullptr; }, 600));
  const Record* wrong = Find("landing", "wrong_color");
  ASSERT_NE(wrong, nullptr) << "the run ended some other way";
  EXPECT_NE((*wrong)["ball"], (*wrong)["pieceColor"]);
  const double endAfter = (*Find("end"))["t"].get<double>() - (*wrong)["t"].get<double>();
  EXPECT_NEAR(endAfter, 1.0, 1.5 / 60.0);
}

// Everything a run builds up must be gone again once the next scene stands. (Pieces subscribe to
// onSceneWillLoad once in their life, the first time the pool hands them out, so that count may
// only grow up to the size of the pool; it is checked apart.)
struct Census {
  std::size_t objects, routines, platforms, gates;
  int tweens;
  std::size_t touch, gameOver, gameStart, getFever, playerBounce, swipeStart, swipe, touchStart;

  static Census Take(engine::World& w) {
    game::PoolManager& pool = *game::PoolManager::instance;
    return {w.scenes().objectCount(),
            w.routines().runningCount(),
            pool.platforms.size(),
            pool.platformSwitchers.size(),
            w.tweens().activeCount(),
            game::EventManager::onTouch->Count(),
            game::EventManager::onGameOver->Count(),
            game::EventManager::onGameStart->Count(),
            game::EventManager::onGetFever->Count(),
            game::EventManager::onPlayerBounce->Count(),
            w.gestures().onSwipeStart.Count(),
            w.gestures().onSwipe.Count(),
            w.gestures().onTouchStart.Count()};
  }
  bool operator==(const Census&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Census& c) {
  return os << "objects " << c.objects << " routines " << c.routines << " platforms " << c.platforms
            << " gates " << c.gates << " tweens " << c.tweens << " listeners " << c.touch << "/"
            << c.gameOver << "/" << c.gameStart << "/" << c.getFever << "/" << c.playerBounce << "/"
            << c.swipeStart << "/" << c.swipe << "/" << c.touchStart;
}

TEST(HeadlessRun, FiftyRunsInOneProcessLeaveNothingBehind) {
  TempDataDir dir;
  HeadlessOptions o = Options(dir, AutopilotKind::Random);
  o.tracePath.clear();
  o.runs = 50;
  std::optional<Census> afterSecond;
  std::vector<std::string> drift;
  HeadlessGame game(o);
  game.onRunEnd = [&](const RunReport& r, engine::World& w) {
    const Census now = Census::Take(w);
    EXPECT_LE(game::EventManager::onSceneWillLoad->Count(), now.platforms + now.gates);
    if (r.run == 2) afterSecond = now;
    if (r.run > 2 && afterSecond && !(now == *afterSecond)) {
      std::ostringstream s;
      s << "run " << r.run << ": " << now << " (after run 2: " << *afterSecond << ")";
      drift.push_back(s.str());
    }
  };
  std::ostringstream out, err;
  ASSERT_EQ(game.Run(out, err), 0) << err.str();
  EXPECT_TRUE(drift.empty()) << drift.front();
}

// Where j holds a negative count: an integer, or a score (the SDK is given it as a float).
void FindNegatives(const Record& j, const std::string& where, std::vector<std::string>& found) {
  if (j.is_structured()) {
    for (const auto& item : j.items()) FindNegatives(item.value(), where + "/" + item.key(), found);
  } else if ((j.is_number_integer() || (j.is_number() && where.ends_with("/score"))) &&
             j.get<double>() < 0.0) {
    found.push_back(where + " = " + j.dump());
  }
}

// Stored counts at the top of the int range, one real run each. The debug build's UBSan stops the
// program at a signed overflow; beyond that, nothing the run prints, traces or stores is negative.
// A stored level also sizes the track, so the levels are played by the human autopilot, which
// falls within a few hops; completing the largest level is the overlay's own test.
TEST(HeadlessRun, StoredCountsAtTheIntLimitPlayARunCleanly) {
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr AutopilotKind kPerfect = AutopilotKind::Perfect, kHuman = AutopilotKind::Human;
  // nextId and displayedClears live in notifications.json, "scheduled id" is the id of a pending
  // reminder there (after the run: the file's nextId); the other keys are preferences.
  struct Case {
    const char* key;
    int stored, after;
    AutopilotKind pilot;
  };
  const Case cases[] = {
      {"LAST_SCORE", kMax - 10, kMax, kPerfect},  // the run's points cross the top
      {"LAST_SCORE", kMax, kMax, kPerfect},          {"BEST_SCORE", kMax, kMax, kPerfect},
      {"_DIAMOND", kMax - 1, kMax, kPerfect},        {"_DIAMOND", kMax, kMax, kPerfect},
      {"GAME_COUNT", kMax - 1, kMax, kPerfect},      {"GAME_COUNT", kMax, kMax, kPerfect},
      {"CURRENT_LEVEL", kMax - 1, kMax - 1, kHuman}, {"CURRENT_LEVEL", kMax, kMax, kHuman},
      {"nextId", kMax - 1, kMax, kPerfect},          {"nextId", kMax, kMax, kPerfect},
      {"displayedClears", kMax - 1, kMax, kPerfect}, {"displayedClears", kMax, kMax, kPerfect},
      {"scheduled id", kMax - 1, kMax, kPerfect},    {"scheduled id", kMax, kMax, kPerfect},
  };
  for (const Case& c : cases) {
    const std::string key = c.key;
    SCOPED_TRACE(key + " stored as " + std::to_string(c.stored));
    const bool inPrefs = key != "nextId" && key != "displayedClears" && key != "scheduled id";
    TempDataDir dir;
    const fs::path notificationsFile = dir.path() / "notifications.json";
    if (inPrefs) {
      engine::Log log;
      engine::Prefs prefs(
          log, std::make_unique<engine::FilePrefsBackend>((dir.path() / "prefs.json").string()));
      prefs.SetInt(key, c.stored);
      ASSERT_TRUE(prefs.Save());
    } else {
      const Record stored = key == "scheduled id"
                                ? Record{{"scheduled", Record::array({Record{{"id", c.stored}}})}}
                                : Record{{key, c.stored}};
      std::ofstream(notificationsFile) << stored.dump();
    }

    HeadlessOptions o = Options(dir, c.pilot);
    o.runs = 1;
    std::ostringstream out, err;
    ASSERT_EQ(HeadlessGame(o).Run(out, err), 0) << err.str();
    EXPECT_EQ(out.str().find('-'), std::string::npos) << out.str();
    std::vector<std::string> negatives;
    for (const Record& r : ReadTrace(dir.path() / "trace.jsonl"))
      FindNegatives(r, "trace " + r.value("ev", std::string()), negatives);
    std::ifstream notificationsIn(notificationsFile);
    const Record schedule = Record::parse(notificationsIn, nullptr, false);
    ASSERT_TRUE(schedule.is_object());
    FindNegatives(schedule, "notifications.json", negatives);
    EXPECT_TRUE(negatives.empty())
        << negatives.size() << " negative counts, the first: " << negatives.front();
    // The nine reminders keep nine ids of their own (an id scheduled twice replaces the first).
    std::set<int> ids;
    for (const Record& n : schedule["scheduled"]) ids.insert(n["id"].get<int>());
    EXPECT_EQ(ids.size(), 9u) << schedule["scheduled"].dump();

    if (inPrefs) {
      engine::Log log;
      engine::Prefs prefs(
          log, std::make_unique<engine::FilePrefsBackend>((dir.path() / "prefs.json").string()));
      EXPECT_EQ(prefs.GetInt(key, -1), c.after);
    } else {
      EXPECT_EQ(schedule[key == "scheduled id" ? "nextId" : key], c.after);
    }
  }
}

}  // namespace
