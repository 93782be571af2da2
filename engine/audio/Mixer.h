// Mixer: plays sounds of a SoundBank on a fixed set of voices and adds them into the stereo
// buffer a platform pulls. Mix never allocates: everything it needs is sized when it is built,
// so it is safe in an audio callback.
//
// When every voice is busy, a new sound takes the voice of the oldest effect; music is never cut
// short for an effect (nor for other music), and when only music is playing the new sound is
// dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/audio/SoundBank.h"
#include "engine/audio/Voice.h"

namespace engine {

// A weak reference to one playing sound: once it has ended, been stopped or had its voice taken,
// the handle is inert (IsPlaying says false, Stop does nothing). A default handle is inert too.
struct VoiceHandle {
  static constexpr std::uint32_t kNoSlot = ~0u;
  std::uint32_t slot = kNoSlot;
  std::uint32_t generation = 0;
  friend bool operator==(const VoiceHandle&, const VoiceHandle&) = default;
};

class Mixer {
 public:
  static constexpr int kVoiceCount = 24;

  // The bank must outlive the mixer.
  explicit Mixer(const SoundBank& sounds) : sounds_(sounds) {}

  // An inert handle when the sound is empty or unknown, or no voice can be had.
  VoiceHandle Play(SoundId sound, const PlayOptions& options = {});
  void Stop(VoiceHandle voice);
  void StopAll();
  bool IsPlaying(VoiceHandle voice) const;
  int playingCount() const;

  // Volumes are factors, 1 unchanged; they apply from the next Mix on.
  void SetBusVolume(Bus bus, float volume);
  float busVolume(Bus bus) const { return busVolumes_[static_cast<std::size_t>(bus)]; }
  void SetMasterVolume(float volume);
  float masterVolume() const { return master_; }
  // Muted, Mix adds nothing at all (voices still move on, so they end on time).
  void SetMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

  // Adds `frames` frames of every playing voice into interleaved stereo (left, right, left...),
  // then bends the sum softly back within [-1, 1]. The buffer is added to, not overwritten.
  void Mix(float* interleavedStereo, int frames);

  const SoundBank& sounds() const { return sounds_; }

 private:
  std::size_t FreeOrStolenSlot() const;
  const Voice* Find(VoiceHandle voice) const;
  float VolumeOf(Bus bus) const;

  const SoundBank& sounds_;
  std::array<Voice, kVoiceCount> voices_{};
  std::array<std::uint32_t, kVoiceCount> generations_{};
  std::array<float, 2> busVolumes_{1.f, 1.f};
  float master_ = 1.f;
  bool muted_ = false;
  std::uint32_t started_ = 0;
};

}  // namespace engine
