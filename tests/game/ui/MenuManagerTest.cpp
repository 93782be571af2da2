// The overlay: start screen, first touch, score pulse, progress bar, end-of-run screens and the
// progress preferences they write.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "engine/core/World.h"
#include "engine/input/GestureSource.h"
#include "engine/render/CanvasGroup.h"
#include "engine/render/Image.h"
#include "engine/render/RectTransform.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "game/actors/Player.h"
#include "game/persistence/ProgressKeys.h"
#include "game/run/GameManager.h"
#include "game/scoring/ColorManager.h"
#include "game/ui/FillImage.h"
#include "game/ui/MenuManager.h"
#include "game/ui/Progression.h"
#include "support/WorldFixture.h"

namespace {

using namespace engine;
using game::ColorManager;
using game::FillImage;
using game::GameManager;
using game::MenuManager;
namespace ProgressKeys = game::ProgressKeys;
using game::Progression;

const Color kBlack{0.f, 0.f, 0.f, 1.f};
const Color kWhite{1.f, 1.f, 1.f, 1.f};

// The four checks are non-fatal, so a mismatch reports each wrong channel, labelled with the given
// text.
void ExpectColor(const Color& actual, const Color& expected, const char* what) {
  EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
  EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
  EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
  EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

// Tests write preferences and the controller's level before calling BuildOverlay, because the
// overlay takes its starting texts from them as it comes up. Values written later do not belong to
// that start screen.
class MenuManagerTest : public engine::testing::WorldFixture {
 protected:
  void SetUp() override {
    SceneManager& scenes = world().scenes();
    scenes.BeginBatch();
    GameObject& gmObject = GameObject::Create("GameManager");
    gmObject.SetActive(false);  // read only: its own run never starts
    gm = gmObject.AddComponent<GameManager>();
    GameObject& paletteObject = GameObject::Create("ColorManager");
    palette = paletteObject.AddComponent<ColorManager>();
    // With black as the start colour and white as the end colour, a shade's channels equal the
    // progress that produced it: halfway gives 0.5 in red, green and blue.
    palette->ovColor.uiFillStartColor = kBlack;
    palette->ovColor.uiFillEndColor = kWhite;
    scenes.EndBatch();
    GameManager::instance = gm;
  }

  Prefs& prefs() { return world().services().prefs(); }

  // The text starts empty, so whatever a test later reads from a label was written by the overlay.
  // The distinct positions matter to the touch test, which compares where two labels lie.
  TextLabel* Label(const std::string& name, Transform* parent, Vec2 at) {
    GameObject& g = GameObject::Create(name, parent);
    g.AddComponent<RectTransform>()->SetAnchoredPosition(at);
    return g.AddComponent<TextLabel>("", true);
  }

  // The overlay as a new scene builds it; its start screen shows after the next frame.
  MenuManager& BuildOverlay() {
    SceneManager& scenes = world().scenes();
    scenes.BeginBatch();
    GameObject& canvas = GameObject::Create("Canvas");
    auto* rect = canvas.AddComponent<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the canvas over its whole area, so
    // the labels' offsets are taken within the full screen.
    rect->SetAnchors({0.f, 0.f}, {1.f, 1.f});
    rect->SetSizeDelta({0.f, 0.f});
    Transform* c = &canvas.transform();
    // Added before the children it refers to exist. The open batch is what allows the fields to be
    // filled in afterwards, so keep the assignments ahead of EndBatch.
    menu = canvas.AddComponent<MenuManager>();

    GameObject& fade = GameObject::Create("fade", c);
    menu->imageFade = fade.AddComponent<CanvasGroup>();
    menu->imageRoundStart = GameObject::Create("roundStart", c).AddComponent<Image>();
    menu->imageRoundEnd = GameObject::Create("roundEnd", c).AddComponent<Image>();
    menu->tuto = GameObject::Create("tuto", c).AddComponent<CanvasGroup>();
    GameObject& bar = GameObject::Create("fill", c);
    menu->fillImage = bar.AddComponent<FillImage>();
    // The FillImage component and the Image it drives share one object, which is why the tests
    // reach the picture through fillImage->fillImage.
    menu->fillImage->fillImage = bar.AddComponent<Image>();
    menu->textLevelCurrent = Label("levelCurrent", c, {-300.f, 800.f});
    menu->textLevelNext = Label("levelNext", c, {300.f, 800.f});
    menu->textLevel = Label("level", c, {0.f, 600.f});
    menu->textScore = Label("score", c, {0.f, 300.f});
    menu->textBestScore = Label("best", c, {0.f, 200.f});
    menu->textComplete1 = Label("complete1", c, {0.f, 0.f});
    menu->textComplete2 = Label("complete2", c, {0.f, -100.f});
    scenes.EndBatch();
    Step();
    return *menu;
  }

  // The press and the release each get their own frame, so a call advances the world by two steps.
  void Touch() {
    world().gestures().Feed(TouchPhase::Began, 0, {500.f, 500.f});
    Step();
    world().gestures().Feed(TouchPhase::Ended, 0, {500.f, 500.f});
    Step();
  }

  GameManager* gm = nullptr;
  ColorManager* palette = nullptr;
  MenuManager* menu = nullptr;
};

// No preference is written first, so this pins the defaults: score and best at 0, level 1 with 2
// as the next.
TEST_F(MenuManagerTest, FreshInstallShowsZeroScoresAndLevelsOneAndTwoThenFadesIn) {
  MenuManager& m = BuildOverlay();
  EXPECT_EQ(MenuManager::instance.get(), &m);
  EXPECT_EQ(m.score, 0);
  EXPECT_EQ(m.textScore->text(), "0");
  EXPECT_EQ(m.textBestScore->text(), "BEST: 0");
  EXPECT_EQ(m.textLevelCurrent->text(), "1");
  EXPECT_EQ(m.textLevelNext->text(), "2");
  EXPECT_FALSE(m.textComplete1->gameObject().activeSelf());
  EXPECT_FALSE(m.textComplete2->gameObject().activeSelf());
  EXPECT_EQ(m.fillImage->fillImage->fillAmount(), 0.f);

  // The fade runs on real time: frozen game time does not hold it.
  world().time().SetTimeScale(0.f);
  // One frame has already run inside BuildOverlay, so the fade has begun but must still be nearly
  // opaque.
  EXPECT_GT(m.imageFade->alpha(), 0.8f);
  StepSeconds(0.32);
  EXPECT_EQ(m.imageFade->alpha(), 0.f);
}

// Worked through: the carried 50 plus 4 plus 3 gives 57, which beats the stored best of 20 and so
// replaces it, while the level moves from 3 to 4.
TEST_F(MenuManagerTest, CompletingALevelCarriesTheScoreAndMovesToTheNextLevel) {
  prefs().SetInt(ProgressKeys::kCurrentLevel, 3);
  prefs().SetInt(ProgressKeys::kLastScore, 50);
  prefs().SetInt(ProgressKeys::kBestScore, 20);
  gm->CURRENT_LEVEL = 3;
  MenuManager& m = BuildOverlay();
  EXPECT_EQ(m.textScore->text(), "50");
  EXPECT_EQ(m.textBestScore->text(), "BEST: 20");
  EXPECT_EQ(m.textLevelCurrent->text(), "3");
  EXPECT_EQ(m.textLevelNext->text(), "4");
  // Points arrive through two entry points, and both must add to the same score.
  MenuManager::OnAddPoint(4);
  MenuManager::AddPoint(3);
  EXPECT_EQ(m.score, 57);

  world().time().SetTimeScale(0.f);  // as at every run's end
  // Long enough for the opening fade to finish, so the alpha checked further down can only come
  // from the end-of-run fade.
  StepSeconds(0.4);
  MenuManager::OnSuccess();
  // The default of -1 is a value no run here stores, so a key that was never written fails the
  // check instead of passing by chance.
  EXPECT_EQ(prefs().GetInt(ProgressKeys::kLastScore, -1), 57);
  EXPECT_EQ(prefs().GetInt(ProgressKeys::kBestScore, -1), 57);
  EXPECT_EQ(prefs().GetInt(ProgressKeys::kCurrentLevel, -1), 4);
  EXPECT_EQ(m.textComplete1->text(), "LEVEL 3");
  EXPECT_EQ(m.textComplete2->text(), "COMPLETED!");
  EXPECT_TRUE(m.textComplete1->gameObject().activeSelf());
  EXPECT_TRUE(m.textComplete2->gameObject().activeSelf());
  // Both lines are active at once but start at zero size, so being active does not yet mean being
  // visible.
  EXPECT_EQ(m.textComplete1->transform().localScale(), Vec3(0.f));
  EXPECT_EQ(m.fillImage->fillImage->fillAmount(), 1.f);
  ExpectColor(m.imageRoundEnd->color(), kWhite, "the bar is complete");

  // The lines pop in one after the other, then the screen fades out.
  StepSeconds(0.27);
  EXPECT_EQ(m.textComplete2->transform().localScale(), Vec3(0.f)) << "the second line waits";
  StepSeconds(0.34);
  EXPECT_NEAR(m.textComplete1->transform().localScale().x, 1.f, 1e-5f);
  EXPECT_NEAR(m.textComplete2->transform().localScale().x, 1.f, 1e-5f);
  StepSeconds(0.45);
  EXPECT_EQ(m.imageFade->alpha(), 0.f) << "the fade waits half a second";
  StepSeconds(0.55);
  EXPECT_EQ(m.imageFade->alpha(), 1.f);

  // The next run's overlay starts from the carried score.
  Destroy(&m.gameObject());
  Step();
  EXPECT_FALSE(MenuManager::instance);
  MenuManager& next = BuildOverlay();
  EXPECT_EQ(next.textScore->text(), "57");
  EXPECT_EQ(next.textLevelCurrent->text(), "4");
  EXPECT_EQ(next.textLevelNext->text(), "5");
}

TEST_F(MenuManagerTest, GameOverKeepsABetterBestAndStartsTheNextRunFromZero) {
  struct Case {
    int score, best, expectedBest;
  };
  // A lower score (40 against 55) leaves the best alone, a higher one (60) replaces it, and an
  // equal one (55) leaves it at 55.
  for (const Case& c : {Case{40, 55, 55}, Case{60, 55, 60}, Case{55, 55, 55}}) {
    prefs().SetInt(ProgressKeys::kBestScore, c.best);
    // A non-zero carried score makes the later check for 0 meaningful: game over has to write it.
    prefs().SetInt(ProgressKeys::kLastScore, 30);
    MenuManager& m = BuildOverlay();
    // Assigned after the build, so it replaces the 30 the overlay carried in and the result
    // depends only on the case.
    m.score = c.score;
    MenuManager::OnGameOver();
    EXPECT_EQ(prefs().GetInt(ProgressKeys::kBestScore, -1), c.expectedBest) << c.score;
    EXPECT_EQ(prefs().GetInt(ProgressKeys::kLastScore, -1), 0);
    EXPECT_EQ(m.textComplete1->text(), "GAME OVER");
    EXPECT_TRUE(m.textComplete1->gameObject().activeSelf());
    EXPECT_FALSE(m.textComplete2->gameObject().activeSelf());
    StepSeconds(0.31);
    EXPECT_NEAR(m.textComplete1->transform().localScale().x, 1.f, 1e-5f);
    // Each case needs its own overlay, since the start values are read as one is built.
    Destroy(&m.gameObject());
    Step();
  }
}

TEST_F(MenuManagerTest, FirstTouchClearsTheStartScreenAndLaterTouchesDoNothing) {
  MenuManager& m = BuildOverlay();
  const ScreenMetrics metrics = m.HudMetrics();
  auto* scoreRect = m.textScore->gameObject().GetComponent<RectTransform>();
  auto* titleRect = m.textLevel->gameObject().GetComponent<RectTransform>();
  // Taken before the touch, which moves the score and hides the title. Screen positions are
  // compared because anchored offsets are only comparable between rectangles with the same
  // anchors.
  const Vec2 title = titleRect->PivotScreenPosition(metrics);

  world().time().SetTimeScale(0.f);  // the overlay does not need game time
  Touch();
  StepSeconds(0.32);
  EXPECT_FALSE(m.tuto->gameObject().activeSelf());
  EXPECT_EQ(m.tuto->alpha(), 0.f);
  EXPECT_FALSE(m.textLevel->gameObject().activeSelf());
  EXPECT_FALSE(m.textBestScore->gameObject().activeSelf());
  const Vec2 moved = scoreRect->PivotScreenPosition(metrics);
  EXPECT_NEAR(moved.x, title.x, 1e-3f);
  EXPECT_NEAR(moved.y, title.y, 1e-3f) << "the score takes the title's place";

  // The hint is brought back by hand. If the overlay still reacted to touches, the second one
  // would fade and hide it again within the half second waited below.
  m.tuto->gameObject().SetActive(true);
  m.tuto->SetAlpha(1.f);
  Touch();
  StepSeconds(0.5);
  EXPECT_TRUE(m.tuto->gameObject().activeSelf());
  EXPECT_EQ(m.tuto->alpha(), 1.f);
}

// Points come about 0.05 s apart while a pulse lasts 0.2 s, so each one interrupts the pulse
// before it. Were a new pulse to start from the current size instead of 1, the growth would build
// up over the ten points and pass the limit.
TEST_F(MenuManagerTest, ScorePulsesFromOneAndNeverGrowsPastOnePointTwo) {
  MenuManager& m = BuildOverlay();
  Transform& label = m.textScore->transform();
  float largest = 0.f;
  for (int point = 0; point < 10; ++point) {
    MenuManager::OnAddPoint(1);
    EXPECT_EQ(label.localScale(), Vec3(1.f)) << "each point restarts the pulse";
    for (int f = 0; f < 3; ++f) {  // 0.05 s apart
      Step();
      largest = std::max(largest, label.localScale().x);
    }
  }
  EXPECT_EQ(m.textScore->text(), "10");
  EXPECT_LE(largest, 1.2f + 1e-5f);
  // The lower bound proves that the label really pulses. Without it, a label that never grew would
  // satisfy the upper bound.
  EXPECT_GT(largest, 1.1f);
  StepSeconds(0.25);
  EXPECT_NEAR(label.localScale().x, 1.f, 1e-5f) << "the 0.2 s pulse ends where it began";
}

// The first badge and the bar follow the progress, while the second badge keeps the start colour
// until the level is complete. At 0.5 the first is mid grey and the second still black; 1.2 is
// held to 1, so everything turns white; -0.3 and NaN both count as 0.
TEST_F(MenuManagerTest, ProgressShadesTheBarAndItsFirstBadgeUntilTheLevelIsComplete) {
  MenuManager& m = BuildOverlay();
  struct Case {
    float value;
    Color first, second, fill;
    float amount;
  };
  const Color grey{0.5f, 0.5f, 0.5f, 1.f};
  for (const Case& c :
       {Case{0.5f, grey, kBlack, grey, 0.5f}, Case{1.2f, kWhite, kWhite, kWhite, 1.f},
        Case{-0.3f, kBlack, kBlack, kBlack, 0.f}, Case{NAN, kBlack, kBlack, kBlack, 0.f}}) {
    MenuManager::DOFillValue(c.value);
    const std::string what = std::to_string(c.value);
    ExpectColor(m.imageRoundStart->color(), c.first, what.c_str());
    ExpectColor(m.imageRoundEnd->color(), c.second, what.c_str());
    ExpectColor(m.fillImage->fillImage->color(), c.fill, what.c_str());
    EXPECT_EQ(m.fillImage->fillImage->fillAmount(), c.amount) << what;
  }

  Destroy(&m.gameObject());
  Step();
  // These calls are static, so they can arrive with no instance. Nothing is asserted afterwards:
  // the test passes if both return without touching the destroyed overlay.
  MenuManager::DOFillValue(0.5f);  // no overlay while the scene is replaced: nothing happens
  MenuManager::OnAddPoint(3);
}

// A stored -5 is treated as level 1, so the next badge says 2 and a success stores 2 rather than
// -4. At INT_MAX there is no next level, because adding one would overflow a signed int, so both
// the badge and the saved value stay where they are.
TEST_F(MenuManagerTest, StoredLevelsOutOfRangeNeitherShowNorSaveNonsense) {
  prefs().SetInt(ProgressKeys::kCurrentLevel, -5);
  MenuManager& low = BuildOverlay();
  EXPECT_EQ(low.textLevelCurrent->text(), "1");
  EXPECT_EQ(low.textLevelNext->text(), "2");
  MenuManager::OnSuccess();
  EXPECT_EQ(prefs().GetInt(ProgressKeys::kCurrentLevel, 0), 2);
  Destroy(&low.gameObject());
  Step();

  prefs().SetInt(ProgressKeys::kCurrentLevel, INT_MAX);
  MenuManager& high = BuildOverlay();
  EXPECT_EQ(high.textLevelCurrent->text(), std::to_string(INT_MAX));
  // The badge names the level a success stores next, and that stays at the largest level.
  EXPECT_EQ(high.textLevelNext->text(), std::to_string(INT_MAX));
  MenuManager::OnSuccess();
  EXPECT_EQ(prefs().GetInt(ProgressKeys::kCurrentLevel, 0), INT_MAX);

  // Setting a level directly refreshes all three labels, even right after the capped value: 12,
  // then 13, and the title.
  MenuManager::DOTextLevel(12);
  EXPECT_EQ(high.textLevelCurrent->text(), "12");
  EXPECT_EQ(high.textLevelNext->text(), "13");
  EXPECT_EQ(high.textLevel->text(), "LEVEL 12");
}

TEST_F(MenuManagerTest, TheSingletonGoesWithTheOverlay) {
  MenuManager& m = BuildOverlay();
  // Disabling is enough to give up the singleton. The object still exists, so the second overlay
  // has to take over while the first is only disabled.
  m.SetEnabled(false);
  EXPECT_FALSE(MenuManager::instance);
  MenuManager& other = BuildOverlay();
  EXPECT_EQ(MenuManager::instance.get(), &other);
  Destroy(&other.gameObject());
  Destroy(&m.gameObject());
  Step();
  EXPECT_FALSE(MenuManager::instance);
  // Covers both overlays, the disabled one and the one destroyed while enabled. A handler left by
  // either would be called on a dead object at the next touch.
  EXPECT_EQ(world().gestures().onTouchStart.Count(), 0u) << "no handler left behind";
}

// ---- Progress marker
// -------------------------------------------------------------------------------

class ProgressionTest : public engine::testing::WorldFixture {};

// Level 2 makes the course 2 x 80 = 160 units long. With the ball at z = 40 it is a quarter of the
// way, and a quarter of the 500-wide bar puts the marker at 125.
TEST_F(ProgressionTest, MarkerRunsAlongTheBarEightyUnitsPerLevel) {
  SceneManager& scenes = world().scenes();
  scenes.BeginBatch();
  GameObject& gmObject = GameObject::Create("GameManager");
  gmObject.SetActive(false);
  auto* gm = gmObject.AddComponent<GameManager>();
  GameObject& ballObject = GameObject::Create("ball");
  auto* ball = ballObject.AddComponent<game::Player>();
  GameObject& bar = GameObject::Create("bar");
  bar.AddComponent<RectTransform>()->SetSizeDelta({500.f, 20.f});
  auto* progression = bar.AddComponent<Progression>();
  GameObject& marker = GameObject::Create("marker", &bar.transform());
  progression->playerImage = marker.AddComponent<RectTransform>();
  // The non-zero height lets the final check show that only the marker's x is driven and its y is
  // kept.
  progression->playerImage->SetAnchoredPosition({0.f, 7.f});
  scenes.EndBatch();
  // The controller is inactive, so the singleton, ball and level are set by hand. They must be in
  // place before the first step, after which the level and course length are checked.
  GameManager::instance = gm;
  gm->player = ball;
  gm->CURRENT_LEVEL = 2;

  Step();
  EXPECT_EQ(progression->level, 2);
  EXPECT_EQ(progression->distEnd, 160.f);
  EXPECT_EQ(progression->width, 500.f);
  // The sideways offset of 1 must not count: including it in the distance would move the marker
  // away from exactly 125.
  ballObject.transform().SetPosition({1.f, 0.f, 40.f});
  Step();
  EXPECT_FLOAT_EQ(progression->playerImage->anchoredPosition().x, 125.f);
  EXPECT_FLOAT_EQ(progression->playerImage->anchoredPosition().y, 7.f);
}

}  // namespace
