// Every screen element of the authored HUD, and the floating scores over the tiles, stand out by a
// contrast ratio of at least 3:1 (the WCAG formula) from what lies behind them, on every palette
// and whatever colour the gates give the world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneConfig.h"
#include "game/scoring/ColorManager.h"
#include "game/ui/MenuManager.h"
#include "support/WorldFixture.h"

namespace game {
namespace {

using engine::Color;

double Linear(double c) {
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double Luminance(const Color& c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}
double Contrast(const Color& a, const Color& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// c drawn with its alpha over an opaque under.
Color Over(const Color& c, const Color& under) {
  const float a = std::clamp(c.a, 0.f, 1.f);
  return {c.r * a + under.r * (1.f - a), c.g * a + under.g * (1.f - a),
          c.b * a + under.b * (1.f - a), 1.f};
}

TEST(ContrastFormula, MatchesHandWorkedRatios) {
  EXPECT_NEAR(Contrast(Color::White(), Color::Black()), 21.0, 1e-9);
  EXPECT_NEAR(Contrast({0.5f, 0.5f, 0.5f, 1.f}, Color::White()), 3.98, 0.01);
  EXPECT_NEAR(Contrast({1.f, 0.f, 0.f, 1.f}, Color::White()), 4.0, 0.01);
  EXPECT_NEAR(Over({1.f, 1.f, 1.f, 0.5f}, Color::Black()).r, 0.5f, 1e-6);
}

class HudContrastTest : public engine::testing::WorldFixture {
 protected:
  void SetUp() override {
    GameScene::Load();
    Step();
  }
  // What can lie behind the HUD: the world's colour before the first gate and after each gate,
  // the bottom of the background, the tiles and the white gate posts and sparks.
  std::vector<Color> Backgrounds(const OvColor& p) const {
    return {SceneConfig::Authored().fogColor,
            p.colorPlatform1,
            p.colorPlatform2,
            p.colorPlatform3,
            p.backgroundBottom,
            Color::White()};
  }
  // An element's fill and the band (outline) it carries: the fill must stand out from the band
  // as drawn over every background.
  void ExpectStandsOut(const std::string& what, const Color& fill, const Color& band,
                       float bandWidth, const OvColor& p) {
    EXPECT_GT(bandWidth, 0.f) << what << " has no band around it";
    for (const Color& bg : Backgrounds(p)) {
      const Color under = Over(band, bg);
      const double ratio = Contrast(Over(fill, under), under);
      EXPECT_GE(ratio, 3.0) << what << ": contrast " << ratio << ", fill " << fill.r << ","
                            << fill.g << "," << fill.b << " on band " << under.r << "," << under.g
                            << "," << under.b;
    }
  }
  void CheckHud(const std::string& palette) {
    const OvColor& p = ColorManager::instance->ovColor;
    engine::GameObject& hud = MenuManager::instance->gameObject();
    for (engine::TextLabel* label : hud.GetComponentsInChildren<engine::TextLabel>(true)) {
      const engine::Material* m = label->sharedMaterial().get();
      ASSERT_TRUE(m && m->HasProperty("_OutlineColor")) << label->gameObject().name();
      const float width = m->HasProperty("_OutlineWidth") ? m->GetFloat("_OutlineWidth") : 0.f;
      ExpectStandsOut(palette + " text " + label->gameObject().name(), label->color(),
                      m->GetColor("_OutlineColor"), width >= 0.4f ? width : 0.f, p);
    }
    for (engine::Image* image : hud.GetComponentsInChildren<engine::Image>(true)) {
      if (image->gameObject().name() == "Fade") continue;  // the scene's fade, not an element
      ExpectStandsOut(palette + " image " + image->gameObject().name(), image->color(),
                      image->outlineColor(), image->outlineWidth(), p);
    }
  }
};

TEST_F(HudContrastTest, EveryElementStandsOutOnEveryPaletteAndWorldColour) {
  std::set<std::size_t> palettes;
  for (int level = 1; level <= 40; ++level) {
    const std::size_t index =
        ColorManager::PaletteIndex(level, ColorManager::instance->colors.size());
    if (!palettes.insert(index).second) continue;
    ColorManager::instance->InitColor(level);
    const std::string name =
        "palette " + std::to_string(index) + " (level " + std::to_string(level) + ")";
    // The bar and its badges shade from the start colour to the end colour as the level goes on.
    for (float progress : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) {
      MenuManager::DOFillValue(progress);
      CheckHud(name + " at progress " + std::to_string(progress));
    }
  }
  EXPECT_EQ(palettes.size(), ColorManager::instance->colors.size()) << "every palette was walked";
}

TEST_F(HudContrastTest, FloatingScoresStandOutFromTilesOfTheirOwnColour) {
  for (const OvColor& p : ColorManager::instance->colors) {
    const float width = ColorManager::instance->materialTextScoreInGame->GetFloat("_OutlineWidth");
    for (const Color& tile : {p.colorPlatform1, p.colorPlatform2, p.colorPlatform3}) {
      ExpectStandsOut("floating score", tile, p.colorTextOutlineIngameSpawnedScore, width, p);
    }
  }
}

}  // namespace
}  // namespace game
