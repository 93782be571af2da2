// ShiftIntoView: how far a label's on-screen box must move to lie wholly inside the screen with a
// margin — the labels that keep on screen are shifted inwards, never cut. GL-free, so tests can
// check it without a context.
#pragma once

#include "engine/math/Math.h"

namespace engine::gfx {

// The shift, in pixels, that brings the box [lo, hi] inside [margin, size - margin] on each axis;
// a box larger than that span is centred on the screen instead.
inline Vec2 ShiftIntoView(Vec2 lo, Vec2 hi, Vec2 size, float margin) {
  Vec2 shift{0.f};
  for (int axis = 0; axis < 2; ++axis) {
    const float from = margin, to = size[axis] - margin;
    if (hi[axis] - lo[axis] > to - from) {
      shift[axis] = 0.5f * size[axis] - 0.5f * (lo[axis] + hi[axis]);
    } else if (lo[axis] < from) {
      shift[axis] = from - lo[axis];
    } else if (hi[axis] > to) {
      shift[axis] = to - hi[axis];
    }
  }
  return shift;
}

}  // namespace engine::gfx
