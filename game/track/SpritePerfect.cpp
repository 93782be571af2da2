#include "game/track/SpritePerfect.h"

#include <algorithm>

#include "engine/scene/Transform.h"
#include "game/persistence/Util.h"
#include "game/run/GameManager.h"

namespace game {

void SpritePerfect::OnEnable() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  level = std::max(1, gm->CURRENT_LEVEL);
  decal = engine::Vec3(Util::GetRandomNumber(-0.8f, 0.8f), 0.f, 0.f);
  // Level 1 keeps the template's spot in the middle: the first level should be easy to read.
  if (level >= 2) transform().SetLocalPosition(defaultLocalPosition + decal);
}

}  // namespace game
