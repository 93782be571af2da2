// BoxCollider: a box-shaped collision volume on a scene object, seen by the physics queries.
//
// centre and size are in the object's local space; the world box follows the object's transform
// at the moment of each query (nothing is cached, nothing moves by physics). The collider is on
// its object's layer. It counts only while it is live: it joins the World's Physics in OnEnable
// and leaves in OnDisable, so a disabled collider or one on an inactive object is never found.
#pragma once

#include "engine/math/Math.h"
#include "engine/physics/OrientedBox.h"
#include "engine/scene/Component.h"

namespace engine {

class Physics;

class BoxCollider final : public Component {
  PRISMHOP_COMPONENT(BoxCollider, Component);

 public:
  BoxCollider() = default;
  BoxCollider(const Vec3& center, const Vec3& size) : center_(center), size_(size) {}
  ~BoxCollider() override;

  Vec3 center() const { return center_; }
  void SetCenter(const Vec3& c) { center_ = c; }
  // Full edge lengths in local units (a unit cube by default); the sign of a component is ignored.
  Vec3 size() const { return size_; }
  void SetSize(const Vec3& s) { size_ = s; }

  // The box in world space as the transform places it now (see OrientedBox::FromMatrix for what
  // "box" means under rotated, non-uniformly scaled parents).
  OrientedBox worldBox() const;
  // Registered with the physics queries (live).
  bool registered() const { return physics_ != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Physics;
  // The same from a local-to-world matrix the caller already has.
  OrientedBox WorldBoxFrom(const Mat4& localToWorld) const;
  void Leave();

  Vec3 center_{0.f};
  Vec3 size_{1.f};
  Physics* physics_ = nullptr;
};

}  // namespace engine
