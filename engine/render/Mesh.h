// Mesh: which procedural shape a renderer draws — a kind plus its parameters, nothing more. The
// geometry itself is generated (once per distinct Mesh) by the renderer in engine/gfx, so this
// stays a small value that is cheap to copy, compare and hash (it is half of an instancing batch
// key).
//
// Shapes are centred on the object's origin. Flat shapes lie in the object's xz plane (facing +y,
// like the track) except Quad, which stands in the xy plane facing -z (towards a camera looking
// along +z), as sprites and screen-facing effects want.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/math/Math.h"
#include "engine/render/Bounds.h"

namespace engine {

enum class MeshKind : std::uint8_t { None, Sphere, RoundedTile, Box, Ring, Disc, Quad, Gem, Rock };

struct Mesh {
  MeshKind kind = MeshKind::None;
  Vec3 size{0.f};            // full extents of the shape's bounding box, world units before scaling
  float cornerRadius = 0.f;  // RoundedTile: radius of the rounded vertical edges
  float innerRadius = 0.f;   // Ring: radius of the hole
  int segments = 0;          // tessellation around curved outlines
  std::uint32_t seed = 0;    // Rock: which of the jittered shapes

  static Mesh Sphere(float radius, int segments = 24);
  // A flat square slab with rounded corners: the landing pads.
  static Mesh RoundedTile(const Vec3& size, float cornerRadius, int segments = 6);
  static Mesh Box(const Vec3& size);
  // A flat annulus of the given thickness (height).
  static Mesh Ring(float outerRadius, float innerRadius, float height = 0.f, int segments = 48);
  static Mesh Disc(float radius, int segments = 48);
  static Mesh Quad(float width, float height);
  // A faceted double pyramid: radius around the y axis, full height along it.
  static Mesh Gem(float radius, float height, int segments = 6);
  // A jittered blob within size; the same seed always gives the same rock.
  static Mesh Rock(const Vec3& size, std::uint32_t seed);

  bool empty() const { return kind == MeshKind::None; }
  // A solid shape, seen from outside only: the faces turned away from the eye are hidden by the
  // others, so they need not be drawn (the flat disc and quad, and a flat ring, are seen from both
  // sides). Its faces wind clockwise on the screen when they face the eye.
  bool closed() const {
    return kind == MeshKind::Sphere || kind == MeshKind::RoundedTile || kind == MeshKind::Box ||
           kind == MeshKind::Gem || kind == MeshKind::Rock ||
           (kind == MeshKind::Ring && size.y > 0.f);
  }
  // The shape's box in the object's local space.
  Bounds localBounds() const { return {Vec3(0.f), size}; }
  std::size_t Hash() const;
  friend bool operator==(const Mesh&, const Mesh&) = default;
};

struct MeshHash {
  std::size_t operator()(const Mesh& m) const { return m.Hash(); }
};

}  // namespace engine
