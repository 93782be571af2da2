#include "engine/gfx/TrailStrip.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine::gfx {

namespace {

// Knots closer than this are one knot (the head standing on the newest point, say).
constexpr float kSameKnot = 1e-5f;

float Bend(const Vec3& a, const Vec3& b) {
  const float la = glm::length(a), lb = glm::length(b);
  if (la <= 0.f || lb <= 0.f) return 0.f;
  return std::acos(std::clamp(glm::dot(a, b) / (la * lb), -1.f, 1.f));
}

// Centripetal Catmull-Rom (Barry and Goldman's pyramid) between p1 and p2 at u in [0, 1].
Vec3 CatmullRom(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, float u) {
  const auto knot = [](const Vec3& a, const Vec3& b) {
    return std::max(std::sqrt(glm::length(b - a)), 1e-4f);
  };
  const float t0 = 0.f;
  const float t1 = t0 + knot(p0, p1);
  const float t2 = t1 + knot(p1, p2);
  const float t3 = t2 + knot(p2, p3);
  const float t = t1 + (t2 - t1) * u;
  const Vec3 a1 = p0 * ((t1 - t) / (t1 - t0)) + p1 * ((t - t0) / (t1 - t0));
  const Vec3 a2 = p1 * ((t2 - t) / (t2 - t1)) + p2 * ((t - t1) / (t2 - t1));
  const Vec3 a3 = p2 * ((t3 - t) / (t3 - t2)) + p3 * ((t - t2) / (t3 - t2));
  const Vec3 b1 = a1 * ((t2 - t) / (t2 - t0)) + a2 * ((t - t0) / (t2 - t0));
  const Vec3 b2 = a2 * ((t3 - t) / (t3 - t1)) + a3 * ((t - t1) / (t3 - t1));
  return b1 * ((t2 - t) / (t2 - t1)) + b2 * ((t - t1) / (t2 - t1));
}

// The strip's side at sample s, or false where the line points (nearly) at the eye and has none.
bool SideAt(const std::vector<TrailKnot>& samples, std::size_t s, const Vec3& eye, Vec3& result) {
  const std::size_t count = samples.size();
  const Vec3 tangent =
      samples[std::min(s + 1, count - 1)].position - samples[s > 0 ? s - 1 : 0].position;
  const Vec3 view = eye - samples[s].position;
  const Vec3 across = glm::cross(tangent, view);
  const float length = glm::length(across);
  if (!(length > 1e-4f * glm::length(tangent) * glm::length(view))) return false;
  result = across / length;
  return true;
}

}  // namespace

void TrailStripBuilder::Build(std::span<const TrailKnot> knots, const Vec3& eye,
                              const Vec3& fallbackSide, std::vector<TrailVertex>& out) {
  DropRepeatedKnots(knots);
  if (knots_.size() < 2) return;
  SampleCentreLine();
  AppendStrip(eye, fallbackSide, out);
}

void TrailStripBuilder::DropRepeatedKnots(std::span<const TrailKnot> knots) {
  knots_.clear();
  for (const TrailKnot& k : knots) {
    if (!std::isfinite(k.position.x) || !std::isfinite(k.position.y) ||
        !std::isfinite(k.position.z))
      continue;
    if (!knots_.empty() && glm::distance(knots_.back().position, k.position) < kSameKnot) continue;
    knots_.push_back(k);
  }
}

void TrailStripBuilder::SampleCentreLine() {
  // Past either end the line goes on straight, so the ends do not curl.
  const std::size_t n = knots_.size();
  samples_.clear();
  samples_.push_back(knots_[0]);
  const float maxBend = glm::radians(kMaxBendDegrees);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const TrailKnot& k1 = knots_[i];
    const TrailKnot& k2 = knots_[i + 1];
    const Vec3 p1 = k1.position, p2 = k2.position;
    const Vec3 p0 = i > 0 ? knots_[i - 1].position : p1 * 2.f - p2;
    const Vec3 p3 = i + 2 < n ? knots_[i + 2].position : p2 * 2.f - p1;
    // The sharper of the bends at the segment's two ends decides how finely it is cut: each piece
    // turns by about maxBend at most.
    const float bend = std::max(Bend(p1 - p0, p2 - p1), Bend(p2 - p1, p3 - p2));
    const int pieces = std::clamp(static_cast<int>(std::ceil(bend / maxBend)), 1, kMaxPieces);
    for (int j = 1; j <= pieces; ++j) {
      const float u = static_cast<float>(j) / static_cast<float>(pieces);
      const Vec3 p = j == pieces ? p2 : CatmullRom(p0, p1, p2, p3, u);
      samples_.push_back(
          {p, k1.color + (k2.color - k1.color) * u, k1.width + (k2.width - k1.width) * u});
    }
  }
}

void TrailStripBuilder::AppendStrip(const Vec3& eye, const Vec3& fallbackSide,
                                    std::vector<TrailVertex>& out) const {
  // Samples before the first that has a side of its own take that one.
  Vec3 side = fallbackSide;
  for (std::size_t s = 0; s < samples_.size(); ++s)
    if (SideAt(samples_, s, eye, side)) break;

  Vec3 prevL{0.f}, prevR{0.f};
  Vec4 prevC{0.f};
  for (std::size_t s = 0; s < samples_.size(); ++s) {
    const TrailKnot& k = samples_[s];
    Vec3 next{0.f};
    if (SideAt(samples_, s, eye, next)) side = glm::dot(next, side) < 0.f ? -next : next;
    const float w = 0.5f * std::max(k.width, 0.f);
    const Vec3 l = k.position - side * w, r = k.position + side * w;
    const Vec4 c = k.color;
    if (s > 0) {
      out.push_back({prevL, prevC});
      out.push_back({prevR, prevC});
      out.push_back({r, c});
      out.push_back({prevL, prevC});
      out.push_back({r, c});
      out.push_back({l, c});
    }
    prevL = l, prevR = r, prevC = c;
  }
}

}  // namespace engine::gfx
