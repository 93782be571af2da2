// The steer keys as a finger: it goes down and starts a swipe on the first press, slides at the
// steady speed while a key is held, follows the key pressed last, lifts with the last release, and
// never takes the touch from (or gives it to) a mouse drag. Last, through the authored game: a held
// key crosses about one lane in a quarter of a second in the default window.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/World.h"
#include "engine/input/GestureSource.h"
#include "engine/platform/headless/HeadlessPlatform.h"
#include "engine/platform/sdl/KeySteering.h"
#include "engine/render/Camera.h"
#include "game/actors/Player.h"
#include "game/core/StaticReset.h"
#include "game/run/GameManager.h"
#include "game/scene/GameScene.h"
#include "game/services/DataFolder.h"

namespace {

using engine::GestureSource;
using engine::KeySteering;
using engine::TouchPhase;
using engine::Vec2;
using Dir = KeySteering::Direction;

constexpr double kDt = 1.0 / 60.0;
constexpr int kLeftKey = 80, kRightKey = 79, kAKey = 4;  // any ids stable per key will do

// What the gesture source reported, one word per report with its x.
struct Reports {
  explicit Reports(GestureSource& g) : gestures(g) {
    g.onTouchStart.Add(this, nullptr, [this](Vec2 p) { Log("touch", p); });
    g.onSwipeStart.Add(this, nullptr, [this](Vec2 p) { Log("swipe start", p); });
    g.onSwipe.Add(this, nullptr, [this](Vec2 p) { Log("swipe", p); });
    g.onSwipeEnd.Add(this, nullptr, [this](Vec2 p) { Log("swipe end", p); });
  }
  ~Reports() {
    gestures.onTouchStart.Remove(this, nullptr);
    gestures.onSwipeStart.Remove(this, nullptr);
    gestures.onSwipe.Remove(this, nullptr);
    gestures.onSwipeEnd.Remove(this, nullptr);
  }
  void Log(const char* what, Vec2 p) {
    names.push_back(what);
    xs.push_back(p.x);
  }
  GestureSource& gestures;
  std::vector<std::string> names;
  std::vector<float> xs;
};

class KeySteeringTest : public ::testing::Test {
 protected:
  void SetUp() override { keys.SetColumn(450, 800); }
  // One frame: the keys' slide, then the gesture source's reports.
  void Frame() {
    keys.Advance(kDt, gestures);
    gestures.Process(now += kDt);
  }

  GestureSource gestures;
  KeySteering keys;
  double now = 0.0;
};

TEST_F(KeySteeringTest, AHeldKeySwipesAtOnceSlidesSteadilyAndLiftsOnRelease) {
  Reports seen(gestures);
  keys.Press(kRightKey, Dir::Right, gestures);
  gestures.Process(now);
  // A tap is a swipe already: the run starts on the press, as it does on a finger's first swipe.
  ASSERT_EQ(seen.names, (std::vector<std::string>{"touch", "swipe start"}));
  EXPECT_EQ(gestures.activeFinger(), KeySteering::kFinger);
  EXPECT_FLOAT_EQ(seen.xs[0], 225.f) << "down at the column's centre";
  EXPECT_GT(seen.xs[1] - seen.xs[0], gestures.swipeThreshold());

  const float speed = 0.6f * 450.f;  // column widths per second, in pixels
  EXPECT_FLOAT_EQ(keys.speed(), speed);
  for (int i = 0; i < 30; ++i) Frame();
  ASSERT_EQ(seen.names.size(), 2u + 30u) << "one movement report per frame";
  for (std::size_t i = 3; i < seen.xs.size(); ++i) {
    EXPECT_NEAR(seen.xs[i] - seen.xs[i - 1], speed * kDt, 1e-3) << "frame " << i;
  }
  EXPECT_NEAR(seen.xs.back() - seen.xs[1], speed * 0.5f, 1e-2) << "half a second's slide";

  keys.Release(kRightKey, gestures);
  gestures.Process(now += kDt);
  EXPECT_EQ(seen.names.back(), "swipe end");
  EXPECT_FALSE(gestures.isTouching());
  const std::size_t count = seen.names.size();
  Frame();
  EXPECT_EQ(seen.names.size(), count) << "nothing held, nothing moves";
}

TEST_F(KeySteeringTest, TheKeyPressedLastSteersAndOnlyTheLastReleaseLifts) {
  Reports seen(gestures);
  keys.Press(kLeftKey, Dir::Left, gestures);
  Frame();
  const float x0 = keys.fingerPosition().x;
  keys.Press(kLeftKey, Dir::Left, gestures);  // a key repeat
  keys.Press(kRightKey, Dir::Right, gestures);
  Frame();
  EXPECT_GT(keys.fingerPosition().x, x0) << "right was pressed last";
  keys.Release(kRightKey, gestures);
  const float x1 = keys.fingerPosition().x;
  Frame();
  EXPECT_LT(keys.fingerPosition().x, x1) << "left is still held";
  EXPECT_TRUE(gestures.isTouching());
  keys.Press(kAKey, Dir::Left, gestures);
  keys.Release(kLeftKey, gestures);
  Frame();
  EXPECT_TRUE(gestures.isTouching()) << "A still steers left";
  keys.Release(kAKey, gestures);
  gestures.Process(now += kDt);
  EXPECT_FALSE(gestures.isTouching());
  EXPECT_EQ(std::count(seen.names.begin(), seen.names.end(), "touch"), 1) << "one touch in all";
  keys.Release(kAKey, gestures);  // a release of a key not held is nothing
  EXPECT_EQ(gestures.pendingCount(), 0u);
}

TEST_F(KeySteeringTest, AMouseDragAndTheKeysNeverTakeEachOthersTouch) {
  struct Case {
    const char* what;
    bool mouseFirst;
  };
  for (const Case c : {Case{"the mouse went down first", true}, Case{"a key went first", false}}) {
    GestureSource g;
    KeySteering k;
    k.SetColumn(450, 800);
    const int first = c.mouseFirst ? GestureSource::kMouseFinger : KeySteering::kFinger;
    if (c.mouseFirst) g.Feed(TouchPhase::Began, GestureSource::kMouseFinger, {100.f, 400.f});
    k.Press(kRightKey, Dir::Right, g);
    if (!c.mouseFirst) g.Feed(TouchPhase::Began, GestureSource::kMouseFinger, {100.f, 400.f});
    g.Process(kDt);
    k.Advance(kDt, g);
    g.Feed(TouchPhase::Moved, GestureSource::kMouseFinger, {300.f, 400.f});
    g.Process(2 * kDt);
    EXPECT_EQ(g.activeFinger(), first) << c.what;
    const Vec2 driver = c.mouseFirst ? Vec2(300.f, 400.f) : k.fingerPosition();
    EXPECT_EQ(g.currentPosition(), driver) << c.what;
  }
}

TEST_F(KeySteeringTest, ACancelLiftsTheFingerAndAKeyStillHeldSteersAgainOnItsRepeat) {
  Reports seen(gestures);
  keys.Press(kRightKey, Dir::Right, gestures);
  Frame();
  keys.CancelAll(gestures);
  gestures.Process(now += kDt);
  EXPECT_FALSE(gestures.isTouching());
  EXPECT_EQ(seen.names.back(), "swipe end");
  EXPECT_FALSE(keys.held());
  keys.Release(kRightKey, gestures);  // the key's own release, long after: nothing more
  EXPECT_EQ(gestures.pendingCount(), 0u);
  keys.Press(kRightKey, Dir::Right, gestures);
  gestures.Process(now += kDt);
  EXPECT_TRUE(gestures.isSwiping());
}

// Through the authored game, screen and camera at the default window's column (450 x 800 at 96
// dpi, as the desktop backend sets them): a quarter second of a held key is about one lane.
TEST(KeySteeringInTheGame, AHeldKeyCrossesAboutOneLaneInAQuarterSecond) {
  // The process id in the name: two suites running at once on one machine must not share it.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("prismhop-key-steering-lane-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    game::ResetStatics();
    auto world = std::make_unique<engine::World>();
    game::DataFolder::Set(dir);
    engine::HeadlessPlatform platform(*world);
    platform.SetScreen(450, 800, 96.f);
    game::GameScene::Load();
    ASSERT_NE(engine::Camera::main(), nullptr);
    engine::Camera::main()->SetScreenSize(450, 800);
    platform.RunFrames(10);
    KeySteering keys;
    keys.SetColumn(450, 800);
    keys.Press(kRightKey, Dir::Right, world->gestures());
    platform.RunFrame();
    game::GameManager& gm = *game::GameManager::instance;
    ASSERT_TRUE(gm.gameIsStarted) << "the first press starts the run";
    const float x0 = gm.player->transform().position().x;
    for (int i = 0; i < 15; ++i) {
      keys.Advance(kDt, world->gestures());
      platform.RunFrame();
    }
    const float lane = 4.f;  // the row pitch, which is also the distance between lanes
    EXPECT_NEAR(gm.player->transform().position().x - x0, lane, 0.25f * lane);
  }
  game::DataFolder::Clear();
  std::filesystem::remove_all(dir);
}

}  // namespace
