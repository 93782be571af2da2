/*
 * Runs each request through the base class, then logs how it went against a clock that moves only
 * as frames are pulled.
 */
#include "engine/audio/NullAudio.h"

#include <algorithm>
#include <cstddef>

namespace engine {

VoiceHandle NullAudio::Play(SoundId sound, const PlayOptions& options) {
  const VoiceHandle voice = AudioBackend::Play(sound, options);
  const std::int64_t frame = framesPulled();
  // Dropped requests are logged too, their inert handle making played false. At 48000 Hz, 24000
  // frames pulled is 0.5 seconds.
  log_.push_back({.sound = std::string(mixer().sounds().name(sound)),
                  .gain = options.gain,
                  .pitch = options.pitch,
                  .bus = options.bus,
                  .loop = options.loop,
                  .frame = frame,
                  .seconds = static_cast<double>(frame) / sampleRate_,
                  .played = mixer().IsPlaying(voice)});
  return voice;
}

void NullAudio::Pull(float* interleavedStereo, int frames) {
  if (IsRunning()) {
    PullFrames(interleavedStereo, frames);
  } else if (frames > 0) {
    // The clock and the voices stand still here.
    std::fill_n(interleavedStereo, 2 * static_cast<std::size_t>(frames), 0.f);
  }
}

}  // namespace engine
