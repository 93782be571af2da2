#include "game/scene/Templates.h"

#include <cstddef>

#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RibbonTrail.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "game/actors/Bot.h"
#include "game/actors/Ranking.h"
#include "game/actors/TrailGravity.h"
#include "game/scene/GameAssets.h"
#include "game/scene/SceneConfig.h"
#include "game/scoring/ColorCues.h"
#include "game/scoring/TextScore.h"
#include "game/services/Quillo.h"
#include "game/track/CylinderFever.h"
#include "game/track/Platform.h"
#include "game/track/SpritePerfect.h"
#include "game/track/Switcher.h"
#include "game/track/TextFever.h"

namespace game::templates {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec3;

namespace {

GameObject& Child(GameObject& parent, const char* name, const Vec3& localPosition) {
  GameObject& g = GameObject::Create(name, &parent.transform());
  g.transform().SetLocalPosition(localPosition);
  return g;
}

engine::MeshRenderer* AddMesh(GameObject& g, const engine::Mesh& mesh,
                              engine::Shared<engine::Material> material) {
  return g.AddComponent<engine::MeshRenderer>(mesh, std::move(material));
}

// A short upward spray, the look of a splash or a burst.
engine::ParticleEmitter* AddBurst(GameObject& g, std::size_t capacity, float speed, float lifetime,
                                  float size) {
  auto* e = g.AddComponent<engine::ParticleEmitter>(capacity);
  e->SetShape(engine::ParticleShape::Cone);
  e->SetConeAngle(35.f);
  e->SetShapeRadius(0.8f);
  e->SetStartSpeed({speed * 0.4f, speed});
  e->SetStartLifetime({lifetime * 0.6f, lifetime});
  e->SetStartSize({size * 0.5f, size});
  e->SetGravityModifier(1.2f);
  e->SetEndSizeFactor(0.2f);
  e->SetSimulationSpace(engine::SimulationSpace::World);
  return e;
}

// The fever letter of the non-flat variant: it floats over the tile at half size, in the tile's
// colour with the floating scores' thick outline, so it reads over its own tile. Low enough for
// the ball's pick-up reach (1 unit from the ball, which runs along y = 0).
void AddFeverLetter(GameObject& root, game::Platform& platform) {
  constexpr float kFeverLetterHeight = 0.85f;
  GameObject& letter = Child(root, "FeverLetter", {0.f, kFeverLetterHeight, 0.f});
  letter.transform().SetLocalScale(Vec3(0.5f));
  auto* label = letter.AddComponent<engine::TextLabel>();
  label->SetFontSize(3.f);
  label->SetSharedMaterial(GameAssets::Get().textScoreInGame);
  auto* feverLetter = letter.AddComponent<TextFever>();
  feverLetter->worldLabel = label;
  feverLetter->m_ColorController = &platform;
  platform.FEVER = feverLetter;
  letter.SetActive(false);
}

// A racer's place ("1st"), in white with the floating scores' thick outline, so that it reads
// over any tile and sky.
engine::TextLabel* PlaceLabel(GameObject& g) {
  g.transform().SetLocalScale(Vec3(0.5f));
  auto* label = g.AddComponent<engine::TextLabel>();
  label->SetFontSize(kPlaceFontSize);
  label->SetSharedMaterial(GameAssets::Get().textScoreInGame);
  return label;
}

// A colour cue lying flat on a piece's top, hidden until the piece shows it. The tiles' tops are at
// -0.73; the cue lies just over them and under the ball's shadow (-0.7). Its shape follows the
// piece's colour, its position does not follow the tile's random turn, so that the triangle always
// points down the track.
constexpr float kCueHeight = -0.715f;

// size: across the track, then along it; longer along it, as the camera sees the track at a slant.
engine::SpriteRenderer* AddColorCue(GameObject& root, const Vec3& localPosition,
                                    const engine::Vec2& size) {
  GameObject& cue = Child(root, "ColorCue", localPosition);
  cue.transform().SetLocalEulerAngles({90.f, 0.f, 0.f});
  auto* sprite = cue.AddComponent<engine::SpriteRenderer>();
  sprite->SetSize(size);
  sprite->SetSharedMaterial(ColorCues::Material());
  sprite->SetVisible(false);
  ColorCues::Follow(sprite, RED);
  return sprite;
}

void AddShadow(GameObject& model, game::Bot& bot) {
  GameAssets& a = GameAssets::Get();
  GameObject& shadow = Child(model, "Shadow", {0.f, -0.7f, 0.f});
  shadow.transform().SetLocalScale(Vec3(0.5f));
  GameObject& blob = Child(shadow, "Blob", {0.f, 0.f, 0.f});
  blob.transform().SetLocalScale(Vec3(2.6f));
  AddMesh(blob, a.disc, a.shadow);
  bot.shadow = &shadow.transform();
}

}  // namespace

void AddPlaceLabel(GameObject& ballRoot, Ranking& ranking) {
  GameObject& place =
      Child(ballRoot, "Place", {0.f, Ranking::kBallLabelHeight, -Ranking::kBallLabelNearer});
  ranking.worldLabel = PlaceLabel(place);
}

engine::Template Platform(const SceneConfig& config) {
  const float tile = config.sizeBlock;
  return engine::Template([tile](Transform* parent) -> GameObject& {
    GameAssets& a = GameAssets::Get();
    GameObject& root = GameObject::Create("Platform", parent);
    root.SetLayer(kTrackLayer);
    auto* platform = root.AddComponent<game::Platform>();
    // The landing surface: the top of this box is the ground the ball's cast meets (y = 0). It
    // sits on a child of its own so that the platform can turn it with the model: the ground is
    // the tile as drawn.
    GameObject& ground = Child(root, "Ground", {0.f, 0.f, 0.f});
    ground.SetLayer(kTrackLayer);
    ground.AddComponent<engine::BoxCollider>(Vec3(0.f, -0.1f, 0.f), Vec3(tile, 0.2f, tile));
    platform->landingSurface = &ground.transform();

    // The tile model; the pool puts it at (0, -0.83, 0) and the platform scales it to (3, 0.2, 3).
    GameObject& model = Child(root, "Model", {0.f, -0.83f, 0.f});
    model.transform().SetLocalScale({tile, 0.2f, tile});
    platform->m_renderer = AddMesh(model, a.tile, a.pieceRED);

    // The fever look: a glowing slab shown in place of the model during fever mode.
    GameObject& fever = Child(root, "FeverLook", {0.f, -0.83f, 0.f});
    fever.transform().SetLocalScale({tile, 0.2f, tile});
    platform->feverPlatformRendener = AddMesh(fever, a.tile, a.feverLook);
    platform->feverPlatform = &fever;
    fever.SetActive(false);

    GameObject& splash = Child(root, "Splash", {0.f, -0.77f, 0.f});
    platform->splashParticles = AddBurst(splash, 400, 7.f, 0.7f, 0.22f);
    splash.SetActive(false);

    // The ring that pops up from the tile on a landing.
    GameObject& jump = Child(root, "JumpEffect", {0.f, -0.7f, 0.f});
    jump.transform().SetLocalScale({1.f, 0.1f, 1.f});
    GameObject& ring = Child(jump, "Ring", {0.f, 0.f, 0.f});
    ring.transform().SetLocalScale(Vec3(tile * 1.15f));
    // The ring, the mark and the flash take colours of their own during play: their material
    // copies are made here, with the piece.
    platform->jumpEffectRenderer = AddMesh(ring, a.ring, a.jumpRing);
    platform->jumpEffectRenderer->PrepareOwnMaterial();
    platform->jumpEffectTransform = &jump.transform();
    jump.SetActive(false);

    // The perfect mark: a flat disc on the tile's top, shifted sideways from level 2 on.
    GameObject& mark = Child(root, "PerfectMark", {0.f, -0.46f, 0.f});
    mark.transform().SetLocalEulerAngles({90.f, 0.f, 0.f});
    auto* sprite = mark.AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite("perfect");
    sprite->SetSize({1.1f, 1.1f});
    sprite->SetSharedMaterial(a.spritePerfect);
    sprite->PrepareOwnMaterial();
    mark.AddComponent<SpritePerfect>();
    platform->spritePerfect = sprite;
    mark.SetActive(false);

    GameObject& flash = Child(root, "PerfectFlash", {0.f, -0.45f, 0.f});
    flash.transform().SetLocalScale(Vec3(0.f));
    platform->spritePerfectEffect = AddMesh(flash, a.disc, a.perfectFlash);
    platform->spritePerfectEffect->PrepareOwnMaterial();
    flash.SetActive(false);

    GameObject& diamond = Child(root, "Diamond", {0.f, 0.f, 0.f});
    AddMesh(diamond, a.gem, a.diamond);
    platform->Diamond = &diamond;
    diamond.SetActive(false);

    GameObject& burst = Child(root, "DiamondBurst", {0.f, 0.f, 0.f});
    auto* sparkle = AddBurst(burst, 120, 5.f, 0.6f, 0.15f);
    sparkle->SetStartColor(engine::ColorRange(Color(0.55f, 0.95f, 1.f, 1.f), Color::White()));
    sparkle->SetBurstOnEnable(60);
    platform->DiamondParticle = &burst;
    burst.SetActive(false);

    AddFeverLetter(root, *platform);
    // On the tile's near half, clear of the perfect mark and of the items floating over the
    // middle, which the camera sees further up the tile.
    platform->colorCue = AddColorCue(root, {0.f, kCueHeight, -0.82f}, {0.9f, 1.1f});
    return root;
  });
}

engine::Template Switcher(const SceneConfig& config) {
  const float pitch = config.sizeBlock + config.deltaBetweenBlocks;
  const float tile = config.sizeBlock;
  return engine::Template([pitch, tile](Transform* parent) -> GameObject& {
    GameAssets& a = GameAssets::Get();
    GameObject& root = GameObject::Create("Switcher", parent);
    root.SetLayer(kTrackLayer);
    // A gate spans the three lanes (x from -pitch - tile/2 to pitch + tile/2) on a row of its own.
    const float span = 2.f * pitch + tile;
    root.AddComponent<engine::BoxCollider>(Vec3(0.f, -0.1f, 0.f), Vec3(span, 0.2f, tile));
    auto* gate = root.AddComponent<game::Switcher>();

    GameObject& model = Child(root, "Model", {0.f, -0.83f, 0.f});
    model.transform().SetLocalScale({span, 0.2f, tile});
    gate->m_renderer = AddMesh(model, a.gate, a.pieceRED);

    GameObject& fever = Child(root, "FeverLook", {0.f, -0.83f, 0.f});
    fever.transform().SetLocalScale({span, 0.2f, tile});
    gate->feverPlatform = &fever;
    AddMesh(fever, a.gate, a.feverLook);
    fever.SetActive(false);

    // Two posts carry the caption over the track.
    for (float side : {-1.f, 1.f}) {
      GameObject& postObject = Child(root, "Post", {side * (span * 0.5f + 0.3f), 1.2f, 0.f});
      postObject.transform().SetLocalScale({0.3f, 4.f, 0.3f});
      AddMesh(postObject, a.post, a.gateFrame);
    }

    GameObject& caption = Child(root, "Caption", {0.f, 3.2f, 0.f});
    auto* label = caption.AddComponent<engine::TextLabel>();
    label->SetFontSize(1.6f);
    label->SetSharedMaterial(a.textPlatformSwitcher);
    gate->textMesh = label;

    GameObject& arrival = Child(root, "Arrival", {0.f, -0.6f, 0.f});
    arrival.transform().SetLocalScale({span * 0.9f, 0.05f, tile * 0.5f});
    AddMesh(arrival, a.tile, a.arrival)->PrepareOwnMaterial();  // tinted per gate
    gate->arrival = &arrival;
    arrival.SetActive(false);

    GameObject& rocks = Child(root, "Rocks", {0.f, -1.6f, 0.f});
    for (float side : {-1.f, 1.f}) {
      GameObject& rockObject = Child(rocks, "Rock", {side * (span * 0.5f + 1.4f), 0.f, 0.f});
      rockObject.transform().SetLocalScale({1.6f, 1.4f, 1.8f});
      auto* r = AddMesh(rockObject, a.rock, a.rockRED);
      if (side < 0.f) gate->rockRenderer = r;
    }

    GameObject& fountain = Child(root, "Fountain", {0.f, -0.6f, 0.f});
    auto* spray = AddBurst(fountain, 200, 4.f, 0.9f, 0.18f);
    spray->SetShapeRadius(span * 0.45f);
    spray->SetRateOverTime(40.f);
    spray->SetEmitting(true);
    gate->particleFountain = spray;

    // Fever's fire: flames roaring up across the gate, yellow at the heart to red at the tips.
    GameObject& fire = Child(root, "FeverFire", {0.f, -0.5f, 0.f});
    auto* flames = AddBurst(fire, 300, 6.f, 0.8f, 0.45f);
    flames->SetShapeRadius(span * 0.5f);
    flames->SetConeAngle(10.f);
    flames->SetGravityModifier(-0.4f);
    flames->SetStartColor(
        engine::ColorRange(Color(1.f, 0.85f, 0.2f, 1.f), Color(1.f, 0.25f, 0.05f, 1.f)));
    flames->SetRateOverTime(160.f);
    flames->SetEmitting(true);
    fire.AddComponent<CylinderFever>();
    gate->FEVER_FIRE = &fire;
    fire.SetActive(false);

    // One cue in the middle of each lane: whichever lane the ball takes, the colour it gets lies
    // right ahead.
    for (std::size_t lane = 0; lane < gate->laneCues.size(); ++lane) {
      const float x = (static_cast<float>(lane) - 1.f) * pitch;
      gate->laneCues[lane] = AddColorCue(root, {x, kCueHeight, 0.f}, {1.1f, 1.4f});
    }
    return root;
  });
}

engine::Template TextScore() {
  return engine::Template([](Transform* parent) -> GameObject& {
    GameObject& root = GameObject::Create("TextScore", parent);
    auto* label = root.AddComponent<engine::TextLabel>();
    label->SetFontSize(0.9f);
    label->SetSharedMaterial(GameAssets::Get().textScoreInGame);
    label->SetKeepOnScreen(true);  // over an outer lane the praise would run off the screen
    auto* text = root.AddComponent<game::TextScore>();
    text->textMesh = label;
    return root;
  });
}

engine::Template GateExplosion() {
  return engine::Template([](Transform* parent) -> GameObject& {
    GameObject& root = GameObject::Create("GateExplosion", parent);
    auto* e = AddBurst(root, 500, 12.f, 1.1f, 0.3f);
    e->SetShape(engine::ParticleShape::Sphere);
    e->SetShapeRadius(1.f);
    e->SetGravityModifier(0.6f);
    e->SetStartColor(engine::ColorRange(Color(1.f, 1.f, 1.f, 1.f), Color(1.f, 0.9f, 0.5f, 1.f)));
    e->SetBurstOnEnable(240);
    return root;
  });
}

engine::Template Bot() {
  return engine::Template([](Transform* parent) -> GameObject& {
    GameAssets& a = GameAssets::Get();
    GameObject& root = GameObject::Create("Bot", parent);
    auto* bot = root.AddComponent<game::Bot>();
    auto* ranking = root.AddComponent<Ranking>();
    // The model carries everything seen: it leaves the root at the start and hops on its own.
    GameObject& model = Child(root, "Model", {0.f, 0.f, 0.f});
    GameObject& body = Child(model, "Body", {0.f, 0.f, 0.f});
    body.transform().SetLocalScale(Vec3(kBallSize));
    bot->m_renderer = AddMesh(body, a.ball, a.botRED);
    bot->playerModel = &model.transform();
    ranking->playerModel = &model.transform();
    AddShadow(model, *bot);
    GameObject& place = Child(model, "Place", {0.f, Ranking::kLabelHeight, 0.f});
    bot->worldLabel = ranking->worldLabel = PlaceLabel(place);
    model.SetActive(false);
    return root;
  });
}

engine::Template ComboTrail() {
  return engine::Template([](Transform* parent) -> GameObject& {
    GameObject& root = GameObject::Create("ComboTrail", parent);
    auto* gravity = root.AddComponent<TrailGravity>();
    GameObject& pivot = Child(root, "Pivot", {0.f, 0.f, 0.f});
    GameObject& follow = Child(pivot, "Follow", {1.f, 0.f, 0.f});
    GameObject& ribbon = Child(root, "Ribbon", {0.f, 0.f, 0.f});
    // The ribbon is kept around the ball (the root's space), so it wraps the ball as it hops
    // instead of being strung out along the hop.
    auto* trail = ribbon.AddComponent<engine::RibbonTrail>(256);
    trail->SetSpace(engine::RibbonTrail::Space::Parent);
    trail->SetTime(0.2f);
    trail->SetStartWidth(0.2f);
    trail->SetEndWidth(0.f);
    trail->SetMinVertexDistance(0.03f);
    gravity->trail = trail;
    gravity->toRotate = &pivot.transform();
    gravity->toFollow = &follow.transform();
    return root;
  });
}

engine::Template Quillo() {
  return engine::Template([](Transform* parent) -> GameObject& {
    GameObject& root = GameObject::Create("Quillo", parent);
    root.AddComponent<game::Quillo>();
    return root;
  });
}

}  // namespace game::templates
