#include "game/actors/WaterParalax.h"

#include "engine/render/Material.h"
#include "engine/scene/Transform.h"

namespace game {

void WaterParalax::Update() {
  if (!mat || !player) return;
  // The pattern slides back one repeat per `speed` units the ball travels.
  mat->SetMainTextureOffset({0.f, -player->position().z / speed});
}

}  // namespace game
