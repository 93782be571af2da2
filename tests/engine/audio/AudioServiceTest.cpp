// The World's sound service: sounds rendered once by name, muting that starts nothing, and the
// count of what really started.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/NullAudio.h"

namespace engine::testing {
namespace {

SoundRecipe Blip() {
  return SoundRecipe{.tone = {.wave = Wave::Sine, .startHz = 880.f, .endHz = 880.f},
                     .seconds = 0.05f};
}

TEST(AudioService, LoadsEachNameOnceAndRendersItAtTheBackendsRateWhenTheDeviceStarts) {
  Audio audio;
  audio.UseBackend<NullAudio>(22050);
  const SoundId blip = audio.Load("blip", Blip());
  EXPECT_EQ(audio.Load("blip", SoundRecipe{.seconds = 1.f}), blip);
  EXPECT_EQ(audio.sounds().count(), 1);
  EXPECT_TRUE(audio.sounds().samples(blip).empty()) << "rendered before anything can be heard";
  audio.Start();
  EXPECT_EQ(audio.sounds().samples(blip).size(), 1103u);  // 0.05 s at 22050 Hz
  // Once the device runs, a sound loaded later is ready at once.
  EXPECT_EQ(audio.sounds().samples(audio.Load("late", Blip())).size(), 1103u);
}

TEST(AudioService, MutedStartsNothingAndStopsWhatPlays) {
  Audio audio;
  auto& device = audio.UseBackend<NullAudio>();
  audio.Load("blip", Blip());
  audio.Play("blip");  // not started yet: dropped, unheard
  audio.Start();
  const VoiceHandle playing = audio.Play("blip", {.pitch = 2.f});
  EXPECT_TRUE(audio.mixer().IsPlaying(playing));
  audio.SetMuted(true);
  EXPECT_FALSE(audio.mixer().IsPlaying(playing));
  EXPECT_FALSE(audio.mixer().IsPlaying(audio.Play("blip")));
  audio.SetMuted(false);
  audio.Play("nothing by that name");
  audio.Play("blip");
  EXPECT_EQ(audio.playedCount(), 2);
  EXPECT_EQ(audio.lastPlayed(), "blip");
  EXPECT_EQ(device.log().size(), 4u);  // the muted call never reached the device
}

}  // namespace
}  // namespace engine::testing
