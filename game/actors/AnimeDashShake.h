// AnimeDashShake: shakes a transform with smooth noise in position, rotation and scale.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace game {

class AnimeDashShake : public engine::Component {
  PRISMHOP_COMPONENT(AnimeDashShake, engine::Component);

 public:
  // How fast the noise is walked, per second of game time.
  float Speed = 1.f;
  // Amplitude: world units for position, degrees for rotation, scale offset.
  float Magnitude = 1.f;
  bool pX = true, pY = true, pZ = false;
  bool rX = true, rY = true, rZ = false;
  bool sX = false, sY = false, sZ = false;
  // Offset into the noise, drawn when enabled, so two shakers never move in step.
  float randomStart = 0.f;
  // What is shaken; its own transform when unset.
  engine::Transform* Target = nullptr;

  void OnEnable() override;
  void Update() override;
};

}  // namespace game
