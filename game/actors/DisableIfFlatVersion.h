// DisableIfFlatVersion: removes its object from the flat variant of the game on its first frame.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class DisableIfFlatVersion : public engine::Component {
  PRISMHOP_COMPONENT(DisableIfFlatVersion, engine::Component);

 public:
  void Update() override;
};

}  // namespace game
