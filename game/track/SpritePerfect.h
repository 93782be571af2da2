// SpritePerfect: the perfect mark of a platform; from level 2 on it shifts sideways a little each
// time it is shown, so the perfect spot is not always the middle.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace game {

class SpritePerfect : public engine::Component {
  PRISMHOP_COMPONENT(SpritePerfect, engine::Component);

 public:
  engine::Vec3 defaultLocalPosition{0.f, -0.46f, 0.f};
  // Sideways offset drawn at each enabling.
  engine::Vec3 decal{0.f, 0.f, 0.f};
  // The player's level read at the last enabling.
  int level = 0;

  void OnEnable() override;
};

}  // namespace game
