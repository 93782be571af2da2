#include "game/scoring/ColorCues.h"

#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Transform.h"
#include "engine/services/Prefs.h"
#include "game/actors/Player.h"
#include "game/persistence/ProgressKeys.h"
#include "game/run/GameManager.h"

namespace game {

namespace {

// Near white inside a near black band: on the palettes' pale tiles the band carries the shape, on
// their deep ones the fill does.
constexpr engine::Color kCueFill{1.f, 1.f, 0.97f, 1.f};
constexpr engine::Color kCueEdge{0.04f, 0.04f, 0.09f, 1.f};
constexpr float kCueEdgeWidth = 0.14f;
// Where cues show, from the ball (world units along the track): from half a hop behind it to
// twenty rows ahead, where the fog is two thirds of the colour.
constexpr float kReachBehind = 2.f;
constexpr float kReachAhead = 80.f;

bool& Enabled() {
  static bool on = false;
  return on;
}

engine::Shared<engine::Material>& SharedMaterial() {
  static engine::Shared<engine::Material> material;
  return material;
}

}  // namespace

bool ColorCues::enabled() {
  return Enabled();
}

void ColorCues::SetEnabled(bool on) {
  Enabled() = on;
}

void ColorCues::UseStartValue(const engine::Prefs& prefs, std::optional<bool> explicitSwitch) {
  Enabled() = explicitSwitch.value_or(prefs.GetInt(ProgressKeys::kColorCues, 0) != 0);
}

void ColorCues::ResetStatics() {
  Enabled() = false;
  SharedMaterial().reset();
}

const char* ColorCues::SpriteOf(COLOR color) {
  switch (color) {
    case RED:
      return "cue_circle";
    case GREEN:
      return "cue_triangle";
    case BLUE:
      return "cue_square";
  }
  return nullptr;
}

void ColorCues::Follow(engine::SpriteRenderer* cue, COLOR color) {
  if (!cue) return;
  const char* sprite = SpriteOf(color);
  // The names fit a string's own room: a recoloured piece never allocates.
  cue->SetSprite(sprite ? sprite : "");
}

void ColorCues::Show(engine::SpriteRenderer* cue, bool pieceShowsItsColour) {
  if (cue) cue->SetVisible(Enabled() && pieceShowsItsColour && !cue->sprite().empty());
}

bool ColorCues::WorthShowingAt(float z) {
  const GameManager* gm = GameManager::instance.get();
  if (!gm) return true;
  if (gm->isFeverMode) return false;
  const Player* ball = gm->player.get();
  const float ahead = ball ? z - ball->transform().position().z : 0.f;
  return ahead >= -kReachBehind && ahead <= kReachAhead;
}

const engine::Shared<engine::Material>& ColorCues::Material() {
  engine::Shared<engine::Material>& m = SharedMaterial();
  if (!m) {
    m = engine::Material::Create("Colour cue", kCueFill);
    m->SetTransparent(true);
    m->SetColor("_OutlineColor", kCueEdge);
    m->SetFloat("_OutlineWidth", kCueEdgeWidth);
  }
  return m;
}

}  // namespace game
