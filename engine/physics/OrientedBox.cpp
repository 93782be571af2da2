#include "engine/physics/OrientedBox.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

using D3 = glm::dvec3;

constexpr double kInf = std::numeric_limits<double>::infinity();
// Slack for "on the face" checks, in box-local units: enough to close the seams between the face,
// edge and corner patches of a rounded box against rounding, far below any size the game uses.
constexpr double kSeam = 1e-9;

// The box in double precision, with points and directions expressed in its own frame.
struct Frame {
  D3 c;
  D3 a[3];
  D3 h;

  explicit Frame(const OrientedBox& box)
      : c(box.center),
        a{D3(box.axes[0]), D3(box.axes[1]), D3(box.axes[2])},
        h(glm::abs(D3(box.halfExtents))) {}

  D3 ToLocal(const D3& p) const {
    const D3 q = p - c;
    return {glm::dot(q, a[0]), glm::dot(q, a[1]), glm::dot(q, a[2])};
  }
  D3 DirToLocal(const D3& d) const {
    return {glm::dot(d, a[0]), glm::dot(d, a[1]), glm::dot(d, a[2])};
  }
  D3 ToWorld(const D3& l) const { return c + a[0] * l.x + a[1] * l.y + a[2] * l.z; }
  D3 DirToWorld(const D3& l) const { return a[0] * l.x + a[1] * l.y + a[2] * l.z; }
};

BoxCastHit MakeHit(const Frame& f, double t, const D3& localPoint, const D3& localNormal) {
  BoxCastHit hit;
  hit.distance = static_cast<float>(t);
  hit.point = Vec3(f.ToWorld(localPoint));
  hit.normal = Vec3(glm::normalize(f.DirToWorld(localNormal)));
  return hit;
}

// Parametric interval [tEnter, tExit] in which the line o + d t lies inside the box [-h, h],
// cut to [-inf, maxT]. False when the line misses it; enterAxis is the axis whose slab was
// entered last (-1 if the line starts inside every slab).
bool SlabInterval(const D3& o, const D3& d, const D3& h, double maxT, double& tEnter, double& tExit,
                  int& enterAxis) {
  tEnter = -kInf;
  tExit = maxT;
  enterAxis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < 1e-15) {
      if (std::abs(o[i]) > h[i]) return false;
      continue;
    }
    const double t1 = (-h[i] - o[i]) / d[i];
    const double t2 = (h[i] - o[i]) / d[i];
    const double tNear = std::min(t1, t2);
    const double tFar = std::max(t1, t2);
    if (tNear > tEnter) {
      tEnter = tNear;
      enterAxis = i;
    }
    tExit = std::min(tExit, tFar);
    if (tEnter > tExit) return false;
  }
  return true;
}

bool InsideLocal(const D3& p, const D3& h) {
  return std::abs(p.x) <= h.x && std::abs(p.y) <= h.y && std::abs(p.z) <= h.z;
}

D3 ClampLocal(const D3& p, const D3& h) {
  return glm::clamp(p, -h, h);
}

}  // namespace

OrientedBox::OrientedBox(const Vec3& boxCenter, const Vec3& boxHalfExtents, const Quat& rotation)
    : center(boxCenter), halfExtents(glm::abs(boxHalfExtents)) {
  SetRotation(rotation);
}

void OrientedBox::SetRotation(const Quat& rotation) {
  const Quat q = glm::normalize(rotation);
  axes = {q * Vec3(1, 0, 0), q * Vec3(0, 1, 0), q * Vec3(0, 0, 1)};
}

OrientedBox OrientedBox::FromMatrix(const Mat4& localToWorld, const Vec3& localCenter,
                                    const Vec3& localSize, bool* flattened) {
  const D3 col[3] = {D3(Vec3(localToWorld[0])), D3(Vec3(localToWorld[1])),
                     D3(Vec3(localToWorld[2]))};
  const double len[3] = {glm::length(col[0]), glm::length(col[1]), glm::length(col[2])};
  const D3 half = glm::abs(D3(localSize)) * 0.5;

  OrientedBox box;
  box.center = Vec3(localToWorld * Vec4(localCenter, 1.f));
  box.halfExtents = Vec3(half * D3(len[0], len[1], len[2]));

  constexpr double kFlat = 1e-12;
  bool usable = len[0] > kFlat && len[1] > kFlat && len[2] > kFlat;
  D3 u0, u1;
  if (usable) {
    u0 = col[0] / len[0];
    const D3 w1 = col[1] - glm::dot(col[1], u0) * u0;
    const double w1Len = glm::length(w1);
    usable = w1Len > 1e-6 * len[1];
    if (usable) u1 = w1 / w1Len;
  }
  if (usable) {
    // Keep the handedness of the original z so a mirrored object keeps its axes pointing the
    // way it was built (irrelevant to the symmetric box, useful to anyone reading the axes).
    D3 u2 = glm::cross(u0, u1);
    if (glm::dot(u2, col[2]) < 0.0) u2 = -u2;
    box.axes = {Vec3(u0), Vec3(u1), Vec3(u2)};
  }
  if (flattened) *flattened = !usable;
  return box;
}

Vec3 OrientedBox::ClosestPoint(const Vec3& worldPoint) const {
  const Frame f(*this);
  return Vec3(f.ToWorld(ClampLocal(f.ToLocal(D3(worldPoint)), f.h)));
}

bool OrientedBox::Contains(const Vec3& worldPoint) const {
  const Frame f(*this);
  return InsideLocal(f.ToLocal(D3(worldPoint)), f.h);
}

std::optional<BoxCastHit> OrientedBox::Raycast(const Vec3& origin, const Vec3& unitDirection,
                                               float maxDistance) const {
  const Frame f(*this);
  const D3 o = f.ToLocal(D3(origin));
  const D3 d = glm::normalize(f.DirToLocal(D3(unitDirection)));
  if (InsideLocal(o, f.h)) return MakeHit(f, 0.0, o, -d);

  double tEnter = 0.0, tExit = 0.0;
  int axis = -1;
  if (!SlabInterval(o, d, f.h, static_cast<double>(maxDistance), tEnter, tExit, axis))
    return std::nullopt;
  // Outside the box, the last slab entered is the face we cross; it lies ahead of the origin.
  if (axis < 0 || tEnter < 0.0) return std::nullopt;

  D3 p = ClampLocal(o + d * tEnter, f.h);
  const double side = d[axis] > 0.0 ? -1.0 : 1.0;
  p[axis] = side * f.h[axis];
  D3 n(0.0);
  n[axis] = side;
  return MakeHit(f, tEnter, p, n);
}

namespace {

// The earliest touch found so far while a sphere cast tries the pieces of the rounded box.
struct FirstTouch {
  double t = kInf;
  D3 point{0.0};
  D3 normal{0.0};

  void Consider(double candidate, const D3& contact, const D3& n) {
    if (candidate >= 0.0 && candidate < t) {
      t = candidate;
      point = contact;
      normal = n;
    }
  }
};

// Faces: the plane at distance r outside each face the ray heads into.
void TouchFaces(const D3& o, const D3& d, const D3& h, double r, FirstTouch& first) {
  for (int i = 0; i < 3; ++i) {
    for (const double s : {-1.0, 1.0}) {
      if (d[i] * s >= 0.0) continue;
      const double t = (s * (h[i] + r) - o[i]) / d[i];
      const D3 p = o + d * t;
      const int j = (i + 1) % 3, k = (i + 2) % 3;
      if (std::abs(p[j]) > h[j] + kSeam || std::abs(p[k]) > h[k] + kSeam) continue;
      D3 contact = ClampLocal(p, h);
      contact[i] = s * h[i];
      D3 n(0.0);
      n[i] = s;
      first.Consider(t, contact, n);
    }
  }
}

// Edges: a cylinder of radius r around each edge segment (the 2-D circle test in the plane
// across the edge, then the hit must fall within the edge's length).
void TouchEdges(const D3& o, const D3& d, const D3& h, double r, FirstTouch& first) {
  for (int k = 0; k < 3; ++k) {
    const int a = (k + 1) % 3, b = (k + 2) % 3;
    const double va = d[a], vb = d[b];
    const double A = va * va + vb * vb;
    if (A < 1e-18) continue;  // along the edge: only its corner spheres can be met first
    for (const double sa : {-1.0, 1.0}) {
      for (const double sb : {-1.0, 1.0}) {
        const double qa = o[a] - sa * h[a], qb = o[b] - sb * h[b];
        const double B = qa * va + qb * vb;
        const double C = qa * qa + qb * qb - r * r;
        const double disc = B * B - A * C;
        if (disc < 0.0) continue;
        const double t = (-B - std::sqrt(disc)) / A;
        const double along = o[k] + d[k] * t;
        if (std::abs(along) > h[k] + kSeam) continue;
        D3 contact(0.0), n(0.0);
        contact[k] = std::clamp(along, -h[k], h[k]);
        contact[a] = sa * h[a];
        contact[b] = sb * h[b];
        n[a] = qa + va * t;
        n[b] = qb + vb * t;
        first.Consider(t, contact, n / r);
      }
    }
  }
}

// Corners: a sphere of radius r around each corner.
void TouchCorners(const D3& o, const D3& d, const D3& h, double r, FirstTouch& first) {
  for (const double sx : {-1.0, 1.0}) {
    for (const double sy : {-1.0, 1.0}) {
      for (const double sz : {-1.0, 1.0}) {
        const D3 corner(sx * h.x, sy * h.y, sz * h.z);
        const D3 m = o - corner;
        const double B = glm::dot(m, d);
        const double C = glm::dot(m, m) - r * r;
        const double disc = B * B - C;
        if (disc < 0.0) continue;
        const double t = -B - std::sqrt(disc);
        first.Consider(t, corner, (m + d * t) / r);
      }
    }
  }
}

}  // namespace

// Input: origin o and unit direction d in the box frame, sphere radius r, box half extents h.
// Output: the first t at which the sphere touches the box, that is, where the ray o + d t enters
// the box rounded by r. The rounded box's surface is made of six face rectangles pushed out by r,
// twelve quarter cylinders around the edges and eight sphere pieces at the corners. Every piece,
// taken whole (a full face rectangle, a full cylinder around an edge segment, a full corner
// sphere), lies inside the rounded box, and the first surface point the ray reaches belongs to
// one of them; so the smallest entry parameter over all the pieces is exactly the first touch,
// with no need to sort out which region of space the ray passes through.
std::optional<BoxCastHit> OrientedBox::SphereCast(const Vec3& origin, float radius,
                                                  const Vec3& unitDirection,
                                                  float maxDistance) const {
  if (radius <= 0.f) return Raycast(origin, unitDirection, maxDistance);
  const Frame f(*this);
  const D3 o = f.ToLocal(D3(origin));
  const D3 d = glm::normalize(f.DirToLocal(D3(unitDirection)));
  const D3& h = f.h;
  const double r = radius;
  const double maxT = maxDistance;

  // Already touching at the start.
  const D3 nearest = ClampLocal(o, h);
  const D3 away = o - nearest;
  const double awayLen2 = glm::dot(away, away);
  if (awayLen2 <= r * r) {
    const D3 n = awayLen2 > 0.0 ? away / std::sqrt(awayLen2) : -d;
    return MakeHit(f, 0.0, nearest, n);
  }

  // Cheap rejection: the rounded box lies inside the box grown by r.
  double tEnter = 0.0, tExit = 0.0;
  int axis = -1;
  if (!SlabInterval(o, d, h + D3(r), maxT, tEnter, tExit, axis) || tExit < 0.0) return std::nullopt;

  FirstTouch first;
  TouchFaces(o, d, h, r, first);
  TouchEdges(o, d, h, r, first);
  TouchCorners(o, d, h, r, first);
  if (first.t > maxT) return std::nullopt;
  return MakeHit(f, first.t, first.point, first.normal);
}

// Separating axis test for two oriented boxes: the three axes of each and the nine cross
// products. A tiny slack on the rotation terms keeps nearly parallel edges (whose cross product
// is almost zero) from reporting a false separation.
bool OrientedBox::Overlaps(const OrientedBox& other) const {
  const Frame fa(*this), fb(other);
  double R[3][3], absR[3][3];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      R[i][j] = glm::dot(fa.a[i], fb.a[j]);
      absR[i][j] = std::abs(R[i][j]) + 1e-9;
    }
  }
  const D3 t = fa.DirToLocal(fb.c - fa.c);
  const D3& ea = fa.h;
  const D3& eb = fb.h;

  for (int i = 0; i < 3; ++i) {
    const double rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
    if (std::abs(t[i]) > ea[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    const double ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
    const double dist = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
    if (std::abs(dist) > ra + eb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      const double ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
      const double rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
      const double dist = t[i2] * R[i1][j] - t[i1] * R[i2][j];
      if (std::abs(dist) > ra + rb) return false;
    }
  }
  return true;
}

}  // namespace engine
