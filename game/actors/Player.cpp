#include "game/actors/Player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Glow.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Services.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/core/EventManager.h"
#include "game/run/GameManager.h"
#include "game/run/RunTrace.h"
#include "game/scoring/ColorCues.h"
#include "game/scoring/ColorManager.h"
#include "game/track/ColorController.h"

namespace game {

namespace {

constexpr engine::Vec3 kDown{0.f, -1.f, 0.f};
// Forward distance and height of one hop; the track's rows lie one hop apart.
constexpr float kHopLength = 4.f;
constexpr float kHopHeight = 3.f;
// Landings are judged only past the first row, so the step run at the start judges nothing.
constexpr float kFirstJudgedZ = 1.f;
constexpr float kCastHeight = 1.f;
constexpr float kCastLength = 10.f;
constexpr float kGroundRadius = 0.02f;
// Wider in fever, so a landing on a platform's very edge still counts.
constexpr float kGroundRadiusFever = 0.099999994f;
constexpr float kShadowRadius = 0.01f;
constexpr float kGlowLit = 1.2f;
constexpr float kGlowHidden = 0.7f;
constexpr float kGlowRayLength = 1000.f;
constexpr float kGlowEase = 10.f;
// The colour cue in the model's units, where the ball is 1 across: the shape's size, and how far
// from the centre it floats towards the camera (just off the sphere, or the ball would cover it).
constexpr float kCueSize = 0.42f;
constexpr float kCueLift = 0.52f;

}  // namespace

void Player::color(COLOR value) {
  m_color = value;
  ColorCues::Follow(colorCue, value);
  ColorManager* palette = ColorManager::instance.get();
  if (!palette || !m_renderer) return;
  switch (value) {
    case RED:
      m_renderer->SetSharedMaterial(palette->materialRED);
      break;
    case GREEN:
      m_renderer->SetSharedMaterial(palette->materialGREEN);
      break;
    case BLUE:
      m_renderer->SetSharedMaterial(palette->materialBLUE);
      break;
  }
}

void Player::Awake() {
  if (!playerModel || colorCue) return;
  engine::GameObject& badge = engine::GameObject::Create("ColorCue", playerModel);
  colorCue = badge.AddComponent<engine::SpriteRenderer>();
  colorCue->SetSize(engine::Vec2(kCueSize));
  colorCue->SetSharedMaterial(ColorCues::Material());
  colorCue->SetVisible(false);
  ColorCues::Follow(colorCue, m_color);
}

void Player::UpdateColorCue() {
  const engine::Camera* cam = engine::Camera::main();
  ColorCues::Show(colorCue, cam != nullptr);
  if (!colorCue || !colorCue->visible() || !cam) return;
  const engine::Transform& eye = cam->transform();
  const engine::Vec3 toEye = eye.position() - playerModel->position();
  const float distance = glm::length(toEye);
  if (!(distance > 0.f)) return;
  // The model is never turned: its local directions are the world's.
  engine::Transform& t = colorCue->transform();
  t.SetLocalPosition(toEye * (kCueLift / distance));
  t.SetRotation(eye.rotation());
}

void Player::Start() {
  EventManager::onGameOver->Add(this, &Player::OnGameOver);
  EventManager::onGameStart->Add(this, &Player::DOStart);
  if (m_glowEffect) m_glowEffect->SetIntensity(kGlowLit);
}

void Player::DOStart() {
  EventManager::onGameStart->Remove(this, &Player::DOStart);
  DOMoveYZ();

  tweenerMoveZ = engine::DOMoveZ(transform(), kHopLength, 2.f * totalTimeTween)
                     .SetRelative()
                     .SetEase(engine::Ease::Linear)
                     .SetLoops(-1, engine::LoopType::Incremental)
                     .OnUpdate([this] { OnMoveForwardUpdate(); })
                     .OnStepComplete([this] { DOMoveYZ(); });

  tweenerMoveY = engine::DOLocalMoveY(*playerModel, kHopHeight, totalTimeTween)
                     .SetEase(engine::Ease::OutCubic)
                     .SetLoops(-1, engine::LoopType::Yoyo)
                     .OnUpdate([this] { UpdateShadowSize(); })
                     .OnStepComplete([] {
                       // Top of the hop and landing alike: the ranking and the hub hear both.
                       if (GameManager* gm = GameManager::instance.get()) gm->ONBOUNCE();
                       EventManager::onPlayerBounce->Raise();
                     });

  EventManager::onTouch->Add(this, &Player::MoveX);
}

void Player::OnMoveForwardUpdate() {
  EventManager::onUpdateCamera->Raise(transform().position().z);

  float target = kGlowHidden;
  if (engine::Camera* cam = engine::Camera::main()) {
    const engine::Vec3 from = cam->transform().position();
    if (world().physics().Raycast(from, playerModel->position() - from, kGlowRayLength, kGlowMask))
      target = kGlowLit;
  }
  if (m_glowEffect) {
    const float t = std::min(kGlowEase * world().time().deltaTime(), 1.f);
    const float current = m_glowEffect->intensity();
    m_glowEffect->SetIntensity(current + (target - current) * t);
  }
}

void Player::DOMoveYZ() {
  engine::Vec3 model = playerModel->position();
  playerModel->SetPosition({model.x, 0.f, model.z});

  GameManager* gm = GameManager::instance.get();
  if (transform().position().z > kFirstJudgedZ) {
    engine::Log& log = world().services().log();
    if (gm && gm->isGameOver) {
      log.Info("-------- playzer stipo because game over () -------");
      return;
    }
    if (!CheckIfGrounded()) {
      model = playerModel->position();
      playerModel->SetPosition({model.x, 0.f, model.z});
      log.Info("-------- !CheckIfGrounded() -------");
      return;
    }
  }
  if (gm) totalTimeTween = gm->speedBounceInSecondes_default() * 0.5f;
}

bool Player::CheckIfGrounded() {
  GameManager* gm = GameManager::instance.get();
  if (gm && gm->isGameOver) return true;

  const bool fever = gm && gm->isFeverMode;
  const engine::Vec3 root = transform().position();
  hit = world().physics().SphereCast({root.x, kCastHeight, root.z},
                                     fever ? kGroundRadiusFever : kGroundRadius, kDown, kCastLength,
                                     kGroundMask);
  if (!hit) {
    runtrace::Landing("none", root, m_color, -1, "fall", 0);
    world().tweens().Kill(&transform());
    world().tweens().Kill(playerModel);
    DOGameOverFall();
    return false;
  }

  // Every collider on the ground layer belongs to a coloured piece (or a child of one).
  if (auto* piece = hit->collider->gameObject().GetComponentInParent<ColorController>())
    piece->CompareColor(this, hit->point);

  // Read again: the landing itself may have started or ended fever.
  if (gm && gm->isFeverMode) {
    engine::Haptics& haptics = world().services().haptics();
    haptics.HeavyImpact();
    haptics.HeavyImpact();
    haptics.HeavyImpact();
  }
  return true;
}

void Player::DOGameOverFall() {
  if (GameManager* gm = GameManager::instance.get()) gm->GameOverFall();
}

void Player::MoveX(engine::Vec3 touchPosition, float ratioWidth) {
  // In the moving-platform variant the track moves under the ball instead.
  if (GameManager::isMovePlatformMode) return;
  engine::Vec3 p = transform().position();
  p.x += touchPosition.x * ratioWidth;
  transform().SetPosition(p);
}

void Player::UpdateShadowSize() {
  const engine::Vec3 root = transform().position();
  hit = world().physics().SphereCast({root.x, kCastHeight, root.z}, kShadowRadius, kDown,
                                     kCastLength, kGroundMask);
  if (!shadow) return;
  if (hit) {
    shadow->gameObject().SetActive(true);
    // 0.5 on the ground, 0.05 at the top of a hop.
    const float size = 0.5f * (1.f - 0.3f * playerModel->localPosition().y);
    shadow->SetLocalScale({size, size, size});
  } else {
    shadow->gameObject().SetActive(false);
  }
}

void Player::DOTweenerFEVER() {
  world().services().log().Info("------- DOTweenerFEVER ------");
  if (tweenerMoveY.IsActive()) tweenerMoveY.SetTimeScale(2.f);
  if (tweenerMoveZ.IsActive()) tweenerMoveZ.SetTimeScale(tweenerMoveY.timeScale());
}

void Player::DOTweenerNormal() {
  world().services().log().Info("------- DOTweenerNormal ------");
  if (tweenerMoveY.IsActive()) tweenerMoveY.SetTimeScale(1.f);
  if (tweenerMoveZ.IsActive()) tweenerMoveZ.SetTimeScale(tweenerMoveY.timeScale());
}

void Player::DOKillTweener() {
  world().services().log().Info("------- DOKillTweener ------");
  if (tweenerMoveY.IsActive()) tweenerMoveY.Kill();
  if (tweenerMoveZ.IsActive()) tweenerMoveZ.Kill();
}

void Player::OnGameOver() {
  EventManager::onGameOver->Remove(this, &Player::OnGameOver);
  engine::TweenManager& tweens = world().tweens();
  tweens.Kill(&transform());
  tweens.Kill(playerModel);
}

float Player::realSpeed() const {
  GameManager* gm = GameManager::instance.get();
  return gm ? gm->ratioSpeed() : 1.f;
}

void Player::Update() {
  UpdateColorCue();
  if (!tweenerMoveY.IsActive() && !tweenerMoveZ.IsActive()) return;
  const float speed = realSpeed();
  // A hop of the default beat in tween time lasts exactly the current beat in game time.
  if (!(speed > 0.f) || !std::isfinite(speed)) return;
  const float scale = 1.f / speed;
  if (tweenerMoveY.IsActive()) tweenerMoveY.SetTimeScale(scale);
  if (tweenerMoveZ.IsActive()) tweenerMoveZ.SetTimeScale(scale);
}

void Player::OnDisable() {
  EventManager::onTouch->Remove(this, &Player::MoveX);
}

void Player::OnDestroy() {
  // The hub's events outlive the scene: a ball that goes before the run started or ended must
  // not stay behind as a listener.
  EventManager::onGameStart->Remove(this, &Player::DOStart);
  EventManager::onGameOver->Remove(this, &Player::OnGameOver);
}

}  // namespace game
