#include "game/scene/GameAssets.h"

namespace game {

namespace {
std::unique_ptr<GameAssets>& Slot() {
  static std::unique_ptr<GameAssets> assets;
  return assets;
}

// One material of the set: where it goes, its name, its colour, and whether it is drawn
// see-through. A table rather than a call per material: the browser downloads less code.
struct MaterialRecipe {
  GameAssets::MaterialPtr GameAssets::*slot;
  const char* name;
  engine::Color color;
  bool transparent = false;
};

constexpr engine::Color kGrey{0.6f, 0.6f, 0.6f, 1.f};
constexpr engine::Color kWhite = engine::Color::White();

const MaterialRecipe kMaterials[] = {
    {&GameAssets::ballRED, "Ball RED", kGrey},
    {&GameAssets::ballGREEN, "Ball GREEN", kGrey},
    {&GameAssets::ballBLUE, "Ball BLUE", kGrey},
    {&GameAssets::pieceRED, "Piece RED", kGrey},
    {&GameAssets::pieceGREEN, "Piece GREEN", kGrey},
    {&GameAssets::pieceBLUE, "Piece BLUE", kGrey},
    // Each bot fades on its own (the renderer's opacity), all of one colour in one draw.
    {&GameAssets::botRED, "Bot RED", {0.85f, 0.35f, 0.35f, 1.f}, true},
    {&GameAssets::botGREEN, "Bot GREEN", {0.35f, 0.8f, 0.45f, 1.f}, true},
    {&GameAssets::botBLUE, "Bot BLUE", {0.35f, 0.55f, 0.9f, 1.f}, true},
    {&GameAssets::rockRED, "Rock RED", {0.45f, 0.28f, 0.26f, 1.f}},
    {&GameAssets::rockGREEN, "Rock GREEN", {0.28f, 0.4f, 0.3f, 1.f}},
    {&GameAssets::rockBLUE, "Rock BLUE", {0.27f, 0.32f, 0.45f, 1.f}},
    {&GameAssets::waterRED, "Water RED", {0.9f, 0.4f, 0.4f, 0.6f}, true},
    {&GameAssets::waterGREEN, "Water GREEN", {0.4f, 0.85f, 0.55f, 0.6f}, true},
    {&GameAssets::waterBLUE, "Water BLUE", {0.4f, 0.6f, 0.95f, 0.6f}, true},
    {&GameAssets::spritePerfect, "Perfect mark", kWhite, true},
    {&GameAssets::spritePerfectFEVER, "Perfect mark FEVER", {1.f, 0.55f, 0.1f, 1.f}, true},
    {&GameAssets::textPlatformSwitcher, "Text gate caption", kWhite},
    {&GameAssets::textScoreInGame, "Text floating score", kWhite},
    {&GameAssets::textUICanvas, "Text HUD", kWhite},
    {&GameAssets::background, "Background", {0.1f, 0.11f, 0.2f, 1.f}},
    {&GameAssets::jumpRing, "Jump ring", kWhite, true},
    {&GameAssets::perfectFlash, "Perfect flash", kWhite, true},
    {&GameAssets::diamond, "Diamond", {0.55f, 0.95f, 1.f, 1.f}},
    {&GameAssets::feverLook, "Fever look", {1.f, 0.45f, 0.1f, 1.f}},
    {&GameAssets::arrival, "Finish marker", kWhite},
    {&GameAssets::shadow, "Ball shadow", {0.f, 0.f, 0.f, 0.35f}, true},
    {&GameAssets::gateFrame, "Gate frame", {1.f, 1.f, 1.f, 0.9f}},
};
}  // namespace

GameAssets& GameAssets::Get() {
  auto& slot = Slot();
  if (!slot) slot.reset(new GameAssets());
  return *slot;
}

void GameAssets::ResetStatics() {
  Slot().reset();
}

GameAssets::GameAssets() {
  for (const MaterialRecipe& r : kMaterials) {
    MaterialPtr& m = this->*r.slot;
    m = engine::Material::Create(r.name, r.color);
    m->SetTransparent(r.transparent);
  }
  // Thick dark outlines (the palettes give their colours): a text reads on any background, the
  // floating scores on tiles of their own colour too. Widths: 1 is 4.8 texels of the 48 px atlas.
  textPlatformSwitcher->SetFloat("_OutlineWidth", 0.6f);
  textScoreInGame->SetFloat("_OutlineWidth", 0.75f);
  textUICanvas->SetFloat("_OutlineWidth", 0.55f);
  diamond->SetEmissionColor({0.55f, 0.95f, 1.f, 1.f});
  diamond->SetEmission(0.6f);
}

}  // namespace game
