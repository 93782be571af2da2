// MeshCombiner: tags scene objects whose meshes belong together (the renderer batches shared
// meshes and materials by itself). It has no fields and does nothing.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class MeshCombiner : public engine::Component {
  PRISMHOP_COMPONENT(MeshCombiner, engine::Component);
};

}  // namespace game
