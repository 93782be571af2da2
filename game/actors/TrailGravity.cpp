#include "game/actors/TrailGravity.h"

#include "engine/platform/World.h"
#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"
#include "engine/render/RibbonTrail.h"
#include "engine/scene/Transform.h"
#include "engine/services/Services.h"
#include "engine/tween/TransformTweens.h"
#include "game/actors/Player.h"
#include "game/run/GameManager.h"

namespace game {

namespace {
// Radius of the spiral around the ball.
constexpr float kOrbit = 0.5f;
// One spin step; the loops repeat it for good.
constexpr float kSpinStep = 0.1f;
}  // namespace

void TrailGravity::OnEnable() {
  UpdateColor();
  engine::World& world = engine::World::Current();
  if (toRotate) world.tweens().Kill(toRotate);

  transform().SetLocalPosition({0.f, 0.f, 0.f});
  transform().SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
  if (!toRotate || !toFollow) return;
  toRotate->SetLocalPosition({0.f, 0.f, 0.f});
  toRotate->SetLocalEulerAngles({0.f, 0.f, 0.f});

  // A trail is pure decoration: its draws come from the effects generator, so they never shift
  // the draws that lay the track.
  engine::Random& random = world.services().effectsRandom();
  toFollow->SetPosition(random.OnUnitSphere() * kOrbit);

  const float a = random.Range(-1.f, 1.f);
  const float b = random.Range(-1.f, 1.f);
  const float c = random.Range(-1.f, 1.f);
  engine::DORotate(*toRotate, {360.f * a, 360.f * b, 360.f * c}, kSpinStep,
                   engine::RotateMode::FastBeyond360)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Incremental)
      .OnUpdate([this] {
        if (trail) trail->transform().SetPosition(toFollow->position());
      });
}

void TrailGravity::UpdateColor() {
  if (!trail) return;
  GameManager* gm = GameManager::instance.get();
  Player* ball = gm ? gm->player.get() : nullptr;
  if (!ball || !ball->m_renderer || !ball->m_renderer->sharedMaterial()) return;

  const engine::Color c = ball->m_renderer->sharedMaterial()->color();
  const engine::Gradient gradient({{c, 0.f}, {c, 1.f}}, {{1.f, 0.f}, {0.f, 1.f}});
  trail->SetStartColor(c);
  trail->SetColorOverLifetime(gradient);
  trail->SetColorOverLength(gradient);
}

}  // namespace game
