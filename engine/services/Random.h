// Random: the engine's seedable pseudo-random generator, with the same sequence on every compiler
// and standard library.
//
// PCG32 (O'Neill's permuted congruential generator, 64-bit state, XSH-RR output) with our own
// mappings to ranges: the std distributions are avoided because libstdc++ and libc++ turn the same
// bits into different numbers, and the native and web builds must replay the same run. Nothing
// here calls a transcendental function, so float results are identical wherever IEEE arithmetic is.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

class Random {
 public:
  // The seed every World starts with, so headless runs and tests are repeatable.
  static constexpr std::uint32_t kDefaultSeed = 0x5EED;

  explicit Random(std::uint32_t seed = kDefaultSeed) { Seed(seed); }

  // Seed(s) gives the sequence of the reference PCG32 with initial state s on stream 54 (the
  // stream of the reference demo, so the generator can be checked against published output).
  void Seed(std::uint32_t seed);

  // 32 uniform random bits.
  std::uint32_t NextUInt();
  // Uniform in [0, bound), without modulo bias; 0 when bound is 0.
  std::uint32_t Below(std::uint32_t bound);

  // Uniform in [0, 1], both ends included (a grid of 2^24 + 1 evenly spaced values).
  float Value();
  // Uniform in [0, 1), 1 excluded (a grid of 2^24 values).
  float ValueExclusive();
  // Uniform between min and max, both ends included; the order of the ends does not matter and
  // the result never leaves them.
  float Range(float min, float max);
  // Uniform in [min, maxExclusive). Equal ends give min; when maxExclusive < min the result is
  // in (maxExclusive, min].
  int Range(int min, int maxExclusive);

  // Uniform direction: a unit vector.
  Vec3 OnUnitSphere();
  // Uniform point in the ball of radius 1.
  Vec3 InsideUnitSphere();
  // Uniform point in the disc of radius 1.
  Vec2 InsideUnitCircle();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t increment_ = 0;
};

}  // namespace engine
