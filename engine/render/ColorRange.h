// ColorRange: a particle start colour — one colour, or a random blend between two.
//
// The single colour and the maximum colour are the same value, so code that rewrites the minimum
// and maximum of a range recolours it whatever mode the template configured: a single-colour range
// takes the new maximum.
#pragma once

#include "engine/math/Math.h"

namespace engine {

enum class ColorRangeMode { Color, TwoColors };

struct ColorRange {
  ColorRangeMode mode = ColorRangeMode::Color;
  Color colorMin = Color::White();
  Color colorMax = Color::White();

  ColorRange() = default;
  ColorRange(const Color& c) : colorMax(c) {}  // NOLINT: a plain colour is a one-colour range
  ColorRange(const Color& lo, const Color& hi)
      : mode(ColorRangeMode::TwoColors), colorMin(lo), colorMax(hi) {}

  Color color() const { return colorMax; }
  // The colour for a random draw t in 0..1.
  Color Evaluate(float t) const {
    return mode == ColorRangeMode::Color ? colorMax : Color::Lerp(colorMin, colorMax, t);
  }
  friend bool operator==(const ColorRange&, const ColorRange&) = default;
};

}  // namespace engine
