// The mixer's sums, volumes, pan, pitch, loops and voices, measured on sounds whose every sample
// is known (constant levels, ramps), so most results are exact.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/Mixer.h"

namespace engine::testing {
namespace {

// cos(pi / 4): either side's share of a sound in the middle.
constexpr float kCentre = std::numbers::sqrt2_v<float> / 2.f;

class MixerTest : public ::testing::Test {
 protected:
  std::vector<float> MixFrames(int frames) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames), 0.f);
    mixer.Mix(out.data(), frames);
    return out;
  }

  SoundBank bank;
  const SoundId tenth = bank.Add("tenth", Constant(1000, 0.1f));
  const SoundId fifth = bank.Add("fifth", Constant(1000, 0.2f));
  const SoundId half = bank.Add("half", Constant(1000, 0.5f));
  Mixer mixer{bank};
};

TEST_F(MixerTest, AddsEveryVoiceIntoWhatTheBufferHeld) {
  mixer.Play(tenth);
  mixer.Play(fifth);
  std::vector<float> out(2 * 64, 0.25f);
  mixer.Mix(out.data(), 64);
  for (const float s : out) EXPECT_NEAR(s, 0.25f + 0.3f * kCentre, 1e-6f);
}

TEST_F(MixerTest, ScalesEachBusByItsVolumeAndBothByTheMaster) {
  struct Row {
    float effects, music, master;
  };
  for (const Row row : {Row{1.f, 1.f, 1.f}, Row{0.5f, 1.f, 1.f}, Row{1.f, 0.f, 1.f},
                        Row{0.25f, 2.f, 0.5f}, Row{0.f, 0.f, 1.f}}) {
    SCOPED_TRACE(::testing::Message() << row.effects << " " << row.music << " " << row.master);
    mixer.StopAll();
    mixer.SetBusVolume(Bus::Effects, row.effects);
    mixer.SetBusVolume(Bus::Music, row.music);
    mixer.SetMasterVolume(row.master);
    mixer.Play(tenth, {.bus = Bus::Effects});
    mixer.Play(fifth, {.bus = Bus::Music});
    const float expected = row.master * (0.1f * row.effects + 0.2f * row.music) * kCentre;
    for (const float s : MixFrames(16)) EXPECT_NEAR(s, expected, 1e-6f);
  }
}

TEST_F(MixerTest, MutedAddsExactlyNothingWhileSoundsRunOnTime) {
  const VoiceHandle music = mixer.Play(half, {.bus = Bus::Music, .loop = true});
  const VoiceHandle effect = mixer.Play(tenth);
  mixer.SetMuted(true);
  for (const float s : MixFrames(600)) ASSERT_EQ(s, 0.f);
  mixer.SetMuted(false);
  EXPECT_NEAR(MixFrames(1)[0], (0.5f + 0.1f) * kCentre, 1e-6f);
  mixer.SetMuted(true);
  MixFrames(399);
  EXPECT_FALSE(mixer.IsPlaying(effect)) << "1000 frames passed, muted or not";
  EXPECT_TRUE(mixer.IsPlaying(music));
}

TEST_F(MixerTest, PanSharesTheSoundBetweenTheSidesAtConstantPower) {
  for (const float pan : {-1.f, -0.5f, 0.f, 0.5f, 1.f}) {
    SCOPED_TRACE(pan);
    mixer.StopAll();
    mixer.Play(half, {.gain = 0.8f, .pan = pan});
    const std::vector<float> out = MixFrames(100);
    const double left = Energy(out, 0), right = Energy(out, 1);
    const double angle = (pan + 1.0) * std::numbers::pi / 4.0;
    // Power (the sum of both sides) is the same wherever the sound is.
    EXPECT_NEAR(left + right, 100 * 0.4 * 0.4, 1e-4);
    EXPECT_NEAR(left / (left + right), std::cos(angle) * std::cos(angle), 1e-6);
  }
}

TEST_F(MixerTest, PitchResamplesTheSoundAndChangesItsLength) {
  std::vector<float> ramp(1000);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 1000.f;
  const SoundId rising = bank.Add("ramp", ramp);
  struct Row {
    float pitch;
    int frames;  // how long it lasts: ceil(1000 / pitch)
  };
  for (const Row row : {Row{1.f, 1000}, Row{2.f, 500}, Row{0.5f, 2000}, Row{3.f, 334}}) {
    SCOPED_TRACE(row.pitch);
    const VoiceHandle voice = mixer.Play(rising, {.pitch = row.pitch, .pan = -1.f});
    const std::vector<float> out = MixFrames(row.frames - 1);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    MixFrames(1);
    EXPECT_FALSE(mixer.IsPlaying(voice));
    // Frame i reads the ramp at i * pitch, between samples where that is not a whole number.
    for (const int i : {1, 7, 100, row.frames / 2})
      EXPECT_NEAR(out[2 * static_cast<std::size_t>(i)], static_cast<float>(i) * row.pitch / 1000.f,
                  1e-5f)
          << "frame " << i;
  }
}

TEST_F(MixerTest, ALoopGoesOnAcrossItsSeamWithoutAJump) {
  // Ten whole periods, so the sound's end joins its start; a cosine, so the seam is at a peak
  // rather than at a zero that silence would pass for.
  std::vector<float> wave(480);
  for (std::size_t i = 0; i < wave.size(); ++i)
    wave[i] = 0.5f * std::cos(2.f * std::numbers::pi_v<float> * static_cast<float>(i) / 48.f);
  const SoundId tone = bank.Add("cosine", wave);
  for (const float pitch : {1.f, 1.37f}) {
    SCOPED_TRACE(pitch);
    mixer.StopAll();
    const VoiceHandle voice = mixer.Play(tone, {.pitch = pitch, .pan = -1.f, .loop = true});
    const std::vector<float> out = MixFrames(2000);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // Frame i is the cosine at i * pitch samples, however many seams it has crossed: no jump and
    // no slip of phase at any of them (linear interpolation is within a thousandth of it).
    for (std::size_t i = 0; i < 2000; ++i) {
      const double at = 2.0 * std::numbers::pi * pitch * static_cast<double>(i) / 48.0;
      ASSERT_NEAR(out[2 * i], 0.5 * std::cos(at), 2e-3) << "frame " << i;
    }
  }
}

TEST_F(MixerTest, AFullMixerTakesTheOldestEffectsVoiceAndNeverMusic) {
  std::vector<VoiceHandle> music, effects;
  for (int i = 0; i < 4; ++i) music.push_back(mixer.Play(tenth, {.bus = Bus::Music, .loop = true}));
  for (int i = 0; i < 20; ++i) effects.push_back(mixer.Play(tenth, {.loop = true}));
  ASSERT_EQ(mixer.playingCount(), Mixer::kVoiceCount);
  const VoiceHandle newest = mixer.Play(fifth);
  const VoiceHandle newMusic = mixer.Play(fifth, {.bus = Bus::Music});
  EXPECT_TRUE(mixer.IsPlaying(newest));
  EXPECT_TRUE(mixer.IsPlaying(newMusic));
  EXPECT_FALSE(mixer.IsPlaying(effects[0]));
  EXPECT_FALSE(mixer.IsPlaying(effects[1]));
  for (std::size_t i = 2; i < effects.size(); ++i) EXPECT_TRUE(mixer.IsPlaying(effects[i])) << i;
  for (const VoiceHandle& m : music) EXPECT_TRUE(mixer.IsPlaying(m));
  EXPECT_EQ(mixer.playingCount(), Mixer::kVoiceCount);

  // With nothing but music playing, a new sound has no voice to take.
  mixer.StopAll();
  for (int i = 0; i < Mixer::kVoiceCount; ++i) mixer.Play(tenth, {.bus = Bus::Music});
  EXPECT_EQ(mixer.Play(fifth), VoiceHandle{});
  EXPECT_EQ(mixer.Play(fifth, {.bus = Bus::Music}), VoiceHandle{});
}

TEST_F(MixerTest, AFinishedVoiceFreesItsSlotAndItsHandleGoesInert) {
  std::vector<VoiceHandle> first;
  for (int i = 0; i < Mixer::kVoiceCount; ++i) first.push_back(mixer.Play(tenth));
  MixFrames(1000);
  EXPECT_EQ(mixer.playingCount(), 0);
  std::vector<VoiceHandle> second;
  for (int i = 0; i < Mixer::kVoiceCount; ++i) second.push_back(mixer.Play(tenth));
  // The old handles name the same slots, but stopping through them touches nothing new.
  for (const VoiceHandle& h : first) {
    EXPECT_FALSE(mixer.IsPlaying(h));
    mixer.Stop(h);
  }
  for (const VoiceHandle& h : second) EXPECT_TRUE(mixer.IsPlaying(h));
  mixer.Stop(second[3]);
  EXPECT_FALSE(mixer.IsPlaying(second[3]));
  EXPECT_EQ(mixer.playingCount(), Mixer::kVoiceCount - 1);
}

TEST_F(MixerTest, UnknownOrEmptySoundsGetAnInertHandle) {
  const SoundId empty = bank.Add("empty", {});
  EXPECT_EQ(mixer.Play(empty), VoiceHandle{});
  EXPECT_EQ(mixer.Play(kNoSound), VoiceHandle{});
  EXPECT_EQ(mixer.Play(bank.count()), VoiceHandle{});
  EXPECT_EQ(mixer.playingCount(), 0);
}

// Quiet sums pass exactly (the first tests); loud ones grow ever slower towards full scale.
TEST_F(MixerTest, ALoudSumBendsBelowFullScaleAndStaysInOrder) {
  float last = 0.f;
  for (int voices = 1; voices <= 12; ++voices) {
    mixer.StopAll();
    for (int i = 0; i < voices; ++i) mixer.Play(half, {.pan = 1.f});
    const float right = MixFrames(1)[1];
    EXPECT_GT(right, last) << voices;
    EXPECT_LT(right, 1.f) << voices;
    last = right;
  }
  EXPECT_GT(last, 0.95f);
}

}  // namespace
}  // namespace engine::testing
