/*
 * Stores each pose as local position, rotation and scale, and derives the local, world and inverse
 * matrices from it on demand. Setters only clear valid flags, down through the children, and a
 * later read rebuilds what it needs, parents first. World-space setters convert into the parent's
 * space before storing, so their result depends on the parent's pose at that moment. Re-parenting
 * also reports root and activation changes to the SceneManager.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  MarkLocalChanged();
}

void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  MarkLocalChanged();
}

void Transform::SetLocalEulerAngles(const Vec3& e) {
  localRotation_ = QuatFromEulerDegrees(e);
  MarkLocalChanged();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  MarkLocalChanged();
}

void Transform::MarkLocalChanged() {
  localValid_ = false;
  MarkWorldChanged();
}

void Transform::MarkWorldChanged() {
  // A world matrix is only rebuilt after its parent's, so one already out of date has its whole
  // subtree out of date too, and the walk stops there: moving a piece every frame costs one flag.
  // The inverse is only ever worked out from a valid world matrix, so it is out of date as well.
  if (!worldValid_) return;
  worldValid_ = false;
  inverseValid_ = false;
  for (Transform* child : children_) child->MarkWorldChanged();
}

void Transform::RebuildLocalMatrix() const {
  // Points are scaled first, then rotated, then moved: with position (5,0,0), no rotation and
  // scale 2, the local point (1,0,0) lands at (7,0,0).
  Mat4 m = glm::translate(Mat4(1.f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  m = glm::scale(m, localScale_);
  localMatrix_ = m;
  localValid_ = true;
}

void Transform::RebuildWorldMatrix() const {
  worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
  worldValid_ = true;
}

Mat4 Transform::worldToLocalMatrix() const {
  if (!inverseValid_) {
    inverseMatrix_ = glm::inverse(localToWorldMatrix());
    inverseValid_ = true;
  }
  return inverseMatrix_;
}

Vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const Vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  MarkLocalChanged();
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quat& q) {
  // World rotation is parent times local, so the parent's inverse goes on the left.
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
  MarkLocalChanged();
}

Vec3 Transform::lossyScale() const {
  // Multiplies axis by axis and ignores rotation: 2 under a parent of 3 gives 6.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
  return Vec3(localToWorldMatrix() * Vec4(local, 1.f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
  return Vec3(worldToLocalMatrix() * Vec4(world, 1.f));
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  // Starts at this transform itself, so SetParent also refuses an object as its own parent.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

void Transform::SetParent(Transform* p, bool keepWorld) {
  if (p == parent_) return;
  if (p && p->IsChildOf(*this)) return;  // would make a cycle
  // Read while the old parent is still linked, since these walk up through parent_.
  const Vec3 worldPos = position();
  const Quat worldRot = rotation();
  const Vec3 worldScale = lossyScale();
  const bool wasActive = gameObject_.activeInHierarchy();
  const SceneId previousScene = gameObject_.scene();
  const bool wasRoot = parent_ == nullptr;

  if (parent_) std::erase(parent_->children_, this);
  parent_ = p;
  if (p) p->children_.push_back(this);
  MarkWorldChanged();
  gameObject_.ForgetActiveInHierarchy();
  gameObject_.sceneManager().OnReparented(gameObject_, previousScene, wasRoot);

  if (keepWorld) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const Vec3 parentScale = p ? p->lossyScale() : Vec3(1.f);
    auto safeDiv = [](float a, float b) { return b == 0.f ? 0.f : a / b; };
    // A world scale of 6 under a parent scale of 2 gives 3; an axis where the parent's scale is 0
    // gets 0.
    localScale_ = {safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                   safeDiv(worldScale.z, parentScale.z)};
    MarkLocalChanged();
  }
  // Comes last because it may run Awake, OnEnable or OnDisable, which then see the final parent
  // and pose.
  gameObject_.sceneManager().OnHierarchyActivationChanged(gameObject_, wasActive);
}

Transform* Transform::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* c : children_) {
    // For "a/b", head is "a" and the recursion looks for "b" below it. Siblings may share a name:
    // when one lacks the rest of the path, the next is tried.
    if (c->gameObject().name() == head) {
      if (slash == std::string_view::npos) return c;
      if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
  }
  return nullptr;
}

}  // namespace engine
