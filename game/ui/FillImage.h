// FillImage: the level progress bar, an image drawn as far as the level's progress.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Image;
}

namespace game {

class FillImage : public engine::Component {
  PRISMHOP_COMPONENT(FillImage, engine::Component);

 public:
  engine::Image* fillImage = nullptr;

  // When first active: empty bar.
  void Start() override;
  // Fill amount = value, at once.
  void DOFillValue(float value);
};

}  // namespace game
