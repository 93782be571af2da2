#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

bool OnMask(const BoxCollider& c, std::uint32_t mask) {
  const int layer = c.gameObject().layer();
  return (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

bool Finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Local-to-world matrices for one query. Colliders are listed in the order they became live,
// so neighbours in the list mostly share their ancestors (every piece of the track hangs under
// the same parent); keeping the previous collider's chain of world matrices lets the next one
// reuse the common part instead of walking to the root again. Nothing is kept between queries,
// since transforms change between them with no notice. The products are formed in the same
// order as Transform::localToWorldMatrix, so the results are the same to the bit.
class MatrixChain {
 public:
  Mat4 WorldOf(const Transform& t) {
    const Transform* path[kMaxDepth];
    int n = 0;
    for (const Transform* p = &t; p; p = p->parent()) {
      if (n == kMaxDepth) return t.localToWorldMatrix();  // deeper than any scene of ours
      path[n++] = p;
    }
    // path[n - 1] is the root; chain_ runs from the root down.
    int common = 0;
    while (common < depth_ && common < n && chain_[common] == path[n - 1 - common]) ++common;
    for (int i = common; i < n; ++i) {
      const Transform* node = path[n - 1 - i];
      chain_[i] = node;
      world_[i] = i == 0 ? node->localMatrix() : world_[i - 1] * node->localMatrix();
    }
    depth_ = n;
    return world_[n - 1];
  }

 private:
  static constexpr int kMaxDepth = 16;
  const Transform* chain_[kMaxDepth] = {};
  Mat4 world_[kMaxDepth];
  int depth_ = 0;
};

// A sphere around a collider's world box, from its matrix alone: far cheaper than the box, and
// enough to skip the many colliders nowhere near a query. It must hold the box the tests use
// (half extents h_i * |column i| along orthonormal axes, see OrientedBox::FromMatrix), whose
// half diagonal is sqrt(sum of (h_i * |column i|)^2): one square root per collider.
struct Bound {
  Vec3 center;
  float radius;
};

Bound BoundOf(const Mat4& m, const BoxCollider& c) {
  const Vec3 half = glm::abs(c.size()) * 0.5f;
  const Vec3 c0(m[0]), c1(m[1]), c2(m[2]);
  const float r2 = glm::dot(c0, c0) * half.x * half.x + glm::dot(c1, c1) * half.y * half.y +
                   glm::dot(c2, c2) * half.z * half.z;
  return {Vec3(m * Vec4(c.center(), 1.f)), std::sqrt(r2)};
}

float MaxAbs(const Vec3& v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// Float slack for the rejections, so that rounding never throws away a real contact: far more
// than the rounding of float coordinates of this magnitude, far less than anything visible.
float Slack(float magnitude) {
  return magnitude * 1e-4f + 1e-3f;
}

// Could a sphere of radius swept from origin along unit up to limit reach the bound at all?
bool CastMayReach(const Bound& b, const Vec3& origin, const Vec3& unit, float limit, float radius) {
  const Vec3 toCenter = b.center - origin;
  const float along = std::clamp(glm::dot(toCenter, unit), 0.f, limit);
  const float reach = b.radius + radius;
  const Vec3 gap = toCenter - unit * along;
  const float allowed = reach + Slack(reach + MaxAbs(b.center) + MaxAbs(origin));
  return glm::dot(gap, gap) <= allowed * allowed;
}

bool BoxesMayMeet(const Bound& b, const OrientedBox& query, float queryRadius) {
  const Vec3 gap = b.center - query.center;
  const float reach = b.radius + queryRadius;
  const float allowed = reach + Slack(reach + MaxAbs(b.center) + MaxAbs(query.center));
  return glm::dot(gap, gap) <= allowed * allowed;
}

}  // namespace

Physics::~Physics() {
  // The World destroys every scene object before its Physics, so this list is normally empty;
  // should a collider outlive us anyway, it must not come back to a dead list.
  for (BoxCollider* c : colliders_) c->physics_ = nullptr;
}

void Physics::Register(BoxCollider& collider) {
  colliders_.push_back(&collider);
}

void Physics::Unregister(BoxCollider& collider) {
  // Order-preserving erase: query results follow registration order. Pooled pieces come and go a
  // few at a time and the list holds a few hundred pointers, so the shift is cheap.
  const auto it = std::find(colliders_.begin(), colliders_.end(), &collider);
  if (it != colliders_.end()) colliders_.erase(it);
}

template <class Visit>
void Physics::Cast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                   std::uint32_t layerMask, Visit&& visit) const {
  if (!Finite(origin) || !Finite(direction) || !std::isfinite(radius) || radius < 0.f) return;
  if (std::isnan(maxDistance) || maxDistance < 0.f) return;
  const float length = glm::length(direction);
  if (!(length > 0.f) || !std::isfinite(length)) return;
  const Vec3 unit = direction / length;

  float limit = maxDistance;
  MatrixChain matrices;
  for (BoxCollider* c : colliders_) {
    if (!OnMask(*c, layerMask)) continue;
    const Mat4 m = matrices.WorldOf(c->transform());
    if (!CastMayReach(BoundOf(m, *c), origin, unit, limit, radius)) continue;
    const OrientedBox box = c->WorldBoxFrom(m);
    const std::optional<BoxCastHit> hit = radius > 0.f ? box.SphereCast(origin, radius, unit, limit)
                                                       : box.Raycast(origin, unit, limit);
    if (hit) limit = visit(c, *hit, limit);
  }
}

template <class Visit>
void Physics::VisitOverlaps(const Vec3& center, const Vec3& halfExtents, std::uint32_t layerMask,
                            const Quat& rotation, Visit&& visit) const {
  if (!Finite(center) || !Finite(halfExtents)) return;
  const OrientedBox query(center, halfExtents, rotation);
  const float queryRadius = glm::length(query.halfExtents);
  MatrixChain matrices;
  for (BoxCollider* c : colliders_) {
    if (!OnMask(*c, layerMask)) continue;
    const Mat4 m = matrices.WorldOf(c->transform());
    if (!BoxesMayMeet(BoundOf(m, *c), query, queryRadius)) continue;
    if (c->WorldBoxFrom(m).Overlaps(query) && !visit(c)) return;
  }
}

namespace {

RaycastHit ToHit(BoxCollider* c, const BoxCastHit& h) {
  return RaycastHit{c, h.point, h.normal, h.distance};
}

}  // namespace

std::optional<RaycastHit> Physics::Raycast(const Vec3& origin, const Vec3& direction,
                                           float maxDistance, std::uint32_t layerMask) const {
  return SphereCast(origin, 0.f, direction, maxDistance, layerMask);
}

std::optional<RaycastHit> Physics::SphereCast(const Vec3& origin, float radius,
                                              const Vec3& direction, float maxDistance,
                                              std::uint32_t layerMask) const {
  std::optional<RaycastHit> best;
  Cast(origin, radius, direction, maxDistance, layerMask,
       [&](BoxCollider* c, const BoxCastHit& h, float limit) {
         // Strictly nearer only: at equal distance the earlier registration stays.
         if (!best || h.distance < best->distance) best = ToHit(c, h);
         return std::min(limit, best->distance);
       });
  return best;
}

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, std::uint32_t layerMask) const {
  return SphereCastAll(origin, 0.f, direction, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::SphereCastAll(const Vec3& origin, float radius,
                                               const Vec3& direction, float maxDistance,
                                               std::uint32_t layerMask) const {
  std::vector<RaycastHit> hits;
  Cast(origin, radius, direction, maxDistance, layerMask,
       [&](BoxCollider* c, const BoxCastHit& h, float limit) {
         hits.push_back(ToHit(c, h));
         return limit;
       });
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

std::vector<BoxCollider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents,
                                              std::uint32_t layerMask, const Quat& rotation) const {
  std::vector<BoxCollider*> found;
  VisitOverlaps(center, halfExtents, layerMask, rotation, [&](BoxCollider* c) {
    found.push_back(c);
    return true;
  });
  return found;
}

std::size_t Physics::OverlapBoxNonAlloc(const Vec3& center, const Vec3& halfExtents,
                                        std::span<BoxCollider*> results, std::uint32_t layerMask,
                                        const Quat& rotation) const {
  std::size_t stored = 0;
  if (results.empty()) return 0;
  VisitOverlaps(center, halfExtents, layerMask, rotation, [&](BoxCollider* c) {
    results[stored++] = c;
    return stored < results.size();
  });
  return stored;
}

}  // namespace engine
