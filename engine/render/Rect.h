// Rect: an axis-aligned rectangle on the screen or in a layout — its bottom-left corner and size.
#pragma once

#include "engine/math/Math.h"

namespace engine {

struct Rect {
  float x = 0.f, y = 0.f;           // bottom-left corner
  float width = 0.f, height = 0.f;  // may be negative when a layout squeezes an element inside out

  Rect() = default;
  Rect(float left, float bottom, float w, float h) : x(left), y(bottom), width(w), height(h) {}

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  bool Contains(const Vec2& p) const {
    return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax();
  }
  Rect Scaled(float s) const { return {x * s, y * s, width * s, height * s}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
