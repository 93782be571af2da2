// BatchPlan: the order the renderer draws the mesh batches of a frame in — opaque batches first in
// the batcher's stable order, then transparent ones by sorting order and back to front (farthest
// batch first, a batch's depth being that of its nearest renderer's centre). GL-free, so tests can
// check the plan without a context.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/MeshBatcher.h"

namespace engine::gfx {

struct PlannedBatch {
  std::size_t batch = 0;  // index into MeshBatcher::batches()
  bool transparent = false;
  int sortingOrder = 0;  // highest of the batch's renderers
  float depth = 0.f;     // along the camera's forward axis
};

// Fills out (cleared first, capacity kept) with every batch of the last Collect.
void PlanBatches(const MeshBatcher& batcher, const Vec3& eye, const Vec3& forward,
                 std::vector<PlannedBatch>& out);

}  // namespace engine::gfx
