/*
 * Removes the owning object once the flat-variant flag is set.
 */
#include "game/actors/DisableIfFlatVersion.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "game/run/GameManager.h"

namespace game {

void DisableIfFlatVersion::Update() {
  // Tested again on each update, so a flag set later still counts.
  if (!GameManager::isFlatVersion) return;
  gameObject().SetActive(false);
  engine::Destroy(&gameObject());
}

}  // namespace game
