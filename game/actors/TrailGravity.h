// TrailGravity: one combo trail — a ribbon in the ball's colour whose head spirals around the ball
// on a pivot that spins about a random axis.
#pragma once

#include "engine/scene/Component.h"

namespace engine {
class RibbonTrail;
class Transform;
}  // namespace engine

namespace game {

class TrailGravity : public engine::Component {
 public:
  engine::RibbonTrail* trail = nullptr;
  // The pivot that spins.
  engine::Transform* toRotate = nullptr;
  // Carried by the pivot; the trail's head follows it.
  engine::Transform* toFollow = nullptr;

  void OnEnable() override;
  // Start colour and both gradients from the ball's material colour, fading out along the trail.
  void UpdateColor();
};

}  // namespace game
