// The procedural meshes: well-formed triangles, unit normals, shapes that fill their box, solids
// whose faces all wind one way.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/gfx/MeshGeometry.h"

namespace engine::gfx {
namespace {

struct Case {
  std::string name;
  Mesh mesh;
  bool convex;  // normals point away from the centre
};

class MeshGeometryShapes : public ::testing::TestWithParam<Case> {};

TEST_P(MeshGeometryShapes, WellFormedAndFillsItsBox) {
  const Case& c = GetParam();
  const MeshGeometry g = MeshGeometry::Generate(c.mesh);
  ASSERT_FALSE(g.vertices.empty());
  ASSERT_FALSE(g.indices.empty());
  ASSERT_EQ(g.indices.size() % 3, 0u);
  for (std::uint16_t i : g.indices) ASSERT_LT(i, g.vertices.size());

  const Vec3 half = 0.5f * c.mesh.size;
  Vec3 lo(1e9f), hi(-1e9f);
  for (const MeshVertex& v : g.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
    for (int a = 0; a < 3; ++a) EXPECT_LE(std::abs(v.position[a]), half[a] + 1e-4f) << "axis " << a;
    lo = glm::min(lo, v.position);
    hi = glm::max(hi, v.position);
  }
  // The shape reaches the edges of its box on every axis (so bounds and culling are honest).
  for (int a = 0; a < 3; ++a) {
    EXPECT_NEAR(hi[a], half[a], 0.02f * c.mesh.size[a] + 1e-4f) << "axis " << a;
    EXPECT_NEAR(lo[a], -half[a], 0.02f * c.mesh.size[a] + 1e-4f) << "axis " << a;
  }
  // A solid's faces all wind one way round seen from outside (what culling its back faces
  // relies on): the order of its corners agrees with its normals.
  if (c.mesh.closed()) {
    for (std::size_t t = 0; t < g.indices.size(); t += 3) {
      const MeshVertex& a = g.vertices[g.indices[t]];
      const Vec3 turn = glm::cross(g.vertices[g.indices[t + 1]].position - a.position,
                                   g.vertices[g.indices[t + 2]].position - a.position);
      if (glm::length(turn) < 1e-7f) continue;  // a sliver at a pole
      EXPECT_GT(glm::dot(turn, a.normal), 0.f) << "triangle " << t / 3;
    }
  }
  if (c.convex) {
    for (std::size_t t = 0; t < g.indices.size(); t += 3) {
      const MeshVertex& v = g.vertices[g.indices[t]];
      const Vec3 centroid = (v.position + g.vertices[g.indices[t + 1]].position +
                             g.vertices[g.indices[t + 2]].position) /
                            3.f;
      EXPECT_GE(glm::dot(v.normal, centroid), -1e-4f) << "triangle " << t / 3;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllKinds, MeshGeometryShapes,
    ::testing::Values(Case{"Sphere", Mesh::Sphere(0.5f, 24), true},
                      Case{"RoundedTile", Mesh::RoundedTile({3.f, 0.4f, 3.f}, 0.4f, 6), true},
                      Case{"SharpTile", Mesh::RoundedTile({2.f, 0.5f, 1.f}, 0.f), true},
                      Case{"Box", Mesh::Box({1.f, 2.f, 3.f}), true},
                      Case{"Ring", Mesh::Ring(1.f, 0.7f, 0.1f, 32), false},
                      Case{"FlatRing", Mesh::Ring(1.f, 0.5f, 0.f, 16), false},
                      Case{"Disc", Mesh::Disc(0.8f, 40), false},
                      Case{"Quad", Mesh::Quad(2.f, 1.f), false},
                      Case{"Gem", Mesh::Gem(0.5f, 1.2f, 8), true},
                      Case{"Rock", Mesh::Rock({1.5f, 1.f, 1.2f}, 7u), true}),
    [](const ::testing::TestParamInfo<Case>& p) { return p.param.name; });

TEST(MeshGeometry, CountsAndFacingOfTheSimpleShapes) {
  const MeshGeometry box = MeshGeometry::Generate(Mesh::Box(Vec3(1.f)));
  EXPECT_EQ(box.vertices.size(), 24u);  // four per face: flat normals
  EXPECT_EQ(box.indices.size(), 36u);

  const MeshGeometry disc = MeshGeometry::Generate(Mesh::Disc(1.f, 12));
  EXPECT_EQ(disc.vertices.size(), 13u);
  EXPECT_EQ(disc.indices.size(), 36u);
  for (const MeshVertex& v : disc.vertices)
    EXPECT_EQ(v.normal, Vec3(0.f, 1.f, 0.f));  // flat, facing up

  const MeshGeometry quad = MeshGeometry::Generate(Mesh::Quad(1.f, 1.f));
  EXPECT_EQ(quad.vertices.size(), 4u);
  for (const MeshVertex& v : quad.vertices)
    EXPECT_EQ(v.normal, Vec3(0.f, 0.f, -1.f));  // towards the camera
}

TEST(MeshGeometry, EmptyAndOversizedDescriptorsGiveNothingOrStayIn16Bits) {
  EXPECT_TRUE(MeshGeometry::Generate(Mesh{}).indices.empty());
  // A tessellation asked far past what 16-bit indices hold is capped, not wrapped.
  const MeshGeometry sphere = MeshGeometry::Generate(Mesh::Sphere(1.f, 100000));
  EXPECT_FALSE(sphere.indices.empty());
  EXPECT_LE(sphere.vertices.size(), 65535u);
  const MeshGeometry disc = MeshGeometry::Generate(Mesh::Disc(1.f, 1 << 20));
  EXPECT_LE(disc.vertices.size(), 65535u);
  // Zero-sized shapes still give finite unit normals (no NaN from a division by the size).
  for (const MeshVertex& v : MeshGeometry::Generate(Mesh::Sphere(0.f)).vertices)
    EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
}

TEST(MeshGeometry, RocksDependOnlyOnTheirSeed) {
  const auto a = MeshGeometry::Generate(Mesh::Rock(Vec3(1.f), 3u));
  const auto b = MeshGeometry::Generate(Mesh::Rock(Vec3(1.f), 3u));
  const auto c = MeshGeometry::Generate(Mesh::Rock(Vec3(1.f), 4u));
  ASSERT_EQ(a.vertices.size(), b.vertices.size());
  bool same = true, differs = false;
  for (std::size_t i = 0; i < a.vertices.size(); ++i) {
    same = same && a.vertices[i].position == b.vertices[i].position;
    differs = differs || a.vertices[i].position != c.vertices[i].position;
  }
  EXPECT_TRUE(same);
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace engine::gfx
