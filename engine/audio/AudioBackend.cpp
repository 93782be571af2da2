/*
 * Passes what the game asks for on to the mixer and, when the device wants sound, hands over the
 * mix and counts its frames.
 */
#include "engine/audio/AudioBackend.h"

#include <algorithm>
#include <cstddef>

namespace engine {

VoiceHandle AudioBackend::Play(SoundId sound, const PlayOptions& options) {
  if (!IsRunning() && options.bus == Bus::Effects) return {};
  return mixer_.Play(sound, options);
}

void AudioBackend::Stop(VoiceHandle voice) {
  mixer_.Stop(voice);
}

void AudioBackend::SetMuted(bool muted) {
  mixer_.SetMuted(muted);
  if (muted) mixer_.StopAll();
}

void AudioBackend::PullFrames(float* interleavedStereo, int frames) {
  if (frames <= 0) return;
  // Mix adds to the buffer, so old contents must go first.
  std::fill_n(interleavedStereo, 2 * static_cast<std::size_t>(frames), 0.f);
  mixer_.Mix(interleavedStereo, frames);
  framesPulled_ += frames;
}

}  // namespace engine
