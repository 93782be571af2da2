// Recipes render to the length asked, peak at their gain, start and end in silence, and sweep,
// transpose and filter as their numbers say.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/Synth.h"

namespace engine::testing {
namespace {

struct NamedRecipe {
  std::string name;
  SoundRecipe recipe;
};

// Between them the recipes use five waves, both filters, a layer and a run of notes, so a rule
// checked over the whole list holds for each of these features. Thud and jingle have zeros at both
// ends of their envelope, the hardest case for a quiet start and end.
std::vector<NamedRecipe> Recipes() {
  SoundRecipe hop{.tone = {Wave::Sine, 300.f, 900.f}, .seconds = 0.12f, .gain = 0.6f};
  SoundRecipe buzz{.tone = {Wave::Square, 110.f, 80.f}, .seconds = 0.3f, .lowPassHz = 2000.f};
  SoundRecipe zap{.tone = {Wave::Saw, 1200.f, 200.f}, .seconds = 0.25f, .highPassHz = 150.f};
  SoundRecipe thud{.tone = {Wave::Triangle, 90.f, 40.f}, .envelope = {0.f, 0.1f, 0.f, 0.f}};
  SoundRecipe crash{.tone = {Wave::Noise, 20000.f, 3000.f}, .seconds = 0.5f, .lowPassHz = 6000.f};
  SoundRecipe chord{.tone = {Wave::Sine, 440.f, 440.f},
                    .layer = {Wave::Square, 660.f, 660.f, 0.3f},
                    .seconds = 0.4f,
                    .gain = 1.f};
  SoundRecipe jingle{.tone = {Wave::Triangle, 523.f, 523.f},
                     .envelope = {0.f, 0.02f, 0.8f, 0.f},
                     .seconds = 0.6f,
                     .notes = {0, 4, 7, 12},
                     .noteCount = 4};
  return {{"hop", hop},     {"buzz", buzz},   {"zap", zap},      {"thud", thud},
          {"crash", crash}, {"chord", chord}, {"jingle", jingle}};
}

TEST(Synth, RendersTheLengthAtTheGainFromSilenceToSilence) {
  const Synth synth(kRate);
  for (const auto& [name, recipe] : Recipes()) {
    SCOPED_TRACE(name);
    const std::vector<float> s = synth.Render(recipe);
    // Rounded rather than cut off: a length such as 0.12 s has no exact float, so its product with
    // the rate may fall just short of a whole number.
    ASSERT_EQ(s.size(), static_cast<std::size_t>(std::lround(recipe.seconds * kRate)));
    // The peak may pass the gain by rounding alone, but may fall short of it by a thousandth.
    EXPECT_LE(Peak(s), recipe.gain * 1.000001f);
    EXPECT_GE(Peak(s), recipe.gain * 0.999f);
    // The first and last half millisecond of every note stay quiet, even with no attack or
    // release asked for: no note starts or stops with a jump.
    const int notes = std::max(recipe.noteCount, 1);
    // A recipe without notes counts as one note as long as the sound; the jingle's four last 0.6 /
    // 4 = 0.15 s each.
    const double note = static_cast<double>(recipe.seconds) / notes;
    for (int k = 0; k < notes; ++k) {
      EXPECT_LE(Peak(Window(s, k * note, k * note + 0.0005)), 0.26f * recipe.gain) << "note " << k;
      EXPECT_LE(Peak(Window(s, (k + 1) * note - 0.0005, (k + 1) * note)), 0.26f * recipe.gain)
          << "note " << k;
    }
    EXPECT_EQ(s.front(), 0.f);
    EXPECT_EQ(s.back(), 0.f);
  }
}

TEST(Synth, RendersTheSameSamplesEveryTimeAndNoiseFollowsItsSeed) {
  const Synth synth(kRate);
  SoundRecipe noise{.tone = {Wave::Noise, 48000.f, 48000.f}, .seed = 7};
  // Both renders come from one Synth, so noise that carried its state over from the call before
  // would differ here.
  EXPECT_EQ(synth.Render(noise), synth.Render(noise));
  const std::vector<float> seven = synth.Render(noise);
  noise.seed = 8;
  EXPECT_NE(synth.Render(noise), seven);
}

TEST(Synth, SweepsExponentiallyFromTheStartToTheEndFrequency) {
  const Synth synth(kRate);
  struct Sweep {
    float startHz, endHz;
  };
  // Up, down and level. Halfway, the first is at 200 * 8^0.5 = 566 Hz, where a linear sweep would
  // be at 900, so the two shapes cannot be confused.
  for (const Sweep sweep : {Sweep{200.f, 1600.f}, Sweep{1200.f, 300.f}, Sweep{500.f, 500.f}}) {
    SCOPED_TRACE(::testing::Message() << sweep.startHz << " to " << sweep.endHz);
    const SoundRecipe recipe{.tone = {Wave::Sine, sweep.startHz, sweep.endHz},
                             .envelope = {0.01f, 0.f, 1.f, 0.01f},
                             .seconds = 1.f};
    const std::vector<float> s = synth.Render(recipe);
    // At t seconds a sweep over one second is at start * (end / start)^t.
    for (const double t : {0.1, 0.5, 0.9}) {
      const double expected = sweep.startHz * std::pow(sweep.endHz / sweep.startHz, t);
      // The pitch is taken over a tenth of a second around t, in which it moves on both sides of
      // the expected value; hence a tolerance in proportion to the frequency.
      EXPECT_NEAR(ZeroCrossingHz(s, t - 0.05, t + 0.05), expected, expected * 0.04) << "at " << t;
    }
  }
}

TEST(Synth, EachNoteOfAJingleIsTheToneTransposedByItsSemitones) {
  const Synth synth(kRate);
  const SoundRecipe recipe{.tone = {Wave::Sine, 400.f, 400.f},
                           .envelope = {0.01f, 0.f, 1.f, 0.01f},
                           .seconds = 0.8f,
                           .notes = {0, 7, 12, -12},
                           .noteCount = 4};
  const std::vector<float> s = synth.Render(recipe);
  // Repeats the recipe's notes and must be changed along with them. The expected tones are 400,
  // 599.3, 800 and 200 Hz.
  const double semitones[] = {0, 7, 12, -12};
  for (int k = 0; k < 4; ++k) {
    const double expected = 400.0 * std::exp2(semitones[k] / 12.0);
    // Each note lasts 0.8 / 4 = 0.2 s. Leaving out 0.03 s at both ends keeps the fades and the
    // neighbouring notes out of the measurement.
    EXPECT_NEAR(ZeroCrossingHz(s, 0.2 * k + 0.03, 0.2 * k + 0.17), expected, expected * 0.04)
        << "note " << k;
  }
}

// A low tone layered with a high one: the low-pass keeps the low one, the high-pass the high one.
TEST(Synth, LowPassAndHighPassKeepTheirSideOfTheCutoff) {
  const Synth synth(kRate);
  const SoundRecipe plain{.tone = {Wave::Sine, 200.f, 200.f},
                          .layer = {Wave::Sine, 6000.f, 6000.f, 1.f},
                          .envelope = {0.01f, 0.f, 1.f, 0.01f},
                          .seconds = 0.5f};
  // A render is scaled to peak at its gain, so the level of one tone cannot be compared between
  // two recipes. The ratio of the two tones within one render can, because the scale cancels out.
  const auto highOverLow = [&](const SoundRecipe& recipe) {
    const std::vector<float> s = synth.Render(recipe);
    return ToneLevel(s, 6000.0, 0.1, 0.4) / ToneLevel(s, 200.0, 0.1, 0.4);
  };
  const double unfiltered = highOverLow(plain);
  // The layer is as loud as the tone, so the unfiltered ratio is about 1 and the filters are
  // measured against it.
  EXPECT_NEAR(unfiltered, 1.0, 0.05);
  SoundRecipe lowPassed = plain;
  // The cutoff lies between the tones, 200 Hz below it and 6000 Hz twelve times above, so the
  // ratio has to fall.
  lowPassed.lowPassHz = 500.f;
  EXPECT_LT(highOverLow(lowPassed), unfiltered / 8.0);
  SoundRecipe highPassed = plain;
  // Here 6000 Hz is twice the cutoff and 200 Hz a fifteenth of it, so the ratio has to rise
  // instead.
  highPassed.highPassHz = 3000.f;
  EXPECT_GT(highOverLow(highPassed), unfiltered * 8.0);
}

}  // namespace
}  // namespace engine::testing
