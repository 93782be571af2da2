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
#include "game/actors/Bot.h"
#include "game/actors/Player.h"
#include "game/core/Saturating.h"
#include "game/run/GameManager.h"

#include "game/audio/GameSounds.h"
#include "game/ui/MenuManager.h"

namespace game {

namespace {

// The flat race variant's speed burst: the camera and the beat reach their burst values in this
// time, then, after the run controller's delay, ease back to normal over the second (seconds).
constexpr float kSpeedBurstSeconds = 0.1f;
constexpr float kSpeedBurstEaseBackSeconds = 2.f;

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
  sounds::Landing(comboCount);
  return points;
}

void GameManager::OnCombo() {
  comboCount = SaturatingIncrement(comboCount);
  sounds::Perfect(comboCount);
  if (!isRaceMode) AttachComboTrail();
  // The flat race variant: a perfect landing is a speed burst.
  if (isFlatVersion && isRaceMode) StartSpeedBurst();
}

void GameManager::AttachComboTrail() {
  if (!trailPrefab || !player || !player->playerModel) return;
  engine::GameObject* trail = nullptr;
  while (!trail && !spareTrails_.empty()) {
    trail = spareTrails_.back().get();
    spareTrails_.pop_back();
  }
  if (!trail) trail = &engine::InstantiateInactive(trailPrefab);
  // It wakes at the top level, at rest, where a fresh clone would be made.
  trail->SetActive(true);
  // Keep the world offset the trail picked when it was enabled.
  trail->transform().SetParent(player->playerModel, true);
  trail->transform().SetLocalPosition(engine::Vec3(0.f));
  trails.emplace_back(trail);
}

int GameManager::ComboTrailsToBuild() const {
  // A combo runs over perfect marks, at most one on each row of a section but its first, and the
  // longest combos seldom come near that: up to a cap, the rest is made when a combo gets there.
  constexpr std::int64_t kMostBuilt = 64;
  const std::int64_t marks =
      static_cast<std::int64_t>(numOfSwitcher()) * std::max(0, numBetweenSwitcher() - 2);
  return static_cast<int>(std::min(marks, kMostBuilt));
}

void GameManager::BuildComboTrails(int trailsToBuild) {
  if (!trailPrefab || trailsToBuild <= 0) return;
  const auto n = static_cast<std::size_t>(trailsToBuild);
  trails.reserve(n);
  spareTrails_.reserve(n);
  brokenComboTrails_.reserve(n);
  if (player && player->playerModel)
    player->playerModel->ReserveChildren(player->playerModel->childCount() + n);
  for (std::size_t i = 0; i < n; ++i)
    spareTrails_.emplace_back(&engine::InstantiateInactive(trailPrefab));
}

void GameManager::PutBackComboTrails() {
  for (const engine::Ref<engine::GameObject>& ref : brokenComboTrails_) {
    engine::GameObject* trail = ref.get();
    if (!trail) continue;
    trail->SetActive(false);
    // Back to the top level at rest, as the template builds it.
    engine::Transform& t = trail->transform();
    t.SetParent(nullptr, false);
    t.SetLocalPosition(engine::Vec3(0.f));
    t.SetLocalRotation(engine::Quat(1.f, 0.f, 0.f, 0.f));
    t.SetLocalScale(engine::Vec3(1.f));
    spareTrails_.push_back(ref);
  }
  brokenComboTrails_.clear();
}

void GameManager::StartSpeedBurst() {
  engine::TweenManager& tweens = world().tweens();
  if (speedParticle) speedParticle->SetActive(true);
  tweenerCombo.Kill();
  _tweenerCombo.Kill();
  engine::Camera* camera = cam.get();
  if (camera) engine::DOKill(camera->transform());
  for (Bot* bot : listBots) bot->DecreaseComboCount();

  if (camera) {
    engine::DOMoveY(camera->transform(), posYCameraSpeed, kSpeedBurstSeconds);
    engine::DORotate(camera->transform(), engine::Vec3(rotationCameraSpeed, 0.f, 0.f),
                     kSpeedBurstSeconds, engine::RotateMode::Fast);
    tweens.Kill(camera);
    TweenFieldOfView(camera, camFieldOfViewTargetMax, kSpeedBurstSeconds);
  }

  if (player && player->particleExplosionSpeed) {
    player->particleExplosionSpeed->SetActive(false);
    player->particleExplosionSpeed->SetActive(true);
  }

  tweenerCombo = tweens
                     .To([this] { return speedBounceInSeconds; },
                         [this](float v) { speedBounceInSeconds = v; }, speedBounceInSecondes_max(),
                         kSpeedBurstSeconds)
                     .SetEase(engine::Ease::Linear)
                     .SetTarget(this)
                     .BindTo(gameObject())
                     .OnComplete([this] {
                       speedBounceInSeconds = speedBounceInSecondes_max();
                       EaseBackFromSpeedBurst();
                     });
}

void GameManager::EaseBackFromSpeedBurst() {
  if (engine::Camera* c = cam.get()) {
    engine::DOMoveY(c->transform(), posYCameraNormal, kSpeedBurstEaseBackSeconds)
        .SetDelay(delay)
        .SetEase(engine::Ease::Linear);
    engine::DORotate(c->transform(), engine::Vec3(rotationCameraNormal, 0.f, 0.f),
                     kSpeedBurstEaseBackSeconds, engine::RotateMode::Fast)
        .SetDelay(delay)
        .SetEase(engine::Ease::Linear);
    TweenFieldOfView(c, camFieldOfViewTargetNormal, kSpeedBurstEaseBackSeconds)
        .SetDelay(delay)
        .SetEase(engine::Ease::Linear);
  }
  _tweenerCombo = world()
                      .tweens()
                      .To([this] { return speedBounceInSeconds; },
                          [this](float v) { speedBounceInSeconds = v; },
                          speedBounceInSecondes_default(), kSpeedBurstEaseBackSeconds)
                      .SetDelay(delay)
                      .SetEase(engine::Ease::Linear)
                      .SetTarget(this)
                      .BindTo(gameObject())
                      .OnComplete([this] {
                        if (speedParticle) speedParticle->SetActive(false);
                        if (cam) cam->SetFieldOfView(camFieldOfViewTargetNormal);
                        speedBounceInSeconds = speedBounceInSecondes_default();
                      });
}

void GameManager::OnMissCombo() {
  if (comboCount > 0) sounds::MissedMark();
  if (!isFlatVersion) {
    comboCount = 0;
    return;
  }
  comboCount = 0;
  if (!isRaceMode) {
    for (const engine::Ref<engine::GameObject>& trail : trails)
      if (trail) brokenComboTrails_.push_back(trail);
    trails.clear();
  } else {
    BoostBotsNearTheBall();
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
  sounds::Diamond();
  return m_diamondCount;
}

}  // namespace game
