// AudioBackend: what a platform owes the mixer. Each platform has one (a null one for the
// headless game and tests, the browser's and the desktop's in their own folders):
//
//   Start()           on the first touch or click: browsers keep a page silent until the player
//                     has done something, so nothing is pulled before; again does nothing.
//   Suspend/Resume    the game hidden or sent to the background, and back.
//   sampleRate()      the device's rate, which the game renders its recipes at.
//   PullFrames        what the platform's device calls whenever it wants more sound.
//
// The game plays and stops sounds through the backend rather than the mixer: a platform whose
// device mixes on a thread of its own takes its lock there, and the null backend keeps its log.
#pragma once

#include <cstdint>

#include "engine/audio/Mixer.h"

namespace engine {

class AudioBackend {
 public:
  explicit AudioBackend(Mixer& mixer) : mixer_(mixer) {}
  virtual ~AudioBackend() = default;
  AudioBackend(const AudioBackend&) = delete;
  AudioBackend& operator=(const AudioBackend&) = delete;

  virtual void Start() = 0;
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
  // Started and not suspended: the device is pulling frames.
  virtual bool IsRunning() const = 0;
  virtual int sampleRate() const = 0;

  // Effects asked for while the device is not running are dropped (an inert handle): they would
  // otherwise all sound at once when it starts. Music waits for the device in its voice.
  virtual VoiceHandle Play(SoundId sound, const PlayOptions& options);
  virtual void Stop(VoiceHandle voice);
  virtual void SetMuted(bool muted);

  // Held around anything that changes what the mixer reads (sounds added to the bank): a device
  // that pulls on a thread of its own waits meanwhile. Nothing to hold where it pulls on ours.
  virtual void LockDevice() {}
  virtual void UnlockDevice() {}

  Mixer& mixer() const { return mixer_; }
  // Frames pulled since the backend was made: the audio clock.
  std::int64_t framesPulled() const { return framesPulled_; }

 protected:
  // Overwrites `frames` interleaved stereo frames with the mix.
  void PullFrames(float* interleavedStereo, int frames);

 private:
  Mixer& mixer_;
  std::int64_t framesPulled_ = 0;
};

}  // namespace engine
