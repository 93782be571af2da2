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

  // Outlines and points a shape is built from on the way.
  struct Scratch {
    std::vector<Vec2> outline, normals;
    std::vector<Vec3> points;
  };

  // The shape of the descriptor, centred on the origin within its size. A mesh of kind None (or
  // one whose tessellation would pass 65535 vertices) gives no triangles.
  static MeshGeometry Generate(const Mesh& mesh);
  // The same into out, its lists cleared first and their room kept, as is the scratch's: kept
  // from one mesh to the next, they make a new mesh without allocating once they have grown to
  // hold the largest.
  static void Generate(const Mesh& mesh, MeshGeometry& out, Scratch& scratch);
};

}  // namespace engine::gfx
