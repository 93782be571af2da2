// Mixing runs in the device's callback, where a trip to the heap could stall the sound: a second
// of playing, starting, stealing and stopping voices allocates nothing. Counted with the
// benchmarks' replacement of the global allocation functions.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "AudioTestSupport.h"
#include "bench/support/AllocationCounter.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/NullAudio.h"

namespace engine::testing {
namespace {

TEST(MixerAllocation, PlayingAndMixingDoNotAllocate) {
  SoundBank bank;
  const SoundId blip = bank.Add("blip", Constant(3000, 0.1f));
  const SoundId theme = bank.Add("theme", Constant(5000, 0.1f));
  Mixer mixer(bank);
  NullAudio audio(mixer);
  audio.Start();
  std::vector<float> buffer(2 * 256);
  const VoiceHandle music = audio.Play(theme, {.bus = Bus::Music, .loop = true});

  const std::uint64_t allocations = bench::CountAllocations([&] {
    for (int block = 0; block < 200; ++block) {
      // More starts than voices, so some take the oldest voice.
      for (int i = 0; i < 3; ++i)
        mixer.Play(blip,
                   {.gain = 0.5f, .pitch = 0.5f + 0.01f * static_cast<float>(i), .pan = -0.3f});
      const VoiceHandle shortLived = mixer.Play(blip, {.loop = true});
      audio.Pull(buffer.data(), 256);
      mixer.Stop(shortLived);
      mixer.SetBusVolume(Bus::Effects, block % 2 ? 1.f : 0.5f);
      mixer.SetMuted(block % 50 == 49);
    }
  });
  EXPECT_EQ(allocations, 0u);
  EXPECT_TRUE(mixer.IsPlaying(music));
  EXPECT_EQ(mixer.playingCount(), Mixer::kVoiceCount - 1) << "all busy but the one just stopped";
}

}  // namespace
}  // namespace engine::testing
