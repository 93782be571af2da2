// WebAudio: the browser's sound. A browser keeps a page silent until the player has done
// something, so the page's AudioContext is made (or woken) from inside the touch that reaches
// Start; every touch phase tries, since only some of them count as the player's doing, and a
// running context makes the try cheap.
//
// The context plays blocks of the mix through an AudioWorklet, which asks for each next block by
// message: the page's main thread, where the game runs too, answers with Render, so the mixer is
// pulled with nothing to lock. Sounds are rendered at kSampleRate and the context is asked to run
// at it; a browser that runs the context at a rate of its own gets the mix resampled on the way,
// so nothing plays out of tune.
#pragma once

#include <array>
#include <cstddef>

#include "engine/audio/AudioBackend.h"

namespace engine {

class WebAudio final : public AudioBackend {
 public:
  static constexpr int kSampleRate = 48000;
  // Frames in a block (11 ms at 48 kHz; a whole number of the worklet's 128-frame quanta), and
  // the blocks on their way to it: about 32 ms of lag, and a frame of the game's may take 21 ms
  // before the worklet runs dry.
  static constexpr int kBlockFrames = 512;
  static constexpr int kBlocksQueued = 3;
  // The most a block may ask for.
  static constexpr int kMaxBlockFrames = 4096;

  explicit WebAudio(Mixer& mixer);
  ~WebAudio() override;

  void Start() override;
  void Suspend() override;
  void Resume() override;
  bool IsRunning() const override;
  int sampleRate() const override { return kSampleRate; }

  // The next `frames` frames for a context running at outputRate, into `planar`: the left
  // channel's frames, then the right's.
  void Render(float* planar, int frames, int outputRate);

 private:
  // Moves on by one frame of the mix, pulling a chunk of it when the last one is used up.
  void Advance();

  // The mix is pulled a little at a time: a chunk ahead is all the resampler needs.
  static constexpr std::size_t kChunkFrames = 128;
  std::array<float, 2 * kChunkFrames> chunk_{};
  std::size_t cursor_ = kChunkFrames;
  // The two frames of the mix the next output frame lies between, and how far along it is.
  std::array<float, 2> from_{}, to_{};
  double phase_ = 0.0;
  bool started_ = false;
  bool suspended_ = false;
};

}  // namespace engine
