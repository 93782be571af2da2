// LevelsControl: a marker component that level scenes may carry; it does nothing by itself.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class LevelsControl : public engine::Component {
  PRISMHOP_COMPONENT(LevelsControl, engine::Component);
};

}  // namespace game
