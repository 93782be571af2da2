#include "engine/render/MeshBatcher.h"

#include <functional>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace engine {

std::size_t MeshBatcher::KeyHash::operator()(const Key& k) const {
  return k.mesh.Hash() ^ (std::hash<const Material*>{}(k.material) << 1);
}

void MeshBatcher::Collect(const SceneManager& scenes, const FrustumPlanes* planes,
                          std::uint32_t layerMask) {
  for (std::size_t i = 0; i < count_; ++i) batches_[i].renderers.clear();
  count_ = 0;
  index_.clear();
  for (MeshRenderer* r : scenes.FindAll<MeshRenderer>()) {
    if (!r->isDrawn() || r->mesh().empty()) continue;
    if ((layerMask & (1u << r->gameObject().layer())) == 0) continue;
    if (planes && !TestPlanesAABB(*planes, r->worldBounds())) continue;
    Material* material = r->sharedMaterial().get();
    const Key key{r->mesh(), material};
    auto [it, added] = index_.try_emplace(key, count_);
    if (added) {
      if (count_ == batches_.size()) batches_.emplace_back();
      batches_[count_].mesh = r->mesh();
      batches_[count_].material = material;
      ++count_;
    }
    batches_[it->second].renderers.push_back(r);
  }
}

}  // namespace engine
