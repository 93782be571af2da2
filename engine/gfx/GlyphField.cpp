#include "engine/gfx/GlyphField.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// The arithmetic below follows stb_truetype's SDF routine operation for operation (in float, as
// stb does but for one cosine), so that the atlas comes out as the one the build used to bake with
// it. The additions are the culling tests marked as such: each skips an
// edge only when it cannot come nearer than the distance found so far.
namespace engine::gfx {
namespace {

struct Edge {
  float x0, y0;   // the point the edge runs to, in pixels (y down)
  float x1, y1;   // a line's other end; a curve's control point
  float x2, y2;   // a curve's other end
  float inverse;  // 1 / length for a line, 1 / |x0 - 2 x1 + x2|^2 for a curve (0: degenerate)
  float minX, minY, maxX, maxY;  // bounding box of its points
  GlyphPoint::Kind kind;
};

std::vector<Edge> EdgesOf(std::span<const GlyphPoint> pts, float sx, float sy) {
  const auto units = [](std::int16_t v) { return static_cast<float>(v); };
  std::vector<Edge> edges;
  edges.reserve(pts.size());
  for (std::size_t i = 1; i < pts.size(); ++i) {
    const GlyphPoint& p = pts[i];
    const GlyphPoint& before = pts[i - 1];
    Edge e{};
    e.kind = p.kind;
    e.x0 = units(p.x) * sx;
    e.y0 = units(p.y) * sy;
    if (p.kind == GlyphPoint::Line) {
      e.x1 = units(before.x) * sx;
      e.y1 = units(before.y) * sy;
      const float dist = std::sqrt((e.x1 - e.x0) * (e.x1 - e.x0) + (e.y1 - e.y0) * (e.y1 - e.y0));
      e.inverse = dist == 0 ? 0.0f : 1.0f / dist;
      if (e.inverse == 0.0f) continue;  // never nearer than anything
      e.minX = std::min(e.x0, e.x1);
      e.maxX = std::max(e.x0, e.x1);
      e.minY = std::min(e.y0, e.y1);
      e.maxY = std::max(e.y0, e.y1);
    } else if (p.kind == GlyphPoint::Curve) {
      e.x2 = units(before.x) * sx;
      e.y2 = units(before.y) * sy;
      e.x1 = units(p.cx) * sx;
      e.y1 = units(p.cy) * sy;
      const float bx = e.x0 - 2 * e.x1 + e.x2, by = e.y0 - 2 * e.y1 + e.y2;
      const float len2 = bx * bx + by * by;
      e.inverse = len2 != 0.0f ? 1.0f / (bx * bx + by * by) : 0.0f;
      e.minX = std::min(std::min(e.x0, e.x1), e.x2);
      e.minY = std::min(std::min(e.y0, e.y1), e.y2);
      e.maxX = std::max(std::max(e.x0, e.x1), e.x2);
      e.maxY = std::max(std::max(e.y0, e.y1), e.y2);
    } else {
      continue;
    }
    edges.push_back(e);
  }
  return edges;
}

float CubeRoot(float x) {
  return x < 0 ? -std::pow(-x, 1.0f / 3.0f) : std::pow(x, 1.0f / 3.0f);
}

// The real roots of x^3 + a x^2 + b x + c = 0 (one, or three).
int SolveCubic(float a, float b, float c, float* r) {
  const float s = -a / 3;
  const float p = b - a * a / 3;
  const float q = a * (2 * a * a - 9 * b) / 27 + c;
  const float p3 = p * p * p;
  const float d = q * q + 4 * p3 / 27;
  if (d >= 0) {
    const float z = std::sqrt(d);
    float u = (-q + z) / 2;
    float v = (-q - z) / 2;
    u = CubeRoot(u);
    v = CubeRoot(v);
    r[0] = s + u + v;
    return 1;
  }
  const float u = std::sqrt(-p / 3);
  const float v = std::acos(-std::sqrt(-27 / p3) * q / 2) / 3;
  const float m = std::cos(v);
  // stb takes this cosine in double; in float it gives the same texels for the game's glyphs (a
  // test compares them all), and the browser build carries no double-precision trigonometry.
  const float n = std::cos(v - static_cast<float>(3.141592 / 2)) * 1.732050808f;
  r[0] = s + u * 2 * m;
  r[1] = s - u * (m + n);
  r[2] = s - u * (m - n);
  return 3;
}

// Both are true when the edge came nearer than minDist (which they lower to its distance).
bool NearerToLine(const Edge& e, float sx, float sy, float& minDist) {
  const float before = minDist;
  // Culling: the segment lies in its box, so it is no nearer than the box.
  if (sx < e.minX - minDist || sx > e.maxX + minDist || sy < e.minY - minDist ||
      sy > e.maxY + minDist)
    return false;
  const float dist2 = (e.x0 - sx) * (e.x0 - sx) + (e.y0 - sy) * (e.y0 - sy);
  if (dist2 < minDist * minDist) minDist = std::sqrt(dist2);
  const float dist =
      std::fabs((e.x1 - e.x0) * (e.y0 - sy) - (e.y1 - e.y0) * (e.x0 - sx)) * e.inverse;
  if (dist < minDist) {
    const float dx = e.x1 - e.x0, dy = e.y1 - e.y0;
    const float px = e.x0 - sx, py = e.y0 - sy;
    const float t = -(px * dx + py * dy) / (dx * dx + dy * dy);
    if (t >= 0.0f && t <= 1.0f) minDist = dist;
  }
  return minDist < before;
}

// Culling: how far the box around the edge's points is from (sx, sy), squared.
float BoxDistance2(const Edge& e, float sx, float sy) {
  const float dx = std::max(std::max(e.minX - sx, sx - e.maxX), 0.f);
  const float dy = std::max(std::max(e.minY - sy, sy - e.maxY), 0.f);
  return dx * dx + dy * dy;
}

bool NearerToCurve(const Edge& e, float sx, float sy, float& minDist) {
  if (!(sx > e.minX - minDist && sx < e.maxX + minDist && sy > e.minY - minDist &&
        sy < e.maxY + minDist))
    return false;
  // Culling: the curve lies in its box; solving for its nearest point is the costly part.
  if (BoxDistance2(e, sx, sy) > minDist * minDist) return false;
  const float before = minDist;
  int num = 0;
  const float ax = e.x1 - e.x0, ay = e.y1 - e.y0;
  const float bx = e.x0 - 2 * e.x1 + e.x2, by = e.y0 - 2 * e.y1 + e.y2;
  const float mx = e.x0 - sx, my = e.y0 - sy;
  float res[3] = {0.f, 0.f, 0.f};
  if (e.inverse == 0.0) {  // the quadratic formula: the curve is a parabola's degenerate case
    const float a = 3 * (ax * bx + ay * by);
    const float b = 2 * (ax * ax + ay * ay) + (mx * bx + my * by);
    const float c = mx * ax + my * ay;
    if (a == 0.0) {
      if (b != 0.0) res[num++] = -c / b;
    } else {
      const float discriminant = b * b - 4 * a * c;
      if (discriminant >= 0) {
        const float root = std::sqrt(discriminant);
        res[0] = (-b - root) / (2 * a);
        res[1] = (-b + root) / (2 * a);
        num = 2;
      }
    }
  } else {
    const float b = 3 * (ax * bx + ay * by) * e.inverse;
    const float c = (2 * (ax * ax + ay * ay) + (mx * bx + my * by)) * e.inverse;
    const float d = (mx * ax + my * ay) * e.inverse;
    num = SolveCubic(b, c, d, res);
  }
  float dist2 = (e.x0 - sx) * (e.x0 - sx) + (e.y0 - sy) * (e.y0 - sy);
  if (dist2 < minDist * minDist) minDist = std::sqrt(dist2);
  for (int k = 0; k < num; ++k) {
    const float t = res[k];
    if (!(t >= 0.0f && t <= 1.0f)) continue;
    const float it = 1.0f - t;
    const float px = it * it * e.x0 + 2 * t * it * e.x1 + t * t * e.x2;
    const float py = it * it * e.y0 + 2 * t * it * e.y1 + t * t * e.y2;
    dist2 = (px - sx) * (px - sx) + (py - sy) * (py - sy);
    if (dist2 < minDist * minDist) minDist = std::sqrt(dist2);
  }
  return minDist < before;
}

bool Nearer(const Edge& e, float sx, float sy, float& minDist) {
  return e.kind == GlyphPoint::Line ? NearerToLine(e, sx, sy, minDist)
                                    : NearerToCurve(e, sx, sy, minDist);
}

// Crossings of a ray (1, 0) from (x, y) (font units) with a curve q0 q1 q2: how many, and for
// each the signed distance along the ray and the slope's sign.
int RayHitsCurve(const float orig[2], const float q0[2], const float q1[2], const float q2[2],
                 float hits[2][2]) {
  const float ray[2] = {1, 0};
  const float q0perp = q0[1] * ray[0] - q0[0] * ray[1];
  const float q1perp = q1[1] * ray[0] - q1[0] * ray[1];
  const float q2perp = q2[1] * ray[0] - q2[0] * ray[1];
  const float roperp = orig[1] * ray[0] - orig[0] * ray[1];
  const float a = q0perp - 2 * q1perp + q2perp;
  const float b = q1perp - q0perp;
  const float c = q0perp - roperp;
  float s0 = 0., s1 = 0.;
  int numS = 0;
  if (a != 0.0) {
    const float discr = b * b - a * c;
    if (discr > 0.0) {
      const float rcpna = -1 / a;
      const float d = std::sqrt(discr);
      s0 = (b + d) * rcpna;
      s1 = (b - d) * rcpna;
      if (s0 >= 0.0 && s0 <= 1.0) numS = 1;
      if (d > 0.0 && s1 >= 0.0 && s1 <= 1.0) {
        if (numS == 0) s0 = s1;
        ++numS;
      }
    }
  } else {
    s0 = c / (-2 * b);
    if (s0 >= 0.0 && s0 <= 1.0) numS = 1;
  }
  if (numS == 0) return 0;
  const float rcpLen2 = 1 / (ray[0] * ray[0] + ray[1] * ray[1]);
  const float raynX = ray[0] * rcpLen2, raynY = ray[1] * rcpLen2;
  const float q0d = q0[0] * raynX + q0[1] * raynY;
  const float q1d = q1[0] * raynX + q1[1] * raynY;
  const float q2d = q2[0] * raynX + q2[1] * raynY;
  const float rod = orig[0] * raynX + orig[1] * raynY;
  const float q10d = q1d - q0d;
  const float q20d = q2d - q0d;
  const float q0rd = q0d - rod;
  hits[0][0] = q0rd + s0 * (2.0f - 2.0f * s0) * q10d + s0 * s0 * q20d;
  hits[0][1] = a * s0 + b;
  if (numS > 1) {
    hits[1][0] = q0rd + s1 * (2.0f - 2.0f * s1) * q10d + s1 * s1 * q20d;
    hits[1][1] = a * s1 + b;
    return 2;
  }
  return 1;
}

float F(int v) {
  return static_cast<float>(v);
}

int LineWinding(int x0, int y0, int x1, int y1, float x, float y) {
  if (y > F(std::min(y0, y1)) && y < F(std::max(y0, y1)) && x > F(std::min(x0, x1))) {
    const float xInter = (y - F(y0)) / F(y1 - y0) * F(x1 - x0) + F(x0);
    if (xInter < x) return y0 < y1 ? 1 : -1;
  }
  return 0;
}

// The ray's height for a row at y (font units): kept off the outline's points, which sit on whole
// units.
float RayHeight(float y) {
  const float yFrac = std::fmod(y, 1.0f);
  if (yFrac < 0.01f)
    y += 0.01f;
  else if (yFrac > 0.99f)
    y -= 0.01f;
  return y;
}

// Culling: whether the edge ending at point i can cross a ray at height y at all.
bool Spans(std::span<const GlyphPoint> pts, std::size_t i, float y) {
  const GlyphPoint& p = pts[i];
  const GlyphPoint& before = pts[i - 1];
  int minY = std::min<int>(before.y, p.y), maxY = std::max<int>(before.y, p.y);
  if (p.kind == GlyphPoint::Curve) {
    minY = std::min<int>(minY, p.cy);
    maxY = std::max<int>(maxY, p.cy);
  } else if (p.kind != GlyphPoint::Line) {
    return false;
  }
  return y > F(minY) && y < F(maxY);
}

// The outline's winding number around (x, y) in font units, y a ray height: 0 outside. Only the
// points listed (the ends of the edges that span y) are looked at.
int Winding(std::span<const GlyphPoint> pts, std::span<const std::size_t> spanning, float x,
            float y) {
  const float orig[2] = {x, y};
  int winding = 0;
  for (const std::size_t i : spanning) {
    const GlyphPoint& p = pts[i];
    const GlyphPoint& before = pts[i - 1];
    if (p.kind == GlyphPoint::Line) {
      winding += LineWinding(before.x, before.y, p.x, p.y, x, y);
    } else {
      const int x0 = before.x, y0 = before.y, x1 = p.cx, y1 = p.cy, x2 = p.x, y2 = p.y;
      const int minX = std::min(x0, std::min(x1, x2)), minY = std::min(y0, std::min(y1, y2));
      const int maxY = std::max(y0, std::max(y1, y2));
      if (!(y > F(minY) && y < F(maxY) && x > F(minX))) continue;
      const float q0[2] = {F(x0), F(y0)};
      const float q1[2] = {F(x1), F(y1)};
      const float q2[2] = {F(x2), F(y2)};
      const bool degenerate =
          (q0[0] == q1[0] && q0[1] == q1[1]) || (q1[0] == q2[0] && q1[1] == q2[1]);
      if (degenerate) {
        winding += LineWinding(x0, y0, x2, y2, x, y);
        continue;
      }
      float hits[2][2];
      const int numHits = RayHitsCurve(orig, q0, q1, q2, hits);
      for (int k = 0; k < numHits; ++k)
        if (hits[k][0] < 0) winding += hits[k][1] < 0 ? -1 : 1;
    }
  }
  return winding;
}

}  // namespace

void DrawGlyphField(std::span<const GlyphPoint> outline, const GlyphFieldScale& scale,
                    const GlyphFieldBox& box, std::uint8_t* out, int stride) {
  const float scaleX = scale.pixelsPerUnit, scaleY = -scale.pixelsPerUnit;  // y down
  const std::vector<Edge> edges = EdgesOf(outline, scaleX, scaleY);
  // Beyond this distance every texel is 0 or 255 whichever the edge: nothing farther matters.
  const float reach = (std::max(scale.onEdge, 255.f - scale.onEdge) + 2.f) / scale.valuePerPixel;
  std::vector<const Edge*> near;  // the edges within reach of the row
  std::vector<std::size_t> spanning;
  near.reserve(edges.size());
  spanning.reserve(outline.size());
  for (int row = 0; row < box.height; ++row) {
    const int y = box.top + row;
    const float sy = static_cast<float>(y) + 0.5f;
    near.clear();
    for (const Edge& e : edges)
      if (sy > e.minY - reach && sy < e.maxY + reach) near.push_back(&e);
    const float rayY = RayHeight(sy / scaleY);
    spanning.clear();
    for (std::size_t i = 1; i < outline.size(); ++i)
      if (Spans(outline, i, rayY)) spanning.push_back(i);
    std::uint8_t* texel = out + static_cast<std::ptrdiff_t>(row) * stride;
    // Neighbouring texels mostly have the same nearest edge: trying it first culls most others.
    std::size_t nearest = 0;
    for (int x = box.left; x < box.left + box.width; ++x, ++texel) {
      const float sx = static_cast<float>(x) + 0.5f;
      float minDist = reach;
      if (nearest < near.size()) Nearer(*near[nearest], sx, sy, minDist);
      for (std::size_t k = 0; k < near.size(); ++k)
        if (k != nearest && Nearer(*near[k], sx, sy, minDist)) nearest = k;
      if (Winding(outline, spanning, sx / scaleX, rayY) == 0) minDist = -minDist;
      float val = scale.onEdge + scale.valuePerPixel * minDist;
      val = std::clamp(val, 0.f, 255.f);
      *texel = static_cast<std::uint8_t>(val);
    }
  }
}

}  // namespace engine::gfx
