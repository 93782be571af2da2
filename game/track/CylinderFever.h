// CylinderFever: tags a fever decoration of the scene. It has no fields and does nothing.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class CylinderFever : public engine::Component {
  PRISMHOP_COMPONENT(CylinderFever, engine::Component);
};

}  // namespace game
