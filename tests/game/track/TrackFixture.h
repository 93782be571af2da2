// Small hand-built track pieces for the track tests: a palette, piece templates with every child
// the pieces use, a ball, a run controller that never starts its run, and a pool.
#pragma once

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/services/Services.h"
#include "game/actors/Player.h"
#include "game/run/GameManager.h"
#include "game/scoring/ColorManager.h"
#include "game/scoring/TextScore.h"
#include "game/track/Platform.h"
#include "game/track/PoolManager.h"
#include "game/track/SpritePerfect.h"
#include "game/track/Switcher.h"
#include "game/track/TextFever.h"
#include "support/WorldFixture.h"

namespace game::testing {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Template;
using engine::Transform;
using engine::Vec3;

// Parenting goes through the given object's transform, so local positions set on the result are
// relative to that parent. The reference lets the caller attach components and store pointers
// straight away.
inline GameObject& Child(GameObject& parent, const char* name) {
  return GameObject::Create(name, &parent.transform());
}

// Every run of the builder makes a new object tree and points the Platform's fields at children of
// that same tree, so two platforms built from it never share a renderer or an effect. A child
// added here has to be wired to its field by hand, because nothing looks children up by name.
inline Template PlatformTemplate() {
  return Template([](Transform* parent) -> GameObject& {
    GameObject& root = GameObject::Create("Platform", parent);
    auto* p = root.AddComponent<Platform>();
    GameObject& model = Child(root, "Model");
    model.transform().SetLocalPosition({0.f, -0.83f, 0.f});
    p->m_renderer = model.AddComponent<engine::MeshRenderer>();
    GameObject& fever = Child(root, "FeverLook");
    p->feverPlatformRendener = fever.AddComponent<engine::MeshRenderer>();
    p->feverPlatform = &fever;
    // The effect children end up inactive, each only after its components are attached and its
    // pointer is stored, so a new platform shows just its model until something activates them.
    fever.SetActive(false);
    GameObject& splash = Child(root, "Splash");
    p->splashParticles = splash.AddComponent<engine::ParticleEmitter>();
    splash.SetActive(false);
    GameObject& jump = Child(root, "JumpEffect");
    GameObject& ring = Child(jump, "Ring");
    // The renderer sits on the ring but the stored transform is that of its parent. Moving or
    // scaling the parent carries the ring along, and switching the parent on or off shows or hides
    // it.
    p->jumpEffectRenderer = ring.AddComponent<engine::MeshRenderer>();
    p->jumpEffectTransform = &jump.transform();
    jump.SetActive(false);
    GameObject& mark = Child(root, "PerfectMark");
    // The mark sits 0.37 above the model's origin: -0.46 against -0.83, both measured from the
    // root.
    mark.transform().SetLocalPosition({0.f, -0.46f, 0.f});
    p->spritePerfect = mark.AddComponent<engine::SpriteRenderer>();
    mark.AddComponent<SpritePerfect>();
    mark.SetActive(false);
    GameObject& flash = Child(root, "PerfectFlash");
    p->spritePerfectEffect = flash.AddComponent<engine::MeshRenderer>();
    flash.SetActive(false);
    GameObject& diamond = Child(root, "Diamond");
    diamond.transform().SetLocalPosition({0.f, 0.5f, 0.f});
    p->Diamond = &diamond;
    diamond.SetActive(false);
    GameObject& sparkle = Child(root, "DiamondParticle");
    p->DiamondParticle = &sparkle;
    sparkle.SetActive(false);
    GameObject& letter = Child(root, "FeverLetter");
    letter.transform().SetLocalPosition({0.f, 1.f, 0.f});
    letter.transform().SetLocalScale(Vec3(0.5f));
    p->FEVER = letter.AddComponent<TextFever>();
    p->FEVER->worldLabel = letter.AddComponent<engine::TextLabel>();
    // This link back to the platform stays inside one tree: the letter refers to the platform it
    // was built with, not to a neighbour.
    p->FEVER->m_ColorController = p;
    letter.SetActive(false);
    return root;
  });
}

// Built the same way as the platform tree, but only the fever look starts inactive. The caption,
// arrival, fire, rock, water and fountain are active from the start, so a test that expects one of
// them hidden must see code hide it.
inline Template SwitcherTemplate() {
  return Template([](Transform* parent) -> GameObject& {
    GameObject& root = GameObject::Create("Switcher", parent);
    auto* s = root.AddComponent<Switcher>();
    GameObject& model = Child(root, "Model");
    s->m_renderer = model.AddComponent<engine::MeshRenderer>();
    GameObject& fever = Child(root, "FeverLook");
    s->feverPlatform = &fever;
    fever.SetActive(false);
    GameObject& caption = Child(root, "Caption");
    s->textMesh = caption.AddComponent<engine::TextLabel>();
    GameObject& arrival = Child(root, "Arrival");
    // No field keeps this renderer. It is reachable only through the arrival object, by component
    // lookup.
    arrival.AddComponent<engine::MeshRenderer>();
    s->arrival = &arrival;
    GameObject& fire = Child(root, "FeverFire");
    s->FEVER_FIRE = &fire;
    GameObject& rock = Child(root, "Rock");
    s->rockRenderer = rock.AddComponent<engine::MeshRenderer>();
    GameObject& water = Child(root, "Water");
    s->waterRenderer = water.AddComponent<engine::MeshRenderer>();
    GameObject& fountain = Child(root, "Fountain");
    s->particleFountain = fountain.AddComponent<engine::ParticleEmitter>();
    return root;
  });
}

inline Template TextScoreTemplate() {
  return Template([](Transform* parent) -> GameObject& {
    GameObject& root = GameObject::Create("TextScore", parent);
    // The label comes first because the score component on the same object needs its pointer.
    auto* label = root.AddComponent<engine::TextLabel>();
    root.AddComponent<TextScore>()->textMesh = label;
    return root;
  });
}

// The emitter is on the root and no pointer to it is stored, so a user of the instance finds it by
// component lookup.
inline Template ExplosionTemplate() {
  return Template([](Transform* parent) -> GameObject& {
    GameObject& root = GameObject::Create("Explosion", parent);
    root.AddComponent<engine::ParticleEmitter>();
    return root;
  });
}

// The palette is made for each test before its body runs. The ball, run controller, pool and
// pieces are made only when a test asks for them.
class TrackFixture : public engine::testing::WorldFixture {
 protected:
  void SetUp() override {
    // Capture starts before the palette is made, so messages logged while it is built are captured
    // too.
    log().StartCapture();
    MakePalette();
  }

  engine::Services& services() { return world().services(); }
  engine::Log& log() { return services().log(); }
  engine::Haptics& haptics() { return services().haptics(); }
  engine::TweenManager& tweens() { return world().tweens(); }
  int HapticCount(engine::HapticKind kind) { return haptics().count(kind); }

  // The palette holder with one distinct material per colour and use.
  ColorManager* MakePalette() {
    // The holder is created active with empty fields. Filling them inside the batch means that
    // work held back until the batch ends finds a complete palette.
    world().scenes().BeginBatch();
    palette = GameObject::Create("ColorManager").AddComponent<ColorManager>();
    // The three piece materials are pure primaries, so one channel is enough to tell them apart.
    // Rock and water materials are given no colour here, so compare those by identity or name.
    palette->materialColorControllerRED = Material::Create("piece RED", Color(1.f, 0.f, 0.f, 1.f));
    palette->materialColorControllerGREEN =
        Material::Create("piece GREEN", Color(0.f, 1.f, 0.f, 1.f));
    palette->materialColorControllerBLUE =
        Material::Create("piece BLUE", Color(0.f, 0.f, 1.f, 1.f));
    palette->materialRockRED = Material::Create("rock RED");
    palette->materialRockGREEN = Material::Create("rock GREEN");
    palette->materialRockBLUE = Material::Create("rock BLUE");
    palette->materialWaterRED = Material::Create("water RED");
    palette->materialWaterGREEN = Material::Create("water GREEN");
    palette->materialWaterBLUE = Material::Create("water BLUE");
    palette->spritePerfectMaterial = Material::Create("perfect", Color(0.2f, 0.4f, 0.6f, 1.f));
    palette->spritePerfectMaterialFEVER = Material::Create("perfect fever");
    world().scenes().EndBatch();
    return palette;
  }

  Player* MakePlayer(Vec3 position = Vec3(0.f), COLOR c = RED) {
    GameObject& o = GameObject::Create("Ball");
    o.transform().SetPosition(position);
    Player* p = o.AddComponent<Player>();
    // Written straight to the field, unlike the pieces below, which take their colour through a
    // call to color().
    p->m_color = c;
    return p;
  }

  // A run controller on an inactive object: its creation step waits, so no run starts, but the
  // pieces find it as the singleton and its combo, score and game-over operations are real.
  GameManager* MakeGameManager(Player* ball) {
    GameObject& o = GameObject::Create("GameManager");
    // Deactivation has to come before the component is added, or the creation step would no longer
    // wait.
    o.SetActive(false);
    gm = o.AddComponent<GameManager>();
    // Set by hand, because the waiting creation step cannot be relied on to register the
    // controller.
    GameManager::instance = gm;
    gm->player = ball;
    return gm;
  }

  // The pool with its track and its templates, as the scene authors it.
  PoolManager* BuildPool() {
    // Opens no batch itself. The pool component is added before its parent and templates are
    // assigned, so the caller should hold a batch open around this call, as MakePool does, or
    // include it in a larger one.
    GameObject& o = GameObject::Create("Pool");
    GameObject& track = Child(o, "Track");
    PoolManager* p = o.AddComponent<PoolManager>();
    p->platformParent = &track.transform();
    p->platformPrefab = PlatformTemplate();
    p->platformSwitcherPrefab = SwitcherTemplate();
    p->textScorePrefab = TextScoreTemplate();
    p->explosionParticlePrefab = ExplosionTemplate();
    return p;
  }

  PoolManager* MakePool() {
    world().scenes().BeginBatch();
    PoolManager* p = BuildPool();
    world().scenes().EndBatch();
    return p;
  }

  // Each call builds a fresh tree. The colour is applied last, when the template has already wired
  // the renderers and effect children.
  Platform* MakePlatform(Vec3 position = Vec3(0.f), COLOR c = RED) {
    GameObject& o = engine::Instantiate(PlatformTemplate());
    o.transform().SetPosition(position);
    auto* p = o.GetComponent<Platform>();
    p->color(c);
    return p;
  }

  Switcher* MakeSwitcher(Vec3 position = Vec3(0.f), COLOR c = RED) {
    GameObject& o = engine::Instantiate(SwitcherTemplate());
    o.transform().SetPosition(position);
    auto* s = o.GetComponent<Switcher>();
    s->color(c);
    return s;
  }

  // The smallest coloured piece: a bare ColorController with one model renderer. No colour is
  // applied and its other fields keep their defaults, so a test sets up whatever else it needs.
  ColorController* MakePiece(Vec3 position = Vec3(0.f)) {
    GameObject& o = GameObject::Create("Piece");
    o.transform().SetPosition(position);
    GameObject& model = Child(o, "Model");
    auto* piece = o.AddComponent<ColorController>();
    piece->m_renderer = model.AddComponent<engine::MeshRenderer>();
    return piece;
  }

  // Plain pointers to components living in the world, not owned here. The controller pointer stays
  // null until MakeGameManager runs, and a second call to either maker repoints its field to the
  // newer object.
  ColorManager* palette = nullptr;
  GameManager* gm = nullptr;
};

}  // namespace game::testing
