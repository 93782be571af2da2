// Plane: an oriented plane (unit normal, signed offset), used for camera frustum tests.
#pragma once

#include <array>

#include "engine/math/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

struct Plane {
  Vec3 normal{0.f, 1.f, 0.f};  // unit length
  float distance =
      0.f;  // signed offset: points p on the plane satisfy dot(normal, p) + distance = 0

  Plane() = default;
  Plane(const Vec3& n, float d) : normal(n), distance(d) {}
  // The plane through point with this normal (normal need not be unit length).
  static Plane FromNormalAndPoint(const Vec3& n, const Vec3& point) {
    const Vec3 u = glm::normalize(n);
    return {u, -glm::dot(u, point)};
  }

  // Positive on the side the normal points to.
  float GetDistanceToPoint(const Vec3& p) const { return glm::dot(normal, p) + distance; }
  bool GetSide(const Vec3& p) const { return GetDistanceToPoint(p) > 0.f; }
};

// The six planes of a camera's view volume, in the order left, right, bottom, top, near, far, each
// with its normal pointing into the volume (a point is inside when it is on the positive side of
// all six).
using FrustumPlanes = std::array<Plane, 6>;

// True when the box lies inside the planes or crosses them. Conservative, as culling wants: a box
// near a frustum corner may pass although it is just outside, never the other way round.
inline bool TestPlanesAABB(const FrustumPlanes& planes, const Bounds& bounds) {
  for (const Plane& p : planes) {
    // Distance of the box corner furthest along the normal.
    const float reach = glm::dot(bounds.extents, glm::abs(p.normal));
    if (p.GetDistanceToPoint(bounds.center) + reach < 0.f) return false;
  }
  return true;
}

}  // namespace engine
