// ColorManager: the one holder of the game's colours — the current value of each game colour, the
// shared materials that draw it, and the palette records that each level picks from.
#pragma once

#include <vector>

#include "engine/core/Shared.h"
#include "engine/math/Math.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/COLOR.h"

namespace engine {
class Image;
class Shadow;
class TextLabel;
}  // namespace engine

namespace game {

// One palette: the three game colours and the look of the world and screen around them.
struct OvColor {
  engine::Color colorPlatform1 = engine::Color::Clear();  // becomes RED
  engine::Color colorPlatform2 = engine::Color::Clear();  // becomes GREEN
  engine::Color colorPlatform3 = engine::Color::Clear();  // becomes BLUE
  engine::Color colorSpritePerfect = engine::Color::Clear();
  engine::Color colorTextOutlinePlatformSwitcher = engine::Color::Clear();
  engine::Color colorTextOutlineIngameSpawnedScore = engine::Color::Clear();
  engine::Color backgroundBottom = engine::Color::White();
  engine::Color uiTextColor = engine::Color::Black();
  engine::Color uiFillStartColor = engine::Color::Black();
  engine::Color uiFillEndColor = engine::Color::Black();
  engine::Color uiFillShadowColor = engine::Color::Black();
  engine::Color uiFillTextColor = engine::Color::White();
  engine::Color uiFillImageBackColor = engine::Color::White();
  engine::Color uiTutoColor = engine::Color::White();

  friend bool operator==(const OvColor&, const OvColor&) = default;
};

class ColorManager : public engine::Component {
  PRISMHOP_COMPONENT(ColorManager, engine::Component);

 public:
  static constexpr engine::Color kDefaultRED{231.f / 255.f, 76.f / 255.f, 60.f / 255.f, 1.f};
  static constexpr engine::Color kDefaultBLUE{52.f / 255.f, 152.f / 255.f, 219.f / 255.f, 1.f};
  static constexpr engine::Color kDefaultGREEN{46.f / 255.f, 204.f / 255.f, 113.f / 255.f, 1.f};
  // What a colour outside the three game colours looks like: (255, 235, 4) / 255.
  static constexpr engine::Color kNoColor{1.f, 235.f / 255.f, 4.f / 255.f, 1.f};

  static inline engine::Ref<ColorManager> instance;

  OvColor ovColor;
  std::vector<OvColor> colors;

  using MaterialPtr = engine::Shared<engine::Material>;
  MaterialPtr materialRED, materialGREEN, materialBLUE;
  MaterialPtr materialBotRED, materialBotGREEN, materialBotBLUE;
  MaterialPtr materialColorControllerRED, materialColorControllerGREEN, materialColorControllerBLUE;
  MaterialPtr materialRockRED, materialRockGREEN, materialRockBLUE;
  MaterialPtr materialWaterRED, materialWaterGREEN, materialWaterBLUE;
  MaterialPtr spritePerfectMaterial;
  MaterialPtr spritePerfectMaterialFEVER;
  MaterialPtr materialTextPlatformSwitcher;
  MaterialPtr materialTextScoreInGame;
  MaterialPtr materialTextUICanvas;

  std::vector<engine::Ref<engine::TextLabel>> textFillImage;
  engine::Ref<engine::Image> uiFillBackImage;
  std::vector<engine::Ref<engine::Shadow>> uiFillShadow;
  std::vector<engine::Ref<engine::Image>> uiTutoImages;

  // Not authored: every new scene starts from these.
  engine::Color RED = kDefaultRED;
  engine::Color BLUE = kDefaultBLUE;
  engine::Color GREEN = kDefaultGREEN;

  // Registers the singleton, turns on instancing for the per-colour materials and gives the ball's
  // materials the current colours.
  void Awake() override;

  // Applies the palette of a level (palettes cycle; levels below 1 count as 1). Without any
  // palette record the code-default colours stay and one line says so.
  void InitColor(int current_level);

  // The current value of a game colour; any other value logs "NO COLOR" and gives yellow.
  static engine::Color GetColor(COLOR color);
  // The record InitColor(level) would pick; a default record when there are none.
  static OvColor GetColor(int level);

  // The environment's top colour: fog, background material and gradient top (alpha 1).
  void SetColorBackgroundTop(const engine::Color& color);

  // Index of the palette for a level among count records (count > 0); levels below 1 count as 1.
  static std::size_t PaletteIndex(int level, std::size_t count);

  static void ResetStatics();
};

}  // namespace game
