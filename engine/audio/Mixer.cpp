#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace engine {

namespace {

// Below the knee the sum passes untouched, so a mix that was never loud is exactly the sum of its
// voices; above it the curve leaves at the same slope and flattens towards 1 without a corner.
constexpr float kKnee = 0.7f;

float SoftClip(float x) {
  const float magnitude = std::abs(x);
  if (magnitude <= kKnee) return x;
  const float over = (magnitude - kKnee) / (1.f - kKnee);
  const float bent = kKnee + (1.f - kKnee) * over / (1.f + over);
  return x < 0.f ? -bent : bent;
}

}  // namespace

VoiceHandle Mixer::Play(SoundId sound, const PlayOptions& options) {
  if (sounds_.samples(sound).empty()) return {};
  const std::size_t slot = FreeOrStolenSlot();
  if (slot == voices_.size()) return {};
  voices_[slot].Start(sound, options, started_++);
  return {static_cast<std::uint32_t>(slot), ++generations_[slot]};
}

// A free voice, else the oldest effect's; voices_.size() when every voice plays music.
std::size_t Mixer::FreeOrStolenSlot() const {
  std::size_t oldest = voices_.size();
  for (std::size_t i = 0; i < voices_.size(); ++i) {
    const Voice& voice = voices_[i];
    if (!voice.active()) return i;
    // Orders are compared as distances back from now, so they may wrap around.
    if (voice.bus() == Bus::Effects &&
        (oldest == voices_.size() ||
         started_ - voice.order() > started_ - voices_[oldest].order())) {
      oldest = i;
    }
  }
  return oldest;
}

void Mixer::Stop(VoiceHandle voice) {
  if (Find(voice)) voices_[voice.slot].Stop();
}

void Mixer::StopAll() {
  for (Voice& voice : voices_) voice.Stop();
}

bool Mixer::IsPlaying(VoiceHandle voice) const {
  return Find(voice) != nullptr;
}

int Mixer::playingCount() const {
  return static_cast<int>(
      std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active(); }));
}

const Voice* Mixer::Find(VoiceHandle voice) const {
  if (voice.slot >= voices_.size() || generations_[voice.slot] != voice.generation) return nullptr;
  const Voice& found = voices_[voice.slot];
  return found.active() ? &found : nullptr;
}

void Mixer::SetBusVolume(Bus bus, float volume) {
  busVolumes_[static_cast<std::size_t>(bus)] = std::max(volume, 0.f);
}

void Mixer::SetMasterVolume(float volume) {
  master_ = std::max(volume, 0.f);
}

float Mixer::VolumeOf(Bus bus) const {
  return muted_ ? 0.f : master_ * busVolume(bus);
}

void Mixer::Mix(float* interleavedStereo, int frames) {
  if (frames <= 0) return;
  for (Voice& voice : voices_) {
    if (voice.active())
      voice.Mix(sounds_.samples(voice.sound()), VolumeOf(voice.bus()), interleavedStereo, frames);
  }
  if (muted_) return;
  const std::span<float> sum(interleavedStereo, 2 * static_cast<std::size_t>(frames));
  for (float& s : sum) s = SoftClip(s);
}

}  // namespace engine
