// Ray: an origin and a unit direction, as the camera hands out for a screen point.
#pragma once

#include "engine/math/Math.h"

namespace engine {

struct Ray {
  Vec3 origin{0.f};
  Vec3 direction{0.f, 0.f, 1.f};  // unit length

  Ray() = default;
  Ray(const Vec3& o, const Vec3& dir) : origin(o), direction(glm::normalize(dir)) {}
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
