#include "game/actors/AnimeDashShake.h"

#include "engine/core/World.h"
#include "engine/scene/Transform.h"
#include "engine/services/Perlin.h"
#include "engine/services/Services.h"

namespace game {

void AnimeDashShake::OnEnable() {
  if (!Target) Target = &transform();
  randomStart = world().services().effectsRandom().Range(-1000.f, 1000.f);
}

void AnimeDashShake::Update() {
  // Game time, so a frozen game freezes the shake too.
  const float u = randomStart + Speed * static_cast<float>(world().time().time());
  const float a = (2.f * engine::Perlin::Noise(u, 0.f) - 1.f) * Magnitude;
  const float b = (2.f * engine::Perlin::Noise(0.f, u) - 1.f) * Magnitude;

  // Axes that are off are pinned every frame: 0 for position and rotation, 1 for scale.
  Target->SetLocalPosition({pX ? a : 0.f, pY ? b : 0.f, pZ ? b : 0.f});
  Target->SetLocalEulerAngles({rX ? a : 0.f, rY ? b : 0.f, rZ ? b : 0.f});
  Target->SetLocalScale({sX ? a : 1.f, sY ? b : 1.f, sZ ? b : 1.f});
}

}  // namespace game
