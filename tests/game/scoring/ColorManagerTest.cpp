// Palettes per level, the shared materials they recolour, the screen elements they tint, and the
// environment's top colour.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/render/BackgroundGradient.h"
#include "engine/render/Fog.h"
#include "engine/render/Image.h"
#include "engine/render/Shadow.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Services.h"
#include "game/run/GameManager.h"
#include "game/scoring/ColorManager.h"
#include "support/WorldFixture.h"

namespace game {
namespace {

using engine::Color;
using engine::testing::WorldFixture;

// Palette i has colours made from i so that each record is recognisable.
OvColor Palette(int i) {
  // Record 2 gives f = 0.2, so colorPlatform1 is {0.2, 0.1, 0.1}; the tests can compute the
  // expected colour from the record number alone.
  const float f = static_cast<float>(i) / 10.f;
  OvColor p;
  p.colorPlatform1 = {f, 0.1f, 0.1f, 1.f};
  p.colorPlatform2 = {0.1f, f, 0.1f, 1.f};
  p.colorPlatform3 = {0.1f, 0.1f, f, 1.f};
  p.colorSpritePerfect = {f, f, 0.f, 1.f};
  p.colorTextOutlinePlatformSwitcher = {f, 0.2f, 0.f, 1.f};
  p.colorTextOutlineIngameSpawnedScore = {f, 0.3f, 0.f, 1.f};
  // Alpha 0.5, unlike the opaque colours around it, so a background bottom pushed without its
  // alpha fails the gradient check.
  p.backgroundBottom = {f, 0.4f, 0.f, 0.5f};
  p.uiTextColor = {f, 0.5f, 0.f, 1.f};
  p.uiFillShadowColor = {f, 0.6f, 0.f, 1.f};
  p.uiFillTextColor = {f, 0.7f, 0.f, 1.f};
  p.uiFillImageBackColor = {f, 0.8f, 0.f, 1.f};
  p.uiTutoColor = {f, 0.9f, 0.f, 1.f};
  return p;
}

// Each test calls Make for the palette holder, and calls MakeRunController before it when the
// gradient, fog or background material matters. Both build inside a scene batch, so the creation
// step sees finished objects.
class ColorManagerTest : public WorldFixture {
 protected:
  using M = engine::Shared<engine::Material>;
  // The starting grey {0.3, 0.3, 0.3} matches no colour that Palette makes, so a material that
  // still has it was not recoloured.
  static M Mat(const char* name) {
    return engine::Material::Create(name, Color{0.3f, 0.3f, 0.3f, 1.f});
  }

  // A palette holder with every material and screen element, built the way a scene builds: the
  // fields are set before the creation step.
  ColorManager& Make(int paletteCount) {
    world().scenes().BeginBatch();
    auto& object = engine::GameObject::Create("ColorManager");
    cm_ = object.AddComponent<ColorManager>();
    // Records are numbered from 1, so colors[0] holds Palette(1). A count of 0 leaves the list
    // empty, which is the case without records.
    for (int i = 1; i <= paletteCount; ++i) cm_->colors.push_back(Palette(i));
    // Each slot gets a material of its own, though all are named "m". If slots shared one,
    // recolouring the first would show on the others and the checks for untouched materials would
    // mean nothing.
    for (M* m : {&cm_->materialRED,
                 &cm_->materialGREEN,
                 &cm_->materialBLUE,
                 &cm_->materialBotRED,
                 &cm_->materialBotGREEN,
                 &cm_->materialBotBLUE,
                 &cm_->materialColorControllerRED,
                 &cm_->materialColorControllerGREEN,
                 &cm_->materialColorControllerBLUE,
                 &cm_->materialRockRED,
                 &cm_->materialRockGREEN,
                 &cm_->materialRockBLUE,
                 &cm_->materialWaterRED,
                 &cm_->materialWaterGREEN,
                 &cm_->materialWaterBLUE,
                 &cm_->spritePerfectMaterial,
                 &cm_->spritePerfectMaterialFEVER,
                 &cm_->materialTextPlatformSwitcher,
                 &cm_->materialTextScoreInGame,
                 &cm_->materialTextUICanvas})
      *m = Mat("m");
    // Two of each element, so that tinting only the first entry of a list is caught.
    for (int i = 0; i < 2; ++i) {
      cm_->textFillImage.push_back(
          engine::GameObject::Create("fillText").AddComponent<engine::TextLabel>("1", true));
      cm_->uiFillShadow.push_back(
          engine::GameObject::Create("shadow").AddComponent<engine::Shadow>());
      cm_->uiTutoImages.push_back(engine::GameObject::Create("tuto").AddComponent<engine::Image>());
    }
    cm_->uiFillBackImage = engine::GameObject::Create("back").AddComponent<engine::Image>();
    // The creation step has run once the batch ends: tests read ColorManager::instance and the
    // default colours right after Make, without stepping a frame.
    world().scenes().EndBatch();
    return *cm_;
  }

  // A bare run controller holding the fog, background material and gradient.
  GameManager& MakeRunController() {
    world().scenes().BeginBatch();
    auto& object = engine::GameObject::Create("GameManager");
    gm_ = object.AddComponent<GameManager>();
    gm_->m_fogManager = object.AddComponent<engine::Fog>();
    gm_->m_gradientEffect = object.AddComponent<engine::BackgroundGradient>();
    gm_->backgroundMaterial = Mat("background");
    world().scenes().EndBatch();
    return *gm_;
  }

  // Set by Make and MakeRunController. gm_ stays null in tests that build no run controller, and
  // there InitColor has to manage without a gradient to tint.
  ColorManager* cm_ = nullptr;
  GameManager* gm_ = nullptr;
};

// The two loops split the twenty materials made by Make: thirteen must be instanced and seven must
// not, so a new material belongs in one of the lists.
TEST_F(ColorManagerTest, CreationRegistersInstancesTheTrackMaterialsAndColoursTheBall) {
  ColorManager& cm = Make(3);
  EXPECT_EQ(ColorManager::instance.get(), &cm);
  for (const auto& m :
       {cm.materialRED, cm.materialGREEN, cm.materialBLUE, cm.materialColorControllerRED,
        cm.materialColorControllerGREEN, cm.materialColorControllerBLUE, cm.materialRockRED,
        cm.materialRockGREEN, cm.materialRockBLUE, cm.materialWaterRED, cm.materialWaterGREEN,
        cm.materialWaterBLUE, cm.spritePerfectMaterial})
    EXPECT_TRUE(m->enableInstancing());
  for (const auto& m :
       {cm.materialBotRED, cm.materialBotGREEN, cm.materialBotBLUE, cm.spritePerfectMaterialFEVER,
        cm.materialTextPlatformSwitcher, cm.materialTextScoreInGame, cm.materialTextUICanvas})
    EXPECT_FALSE(m->enableInstancing());

  // Before any palette: the code defaults, on the ball's materials only.
  const Color red{231.f / 255.f, 76.f / 255.f, 60.f / 255.f, 1.f};
  EXPECT_EQ(ColorManager::GetColor(COLOR::RED), red);
  EXPECT_EQ(ColorManager::GetColor(COLOR::GREEN),
            (Color{46.f / 255.f, 204.f / 255.f, 113.f / 255.f, 1.f}));
  EXPECT_EQ(ColorManager::GetColor(COLOR::BLUE),
            (Color{52.f / 255.f, 152.f / 255.f, 219.f / 255.f, 1.f}));
  EXPECT_EQ(cm.materialRED->color(), red);
  EXPECT_EQ(cm.materialBLUE->color(), ColorManager::kDefaultBLUE);
  // Creation colours the ball's materials only. The colour controller material keeps its grey
  // until InitColor finds a palette.
  EXPECT_EQ(cm.materialColorControllerRED->color(), (Color{0.3f, 0.3f, 0.3f, 1.f}));
}

// The rule behind the cases: a level below 1 counts as 1, then the record is (level - 1) % records
// + 1. With 3 records, level 8 gives 7 % 3 = 1, hence record 2.
struct PaletteCase {
  int records;
  int level;
  int expectedRecord;  // 1-based, as Palette(i)
};

// GoogleTest finds this by argument lookup and prints the case in words; without it a failure
// would show the struct as raw bytes.
void PrintTo(const PaletteCase& c, std::ostream* os) {
  *os << c.records << " records, level " << c.level;
}

// The base is already a fixture, so only the parameter interface is added; TestWithParam would
// bring in a second ::testing::Test base.
class PaletteByLevel : public ColorManagerTest,
                       public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(PaletteByLevel, PicksTheCycledRecordAndPushesItsColours) {
  const PaletteCase c = GetParam();
  ColorManager& cm = Make(c.records);
  // Capture begins after Make, so whatever creation may log stays out of the count of exactly one
  // line below.
  world().services().log().StartCapture();
  cm.InitColor(c.level);
  const OvColor expected = Palette(c.expectedRecord);
  EXPECT_EQ(cm.ovColor, expected);
  // Two overloads are at work: an int asks for the whole record of a level, a COLOR asks for one
  // of the three current colours.
  EXPECT_EQ(ColorManager::GetColor(c.level), expected);
  EXPECT_EQ(ColorManager::GetColor(COLOR::RED), expected.colorPlatform1);
  EXPECT_EQ(ColorManager::GetColor(COLOR::GREEN), expected.colorPlatform2);
  EXPECT_EQ(ColorManager::GetColor(COLOR::BLUE), expected.colorPlatform3);
  EXPECT_EQ(cm.materialGREEN->color(), expected.colorPlatform2);
  EXPECT_EQ(cm.materialColorControllerBLUE->color(), expected.colorPlatform3);
  EXPECT_EQ(cm.spritePerfectMaterial->color(), expected.colorSpritePerfect);
  const auto& lines = world().services().log().captured();
  ASSERT_EQ(lines.size(), 1u);
  // The line quotes the level as it was passed in, not the level after the lower limit is applied:
  // level -5 plays record 1 but is logged as -5.
  EXPECT_EQ(lines[0], "------------------>>>> init color for level " + std::to_string(c.level));
}

// INT_MIN checks the order of the arithmetic: subtracting 1 before raising the level to 1 would
// overflow a signed int.
INSTANTIATE_TEST_SUITE_P(Levels, PaletteByLevel,
                         ::testing::Values(PaletteCase{3, 1, 1}, PaletteCase{3, 3, 3},
                                           PaletteCase{3, 4, 1}, PaletteCase{3, 8, 2},
                                           PaletteCase{1, 1, 1}, PaletteCase{1, 57, 1},
                                           // Stored levels below 1 play the first palette.
                                           PaletteCase{3, 0, 1}, PaletteCase{3, -5, 1},
                                           PaletteCase{3, INT_MIN, 1},
                                           // (INT_MAX - 1) % 3 == 0, (INT_MAX - 1) % 4 == 2.
                                           PaletteCase{3, INT_MAX, 1}, PaletteCase{4, INT_MAX, 3}));

TEST_F(ColorManagerTest, PaletteTintsTheScreenElementsOutlinesAndGradientButNotTheOtherMaterials) {
  // The run controller exists before InitColor runs, because the gradient that receives the bottom
  // colour belongs to it.
  GameManager& gm = MakeRunController();
  ColorManager& cm = Make(2);
  cm.InitColor(2);
  const OvColor p = Palette(2);
  for (const auto& label : cm.textFillImage) EXPECT_EQ(label->color(), p.uiFillTextColor);
  for (const auto& shadow : cm.uiFillShadow) EXPECT_EQ(shadow->effectColor(), p.uiFillShadowColor);
  for (const auto& image : cm.uiTutoImages) EXPECT_EQ(image->color(), p.uiTutoColor);
  EXPECT_EQ(cm.uiFillBackImage->color(), p.uiFillImageBackColor);
  // The outline is a named shader property, apart from the material's main colour, so it is read
  // by name.
  EXPECT_EQ(cm.materialTextPlatformSwitcher->GetColor("_OutlineColor"),
            p.colorTextOutlinePlatformSwitcher);
  EXPECT_EQ(cm.materialTextScoreInGame->GetColor("_OutlineColor"),
            p.colorTextOutlineIngameSpawnedScore);
  EXPECT_EQ(cm.materialTextUICanvas->GetColor("_OutlineColor"), p.uiTextColor);
  EXPECT_EQ(gm.m_gradientEffect->bottomColor(), p.backgroundBottom) << "all four components";
  // Bots, rocks, water and the fever mark keep their authored colours.
  for (const auto& m : {cm.materialBotRED, cm.materialRockGREEN, cm.materialWaterBLUE,
                        cm.spritePerfectMaterialFEVER})
    EXPECT_EQ(m->color(), (Color{0.3f, 0.3f, 0.3f, 1.f}));
}

TEST_F(ColorManagerTest, WithoutPaletteRecordsTheDefaultsStayAndOneLineSaysSo) {
  ColorManager& cm = Make(0);
  // Remembered so the check after both calls compares with the real state before them, whatever
  // creation did to this material.
  const auto trackBefore = cm.materialColorControllerRED->color();
  world().services().log().StartCapture();
  cm.InitColor(1);
  cm.InitColor(0);
  EXPECT_EQ(ColorManager::GetColor(COLOR::RED), ColorManager::kDefaultRED);
  EXPECT_EQ(cm.materialRED->color(), ColorManager::kDefaultRED);
  EXPECT_EQ(cm.materialColorControllerRED->color(), trackBefore);
  EXPECT_EQ(cm.ovColor, OvColor{});
  // With no records there is nothing to cycle through. The lookup must return an empty record
  // before it takes a remainder by the record count, which would be a division by zero.
  EXPECT_EQ(ColorManager::GetColor(5), OvColor{});
  EXPECT_EQ(world().services().log().capturedCount(engine::LogLevel::Warning), 2u)
      << "one per call";
}

TEST_F(ColorManagerTest, InitColorWithoutARegisteredHolderChangesNothing) {
  ColorManager& cm = Make(3);
  // Only the static reference is cleared. The component lives on with its three records, so the
  // call below can fail to act only because no holder is registered.
  ColorManager::instance.Reset();
  world().services().log().StartCapture();
  cm.InitColor(2);
  EXPECT_EQ(cm.RED, ColorManager::kDefaultRED);
  // Neither the usual level line nor the warning about missing records appears: the call returns
  // before either.
  EXPECT_TRUE(world().services().log().captured().empty());
}

TEST_F(ColorManagerTest, ColourOutsideTheThreeIsYellowWithOneErrorLinePerCall) {
  // The returned holder is not needed; the call gives the world a registered palette holder, so
  // the fallback is tested under normal conditions.
  Make(1);
  world().services().log().StartCapture();
  const Color yellow{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};
  // 3 and -1 lie just outside the enum on either side, so a check of only one bound would miss one
  // of them.
  EXPECT_EQ(ColorManager::GetColor(static_cast<COLOR>(3)), yellow);
  EXPECT_EQ(ColorManager::GetColor(static_cast<COLOR>(-1)), yellow);
  const auto& log = world().services().log();
  EXPECT_EQ(log.capturedCount(engine::LogLevel::Error), 2u);
  EXPECT_EQ(log.captured(), (std::vector<std::string>{"NO COLOR", "NO COLOR"}));
}

TEST_F(ColorManagerTest, BackgroundTopKeepsAlphaOnFogAndMaterialButNotOnTheGradient) {
  GameManager& gm = MakeRunController();
  ColorManager& cm = Make(1);
  const Color c{0.2f, 0.4f, 0.6f, 0.5f};
  // No InitColor comes first: setting the top colour does not depend on a palette having been
  // chosen.
  cm.SetColorBackgroundTop(c);
  EXPECT_EQ(gm.m_fogManager->color(), c);
  EXPECT_EQ(gm.m_fogManager->applied().color, c) << "the fog was asked to refresh";
  EXPECT_EQ(gm.backgroundMaterial->color(), c);
  // The gradient's top is made opaque, 0.5 becoming 1, while its bottom colour keeps the palette's
  // alpha, as the tint test checks.
  EXPECT_EQ(gm.m_gradientEffect->topColor(), (Color{0.2f, 0.4f, 0.6f, 1.f}));
}

}  // namespace
}  // namespace game
