/*
 * Turns a Mesh description into triangles: vertices with unit normals, plus 16-bit indices.
 * Generate empties the output and the scratch lists, wraps both in a Builder and hands it to the
 * one shape function that fits the mesh's kind. That function appends through the Builder, which
 * numbers vertices by the current length of the list, so a shape must note its first index before
 * adding a face. Outlines built in the scratch lists feed Wall and Cap, while the faceted shapes
 * go through FlatTri. Sizes are full extents centred on the origin, hence the halving at the top
 * of each shape.
 */
#include "engine/gfx/MeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::gfx {
namespace {

constexpr float kTau = 2.f * std::numbers::pi_v<float>;

// Tessellation is capped so the meshes stay within 16-bit indices (WebGL's cheapest index type).
int Clamp(int segments, int lo, int hi) {
  // A zero or negative count becomes lo, so no shape divides an angle by zero.
  return std::clamp(segments, lo, hi);
}

// Holds references only, so the geometry and the scratch lists must outlive it.
struct Builder {
  MeshGeometry& g;
  MeshGeometry::Scratch& scratch;
  // Returns the new vertex's index. The normal may have any length except zero, which would
  // normalize to NaN.
  std::uint16_t Vertex(const Vec3& p, const Vec3& n) {
    g.vertices.push_back({p, glm::normalize(n)});
    return static_cast<std::uint16_t>(g.vertices.size() - 1);
  }
  // The order of the corners sets the winding: the shapes pass them counter-clockwise as seen from
  // outside.
  void Tri(std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    g.indices.push_back(a);
    g.indices.push_back(b);
    g.indices.push_back(c);
  }
  // Corners go round the face in order; the quad is split along a-c.
  void QuadFace(std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d) {
    Tri(a, b, c);
    Tri(a, c, d);
  }
  // A flat polygon fan at height y around an outline (x, z pairs), facing up or down.
  void Cap(const std::vector<Vec2>& outline, float y, bool up) {
    const Vec3 n(0.f, up ? 1.f : -1.f, 0.f);
    const std::uint16_t centre = Vertex({0.f, y, 0.f}, n);
    const auto first = static_cast<std::uint16_t>(g.vertices.size());
    for (const Vec2& p : outline) Vertex({p.x, y, p.y}, n);
    const auto count = static_cast<std::uint16_t>(outline.size());
    // The modulo closes the fan: with 4 points, i = 3 joins the last point to the first. Outlines
    // run from +x towards +z, so centre, b, a winds counter-clockwise seen from above, and the
    // lower cap needs the opposite order.
    for (std::uint16_t i = 0; i < count; ++i) {
      const auto a = static_cast<std::uint16_t>(first + i);
      const auto b = static_cast<std::uint16_t>(first + (i + 1) % count);
      if (up)
        Tri(centre, b, a);
      else
        Tri(centre, a, b);
    }
  }
  // Vertical walls along a closed outline from y0 to y1, normals from the outline's own normals.
  void Wall(const std::vector<Vec2>& outline, const std::vector<Vec2>& normals, float y0,
            float y1) {
    // Needs one normal per outline point. Neighbouring quads share the vertices between them, so
    // the wall is shaded smoothly. It faces outward for an outline running from +x towards +z, and
    // inward for a reversed one.
    const auto count = outline.size();
    const auto first = static_cast<std::uint16_t>(g.vertices.size());
    for (std::size_t i = 0; i < count; ++i) {
      const Vec3 n(normals[i].x, 0.f, normals[i].y);
      Vertex({outline[i].x, y0, outline[i].y}, n);
      Vertex({outline[i].x, y1, outline[i].y}, n);
    }
    // Each point owns two vertices, the y0 one first. With 4 points and first = 0, i = 3 gives a =
    // 6 and b = 0, so the closing quad is 6, 7, 1, 0.
    for (std::size_t i = 0; i < count; ++i) {
      const auto a = static_cast<std::uint16_t>(first + 2 * i);
      const auto b = static_cast<std::uint16_t>(first + 2 * ((i + 1) % count));
      QuadFace(a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(b + 1), b);
    }
  }
};

void Sphere(Builder& b, const Mesh& m) {
  const int around = Clamp(m.segments, 3, 64);
  // With 3 segments, half would be 1 ring, which has only the two poles and no volume; 2 adds an
  // equator.
  const int rings = std::max(2, around / 2);
  const Vec3 r = 0.5f * m.size;
  for (int j = 0; j <= rings; ++j) {
    const float phi = std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(rings);
    // The column at i == around repeats the first, so a quad's neighbour is always the next index
    // and needs no wrap.
    for (int i = 0; i <= around; ++i) {
      const float theta = kTau * static_cast<float>(i) / static_cast<float>(around);
      const Vec3 unit(std::sin(phi) * std::cos(theta), std::cos(phi),
                      std::sin(phi) * std::sin(theta));
      // On an ellipsoid the normal is the unit direction divided by the radii, not the direction
      // itself: with radii (1, 0.5, 1), the direction (0.6, 0.8, 0) gives (0.6, 1.6, 0) before
      // normalizing. The floor avoids dividing by zero when an axis is flat.
      b.Vertex(unit * r, unit / glm::max(r, Vec3(1e-6f)));
    }
  }
  const int row = around + 1;
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < around; ++i) {
      // Indices count from 0 here, so this shape relies on starting with an empty vertex list.
      const auto a = static_cast<std::uint16_t>(j * row + i);
      const auto c = static_cast<std::uint16_t>((j + 1) * row + i);
      b.QuadFace(a, static_cast<std::uint16_t>(a + 1), static_cast<std::uint16_t>(c + 1), c);
    }
}

// The outline of a rounded rectangle in the xz plane, counter-clockwise seen from above, with the
// outward normal of each point.
void RoundedOutline(float hx, float hz, float radius, int perCorner, std::vector<Vec2>& pts,
                    std::vector<Vec2>& normals) {
  // The order must match the quarter turns below: corner c covers the angles from c to c + 1
  // quarters.
  const Vec2 centres[4] = {{hx - radius, hz - radius},
                           {-(hx - radius), hz - radius},
                           {-(hx - radius), -(hz - radius)},
                           {hx - radius, -(hz - radius)}};
  for (int c = 0; c < 4; ++c) {
    // Both ends of the arc are included, giving 4 * (perCorner + 1) points. The straight sides run
    // between one corner's last point and the next one's first, which have the same normal, so
    // they stay flat.
    for (int i = 0; i <= perCorner; ++i) {
      const float a =
          kTau * 0.25f *
          (static_cast<float>(c) + static_cast<float>(i) / static_cast<float>(perCorner));
      const Vec2 n(std::cos(a), std::sin(a));
      pts.push_back(centres[c] + n * radius);
      normals.push_back(n);
    }
  }
}

void RoundedTile(Builder& b, const Mesh& m) {
  const float hx = 0.5f * m.size.x, hy = 0.5f * m.size.y, hz = 0.5f * m.size.z;
  // A larger radius would push the corner centres past each other.
  const float radius = std::clamp(m.cornerRadius, 0.f, std::min(hx, hz));
  std::vector<Vec2>& pts = b.scratch.outline;
  std::vector<Vec2>& normals = b.scratch.normals;
  if (radius <= 0.f) {
    pts = {{hx, hz}, {-hx, hz}, {-hx, -hz}, {hx, -hz}};
    // Sharp corners: give each wall its own vertices so the box keeps flat sides.
    const Vec2 n[4] = {{0.f, 1.f}, {-1.f, 0.f}, {0.f, -1.f}, {1.f, 0.f}};
    for (int i = 0; i < 4; ++i) {
      const Vec2 side[2] = {pts[static_cast<std::size_t>(i)],
                            pts[static_cast<std::size_t>((i + 1) % 4)]};
      const auto first = static_cast<std::uint16_t>(b.g.vertices.size());
      for (const Vec2& p : side) {
        b.Vertex({p.x, -hy, p.y}, {n[i].x, 0.f, n[i].y});
        b.Vertex({p.x, hy, p.y}, {n[i].x, 0.f, n[i].y});
      }
      // Each side adds lower and upper vertices in turn, so going round the face takes 0, 1, 3, 2.
      b.QuadFace(first, static_cast<std::uint16_t>(first + 1),
                 static_cast<std::uint16_t>(first + 3), static_cast<std::uint16_t>(first + 2));
    }
  } else {
    RoundedOutline(hx, hz, radius, Clamp(m.segments, 1, 16), pts, normals);
    b.Wall(pts, normals, -hy, hy);
  }
  // The caps add their own vertices with vertical normals, which keeps the rim a hard edge.
  b.Cap(pts, hy, true);
  b.Cap(pts, -hy, false);
}

void Box(Builder& b, const Mesh& m) {
  const Vec3 h = 0.5f * m.size;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // Two axes across the face, so that u x v = n.
    const Vec3 u = std::abs(n.y) > 0.5f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Vec3 v = glm::cross(n, u);
    const auto first = static_cast<std::uint16_t>(b.g.vertices.size());
    const float su[4] = {-1, 1, 1, -1}, sv[4] = {-1, -1, 1, 1};
    // The sum is a corner of the cube from -1 to 1, then scaled: for n = +x, u is +y and v is +z,
    // so i = 0 gives (1, -1, -1) * h.
    for (int i = 0; i < 4; ++i) b.Vertex((n + u * su[i] + v * sv[i]) * h, n);
    b.QuadFace(first, static_cast<std::uint16_t>(first + 1), static_cast<std::uint16_t>(first + 2),
               static_cast<std::uint16_t>(first + 3));
  }
}

void Annulus(Builder& b, float outer, float inner, float y, int n, bool up) {
  const Vec3 normal(0.f, up ? 1.f : -1.f, 0.f);
  const auto first = static_cast<std::uint16_t>(b.g.vertices.size());
  // Outer and inner vertices alternate, and the last pair repeats the first so that the quads need
  // no wrap.
  for (int i = 0; i <= n; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(n);
    const Vec2 d(std::cos(a), std::sin(a));
    b.Vertex({d.x * outer, y, d.y * outer}, normal);
    b.Vertex({d.x * inner, y, d.y * inner}, normal);
  }
  for (int i = 0; i < n; ++i) {
    const auto o0 = static_cast<std::uint16_t>(first + 2 * i),
               i0 = static_cast<std::uint16_t>(o0 + 1);
    const auto o1 = static_cast<std::uint16_t>(o0 + 2), i1 = static_cast<std::uint16_t>(o0 + 3);
    if (up)
      b.QuadFace(o0, i0, i1, o1);
    else
      b.QuadFace(o0, o1, i1, i0);
  }
}

void Circle(int n, float r, bool outward, std::vector<Vec2>& pts, std::vector<Vec2>& normals) {
  // The first point is not repeated at the end, because Wall and Cap close the outline themselves.
  for (int i = 0; i < n; ++i) {
    const float a = kTau * static_cast<float>(i) / static_cast<float>(n);
    const Vec2 d(std::cos(a), std::sin(a));
    pts.push_back(d * r);
    normals.push_back(outward ? d : -d);
  }
}

void Ring(Builder& b, const Mesh& m) {
  const int n = Clamp(m.segments, 3, 128);
  // size.x is a diameter but innerRadius a radius; an inner radius beyond the outer one is cut to
  // it.
  const float outer = 0.5f * m.size.x, inner = std::min(m.innerRadius, outer);
  const float hy = 0.5f * m.size.y;
  Annulus(b, outer, inner, hy, n, true);
  // A ring without height is a single face, seen from above.
  if (hy <= 0.f) return;
  Annulus(b, outer, inner, -hy, n, false);
  std::vector<Vec2>& pts = b.scratch.outline;
  std::vector<Vec2>& normals = b.scratch.normals;
  Circle(n, outer, true, pts, normals);
  b.Wall(pts, normals, -hy, hy);
  if (inner > 0.f) {
    // Circle appends, so the outer outline has to go first.
    pts.clear();
    normals.clear();
    Circle(n, inner, false, pts, normals);
    // Reversing the outline turns the wall's winding towards the hole. The normals already point
    // inward, and are reversed only to stay paired with their points.
    std::reverse(pts.begin(), pts.end());
    std::reverse(normals.begin(), normals.end());
    b.Wall(pts, normals, -hy, hy);
  }
}

void Disc(Builder& b, const Mesh& m) {
  Circle(Clamp(m.segments, 3, 256), 0.5f * m.size.x, true, b.scratch.outline, b.scratch.normals);
  b.Cap(b.scratch.outline, 0.f, true);
}

void Quad(Builder& b, const Mesh& m) {
  const float hx = 0.5f * m.size.x, hy = 0.5f * m.size.y;
  const Vec3 n(0.f, 0.f, -1.f);
  const auto a = b.Vertex({-hx, -hy, 0.f}, n), c = b.Vertex({hx, -hy, 0.f}, n);
  const auto d = b.Vertex({hx, hy, 0.f}, n), e = b.Vertex({-hx, hy, 0.f}, n);
  // Counter-clockwise as seen from -z, the side the normal faces.
  b.QuadFace(a, e, d, c);
}

// Faceted: every triangle has its own vertices and the face normal, so the facets catch the light.
void FlatTri(Builder& b, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& centre) {
  Vec3 n = glm::cross(p1 - p0, p2 - p0);
  // A triangle without area has no cross product to use: take the direction from the centre to its
  // middle, or straight up if that is zero too.
  if (glm::length(n) < 1e-12f) n = (p0 + p1 + p2) / 3.f - centre;
  if (glm::length(n) < 1e-12f) n = Vec3(0, 1, 0);
  // Turns only the normal outward; the winding stays as the caller gave it.
  if (glm::dot(n, (p0 + p1 + p2) / 3.f - centre) < 0.f) n = -n;
  const auto a = b.Vertex(p0, n), c = b.Vertex(p1, n), d = b.Vertex(p2, n);
  b.Tri(a, c, d);
}

void Gem(Builder& b, const Mesh& m) {
  const int n = Clamp(m.segments, 3, 64);
  const float r = 0.5f * m.size.x, hy = 0.5f * m.size.y;
  // The girdle sits above the middle, as cut gems do: a short crown and a deep pavilion.
  const float girdle = 0.2f * hy;
  const Vec3 top(0.f, hy, 0.f), bottom(0.f, -hy, 0.f), centre(0.f);
  for (int i = 0; i < n; ++i) {
    const float a0 = kTau * static_cast<float>(i) / static_cast<float>(n);
    const float a1 = kTau * static_cast<float>(i + 1) / static_cast<float>(n);
    const Vec3 p0(std::cos(a0) * r, girdle, std::sin(a0) * r),
        p1(std::cos(a1) * r, girdle, std::sin(a1) * r);
    // Crown and pavilion take the girdle points in opposite orders, so that both wind outward.
    FlatTri(b, top, p1, p0, centre);
    FlatTri(b, bottom, p0, p1, centre);
  }
}

// A deterministic hash to jitter rock vertices.
float Jitter(std::uint32_t seed, int i) {
  // Unsigned arithmetic wraps, so a seed and index give the same value everywhere, from 0 to 1
  // inclusive.
  std::uint32_t x = seed * 747796405u + static_cast<std::uint32_t>(i) * 2891336453u + 1u;
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return static_cast<float>(x & 0xFFFFu) / 65535.f;
}

void Rock(Builder& b, const Mesh& m) {
  // A low-poly jittered sphere, faceted; scaled so it spans the box's full extents.
  const int around = 7, rings = 5;
  std::vector<Vec3>& pts = b.scratch.points;
  for (int j = 0; j <= rings; ++j) {
    const float phi = std::numbers::pi_v<float> * static_cast<float>(j) / static_cast<float>(rings);
    for (int i = 0; i < around; ++i) {
      const float theta = kTau * static_cast<float>(i) / static_cast<float>(around);
      // The poles stay unjittered: their 7 copies would otherwise spread out along the axis and
      // open the surface.
      const float k = (j == 0 || j == rings) ? 1.f : 0.75f + 0.25f * Jitter(m.seed, j * around + i);
      pts.emplace_back(std::sin(phi) * std::cos(theta) * k, std::cos(phi) * k,
                       std::sin(phi) * std::sin(theta) * k);
    }
  }
  Vec3 lo(1e9f), hi(-1e9f);
  for (const Vec3& p : pts) lo = glm::min(lo, p), hi = glm::max(hi, p);
  const Vec3 span = glm::max(hi - lo, Vec3(1e-6f));
  // Maps the lowest coordinate on each axis to -size / 2 and the highest to +size / 2, whatever
  // the jitter did.
  for (Vec3& p : pts) p = ((p - lo) / span - 0.5f) * m.size;
  const auto at = [&](int j, int i) {
    // No column is repeated here, so i + 1 wraps from 7 back to 0.
    return pts[static_cast<std::size_t>(j * around + (i % around))];
  };
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < around; ++i) {
      const Vec3 a = at(j, i), c = at(j, i + 1), d = at(j + 1, i + 1), e = at(j + 1, i);
      // The pole rows collapse to one point: skip their empty triangles.
      if (j > 0) FlatTri(b, a, c, d, Vec3(0.f));
      if (j + 1 < rings) FlatTri(b, a, d, e, Vec3(0.f));
    }
}

}  // namespace

MeshGeometry MeshGeometry::Generate(const Mesh& mesh) {
  MeshGeometry g;
  Scratch scratch;
  Generate(mesh, g, scratch);
  return g;
}

// Reusing g and scratch between calls saves allocations, since clearing scratch's vectors keeps
// their capacity. The clearing is required: the shapes append to these lists.
void MeshGeometry::Generate(const Mesh& mesh, MeshGeometry& g, Scratch& scratch) {
  g.vertices.clear();
  g.indices.clear();
  scratch.outline.clear();
  scratch.normals.clear();
  scratch.points.clear();
  Builder b{g, scratch};
  switch (mesh.kind) {
    case MeshKind::None:
      break;
    case MeshKind::Sphere:
      Sphere(b, mesh);
      break;
    case MeshKind::RoundedTile:
      RoundedTile(b, mesh);
      break;
    case MeshKind::Box:
      Box(b, mesh);
      break;
    case MeshKind::Ring:
      Ring(b, mesh);
      break;
    case MeshKind::Disc:
      Disc(b, mesh);
      break;
    case MeshKind::Quad:
      Quad(b, mesh);
      break;
    case MeshKind::Gem:
      Gem(b, mesh);
      break;
    case MeshKind::Rock:
      Rock(b, mesh);
      break;
  }
  // Past this count the casts to 16 bits would wrap and join the wrong vertices, so the whole mesh
  // is dropped and the caller gets an empty one.
  if (g.vertices.size() > 65535u) {
    g.vertices.clear();
    g.indices.clear();
  }
}

}  // namespace engine::gfx
