#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "engine/physics/OrientedBox.h"

namespace {

using namespace engine;
using D3 = glm::dvec3;

// Reference for the swept tests: the distance from the moving centre to the box is a convex
// function of the distance travelled, so its minimum is found by ternary search and the first
// touch (distance == radius) by bisection before that minimum. Slow and obviously right.
double DistanceToBox(const OrientedBox& box, const D3& p) {
  const D3 q = p - D3(box.center);
  double sum = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double along = glm::dot(q, D3(box.axes[i]));
    const double out = std::max(0.0, std::abs(along) - static_cast<double>(box.halfExtents[i]));
    sum += out * out;
  }
  return std::sqrt(sum);
}

struct Approach {
  double closest;                    // the smallest distance between centre and box on the way
  std::optional<double> firstTouch;  // where that distance first reaches the radius
};

Approach Reference(const OrientedBox& box, const D3& o, const D3& d, double r, double maxT) {
  auto f = [&](double t) { return DistanceToBox(box, o + d * t); };
  double lo = 0.0, hi = maxT;
  for (int i = 0; i < 100; ++i) {
    const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
    if (f(m1) <= f(m2))
      hi = m2;
    else
      lo = m1;
  }
  const double tMin = 0.5 * (lo + hi);
  Approach a{f(tMin), std::nullopt};
  if (a.closest > r) return a;
  if (f(0.0) <= r) {
    a.firstTouch = 0.0;
    return a;
  }
  lo = 0.0;
  hi = tMin;
  for (int i = 0; i < 100; ++i) {
    const double m = 0.5 * (lo + hi);
    if (f(m) <= r)
      hi = m;
    else
      lo = m;
  }
  a.firstTouch = hi;
  return a;
}

// Random boxes, turned any way, and casts aimed near them (so that faces, edges, corners and
// near misses all come up), checked against the reference. Near-tangent casts, where a tiny
// change decides hit or miss, are skipped: there both answers are right.
TEST(OrientedBoxTest, SweptSphereMatchesBruteForceReference) {
  std::mt19937 rng(20240611u);
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  std::uniform_real_distribution<float> positive(0.05f, 2.f);
  int hits = 0, misses = 0, compared = 0;
  for (int n = 0; n < 4000; ++n) {
    const Quat rot = glm::normalize(Quat(unit(rng), unit(rng), unit(rng), unit(rng)));
    const OrientedBox box(Vec3(unit(rng), unit(rng), unit(rng)) * 3.f,
                          Vec3(positive(rng), positive(rng), positive(rng)), rot);
    const float radius = n % 5 == 0 ? 0.f : positive(rng) * 0.5f;
    const Vec3 origin = box.center + Vec3(unit(rng), unit(rng), unit(rng)) * 6.f;
    const Vec3 aim = box.center + Vec3(unit(rng), unit(rng), unit(rng)) * 2.5f;
    const Vec3 dir = glm::normalize(aim - origin);
    const float maxT = 12.f;

    const Approach a = Reference(box, D3(origin), D3(dir), radius, maxT);
    const std::optional<double>& ref = a.firstTouch;
    if (std::abs(a.closest - radius) < 1e-3) continue;  // tangent
    if (ref && std::abs(*ref - maxT) < 1e-3) continue;  // touching right at the limit
    ++compared;
    const auto hit = box.SphereCast(origin, radius, dir, maxT);
    ASSERT_EQ(hit.has_value(), ref.has_value()) << "case " << n;
    if (!hit) {
      ++misses;
      continue;
    }
    ++hits;
    EXPECT_NEAR(hit->distance, *ref, 2e-4) << "case " << n;
    // The contact point lies on the box, at the sphere's radius from the centre at contact.
    const Vec3 centreAtContact = origin + dir * hit->distance;
    EXPECT_NEAR(DistanceToBox(box, D3(hit->point)), 0.0, 2e-4) << "case " << n;
    if (hit->distance > 0.f) {
      EXPECT_NEAR(glm::length(centreAtContact - hit->point), radius, 2e-4) << "case " << n;
      if (radius > 0.f) {
        const Vec3 expectedNormal = glm::normalize(centreAtContact - hit->point);
        EXPECT_GT(glm::dot(expectedNormal, hit->normal), 0.999f) << "case " << n;
      }
    }
  }
  // The generator must really exercise both outcomes.
  EXPECT_GT(compared, 3500);
  EXPECT_GT(hits, 800);
  EXPECT_GT(misses, 800);
}

// Reference for box overlap, independent of separating axes: two convex boxes meet exactly when
// an edge of one meets the other solid box (an edge inside counts; a box wholly inside the other
// has its edges inside).
std::array<Vec3, 8> Corners(const OrientedBox& b) {
  std::array<Vec3, 8> out;
  for (int i = 0; i < 8; ++i) {
    const float sx = (i & 1) ? 1.f : -1.f, sy = (i & 2) ? 1.f : -1.f, sz = (i & 4) ? 1.f : -1.f;
    out[static_cast<std::size_t>(i)] = b.center + b.axes[0] * (sx * b.halfExtents.x) +
                                       b.axes[1] * (sy * b.halfExtents.y) +
                                       b.axes[2] * (sz * b.halfExtents.z);
  }
  return out;
}

bool AnEdgeMeets(const OrientedBox& edgesOf, const OrientedBox& solid) {
  const auto c = Corners(edgesOf);
  for (int i = 0; i < 8; ++i) {
    for (const int bit : {1, 2, 4}) {
      if (i & bit) continue;
      const Vec3 from = c[static_cast<std::size_t>(i)], to = c[static_cast<std::size_t>(i | bit)];
      const float len = glm::length(to - from);
      if (solid.Raycast(from, (to - from) / len, len)) return true;
    }
  }
  return false;
}

TEST(OrientedBoxTest, OverlapMatchesEdgeReference) {
  std::mt19937 rng(7u);
  std::uniform_real_distribution<float> unit(-1.f, 1.f);
  std::uniform_real_distribution<float> positive(0.05f, 1.5f);
  auto randomBox = [&](float spread) {
    return OrientedBox(Vec3(unit(rng), unit(rng), unit(rng)) * spread,
                       Vec3(positive(rng), positive(rng), positive(rng)),
                       glm::normalize(Quat(unit(rng), unit(rng), unit(rng), unit(rng))));
  };
  int overlapping = 0, apart = 0;
  for (int n = 0; n < 20000; ++n) {
    // Thin slabs and needles now and then, where the cross-product axes decide.
    OrientedBox a = randomBox(0.f), b = randomBox(2.5f);
    if (n % 3 == 0) a.halfExtents.y = 0.01f;
    if (n % 4 == 0) b.halfExtents.x = b.halfExtents.z = 0.01f;
    const bool expected = AnEdgeMeets(a, b) || AnEdgeMeets(b, a);
    ASSERT_EQ(a.Overlaps(b), expected) << "case " << n;
    ASSERT_EQ(b.Overlaps(a), expected) << "case " << n;
    ++(expected ? overlapping : apart);
  }
  EXPECT_GT(overlapping, 3000);
  EXPECT_GT(apart, 3000);
}

TEST(OrientedBoxTest, RaycastReportsTheFaceItEnters) {
  const OrientedBox box(Vec3(1, 2, 3), Vec3(1, 2, 3));
  struct Case {
    Vec3 origin, dir;
    float distance;
    Vec3 normal;
  };
  const Case cases[] = {
      {{1, 10, 3}, {0, -1, 0}, 6, {0, 1, 0}}, {{1, -10, 3}, {0, 1, 0}, 10, {0, -1, 0}},
      {{-5, 2, 3}, {1, 0, 0}, 5, {-1, 0, 0}}, {{5, 2, 3}, {-1, 0, 0}, 3, {1, 0, 0}},
      {{1, 2, -5}, {0, 0, 1}, 5, {0, 0, -1}}, {{1, 2, 12}, {0, 0, -1}, 6, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    const auto hit = box.Raycast(c.origin, c.dir, 100.f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, c.distance, 1e-5f);
    EXPECT_EQ(hit->normal, c.normal);
  }
  // Parallel to a face and outside its slab: a miss, however long the ray.
  EXPECT_FALSE(box.Raycast({2.5f, 10, 3}, {0, -1, 0}, 1e6f));
}

TEST(OrientedBoxTest, FromMatrixOfASlantedParentKeepsAxisLengthsAndRightAngles) {
  // A parent stretched 3x along x holding a child turned 45 degrees about z: the child's unit
  // cube becomes a slanted parallelepiped. The box we make of it keeps the transformed x axis's
  // direction and length and squares up the rest.
  const Mat4 parent = glm::scale(Mat4(1.f), Vec3(3, 1, 1));
  const Mat4 child = glm::mat4_cast(glm::angleAxis(glm::radians(45.f), Vec3(0, 0, 1)));
  bool flattened = true;
  const OrientedBox box = OrientedBox::FromMatrix(parent * child, Vec3(0), Vec3(2), &flattened);
  EXPECT_FALSE(flattened);
  const float xLen = glm::length(Vec3(3, 1, 0) / std::sqrt(2.f));
  EXPECT_NEAR(box.halfExtents.x, xLen, 1e-5f);
  EXPECT_NEAR(box.halfExtents.y, xLen, 1e-5f);
  EXPECT_NEAR(box.halfExtents.z, 1.f, 1e-5f);
  EXPECT_NEAR(glm::dot(box.axes[0], box.axes[1]), 0.f, 1e-6f);
  EXPECT_NEAR(glm::dot(box.axes[0], glm::normalize(Vec3(3, 1, 0))), 1.f, 1e-6f);
}

}  // namespace
