#include "engine/gfx/BatchPlan.h"

#include <algorithm>
#include <limits>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

namespace engine::gfx {
namespace {

// Room made up front: more renderers on screen and more distinct batches than a level holds.
constexpr std::size_t kRendererRoom = 4096;
constexpr std::size_t kBatchRoom = 256;

// Opaque keep the batch order; transparent go after them, lowest sorting order first and, within
// one order, farthest first so nearer glass blends over what is behind it. The batch index, last,
// breaks every tie.
bool DrawsBefore(const PlannedBatch& a, const PlannedBatch& b) {
  if (a.transparent != b.transparent) return !a.transparent;
  if (a.transparent) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
  }
  return a.batch < b.batch;
}

}  // namespace

MeshBatches::MeshBatches() {
  batches_.reserve(kBatchRoom);
  fill_.reserve(kBatchRoom);
  collected_.reserve(kRendererRoom);
  batchOf_.reserve(kRendererRoom);
  grouped_.reserve(kRendererRoom);
}

void MeshBatches::Collect(const RenderList<MeshRenderer>& renderers, const FrustumPlanes* planes,
                          std::uint32_t layerMask) {
  batches_.clear();
  collected_.clear();
  batchOf_.clear();
  // A frame has a handful of batches, so a linear search finds a renderer's batch faster than a
  // hash map would; the renderers are counted per batch first, then placed batch after batch.
  for (MeshRenderer* r : renderers) {
    if (!r->isDrawn() || r->mesh().empty()) continue;
    if ((layerMask & (1u << r->gameObject().layer())) == 0) continue;
    if (planes && !TestPlanesAABB(*planes, r->worldBounds())) continue;
    Material* material = r->sharedMaterial().get();
    std::size_t b = 0;
    while (b < batches_.size() &&
           !(batches_[b].material == material && batches_[b].mesh == r->mesh()))
      ++b;
    if (b == batches_.size()) batches_.push_back({r->mesh(), material, {}});
    collected_.push_back(r);
    batchOf_.push_back(static_cast<std::uint32_t>(b));
  }
  fill_.assign(batches_.size() + 1, 0);
  for (const std::uint32_t b : batchOf_) ++fill_[b + 1];
  for (std::size_t b = 1; b < fill_.size(); ++b) fill_[b] += fill_[b - 1];
  grouped_.resize(collected_.size());
  for (std::size_t b = 0; b < batches_.size(); ++b)
    batches_[b].renderers =
        std::span<MeshRenderer* const>(grouped_).subspan(fill_[b], fill_[b + 1] - fill_[b]);
  for (std::size_t i = 0; i < collected_.size(); ++i)
    grouped_[fill_[batchOf_[i]]++] = collected_[i];
}

void PlanBatches(const MeshBatches& batches, const Vec3& eye, const Vec3& forward,
                 std::vector<PlannedBatch>& out) {
  out.clear();
  for (std::size_t i = 0; i < batches.batchCount(); ++i) {
    const DrawBatch& b = batches.batch(i);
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
  // Insertion sort: a frame has a few dozen batches, nearly in order already (only the transparent
  // ones move), and it is a fraction of std::sort's code in the download. DrawsBefore is a total
  // order, so the result is the one any sort gives.
  for (std::size_t i = 1; i < out.size(); ++i) {
    for (std::size_t j = i; j > 0 && DrawsBefore(out[j], out[j - 1]); --j)
      std::swap(out[j], out[j - 1]);
  }
}

}  // namespace engine::gfx
