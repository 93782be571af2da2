#include "engine/services/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kStream = 54;
constexpr std::uint32_t kGrid = 1u << 24;  // a float has 24 bits of mantissa
constexpr float kInvGrid = 1.f / static_cast<float>(kGrid);
}  // namespace

void Random::Seed(std::uint32_t seed) {
  state_ = 0;
  increment_ = (kStream << 1u) | 1u;
  NextUInt();
  state_ += seed;
  NextUInt();
}

std::uint32_t Random::NextUInt() {
  const std::uint64_t old = state_;
  state_ = old * kMultiplier + increment_;
  const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

std::uint32_t Random::Below(std::uint32_t bound) {
  if (bound == 0) return 0;
  // Reject the few lowest draws that would make some results one more likely than others.
  const std::uint32_t threshold = (0u - bound) % bound;
  for (;;) {
    const std::uint32_t r = NextUInt();
    if (r >= threshold) return r % bound;
  }
}

float Random::Value() {
  return static_cast<float>(Below(kGrid + 1)) * kInvGrid;
}

float Random::ValueExclusive() {
  return static_cast<float>(NextUInt() >> 8u) * kInvGrid;
}

float Random::Range(float min, float max) {
  const double t = Value();
  const double r = static_cast<double>(min) + (static_cast<double>(max) - min) * t;
  // Rounding back to float may step one ulp past an end; the contract is that it never does.
  const float lo = std::min(min, max);
  const float hi = std::max(min, max);
  return std::clamp(static_cast<float>(r), lo, hi);
}

int Random::Range(int min, int maxExclusive) {
  const std::int64_t span = std::int64_t{maxExclusive} - min;
  if (span == 0) return min;
  const std::int64_t offset = Below(static_cast<std::uint32_t>(span > 0 ? span : -span));
  return static_cast<int>(span > 0 ? min + offset : min - offset);
}

Vec3 Random::OnUnitSphere() {
  // Rejection from the cube keeps to exact arithmetic (sqrt is correctly rounded everywhere);
  // points near the centre are rejected too, where normalising would magnify rounding.
  for (;;) {
    const Vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    const float s = p.x * p.x + p.y * p.y + p.z * p.z;
    if (s <= 1.f && s > 1e-4f) return p / std::sqrt(s);
  }
}

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    const Vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
  }
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    const Vec2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (p.x * p.x + p.y * p.y <= 1.f) return p;
  }
}

}  // namespace engine
