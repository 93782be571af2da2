#include "game/actors/TrailGravity.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"
#include "engine/render/RibbonTrail.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Services.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/Player.h"
#include "game/run/GameManager.h"

namespace game {

namespace {
// Radius of the spiral around the ball: clear of the ball (radius 0.73) by more than the ribbon's
// half width, so the ribbon wraps around it instead of vanishing inside.
constexpr float kOrbit = 1.f;
// One spin step; the loops repeat it for good.
constexpr float kSpinStep = 0.1f;
// The spin turns each angle up to ten times a second, so one frame carries the head a long way
// round: between two writes its path is recorded every this many degrees of spin (summed over the
// three angles, which bounds the turn from one point to the next), up to a cap for a long frame.
// The ribbon's strip is smoothed between points, so a few points a frame are enough.
constexpr float kSampleDegrees = 20.f;
constexpr int kMaxSamples = 64;
}  // namespace

void TrailGravity::OnEnable() {
  UpdateColor();
  if (toRotate) world().tweens().Kill(toRotate);

  transform().SetLocalPosition({0.f, 0.f, 0.f});
  transform().SetRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
  // The spin carried the head away last time; the ribbon records from here until it spins again.
  if (trail) trail->transform().SetLocalPosition({0.f, 0.f, 0.f});
  if (!toRotate || !toFollow) return;
  toRotate->SetLocalPosition({0.f, 0.f, 0.f});
  toRotate->SetLocalEulerAngles({0.f, 0.f, 0.f});

  // A trail is pure decoration: its draws come from the effects generator, so they never shift
  // the draws that lay the track.
  engine::Random& random = world().services().effectsRandom();
  toFollow->SetPosition(toRotate->position() + random.OnUnitSphere() * kOrbit);

  const float a = random.Range(-1.f, 1.f);
  const float b = random.Range(-1.f, 1.f);
  const float c = random.Range(-1.f, 1.f);
  // The pivot's world angles, as a rotate tween of the pivot would turn them, written through Spin
  // so the head's path between frames is known.
  engine::Transform* pivot = toRotate;
  const engine::Vec3 end{360.f * a, 360.f * b, 360.f * c};
  world()
      .tweens()
      .ToEuler(
          [this, pivot, end] {
            const engine::Vec3 start = pivot->eulerAngles();
            BeginSpin(start, end);
            return start;
          },
          [this](const engine::Vec3& e) { Spin(e); }, end, kSpinStep,
          engine::RotateMode::FastBeyond360)
      .SetTarget(toRotate)
      .BindTo(toRotate->gameObject())
      .SetLink(gameObject())
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Incremental);
}

void TrailGravity::OnDisable() {
  if (toRotate) world().tweens().Kill(toRotate);
}

void TrailGravity::BeginSpin(const engine::Vec3& start, const engine::Vec3& end) {
  spinStart_ = start;
  spin_ = start;
  // The tween starts when it is first advanced, a frame's time before its first write.
  spinStartTime_ = world().time().time() - static_cast<double>(world().time().deltaTime());
  spinRate_ = (end - start) / kSpinStep;
}

double TrailGravity::TimeOf(const engine::Vec3& euler) const {
  const double rate2 = glm::dot(spinRate_, spinRate_);
  if (rate2 <= 0.0) return world().time().time();
  return spinStartTime_ + glm::dot(euler - spinStart_, spinRate_) / rate2;
}

void TrailGravity::Spin(const engine::Vec3& euler) {
  if (!toRotate) return;
  const engine::Vec3 from = spin_;
  spin_ = euler;
  toRotate->SetEulerAngles(euler);
  if (!trail || !toFollow) return;

  // The head stands at a fixed offset in the pivot's frame: at an angle e along the spin it is
  // that offset turned by e. The path since the last write is recorded on the way, each point at
  // the time the spin passed it.
  const engine::Vec3 centre = toRotate->position();
  const engine::Vec3 head = toFollow->position();
  const engine::Vec3 arm = glm::inverse(toRotate->rotation()) * (head - centre);
  const engine::Vec3 d = euler - from;
  const float sweep = std::abs(d.x) + std::abs(d.y) + std::abs(d.z);
  const int steps = std::clamp(static_cast<int>(std::ceil(sweep / kSampleDegrees)), 1, kMaxSamples);
  for (int i = 1; i < steps; ++i) {
    const engine::Vec3 e = from + d * (static_cast<float>(i) / static_cast<float>(steps));
    trail->AddPoint(centre + engine::QuatFromEulerDegrees(e) * arm, TimeOf(e));
  }
  trail->transform().SetPosition(head);
  trail->AddPoint(head, TimeOf(euler));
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
