// MeshGeometry: the triangles of a procedural mesh (engine::Mesh), generated on the CPU once per
// distinct mesh — positions, unit normals and 16-bit indices — ready for a vertex buffer. Kept free
// of GL so that tests can check the shapes without a context.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/Mesh.h"

namespace engine::gfx {

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
};

struct MeshGeometry {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint16_t> indices;  // triangles

  // The shape of the descriptor, centred on the origin within its size. A mesh of kind None (or
  // one whose tessellation would pass 65535 vertices) gives no triangles.
  static MeshGeometry Generate(const Mesh& mesh);
};

}  // namespace engine::gfx
