#include "game/actors/CameraMove.h"

#include "engine/scene/Transform.h"
#include "game/core/EventManager.h"
#include "game/run/GameManager.h"

namespace game {

void CameraMove::Awake() {
  // The rig is placed in the scene at its distance from the ball's start (z 0); in the race
  // variant the authored offset is used as it is.
  if (!GameManager::isRaceMode) distZ = transform().position().z;
}

void CameraMove::Start() {
  EventManager::onUpdateCamera->Add(this, &CameraMove::OnUpdateCamera);
}

void CameraMove::OnDisable() {
  EventManager::onUpdateCamera->Remove(this, &CameraMove::OnUpdateCamera);
}

void CameraMove::OnUpdateCamera(float deltaZ) {
  const engine::Vec3 p = transform().position();
  transform().SetPosition({p.x, p.y, distZ + deltaZ});
}

}  // namespace game
