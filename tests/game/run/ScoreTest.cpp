// Combos, points, praise words, diamonds and the combo trails; the flat race variant's burst; the
// saturating sums every count of the game goes through.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "RunFixture.h"
#include "game/core/Saturating.h"

namespace game {
namespace {

class ScoreTest : public testing::RunFixture {
 protected:
  void SetUp() override { withPool = false; }
};

TEST_F(ScoreTest, PointsFollowTheComboAndFever) {
  Load();
  // Three perfect landings in a row, then a showing mark missed.
  gm->OnCombo();
  EXPECT_EQ(gm->AddPoint(), 2);
  gm->OnCombo();
  EXPECT_EQ(gm->AddPoint(), 3);
  gm->OnCombo();
  EXPECT_EQ(gm->AddPoint(), 4);
  EXPECT_EQ(gm->AddPoint(), 4);  // no mark on this pad: the combo stays
  gm->OnMissCombo();
  EXPECT_EQ(gm->comboCount, 0);
  EXPECT_EQ(gm->AddPoint(), 1);

  gm->isFeverMode = true;
  EXPECT_EQ(gm->AddPoint(), 10);
  gm->comboCount = 2;
  EXPECT_EQ(gm->AddPoint(), 30);

  // A combo at the top of the int range neither wraps nor makes the points wrap.
  gm->comboCount = INT_MAX / 10;
  EXPECT_EQ(gm->AddPoint(), INT_MAX);
  gm->isFeverMode = false;
  gm->comboCount = INT_MAX - 1;
  gm->OnCombo();
  gm->OnCombo();
  EXPECT_EQ(gm->comboCount, INT_MAX);
  EXPECT_EQ(gm->AddPoint(), INT_MAX);
}

TEST_F(ScoreTest, EachPerfectHangsATrailOnTheBallAndAMissPutsThemAllBack) {
  Load();
  Step();
  const engine::Vec3 cameraAt = camera->transform().position();
  const float fov = camera->fieldOfView();
  const float beat = gm->speedBounceInSeconds;
  for (int i = 0; i < 3; ++i) gm->OnCombo();
  ASSERT_EQ(gm->trails.size(), 3u);
  for (const auto& trail : gm->trails) {
    ASSERT_TRUE(trail);
    EXPECT_TRUE(trail->activeSelf());
    EXPECT_EQ(trail->transform().parent(), player->playerModel);
    EXPECT_EQ(trail->transform().localPosition(), engine::Vec3(0.f));
  }
  Step(10);
  // With the default switches a perfect only counts and adds a trail.
  EXPECT_EQ(camera->transform().position(), cameraAt);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), fov);
  EXPECT_FLOAT_EQ(gm->speedBounceInSeconds, beat);

  std::vector<engine::Ref<engine::GameObject>> made = gm->trails;
  gm->OnMissCombo();
  EXPECT_TRUE(gm->trails.empty());
  for (const auto& trail : made) EXPECT_TRUE(trail->activeSelf()) << "drawn in the frame it broke";
  Step();
  for (const auto& trail : made) {
    ASSERT_TRUE(trail) << "kept for the next combo";
    EXPECT_FALSE(trail->activeSelf());
    EXPECT_EQ(trail->transform().parent(), nullptr);
  }

  // The next combo takes one of them again, at rest on the ball; nothing new is made.
  const std::size_t objects = world().scenes().objectCount();
  gm->OnCombo();
  ASSERT_EQ(gm->trails.size(), 1u);
  EXPECT_NE(std::find(made.begin(), made.end(), gm->trails[0]), made.end());
  EXPECT_TRUE(gm->trails[0]->activeSelf());
  EXPECT_EQ(gm->trails[0]->transform().parent(), player->playerModel);
  EXPECT_EQ(gm->trails[0]->transform().localPosition(), engine::Vec3(0.f));
  EXPECT_EQ(world().scenes().objectCount(), objects);
}

TEST_F(ScoreTest, OutsideTheFlatVariantAMissKeepsTheTrails) {
  Load();
  gm->OnCombo();
  gm->OnCombo();
  GameManager::isFlatVersion = false;
  gm->OnMissCombo();
  EXPECT_EQ(gm->comboCount, 0);
  EXPECT_EQ(gm->trails.size(), 2u);
}

TEST_F(ScoreTest, TheRaceHangsNoTrails) {
  Load();
  GameManager::isRaceMode = true;
  GameManager::isFlatVersion = false;
  gm->OnCombo();
  EXPECT_EQ(gm->comboCount, 1);
  EXPECT_TRUE(gm->trails.empty());
}

TEST_F(ScoreTest, FlatRaceBurstSpeedsTheBeatPullsTheCameraInAndLetsBothGo) {
  engine::GameObject* speed = nullptr;
  tune = [&](GameManager& g) {
    speed = &engine::GameObject::Create("SpeedParticle");
    g.speedParticle = speed;
  };
  Load();
  Step();
  GameManager::isRaceMode = true;  // with the flat switch
  camera->transform().SetPosition({0.f, gm->posYCameraNormal, -10.f});
  camera->SetFieldOfView(80.f);

  gm->OnCombo();
  EXPECT_TRUE(speed->activeSelf());
  EXPECT_TRUE(gm->tweenerCombo.IsActive());
  StepSeconds(0.15);
  EXPECT_NEAR(camera->transform().position().y, gm->posYCameraSpeed, 1e-3f);
  EXPECT_NEAR(camera->transform().eulerAngles().x, gm->rotationCameraSpeed, 1e-2f);
  EXPECT_NEAR(camera->fieldOfView(), 95.f, 1e-3f);
  EXPECT_TRUE(gm->_tweenerCombo.IsActive());
  // The burst sets the beat the ball reads: the fastest of the level, whatever the distance says.
  Step();
  EXPECT_NEAR(gm->speedBounceInSeconds, gm->speedBounceInSecondes_max(), 1e-5f);

  // After the delay and the two-second return everything is back at rest.
  StepSeconds(3.1);
  EXPECT_NEAR(camera->transform().position().y, gm->posYCameraNormal, 1e-3f);
  EXPECT_NEAR(camera->transform().eulerAngles().x, gm->rotationCameraNormal, 1e-2f);
  EXPECT_FLOAT_EQ(camera->fieldOfView(), 80.f);
  EXPECT_FALSE(speed->activeSelf());
  EXPECT_NEAR(gm->speedBounceInSeconds, 0.693333f, 1e-5f);  // level 1: 0.7 - 1/150

  // A perfect during a burst starts it over from where it stands.
  gm->OnCombo();
  StepSeconds(0.5);
  gm->OnCombo();
  EXPECT_TRUE(speed->activeSelf());
  StepSeconds(0.15);
  EXPECT_NEAR(camera->fieldOfView(), 95.f, 1e-3f);
}

TEST_F(ScoreTest, PraiseWordsCycleFromTheSecondWord) {
  Load();
  const std::vector<std::string> words = gm->perfectMessages;
  ASSERT_EQ(words.size(), 11u);
  EXPECT_EQ(gm->GetPerfectMessage(), words[1]);
  for (int i = 2; i < 11; ++i)
    EXPECT_EQ(gm->GetPerfectMessage(), words[static_cast<std::size_t>(i)]);
  EXPECT_EQ(gm->GetPerfectMessage(), words[0]);  // the eleventh
  EXPECT_EQ(gm->GetPerfectMessage(), words[1]);  // the twelfth
  gm->perfectMessages.clear();
  EXPECT_EQ(gm->GetPerfectMessage(), "");
}

TEST_F(ScoreTest, DiamondsCountAndShow) {
  Load();
  gm->diamondCount(5);
  gm->AddDiamond();
  EXPECT_EQ(gm->AddDiamond(), 7);
  EXPECT_EQ(diamondLabel->text(), "7");
  gm->diamondCount(INT_MAX);
  EXPECT_EQ(gm->AddDiamond(), INT_MAX);
}

TEST(SaturatingMath, StopsAtTheEndsOfTheIntRange) {
  struct Case {
    const char* sum;
    int got, want;
  };
  const Case cases[] = {
      {"2 + 3", SaturatingAdd(2, 3), 5},
      {"-5 + 3", SaturatingAdd(-5, 3), -2},
      {"max-1 + 1", SaturatingAdd(INT_MAX - 1, 1), INT_MAX},
      {"max + 1", SaturatingAdd(INT_MAX, 1), INT_MAX},
      {"max + max", SaturatingAdd(INT_MAX, INT_MAX), INT_MAX},
      {"max + min", SaturatingAdd(INT_MAX, INT_MIN), -1},
      {"min + -1", SaturatingAdd(INT_MIN, -1), INT_MIN},
      {"min + min", SaturatingAdd(INT_MIN, INT_MIN), INT_MIN},
      {"max + -1", SaturatingAdd(INT_MAX, -1), INT_MAX - 1},
      {"++(-1)", SaturatingIncrement(-1), 0},
      {"++max", SaturatingIncrement(INT_MAX), INT_MAX},
      {"++min", SaturatingIncrement(INT_MIN), INT_MIN + 1},
      {"10 * (max/10)", SaturatingMultiply(10, INT_MAX / 10), INT_MAX / 10 * 10},
      {"10 * (max/10 + 1)", SaturatingMultiply(10, INT_MAX / 10 + 1), INT_MAX},
      {"-10 * max", SaturatingMultiply(-10, INT_MAX), INT_MIN},
      {"min * -1", SaturatingMultiply(INT_MIN, -1), INT_MAX},
      {"min * 2", SaturatingMultiply(INT_MIN, 2), INT_MIN},
      {"0 * min", SaturatingMultiply(0, INT_MIN), 0},
      {"-3 * -4", SaturatingMultiply(-3, -4), 12},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.sum;
}

TEST_F(ScoreTest, FeverLetterFollowsTheCount) {
  Load();
  const char* letters[] = {"F", "E", "V", "E", "R", "", ""};
  for (int n = 0; n < 7; ++n) {
    gm->feverCount = n;
    EXPECT_EQ(gm->GetFeverLeter(), letters[n]) << n;
  }
  gm->feverCount = -1;
  EXPECT_EQ(gm->GetFeverLeter(), "");
}

}  // namespace
}  // namespace game
