/*
 * Produces a shake's offset for a given fraction of its time, drawing waypoints one after another
 * as the fraction grows. OffsetAt finds the leg, has Waypoint draw up to that leg's far end, and
 * blends between the two ends. Each draw depends on the generator state and on the previous
 * direction, so waypoints can only be produced in order. Setup must come before the first
 * OffsetAt, as it sets the strength and rewinds.
 */
#include "engine/tween/ShakeSequence.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;
}

void ShakeSequence::Setup(const Vec3& strength, int segments, float randomnessDegrees, bool fadeOut,
                          std::uint32_t seed) {
  strength_ = strength;
  // A single leg would run from the start to the start, so two is the least that moves at all.
  segments_ = std::max(2, segments);
  const float turn = std::clamp(randomnessDegrees, 0.f, 180.f);
  cosMaxTurn_ = std::cos(glm::radians(turn));
  fadeOut_ = fadeOut;
  seed_ = seed == 0 ? 0x9E3779B9u : seed;  // xorshift must never hold 0
  Rewind();
}

void ShakeSequence::Rewind() {
  rng_ = seed_;
  leg_ = 0;
  from_ = Vec3(0.f);
  to_ = Waypoint(1);
}

float ShakeSequence::NextUnit() {
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(rng_ >> 8) * (1.f / 16777216.f);
}

Vec3 ShakeSequence::Waypoint(int index) {
  if (index <= 0 || index >= segments_) return Vec3(0.f);
  Vec3 direction;
  if (index == 1) {
    // The first swing may go anywhere: z uniform in [-1, 1] gives a uniform sphere.
    const float z = NextUnit() * 2.f - 1.f;
    const float phi = NextUnit() * kTwoPi;
    const float r = std::sqrt(std::max(0.f, 1.f - z * z));
    direction = Vec3(r * std::cos(phi), r * std::sin(phi), z);
  } else {
    // Later swings head back: a direction in the cone around the opposite of the last one,
    // uniform over the cone's cap.
    const float cosTheta = 1.f - NextUnit() * (1.f - cosMaxTurn_);
    const float sinTheta = std::sqrt(std::max(0.f, 1.f - cosTheta * cosTheta));
    const float phi = NextUnit() * kTwoPi;
    const Vec3 axis = -lastDirection_;
    // The helper must not be near parallel to the axis, or the cross product would be too close to
    // zero to normalise.
    const Vec3 helper = std::fabs(axis.x) < 0.9f ? Vec3(1.f, 0.f, 0.f) : Vec3(0.f, 1.f, 0.f);
    const Vec3 b1 = glm::normalize(glm::cross(axis, helper));
    const Vec3 b2 = glm::cross(axis, b1);
    direction = axis * cosTheta + (b1 * std::cos(phi) + b2 * std::sin(phi)) * sinTheta;
  }
  lastDirection_ = direction;
  // With 10 segments, waypoint 5 keeps half the strength.
  const float fade =
      fadeOut_ ? 1.f - static_cast<float>(index) / static_cast<float>(segments_) : 1.f;
  return strength_ * direction * fade;
}

Vec3 ShakeSequence::OffsetAt(float s) {
  s = std::clamp(s, 0.f, 1.f);
  if (s >= 1.f) return Vec3(0.f);
  // With 10 segments, s = 0.25 gives 2.5: leg 2, halfway between waypoints 2 and 3.
  const float along = s * static_cast<float>(segments_);
  const int leg = std::min(static_cast<int>(along), segments_ - 1);
  // Draws cannot be undone, so an earlier leg is reached by replaying from the seed.
  if (leg < leg_) Rewind();
  while (leg_ < leg) {
    ++leg_;
    from_ = to_;
    to_ = Waypoint(leg_ + 1);
  }
  const float f = along - static_cast<float>(leg);
  return from_ + (to_ - from_) * f;
}

}  // namespace engine
