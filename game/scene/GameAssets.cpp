#include "game/scene/GameAssets.h"

namespace game {

namespace {
std::unique_ptr<GameAssets>& Slot() {
  static std::unique_ptr<GameAssets> assets;
  return assets;
}

std::shared_ptr<engine::Material> Make(const char* name, engine::Color color,
                                       bool transparent = false) {
  auto m = engine::Material::Create(name, color);
  m->SetTransparent(transparent);
  return m;
}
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
  const engine::Color grey{0.6f, 0.6f, 0.6f, 1.f};
  ballRED = Make("Ball RED", grey);
  ballGREEN = Make("Ball GREEN", grey);
  ballBLUE = Make("Ball BLUE", grey);
  pieceRED = Make("Piece RED", grey);
  pieceGREEN = Make("Piece GREEN", grey);
  pieceBLUE = Make("Piece BLUE", grey);
  // Each bot fades on its own (the renderer's opacity), all of one colour in one draw.
  botRED = Make("Bot RED", {0.85f, 0.35f, 0.35f, 1.f}, true);
  botGREEN = Make("Bot GREEN", {0.35f, 0.8f, 0.45f, 1.f}, true);
  botBLUE = Make("Bot BLUE", {0.35f, 0.55f, 0.9f, 1.f}, true);
  rockRED = Make("Rock RED", {0.45f, 0.28f, 0.26f, 1.f});
  rockGREEN = Make("Rock GREEN", {0.28f, 0.4f, 0.3f, 1.f});
  rockBLUE = Make("Rock BLUE", {0.27f, 0.32f, 0.45f, 1.f});
  waterRED = Make("Water RED", {0.9f, 0.4f, 0.4f, 0.6f}, true);
  waterGREEN = Make("Water GREEN", {0.4f, 0.85f, 0.55f, 0.6f}, true);
  waterBLUE = Make("Water BLUE", {0.4f, 0.6f, 0.95f, 0.6f}, true);
  spritePerfect = Make("Perfect mark", engine::Color::White(), true);
  spritePerfectFEVER = Make("Perfect mark FEVER", {1.f, 0.55f, 0.1f, 1.f}, true);
  textPlatformSwitcher = Make("Text gate caption", engine::Color::White());
  textScoreInGame = Make("Text floating score", engine::Color::White());
  textUICanvas = Make("Text HUD", engine::Color::White());
  // Thick dark outlines (the palettes give their colours): a text reads on any background, the
  // floating scores on tiles of their own colour too. Widths: 1 is 4.8 texels of the 48 px atlas.
  textPlatformSwitcher->SetFloat("_OutlineWidth", 0.6f);
  textScoreInGame->SetFloat("_OutlineWidth", 0.75f);
  textUICanvas->SetFloat("_OutlineWidth", 0.55f);
  background = Make("Background", {0.1f, 0.11f, 0.2f, 1.f});
  jumpRing = Make("Jump ring", engine::Color::White(), true);
  perfectFlash = Make("Perfect flash", engine::Color::White(), true);
  diamond = Make("Diamond", {0.55f, 0.95f, 1.f, 1.f});
  diamond->SetEmissionColor({0.55f, 0.95f, 1.f, 1.f});
  diamond->SetEmission(0.6f);
  feverLook = Make("Fever look", {1.f, 0.45f, 0.1f, 1.f});
  arrival = Make("Finish marker", engine::Color::White());
  shadow = Make("Ball shadow", {0.f, 0.f, 0.f, 0.35f}, true);
  gateFrame = Make("Gate frame", {1.f, 1.f, 1.f, 0.9f});
}

}  // namespace game
