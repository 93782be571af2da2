// MeshBatcher: gathers the mesh renderers drawn this frame into batches of one mesh and one
// material, so the renderer issues one (instanced) draw per batch however many objects share it.
//
// Batches come in the order their first renderer was created, renderers within a batch likewise,
// so frames are drawn the same way every time. Storage is kept from frame to frame: once the scene
// has reached its size, collecting allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/Plane.h"
#include "engine/render/RenderLists.h"

namespace engine {

class Material;
class MeshRenderer;
class SceneManager;

struct MeshBatch {
  Mesh mesh;
  Material* material = nullptr;
  std::vector<MeshRenderer*> renderers;
};

class MeshBatcher {
 public:
  // Collects every drawn mesh renderer of the list (live, visible, with a material and a mesh).
  // With planes, renderers whose world box lies wholly outside them are left out; with a layer
  // mask, renderers on layers outside it are left out.
  void Collect(const RenderList<MeshRenderer>& renderers, const FrustumPlanes* planes = nullptr,
               std::uint32_t layerMask = 0xFFFFFFFFu);
  // The same over the live mesh renderers of the scenes' World.
  void Collect(const SceneManager& scenes, const FrustumPlanes* planes = nullptr,
               std::uint32_t layerMask = 0xFFFFFFFFu);

  // The batches of the last Collect; only the first batchCount() entries are meaningful.
  const std::vector<MeshBatch>& batches() const { return batches_; }
  std::size_t batchCount() const { return count_; }
  const MeshBatch& batch(std::size_t i) const { return batches_[i]; }

 private:
  std::vector<MeshBatch> batches_;
  std::size_t count_ = 0;
};

}  // namespace engine
