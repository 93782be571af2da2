// OrientedBox: a box in world space (centre, three orthonormal axes, half extents) and the exact
// geometric tests the physics queries run against it: ray, swept sphere, box overlap.
//
// The tests work in the box's own frame, in double precision: track pieces sit a few thousand
// units down the z axis while the ball's cast radius is 0.01, and float subtraction there would
// eat most of that radius.
#pragma once

#include <array>
#include <optional>

#include "engine/math/Math.h"

namespace engine {

// Where a cast met a box. distance: how far the ray or the sphere's centre travelled along the
// (unit) direction; point: the contact point on the box surface; normal: the box's outward
// surface normal there (unit length).
struct BoxCastHit {
  float distance = 0.f;
  Vec3 point{0.f};
  Vec3 normal{0.f};
};

class OrientedBox {
 public:
  Vec3 center{0.f};
  // Orthonormal; the box spans center + sum(k_i * axes[i]) for |k_i| <= halfExtents[i].
  std::array<Vec3, 3> axes{Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  Vec3 halfExtents{0.5f};

  OrientedBox() = default;
  OrientedBox(const Vec3& boxCenter, const Vec3& boxHalfExtents,
              const Quat& rotation = Quat(1, 0, 0, 0));

  // The box a local box (localCenter, localSize) becomes under an object's local-to-world matrix.
  // Exact whenever the matrix keeps right angles (any rotation with uniform scale, or rotations by
  // multiples of 90 degrees with any scale). Under a rotated parent with non-uniform scale the
  // real shape is a slanted parallelepiped; we then keep the lengths of the three transformed axes
  // and square them up (x kept, y made orthogonal to x, z orthogonal to both). When the matrix
  // flattens an axis to nothing the axes cannot be read from it: they are left as the world axes,
  // the flat extent is 0 and *flattened (if given) is set, so the caller can supply the rotation.
  static OrientedBox FromMatrix(const Mat4& localToWorld, const Vec3& localCenter,
                                const Vec3& localSize, bool* flattened = nullptr);
  void SetRotation(const Quat& rotation);

  Vec3 ClosestPoint(const Vec3& worldPoint) const;
  bool Contains(const Vec3& worldPoint) const;

  // A ray from origin along unitDirection, up to maxDistance. An origin inside the box gives a hit
  // at distance 0 with point = origin and normal = -unitDirection.
  std::optional<BoxCastHit> Raycast(const Vec3& origin, const Vec3& unitDirection,
                                    float maxDistance) const;

  // A sphere of radius swept from origin along unitDirection, up to maxDistance: the first touch
  // of the sphere and the box (box faces, edges and corners are all exact: this is the ray against
  // the box rounded by radius). A sphere that already touches the box at origin gives a hit at
  // distance 0 whose point is the point of the box closest to the sphere's centre (the centre
  // itself when the centre is inside the box) and whose normal points from that point to the
  // centre (-unitDirection when the centre is inside).
  std::optional<BoxCastHit> SphereCast(const Vec3& origin, float radius, const Vec3& unitDirection,
                                       float maxDistance) const;

  // Closed boxes: touching faces count as overlapping.
  bool Overlaps(const OrientedBox& other) const;
};

}  // namespace engine
