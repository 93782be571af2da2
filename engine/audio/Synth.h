// Synth: renders a SoundRecipe into mono float samples at the device's sample rate, once, when
// the game loads its sounds; the mixer then only copies and scales them.
//
// The same recipe always gives the same samples (the noise has its own seeded generator), so
// tests can measure a sound and a trace can name it.
#pragma once

#include <vector>

#include "engine/audio/SoundRecipe.h"

namespace engine {

class Synth {
 public:
  explicit Synth(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 1) {}

  int sampleRate() const { return sampleRate_; }
  // recipe.seconds of samples (rounded to the nearest frame), the loudest at recipe.gain.
  std::vector<float> Render(const SoundRecipe& recipe) const;

 private:
  int sampleRate_;
};

}  // namespace engine
