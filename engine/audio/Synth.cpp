#include "engine/audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <span>

namespace engine {

namespace {

constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;
// The shortest attack and release: anything quicker is heard as a click.
constexpr float kShortestRamp = 0.002f;
// Below this a sweep's ratio would have to divide by zero; no tone of ours is that low.
constexpr float kLowestHz = 1.f;

// xorshift32: three shifts per sample, enough for hiss, and the same sequence on every platform.
class NoiseSource {
 public:
  explicit NoiseSource(std::uint32_t seed) : state_(seed ^ 0x9E3779B9u) {
    if (state_ == 0) state_ = 1;  // zero is the one state xorshift never leaves
  }
  // Uniform in [-1, 1).
  float Next() {
    state_ ^= state_ << 13u;
    state_ ^= state_ >> 17u;
    state_ ^= state_ << 5u;
    return static_cast<float>(state_ >> 8u) * (2.f / 16777216.f) - 1.f;
  }

 private:
  std::uint32_t state_;
};

// A one-pole low-pass. The high-pass is the input minus a low-pass of it, so one filter serves
// both.
class OnePole {
 public:
  OnePole(float cutoffHz, int sampleRate)
      : coefficient_(1.f - std::exp(-kTwoPi * cutoffHz / static_cast<float>(sampleRate))) {}
  float LowPass(float x) {
    state_ += coefficient_ * (x - state_);
    return state_;
  }

 private:
  float coefficient_;
  float state_ = 0.f;
};

// One tone of one note: a phase running at a frequency that moves by the same ratio every sample,
// which is what makes the sweep exponential (equal musical intervals in equal times).
class Oscillator {
 public:
  Oscillator(const Tone& tone, int semitones, std::size_t frames, int sampleRate)
      : wave_(tone.wave),
        hz_(std::max(tone.startHz, kLowestHz) *
            std::pow(2.f, static_cast<float>(semitones) / 12.f)),
        ratio_(SweepRatio(tone, frames)),
        inverseRate_(1.0 / sampleRate) {}

  float Next(NoiseSource& noise) {
    const auto increment = static_cast<float>(hz_ * inverseRate_);
    // Noise is held for one period, so its frequency (and sweep) colours it like a tone's.
    if (wave_ == Wave::Noise && phase_ < increment) held_ = noise.Next();
    const float value = Shape();
    phase_ += increment;
    phase_ -= std::floor(phase_);
    hz_ *= ratio_;
    return value;
  }

 private:
  static double SweepRatio(const Tone& tone, std::size_t frames) {
    if (frames < 2) return 1.0;
    const float span = std::max(tone.endHz, kLowestHz) / std::max(tone.startHz, kLowestHz);
    return std::pow(span, 1.f / static_cast<float>(frames - 1));
  }

  float Shape() const {
    switch (wave_) {
      case Wave::Sine:
        return std::sin(kTwoPi * phase_);
      case Wave::Triangle:
        return 1.f - 4.f * std::abs(phase_ - 0.5f);
      case Wave::Square:
        return phase_ < 0.5f ? 1.f : -1.f;
      case Wave::Saw:
        return 2.f * phase_ - 1.f;
      case Wave::Noise:
        return held_;
    }
    return 0.f;
  }

  Wave wave_;
  double hz_;
  double ratio_;
  double inverseRate_;
  float phase_ = 0.f;
  float held_ = 0.f;
};

// The envelope at frame n of a note `frames` long: attack, decay and sustain from the start, times
// a release that reaches exactly 0 on the last frame.
float EnvelopeLevel(const Envelope& envelope, std::size_t n, std::size_t frames, float rate) {
  const float attack = std::max(envelope.attack, kShortestRamp);
  const float release = std::max(envelope.release, kShortestRamp);
  const float decay = std::max(envelope.decay, 0.f);
  const float t = static_cast<float>(n) / rate;
  float level = envelope.sustain;
  if (t < attack) {
    level = t / attack;
  } else if (t < attack + decay) {
    level = 1.f - (1.f - envelope.sustain) * (t - attack) / decay;
  }
  const float untilEnd = static_cast<float>(frames - 1 - n) / rate;
  if (untilEnd < release) level *= untilEnd / release;
  return level;
}

void RenderNote(const SoundRecipe& recipe, int semitones, int sampleRate, NoiseSource& noise,
                std::span<float> out) {
  Oscillator tone(recipe.tone, semitones, out.size(), sampleRate);
  Oscillator layer(recipe.layer, semitones, out.size(), sampleRate);
  OnePole lowPass(recipe.lowPassHz, sampleRate);
  OnePole highPass(recipe.highPassHz, sampleRate);
  const auto rate = static_cast<float>(sampleRate);
  for (std::size_t n = 0; n < out.size(); ++n) {
    float s = recipe.tone.level * tone.Next(noise);
    if (recipe.layer.level != 0.f) s += recipe.layer.level * layer.Next(noise);
    if (recipe.lowPassHz > 0.f) s = lowPass.LowPass(s);
    if (recipe.highPassHz > 0.f) s -= highPass.LowPass(s);
    out[n] = s * EnvelopeLevel(recipe.envelope, n, out.size(), rate);
  }
}

// Levels, filters and layers all change how loud a recipe comes out; scaling to the peak makes
// `gain` mean the same for every recipe.
void ScaleToPeak(std::span<float> samples, float gain) {
  float peak = 0.f;
  for (const float s : samples) peak = std::max(peak, std::abs(s));
  if (peak == 0.f) return;
  const float scale = std::max(gain, 0.f) / peak;
  for (float& s : samples) s *= scale;
}

}  // namespace

std::vector<float> Synth::Render(const SoundRecipe& recipe) const {
  const auto frames = static_cast<std::size_t>(
      std::max(0L, std::lround(static_cast<double>(recipe.seconds) * sampleRate_)));
  std::vector<float> samples(frames);
  const auto notes =
      static_cast<std::size_t>(std::clamp(recipe.noteCount, 1, SoundRecipe::kMaxNotes));
  NoiseSource noise(recipe.seed);
  std::size_t begin = 0;
  for (std::size_t k = 0; k < notes; ++k) {
    const std::size_t end = frames * (k + 1) / notes;
    const int semitones = recipe.noteCount > 0 ? recipe.notes[k] : 0;
    RenderNote(recipe, semitones, sampleRate_, noise,
               std::span<float>(samples).subspan(begin, end - begin));
    begin = end;
  }
  ScaleToPeak(samples, recipe.gain);
  return samples;
}

}  // namespace engine
