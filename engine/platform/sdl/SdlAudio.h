// SdlAudio: the desktop's sound — SDL2's audio device, float stereo at 48 kHz (or whatever rate
// the device insists on, which the game then renders its sounds at). The device pulls the mix on
// SDL's audio thread, so everything that touches the mixer from the game's thread (playing,
// stopping, muting, adding sounds) holds the device's lock meanwhile.
//
// The device opens paused. A desktop has no rule against sound before the first click, so Start()
// unpauses it at once; Suspend/Resume pause it while the game is out of sight or paused.
//
// Without a sound device (no driver, no card, a headless machine) it logs one line and the game
// plays on silently: every sound is dropped, as if the device were never started.
#pragma once

#include <cstdint>

#include "engine/audio/AudioBackend.h"

namespace engine {

class Log;

class SdlAudio final : public AudioBackend {
 public:
  static constexpr int kWantedSampleRate = 48000;
  // About 21 ms at 48 kHz: short enough that a landing is heard with it, long enough not to
  // crackle when the machine is busy.
  static constexpr int kWantedBufferFrames = 1024;

  // Starts SDL's audio subsystem and opens the default output device, paused.
  SdlAudio(Mixer& mixer, Log& log);
  ~SdlAudio() override;

  void Start() override;
  void Suspend() override;
  void Resume() override;
  bool IsRunning() const override { return hasDevice() && started_ && !suspended_; }
  int sampleRate() const override { return sampleRate_; }

  VoiceHandle Play(SoundId sound, const PlayOptions& options) override;
  void Stop(VoiceHandle voice) override;
  void SetMuted(bool muted) override;
  void LockDevice() override;
  void UnlockDevice() override;

  bool hasDevice() const { return device_ != 0; }

 private:
  // SDL's audio thread asks for `bytes` of float stereo here.
  static void Fill(void* self, std::uint8_t* stream, int bytes);
  bool Open(Log& log);
  // Pauses or unpauses the device to match started_ and suspended_.
  void ApplyPause();

  std::uint32_t device_ = 0;  // SDL_AudioDeviceID; 0 without a device
  bool subsystemStarted_ = false;
  int sampleRate_ = kWantedSampleRate;
  bool started_ = false;
  bool suspended_ = false;
};

}  // namespace engine
