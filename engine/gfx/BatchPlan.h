// BatchPlan: the frame's mesh renderers gathered into batches of one mesh and one material (one
// instanced draw each, however many objects share it), and the order the renderer draws them in —
// opaque batches first in batch order, then transparent ones by sorting order and back to front
// (farthest batch first, a batch's depth being that of its nearest renderer's centre). GL-free, so
// tests can check the batches and the plan without a context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"
#include "engine/render/Plane.h"
#include "engine/render/RenderLists.h"

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

namespace engine::gfx {

struct DrawBatch {
  Mesh mesh;
  Material* material = nullptr;
  std::span<MeshRenderer* const> renderers;  // in creation order
};

// Batches come in the order their first renderer was created, renderers within a batch likewise,
// so frames are drawn the same way every time. The renderers of all batches live in one list, each
// batch a run of it, and the lists are kept from frame to frame with room for a large scene made
// up front: collecting allocates nothing unless a scene outgrows that room.
class MeshBatches {
 public:
  MeshBatches();
  // Collects every drawn mesh renderer of the list (live, visible, with a material and a mesh).
  // With planes, renderers whose world box lies wholly outside them are left out; with a layer
  // mask, renderers on layers outside it are left out.
  void Collect(const RenderList<MeshRenderer>& renderers, const FrustumPlanes* planes = nullptr,
               std::uint32_t layerMask = 0xFFFFFFFFu);

  std::size_t batchCount() const { return batches_.size(); }
  const DrawBatch& batch(std::size_t i) const { return batches_[i]; }

 private:
  std::vector<DrawBatch> batches_;
  std::vector<MeshRenderer*> collected_;  // the drawn renderers in list order...
  std::vector<std::uint32_t> batchOf_;    // ...and the batch of each
  std::vector<std::size_t> fill_;         // per batch, where its next renderer goes
  std::vector<MeshRenderer*> grouped_;    // the renderers batch after batch
};

struct PlannedBatch {
  std::size_t batch = 0;  // index into MeshBatches
  bool transparent = false;
  int sortingOrder = 0;  // highest of the batch's renderers
  float depth = 0.f;     // along the camera's forward axis
};

// Fills out (cleared first, capacity kept) with every batch of the last Collect.
void PlanBatches(const MeshBatches& batches, const Vec3& eye, const Vec3& forward,
                 std::vector<PlannedBatch>& out);

}  // namespace engine::gfx
