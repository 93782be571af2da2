/*
 * Switches a renderer between a shared material and a private copy; ownCopy_ outlives the switch,
 * and its use count decides whether that object can be refilled or must be replaced.
 */
#include "engine/render/Renderer.h"

#include "engine/scene/Transform.h"

namespace engine {

void Renderer::SetSharedMaterial(Shared<Material> material) {
  material_ = std::move(material);
  ownsMaterial_ = false;
}

const Shared<Material>& Renderer::material() {
  if (!ownsMaterial_) {
    if (!material_) {
      ownCopy_ = Material::Create("Default (Instance)");
    } else if (ownCopy_ && ownCopy_.use_count() == 1 && ownCopy_ != material_) {
      // Nobody else holds the last copy (a tween that wrote to it is done): refill it.
      ownCopy_->CopyFrom(*material_);
    } else {
      ownCopy_ = material_->Clone();
    }
    // Both members now hold the copy, so its use count is at least 2 until SetSharedMaterial
    // installs another.
    material_ = ownCopy_;
    ownsMaterial_ = true;
  }
  return material_;
}

void Renderer::PrepareOwnMaterial() {
  if (ownsMaterial_ || (ownCopy_ && ownCopy_.use_count() == 1)) return;
  ownCopy_ = material_ ? material_->Clone() : Material::Create("Default (Instance)");
}

Bounds Renderer::worldBounds() const {
  return localBounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
