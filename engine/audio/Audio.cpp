#include "engine/audio/Audio.h"

#include "engine/audio/NullAudio.h"
#include "engine/audio/Synth.h"

#include <vector>

namespace engine {

Audio::Audio() : backend_(std::make_unique<NullAudio>(mixer_)) {}

Audio::~Audio() {
  // The backend goes first: a device thread may still be pulling from the mixer.
  backend_.reset();
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) return;
  backend_ = std::move(backend);
  backend_->SetMuted(muted_);
}

SoundId Audio::Load(std::string name, const SoundRecipe& recipe) {
  if (const SoundId known = sounds_.Find(name); known != kNoSound) return known;
  backend_->LockDevice();
  const SoundId added = sounds_.Add(std::move(name), {});
  backend_->UnlockDevice();
  pending_.emplace_back(added, recipe);
  if (running()) RenderPending();
  return added;
}

void Audio::Start() {
  RenderPending();
  backend_->Start();
}

void Audio::RenderPending() {
  if (pending_.empty()) return;
  const Synth synth(backend_->sampleRate());
  for (const auto& [sound, recipe] : pending_) {
    std::vector<float> samples = synth.Render(recipe);
    backend_->LockDevice();
    sounds_.SetSamples(sound, std::move(samples));
    backend_->UnlockDevice();
  }
  pending_.clear();
}

VoiceHandle Audio::Play(SoundId sound, const PlayOptions& options) {
  if (muted_) return {};
  const VoiceHandle voice = backend_->Play(sound, options);
  // A handle with a slot is a voice that started. Asking the mixer instead would race with a
  // device thread that may already have ended a short sound.
  if (voice.slot == VoiceHandle::kNoSlot) return voice;
  ++playedCount_;
  lastPlayed_ = sound;
  return voice;
}

void Audio::SetMuted(bool muted) {
  muted_ = muted;
  backend_->SetMuted(muted);
}

}  // namespace engine
