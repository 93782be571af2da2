// LightFlicker: makes the light on its object flicker between a random bright level and darkness.
#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Light;
}

namespace game {

class LightFlicker : public engine::Component {
  PRISMHOP_COMPONENT(LightFlicker, engine::Component);

 public:
  // Hold of one light level, seconds of game time.
  float minFlickerSpeed = 0.01f;
  float maxFlickerSpeed = 0.1f;
  // The dark level, and the lower bound of the bright level.
  float minLightIntensity = 0.f;
  float maxLightIntensity = 1.f;
  engine::Light* _light = nullptr;

  void Start() override;
  // Bright, hold, dark, hold, until the component is disabled.
  engine::Routine Flicker();
};

}  // namespace game
