// WaterParalax: scrolls the water texture with the ball's forward progress.
#pragma once

#include "engine/core/Shared.h"
#include "engine/scene/Component.h"

namespace engine {
class Material;
class Transform;
}  // namespace engine

namespace game {

class WaterParalax : public engine::Component {
  PRISMHOP_COMPONENT(WaterParalax, engine::Component);

 public:
  engine::Shared<engine::Material> mat;
  // Whose forward position drives the scroll (the ball).
  engine::Transform* player = nullptr;
  // Forward distance per full texture repeat.
  float speed = 8.4f;

  void Update() override;
};

}  // namespace game
