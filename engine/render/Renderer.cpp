#include "engine/render/Renderer.h"

#include "engine/scene/Transform.h"

namespace engine {

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  ownsMaterial_ = false;
}

const std::shared_ptr<Material>& Renderer::material() {
  if (!ownsMaterial_) {
    material_ = material_ ? material_->Clone() : Material::Create("Default (Instance)");
    ownsMaterial_ = true;
  }
  return material_;
}

Bounds Renderer::worldBounds() const {
  return localBounds().Transformed(transform().localToWorldMatrix());
}

}  // namespace engine
