// Audio: the World's sound service, beside haptics. It owns the game's sounds (rendered once from
// recipes), the mixer that plays them and the platform's backend that pulls the mix: the null
// backend until a platform installs its own (headless and tests keep it, and read its log).
//
// The game calls Play by name or id; while muted nothing is started at all, so a muted game
// costs nothing and its log shows nothing played. It counts the sounds that did start, and keeps
// the last one's name, for a page or a test to read.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundRecipe.h"

namespace engine {

class Audio {
 public:
  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Installs a platform's backend, made here with the mixer: UseBackend<SdlAudio>(args...).
  // Install it before loading sounds, which are rendered at its sample rate.
  template <class B, class... Args>
  B& UseBackend(Args&&... args) {
    auto backend = std::make_unique<B>(mixer_, std::forward<Args>(args)...);
    B& installed = *backend;
    SetBackend(std::move(backend));
    return installed;
  }
  AudioBackend& backend() { return *backend_; }
  const AudioBackend& backend() const { return *backend_; }

  // Adds the recipe's sound under that name, unless a sound of that name is there already (a
  // scene reload asks again); its id either way. It is rendered when the device first starts (at
  // once if it runs): until then nothing can be heard, and a page's first frame need not wait.
  SoundId Load(std::string name, const SoundRecipe& recipe);
  SoundId Find(std::string_view name) const { return sounds_.Find(name); }
  const SoundBank& sounds() const { return sounds_; }
  Mixer& mixer() { return mixer_; }

  // The device unlocked (the first touch), suspended and resumed with the game's visibility.
  void Start();
  void Suspend() { backend_->Suspend(); }
  void Resume() { backend_->Resume(); }
  bool running() const { return backend_->IsRunning(); }

  // An inert handle when muted, the sound unknown, or the device not running for an effect.
  VoiceHandle Play(SoundId sound, const PlayOptions& options = {});
  VoiceHandle Play(std::string_view name, const PlayOptions& options = {}) {
    return Play(Find(name), options);
  }
  void Stop(VoiceHandle voice) { backend_->Stop(voice); }

  // Muting stops what plays and starts nothing until unmuted.
  void SetMuted(bool muted);
  bool muted() const { return muted_; }

  // Sounds started so far and the last one's name, for a page or a test to read.
  int playedCount() const { return playedCount_; }
  std::string_view lastPlayed() const { return sounds_.name(lastPlayed_); }

 private:
  void SetBackend(std::unique_ptr<AudioBackend> backend);
  void RenderPending();

  SoundBank sounds_;
  Mixer mixer_{sounds_};
  std::unique_ptr<AudioBackend> backend_;
  std::vector<std::pair<SoundId, SoundRecipe>> pending_;
  bool muted_ = false;
  int playedCount_ = 0;
  SoundId lastPlayed_ = kNoSound;
};

}  // namespace engine
