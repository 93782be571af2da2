#include "engine/render/MeshBatcher.h"

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine {

void MeshBatcher::Collect(const SceneManager& /*scenes*/, const FrustumPlanes* planes,
                          std::uint32_t layerMask) {
  // The scenes' live renderers are the World's render list (one World exists at a time).
  Collect(RenderLists::Current().meshRenderers, planes, layerMask);
}

void MeshBatcher::Collect(const RenderList<MeshRenderer>& renderers, const FrustumPlanes* planes,
                          std::uint32_t layerMask) {
  for (std::size_t i = 0; i < count_; ++i) batches_[i].renderers.clear();
  count_ = 0;
  // A frame has a handful of batches, so a linear search finds a renderer's batch faster than a
  // hash map would, and, unlike one rebuilt each frame, allocates nothing.
  for (MeshRenderer* r : renderers) {
    if (!r->isDrawn() || r->mesh().empty()) continue;
    if ((layerMask & (1u << r->gameObject().layer())) == 0) continue;
    if (planes && !TestPlanesAABB(*planes, r->worldBounds())) continue;
    Material* material = r->sharedMaterial().get();
    std::size_t b = 0;
    while (b < count_ && !(batches_[b].material == material && batches_[b].mesh == r->mesh())) ++b;
    if (b == count_) {
      if (count_ == batches_.size()) batches_.emplace_back();
      batches_[count_].mesh = r->mesh();
      batches_[count_].material = material;
      ++count_;
    }
    batches_[b].renderers.push_back(r);
  }
}

}  // namespace engine
