// The environment colour shift and the arrival wave along a gate's section.
#include <gtest/gtest.h>

#include "RunFixture.h"
#include "engine/render/BackgroundGradient.h"
#include "engine/render/Fog.h"
#include "engine/render/Material.h"
#include "engine/services/Haptics.h"
#include "engine/time/Time.h"
#include "game/persistence/OvUtils.h"
#include "game/persistence/ProgressKeys.h"

namespace game {
namespace {

// Follows two effects of a run: the shift of fog, background and gradient to a new colour, and the
// wave over a section's platforms when its gate is reached. SetUp prepares the scenery through the
// tune hook, which has to be in place before Load. The colour tests call Load themselves, while
// the wave tests get a suitable section from MixedSection, which loads the run for them. Progress
// of the wave is read from haptic counts and platform heights, and colours are compared within
// 1e-4 per channel.
void ExpectColorNear(const engine::Color& a, const engine::Color& b) {
  EXPECT_NEAR(a.r, b.r, 1e-4f);
  EXPECT_NEAR(a.g, b.g, 1e-4f);
  EXPECT_NEAR(a.b, b.b, 1e-4f);
  EXPECT_NEAR(a.a, b.a, 1e-4f);
}

class EnvironmentTest : public testing::RunFixture {
 protected:
  // Does not load the run, so that a test can still change what the load depends on, as the raised
  // arrival does with isFlatVersion.
  void SetUp() override {
    tune = [this](GameManager& g) {
      engine::GameObject& env = engine::GameObject::Create("Environment");
      fog = env.AddComponent<engine::Fog>();
      gradient = env.AddComponent<engine::BackgroundGradient>();
      background = engine::Material::Create("Background");
      g.m_fogManager = fog;
      g.m_gradientEffect = gradient;
      g.backgroundMaterial = background;
      g.fogColor = start;
    };
  }
  int haptic(engine::HapticKind kind) { return world().services().haptics().count(kind); }
  ColorManager& palette() { return *ColorManager::instance; }

  // The first laid section (of a high stored level, so colours mix) that has at least four shown
  // pads of its gate's colour and, as asked, a gap and a shown pad of another colour.
  Switcher* MixedSection(bool needGap, bool needOther) {
    // Both generators and the stored level must be set before Load, because the track is laid from
    // them; the fixed seeds make the same section come up each time.
    world().services().random().Seed(5);
    OvUtils::rng->Seed(6);
    prefs().SetInt(ProgressKeys::kCurrentLevel, 100);
    Load();
    Step();
    // Walks back along switcherBeforeMe from the last gate, so when several sections fit, the one
    // closest to lastSwitcher is returned.
    for (Switcher* s = gm->lastSwitcher; s; s = s->switcherBeforeMe) {
      int shownOfG = 0;
      bool gap = false;
      bool other = false;
      for (Platform* p : s->listPlatforms) {
        // A hidden pad counts as a gap whatever its colour, so it adds neither to the gate's
        // colour nor to the others.
        if (!p->m_rendererEnabled())
          gap = true;
        else if (p->m_color == s->m_color)
          ++shownOfG;
        else
          other = true;
      }
      // A feature that was not asked for passes either way: with needGap false, a section is
      // accepted with or without gaps.
      if (shownOfG >= 4 && (gap || !needGap) && (other || !needOther)) return s;
    }
    ADD_FAILURE() << "no section fits";
    // The test has already failed here; returning a gate keeps the caller from following a null
    // pointer.
    return gm->startSwicther;
  }

  const engine::Color start{0.1f, 0.2f, 0.3f, 1.f};
  engine::Fog* fog = nullptr;
  engine::BackgroundGradient* gradient = nullptr;
  engine::Shared<engine::Material> background;
};

TEST_F(EnvironmentTest, ShiftGoesFromTheGivenColourToTheTargetAndRemembersIt) {
  Load();
  Step();
  Step(2);  // the start-of-run shift (0.01 s) is over
  ExpectColorNear(gm->fogColor, palette().GetColor(player->color()));

  // The target must differ from the ball's colour, or the check that fogColor has not moved yet
  // could not tell old from new.
  const COLOR to = player->color() == GREEN ? BLUE : GREEN;
  const engine::Color target = ColorManager::GetColor(to);
  gm->SetEnvironnementColor(start, to, 0.2f);
  StepSeconds(0.1);
  // Sampled at 0.1 s of a 0.2 s shift, so the fog should be at neither end. fogColor still holds
  // the previous colour, as it takes the target only on arrival.
  const engine::Color mid = fog->color();
  EXPECT_NE(mid, start);
  EXPECT_NE(mid, target);
  ExpectColorNear(gm->fogColor, palette().GetColor(player->color()));  // not yet reached
  StepSeconds(0.15);
  ExpectColorNear(fog->color(), target);
  ExpectColorNear(fog->applied().color, target);
  ExpectColorNear(background->color(), target);
  // The gradient is given the target with full alpha, whatever alpha the palette colour has.
  ExpectColorNear(gradient->topColor(), target.WithAlpha(1.f));
  ExpectColorNear(gm->fogColor, target);
}

TEST_F(EnvironmentTest, ShiftRunsOnGameTimeAndFasterAsTheBeatQuickens) {
  Load();
  Step(3);
  const COLOR to = player->color() == GREEN ? BLUE : GREEN;
  // With the scale at 0, half a second of steps is more than the 0.2 s shift needs, yet the target
  // must not be reached.
  world().time().SetTimeScale(0.f);
  gm->SetEnvironnementColor(start, to, 0.2f);
  StepSeconds(0.5);
  EXPECT_NE(gm->fogColor, ColorManager::GetColor(to));
  world().time().SetTimeScale(1.f);

  // At ratioSpeed 0.5 a 0.2 s shift takes 0.1 s.
  gm->speedBounceInSeconds = gm->speedBounceInSecondes_default() / 2.f;
  // Picks a colour other than the first target, so that an earlier shift arriving cannot pass for
  // this one.
  const COLOR other = to == BLUE ? RED : BLUE;
  gm->SetEnvironnementColor(start, other, 0.2f);
  // The frame update puts the beat back at once; only the value at the call counts.
  StepSeconds(0.12);
  // 0.12 s lies between the shortened 0.1 s and the full 0.2 s, so this holds only if the ratio
  // was applied.
  ExpectColorNear(gm->fogColor, ColorManager::GetColor(other));
}

TEST_F(EnvironmentTest, AnyOtherValueShiftsToRed) {
  Load();
  Step(3);
  gm->SetEnvironnementColor(start, static_cast<COLOR>(7), 0.01f);
  Step(2);
  ExpectColorNear(gm->fogColor, palette().RED);
}

TEST_F(EnvironmentTest, FlatArrivalSplashesTheGatesColourAndFlattensTheRest) {
  Switcher* gate = MixedSection(false, true);
  int expected = 0;
  Platform* other = nullptr;
  for (Platform* p : gate->listPlatforms) {
    if (!p->m_rendererEnabled()) continue;
    if (p->m_color == gate->m_color) {
      ++expected;
    } else if (!other) {
      other = p;
    }
  }
  ASSERT_GT(expected, 3);
  ASSERT_NE(other, nullptr);
  // Lowers a pad of another colour by 3, so the check right after the call, with no step between,
  // shows that the arrival levels it at once.
  other->transform().SetLocalPosition(other->transform().localPosition() +
                                      engine::Vec3(0.f, -3.f, 0.f));

  world().time().SetTimeScale(0.f);  // the wave runs on real time
  // Drops any haptics from before the arrival, so the counts below belong to the wave alone.
  world().services().haptics().ResetCounts();
  gm->DOBackgroundColorAnim(gate);
  EXPECT_FLOAT_EQ(other->transform().localPosition().y, 0.f);
  // Half of the time between the first and last pad at 0.015 s apart: with 5 pads that is 0.03 of
  // 0.06 s, so some have played and some have not.
  StepSeconds(0.015 * (expected - 1) / 2.0);
  const int halfWay = haptic(engine::HapticKind::LightImpact);
  EXPECT_GT(halfWay, 0);
  EXPECT_LT(halfWay, expected);
  StepSeconds(1.0);
  EXPECT_EQ(haptic(engine::HapticKind::LightImpact), expected);
  EXPECT_EQ(haptic(engine::HapticKind::HeavyImpact), 0);
}

TEST_F(EnvironmentTest, RaisedArrivalLiftsTheSectionOneAfterAnother) {
  GameManager::isFlatVersion = false;
  Switcher* gate = MixedSection(false, false);
  std::vector<Platform*> rising;
  for (Platform* p : gate->listPlatforms)
    if (p->m_rendererEnabled() && p->m_color == gate->m_color) rising.push_back(p);
  ASSERT_GT(rising.size(), 3u);

  world().services().haptics().ResetCounts();
  gm->DOBackgroundColorAnim(gate);
  // No step has run yet, so the whole section must drop to -10 in the call itself, before the
  // first pad starts to rise.
  for (Platform* p : rising) EXPECT_FLOAT_EQ(p->transform().localPosition().y, -10.f);
  StepSeconds(2.0);
  for (Platform* p : rising) EXPECT_FLOAT_EQ(p->transform().localPosition().y, 0.f);
  EXPECT_EQ(haptic(engine::HapticKind::LightImpact), static_cast<int>(rising.size()));
}

TEST_F(EnvironmentTest, MovingPlatformArrivalIsOneHeavyHapticAndNoSplash) {
  Switcher* gate = MixedSection(false, false);
  // Set only after the section is found, so the track is loaded in the ordinary mode and only the
  // arrival sees the flag.
  GameManager::isMovePlatformMode = true;
  world().services().haptics().ResetCounts();
  gm->DOBackgroundColorAnim(gate);
  StepSeconds(1.0);
  EXPECT_EQ(haptic(engine::HapticKind::HeavyImpact), 1);
  EXPECT_EQ(haptic(engine::HapticKind::LightImpact), 0);
}

TEST_F(EnvironmentTest, FeverArrivalCountsGapsToo) {
  GameManager::isFlatVersion = false;
  Switcher* gate = MixedSection(true, false);
  int active = 0;
  bool anyGap = false;
  for (Platform* p : gate->listPlatforms) {
    // Counts active objects, hidden renderers included, which is where fever differs from the
    // other waves.
    if (p->gameObject().activeInHierarchy()) ++active;
    if (!p->m_rendererEnabled()) anyGap = true;
  }
  ASSERT_TRUE(anyGap);
  // Sets only the flag. DOFeverMode would also move platforms of the track, which would blur what
  // the arrival does.
  gm->isFeverMode = true;
  world().services().haptics().ResetCounts();
  gm->DOBackgroundColorAnim(gate);
  StepSeconds(2.0);
  EXPECT_EQ(haptic(engine::HapticKind::LightImpact), active);
  for (Platform* p : gate->listPlatforms) EXPECT_FLOAT_EQ(p->transform().localPosition().y, 0.f);
}

}  // namespace
}  // namespace game
