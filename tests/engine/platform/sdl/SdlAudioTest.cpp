// The desktop's sound device, in this process: SDL's disk driver stands in for a sound card (it
// writes what the callback produced to a file, at the pace of a real device), and a driver that
// does not exist stands in for a machine without sound. No display is needed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/platform/sdl/SdlAudio.h"
#include "engine/services/Log.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A plain tone, 0.25 s long.
SoundRecipe Beep() {
  SoundRecipe r;
  r.tone = {.wave = Wave::Square, .startHz = 440.f, .endHz = 440.f};
  r.envelope = {.attack = 0.001f, .decay = 0.01f, .sustain = 1.f, .release = 0.001f};
  r.seconds = 0.25f;
  r.gain = 0.5f;
  return r;
}

std::vector<float> ReadFloats(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<float> samples(fs::file_size(path) / sizeof(float));
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * sizeof(float)));
  return samples;
}

class SdlAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = fs::temp_directory_path() / ("prismhop-sdlaudio-" + std::to_string(getpid()) + ".raw");
    log_.StartCapture();
  }
  void TearDown() override {
    unsetenv("SDL_AUDIODRIVER");
    unsetenv("SDL_DISKAUDIOFILE");
    std::error_code ec;
    fs::remove(file_, ec);
  }
  void UseDiskDriver() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
  }
  // What the audio thread has done, read under the device's lock.
  template <class T>
  T Locked(SdlAudio& device, const std::function<T()>& read) {
    device.LockDevice();
    const T value = read();
    device.UnlockDevice();
    return value;
  }
  // Waits (a few seconds at most) until the device thread has made done() true.
  bool WaitFor(SdlAudio& device, const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!Locked<bool>(device, done)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  fs::path file_;
  Log log_;
};

TEST_F(SdlAudioTest, WithoutASoundDeviceItSaysSoOnceAndPlaysNothing) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  Audio audio;
  const SdlAudio& device = audio.UseBackend<SdlAudio>(log_);
  EXPECT_FALSE(device.hasDevice());
  EXPECT_EQ(device.sampleRate(), 48000);
  ASSERT_EQ(log_.captured().size(), 1u);
  EXPECT_NE(log_.captured()[0].find("no audio device"), std::string::npos) << log_.captured()[0];
  audio.Load("beep", Beep());
  audio.Start();
  EXPECT_FALSE(audio.running());
  // Nothing is left waiting in a voice that no device would ever pull to its end.
  audio.Play("beep");
  audio.Play("beep", {.bus = Bus::Music});
  EXPECT_EQ(audio.mixer().playingCount(), 0);
  EXPECT_EQ(audio.playedCount(), 0);
}

// Opened paused, pulling once started, still while suspended (its sound waiting in its voice),
// pulling again once resumed; the file then holds the whole sound, once, in float stereo.
TEST_F(SdlAudioTest, ItPullsTheMixOnlyWhileStartedAndNotSuspended) {
  UseDiskDriver();
  {
    Audio audio;
    SdlAudio& device = audio.UseBackend<SdlAudio>(log_);
    ASSERT_TRUE(device.hasDevice()) << (log_.captured().empty() ? "" : log_.captured()[0]);
    EXPECT_EQ(device.sampleRate(), 48000);
    audio.Load("beep", Beep());
    const auto pulled = [&] { return device.framesPulled(); };
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Locked<std::int64_t>(device, pulled), 0) << "the device opens paused";

    audio.Start();
    EXPECT_TRUE(audio.running());
    const VoiceHandle voice = audio.Play("beep");
    ASSERT_TRUE(WaitFor(device, [&] { return device.framesPulled() > 0; }));
    audio.Suspend();
    EXPECT_FALSE(audio.running());
    const std::int64_t atSuspend = Locked<std::int64_t>(device, pulled);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Locked<std::int64_t>(device, pulled), atSuspend);
    EXPECT_TRUE(Locked<bool>(device, [&] { return audio.mixer().IsPlaying(voice); }));

    audio.Resume();
    EXPECT_TRUE(audio.running());
    EXPECT_TRUE(WaitFor(device, [&] { return !audio.mixer().IsPlaying(voice); }));
  }
  const std::vector<float> samples = ReadFloats(file_);
  ASSERT_FALSE(samples.empty());
  int soundingFrames = 0;
  float peak = 0.f;
  for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
    ASSERT_TRUE(std::isfinite(samples[i]) && std::isfinite(samples[i + 1])) << "at " << i;
    peak = std::max({peak, std::abs(samples[i]), std::abs(samples[i + 1])});
    if (samples[i] != 0.f || samples[i + 1] != 0.f) ++soundingFrames;
  }
  EXPECT_GT(peak, 0.1f);
  EXPECT_LE(peak, 1.f);
  EXPECT_NEAR(soundingFrames, 0.25 * 48000, 100) << "the beep, whole and once";
}

}  // namespace
