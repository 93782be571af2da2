// GameManager: combos, points per landing, praise words, diamonds, and the speed burst of the flat
// race variant.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/TextLabel.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/actors/Player.h"
#include "game/core/Saturating.h"
#include "game/run/GameManager.h"
#include "game/ui/MenuManager.h"

namespace game {

namespace {

// A field-of-view tween of the camera, owned by the camera component (so "kill the camera's own
// tweens" finds it) and dying with the camera's object.
engine::TweenHandle TweenFieldOfView(engine::Camera* camera, float end, float duration) {
  return engine::World::Current()
      .tweens()
      .To([camera] { return camera->fieldOfView(); },
          [camera](float v) { camera->SetFieldOfView(v); }, end, duration)
      .SetTarget(camera)
      .BindTo(camera->gameObject());
}

}  // namespace

int GameManager::AddPoint() {
  const int points = SaturatingMultiply(isFeverMode ? 10 : 1, SaturatingIncrement(comboCount));
  MenuManager::OnAddPoint(points);
  return points;
}

void GameManager::OnCombo() {
  comboCount = SaturatingIncrement(comboCount);

  if (!isRaceMode && trailPrefab && player && player->playerModel) {
    engine::GameObject& trail = engine::Instantiate(trailPrefab);
    trail.SetActive(true);
    // Keep the world offset the trail picked when it was enabled.
    trail.transform().SetParent(player->playerModel, true);
    trail.transform().SetLocalPosition(engine::Vec3(0.f));
    trails.emplace_back(&trail);
  }

  if (!(isFlatVersion && isRaceMode)) return;

  // The flat race variant: a perfect landing is a speed burst.
  engine::TweenManager& tweens = engine::World::Current().tweens();
  if (speedParticle) speedParticle->SetActive(true);
  tweenerCombo.Kill();
  _tweenerCombo.Kill();
  engine::Camera* camera = cam.get();
  if (camera) engine::DOKill(camera->transform());

  // Clearing the bots' own combos: filled in with the race bots.

  if (camera) {
    engine::DOMoveY(camera->transform(), posYCameraSpeed, 0.1f);
    engine::DORotate(camera->transform(), engine::Vec3(rotationCameraSpeed, 0.f, 0.f), 0.1f,
                     engine::RotateMode::Fast);
    tweens.Kill(camera);
    TweenFieldOfView(camera, camFieldOfViewTargetMax, 0.1f);
  }

  if (player && player->particleExplosionSpeed) {
    player->particleExplosionSpeed->SetActive(false);
    player->particleExplosionSpeed->SetActive(true);
  }

  tweenerCombo =
      tweens
          .To([this] { return speedBounceInSeconds; },
              [this](float v) { speedBounceInSeconds = v; }, speedBounceInSecondes_max(), 0.1f)
          .SetEase(engine::Ease::Linear)
          .SetTarget(this)
          .BindTo(gameObject())
          .OnComplete([this] {
            speedBounceInSeconds = speedBounceInSecondes_max();
            engine::TweenManager& tm = engine::World::Current().tweens();
            engine::Camera* c = cam.get();
            if (c) {
              engine::DOMoveY(c->transform(), posYCameraNormal, 2.f)
                  .SetDelay(delay)
                  .SetEase(engine::Ease::Linear);
              engine::DORotate(c->transform(), engine::Vec3(rotationCameraNormal, 0.f, 0.f), 2.f,
                               engine::RotateMode::Fast)
                  .SetDelay(delay)
                  .SetEase(engine::Ease::Linear);
              TweenFieldOfView(c, camFieldOfViewTargetNormal, 2.f)
                  .SetDelay(delay)
                  .SetEase(engine::Ease::Linear);
            }
            _tweenerCombo = tm.To([this] { return speedBounceInSeconds; },
                                  [this](float v) { speedBounceInSeconds = v; },
                                  speedBounceInSecondes_default(), 2.f)
                                .SetDelay(delay)
                                .SetEase(engine::Ease::Linear)
                                .SetTarget(this)
                                .BindTo(gameObject())
                                .OnComplete([this] {
                                  if (speedParticle) speedParticle->SetActive(false);
                                  if (cam) cam->SetFieldOfView(camFieldOfViewTargetNormal);
                                  speedBounceInSeconds = speedBounceInSecondes_default();
                                });
          });
}

void GameManager::OnMissCombo() {
  if (!isFlatVersion) {
    comboCount = 0;
    return;
  }
  comboCount = 0;
  if (!isRaceMode) {
    for (const engine::Ref<engine::GameObject>& trail : trails)
      if (trail) engine::Destroy(trail.get());
    trails.clear();
  } else {
    // Nearby bots surging on a missed perfect: filled in with the race bots.
  }
}

std::string GameManager::GetPerfectMessage() {
  perfectMessageCount = SaturatingIncrement(perfectMessageCount);
  if (perfectMessages.empty()) return "";
  const auto n = static_cast<std::int64_t>(perfectMessages.size());
  return perfectMessages[static_cast<std::size_t>(perfectMessageCount % n)];
}

int GameManager::diamondCount() const {
  return m_diamondCount;
}

void GameManager::diamondCount(int value) {
  m_diamondCount = value;
  if (diamondText) diamondText->SetText(std::to_string(value));
}

int GameManager::AddDiamond() {
  // A stored count near INT_MAX stops there rather than wrapping negative.
  diamondCount(SaturatingIncrement(m_diamondCount));
  return m_diamondCount;
}

}  // namespace game
