#include "game/actors/CameraLookAt.h"

#include "engine/scene/Transform.h"

namespace game {

void CameraLookAt::Update() {
  if (!player) return;
  // On the centre line, whatever lane the ball is in, so the view never swings sideways.
  transform().SetPosition({0.f, 0.f, player->position().z + kAhead});
}

}  // namespace game
