/*
 * Resolves a tween's start and change once, then turns a loop number and a time within it into a
 * written value. Begin must run before WriteAt, which relies on startValue, change and the rewound
 * shake. Values of all kinds share the same Vec4 arithmetic, with unused components left at 0;
 * shakes take their offset from the ShakeSequence instead. Missing getters give a default start,
 * and missing setters skip the write.
 */
#include "engine/tween/Tween.h"

#include <cmath>

namespace engine {

namespace {
// The short way from one angle to another: a difference in [-180, 180].
float ShortestDegrees(float d) {
  // From 350 to 10 degrees the difference is -340, which becomes +20. Exactly 180 or -180 keeps
  // its sign.
  d = std::fmod(d, 360.f);
  if (d > 180.f) d -= 360.f;
  if (d < -180.f) d += 360.f;
  return d;
}
}  // namespace

void Tween::Begin() {
  switch (kind) {
    case Kind::Call:
      break;
    case Kind::Float:
      startValue = Vec4(getFloat ? getFloat() : 0.f, 0.f, 0.f, 0.f);
      break;
    case Kind::Vector:
    case Kind::Euler:
    case Kind::Shake:
      startValue = Vec4(getVec3 ? getVec3() : Vec3(0.f), 0.f);
      break;
    case Kind::Colour: {
      const Color c = getColor ? getColor() : Color();
      startValue = Vec4(c.r, c.g, c.b, c.a);
      break;
    }
    case Kind::Alpha:
      startValue = Vec4(getColor ? getColor().a : 1.f, 0.f, 0.f, 0.f);
      break;
  }
  change = relative ? endValue : endValue - startValue;
  if (kind == Kind::Euler && rotateMode == RotateMode::Fast) {
    change =
        Vec4(ShortestDegrees(change.x), ShortestDegrees(change.y), ShortestDegrees(change.z), 0.f);
  }
  if (kind == Kind::Shake) {
    // A shake has no end value to move towards; its offsets come from the sequence, which must
    // restart with the tween.
    change = Vec4(0.f);
    shake.Rewind();
  }
}

void Tween::WriteAt(std::int64_t loop, float at) {
  if (kind == Kind::Call) return;
  // A tween without duration counts as finished, which also avoids dividing by zero.
  const float x = duration > 0.f ? at / duration : 1.f;
  // A yoyo's odd loops run the same curve backwards, so an out-ease slows into the far end both
  // ways.
  const bool backward = loopType == LoopType::Yoyo && loop % 2 == 1;
  // In a yoyo's loop 1, a quarter of the way in evaluates the curve at 0.75.
  const float eased = EaseValue(ease, backward ? 1.f - x : x);
  if (kind == Kind::Shake) {
    if (setVec3) setVec3(Vec3(startValue) + shake.OffsetAt(eased));
    return;
  }
  Vec4 from = startValue;
  // Each loop starts where the last one ended: from 2 to 5 the change is 3, so loop 2 runs from 8
  // to 11.
  if (loopType == LoopType::Incremental) from += change * static_cast<float>(loop);
  const Vec4 v = from + change * eased;
  switch (kind) {
    case Kind::Float:
      if (setFloat) setFloat(v.x);
      break;
    case Kind::Vector:
    case Kind::Euler:
      if (setVec3) setVec3(Vec3(v));
      break;
    case Kind::Colour:
      if (setColor) setColor(Color(v.x, v.y, v.z, v.w));
      break;
    case Kind::Alpha:
      // The colour is read again at each write, so changes to red, green and blue made during a
      // fade survive.
      if (setColor) setColor((getColor ? getColor() : Color()).WithAlpha(v.x));
      break;
    case Kind::Call:
    case Kind::Shake:
      break;
  }
}

void Tween::Reset() {
  // Assigning a blank record also destroys the stored callbacks with their captures, and would set
  // the generation back to 0 if it were not carried over.
  const std::uint32_t keep = generation;
  *this = Tween();
  generation = keep;
}

}  // namespace engine
