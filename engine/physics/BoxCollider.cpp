#include "engine/physics/BoxCollider.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace engine {

BoxCollider::~BoxCollider() {
  // The scene sends OnDisable before any collider dies, so this only matters for a collider whose
  // object is torn down some other way; the Physics outlives every scene object in the World.
  Leave();
}

OrientedBox BoxCollider::worldBox() const {
  return WorldBoxFrom(transform().localToWorldMatrix());
}

OrientedBox BoxCollider::WorldBoxFrom(const Mat4& localToWorld) const {
  bool flattened = false;
  OrientedBox box = OrientedBox::FromMatrix(localToWorld, center_, size_, &flattened);
  // An object scaled to zero on some axis (a popping animation's first frame) still has a
  // rotation; only then is it worth a second walk up the hierarchy.
  if (flattened) box.SetRotation(transform().rotation());
  return box;
}

void BoxCollider::OnEnable() {
  if (physics_) return;
  physics_ = &world().physics();
  physics_->Register(*this);
}

void BoxCollider::OnDisable() {
  Leave();
}

void BoxCollider::OnDestroy() {
  Leave();
}

void BoxCollider::Leave() {
  if (!physics_) return;
  physics_->Unregister(*this);
  physics_ = nullptr;
}

}  // namespace engine
