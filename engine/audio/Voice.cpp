#include "engine/audio/Voice.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace engine {

namespace {
constexpr float kLowestPitch = 1.f / 16.f;
constexpr float kHighestPitch = 16.f;
}  // namespace

void Voice::Start(SoundId sound, const PlayOptions& options, std::uint32_t order) {
  sound_ = sound;
  bus_ = options.bus;
  loop_ = options.loop;
  order_ = order;
  position_ = 0.0;
  step_ = std::clamp(options.pitch, kLowestPitch, kHighestPitch);
  // Constant power: the sum of the squares stays the same across the pan, so a sound moving
  // from side to side does not dip in the middle.
  const float angle = (std::clamp(options.pan, -1.f, 1.f) + 1.f) * std::numbers::pi_v<float> / 4.f;
  const float gain = std::max(options.gain, 0.f);
  left_ = gain * std::cos(angle);
  right_ = gain * std::sin(angle);
}

void Voice::Mix(std::span<const float> samples, float volume, float* out, int frames) {
  const float left = left_ * volume;
  const float right = right_ * volume;
  // A silent voice still moves on, so it ends (and frees its slot) when it would have been heard.
  if (left == 0.f && right == 0.f) {
    Advance(step_ * frames, samples.size());
    return;
  }
  const float* const end = out + 2 * static_cast<std::ptrdiff_t>(frames);
  for (float* frame = out; frame != end && active(); frame += 2) {
    const float s = SampleAt(samples);
    frame[0] += s * left;
    frame[1] += s * right;
    Advance(step_, samples.size());
  }
}

// Linear interpolation between the two samples either side of the position; past the last sample
// comes the first again when looping (so the seam is as smooth as the rest), silence otherwise.
float Voice::SampleAt(std::span<const float> samples) const {
  const auto index = static_cast<std::size_t>(position_);
  const auto fraction = static_cast<float>(position_ - static_cast<double>(index));
  const float here = samples[index];
  const float next = index + 1 < samples.size() ? samples[index + 1] : (loop_ ? samples[0] : 0.f);
  return here + (next - here) * fraction;
}

void Voice::Advance(double by, std::size_t length) {
  position_ += by;
  const auto end = static_cast<double>(length);
  if (position_ < end) return;
  if (loop_) {
    position_ -= end * std::floor(position_ / end);
  } else {
    Stop();
  }
}

}  // namespace engine
