// TrailGravity: one combo trail — a ribbon in the ball's colour whose head spirals around the ball
// on a pivot that spins about a random axis.
#pragma once

#include "engine/math/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class RibbonTrail;
class Transform;
}  // namespace engine

namespace game {

class TrailGravity : public engine::Component {
  PRISMHOP_COMPONENT(TrailGravity, engine::Component);

 public:
  engine::RibbonTrail* trail = nullptr;
  // The pivot that spins.
  engine::Transform* toRotate = nullptr;
  // Carried by the pivot; the trail's head follows it.
  engine::Transform* toFollow = nullptr;

  // Starts from rest: the pivot and the ribbon's head back where the template puts them, a fresh
  // random spin (a trail is pooled, so it may be the same trail's second life).
  void OnEnable() override;
  // Stops the spin.
  void OnDisable() override;
  // Start colour and both gradients from the ball's material colour, fading out along the trail.
  void UpdateColor();

 private:
  // The spin tween's start: its value, the game time it stands for and its rate (degrees a second
  // on each angle). The spin is linear, so any angle along it tells its time.
  void BeginSpin(const engine::Vec3& start, const engine::Vec3& end);
  // The spin tween's write: turns the pivot and records the head's path since the last write.
  void Spin(const engine::Vec3& euler);
  double TimeOf(const engine::Vec3& euler) const;

  engine::Vec3 spinStart_{0.f};
  engine::Vec3 spinRate_{0.f};
  double spinStartTime_ = 0.0;
  engine::Vec3 spin_{0.f};  // last value written
};

}  // namespace game
