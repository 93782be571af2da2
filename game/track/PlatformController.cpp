/*
 * Shifts its object along x by each touch event's movement times the width ratio, and returns it
 * to the origin after a scene load. The touch subscription follows enabling and disabling; the
 * scene one lasts from Awake to OnDestroy.
 */
#include "game/track/PlatformController.h"

#include "engine/core/World.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/core/EventManager.h"
#include "game/run/GameManager.h"

namespace game {

void PlatformController::Awake() {
  // Stays subscribed for the object's life: every run starts with the track in its place.
  world().scenes().sceneLoaded.Add(this, &PlatformController::OnSceneLoaded);
}

void PlatformController::OnEnable() {
  // Removing first keeps a single subscription, so a swipe is not applied twice.
  EventManager::onTouch->Remove(this, &PlatformController::MoveX);
  EventManager::onTouch->Add(this, &PlatformController::MoveX);
}

void PlatformController::OnDisable() {
  EventManager::onTouch->Remove(this, &PlatformController::MoveX);
}

void PlatformController::OnDestroy() {
  EventManager::onTouch->Remove(this, &PlatformController::MoveX);
  world().scenes().sceneLoaded.Remove(this, &PlatformController::OnSceneLoaded);
}

void PlatformController::MoveX(engine::Vec3 touchPosition, float ratioWidth) {
  if (!GameManager::isMovePlatformMode) return;
  const GameManager* gm = GameManager::instance.get();
  if (!gm || gm->isGameOver) return;
  engine::Vec3 p = transform().position();
  // A movement of 0.5 at a ratio of 2 adds 1 to x.
  p.x += touchPosition.x * ratioWidth;
  transform().SetPosition(p);
}

void PlatformController::OnSceneLoaded(const std::string& /*scene*/) {
  transform().SetPosition(engine::Vec3(0.f));
}

}  // namespace game
