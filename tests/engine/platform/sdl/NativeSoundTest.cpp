// The desktop game's sound, heard from outside: the game runs under a virtual X display (skipped
// where xvfb-run is missing) with SDL's disk driver as its sound card, which writes exactly what
// the device was given — float stereo at the device's rate, silence included while nothing
// plays, at the pace of a real device. The perfect autopilot plays; the file must hold the
// landings, one every beat, and nothing at all when the player has turned the sound off. Real
// time paces both the game and the file, so the checks are of shapes (onsets spaced like the
// beat), never of exact times.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/services/PrefsFormat.h"
#include "game/persistence/ProgressKeys.h"

#ifndef PRISMHOP_NATIVE_APP
#define PRISMHOP_NATIVE_APP ""  // the desktop game is not built here
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kSampleRate = 48000;
// Onsets are found in windows of 10 ms.
constexpr int kWindowFrames = kSampleRate / 100;
// The ball lands once a beat, every 0.55 to 0.7 s at the first level. A machine too busy for 20
// frames a second stretches it (a frame counts 0.05 s of play at most), a starved audio thread
// squeezes it a little; neither comes near half or twice the beat.
constexpr double kShortestBeat = 0.4;
constexpr double kLongestBeat = 1.2;

struct Result {
  int exitCode = -1;
  std::string output;
};

// Runs the command under xvfb-run with the environment given; leak checks are off in the child,
// since the GL driver keeps allocations of its own until exit.
Result RunUnderXvfb(const std::string& environment, const std::string& program,
                    const std::string& args) {
  const std::string command = environment +
                              " ASAN_OPTIONS=detect_leaks=0 timeout 300 xvfb-run -a -n " +
                              std::to_string(100 + getpid() % 800) +
                              " -s '-screen 0 1280x1024x24' '" + program + "' " + args + " 2>&1";
  Result r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 512> buffer{};
  while (fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) r.output += buffer.data();
  const int status = pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

std::vector<float> ReadSamples(const fs::path& path) {
  std::error_code ec;
  const auto bytes = fs::file_size(path, ec);
  if (ec) return {};
  std::vector<float> samples(bytes / sizeof(float));
  std::ifstream in(path, std::ios::binary);
  in.read(reinterpret_cast<char*>(samples.data()),
          static_cast<std::streamsize>(samples.size() * sizeof(float)));
  return samples;
}

float Peak(const std::vector<float>& samples) {
  float peak = 0.f;
  for (const float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

// The loudest sample of each 10 ms of interleaved stereo.
std::vector<float> WindowPeaks(const std::vector<float>& samples) {
  std::vector<float> peaks;
  const std::size_t window = 2 * kWindowFrames;
  for (std::size_t at = 0; at + window <= samples.size(); at += window) {
    float peak = 0.f;
    for (std::size_t i = at; i < at + window; ++i) peak = std::max(peak, std::abs(samples[i]));
    peaks.push_back(peak);
  }
  return peaks;
}

// Where a loud sound starts (seconds): a window among the loud ones (a quarter of the file's peak,
// the landings' level, above the quiet ticks of the music) at least twice as loud as the 30 ms
// before it; what follows within 150 ms is the same sound.
std::vector<double> Onsets(const std::vector<float>& samples) {
  const std::vector<float> peaks = WindowPeaks(samples);
  const float loud = std::max(0.01f, 0.25f * Peak(samples));
  constexpr int kBefore = 3, kSameSound = 15;
  std::vector<double> onsets;
  int last = -kSameSound;
  for (int k = 0; k < static_cast<int>(peaks.size()); ++k) {
    float before = 0.f;
    for (int j = std::max(0, k - kBefore); j < k; ++j) before = std::max(before, peaks[j]);
    if (peaks[k] < loud || peaks[k] < 2.f * before || k - last < kSameSound) continue;
    onsets.push_back(k * 0.01);
    last = k;
  }
  return onsets;
}

// The most onsets in a row, each a beat after the one before (other sounds between them are
// left out: a gate, a chime).
int LongestRunOnTheBeat(const std::vector<double>& onsets) {
  std::vector<int> run(onsets.size(), 1);
  int longest = onsets.empty() ? 0 : 1;
  for (std::size_t i = 0; i < onsets.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      const double gap = onsets[i] - onsets[j];
      if (gap >= kShortestBeat && gap <= kLongestBeat) run[i] = std::max(run[i], run[j] + 1);
    }
    longest = std::max(longest, run[i]);
  }
  return longest;
}

std::string Describe(const std::vector<double>& onsets) {
  std::ostringstream text;
  text << "onsets (s):";
  for (const double t : onsets) text << " " << t;
  return text.str();
}

class NativeSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::string(PRISMHOP_NATIVE_APP).empty()) GTEST_SKIP() << "the desktop game is not built";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) {
      GTEST_SKIP() << "xvfb-run is not installed";
    }
    folder_ = fs::temp_directory_path() /
              ("prismhop-sound-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "data");
  }
  void TearDown() override {
    std::error_code ec;
    if (!folder_.empty()) fs::remove_all(folder_, ec);
  }

  // About 4.5 s of play: six landings or so. The disk driver keeps its own pace of one buffer's
  // length per buffer, as a sound card would. A small window keeps the software GL from slowing
  // the game on a busy machine.
  Result PlayIntoFile() {
    const std::string environment =
        "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + soundFile().string() + "'";
    return RunUnderXvfb(environment, PRISMHOP_NATIVE_APP,
                        "--hidden --size 180x320 --frames 270 --autopilot perfect --data-dir '" +
                            (folder_ / "data").string() + "'");
  }
  fs::path soundFile() const { return folder_ / "sound.raw"; }

  fs::path folder_;
};

TEST_F(NativeSoundTest, TheLandingsAreHeardOneEveryBeat) {
  const Result r = PlayIntoFile();
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("270 frames"), std::string::npos) << r.output;
  const std::vector<float> samples = ReadSamples(soundFile());
  ASSERT_GT(samples.size(), 2u * kSampleRate) << "a second of sound at least\n" << r.output;
  EXPECT_EQ(samples.size() % 2, 0u) << "whole stereo frames";
  const auto bad = std::find_if(samples.begin(), samples.end(),
                                [](float s) { return !std::isfinite(s) || std::abs(s) > 1.f; });
  EXPECT_EQ(bad, samples.end()) << "float samples within [-1, 1], at " << bad - samples.begin();
  const std::vector<double> onsets = Onsets(samples);
  EXPECT_GE(LongestRunOnTheBeat(onsets), 4) << Describe(onsets) << "\n" << r.output;
}

TEST_F(NativeSoundTest, WithTheSoundTurnedOffTheDeviceHearsNothing) {
  {
    std::ofstream prefs(folder_ / "data" / "prefs.json", std::ios::binary);
    prefs << engine::PrefsFormat::Write({{game::ProgressKeys::kSoundMuted, std::int32_t{1}}});
  }
  const Result r = PlayIntoFile();
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::vector<float> samples = ReadSamples(soundFile());
  ASSERT_GT(samples.size(), 2u * kSampleRate) << "the device ran all the same\n" << r.output;
  EXPECT_EQ(Peak(samples), 0.f) << Describe(Onsets(samples));
}

TEST_F(NativeSoundTest, WithoutASoundDeviceTheGameSaysSoOnceAndPlaysOn) {
  const Result r = RunUnderXvfb(
      "SDL_AUDIODRIVER=no-such-driver", PRISMHOP_NATIVE_APP,
      "--hidden --frames 30 --autopilot perfect --data-dir '" + (folder_ / "data").string() + "'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("30 frames"), std::string::npos) << r.output;
  const auto first = r.output.find("no audio device");
  ASSERT_NE(first, std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("no audio device", first + 1), std::string::npos) << r.output;
}

// The backend's pause test needs a display: run again from this same program under xvfb-run.
TEST_F(NativeSoundTest, TheBackendsPauseTestPassesUnderAVirtualDisplay) {
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const Result r = RunUnderXvfb("", self, "--gtest_filter='SdlPlatformSoundTest.*'");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("SKIPPED"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("[  PASSED  ] 1 test"), std::string::npos) << r.output;
}

}  // namespace
