// SoundBank: the game's rendered sounds, by id and by name. Sounds are added while loading,
// before the device starts pulling frames: adding one while a platform mixes on another thread
// would move the samples under it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

using SoundId = int;
inline constexpr SoundId kNoSound = -1;

class SoundBank {
 public:
  SoundId Add(std::string name, std::vector<float> samples);
  // Gives a sound added without samples (or any other) its samples; an unknown id is ignored.
  void SetSamples(SoundId sound, std::vector<float> samples);

  // Empty for kNoSound or an id never added.
  std::span<const float> samples(SoundId sound) const;
  std::string_view name(SoundId sound) const;
  // kNoSound when no sound has that name.
  SoundId Find(std::string_view name) const;
  int count() const { return static_cast<int>(sounds_.size()); }

 private:
  struct Sound {
    std::string name;
    std::vector<float> samples;
  };
  bool Has(SoundId sound) const { return sound >= 0 && sound < count(); }

  std::vector<Sound> sounds_;
};

}  // namespace engine
