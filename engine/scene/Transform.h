// Transform: where a scene object sits — local position, rotation and scale under its parent.
//
// Its local and local-to-world matrices, and the latter's inverse, are kept between reads: a frame
// reads the same pieces' positions many times over (every piece of the track asks where the ball
// is, under parents that hardly move), and rebuilding the chain of matrices up to the root each
// time was most of the frame. Every change of a local value, and every change of parent, marks the
// matrices out of date for the object and everything under it; a matrix is rebuilt, by the same
// products as ever, when it is next read.
#pragma once

#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : gameObject_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return gameObject_; }

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p);
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q);
  // Euler angles in degrees, each in [0, 360).
  Vec3 localEulerAngles() const { return EulerDegreesFromQuat(localRotation_); }
  void SetLocalEulerAngles(const Vec3& e);
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s);

  Vec3 position() const;
  void SetPosition(const Vec3& p);
  Quat rotation() const;
  void SetRotation(const Quat& q);
  Vec3 eulerAngles() const { return EulerDegreesFromQuat(rotation()); }
  void SetEulerAngles(const Vec3& e) { SetRotation(QuatFromEulerDegrees(e)); }
  // World scale, ignoring any skew that rotated parents would add.
  Vec3 lossyScale() const;

  Mat4 localMatrix() const {
    if (!localValid_) RebuildLocalMatrix();
    return localMatrix_;
  }
  Mat4 localToWorldMatrix() const {
    if (!worldValid_) RebuildWorldMatrix();
    return worldMatrix_;
  }
  Mat4 worldToLocalMatrix() const;
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 InverseTransformPoint(const Vec3& world) const;
  Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
  Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
  Vec3 right() const { return rotation() * Vec3(1, 0, 0); }
  Vec3 up() const { return rotation() * Vec3(0, 1, 0); }

  Transform* parent() const { return parent_; }
  Transform& root();
  // Re-parents under p (nullptr: becomes a root of its scene). With keepWorld the world position,
  // rotation and scale stay as they were; otherwise the local values stay.
  void SetParent(Transform* p, bool keepWorld = true);
  const std::vector<Transform*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  // Makes room for this many children, so that parenting up to them allocates nothing.
  void ReserveChildren(std::size_t count) { children_.reserve(count); }
  Transform* GetChild(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  // The first direct child with this name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform& other) const;

 private:
  void RebuildLocalMatrix() const;
  void RebuildWorldMatrix() const;
  void MarkLocalChanged();
  // This object's place in the world changed, so did that of everything under it.
  void MarkWorldChanged();

  GameObject& gameObject_;
  Vec3 localPosition_{0.f};
  Quat localRotation_{1.f, 0.f, 0.f, 0.f};
  Vec3 localScale_{1.f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  mutable Mat4 localMatrix_{1.f};
  mutable Mat4 worldMatrix_{1.f};
  mutable Mat4 inverseMatrix_{1.f};  // of worldMatrix_
  mutable bool localValid_ = false;
  mutable bool worldValid_ = false;
  mutable bool inverseValid_ = false;
};

}  // namespace engine
