// NullAudio: the backend of the headless game and the tests. It makes no sound; it logs every
// sound the game asked for, in order, and mixes on demand so a test can measure what a device
// would have heard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct PlayRecord {
  std::string sound;
  float gain = 1.f;
  float pitch = 1.f;
  Bus bus = Bus::Effects;
  bool loop = false;
  // The audio clock when asked: frames pulled so far, and the same in seconds.
  std::int64_t frame = 0;
  double seconds = 0.0;
  // False when the sound was dropped: unknown, the device not running, or no voice to be had.
  bool played = false;
};

class NullAudio final : public AudioBackend {
 public:
  static constexpr int kDefaultSampleRate = 48000;

  explicit NullAudio(Mixer& mixer, int sampleRate = kDefaultSampleRate)
      : AudioBackend(mixer), sampleRate_(sampleRate) {}

  void Start() override { started_ = true; }
  void Suspend() override { suspended_ = true; }
  void Resume() override { suspended_ = false; }
  bool IsRunning() const override { return started_ && !suspended_; }
  int sampleRate() const override { return sampleRate_; }

  VoiceHandle Play(SoundId sound, const PlayOptions& options) override;

  // The next frames a device would be given, as interleaved stereo. While not running nothing is
  // pulled, as with a real device: the buffer is silent and the sounds wait.
  void Pull(float* interleavedStereo, int frames);

  const std::vector<PlayRecord>& log() const { return log_; }
  void ClearLog() { log_.clear(); }

 private:
  int sampleRate_;
  bool started_ = false;
  bool suspended_ = false;
  std::vector<PlayRecord> log_;
};

}  // namespace engine
