// Physics: the World's collision queries — ray casts, sphere casts and box overlaps against the
// live BoxColliders, filtered by layer mask. There are no dynamics: nothing moves by physics.
//
// Directions need not be unit length (they are normalised; a zero or non-finite one finds
// nothing). Distances are world units along the normalised direction; a hit exactly at
// maxDistance counts. Layer masks are 32-bit, one bit per layer (1u << layer).
//
// The closest-hit casts and the buffer overlap do not allocate: they walk one flat list of the
// registered colliders and compute each world box on the spot (a bounding sphere first, so the
// full box is only built for colliders near the query). Among hits at the same distance
// the collider registered first wins, so results never depend on anything but the scene's
// history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class BoxCollider;

struct RaycastHit {
  BoxCollider* collider = nullptr;
  // The contact point on the collider's surface.
  Vec3 point{0.f};
  // The collider's outward surface normal at point (for a sphere: from point to the sphere's
  // centre at contact).
  Vec3 normal{0.f};
  // How far the ray, or the sphere's centre, travelled from the origin.
  float distance = 0.f;
};

class Physics {
 public:
  static constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // Room for this many live colliders from the start (a pointer each), so that pieces going live
  // in the middle of a run do not grow the list; more are allowed, and grow it.
  static constexpr std::size_t kReservedColliders = 1024;

  Physics() { colliders_.reserve(kReservedColliders); }
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // The nearest collider the ray meets. A ray that starts inside a box hits it at distance 0,
  // with point = origin and normal = -direction.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction,
                                    float maxDistance = kInfinity,
                                    std::uint32_t layerMask = kAllLayers) const;

  // The first collider a sphere of this radius meets when swept from origin along direction:
  // point is where the sphere touches the box (on a face, an edge or a corner), distance how far
  // the sphere's centre moved. A sphere that already touches a box at origin hits it at distance
  // 0; point is then the point of the box nearest the sphere's centre (the centre itself if it
  // lies inside the box). Radius 0 is a ray cast; a negative or non-finite radius finds nothing.
  std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                       float maxDistance = kInfinity,
                                       std::uint32_t layerMask = kAllLayers) const;

  // Every hit along the way, nearest first. These allocate their result: not for every frame.
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction,
                                     float maxDistance = kInfinity,
                                     std::uint32_t layerMask = kAllLayers) const;
  std::vector<RaycastHit> SphereCastAll(const Vec3& origin, float radius, const Vec3& direction,
                                        float maxDistance = kInfinity,
                                        std::uint32_t layerMask = kAllLayers) const;

  // Colliders whose box overlaps (or touches) the box centred at center with these half extents,
  // turned by rotation; in registration order.
  std::vector<BoxCollider*> OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                       std::uint32_t layerMask = kAllLayers,
                                       const Quat& rotation = Quat(1, 0, 0, 0)) const;
  // The same into a caller's buffer, without allocating: stores at most results.size() colliders
  // (the first ones in registration order) and returns how many it stored.
  std::size_t OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents,
                                 std::span<BoxCollider*> results,
                                 std::uint32_t layerMask = kAllLayers,
                                 const Quat& rotation = Quat(1, 0, 0, 0)) const;

  // The live colliders, in the order they became live.
  const std::vector<BoxCollider*>& colliders() const { return colliders_; }

 private:
  friend class BoxCollider;
  void Register(BoxCollider& collider);
  void Unregister(BoxCollider& collider);

  // Calls visit(collider, hit) for every collider on the mask that the cast meets within
  // maxDistance; visit returns the new distance limit (so a closest-hit search can shrink it).
  template <class Visit>
  void Cast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
            std::uint32_t layerMask, Visit&& visit) const;
  // Calls visit(collider) for every overlapping collider on the mask until it returns false.
  template <class Visit>
  void VisitOverlaps(const Vec3& center, const Vec3& halfExtents, std::uint32_t layerMask,
                     const Quat& rotation, Visit&& visit) const;

  std::vector<BoxCollider*> colliders_;
};

}  // namespace engine
