// SoundRecipe: a sound described in a dozen numbers instead of a recorded file, so the browser
// build downloads no audio at all. Synth renders a recipe into samples once, at load time.
//
// A recipe is one or two tones (an oscillator sweeping exponentially from a start to an end
// frequency), through an optional one-pole low-pass and high-pass, shaped by an
// attack/decay/sustain/release envelope over the whole length and scaled so its loudest sample is
// `gain`. With notes, the length is split evenly between them and each note replays the same
// sweep and envelope, transposed by its semitones: a jingle.
#pragma once

#include <array>
#include <cstdint>

namespace engine {

enum class Wave : std::uint8_t { Sine, Triangle, Square, Saw, Noise };

struct Tone {
  Wave wave = Wave::Sine;
  float startHz = 440.f;
  float endHz = 440.f;
  // The tone's share of the mix when there are two; 0 leaves it out.
  float level = 1.f;
};

// Times in seconds, sustain as a fraction of the peak. The release ends exactly at the end of the
// sound (or of each note), so a sound always starts and ends at silence and never clicks.
struct Envelope {
  float attack = 0.005f;
  float decay = 0.05f;
  float sustain = 0.7f;
  float release = 0.05f;
};

struct SoundRecipe {
  static constexpr int kMaxNotes = 8;

  Tone tone{};
  Tone layer{.level = 0.f};
  Envelope envelope{};
  float seconds = 0.2f;
  // Cutoffs in Hz; 0 leaves the filter out.
  float lowPassHz = 0.f;
  float highPassHz = 0.f;
  // The peak of the rendered sound, before any volume of the mixer.
  float gain = 0.5f;
  // Semitones above the tone of each note; noteCount 0 (or 1 with a 0) plays the tone once.
  std::array<std::int8_t, kMaxNotes> notes{};
  int noteCount = 0;
  // The noise wave's generator starts here, so a noisy sound renders the same every time.
  std::uint32_t seed = 1;
};

}  // namespace engine
