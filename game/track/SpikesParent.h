// SpikesParent: tags the scene object that holds a hazard's spikes, with their renderers. Nothing
// in the game's code reads it: it is there for the scene.
#pragma once

#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class Renderer;
}

namespace game {

class SpikesParent : public engine::Component {
  PRISMHOP_COMPONENT(SpikesParent, engine::Component);

 public:
  std::vector<engine::Renderer*> renderers;
};

}  // namespace game
