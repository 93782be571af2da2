// Gradient: a colour that varies over 0..1, given by colour keys (rgb at a time) and alpha keys
// (alpha at a time), as trails and particles use for colour over lifetime and over length.
//
// Between two keys the value blends linearly; before the first key it is the first key's, after the
// last key the last key's; t is clamped to 0..1. Without keys the gradient is white and opaque.
// Keys live in fixed arrays (up to kMaxKeys of each kind, extras dropped) so a gradient is a plain
// value that copies without allocating.
#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>

#include "engine/math/Math.h"

namespace engine {

struct GradientColorKey {
  Color color;  // its alpha is ignored: alpha comes from the alpha keys
  float time = 0.f;
};

struct GradientAlphaKey {
  float alpha = 1.f;
  float time = 0.f;
};

class Gradient {
 public:
  static constexpr std::size_t kMaxKeys = 8;

  Gradient() = default;
  Gradient(std::initializer_list<GradientColorKey> colors,
           std::initializer_list<GradientAlphaKey> alphas) {
    SetKeys(colors, alphas);
  }
  // One colour (and its alpha) everywhere.
  static Gradient Constant(const Color& c);

  // Replaces every key; keys are sorted by time.
  void SetKeys(std::initializer_list<GradientColorKey> colors,
               std::initializer_list<GradientAlphaKey> alphas);
  void SetKeys(const GradientColorKey* colors, std::size_t colorCount,
               const GradientAlphaKey* alphas, std::size_t alphaCount);

  std::size_t colorKeyCount() const { return colorCount_; }
  std::size_t alphaKeyCount() const { return alphaCount_; }
  const GradientColorKey& colorKey(std::size_t i) const { return colors_[i]; }
  const GradientAlphaKey& alphaKey(std::size_t i) const { return alphas_[i]; }

  Color Evaluate(float t) const;

  friend bool operator==(const Gradient& a, const Gradient& b);

 private:
  std::array<GradientColorKey, kMaxKeys> colors_{};
  std::array<GradientAlphaKey, kMaxKeys> alphas_{};
  std::size_t colorCount_ = 0;
  std::size_t alphaCount_ = 0;
};

}  // namespace engine
