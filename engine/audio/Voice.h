// Voice: one sound playing in the mixer, where it stands in the sound, how fast it moves through
// it (the pitch, by resampling) and how loud it comes out on each side.
#pragma once

#include <cstdint>
#include <span>

#include "engine/audio/SoundBank.h"

namespace engine {

// Music and effects have volumes of their own, so a player can silence one and keep the other.
enum class Bus : std::uint8_t { Effects, Music };

struct PlayOptions {
  float gain = 1.f;
  // A playback speed: 2 is an octave up and half as long. Kept within [1/16, 16].
  float pitch = 1.f;
  // -1 is all left, 1 all right; clamped to that.
  float pan = 0.f;
  Bus bus = Bus::Effects;
  bool loop = false;
};

class Voice {
 public:
  // order says which voice started first, for stealing the oldest.
  void Start(SoundId sound, const PlayOptions& options, std::uint32_t order);
  void Stop() { sound_ = kNoSound; }

  bool active() const { return sound_ != kNoSound; }
  SoundId sound() const { return sound_; }
  Bus bus() const { return bus_; }
  std::uint32_t order() const { return order_; }

  // Adds `frames` stereo frames of the sound into out, at `volume` (the bus and master volumes) on
  // top of the voice's own gain and pan. A sound that does not loop stops the voice when it runs
  // out; one that loops goes on from its start with no gap.
  void Mix(std::span<const float> samples, float volume, float* out, int frames);

 private:
  float SampleAt(std::span<const float> samples) const;
  void Advance(double by, std::size_t length);

  SoundId sound_ = kNoSound;
  Bus bus_ = Bus::Effects;
  bool loop_ = false;
  std::uint32_t order_ = 0;
  // In samples of the sound; a double, so a minute of music still resamples smoothly.
  double position_ = 0.0;
  double step_ = 1.0;
  float left_ = 0.f;
  float right_ = 0.f;
};

}  // namespace engine
