#include "game/track/ColorController.h"

#include "engine/core/World.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/Player.h"
#include "game/core/EventManager.h"
#include "game/run/GameManager.h"
#include "game/scoring/ColorManager.h"
#include "game/track/PoolManager.h"

namespace game {

namespace {
const engine::Vec3 kRendererRestPosition{0.f, -0.83f, 0.f};
}  // namespace

void ColorController::color(COLOR value) {
  m_color = value;
  ColorManager* palette = ColorManager::instance.get();
  if (m_renderer && palette) {
    // The palette materials are shared: every piece of a colour draws with the same one, so a
    // palette change recolours the whole track at once.
    switch (value) {
      case RED:
        m_renderer->SetSharedMaterial(palette->materialColorControllerRED);
        break;
      case GREEN:
        m_renderer->SetSharedMaterial(palette->materialColorControllerGREEN);
        break;
      case BLUE:
        m_renderer->SetSharedMaterial(palette->materialColorControllerBLUE);
        break;
    }
  }
  if (particleFountain) {
    const engine::Color c = m_rendererColor();
    engine::ColorRange range = particleFountain->startColor();
    range.colorMax = engine::Color(c.r, c.g, c.b, 0.35f);
    range.colorMin = engine::Color(c.r, c.g, c.b, 0.65f);
    particleFountain->SetStartColor(range);
  }
  OnSetColor(m_color);
}

bool ColorController::m_rendererEnabled() const {
  return m_renderer && m_renderer->visible();
}

void ColorController::m_rendererEnabled(bool value) {
  if (!m_renderer) return;
  // A gap keeps the piece itself active (it still retires and refills) with its model switched off.
  m_renderer->gameObject().SetActive(value);
  m_renderer->SetVisible(value);
}

engine::Vec3 ColorController::m_rendrerPosition() const {
  return m_renderer ? m_renderer->transform().position() : transform().position();
}

engine::Color ColorController::m_rendererColor() const {
  if (!m_renderer || !m_renderer->sharedMaterial()) return engine::Color::White();
  return m_renderer->sharedMaterial()->color();
}

void ColorController::OnSetColor(COLOR /*value*/) {}

void ColorController::CompareColor(Player* /*p*/, engine::Vec3 /*hitPosition*/) {}

void ColorController::Start() {
  // Pieces live as long as the pool, so they stay subscribed for good.
  EventManager::onSceneWillLoad->Add(this, &ColorController::OnSceneWillLoad);
  world().scenes().sceneLoaded.Add(this, &ColorController::OnSceneLoaded);
}

void ColorController::Update() {
  if (!gameObject().activeInHierarchy()) return;
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  Player* ball = gm->player.get();
  if (!ball) return;
  if (transform().position().z < ball->transform().position().z - kDespawnDistance) {
    // Still active while the refill runs, so the pool cannot hand this piece out again during it.
    OnDespawn();
    gameObject().SetActive(false);
  }
}

void ColorController::OnDespawn() {
  if (m_renderer) m_renderer->SetVisible(true);
  if (GameManager* gm = GameManager::instance.get()) gm->OnDespawnPlatform();
}

void ColorController::OnSceneLoaded(const std::string& /*scene*/) {
  Reset();
}

void ColorController::OnSceneWillLoad() {
  Reset();
}

void ColorController::Reset() {
  if (m_renderer) {
    m_renderer->SetSharedMaterial(nullptr);
    m_renderer->SetVisible(true);
  }
  gameObject().SetActive(false);
  // Back under the pool object, or the old scene would take the piece down with it.
  if (PoolManager* pool = PoolManager::instance.get())
    transform().SetParent(&pool->transform(), true);
}

void ColorController::OnEnable() {}

void ColorController::OnDisable() {
  // Being destroyed (only at shutdown for pooled pieces): the children are already gone.
  if (gameObject().destroyPending()) return;
  if (feverPlatform) feverPlatform->SetActive(false);
  if (m_renderer) {
    m_renderer->SetVisible(true);
    m_renderer->transform().SetLocalPosition(kRendererRestPosition);
  }
  DOKillRenderer();
}

void ColorController::DOKillRenderer() {
  if (!m_renderer) return;
  world().tweens().Kill(static_cast<const engine::Renderer*>(m_renderer));
}

}  // namespace game
