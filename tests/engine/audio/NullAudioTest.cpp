// The null backend logs what the game asked for, in order and on the audio clock, and mixes on
// demand like a device that has been started.
#include <gtest/gtest.h>

#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/NullAudio.h"

namespace engine::testing {
namespace {

class NullAudioTest : public ::testing::Test {
 protected:
  std::vector<float> Pull(int frames) {
    // Starts at 1 rather than 0, so a pull that left the buffer untouched would not pass for
    // silence.
    std::vector<float> out(2 * static_cast<std::size_t>(frames), 1.f);
    audio.Pull(out.data(), frames);
    return out;
  }

  SoundBank bank;
  const SoundId hop = bank.Add("hop", Constant(2000, 0.25f));
  const SoundId theme = bank.Add("theme", Constant(4000, 0.25f));
  // The mixer is built on the bank and the audio on the mixer, so the order of these members
  // matters.
  Mixer mixer{bank};
  NullAudio audio{mixer, 44100};
};

TEST_F(NullAudioTest, LogsEveryPlayInOrderOnTheAudioClock) {
  audio.Start();
  audio.Play(theme, {.gain = 0.5f, .bus = Bus::Music, .loop = true});
  // 441 of 44100 frames are 0.01 s, the time the next play is logged at.
  Pull(441);
  audio.Play(hop, {.gain = 0.8f, .pitch = 1.5f});
  Pull(441);
  // A sound that does not exist is logged all the same, at frame 441 + 441 = 882, but as not
  // played.
  audio.Play(kNoSound, {});
  ASSERT_EQ(audio.log().size(), 3u);
  const PlayRecord& music = audio.log()[0];
  EXPECT_EQ(music.sound, "theme");
  EXPECT_EQ(music.bus, Bus::Music);
  EXPECT_TRUE(music.loop);
  EXPECT_EQ(music.gain, 0.5f);
  EXPECT_EQ(music.frame, 0);
  EXPECT_TRUE(music.played);
  const PlayRecord& effect = audio.log()[1];
  EXPECT_EQ(effect.sound, "hop");
  EXPECT_EQ(effect.bus, Bus::Effects);
  EXPECT_EQ(effect.pitch, 1.5f);
  EXPECT_EQ(effect.gain, 0.8f);
  EXPECT_EQ(effect.frame, 441);
  EXPECT_DOUBLE_EQ(effect.seconds, 0.01);
  EXPECT_TRUE(effect.played);
  EXPECT_EQ(audio.log()[2].frame, 882);
  EXPECT_FALSE(audio.log()[2].played);
  audio.ClearLog();
  EXPECT_TRUE(audio.log().empty());
}

TEST_F(NullAudioTest, BeforeStartOrWhileSuspendedNothingIsPulledAndEffectsAreDropped) {
  // Music asked for before the start keeps its voice and waits, whereas the effect after it is
  // logged but dropped.
  const VoiceHandle music = audio.Play(theme, {.bus = Bus::Music});
  audio.Play(hop, {});
  EXPECT_FALSE(audio.log()[1].played) << "an effect before the first gesture is dropped";
  for (const float s : Pull(100)) ASSERT_EQ(s, 0.f);
  EXPECT_EQ(audio.framesPulled(), 0);

  audio.Start();
  EXPECT_TRUE(audio.IsRunning());
  // The music waited at its start: the whole of it is still to come.
  const std::vector<float> started = Pull(100);
  // A centred sound gives either side half its power, so both together hold 100 * 0.0625 = 6.25.
  EXPECT_NEAR(Energy(started, 0) + Energy(started, 1), 100 * 0.25 * 0.25, 1e-4);

  audio.Suspend();
  EXPECT_FALSE(audio.IsRunning());
  EXPECT_EQ(audio.Play(hop, {}), VoiceHandle{});
  for (const float s : Pull(100)) ASSERT_EQ(s, 0.f);
  audio.Resume();
  // 100 + 3800 = 3900 of the theme's 4000 frames have now run; the 100 asked for while suspended
  // used up none of it.
  Pull(3800);
  EXPECT_TRUE(mixer.IsPlaying(music));
  Pull(100);
  EXPECT_FALSE(mixer.IsPlaying(music)) << "4000 frames pulled while running";
}

}  // namespace
}  // namespace engine::testing
