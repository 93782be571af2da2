// ShakeSequence: the jitter path of a position shake — random waypoints that swing back and forth
// around the start, optionally shrinking towards the end, and always ending on the start again.
//
// The path has `segments` straight legs. Waypoint 0 and the last one are the start itself (zero
// offset); each waypoint in between lies in a direction that turns away from the exact opposite of
// the previous one by at most `randomness` degrees (0: a straight back-and-forth line, 180:
// anywhere), scaled per axis by the strength, and with fade-out shrunk linearly towards nothing.
//
// Waypoints are drawn from a seeded generator as time moves on rather than stored, so a shake of
// vibrato 1000 holds no array and costs only the legs a frame crosses. Going back in time (a yoyo
// loop, an easing that overshoots) replays the draws from the seed.
#pragma once

#include <cstdint>

#include "engine/math/Math.h"

namespace engine {

class ShakeSequence {
 public:
  void Setup(const Vec3& strength, int segments, float randomnessDegrees, bool fadeOut,
             std::uint32_t seed);
  // Back to waypoint 0 with the generator at its seed.
  void Rewind();
  // Offset from the start at fraction s of the shake (clamped to [0, 1]); zero at both ends.
  Vec3 OffsetAt(float s);

  int segments() const { return segments_; }

 private:
  Vec3 Waypoint(int index);
  float NextUnit();  // uniform in [0, 1)

  Vec3 strength_{0.f};
  int segments_ = 2;
  float cosMaxTurn_ = 0.f;  // cosine of the largest angle away from the opposite direction
  bool fadeOut_ = true;
  std::uint32_t seed_ = 1;
  std::uint32_t rng_ = 1;
  int leg_ = 0;  // the offset runs from waypoint leg_ to waypoint leg_ + 1
  Vec3 from_{0.f}, to_{0.f};
  Vec3 lastDirection_{0.f, 0.f, 1.f};
};

}  // namespace engine
