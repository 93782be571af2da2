// Measurements the audio tests share: peaks, energy per channel, and a sound's pitch counted from
// its zero crossings or its level at one frequency.
#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <vector>

namespace engine::testing {

inline constexpr int kRate = 48000;

inline std::vector<float> Constant(std::size_t frames, float value) {
  return std::vector<float>(frames, value);
}

inline float Peak(std::span<const float> samples) {
  float peak = 0.f;
  for (const float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

// The sum of squares of one channel (0 left, 1 right) of interleaved stereo.
inline double Energy(std::span<const float> stereo, int channel) {
  double sum = 0.0;
  for (std::size_t i = static_cast<std::size_t>(channel); i < stereo.size(); i += 2)
    sum += static_cast<double>(stereo[i]) * stereo[i];
  return sum;
}

inline std::span<const float> Window(std::span<const float> samples, double from, double to) {
  const auto begin = static_cast<std::size_t>(from * kRate);
  const auto end = static_cast<std::size_t>(to * kRate);
  return samples.subspan(begin, end - begin);
}

// The frequency of a tone from the sign changes between from and to (seconds).
inline double ZeroCrossingHz(std::span<const float> samples, double from, double to) {
  const std::span<const float> w = Window(samples, from, to);
  int crossings = 0;
  for (std::size_t i = 1; i < w.size(); ++i) crossings += (w[i - 1] < 0.f) != (w[i] < 0.f);
  return crossings / 2.0 / (to - from);
}

// The amplitude of the component at hz between from and to (one bin of a Fourier transform).
inline double ToneLevel(std::span<const float> samples, double hz, double from, double to) {
  const std::span<const float> w = Window(samples, from, to);
  double re = 0.0, im = 0.0;
  for (std::size_t n = 0; n < w.size(); ++n) {
    const double angle = 2.0 * std::numbers::pi * hz * static_cast<double>(n) / kRate;
    re += w[n] * std::cos(angle);
    im += w[n] * std::sin(angle);
  }
  return 2.0 * std::hypot(re, im) / static_cast<double>(w.size());
}

}  // namespace engine::testing
