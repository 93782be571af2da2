#include "engine/gfx/BatchPlan.h"

#include <algorithm>
#include <limits>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine::gfx {

void PlanBatches(const MeshBatcher& batcher, const Vec3& eye, const Vec3& forward,
                 std::vector<PlannedBatch>& out) {
  out.clear();
  for (std::size_t i = 0; i < batcher.batchCount(); ++i) {
    const MeshBatch& b = batcher.batch(i);
    PlannedBatch p;
    p.batch = i;
    p.transparent = b.material && b.material->transparent();
    p.sortingOrder = std::numeric_limits<int>::min();
    p.depth = std::numeric_limits<float>::max();
    for (const MeshRenderer* r : b.renderers) {
      p.sortingOrder = std::max(p.sortingOrder, r->sortingOrder());
      p.depth = std::min(p.depth, glm::dot(r->worldBounds().center - eye, forward));
    }
    if (b.renderers.empty()) p.sortingOrder = 0, p.depth = 0.f;
    out.push_back(p);
  }
  // Opaque keep the batcher's order; transparent go after them, lowest sorting order first and,
  // within one order, farthest first so nearer glass blends over what is behind it.
  // (std::sort with the batch index as the last key: stable_sort would allocate every frame.)
  std::sort(out.begin(), out.end(), [](const PlannedBatch& a, const PlannedBatch& b) {
    if (a.transparent != b.transparent) return !a.transparent;
    if (a.transparent) {
      if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
      if (a.depth != b.depth) return a.depth > b.depth;
    }
    return a.batch < b.batch;
  });
}

}  // namespace engine::gfx
