// FloatRange: a tunable drawn afresh for each particle, uniformly between min and max (equal ends
// give a constant).
#pragma once

namespace engine {

struct FloatRange {
  float min = 0.f;
  float max = 0.f;

  FloatRange() = default;
  FloatRange(float value) : min(value), max(value) {}  // NOLINT: a constant reads naturally
  FloatRange(float lo, float hi) : min(lo), max(hi) {}

  float Evaluate(float t) const { return min + (max - min) * t; }
  friend bool operator==(const FloatRange&, const FloatRange&) = default;
};

}  // namespace engine
