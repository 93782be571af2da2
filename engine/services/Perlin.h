// Perlin: two-dimensional Perlin noise in [0, 1], for gentle wandering motion and colour drift.
//
// Ken Perlin's improved noise (2002) with its fixed permutation, taken on the plane z = 0 and
// mapped from [-1, 1] to [0, 1]. It is 0.5 at every integer lattice point, smooth in between, and
// repeats every 256 units. Non-finite input reads as 0.5 rather than faulting.
#pragma once

namespace engine {

class Perlin {
 public:
  static float Noise(float x, float y);
  // The improved noise itself, in about [-1, 1].
  static double Improved(double x, double y, double z);
};

}  // namespace engine
