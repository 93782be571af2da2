// Progression: moves a small ball marker along a bar as the ball advances through the level.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
}

namespace game {

class Progression : public engine::Component {
  PRISMHOP_COMPONENT(Progression, engine::Component);

 public:
  // World units the marker's bar stands for, per level.
  static constexpr int kUnitsPerLevel = 80;

  // Computed when first active.
  int level = 0;
  float distEnd = 0.f;
  // Width of this object's screen rectangle, UI units.
  float width = 0.f;
  // The marker (authored).
  engine::RectTransform* playerImage = nullptr;

  void Start() override;
  void Update() override;
};

}  // namespace game
