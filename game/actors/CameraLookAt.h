// CameraLookAt: an aim point on the track's centre line, a fixed distance ahead of the ball.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace game {

class CameraLookAt : public engine::Component {
  PRISMHOP_COMPONENT(CameraLookAt, engine::Component);

 public:
  // How far ahead of the ball the aim point stays.
  static constexpr float kAhead = 6.69f;

  // The transform to stay ahead of (the ball).
  engine::Transform* player = nullptr;

  void Update() override;
};

}  // namespace game
