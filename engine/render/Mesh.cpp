/*
 * Builds the small values that describe procedural shapes and hashes them. Each factory starts
 * from a default Mesh and sets just the fields its shape uses, turning radii into full extents and
 * clamping most of the other parameters. Fields a shape ignores keep their defaults, so two
 * requests for the same shape compare equal and can share a batch.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <functional>

namespace engine {

namespace {
std::size_t Mix(std::size_t h, std::size_t v) {
  // The shifted copies of h make the result depend on order, so swapping two sizes normally
  // changes the hash.
  return h ^ (v + std::size_t{0x9e3779b9u} + (h << 6) + (h >> 2));
}
std::size_t HashFloat(float f) {
  return std::hash<float>{}(f);
}
}  // namespace

Mesh Mesh::Sphere(float radius, int segments) {
  Mesh m;
  m.kind = MeshKind::Sphere;
  m.size = Vec3(2.f * radius);
  m.segments = std::max(segments, 3);
  return m;
}

Mesh Mesh::RoundedTile(const Vec3& size, float cornerRadius, int segments) {
  Mesh m;
  m.kind = MeshKind::RoundedTile;
  m.size = size;
  // The radius can't pass half the shorter horizontal side: on a 4 by 2 tile, 3 becomes 1. Height
  // doesn't count, since the rounded edges are vertical.
  m.cornerRadius = std::clamp(cornerRadius, 0.f, 0.5f * std::min(size.x, size.z));
  m.segments = std::max(segments, 1);
  return m;
}

Mesh Mesh::Box(const Vec3& size) {
  Mesh m;
  m.kind = MeshKind::Box;
  m.size = size;
  return m;
}

Mesh Mesh::Ring(float outerRadius, float innerRadius, float height, int segments) {
  Mesh m;
  m.kind = MeshKind::Ring;
  m.size = Vec3(2.f * outerRadius, height, 2.f * outerRadius);
  m.innerRadius = std::clamp(innerRadius, 0.f, outerRadius);
  m.segments = std::max(segments, 3);
  return m;
}

Mesh Mesh::Disc(float radius, int segments) {
  Mesh m;
  m.kind = MeshKind::Disc;
  m.size = Vec3(2.f * radius, 0.f, 2.f * radius);
  m.segments = std::max(segments, 3);
  return m;
}

Mesh Mesh::Quad(float width, float height) {
  Mesh m;
  m.kind = MeshKind::Quad;
  m.size = Vec3(width, height, 0.f);
  return m;
}

Mesh Mesh::Gem(float radius, float height, int segments) {
  Mesh m;
  m.kind = MeshKind::Gem;
  m.size = Vec3(2.f * radius, height, 2.f * radius);
  m.segments = std::max(segments, 3);
  return m;
}

Mesh Mesh::Rock(const Vec3& size, std::uint32_t seed) {
  Mesh m;
  m.kind = MeshKind::Rock;
  m.size = size;
  m.seed = seed;
  return m;
}

// Folds in the fields the defaulted operator== compares, so equal meshes hash alike. A value that
// equality ignores must stay out, or lookups through MeshHash would miss.
std::size_t Mesh::Hash() const {
  std::size_t h = static_cast<std::size_t>(kind);
  h = Mix(h, HashFloat(size.x));
  h = Mix(h, HashFloat(size.y));
  h = Mix(h, HashFloat(size.z));
  h = Mix(h, HashFloat(cornerRadius));
  h = Mix(h, HashFloat(innerRadius));
  h = Mix(h, static_cast<std::size_t>(segments));
  h = Mix(h, static_cast<std::size_t>(seed));
  return h;
}

}  // namespace engine
