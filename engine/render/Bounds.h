// Bounds: an axis-aligned box (centre and half extents), the shape culling and visibility tests
// use.
#pragma once

#include "engine/math/Math.h"

namespace engine {

struct Bounds {
  Vec3 center{0.f};
  Vec3 extents{0.f};  // half the size on each axis, never negative

  Bounds() = default;
  Bounds(const Vec3& c, const Vec3& size) : center(c), extents(glm::abs(size) * 0.5f) {}
  static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, hi - lo}; }

  Vec3 size() const { return extents * 2.f; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }

  bool Contains(const Vec3& p) const {
    const Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  bool Intersects(const Bounds& o) const {
    const Vec3 d = glm::abs(o.center - center);
    const Vec3 r = extents + o.extents;
    return d.x <= r.x && d.y <= r.y && d.z <= r.z;
  }
  void Encapsulate(const Vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }

  // The axis-aligned box around this box carried by m (an object's local-to-world matrix).
  Bounds Transformed(const Mat4& m) const {
    Bounds out;
    out.center = Vec3(m * Vec4(center, 1.f));
    // Each world half extent is the sum of the absolute contributions of the local axes.
    for (int axis = 0; axis < 3; ++axis) {
      const Vec3 column = glm::abs(Vec3(m[axis]));
      out.extents += column * extents[axis];
    }
    return out;
  }
};

}  // namespace engine
