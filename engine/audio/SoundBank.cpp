/*
 * Stores sounds in a vector whose index is the id; none is removed, so an id stays good as more
 * are added.
 */
#include "engine/audio/SoundBank.h"

#include <utility>

namespace engine {

SoundId SoundBank::Add(std::string name, std::vector<float> samples) {
  sounds_.push_back({std::move(name), std::move(samples)});
  return count() - 1;
}

void SoundBank::SetSamples(SoundId sound, std::vector<float> samples) {
  if (Has(sound)) sounds_[static_cast<std::size_t>(sound)].samples = std::move(samples);
}

std::span<const float> SoundBank::samples(SoundId sound) const {
  if (!Has(sound)) return {};
  return sounds_[static_cast<std::size_t>(sound)].samples;
}

// The view looks into the stored string, so a later Add can leave it dangling.
std::string_view SoundBank::name(SoundId sound) const {
  if (!Has(sound)) return {};
  return sounds_[static_cast<std::size_t>(sound)].name;
}

// Among equal names the first added wins.
SoundId SoundBank::Find(std::string_view name) const {
  for (std::size_t i = 0; i < sounds_.size(); ++i) {
    if (sounds_[i].name == name) return static_cast<SoundId>(i);
  }
  return kNoSound;
}

}  // namespace engine
