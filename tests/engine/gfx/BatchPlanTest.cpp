// The mesh batches of a frame — one per mesh and material, in the order of their first renderer —
// and their draw order: opaque first as batched, transparent after, far to near.
#include <gtest/gtest.h>

#include "engine/gfx/BatchPlan.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderLists.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "support/WorldFixture.h"

namespace engine::gfx {
namespace {

class BatchPlanTest : public testing::WorldFixture {
 protected:
  MeshRenderer* Add(const Mesh& mesh, const engine::Shared<Material>& m, float z, int order = 0) {
    GameObject& g = GameObject::Create("piece");
    g.transform().SetPosition({0.f, 0.f, z});
    auto* r = g.AddComponent<MeshRenderer>(mesh, m);
    r->SetSortingOrder(order);
    return r;
  }
  void Plan() {
    batches.Collect(RenderLists::Current().meshRenderers);
    PlanBatches(batches, Vec3(0.f), Vec3(0.f, 0.f, 1.f), plan);
  }
  const Material* MaterialOf(std::size_t i) const { return batches.batch(plan[i].batch).material; }

  MeshBatches batches;
  std::vector<PlannedBatch> plan;
};

TEST_F(BatchPlanTest, SharedMeshAndMaterialIsOneBatchWhateverTheCount) {
  auto tile = Material::Create("tile");
  for (int i = 0; i < 200; ++i) Add(Mesh::Box(Vec3(1.f)), tile, static_cast<float>(i));
  Step();
  Plan();
  ASSERT_EQ(plan.size(), 1u);
  EXPECT_EQ(batches.batch(plan[0].batch).renderers.size(), 200u);
}

TEST_F(BatchPlanTest, BatchesComeInTheOrderOfTheirFirstRendererWithTheirRenderersInCreationOrder) {
  auto a = Material::Create("a"), b = Material::Create("b");
  const Mesh box = Mesh::Box(Vec3(1.f)), ball = Mesh::Sphere(0.5f);
  MeshRenderer* boxA0 = Add(box, a, 1.f);
  MeshRenderer* ballA0 = Add(ball, a, 2.f);
  MeshRenderer* boxB = Add(box, b, 3.f);
  MeshRenderer* boxA1 = Add(box, a, 4.f);
  MeshRenderer* hidden = Add(box, a, 5.f);
  MeshRenderer* ballA1 = Add(ball, a, 6.f);
  hidden->SetVisible(false);
  Step();
  const auto check = [&](const std::vector<std::vector<MeshRenderer*>>& expected) {
    batches.Collect(RenderLists::Current().meshRenderers);
    ASSERT_EQ(batches.batchCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      const auto& r = batches.batch(i).renderers;
      EXPECT_EQ(std::vector<MeshRenderer*>(r.begin(), r.end()), expected[i]) << i;
    }
    EXPECT_EQ(batches.batch(1).mesh, ball);
    EXPECT_EQ(batches.batch(2).material, b.get());
  };
  check({{boxA0, boxA1}, {ballA0, ballA1}, {boxB}});
  // The next frame reuses the lists; the batch that grew keeps its place, its renderers in order.
  hidden->SetVisible(true);
  check({{boxA0, boxA1, hidden}, {ballA0, ballA1}, {boxB}});
}

TEST_F(BatchPlanTest, OpaqueFirstInBatchOrderThenTransparentBackToFrontBySortingOrder) {
  auto glassNear = Material::Create("glass near");
  glassNear->SetTransparent(true);
  auto glassFar = Material::Create("glass far");
  glassFar->SetTransparent(true);
  auto overlay = Material::Create("overlay");
  overlay->SetTransparent(true);
  auto stoneA = Material::Create("stone a");
  auto stoneB = Material::Create("stone b");
  const Mesh box = Mesh::Box(Vec3(1.f));
  Add(box, glassNear, 5.f);
  Add(box, overlay, 50.f, 1);  // farthest, but drawn last: its sorting order is higher
  Add(box, stoneA, 10.f);
  Add(box, glassFar, 30.f);
  Add(box, stoneB, 1.f);
  Add(box, glassFar, 2.f);  // a batch's depth is its nearest member's: 2 < 5
  Step();
  Plan();
  ASSERT_EQ(plan.size(), 5u);
  EXPECT_EQ(MaterialOf(0), stoneA.get());
  EXPECT_EQ(MaterialOf(1), stoneB.get());
  EXPECT_FALSE(plan[1].transparent);
  EXPECT_EQ(MaterialOf(2), glassNear.get());
  EXPECT_EQ(MaterialOf(3), glassFar.get());
  EXPECT_EQ(MaterialOf(4), overlay.get());
  EXPECT_TRUE(plan[4].transparent);
  EXPECT_EQ(plan[4].sortingOrder, 1);
}

TEST_F(BatchPlanTest, ReplanningKeepsCapacity) {
  auto m = Material::Create("m");
  for (int i = 0; i < 8; ++i) Add(Mesh::Sphere(0.5f, 8 + i), m, 1.f);
  Step();
  Plan();
  const auto* data = plan.data();
  Plan();
  EXPECT_EQ(plan.size(), 8u);
  EXPECT_EQ(plan.data(), data);  // no new storage for a frame of the same size
}

}  // namespace
}  // namespace engine::gfx
